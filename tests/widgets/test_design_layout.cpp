#include <gtest/gtest.h>

#include "widgets/DesignLayout.h"

using namespace DesignLayout;

// A control keeps its distance from the edges it is locked to; a size never goes below 0.
TEST(DesignLayout, AnchoredFollowsTheLockedEdges) {
    const QRect design(10, 20, 100, 50);
    struct Case {
        int locks, dw, dh;
        QRect expected;
    } cases[] = {
        {L | T, 30, 40, design},
        {L | T | R, 30, 40, QRect(10, 20, 130, 50)},
        {T | R, 30, 40, QRect(40, 20, 100, 50)},
        {L | B, 30, 40, QRect(10, 60, 100, 50)},
        {L | T | R | B, 30, 40, QRect(10, 20, 130, 90)},
        {L | T | R | B, -200, -80, QRect(10, 20, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(anchored(design, c.locks, c.dw, c.dh), c.expected) << c.locks;
}

TEST(DesignLayout, SystemFontIsPlainAtThePixelSize) {
    const QFont f = systemFont(11);
    EXPECT_EQ(f.pixelSize(), 11);
    EXPECT_FALSE(f.bold());
    QFont bold;
    bold.setBold(true);
    EXPECT_TRUE(systemFont(bold, 13).bold());
    EXPECT_EQ(systemFont(bold, 13).pixelSize(), 13);
}
