/*
 * Creates a box with an empty line list and turns assigned pictures into thumbnails of fixed
 * height.
 */
#include "EtEinstaklingur.h"

#include <algorithm>

#include "framework/TextUtil.h"

EtEinstaklingur::EtEinstaklingur() : linulisti(std::make_shared<framework::ObjectArray<EtLina>>()) {}

framework::PicturePtr EtEinstaklingur::thumbnail(const framework::PicturePtr& picture) {
    if (!picture || picture->image().isNull()) return nullptr;
    const int w = picture->width(), h = picture->height();
    int tw = kThumbnailHeight;
    // 200 by 100 gives width 80. 1000 by 100 gives 400, which is capped at 120, so the picture is
    // squeezed. 10 by 1000 gives 0.4, which is raised to 1.
    if (w != h) tw = framework::toInt32Saturating(double(w) * (double(kThumbnailHeight) / double(h)));
    tw = std::clamp(tw, 1, kMaxThumbnailWidth);
    return picture->scaled(tw, kThumbnailHeight);
}

void EtEinstaklingur::setMainpic(const framework::PicturePtr& picture) {
    if (framework::PicturePtr t = thumbnail(picture)) mmainpic = std::move(t);
}
