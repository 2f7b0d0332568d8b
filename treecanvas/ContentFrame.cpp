/*
 * Holds a frame's title and items, keeps its size within limits measured from them, and handles
 * clicks, dragging and the lines to parent frames. Size setters clamp first and then set
 * needsUpdate, which makes the next rendering draw afresh. A click through hit() decides whether a
 * following offset() resizes or moves, so hit() has to come first.
 */
#include "ContentFrame.h"

#include <algorithm>

#include "Graphics.h"
#include "PaintScope.h"
#include "framework/TextUtil.h"

using treecanvas::frameYield;


ContentFrame::ContentFrame(const QString& title, const QString& firstText, qint64 x, qint64 y) {
    // The title must exist before anything is measured, because the width and height limits read
    // it without a null check.
    setTitle(title);
    addContent(std::make_shared<PlainDrawableString>(firstText, QStringLiteral("arial"), 10));
    maxButt = std::make_shared<LilActionButton>(QStringLiteral("+"));
    minButt = std::make_shared<LilActionButton>(QStringLiteral("-"));
    setWidth(200);
    setHeight(39);
    setX(x);
    setY(y);
    const int T = titleHeight();
    // Button positions use the clamped width, so they are worked out after setWidth().
    maxButt->relx = width() - maxButt->width() - 3;
    maxButt->rely = framework::toInt32Saturating((T + 4) / 2.0 - maxButt->height() / 2.0 + 2);
    minButt->relx = width() - minButt->width() - maxButt->width() - 2;
    minButt->rely = framework::toInt32Saturating((T + 4) / 2.0 - minButt->height() / 2.0 + 2);
}

void ContentFrame::addContent(std::shared_ptr<DrawableContent> item) {
    if (item) contents.push_back(std::move(item));
}

void ContentFrame::setTitle(const QString& value) {
    if (!frameTitle)
        frameTitle = std::make_shared<PlainDrawableString>(value, QStringLiteral("arial"), 10, true);
    else
        frameTitle->setText(value);
}

QString ContentFrame::title() const { return frameTitle->text(); }

// With a title 16 high and two items 14 high this gives 16 + 10 + 17 + 17 + 4 = 64.
int ContentFrame::maxh() {
    int m = titleHeight() + 4 + 6;
    for (const auto& item : contents) {
        m += item->height() + 3;
        frameYield();
    }
    return m + 4;
}

int ContentFrame::maxw() {
    int m = titleWidth() + 50;
    for (const auto& item : contents) {
        const int want = item->maxW() + 30;
        if (m < want) m = want;
        frameYield();
    }
    return m;
}

// With a title 80 wide and a widest item of 120, the limits are 130 and 150: asking for 200 stores
// 150, asking for 0 stores 130, and at 150 the items get 120. The upper limit is never below the
// lower one, as maxw() starts from the same title width + 50.
void ContentFrame::setWidth(int value) {
    w = value;
    if (w < titleWidth() + 50) w = titleWidth() + 50;
    const int upper = maxw();
    if (upper < w) w = upper;
    for (const auto& item : contents) {
        item->setWidth(w - 30);
        frameYield();
    }
    needsUpdate = true;
}

int ContentFrame::height() { return maxh(); }

// The limits can cross: a title 16 high and one item 14 high give a lower limit of 48 but a full
// height of 47, and 47 is stored.
void ContentFrame::setHeight(int value) {
    h = value;
    const int T = titleHeight();
    if (h < 2 * (T + 8)) h = 2 * (T + 8);
    const int upper = maxh();
    if (upper < h) h = upper;
    needsUpdate = true;
}

void ContentFrame::offset(int dx, int dy) {
    if (resizeHit) {
        setWidth(width() + dx);
        setHeight(height() + dy);
    } else {
        // Moving leaves needsUpdate alone, since the picture does not depend on the position.
        setX(x() + dx);
        setY(y() + dy);
    }
}

bool ContentFrame::hit(qint64 x, qint64 y) {
    // A frame without a person counts every point as a hit and leaves the resize state, buttons
    // and items untouched.
    if (!person) return true;
    resizeHit = x >= xpos + w - 10 && y >= ypos + h - 10;
    // Relative to the frame; a point far outside it is far outside every button and item too.
    const int rx = int(std::clamp<qint64>(x - xpos, -1000000000, 1000000000));
    // The bound of a thousand million fits an int and leaves room for the subtractions below
    // without overflow.
    const int ry = int(std::clamp<qint64>(y - ypos, -1000000000, 1000000000));
    if (minButt->hit(rx, ry)) {
        setHeight(0);
        setWidth(0);
        needsUpdate = true;
    }
    if (maxButt->hit(rx, ry)) {
        setHeight(maxh());
        setWidth(maxw());
        needsUpdate = true;
    }
    int top = titleHeight() + 10;
    for (const auto& item : contents) {
        if (auto* listener = dynamic_cast<ClickListener*>(item.get())) {
            // The item gets the point relative to its own top left corner. The inset of 15, the
            // start at title height + 10 and the gap of 3 must match stackItems(), or clicks land
            // on the wrong item.
            if (listener->hit(rx - 15, ry - top)) needsUpdate = true;
        }
        top += item->height() + 3;
        frameYield();
        if (height() < top) break;
    }
    if (needsUpdate) {
        setWidth(width());
        setHeight(height());
    }
    return xpos <= x && x <= xpos + w && ypos <= y && y <= ypos + h;
}

void ContentFrame::drawLine(treecanvas::Graphics& g, qint64 v) {
    // Lines are drawn with a painter at work, which no event may interrupt: the yields stay quiet.
    treecanvas::PaintScope painting;
    for (const auto& parent : parents) {
        if (!parent) continue;
        const ContentFrame& P = *parent;
        const qreal px = qreal(P.x()), py = qreal(P.y()), pw = P.width();
        const qreal sx = qreal(x()), sy = qreal(y()), sw = width();
        const qreal vv = qreal(v);
        auto line = [&](qreal x1, qreal y1, qreal x2, qreal y2) {
            // Set for each line, because the dots of the previous parent leave the pen at 6.
            g.penWidth = 1;
            g.drawLine(x1, y1, x2, y2);
        };
        auto dots = [&](qreal ax, qreal ay, qreal bx, qreal by) {
            g.penWidth = 6;
            g.drawOval(ax, ay, 10, 10);
            g.drawOval(bx, by, 10, 10);
        };
        // Lines join the facing sides near the top edges. A parent at (0, 0), 200 wide, and this
        // frame at (300, 100) with v 0 give a line from (200, 2) to (300, 100). The comparisons
        // are strict, so a parent with the same x or y as this frame gets no line.
        if (P.y() < y() && P.x() < x()) {
            line(px + pw, py + 2 - vv, sx, sy - vv);
            dots(px + pw - 5, py + 2 - vv, sx - 5, sy - vv);
        } else if (P.y() < y() && x() < P.x()) {
            line(px, py + 2 - vv, sx + sw, sy - vv);
            dots(px - 5, py - vv, sx + sw - 5, sy - vv);
        } else if (y() < P.y() && P.x() < x()) {
            line(px + pw - 3, py + 2 - vv, sx, sy - vv);
            dots(px + pw - 5, py + 2 - vv, sx - 5, sy - vv);
        } else if (y() < P.y() && x() < P.x()) {
            line(px, py + 2 - vv, sx + sw, sy - vv);
            dots(px - 5, py - vv, sx + sw - 5, sy - vv);
        }
        frameYield();
    }
}
