/*
 * Draws shapes, text and pictures through one QPainter, either opened on an image or borrowed from
 * the caller. Ovals and rounded rectangles pass through outline, which smooths them and puts the
 * painter's state back; rectangles are plain fills, and a thick line becomes a polygon. Measuring
 * and drawing text share fontFor and layoutLines, so a height measured for a wrap width matches
 * the lines drawn with it. Pictures pass through maskedImage, which turns their mask into alpha
 * before the painter sees them.
 */
#include "Graphics.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace treecanvas {

QFont fontFor(const QString& name, int size, bool bold) {
    const QString n = name.trimmed().toLower();
    QFont f;
    if (n == QLatin1String("arial") || n == QLatin1String("arial bold")) {
        f = QFont(QStringLiteral("Liberation Sans"));
        // The name alone asks for the bold face here, even when the caller passes bold as false.
        if (n.endsWith(QLatin1String("bold"))) bold = true;
    } else if (n.isEmpty() || n == QLatin1String("system") || n == QLatin1String("smallsystem") ||
               n == QLatin1String("lucida grande")) {
        f = QGuiApplication::font();
    } else {
        f = QFont(name);
    }
    // Qt refuses a pixel size of zero or less, so the smallest font is one pixel.
    f.setPixelSize(std::max(1, size));
    f.setBold(bold);
    return f;
}

QStringList layoutLines(const QFont& font, const QString& text, qreal wrapWidth) {
    // CR LF stands first so that the pair counts as one break; otherwise "a\r\nb" would gain an
    // empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(breaks);
    QStringList out;
    QFontMetricsF fm(font);
    for (const QString& par : paragraphs) {
        // Paragraphs that fit skip the costlier QTextLayout, and an empty one still yields a line,
        // which keeps blank lines in the height.
        if (wrapWidth <= 0 || par.isEmpty() || fm.horizontalAdvance(par) <= wrapWidth) {
            out << par;
            continue;
        }
        QTextLayout layout(par, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(wrapWidth);
            // Spaces at the wrap point are cut off, but one character stays, so a piece made of
            // spaces alone does not become empty.
            QString piece = par.mid(line.textStart(), line.textLength());
            while (piece.size() > 1 && piece.back().isSpace()) piece.chop(1);
            out << piece;
        }
        layout.endLayout();
    }
    return out;
}

namespace {

// v * a / 255, rounded, for every opacity a and channel value v.
struct Premultiply {
    // Adding 127 before the division rounds to nearest: v = 200 and a = 127 give 25527 / 255 =
    // 100, where plain division would give 99.
    Premultiply() {
        for (int a = 0; a < 256; ++a)
            for (int v = 0; v < 256; ++v) table[a][v] = uchar((v * a + 127) / 255);
    }
    uchar table[256][256];
};

} // namespace

QImage maskedImage(const framework::Picture& picture) {
    const QImage& img = picture.image();
    if (!picture.hasMask() || img.isNull()) return img;
    framework::PicturePtr mask = const_cast<framework::Picture&>(picture).mask();
    const QImage& mk = mask->image();
    // The loop below reads both images as 32-bit pixels at the same x and y, so another format or
    // a different size goes to composed() instead.
    if (mk.size() != img.size() || mk.format() != QImage::Format_RGB32 || img.format() != QImage::Format_RGB32)
        return picture.composed();
    // Built once, at the first masked picture, then shared by later calls.
    static const Premultiply premultiply;
    QImage out(img.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with a default resolution, so the source's is carried over.
    out.setDotsPerMeterX(img.dotsPerMeterX());
    out.setDotsPerMeterY(img.dotsPerMeterY());
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        const QRgb* m = reinterpret_cast<const QRgb*>(mk.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The mask is inverted opacity: white (255) gives 0, fully transparent, black gives
            // 255, and a grey of 55 gives 200.
            const uint a = 255 - uint(qGray(m[x]));
            const QRgb c = px[x];
            const uchar* t = premultiply.table[a];
            o[x] = (a << 24) | (uint(t[qRed(c)]) << 16) | (uint(t[qGreen(c)]) << 8) | t[qBlue(c)];
        }
    }
    return out;
}

