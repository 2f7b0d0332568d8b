/*
 * Paints either a tree of boxes or a set of content frames on a widget, and can draw the frames
 * into a picture as well. Paint events go through Event_Paint(), which picks the mode; box
 * renderings are kept in a cache that is emptied when the layout changes. The frame path sizes all
 * frames first, then draws their pictures, then the lines between them.
 */
#include "FrameCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "BoxCache.h"
#include "Graphics.h"
#include "PaintScope.h"
#include "TreeIndex.h"

using treecanvas::Graphics;
using treecanvas::PaintScope;

namespace {

// At four bytes a pixel a 400 by 40 image takes 64,000 bytes, so about a thousand fit.
constexpr qint64 kDefaultCacheLimit = 64LL * 1024 * 1024;

} // namespace

FrameCanvas::FrameCanvas(QWidget* parent)
    : QWidget(parent), m_cache(std::make_unique<treecanvas::BoxCache>(kDefaultCacheLimit)) {
    // The canvas paints every pixel it owns itself; nothing erases it first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

FrameCanvas::~FrameCanvas() = default;

void FrameCanvas::setEinstaklingar(std::shared_ptr<Boxes> boxes) {
    m_boxes = std::move(boxes);
    layoutChanged();
}

// Has to follow any change made to the box positions in place, as the index built for the old
// layout would otherwise stay in use.
void FrameCanvas::layoutChanged() {
    m_index.reset();
    m_cache->clear();
}

void FrameCanvas::setCacheLimit(qint64 bytes) { m_cache->setLimit(bytes); }
qint64 FrameCanvas::cacheBytes() const { return m_cache->bytes(); }
int FrameCanvas::cachedBoxes() const { return m_cache->count(); }

void FrameCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Event_Paint(p);
}

void FrameCanvas::mousePressEvent(QMouseEvent* e) {
    // An ignored press is passed on by Qt to the parent widget.
    if (!Event_MouseDown(qRound(e->position().x()), qRound(e->position().y()))) e->ignore();
}

void FrameCanvas::Event_Paint(QPainter& g) {
    PaintScope painting;
    try {
        // A box list takes precedence over frames, even when it is empty.
        if (m_boxes)
            draw2(g);
        else if (cf)
            draw(g);
    } catch (...) {
        // A paint shows what it got to; nothing escapes into the event loop.
    }
}

void FrameCanvas::addFrame(std::shared_ptr<ContentFrame> frame) {
    if (!cf) cf = std::make_shared<Frames>();
    cf->append(std::move(frame));
}

// Tests only the point (x, y); the box's size is not used. For a widget of 800 by 600 with deildun
// 1 and both scroll positions 0, x must lie between -650 and 800 and y between -1400 and 1400,
// limits excluded.
bool FrameCanvas::IsInView(qint64 x, qint64 y, qint64, qint64) const {
    const qint64 W = width(), H = height(), d = deildun;
    return HScrollPosition - 650 < x && x < W * d + HScrollPosition && VScrollPosition - H * d - 800 < y &&
           y < H * d + VScrollPosition + 800;
}

void FrameCanvas::draw(QPainter& painter) {
    // Needed here as well as in Event_Paint(), because pictureRep() calls draw() directly.
    PaintScope painting;
    Graphics g(painter);
    const int W = width(), H = height();
    g.foreColor = QColor(237, 243, 255);
    g.fillRect(0, 0, W, H);
    g.foreColor = Qt::black;
    g.textSize = 24;
    const QString mark = QStringLiteral("Lindvar Software");
    g.drawString(mark, int(W / 2.0 - g.stringWidth(mark) / 2.0), int(H / 2.0));
    if (cf) {
        int w = 0, A = 0;
        for (const auto& f : *cf) {
            if (!f) continue;
            w = std::max(w, f->width());
            A = std::max(A, f->height());
        }
        for (const auto& f : *cf) {
            if (!f) continue;
            // Every frame is asked for the largest size found, but its own limits still apply, so
            // one that allows at most 150 stays at 150 when 210 is asked.
            f->setWidth(w);
            f->setHeight(A);
            if (framework::PicturePtr pic = f->data2())
                g.drawPicture(*pic, qreal(f->x()), qreal(f->y() - verticalOffset));
        }
        // A separate pass, so that the lines use the final widths of the parents and lie on top of
        // all the pictures.
        for (const auto& f : *cf) {
            if (!f) continue;
            g.penWidth = 1;
            f->drawLine(g, verticalOffset);
        }
    }
    // drawLine() can leave the pen at 6, which would thicken the border.
    g.penWidth = 1;
    g.penHeight = 1;
    g.foreColor = Qt::black;
    g.drawRect(0, 0, W, H);
    emit doneDrawing();
}

// Draws the frames even when a box list is set. A widget without area gives null, and an exception
// leaves the picture as far as it got.
framework::PicturePtr FrameCanvas::pictureRep() {
    auto pic = std::make_shared<framework::Picture>(width(), height());
    if (pic->image().isNull()) return nullptr;
    QPainter p(&pic->image());
    try {
        draw(p);
    } catch (...) {}
    return pic;
}
