// Icon filters: disabled, pressed, engraved and inverse engraved renderings of an icon picture.
// Every filter builds new pictures; the source is never changed (only given an all-opaque mask
// when it had none, as asking a picture for its mask does).
#include <QColor>
#include <QImage>
#include <array>

#include "InterfaceKitSupport.h"

namespace InterfaceKitSupport {
namespace {

using Map = std::array<int, 256>;

// Every pixel's red, green and blue through the map; alpha is kept.
void transform(QImage& img, const Map& map) {
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            c.setRgb(map[c.red()], map[c.green()], map[c.blue()], c.alpha());
            img.setPixelColor(x, y, c);
        }
    }
}

int level(const QImage& mask, int x, int y) { return QColor(mask.pixel(x, y)).red(); }

// The copy step: a new picture with the source's colour pixels (also those under its transparent
// parts) and a copy of its mask.
framework::PicturePtr copyOf(const framework::PicturePtr& src) {
    auto result = std::make_shared<framework::Picture>(src->width(), src->height(), 32);
    QImage& colour = result->image();
    colour = src->image().convertToFormat(colour.format());
    const QImage& srcMask = src->mask()->image();
    QImage& mask = result->mask()->image();
    mask = srcMask.convertToFormat(mask.format());
    return result;
}

int blend(int dst, int src, int alpha) { return (src * alpha + dst * (255 - alpha) + 127) / 255; }

} // namespace

int disabledMapEntry(int i) { return 128 + (127 * i) / 255; }

framework::PicturePtr AsDisabledIcon(const framework::PicturePtr& icon) {
    if (!icon) return nullptr;
    auto result = copyOf(icon);
    Map map;
    for (int i = 0; i < 256; ++i) map[i] = disabledMapEntry(i);
    if (result->hasMask())
        transform(result->mask()->image(), map);
    else
        transform(result->image(), map);
    return result;
}

framework::PicturePtr AsPressedIcon(const framework::PicturePtr& icon) {
    if (!icon) return nullptr;
    auto result = copyOf(icon);
    Map map;
    for (int i = 0; i < 256; ++i) map[i] = i - 128 < 0 ? 0 : i - 128;
    transform(result->image(), map);
    return result;
}

framework::PicturePtr AsEngraved(const framework::PicturePtr& icon) {
    if (!icon) return nullptr;
    const int w = icon->width();
    const int h = icon->height();
    auto result = std::make_shared<framework::Picture>(w, h + 1, 32);
    QImage& colour = result->image();
    colour.fill(QColor(255, 255, 255));
    QImage& mask = result->mask()->image();
    mask.fill(QColor(255, 255, 255));

    const QImage& srcMask = icon->mask()->image();
    const QImage& srcColour = icon->image();
    // The silhouette drawn at (0, 0) and again at (0, 1): the transparency at (x, y) is the product
    // of the source's at (x, y) and at (x, y - 1).
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int here = y < h ? level(srcMask, x, y) : 255;
            const int above = y > 0 ? level(srcMask, x, y - 1) : 255;
            const int l = (here * above + 127) / 255;
            mask.setPixelColor(x, y, QColor(l, l, l));
        }
    }
    // The source composited twice over the white background.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int alpha = 255 - level(srcMask, x, y);
            if (alpha == 0) continue;
            const QColor s = srcColour.pixelColor(x, y);
            int r = 255, g = 255, b = 255;
            for (int pass = 0; pass < 2; ++pass) {
                r = blend(r, s.red(), alpha);
                g = blend(g, s.green(), alpha);
                b = blend(b, s.blue(), alpha);
            }
            colour.setPixelColor(x, y, QColor(r, g, b));
        }
    }
    return result;
}

framework::PicturePtr AsEngravedInversed(const framework::PicturePtr& icon) {
    if (!icon) return nullptr;
    auto engraved = AsEngraved(icon);
    Map map;
    for (int i = 0; i < 256; ++i) map[i] = 255 - i;
    transform(engraved->image(), map);
    return engraved;
}

} // namespace InterfaceKitSupport
