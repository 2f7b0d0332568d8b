// The three renderings of a content frame.
#include <QPolygonF>

#include "ContentFrame.h"
#include "DrawablePicture.h"
#include "Graphics.h"
#include "PaintScope.h"
#include "framework/TextUtil.h"
#include "resources/EtPreferences.h"
#include "resources/NamedPictures.h"

using treecanvas::Graphics;

namespace {

// A part wider than the whole gives a negative offset and overhangs both sides equally: 100 and
// 140 give -20.
int centred(int whole, int part) { return framework::toInt32Saturating(whole / 2.0 - part / 2.0); }

const QColor kMaskGrey(0x11, 0x11, 0x11);

} // namespace

framework::PicturePtr ContentFrame::data() { return render(Style::Box); }
framework::PicturePtr ContentFrame::data2() { return render(Style::Card); }
framework::PicturePtr ContentFrame::data_back() { return render(Style::Back); }

QColor ContentFrame::titleColour() const {
    // Red is tested first, so it wins when both flags are set.
    if (rautt) return EtPreferences::current().colour(EtPreferences::Colour::Mother);
    if (graent) return EtPreferences::current().colour(EtPreferences::Colour::Information);
    return EtPreferences::current().colour(EtPreferences::Colour::Father);
}

// Only an item's top has to lie within H; one that starts inside is drawn even if it runs past the
// bottom. With a title 16 high and items 14 high the tops are 26 and 43, so at H = 42 the second
// is left out. An item without a picture still takes up its height.
void ContentFrame::stackItems(Graphics& g, int W, int H) {
    int y = titleHeight() + 10;
    for (const auto& item : contents) {
        if (y <= H) {
            const bool picture = dynamic_cast<DrawablePicture*>(item.get()) != nullptr;
            if (framework::PicturePtr pic = item->data())
                g.drawPicture(*pic, picture ? centred(W, item->width()) : 15, y);
        }
        y += item->height() + 3;
        if (H < y) break;
    }
}

framework::PicturePtr ContentFrame::render(Style style) {
    // The three styles share this one kept picture: after data(), a call to data2() returns the
    // box style again unless needsUpdate was set in between.
    if (!needsUpdate && lastPict) return lastPict;
    treecanvas::PaintScope painting; // measuring inside a rendering never yields
    // Dropped first, and needsUpdate is cleared only at the end, so a rendering cut short by an
    // exception is not taken for a finished one.
    lastPict.reset();
    if (style == Style::Box) {
        // The box style overwrites the assigned width for good, not just for this picture.
        w = 400;
        h = 40;
    }
    // width() is the stored value, while height() measures the title and items afresh.
    const int W = width(), H = height();
    const int T = titleHeight(), TW = titleWidth();
    auto pic = std::make_shared<framework::Picture>(W, H);
    if (pic->image().isNull()) {
        // The empty picture is kept too, so the attempt is not repeated until something changes.
        needsUpdate = false;
        lastPict = pic;
        return lastPict;
    }
    const QColor colour = style == Style::Card ? QColor(Qt::black) : titleColour();
    {
        Graphics m(pic->mask()->image());
        m.foreColor = Qt::white;
        if (style == Style::Box)
            m.fillRoundRect(0, 0, W, H, 15, 15);
        else
            m.fillRect(0, 0, W, H);
        // For the card, grey then covers all of the white except the corners outside the rounding.
        m.foreColor = kMaskGrey;
        if (style == Style::Back)
            m.fillRect(0, 0, W, H);
        else
            m.fillRoundRect(0, 0, W, H, 15, 15);
        // Fills the bottom right corner that the rounding cut off, for example (390, 64), (400,
        // 54), (400, 64) at 400 by 64. It lies in the 10-pixel corner where hit() starts a resize.
        m.fillPolygon(QPolygonF({QPointF(W - 10, H), QPointF(W, H - 10), QPointF(W, H)}));
    }
    Graphics g(pic->image());
    // Body
    g.foreColor = colour;
    switch (style) {
    case Style::Box: g.fillRoundRect(0, 0, W, H, 15, 15); break;
    case Style::Card: g.fillRect(0, 0, W, T + 4); break;
    case Style::Back: g.fillRect(0, 0, W, H); break;
    }
    // Title
    const int titleTop = style == Style::Box ? 6 : style == Style::Card ? 4 : 2;
    if (framework::PicturePtr t = frameTitle->data()) g.drawPicture(*t, centred(W, TW), titleTop);
    // Items
    if (style == Style::Box) {
        if (contents.size() >= 2) {
            // Uses the title's width, not the item's, so its left edge lines up with the title's.
            if (framework::PicturePtr first = contents.front()->data()) g.drawPicture(*first, centred(W, TW), 20);
        }
    } else if (style == Style::Card || contents.size() >= 2) {
        stackItems(g, W, H);
    }
    // Picture
    if (style == Style::Box && mainpic && mainpic != x_noperson()) g.drawPicture(*mainpic, 4, 0);
    // Border
    g.foreColor = Qt::black;
    g.penWidth = 2;
    g.penHeight = 2;
    if (style == Style::Back)
        g.drawRect(0, 0, W, H);
    else
        g.drawRoundRect(0, 0, W, H, 15, 15);
    if (style != Style::Box) {
        // Runs along the lower edge of the card's title bar, which is also T + 4 high.
        g.drawLine(0, T + 4, W, T + 4);
        g.penWidth = 1;
        g.penHeight = 1;
    }
    if (style == Style::Back && mainpic) g.drawPicture(*mainpic, 0, 0);
    needsUpdate = false;
    lastPict = pic;
    return lastPict;
}
