#include "treeviewer/TreePicture.h"

#include <QDir>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "resources/EtPreferences.h"
#include "resources/Tungumal.h"
#include "treecanvas/FrameCanvas.h"
#include "treecanvas/Graphics.h"
#include "treecanvas/PaintScope.h"
#include "treecanvas/TreeIndex.h"

namespace treepicture {

namespace {

qint64 piecesFor(qint64 extent, qint64 piece) {
    if (piece <= 0 || extent <= 0) return 1;
    // The ceiling without adding first, so an extent near the 64-bit limit does not overflow.
    return std::max<qint64>(1, extent / piece + (extent % piece != 0 ? 1 : 0));
}

// Boxes at least this many times smaller than the tree are drawn as plain boxes in their title
// colour: their names would be a pixel or two high, and rendering every box in full would cost
// more than a repaint may take.
constexpr int kPlainBoxFactor = 8;

// Plain boxes cost so little that `between` is called after this many boxes of the list.
constexpr int kPlainBoxesBetween = 64;

// The boxes and lines that meet the area, each box a rectangle in its title colour, each line as
// the canvas draws it; in list order, so later boxes lie over earlier lines as there. `between`, when
// given, is called after every few boxes, and wherever FrameCanvas::kLinesBetween lines have been
// drawn since it was last called (a box may have a line to each of thousands of children).
void drawPlain(QPainter& painter, const framework::ObjectArray<EtEinstaklingur>& boxes, qint64 left, qint64 top,
               qreal width, qreal height, const std::function<void()>& between) {
    const EtPreferences& prefs = EtPreferences::current();
    const QColor father = prefs.colour(EtPreferences::Colour::Father);
    const QColor mother = prefs.colour(EtPreferences::Colour::Mother);
    const QColor information = prefs.colour(EtPreferences::Colour::Information);
    const qint64 right = left + qint64(std::ceil(width)) + 2, bottom = top + qint64(std::ceil(height)) + 2;
    QPen pen(Qt::black);
    pen.setWidthF(1);
    painter.setRenderHint(QPainter::Antialiasing, false);
    int linesSince = 0;
    const auto pause = [&] {
        between();
        linesSince = 0;
    };
    // By position, up to the count at the start: boxes, and lines of a box, may be added to their
    // lists while `between` runs.
    const int count = boxes.count();
    for (int i = 0; i < count; ++i) {
        if (between && i > 0 && i % kPlainBoxesBetween == 0) pause();
        const auto box = boxes.at(i);
        if (!box) continue;
        const qint64 w = treecanvas::TreeIndex::kBoxWidth, h = std::max<qint64>(box->height, 1);
        if (box->x < right && box->x + w > left - 2 && box->y < bottom && box->y + h > top - 2)
            painter.fillRect(QRectF(qreal(box->x - left), qreal(box->y - top), qreal(w), qreal(h)), box->rautt ? mother
                                                                                                    : box->graent
                                                                                                        ? information
                                                                                                        : father);
        const auto lines = box->linulisti;
        const int n = lines ? lines->count() : 0;
        for (int j = 0; j < n; ++j) {
            const auto l = lines->at(j);
            if (!l || std::max(l->x1, l->x2) < left - 2 || std::min(l->x1, l->x2) > right ||
                std::max(l->y1, l->y2) < top - 2 || std::min(l->y1, l->y2) > bottom)
                continue;
            if (between && linesSince == FrameCanvas::kLinesBetween) pause();
            ++linesSince;
            painter.setPen(pen);
            painter.drawLine(QPointF(qreal(l->x1 - left), qreal(l->y1 - top)),
                             QPointF(qreal(l->x2 - left), qreal(l->y2 - top)));
        }
    }
}

} // namespace

Grid gridFor(qint64 maxX, qint64 maxY, qint64 pieceWidth, qint64 pieceHeight) {
    return Grid{piecesFor(maxY, pieceHeight), piecesFor(maxX, pieceWidth)};
}

qint64 pieceCount(const Grid& grid) {
    qint64 n = 0;
    if (grid.rows <= 0 || grid.columns <= 0) return 0;
    if (__builtin_mul_overflow(grid.rows, grid.columns, &n)) return std::numeric_limits<qint64>::max();
    return n;
}

QString firstExistingTile(const QString& folder, const QString& base, const QString& extension, const Grid& grid) {
    return firstExistingTile(folder, base, extension, grid, {});
}

QString firstExistingTile(const QString& folder, const QString& base, const QString& extension, const Grid& grid,
                          const std::function<bool(const QString& path)>& which) {
    const QString prefix = base + QLatin1Char('-');
    qint64 bestRow = -1, bestColumn = -1;
    QString best;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(extension) || name.size() <= prefix.size() + extension.size())
            continue;
        // "row-column" between the base and the extension, in decimal without leading zeros.
        const QStringView middle = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - extension.size());
        const qsizetype dash = middle.indexOf(QLatin1Char('-'));
        if (dash <= 0) continue;
        bool rowOk = false, columnOk = false;
        const qint64 row = middle.left(dash).toLongLong(&rowOk);
        const qint64 column = middle.mid(dash + 1).toLongLong(&columnOk);
        if (!rowOk || !columnOk || row < 0 || column < 0 || row >= grid.rows || column >= grid.columns) continue;
        if (name != tileName(base, row, column, extension)) continue; // "+1", "01" and the like
        if (which && !which(QDir(folder).filePath(name))) continue;
        if (best.isEmpty() || row < bestRow || (row == bestRow && column < bestColumn)) {
            bestRow = row;
            bestColumn = column;
            best = name;
        }
    }
    return best.isEmpty() ? QString() : QDir(folder).filePath(best);
}

