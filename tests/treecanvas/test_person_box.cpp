// Person boxes and lines: defaults, thumbnails and the line's extent.
#include <gtest/gtest.h>

#include "EtEinstaklingur.h"
#include "EtLina.h"

TEST(EtEinstaklingur, NewBox) {
    EtEinstaklingur a, b;
    EXPECT_EQ(a.width, 400);
    EXPECT_EQ(a.height, 39);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_FALSE(a.graent);
    EXPECT_FALSE(a.rautt);
    EXPECT_TRUE(a.Strengur.isEmpty());
    EXPECT_TRUE(a.texti.isEmpty());
    EXPECT_FALSE(a.mainpic());
    ASSERT_TRUE(a.linulisti);
    EXPECT_EQ(a.linulisti->count(), 0);
    // Two boxes must not share one line list, or a line appended to one would show up among the
    // other's.
    EXPECT_NE(a.linulisti, b.linulisti);
}

// The width follows the source's proportions, w * 40 / h with the fraction dropped: 3 by 7 gives
// 120 / 7 = 17. Unbounded, 1000 by 50 would give 800, and 1 by 500 would give 0.
TEST(EtEinstaklingur, ThumbnailsAreFortyHigh) {
    struct Case {
        int w, h, tw;
    } cases[] = {{77, 77, 40},
                 {1000, 1000, 40},
                 {100, 50, 80},
                 {50, 100, 20},
                 {3, 7, 17},
                 // width capped: a panorama costs no more than a few boxes' worth
                 {1000, 50, EtEinstaklingur::kMaxThumbnailWidth},
                 // a sliver keeps a pixel
                 {1, 500, 1}};
    for (const Case& c : cases) {
        EtEinstaklingur box;
        auto pic = std::make_shared<framework::Picture>(c.w, c.h);
        box.setMainpic(pic);
        ASSERT_TRUE(box.mainpic()) << c.w << "x" << c.h;
        EXPECT_EQ(box.mainpic()->width(), c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(box.mainpic()->height(), 40) << c.w << "x" << c.h;
        EXPECT_NE(box.mainpic(), pic);
    }
}

TEST(EtEinstaklingur, NoPictureKeepsTheThumbnail) {
    EtEinstaklingur box;
    box.setMainpic(std::make_shared<framework::Picture>(100, 50));
    framework::PicturePtr first = box.mainpic();
    // Neither a null picture nor one of zero size clears the box; comparing pointers shows that
    // the earlier thumbnail itself stays.
    box.setMainpic(nullptr);
    EXPECT_EQ(box.mainpic(), first);
    box.setMainpic(std::make_shared<framework::Picture>(0, 0));
    EXPECT_EQ(box.mainpic(), first);
}

TEST(EtLina, HeightAndTop) {
    EtLina a;
    EXPECT_EQ(a.height(), 0);
    a.x1 = 10, a.y1 = 5, a.x2 = 30, a.y2 = 2;
    // The same segment with its ends swapped, so the height may not depend on the direction: |5 -
    // 2| = |2 - 5| = 3.
    EtLina b;
    b.x1 = 30, b.y1 = 2, b.x2 = 10, b.y2 = 5;
    EXPECT_EQ(a.height(), 3);
    EXPECT_EQ(b.height(), 3);
    EXPECT_EQ(a.top(), 2);
    // 64-bit coordinates
    b.y1 = -5'000'000'000LL;
    // y2 is still 5, so the distance is 5 + 5,000,000,000, more than 32 bits hold.
    EXPECT_EQ(b.height(), 5'000'000'005LL);
}
