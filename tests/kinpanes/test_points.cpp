/*
 * Checks a time line point and the list that works out the first and last year from its points.
 * Small tables of points are turned into lists and their extremes compared with known years. The
 * extremes are worked out anew at each reading, so a changed point shows at once, while an
 * assigned extreme gives way to the points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/EtPoint.h"
#include "resources/Tungumal.h"

namespace {

struct Pt {
    QString text;
    int x;
    int maxx = 0;
};

// Builds a fresh list for each use, with every y at 0, since the extremes depend on the years
// alone.
PointListi listOf(const std::vector<Pt>& pts) {
    PointListi l;
    for (const Pt& p : pts) {
        auto point = std::make_shared<EtPoint>(p.text, p.x, 0);
        point->setMaxx(p.maxx);
        l.append(point);
    }
    return l;
}

struct ExtremesCase {
    const char* name;
    std::vector<Pt> points;
    int min, max;
};

} // namespace

TEST(EtPoint, ConstructorSetsTextAndPlaceAndLeavesTheEndAtZero) {
    EtPoint p("Anna (C)", 1975, 4);
    EXPECT_EQ(p.texti(), "Anna (C)");
    EXPECT_EQ(p.x(), 1975);
    EXPECT_EQ(p.y(), 4);
    EXPECT_EQ(p.maxx(), 0);
    EXPECT_EQ(p.maxy(), 0);
    EtPoint empty;
    EXPECT_EQ(empty.texti(), "");
    EXPECT_EQ(empty.x(), 0);
}

// Every point's x counts, but maxx counts only for the point bearing the birth text, in any letter
// case. Thus "Anna" with 2010 leaves the maximum at 1978. A year of 0 counts for the minimum, and
// the maximum starts from 0, so -5 and -20 give 0.
TEST(PointListi, ExtremesFollowTheBirthPointOnly) {
    const QString birth = Tungumal::kBirth();
    const ExtremesCase cases[] = {
        {"empty list", {}, 0, 0},
        {"birth with death", {{birth, 1950, 2010}, {"a", 1975}, {"b", 1978}}, 1950, 2010},
        {"first point not the birth", {{"Anna", 1950, 2010}, {"a", 1975}, {"b", 1978}}, 1950, 1978},
        {"year not recorded", {{birth, 0}, {"a", 1975}}, 0, 1975},
        {"all below zero", {{"a", -5}, {"b", -20}}, -20, 0},
        {"birth text in other case", {{birth.toUpper(), 1950, 2010}}, 1950, 2010},
        {"living person", {{birth, 1950, 0}, {"a", 1940}}, 1940, 1950},
        {"child's death never widens", {{birth, 1950}, {"child", 1970, 2090}}, 1950, 1970},
    };
    for (const auto& c : cases) {
        PointListi l = listOf(c.points);
        EXPECT_EQ(l.min(), c.min) << c.name;
        EXPECT_EQ(l.max(), c.max) << c.name;
        // A second reading gives the same.
        EXPECT_EQ(l.min(), c.min) << c.name;
        EXPECT_EQ(l.max(), c.max) << c.name;
    }
}

TEST(PointListi, AssignedExtremesAreNotReadBackOverPoints) {
    PointListi l = listOf({{"a", 1960}, {"b", 1970}});
    l.setMax(5000);
    l.setMin(-3);
    EXPECT_EQ(l.max(), 1970);
    EXPECT_EQ(l.min(), 1960);
    PointListi none;
    none.setMin(42);
    EXPECT_EQ(none.min(), 42); // nothing to walk: the stored value
    none.setMax(42);
    // Unlike the minimum, the maximum of an empty list is 0 even after 42 was assigned.
    EXPECT_EQ(none.max(), 0);
}

TEST(PointListi, PointsAreSharedWithTheListHolder) {
    PointListi l = listOf({{Tungumal::kBirth(), 1950}});
    EXPECT_EQ(l.max(), 1950);
    // at hands out the list's own point, not a copy, so this change reaches the next max.
    l.at(0)->setMaxx(2050);
    EXPECT_EQ(l.max(), 2050);
    EXPECT_EQ(l.count(), 1);
}
