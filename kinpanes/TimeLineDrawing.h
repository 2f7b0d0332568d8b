#pragma once
#include "framework/Picture.h"
#include "model/EtPoint.h"
#include "kinpanes/TimeLineScale.h"

// The time line's two renderings into a new picture of `width` by `height` pixels, for the points
// and the from and to years of the pane's fields. They read the points only.
namespace TimeLine {

// Bars by year under a scale of years; never nothing. `sv` moves everything but the grid up.
framework::PicturePtr drawBars(int width, int height, int fromYear, int toYear, const PointListi& points, int sv = 0);
// Dots by year and month over twelve month rows; nothing when there is no point.
framework::PicturePtr drawDots(int width, int height, int fromYear, int toYear, const PointListi& points);

} // namespace TimeLine
