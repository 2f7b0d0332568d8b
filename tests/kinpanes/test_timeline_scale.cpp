#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "model/EtPoint.h"
#include "kinpanes/TimeLineDrawing.h"
#include "kinpanes/TimeLineScale.h"
#include "resources/Tungumal.h"

namespace {

EtPointPtr point(const QString& text, int x, int y = 0, int maxx = 0, int maxy = 0) {
    auto p = std::make_shared<EtPoint>(text, x, y);
    p->setMaxx(maxx);
    p->setMaxy(maxy);
    return p;
}

const QColor kBackground(103, 103, 103);

QColor pixel(const framework::PicturePtr& pic, int x, int y) { return QColor(pic->image().pixel(x, y)); }

} // namespace

TEST(TimeLineScale, ViewerOfKnownSizeAndRange) {
    // A viewer 702 by 368 with from 1950 and to 2000: the axis runs 1945..2005 over 692 pixels.
    const auto s = TimeLine::scale(702, 1950, 2000);
    EXPECT_EQ(s.first, 1945);
    EXPECT_EQ(s.last, 2005);
    EXPECT_EQ(s.right, 692);
    EXPECT_DOUBLE_EQ(s.perYear, 692.0 / 60.0);
    EXPECT_EQ(s.xOf(1945), 10);
    EXPECT_EQ(s.xOf(1950), 68); // 10 + 5 * 11.53
    EXPECT_EQ(s.xOf(2005), 702); // 10 + S: the last year at the right edge
    EXPECT_EQ(s.xOf(0), 10); // no year: the left edge
}

TEST(TimeLineScale, BoundsAndEmptyRanges) {
    struct Case {
        const char* name;
        int from, to;
        int first, last;
        bool empty;
    } cases[] = {
        {"nothing recorded", 0, 0, 895, 5, true},
        {"from raised to 900", 0, 2000, 895, 2005, false},
        {"to lowered to 2200", 1900, 2500, 1895, 2205, false},
        {"from above 2200 kept", 2300, 2400, 2295, 2205, true},
        {"ten years apart backwards", 1960, 1950, 1955, 1955, true},
    };
    for (const auto& c : cases) {
        const auto s = TimeLine::scale(702, c.from, c.to);
        EXPECT_EQ(s.first, c.first) << c.name;
        EXPECT_EQ(s.last, c.last) << c.name;
        EXPECT_EQ(s.empty(), c.empty) << c.name;
        if (c.empty) EXPECT_EQ(s.perYear, 0.0) << c.name;
    }
    // A range wider than the pixels still spreads the years: pixels per year is a real number.
    const auto wide = TimeLine::scale(702, 900, 2000);
    EXPECT_GT(wide.perYear, 0.0);
    EXPECT_LT(wide.perYear, 1.0);
    EXPECT_LT(wide.xOf(1950), wide.xOf(2000));
}

TEST(TimeLineRange, OnlyPointsWithAYearSetTheRange) {
    PointListi l;
    l.append(point(Tungumal::kBirth(), 1950, 3, 2010, 6));
    l.append(point("no year (C)", 0));
    l.append(point("child (C)", 1975, 0, 2090)); // a child's death does not widen the range
    const auto r = TimeLine::yearRange(l);
    EXPECT_EQ(r.from, 1950);
    EXPECT_EQ(r.to, 2010);

    PointListi none;
    none.append(point("no year", 0));
    EXPECT_EQ(TimeLine::yearRange(none).from, 0);
    EXPECT_EQ(TimeLine::yearRange(none).to, 0);
}

