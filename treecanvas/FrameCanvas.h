#pragma once
#include <QWidget>
#include <functional>
#include <memory>

#include "ContentFrame.h"
#include "EtEinstaklingur.h"
#include "EtLina.h"
#include "framework/Collections.h"

class QPainter;

namespace treecanvas {
class TreeIndex;
class BoxCache;
} // namespace treecanvas

// The drawing surface of the graphic tree window. It paints, at every paint, either a laid-out tree
// (the tree mode: the boxes of `einstaklingar`, each rendered through a content frame, with their
// lines, shifted by the scroll positions) or a list of ready-made content frames (the frame mode,
// `cf`). The tree mode draws only what meets the visible area: boxes are found through an index by
// position and their renderings are kept in a cache of bounded size; a line is drawn wherever it
// crosses the visible area, whether or not its boxes are. The canvas takes no mouse presses.
class FrameCanvas : public QWidget {
    Q_OBJECT
public:
    using Boxes = framework::ObjectArray<EtEinstaklingur>;
    using Lines = framework::ObjectArray<EtLina>;
    using Frames = framework::ObjectArray<ContentFrame>;

    // A rendering off the screen lets the event loop work after this many lines of one box's list
    // (a box may have a line to each of tens of thousands of children).
    static constexpr int kLinesBetween = 256;

    explicit FrameCanvas(QWidget* parent = nullptr);
    ~FrameCanvas() override;

    // Frames of the frame mode; none until the owner sets them.
    std::shared_ptr<Frames> cf;
    // View scale of IsInView; the tree mode sets it to 1 at every paint.
    // (`deildun` division)
    int deildun = 0;
    // The box the tree mode took last.
    // (`einstaklingur` individual: a person box; `einstaklingar` the boxes)
    std::shared_ptr<EtEinstaklingur> einstaklingur;
    qint64 horizOffset = 0; // the window's horizontal scroll value; not read here
    qint64 HScrollPosition = 0; // subtracted from every tree x
    // The line list of the last box drawn (the owner may also keep its complete line list here).
    // (`línur` lines)
    std::shared_ptr<Lines> Linur;
    qint64 verticalOffset = 0; // subtracted from every y of the frame mode
    qint64 VScrollPosition = 0; // subtracted from every tree y

    // The boxes of the tree mode, in drawing order. Setting them forgets the index and renderings
    // of the boxes before; call layoutChanged when boxes of the same list move or change.
    const std::shared_ptr<Boxes>& einstaklingar() const { return m_boxes; }
    void setEinstaklingar(std::shared_ptr<Boxes> boxes);
    void layoutChanged();

    // Mouse events: a press is declined, so no drag or release follows.
    bool Event_MouseDown(int x, int y) { return false; }
    void Event_MouseDrag(int x, int y) {}
    void Event_MouseUp(int x, int y) {}
    // Tree mode when there are boxes, else frame mode when there are frames, else nothing. Never
    // throws and never handles events while it runs.
    void Event_Paint(QPainter& g);
    // Handler of the "FileSave" menu command: not handled here.
    bool FileSave_Action() { return false; }

    void addFrame(std::shared_ptr<ContentFrame> frame);
    // The frame mode on a surface as large as the canvas.
    void draw(QPainter& g);
    // The tree mode on the canvas's surface.
    void draw2(QPainter& g);
    // Whether a box whose top left corner is at (x, y) in tree coordinates is near the visible area:
    // x within 650 pixels left of it and its right edge, y within a canvas height + 800 above and
    // 800 below, each scaled by deildun; bounds excluded.
    bool IsInView(qint64 x, qint64 y, qint64 width, qint64 height) const;
    // A new picture as large as the canvas with the frame mode drawn into it.
    framework::PicturePtr pictureRep();

    // The boxes and lines of the tree that meet `area`, the area being in the painter's logical
    // coordinates, where the tree point (originX, originY) lies at (0, 0). The painter's transform
    // (a zoom, a printer's scale) applies to everything; nothing as large as the tree is made.
    // `between`, when given, is called after each box with its lines, and after every
    // kLinesBetween lines within one box's lines: a rendering off the screen lets the event loop
    // work there. It may throw to end the rendering; the painter is left as it was. What is drawn
    // does not depend on it.
    void paintTree(QPainter& painter, qint64 originX, qint64 originY, const QRectF& area,
                   const std::function<void()>& between = {});

    // The memory the renderings of boxes may take (64 MB unless set).
    void setCacheLimit(qint64 bytes);
    qint64 cacheBytes() const;
    int cachedBoxes() const;

signals:
    void doneDrawing();
    void frameClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::shared_ptr<Boxes> m_boxes;
    std::unique_ptr<treecanvas::TreeIndex> m_index;
    std::unique_ptr<treecanvas::BoxCache> m_cache;
};
