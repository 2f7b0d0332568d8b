/*
 * Measures one text in one font and renders it to a picture. The constructor stores font, size and
 * boldness before it calls setText, because the measuring reads them. setText caches w and h,
 * while height and maxW measure again, so a later setWidth changes the wrapping that data draws
 * with.
 */
#include "PlainDrawableString.h"

#include <cmath>

#include "Graphics.h"

using treecanvas::Graphics;

PlainDrawableString::PlainDrawableString(const QString& text, const QString& fontName, int fontSize, bool inverted)
    : fontName(fontName), fontSize(fontSize), inverted(inverted) {
    // Measured in the face it is drawn in: an inverted text is drawn bold, so it is measured bold.
    setText(text);
}

void PlainDrawableString::setText(const QString& value) {
    txt = value.isEmpty() ? QStringLiteral(" ") : value;
    w = stringWidth(txt);
    // w + 4 is what width() returns, the wrap width of data. A text measuring 96.2 gives w = 97 +
    // 4 = 101 and wraps at 105.
    h = stringHeight(txt, w + 4);
}

int PlainDrawableString::stringWidth(const QString& s) const {
    return int(std::ceil(treecanvas::textWidth(treecanvas::fontFor(fontName, fontSize, inverted), s))) + 4;
}

int PlainDrawableString::stringHeight(const QString& s, int wrapWidth) const {
    return treecanvas::textHeight(treecanvas::fontFor(fontName, fontSize, inverted), s, wrapWidth);
}

int PlainDrawableString::lineHeight() const {
    return QFontMetrics(treecanvas::fontFor(fontName, fontSize, inverted)).lineSpacing();
}

int PlainDrawableString::height() { return stringHeight(text(), width()); }

int PlainDrawableString::maxW() { return stringWidth(text()); }

framework::PicturePtr PlainDrawableString::data() {
    auto pic = std::make_shared<framework::Picture>(width(), height());
    if (pic->image().isNull()) return pic;
    const int baseline = firstBaseline();
    if (!inverted) {
        Graphics g(pic->image());
        g.textSize = fontSize;
        g.textFont = fontName;
        g.drawString(text(), 0, baseline, width());
    } else {
        // Only the mask is drawn on: white leaves the ground transparent, and the fill must come
        // first or it would cover the glyphs.
        framework::PicturePtr mask = pic->mask();
        Graphics g(mask->image());
        g.foreColor = Qt::white;
        g.fillRect(0, 0, pic->width(), pic->height());
        g.foreColor = Qt::black;
        g.textSize = fontSize;
        g.textFont = fontName;
        g.bold = true;
        g.drawString(text(), 0, baseline, width());
    }
    return pic;
}
