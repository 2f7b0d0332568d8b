#pragma once
// Loose pixel checks for renderings: counts of dark or light pixels in a band, colours compared
// with a tolerance. Never exact text widths.
#include <QColor>
#include <QImage>
#include <QPainter>

#include "framework/Picture.h"

namespace canvastest {

// The picture as it lands on a white surface (mask applied).
inline QImage onWhite(const framework::Picture& pic) {
    QImage out(pic.width(), pic.height(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, pic.composed());
    return out;
}

inline bool near(QRgb a, QColor b, int tolerance = 24) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Pixels of rows [y0, y1) and columns [x0, x1) that satisfy `test`.
template <typename Test>
int countIn(const QImage& img, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            if (test(img.pixel(x, y))) ++n;
    return n;
}

inline int darkIn(const QImage& img, int x0, int y0, int x1, int y1) {
    return countIn(img, x0, y0, x1, y1, [](QRgb c) { return qGray(c) < 100; });
}

inline int lightIn(const QImage& img, int x0, int y0, int x1, int y1) {
    return countIn(img, x0, y0, x1, y1, [](QRgb c) { return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220; });
}

inline int colouredIn(const QImage& img, int x0, int y0, int x1, int y1, QColor colour) {
    return countIn(img, x0, y0, x1, y1, [&](QRgb c) { return near(c, colour); });
}

} // namespace canvastest
