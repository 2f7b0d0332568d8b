#pragma once
#include <QString>
#include <vector>

#include "model/EtPoint.h"

// What the time line draws, computed apart from any widget: the range of years its two fields
// start with, the scale of years across the picture, and the bars and dots of the points. The
// points are only read: ends are worked out here, never written back into them.
namespace TimeLine {

// The first and last year of the points that have one (x above 0); the last is at least every such
// x and the end of the birth point. Both 0 when no point has a year.
struct YearRange {
    int from = 0;
    int to = 0;
};
YearRange yearRange(const PointListi& points);

// The years across a picture `width` pixels wide, for the from and to years of the fields: the
// from year raised to 900, the to year lowered to 2200, five years more on either side; the grid
// ends at `right` = width - 10 and a year v stands at x = 10 + perYear * (v - first), pixels per
// year being a real number. An empty range (no year after `first`) has no scale at all.
struct Scale {
    int from = 0, to = 0; // the fields' years, bounded
    int first = 0, last = 0; // five years before and after
    int right = 0;
    double perYear = 0;
    bool empty() const { return last <= first; }
    // The pixel column of a year; a point without a year (0 or below) stands at the left edge.
    int xOf(int year) const;
};
Scale scale(int width, int fromYear, int toYear);

// The bar rendering's parts, in picture coordinates (the vertical scroll `sv` already taken off).
struct Bar {
    int left = 0, right = 0, top = 0; // 30 pixels high
    QString text;
};
struct Lines {
    int rowStep = 0; // Z: twelve grid rows at Z, 2Z, ... 12Z
    std::vector<int> columns; // x of a grid line every third year
    std::vector<std::pair<int, int>> labels; // (year, x) every twenty years
    std::vector<Bar> bars;
};
// A point without a recorded end lasts 100 years; a point without a year starts at the left edge.
Lines lines(const PointListi& points, const Scale& s, int height, int sv = 0);

// The dot rendering's parts: one dot per point by year and month, and for the birth point of a
// person whose death is recorded a "+" at the death.
struct Dot {
    int x = 0, y = 0;
    QString text;
    int year = 0; // the year written under the dot
};
struct Dots {
    int rowStep = 0; // R: the month m lies on the line at R * (13 - m)
    std::vector<Dot> dots;
    std::vector<Dot> deaths; // text "+"
};
Dots dots(const PointListi& points, const Scale& s, int height);

} // namespace TimeLine
