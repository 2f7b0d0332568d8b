/*
 * Makes the scaled copy in the constructor, so the source picture is not needed afterwards and
 * each later call just reads the result.
 */
#include "DrawablePicture.h"

#include "Graphics.h"
#include "framework/TextUtil.h"

DrawablePicture::DrawablePicture(const framework::PicturePtr& picture, float factor) : thePict(picture) {
    // A 0 by 0 picture stands in for a missing one, so data() still returns an object.
    if (!picture || picture->image().isNull()) {
        thePict = std::make_shared<framework::Picture>(0, 0);
        return;
    }
    // A 50 by 30 picture at factor 0.5 becomes 25 by 15.
    const int w = framework::toInt32Saturating(double(picture->width()) * double(factor));
    const int h = framework::toInt32Saturating(double(picture->height()) * double(factor));
    auto copy = std::make_shared<framework::Picture>(w, h);
    if (!copy->image().isNull()) {
        treecanvas::Graphics g(copy->image());
        g.drawPicture(*picture, 0, 0, w, h, 0, 0, picture->width(), picture->height());
    }
    thePict = std::move(copy);
}
