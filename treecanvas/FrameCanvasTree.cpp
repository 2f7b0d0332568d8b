// The tree mode of the canvas: boxes found by position, renderings kept within a memory bound,
// lines drawn wherever they cross the area drawn (a fan of them through it once where that is the
// same picture).
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

#include "BoxCache.h"
#include "FrameCanvas.h"
#include "Graphics.h"
#include "PaintScope.h"
#include "TreeIndex.h"
#include "resources/EtPreferences.h"
#include "resources/Tungumal.h"

using treecanvas::Graphics;
using treecanvas::PaintScope;
using treecanvas::TreeIndex;
using treecanvas::TreeRect;

namespace {

// Cuts the segment to the rectangle (Liang-Barsky); false when nothing of it lies inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, const QRectF& r) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - r.left(), r.right() - x1, y1 - r.top(), r.bottom() - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

qint64 floorOf(double v) { return qint64(std::floor(v)); }

// The painter's state put back however the drawing ends.
struct SavedState {
    explicit SavedState(QPainter& p) : painter(p) { painter.save(); }
    ~SavedState() { painter.restore(); }
    QPainter& painter;
};

// Whether a line of the canvas's pen (opaque black, one unit wide, not smoothed) drawn again right
// over itself leaves every pixel as it was: on a raster painter that does not shrink the pen below
// a pixel, where it covers whole pixels. A thinner pen is drawn translucent, and a vector output
// may smooth the edges of each line it is given.
bool redrawingALineChangesNothing(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() < 1 ||
        painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const QTransform t = painter.combinedTransform();
    return t.type() <= QTransform::TxScale && std::abs(t.m11()) >= 1 && std::abs(t.m22()) >= 1;
}

// The picture a box's source gives, or nothing when the source fails.
framework::PicturePtr readPicture(const EtEinstaklingur& box) {
    try {
        return box.mainpicSource();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

void FrameCanvas::draw2(QPainter& painter) {
    PaintScope painting;
    deildun = 1;
    const int W = width(), H = height();
    SavedState saved(painter);
    // The picture of the tree lands one pixel right of and below the canvas's corner.
    painter.translate(1, 1);
    painter.setClipRect(QRect(0, 0, W, H));
    {
        Graphics g(painter);
        g.foreColor = EtPreferences::current().colour(EtPreferences::Colour::Background);
        g.fillRect(0, 0, W, H);
        g.foreColor = QColor(0x99, 0x99, 0x99);
        g.textSize = 24;
        const QString mark = Tungumal::kLindvarSoftware();
        g.drawString(mark, int(W / 2.0 - g.stringWidth(mark) / 2.0), int(H / 2.0));
    }
    paintTree(painter, HScrollPosition, VScrollPosition, QRectF(0, 0, W, H));
    {
        Graphics g(painter);
        g.foreColor = Qt::black;
        g.drawRect(0, 0, W, H);
    }
}

void FrameCanvas::paintTree(QPainter& painter, qint64 originX, qint64 originY, const QRectF& area,
                            const std::function<void()>& between) {
    PaintScope painting;
    if (!m_boxes) return;
    // Held for the whole rendering, which `between` may interrupt.
    const std::shared_ptr<Boxes> held = m_boxes;
    const Boxes& boxes = *held;
    if (boxes.count() > 0) einstaklingur = boxes.at(boxes.count() - 1);
    if (!m_index || !m_index->madeFor(&boxes)) {
        m_cache->clear();
        const int bold = QFontMetrics(treecanvas::fontFor(QStringLiteral("arial"), 10, true)).lineSpacing();
        const int regular = QFontMetrics(treecanvas::fontFor(QStringLiteral("arial"), 10, false)).lineSpacing();
        m_index = std::make_unique<TreeIndex>(boxes, bold, regular, between);
    }
    // The area in tree coordinates, widened to whole pixels and a pen's width.
    const TreeRect treeArea{originX + floorOf(area.left()) - 2, originY + floorOf(area.top()) - 2,
                            originX + qint64(std::ceil(area.right())) + 2,
                            originY + qint64(std::ceil(area.bottom())) + 2};
    std::vector<int> shown;
    m_index->boxesIn(boxes, treeArea, shown);
    std::vector<TreeIndex::LineRef> lines;
    m_index->linesIn(treeArea, lines);

    const QRgb father = EtPreferences::current().colour(EtPreferences::Colour::Father).rgb();
    const QRgb mother = EtPreferences::current().colour(EtPreferences::Colour::Mother).rgb();
    const QRgb information = EtPreferences::current().colour(EtPreferences::Colour::Information).rgb();
    const QColor ground = EtPreferences::current().colour(EtPreferences::Colour::Background);

    auto drawBox = [&](const std::shared_ptr<EtEinstaklingur>& box) {
        const QRgb colour = box->rautt ? mother : box->graent ? information : father;
        const QImage* image = m_cache->find(box, colour);
        if (!image) {
            ContentFrame frame(box->Strengur + QLatin1Char('\n') + box->texti, QString(), box->x, box->y);
            frame.graent = box->graent;
            frame.rautt = box->rautt;
            frame.mainpic = box->mainpic();
            if (!frame.mainpic && box->mainpicSource) frame.mainpic = EtEinstaklingur::thumbnail(readPicture(*box));
            framework::PicturePtr pic = frame.data();
            if (!pic) return;
            image = &m_cache->store(box, colour, treecanvas::maskedImage(*pic));
        }
        const QPointF at(qreal(box->x - originX), qreal(box->y - originY));
        {
            // A box's body lets a little of what lies beneath show through; beneath it lies the
            // plain ground, so neither the watermark nor the lines of earlier boxes shine through.
            Graphics g(painter);
            g.foreColor = ground;
            const qreal w = image->width(), h = image->height();
            g.fillRoundRect(at.x(), at.y(), w, h, 15, 15);
            g.fillPolygon(QPolygonF({at + QPointF(w - 10, h), at + QPointF(w, h - 10), at + QPointF(w, h)}));
        }
        painter.drawImage(at, *image);
    };

    const QRectF clip = area.adjusted(-2, -2, 2, 2);
    QPen pen(Qt::black);
    pen.setWidthF(1);
    pen.setCapStyle(Qt::SquareCap);
    SavedState saved(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // The segment drawn last, until a box is drawn over it. Where drawing it again on itself
    // changes no pixel, it is not drawn again: a fan of lines from one box to its many children
    // crosses the area as one segment, cut alike from each line that reaches beyond the area.
    const bool skipRepeats = redrawingALineChangesNothing(painter);
    std::optional<std::array<double, 4>> lastDrawn;
    auto drawLineOf = [&](const EtLina& l) {
        double x1 = double(l.x1 - originX), y1 = double(l.y1 - originY);
        double x2 = double(l.x2 - originX), y2 = double(l.y2 - originY);
        if (!clipSegment(x1, y1, x2, y2, clip)) return;
        const std::array<double, 4> segment{x1, y1, x2, y2};
        if (skipRepeats && lastDrawn == segment) return;
        painter.setPen(pen);
        painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        lastDrawn = segment;
    };
    // Each box, then the lines of its list, in the order of the list: later boxes lie over earlier
    // boxes and lines. Lines are drawn by their own bounds, also for boxes that lie outside; the
    // index gives only the lines whose bounds meet the area.
    size_t b = 0, l = 0;
    std::shared_ptr<Lines> lastLines;
    while (b < shown.size() || l < lines.size()) {
        const int next = std::min(b < shown.size() ? shown[b] : INT_MAX, l < lines.size() ? lines[l].box : INT_MAX);
        const auto& box = boxes.at(next);
        if (b < shown.size() && shown[b] == next) {
            drawBox(box);
            lastDrawn.reset();
            lastLines = box->linulisti;
            ++b;
        }
        // A box's list may hold very many lines (a person with thousands of children): between
        // every few hundred of them as between boxes.
        for (int inRun = 0; l < lines.size() && lines[l].box == next; ++l, ++inRun) {
            if (between && inRun > 0 && inRun % kLinesBetween == 0) between();
            if (const auto& line = box->linulisti->at(lines[l].pos)) drawLineOf(*line);
        }
        if (between) between();
    }
    if (lastLines) Linur = lastLines;
}
