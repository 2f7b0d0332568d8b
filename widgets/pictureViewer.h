#pragma once
#include <QWidget>
#include <functional>

#include "framework/FolderItem.h"
#include "framework/Picture.h"

class QMenu;
class QMimeData;
class QMouseEvent;
class QWheelEvent;
class QContextMenuEvent;
class QScrollBar;
class QToolButton;

// A canvas that paints through its owner's Paint event. It paints directly; the size check tells
// the owner when the control's size has changed since the last paint.
class DoubleBufferCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DoubleBufferCanvas(QWidget* parent = nullptr);

    // Repaints the whole control.
    void Redraw();

    std::function<void()> Open;
    std::function<void(QPainter&)> Paint;
    std::function<void()> AboutToUpdateBufferSize;
    std::function<void()> BufferSizeChanged;

    // Mouse and drop events, handed to the owner as they come.
    std::function<bool(QMouseEvent*)> MouseDown;
    std::function<void(QMouseEvent*)> MouseDrag;
    std::function<void(QMouseEvent*)> MouseUp;
    std::function<void(QMouseEvent*)> MouseMove;
    std::function<bool(QWheelEvent*)> MouseWheel;
    std::function<void(QContextMenuEvent*)> ContextMenu;
    std::function<bool(const QString& path)> AcceptsFile;
    std::function<void(const framework::FolderItemPtr&)> DropObject;

    void open();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void CheckBackBuffer();
    QStringList acceptedFiles(const QMimeData* data) const;
    int lastHeight = 0;
    int lastWidth = 0;
    bool m_pressed = false;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    bool m_opened = false;
};

// Shows one picture inside a thin grey frame at a zoom picked from the pop-up button under it or
// from the picture's contextual menu. A picture larger than the area is panned by dragging it with
// the hand cursor, by the mouse wheel (vertically) and by the horizontal scroll bar. Dropped picture
// files go to the owner (pictureDropped). Without a picture it shows the owner's nilStringInfo text.
class pictureViewer : public QWidget {
    Q_OBJECT
public:
    explicit pictureViewer(QWidget* parent = nullptr);
    ~pictureViewer() override;

    void setPicture(const framework::PicturePtr& picture);
    void changeScale(int value);

    // Visibility of the drawing surface; setting it shows or hides all four parts.
    bool visible() const;
    void setVisible(bool on) override;

    // Owner events.
    std::function<void()> Clicked;
    std::function<QString()> nilStringInfo;
    std::function<void(const framework::FolderItemPtr&)> pictureDropped;

    // The zoom values: rows of the zoom button's menu.
    enum Zoom {
        Zoom25 = 0,
        Zoom50 = 1,
        Zoom100 = 2,
        Zoom200 = 3,
        Zoom400 = 4,
        ZoomSeparator = 5,
        FitWidth = 6,
        ScaleToFit = 7
    };
    static QString zoomText(int value);

    framework::PicturePtr picture() const { return image; }
    float currentScale() const { return scale; }
    int zoomValue() const { return m_zoomValue; }
    DoubleBufferCanvas* pictureCanvas() const { return m_pictureCanvas; }
    QScrollBar* horizontalScroll() const { return m_horizontalScroll; }
    QScrollBar* verticalScroll() const { return m_verticalScroll; }
    QToolButton* options() const { return m_options; }

    // The contextual menu: filled (true) only when there is a picture; a chosen item's tag.
    bool pictureCanvas_ConstructContextualMenu(QMenu& menu);
    void pictureCanvas_ContextualMenuAction(int tag);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void pictureCanvas_Paint(QPainter& g);
    bool pictureCanvas_MouseDown(QMouseEvent* e);
    void pictureCanvas_MouseDrag(QMouseEvent* e);
    void pictureCanvas_MouseUp(QMouseEvent* e);
    void pictureCanvas_MouseMove(QMouseEvent* e);
    bool pictureCanvas_MouseWheel(QWheelEvent* e);
    void options_Action(int row);

private:
    void updateMeasurements();
    void repaint();
    void layoutParts();

    framework::PicturePtr image;
    int lastX = 0;
    int lastY = 0;
    float scale = 1.0f;
    int m_zoomValue = ScaleToFit;
    double m_wheelRemainder = 0;
    Qt::CursorShape m_cursorShape = Qt::ArrowCursor;

    DoubleBufferCanvas* m_pictureCanvas;
    QScrollBar* m_verticalScroll;
    QScrollBar* m_horizontalScroll;
    QToolButton* m_options;
    QMenu* m_optionsMenu;
};
