#pragma once
#include <QLabel>
#include <QObject>
#include <QString>
#include <functional>

class QAbstractItemView;
class QMimeData;

// A one-line label of the header that takes dropped text (a person's id dragged from the people
// grid). The owner hears the drag enter and leave and the drop; after a drop the label first gets
// the exit (so it shows its own text again) and then the drop, which may redraw it.
class DropLabel : public QLabel {
    Q_OBJECT
public:
    explicit DropLabel(QWidget* parent = nullptr);

    std::function<void()> DragEnter;
    std::function<void()> DragExit;
    std::function<void(const QString& text)> DropObject;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool m_hovering = false;
};

// Makes a grid's cell area a drop target for the kinds of data asked for: the owner hears the
// drag enter and leave and the drop, with the dropped text and with the whole of the dropped data.
class GridDropTarget : public QObject {
    Q_OBJECT
public:
    // Text (plain text, the bare "text" format, or files and links: URLs count as text) and
    // pictures.
    enum Kind { Text = 1, Pictures = 2 };
    explicit GridDropTarget(QAbstractItemView* grid, int kinds = Text);

    std::function<void()> DragEnter;
    std::function<void()> DragExit;
    std::function<void(const QString& text)> DropObject;
    std::function<void(const QMimeData* data)> DropData;

    bool accepts(const QMimeData* data) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid's cell area, kept from the start: while the grid is being destroyed its own members
    // may no longer be called, and the filter still hears the area's last events.
    QWidget* m_viewport;
    int m_kinds;
};