TEST(TimeLineBars, AChildWithoutABirthYearLeavesTheOtherBarsTheirWidth) {
    PointListi l;
    l.append(point(Tungumal::kBirth(), 1950, 0, 2000));
    l.append(point("Anna (C)", 0)); // no birth year, no death
    l.append(point("Bjorn (C)", 1975));
    const auto r = TimeLine::yearRange(l);
    const auto s = TimeLine::scale(702, r.from, r.to);
    const auto lines = TimeLine::lines(l, s, 368);
    ASSERT_EQ(lines.bars.size(), 3u);
    EXPECT_EQ(lines.bars[0].left, s.xOf(1950));
    EXPECT_EQ(lines.bars[0].right, s.xOf(2000));
    EXPECT_GT(lines.bars[0].right - lines.bars[0].left, 500);
    EXPECT_EQ(lines.bars[1].left, 10); // at the left edge
    EXPECT_EQ(lines.bars[2].left, s.xOf(1975));
    EXPECT_EQ(lines.bars[2].right, s.xOf(2075)); // no recorded end: a hundred years
    EXPECT_EQ(lines.bars[2].top, 90);
    // The points keep what they had: ends are the drawing's own.
    EXPECT_EQ(l.at(1)->maxx(), 0);
    EXPECT_EQ(l.at(2)->maxx(), 0);
    EXPECT_EQ(lines.rowStep, 27);
    EXPECT_EQ(lines.labels.front(), std::make_pair(1945, 10));
    EXPECT_EQ(lines.labels.back().first, 2005);
}

TEST(TimeLineBars, PixelsAtAKnownSizeAndRange) {
    PointListi l;
    l.append(point(Tungumal::kBirth(), 1950, 0, 2000));
    const auto pic = TimeLine::drawBars(702, 368, 1950, 2000, l);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 702);
    EXPECT_EQ(pic->height(), 368);
    // The bar from x 68 to 644, y 30 to 60: black outline, white inside, grey around it.
    EXPECT_EQ(pixel(pic, 68, 45), QColor(Qt::black));
    EXPECT_EQ(pixel(pic, 643, 45), QColor(Qt::black));
    EXPECT_EQ(pixel(pic, 300, 31), QColor(Qt::black));
    EXPECT_EQ(pixel(pic, 640, 40), QColor(Qt::white));
    EXPECT_EQ(pixel(pic, 66, 45), kBackground);
    EXPECT_EQ(pixel(pic, 660, 45), kBackground);
    // A grid row at 2 x 27 = 54 outside the bar, in the grid colour.
    EXPECT_EQ(pixel(pic, 660, 55), QColor(109, 109, 109));
    EXPECT_EQ(l.at(0)->maxx(), 2000);
}

TEST(TimeLineBars, EmptyRangeDrawsTheAxesOnly) {
    PointListi none;
    const auto pic = TimeLine::drawBars(400, 200, 0, 0, none);
    ASSERT_TRUE(pic);
    const int Z = (200 - 35) / 12;
    int black = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (pixel(pic, x, y) == QColor(Qt::black)) ++black;
    EXPECT_EQ(black, 0); // no scale, no bar
    EXPECT_EQ(pixel(pic, 200, Z), QColor(109, 109, 109));
    EXPECT_EQ(pixel(pic, 200, Z + 4), kBackground);
}

TEST(TimeLineDots, DeathMarkOnlyWhereADeathIsRecorded) {
    PointListi living;
    living.append(point(Tungumal::kBirth(), 1950, 5));
    const auto s = TimeLine::scale(702, 1950, 2000);
    auto d = TimeLine::dots(living, s, 368);
    EXPECT_EQ(d.dots.size(), 1u);
    EXPECT_TRUE(d.deaths.empty());
    EXPECT_EQ(d.rowStep, 23);
    EXPECT_EQ(d.dots[0].y, 23 * (13 - 5));
    EXPECT_EQ(d.dots[0].x, 68);

    PointListi dead;
    dead.append(point(Tungumal::kBirth(), 1950, 5, 1999, 2));
    d = TimeLine::dots(dead, s, 368);
    ASSERT_EQ(d.deaths.size(), 1u);
    EXPECT_EQ(d.deaths[0].text, "+");
    EXPECT_EQ(d.deaths[0].x, s.xOf(1999));
    EXPECT_EQ(d.deaths[0].y, 23 * 11);

    EXPECT_FALSE(TimeLine::drawDots(702, 368, 0, 0, PointListi()));
    EXPECT_TRUE(TimeLine::drawDots(702, 368, 1950, 2000, dead));
}
