#pragma once
#include <QWidget>
#include <cstdint>

// A container control that remembers where it stood when it opened (first shown). The header and
// the panes of the person view derive from it; the kit's bounds routine adds BaseX and BaseY to the
// positions of the kit controls inside it.
class ifkContainerControl : public QWidget {
    Q_OBJECT
public:
    explicit ifkContainerControl(QWidget* parent = nullptr);

    // Left and Top at the moment of opening; 0 until then. Later moves do not change them.
    int32_t BaseX = 0;
    int32_t BaseY = 0;

    bool isOpened() const { return m_opened; }

signals:
    // Declared for subclasses' layouts; the container handles its opening itself and does not
    // emit it.
    void Open();

protected:
    void showEvent(QShowEvent* e) override;
    // The open handling: stores the current position in BaseX and BaseY.
    void handleOpen();

private:
    bool m_opened = false;
};
