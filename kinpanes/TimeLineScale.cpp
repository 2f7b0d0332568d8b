/*
 * Turns points and a range of years into the coordinates of two pictures, one of bars and one of
 * dots. scale bounds the years and fixes the pixels per year, and both renderings place their
 * years through its xOf. Nothing is kept between calls, and null points are skipped throughout.
 */
#include "kinpanes/TimeLineScale.h"

#include <algorithm>
#include <cmath>

namespace TimeLine {

YearRange yearRange(const PointListi& points) {
    YearRange r;
    bool any = false;
    for (const auto& p : points) {
        if (!p || p->x() <= 0) continue;
        // The first point with a year sets from outright: from starts at 0, which no year above 0
        // could undercut.
        if (!any || p->x() < r.from) r.from = p->x();
        r.to = std::max(r.to, p->x());
        if (p->isBirth()) r.to = std::max(r.to, p->maxx());
        any = true;
    }
    return r;
}

int Scale::xOf(int year) const {
    if (empty()) return 10;
    const int v = year > 0 ? year : first;
    return int(std::lround(10.0 + perYear * double(v - first)));
}

Scale scale(int width, int fromYear, int toYear) {
    Scale s;
    s.from = std::max(fromYear, 900);
    s.to = std::min(toYear, 2200);
    s.first = s.from - 5;
    s.last = s.to + 5;
    s.right = width - 10;
    // Years 1900 and 2000 at width 710 give first 1895, last 2005 and 700 / 110 = 6.36, so 1900
    // stands at 42. Years 0 and 0 give 895 and 5, which is empty, so nothing is divided.
    s.perYear = s.empty() ? 0.0 : double(s.right) / double(s.last - s.first);
    return s;
}

Lines lines(const PointListi& points, const Scale& s, int height, int sv) {
    Lines out;
    out.rowStep = std::max(0, (height - 35) / 12);
    if (s.empty()) return out; // the axes alone
    const int span = s.last - s.first;
    for (int k = 1; k <= span; k += 3) out.columns.push_back(s.xOf(s.first + k));
    for (int v = s.first; v <= s.last; v += 20) out.labels.emplace_back(v, s.xOf(v));
    int i = 0;
    for (const auto& p : points) {
        if (!p) continue;
        const int start = p->x() > 0 ? p->x() : s.first;
        const int end = p->maxx() > 0 ? p->maxx() : start + 100;
        Bar b;
        b.left = s.xOf(start);
        b.right = std::max(b.left, s.xOf(end));
        // i counts only the points kept, so a null one leaves no gap.
        b.top = 30 * i + 30 - sv;
        b.text = p->texti();
        out.bars.push_back(b);
        ++i;
    }
    return out;
}

Dots dots(const PointListi& points, const Scale& s, int height) {
    Dots out;
    out.rowStep = std::max(0, (height - 35) / 14);
    const int R = out.rowStep;
    for (const auto& p : points) {
        if (!p) continue;
        // With R = 20, month 1 lies at 240 and month 12 at 20.
        out.dots.push_back({s.xOf(p->x()), R * (13 - p->y()), p->texti(), p->x()});
        if (p->isBirth() && p->maxx() > 0)
            out.deaths.push_back({s.xOf(p->maxx()), R * (13 - p->maxy()), QStringLiteral("+"), p->maxx()});
    }
    return out;
}

} // namespace TimeLine