QString baseName(const QString& chosenName, const QString& extension) {
    QString base = chosenName;
    const qsizetype at = base.indexOf(extension, 0, Qt::CaseInsensitive);
    if (at >= 0) base.remove(at, extension.size());
    return base;
}

QString tileName(const QString& base, qint64 row, qint64 column, const QString& extension) {
    return base + QLatin1Char('-') + QString::number(row) + QLatin1Char('-') + QString::number(column) + extension;
}

void draw(QPainter& painter, FrameCanvas& renderer,
          const std::shared_ptr<framework::ObjectArray<EtEinstaklingur>>& boxes, qint64 left, qint64 top, qreal width,
          qreal height, int factor, const std::function<void()>& between) {
    treecanvas::PaintScope painting;
    const int f = std::max(1, factor);
    const qreal PW = width * f, PH = height * f;
    // The painter's state is put back also when `between` throws.
    struct Restore {
        QPainter& p;
        ~Restore() { p.restore(); }
    };
    painter.save();
    const Restore restore{painter};
    painter.translate(1, 1);
    painter.setClipRect(QRectF(0, 0, width, height), Qt::IntersectClip);
    painter.scale(1.0 / f, 1.0 / f);
    {
        treecanvas::Graphics g(painter);
        g.foreColor = EtPreferences::current().colour(EtPreferences::Colour::Background);
        g.fillRect(0, 0, PW, PH);
        g.foreColor = QColor(153, 153, 153);
        g.textSize = 24;
        const QString mark = Tungumal::kLindvarSoftware();
        g.drawString(mark, qint64(PW / 2 - g.stringWidth(mark) / 2), qint64(PH / 2));
    }
    bool anyLine = false;
    if (boxes) {
        if (f >= kPlainBoxFactor) {
            drawPlain(painter, *boxes, left, top, PW, PH, between);
        } else {
            if (renderer.einstaklingar() != boxes) renderer.setEinstaklingar(boxes);
            renderer.paintTree(painter, left, top, QRectF(0, 0, PW, PH), between);
        }
        for (const auto& box : *boxes) {
            if (box && box->linulisti && !box->linulisti->isEmpty()) {
                anyLine = true;
                break;
            }
        }
    }
    {
        treecanvas::Graphics g(painter);
        g.foreColor = Qt::black;
        g.penWidth = g.penHeight = anyLine ? 1 : 3;
        g.drawRect(0, 0, PW, PH);
    }
}

} // namespace treepicture