// m_own is declared before m_painter and so is built first, which makes its address valid here.
// The image must outlive this object, whose painter stays open on it until destruction.
Graphics::Graphics(QImage& image) : m_own(std::in_place, &image), m_painter(&*m_own) {}

Graphics::Graphics(QPainter& painter) : m_painter(&painter) {}

Graphics::~Graphics() = default;

void Graphics::fillRect(qreal left, qreal top, qreal width, qreal height) {
    if (width <= 0 || height <= 0) return;
    m_painter->fillRect(QRectF(left, top, width, height), foreColor);
}

// The shape is filled without a pen, so nothing spreads beyond its rectangle as a centred stroke
// would.
void Graphics::outline(const std::function<void(QPainter&, const QRectF&)>& shape, qreal left, qreal top, qreal width,
                       qreal height) {
    if (width <= 0 || height <= 0) return;
    QPainter& p = *m_painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(foreColor);
    shape(p, QRectF(left, top, width, height));
    p.restore();
}

void Graphics::drawRect(qreal left, qreal top, qreal width, qreal height) {
    if (width <= 0 || height <= 0) return;
    // Capping the pen at the rectangle's size keeps the bars inside: a height of 4 with a pen
    // height of 6 gives bars 4 high.
    const qreal pw = std::min<qreal>(penWidth, width), ph = std::min<qreal>(penHeight, height);
    fillRect(left, top, width, ph);
    fillRect(left, top + height - ph, width, ph);
    fillRect(left, top, pw, height);
    fillRect(left + width - pw, top, pw, height);
}

void Graphics::fillOval(qreal left, qreal top, qreal width, qreal height) {
    outline([](QPainter& p, const QRectF& r) { p.drawEllipse(r); }, left, top, width, height);
}

void Graphics::drawOval(qreal left, qreal top, qreal width, qreal height) {
    const qreal pw = penWidth, ph = penHeight;
    outline(
        [pw, ph](QPainter& p, const QRectF& r) {
            QPainterPath path;
            // With the odd-even rule the inner ellipse cuts a hole in the outer one, leaving a
            // ring as thick as the pen.
            path.setFillRule(Qt::OddEvenFill);
            path.addEllipse(r);
            // When the pen uses up the whole size, as with width 10 and pen width 5, there is no
            // hole and the oval is solid.
            QRectF inner = r.adjusted(pw, ph, -pw, -ph);
            if (inner.width() > 0 && inner.height() > 0) path.addEllipse(inner);
            p.drawPath(path);
        },
        left, top, width, height);
}

void Graphics::fillRoundRect(qreal left, qreal top, qreal width, qreal height, qreal arcWidth, qreal arcHeight) {
    // The arcs are corner diameters while Qt takes radii, so an arc of 15 becomes a radius of 7.5.
    outline([=](QPainter& p, const QRectF& r) { p.drawRoundedRect(r, arcWidth / 2, arcHeight / 2); }, left, top, width,
            height);
}

void Graphics::drawRoundRect(qreal left, qreal top, qreal width, qreal height, qreal arcWidth, qreal arcHeight) {
    const qreal pw = penWidth, ph = penHeight;
    outline(
        [=](QPainter& p, const QRectF& r) {
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            path.addRoundedRect(r, arcWidth / 2, arcHeight / 2);
            // The inner radii shrink by the pen to keep the band even round the corners: arc 15
            // and pen 2 give 7.5 outside and 5.5 inside.
            QRectF inner = r.adjusted(pw, ph, -pw, -ph);
            if (inner.width() > 0 && inner.height() > 0)
                path.addRoundedRect(inner, std::max<qreal>(0, arcWidth / 2 - pw),
                                    std::max<qreal>(0, arcHeight / 2 - ph));
            p.drawPath(path);
        },
        left, top, width, height);
}

void Graphics::fillPolygon(const QPolygonF& points) {
    // Fewer than three points enclose no area. Smoothing is left as the painter has it, unlike in
    // outline.
    if (points.size() < 3) return;
    QPainter& p = *m_painter;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(foreColor);
    p.drawPolygon(points);
    p.restore();
}

