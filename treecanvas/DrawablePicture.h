#pragma once
#include "DrawableContent.h"

// A picture scaled once, when the item is made; it never changes afterwards.
class DrawablePicture : public DrawableContent {
public:
    // A copy of `picture` scaled by `factor` (each side rounded down); an empty item for no picture.
    DrawablePicture(const framework::PicturePtr& picture, float factor);

    framework::PicturePtr data() override { return thePict; }
    int height() override { return thePict ? thePict->height() : 0; }
    int maxW() override { return width(); }
    int width() override { return thePict ? thePict->width() : 0; }
    void setWidth(int) override {}

protected:
    framework::PicturePtr thePict;
};
