#include "treeviewer/TreePicture.h"

#include <QPainter>
#include <algorithm>

#include "resources/EtPreferences.h"
#include "resources/Tungumal.h"
#include "treecanvas/FrameCanvas.h"
#include "treecanvas/Graphics.h"
#include "treecanvas/PaintScope.h"

namespace treepicture {

namespace {

qint64 piecesFor(qint64 extent, qint64 piece) {
    if (piece <= 0 || extent <= 0) return 1;
    return std::max<qint64>(1, (extent + piece - 1) / piece);
}

} // namespace

Grid gridFor(qint64 maxX, qint64 maxY, qint64 pieceWidth, qint64 pieceHeight) {
    return Grid{piecesFor(maxY, pieceHeight), piecesFor(maxX, pieceWidth)};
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
          qreal height, int factor) {
    treecanvas::PaintScope painting;
    const int f = std::max(1, factor);
    const qreal PW = width * f, PH = height * f;
    painter.save();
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
        if (renderer.einstaklingar() != boxes) renderer.setEinstaklingar(boxes);
        renderer.paintTree(painter, left, top, QRectF(0, 0, PW, PH));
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
    painter.restore();
}

} // namespace treepicture
