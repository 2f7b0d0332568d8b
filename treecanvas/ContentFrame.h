#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "DrawableContent.h"
#include "EtLina.h"
#include "LilActionButton.h"
#include "PlainDrawableString.h"
#include "framework/Collections.h"
#include "framework/Picture.h"

class EtPerson;
namespace treecanvas {
class Graphics;
}

// A titled box that stacks drawable items under its title and renders itself into a picture in one
// of three styles: `data` (a rounded box in the title colour, the title centred in white, the
// person's picture at the top left: the person boxes of a tree), `data2` (a white rounded card with
// a black title bar and every item stacked) and `data_back` (a square box in the title colour, the
// picture drawn last). It keeps its last picture until something changes (`needsUpdate`), grows and
// shrinks between bounds that follow from its title and items, and draws connecting lines to its
// parent frames. Positions are 64-bit, in the coordinates of the surface its owner paints on.
class ContentFrame {
public:
    ContentFrame(const QString& title, const QString& firstText, qint64 x, qint64 y);

    // Appends an item (nothing for no item); does not mark the frame for rendering.
    void addContent(std::shared_ptr<DrawableContent> item);

    framework::PicturePtr data();
    framework::PicturePtr data2();
    framework::PicturePtr data_back();

    // A line with a dot at each end from each parent frame to this one, in the owner's coordinates
    // less the vertical offset `v`; the pen colour and height are the caller's.
    void drawLine(treecanvas::Graphics& g, qint64 v);
    void drawlines(treecanvas::Graphics&) {}
    std::shared_ptr<framework::ObjectArray<EtLina>> getLines() const { return nullptr; }

    // The height of the title and every item, whatever height was assigned.
    int height();
    // Stores the height within 2 x (title height + 8) and the full height (the latter wins).
    void setHeight(int value);
    // Whether the point falls on the frame; a click on the "+" or "-" button grows or shrinks it.
    bool hit(qint64 x, qint64 y);
    // Resizes (after a hit in the bottom right corner) or moves the frame.
    void offset(int dx, int dy);
    QString title() const;
    void setTitle(const QString& value);
    // Stores the width within the title's width + 50 and the widest item + 30, and gives every
    // item the width less 30.
    void setWidth(int value);
    int width() const { return w; }
    qint64 x() const { return xpos; }
    void setX(qint64 value) { xpos = value; }
    qint64 y() const { return ypos; }
    void setY(qint64 value) { ypos = value; }

    // The height last assigned (after clamping) and whether the last hit fell in the resize corner.
    int storedHeight() const { return h; }
    bool resizeHitSet() const { return resizeHit; }
    int itemCount() const { return int(contents.size()); }

    bool graent = false; // green (`grænt`): the title in the information colour
    framework::ObjectArray<EtLina> lines;
    framework::PicturePtr mainpic;
    bool needsUpdate = false;
    framework::ObjectArray<ContentFrame> parents;
    std::shared_ptr<EtPerson> person;
    bool rautt = false; // red (`rautt`): the title in the mother colour (else the father colour)

protected:
    int maxh();
    int maxw();

    std::vector<std::shared_ptr<DrawableContent>> contents;
    std::shared_ptr<PlainDrawableString> frameTitle;
    int h = 0;
    framework::PicturePtr lastPict;
    std::shared_ptr<LilActionButton> maxButt;
    std::shared_ptr<LilActionButton> minButt;
    bool resizeHit = false;
    int w = 0;
    qint64 xpos = 0;
    qint64 ypos = 0;

private:
    enum class Style { Box, Card, Back };
    framework::PicturePtr render(Style style);
    QColor titleColour() const;
    // Draws the items from the top of the first one down, while they fit in the height.
    void stackItems(treecanvas::Graphics& g, int W, int H);
    int titleHeight() { return frameTitle->height(); }
    int titleWidth() { return frameTitle->width(); }
};
