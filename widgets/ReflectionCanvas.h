#pragma once
#include <QColor>
#include <QWidget>
#include <functional>

#include "framework/Picture.h"

class QMimeData;

// A canvas that shows its backdrop picture. Assigning a picture to `image` composes the picture
// with a fading mirror image of its lower part below it; the canvas returns to its size at opening
// whenever it is given a picture and then takes the composed picture's size. Dropped pictures and
// JPEG, PNG, GIF and TIFF files are accepted and handed to the owner.
class ReflectionCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ReflectionCanvas(QWidget* parent = nullptr);

    int orgx = 0;
    int orgy = 0;
    float ReflectionPercentage = 0.333333f;
    float StartingOpacity = 0.5f;

    void setImage(const framework::PicturePtr& picture);
    framework::PicturePtr image() const { return m_backdrop; }

    // The backdrop, set directly (no reflection is composed).
    void setBackdrop(const framework::PicturePtr& picture);
    framework::PicturePtr backdrop() const { return m_backdrop; }

    // Fixes the size at opening and starts accepting drops; runs once (first show, or the owner).
    void open();

    // Owner events.
    std::function<void(QPainter&)> Paint;
    std::function<void(const QMimeData*)> DropObject;
    std::function<bool(int, int)> MouseDown;
    std::function<void(int, int)> MouseUp;

    // Whether a drop of this data is accepted: a picture, or files of the accepted types.
    bool acceptsDrop(const QMimeData* data) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    static void gradient(QImage& surface, int firstRow, int n, QColor start, QColor end);
    framework::PicturePtr m_backdrop;
    bool m_opened = false;
    QString m_acceptedTypes;
};