void Graphics::drawLine(qreal x1, qreal y1, qreal x2, qreal y2) {
    QPainter& p = *m_painter;
    // A pen of one pixel needs no hull; the square cap makes the line cover its end points too.
    if (penWidth <= 1 && penHeight <= 1) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(foreColor, 1, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        p.restore();
        return;
    }
    // The pen's rectangle dragged from one end to the other: the hull of the two rectangles.
    const qreal pw = std::max(1, penWidth), ph = std::max(1, penHeight);
    QPolygonF hull;
    // The sign of the product tells the slope, and swapping both ends keeps it. Falling to the
    // right, the hull passes the first rectangle's top right and the second's bottom left corner.
    // A horizontal line from (3, 5) to (7, 5) with a 2 by 2 pen fills x 3 to 9 and y 5 to 7.
    if ((x2 - x1) * (y2 - y1) >= 0) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        hull << QPointF(x1, y1) << QPointF(x1 + pw, y1) << QPointF(x2 + pw, y2) << QPointF(x2 + pw, y2 + ph)
             << QPointF(x2, y2 + ph) << QPointF(x1, y1 + ph);
    } else {
        // Here the hull passes the top left corners and the bottom right ones: (0, 10) to (10, 0)
        // with a 2 by 2 pen gives (0, 10), (10, 0), (12, 0), (12, 2), (2, 12), (0, 12).
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // rising to the right
        hull << QPointF(x1, y1) << QPointF(x2, y2) << QPointF(x2 + pw, y2) << QPointF(x2 + pw, y2 + ph)
             << QPointF(x1 + pw, y1 + ph) << QPointF(x1, y1 + ph);
    }
    fillPolygon(hull);
}

void Graphics::drawPicture(const framework::Picture& picture, qreal x, qreal y) {
    if (picture.image().isNull()) return;
    m_painter->drawImage(QPointF(x, y), maskedImage(picture));
}

void Graphics::drawPicture(const framework::Picture& picture, qreal dx, qreal dy, qreal dw, qreal dh, qreal sx,
                           qreal sy, qreal sw, qreal sh) {
    if (picture.image().isNull() || dw <= 0 || dh <= 0) return;
    QPainter& p = *m_painter;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(dx, dy, dw, dh), maskedImage(picture), QRectF(sx, sy, sw, sh));
    p.restore();
}

void Graphics::drawString(const QString& text, qreal x, qreal y, qreal wrapWidth) {
    QPainter& p = *m_painter;
    const QFont f = font();
    const QStringList lines = layoutLines(f, text, wrapWidth);
    // The same whole-pixel step as in textHeight and lineHeight, so drawn lines do not drift from
    // measured ones.
    const int step = QFontMetrics(f).lineSpacing();
    p.save();
    p.setFont(f);
    p.setPen(foreColor);
    qreal baseline = y;
    for (const QString& line : lines) {
        // An empty line draws nothing but still moves the baseline: with y = 20 and a step of 14,
        // "a\n\nb" puts b at 48.
        if (!line.isEmpty()) p.drawText(QPointF(x, baseline), line);
        baseline += step;
    }
    p.restore();
}

qreal textWidth(const QFont& font, const QString& text) {
    QFontMetricsF fm(font);
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return fm.horizontalAdvance(text);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    qreal widest = 0;
    for (const QString& line : text.split(breaks)) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

int textHeight(const QFont& font, const QString& text, qreal wrapWidth) {
    return int(layoutLines(font, text, wrapWidth).size()) * QFontMetrics(font).lineSpacing();
}

// The font is made anew from the fields at each call, so a change of textFont, textSize or bold
// counts at once.
qreal Graphics::stringWidth(const QString& text) const { return textWidth(font(), text); }

int Graphics::stringHeight(const QString& text, qreal wrapWidth) const { return textHeight(font(), text, wrapWidth); }

int Graphics::lineHeight() const { return QFontMetrics(font()).lineSpacing(); }

} // namespace treecanvas
