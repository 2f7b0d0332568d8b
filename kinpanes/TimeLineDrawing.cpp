/*
 * Renders the time line's points either as bars or as dots by month. Both functions create a
 * filled picture, take the scale and the positions from the TimeLine layout helpers, and then draw
 * the grid first and the marks and texts over it. Pen and font are state on the shared Graphics
 * object, so each group of drawing calls sets its own pen beforehand.
 */
#include "kinpanes/TimeLineDrawing.h"

#include <algorithm>

#include "resources/Tungumal.h"
#include "treecanvas/Graphics.h"

namespace TimeLine {

namespace {

const QColor kBackground(103, 103, 103);
const QColor kGrid(109, 109, 109);

// Sizes below 1 are raised to 1, so callers read width and height back from the picture rather
// than using their arguments.
framework::PicturePtr newPicture(int width, int height) {
    auto pic = std::make_shared<framework::Picture>(std::max(1, width), std::max(1, height));
    pic->image().fill(kBackground);
    return pic;
}

void gridPen(treecanvas::Graphics& g) {
    g.foreColor = kGrid;
    g.penWidth = 2;
    g.penHeight = 2;
}

void textPen(treecanvas::Graphics& g) {
    g.foreColor = Qt::black;
    g.penWidth = 1;
    g.penHeight = 2;
    g.textFont = QStringLiteral("Arial");
    g.textSize = 12;
}

} // namespace

framework::PicturePtr drawBars(int width, int height, int fromYear, int toYear, const PointListi& points, int sv) {
    auto pic = newPicture(width, height);
    const int W = pic->width(), H = pic->height();
    const Scale s = scale(W, fromYear, toYear);
    const Lines l = lines(points, s, H, sv);
    treecanvas::Graphics g(pic->image());
    gridPen(g);
    for (int i = 1; i <= 12; ++i) g.drawLine(8, l.rowStep * i, s.right, l.rowStep * i);
    for (int x : l.columns) g.drawLine(x, H - 10, x, 10);
    textPen(g);
    for (const auto& [year, x] : l.labels) {
        // Labels and the rule under them move up with `sv`, while the row lines above ignore it:
        // at `sv` 40 they sit at y -25, outside the picture.
        g.drawString(QString::number(year), x, 15 - sv);
        g.drawLine(10, 15 - sv, W - 10, 15 - sv);
    }
    for (const Bar& b : l.bars) {
        // Stopping at the first bar below the picture relies on l.bars running from top to bottom;
        // in another order, visible bars would be lost.
        if (b.top >= H) break; // the rows below the picture
        g.foreColor = Qt::white;
        g.fillRect(b.left, b.top, b.right - b.left, 30);
        g.foreColor = Qt::black;
        g.drawRect(b.left, b.top, b.right - b.left, 30);
        // The text is placed inside the 30-pixel bar: for a bar at left 100 and top 40 it goes to
        // 105, 63.
        g.drawString(b.text, b.left + 5, b.top + 23);
    }
    return pic;
}

framework::PicturePtr drawDots(int width, int height, int fromYear, int toYear, const PointListi& points) {
    if (points.isEmpty()) return nullptr;
    auto pic = newPicture(width, height);
    const int W = pic->width(), H = pic->height();
    const Scale s = scale(W, fromYear, toYear);
    const Dots d = dots(points, s, H);
    const QString months[13] = {Tungumal::kJan(), Tungumal::kFeb(), Tungumal::kMar(), Tungumal::kApr(),
                                Tungumal::kMay(), Tungumal::kJun(), Tungumal::kJul(), Tungumal::kAug(),
                                Tungumal::kSep(), Tungumal::kOct(), Tungumal::kNov(), Tungumal::kDec(),
                                QString()};
    treecanvas::Graphics g(pic->image());
    for (int j = 0; j <= 12; ++j) {
        gridPen(g);
        g.drawLine(8, d.rowStep * j, s.right, d.rowStep * j);
        textPen(g);
        // Months run upwards: j = 0 is the top edge with the blank entry, j = 1 is December and j
        // = 12 is January at the bottom. The pens alternate within the loop because each row draws
        // both a grid line and a text.
        g.drawString(months[12 - j], 0, d.rowStep * j);
    }
    gridPen(g);
    for (int x = 30; x <= W; x += 50) g.drawLine(x, 0, x, H);
    textPen(g);
    if (s.empty()) return pic; // the axes alone
    g.drawString(QString::number(s.first), 12, H - 15);
    const QString last = QString::number(s.last);
    // The last year is shifted left by its own width so that it ends at the scale's right edge.
    g.drawString(last, s.right - int(g.stringWidth(last)), H - 15);
    auto mark = [&g, H](const Dot& dot) {
        // A line from a point to itself leaves a dot the size of the pen, so the text pen must be
        // set before the marks are drawn.
        g.drawLine(dot.x, dot.y, dot.x, dot.y);
        g.drawString(dot.text, dot.x, dot.y);
        g.drawString(QString::number(dot.year), dot.x, H - 15);
    };
    for (const Dot& dot : d.dots) mark(dot);
    for (const Dot& dot : d.deaths) mark(dot);
    return pic;
}

} // namespace TimeLine
