#pragma once
#include "framework/Picture.h"

// What a content frame asks of every item it stacks: a picture of the item, its height at the
// width it was given, the width it would like, and that width.
class DrawableContent {
public:
    virtual ~DrawableContent() = default;
    virtual framework::PicturePtr data() = 0;
    virtual int height() = 0;
    virtual int maxW() = 0;
    virtual int width() = 0;
    virtual void setWidth(int value) = 0;
};

// Items that answer a click: whether the point, in the owner's coordinates, falls on the item.
class ClickListener {
public:
    virtual ~ClickListener() = default;
    virtual bool hit(int x, int y) = 0;
};
