// Built-in button icons (mask maps pixel for pixel) and the icon filters.
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "widgets/InterfaceKitSupport.h"

namespace IKS = InterfaceKitSupport;
using framework::PicturePtr;

namespace {

// Mask levels run opposite to alpha: 0 is opaque and 255 is fully transparent. Masks here are
// grey, with equal channels, so reading red alone is enough.
int maskLevel(const PicturePtr& p, int x, int y) { return QColor(p->mask()->image().pixel(x, y)).red(); }

// Reads the colour plane alone and ignores the mask, so it also sees colours stored under
// transparent pixels.
QColor colourAt(const PicturePtr& p, int x, int y) { return QColor(p->image().pixel(x, y)); }

// Compares a picture's mask with a map of characters, each standing for a grey level.
void expectMask(const PicturePtr& p, const std::vector<const char*>& rows, const std::map<char, int>& legend) {
    // A failed ASSERT returns from this helper only, and the calling test goes on to its next
    // line. The null check has to come first because the lines below dereference the picture.
    ASSERT_TRUE(p);
    ASSERT_EQ(p->height(), int(rows.size()));
    for (int y = 0; y < int(rows.size()); ++y) {
        // Each map row must be as long as the picture is wide, which keeps the character lookup
        // below inside the string.
        ASSERT_EQ(p->width(), int(strlen(rows[size_t(y)])));
        for (int x = 0; x < p->width(); ++x) {
            // at() throws for a character that the legend lacks, so a mistyped map fails the test
            // instead of being taken as level 0.
            const int want = legend.at(rows[size_t(y)][x]);
            EXPECT_EQ(maskLevel(p, x, y), want) << "pixel (" << x << ", " << y << ")";
        }
    }
}

// Checks every pixel, transparent ones included, and stops at the first mismatch, whereas
// expectMask reports each wrong pixel.
void expectColour(const PicturePtr& p, QColor c) {
    for (int y = 0; y < p->height(); ++y)
        for (int x = 0; x < p->width(); ++x) ASSERT_EQ(colourAt(p, x, y), c) << "pixel (" << x << ", " << y << ")";
}

// A picture of the given colour with the given mask levels (one per pixel, row by row).
PicturePtr picture(int w, int h, QColor colour, const std::vector<int>& levels) {
    auto p = std::make_shared<framework::Picture>(w, h, 32);
    p->image().fill(colour);
    for (int i = 0; i < w * h; ++i) {
        // An empty list means level 0 everywhere, an opaque picture. Otherwise the list needs w *
        // h entries, as the index is not checked. With w = 3, entry 5 goes to x = 5 % 3 = 2, y = 5
        // / 3 = 1.
        const int l = levels.empty() ? 0 : levels[size_t(i)];
        p->mask()->image().setPixelColor(i % w, i / w, QColor(l, l, l));
    }
    return p;
}

// Both ends of the range have their own sign, '.' for clear and '#' for solid; the other
// characters are the partly covered levels of smoothed edges.
const std::map<char, int> kLegend = {{'.', 255},  {'#', 0},    {'3', 0x39}, {'b', 0xB8}, {'c', 0x7C},
                                     {'B', 0xBD}, {'A', 0xA8}, {'o', 0x6F}, {'k', 0x4B}};

} // namespace

TEST(KitIcons, Triangles) {
    const std::vector<const char*> left = {".......bc", ".....bc33", "...bc3333", ".bc333333", "b33333333",
                                           ".bc333333", "...bc3333", ".....bc33", ".......bc"};
    // The same shape mirrored left to right: "b33333333" in the middle row becomes "33333333b".
    const std::vector<const char*> right = {"cb.......", "33cb.....", "3333cb...", "333333cb.", "33333333b",
                                            "333333cb.", "3333cb...", "33cb.....", "cb......."};
    expectMask(IKS::buttonIcon(IKS::TriangleLeft), left, kLegend);
    expectMask(IKS::buttonIcon(IKS::TriangleRight), right, kLegend);
    expectColour(IKS::buttonIcon(IKS::TriangleLeft), QColor(0, 0, 0));
}

TEST(KitIcons, AlignmentLines) {
    // Each pair is the first and last x of a line, both inclusive. Row 8 holds two lines, so it
    // takes two pairs: for AlignLeft, 0 to 4 and 6 to 10, with pixel 5 left clear.
    struct Case {
        int id;
        int row4[2];
        int row8[4];
        int row12[2];
    };
    // Each icon is the one before it moved 2 pixels to the right: row 4 runs 0 to 12, then 2 to
    // 14, then 4 to 16, which ends at 15 because the icon is 16 wide.
    const Case cases[] = {{IKS::AlignLeft, {0, 12}, {0, 4, 6, 10}, {0, 8}},
                          {IKS::AlignCenter, {2, 14}, {3, 7, 9, 13}, {4, 12}},
                          {IKS::AlignRight, {4, 15}, {6, 10, 12, 15}, {8, 15}}}; // cut at the edge
    for (const Case& c : cases) {
        const PicturePtr p = IKS::buttonIcon(c.id);
        ASSERT_EQ(p->width(), 16);
        ASSERT_EQ(p->height(), 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Stays false outside rows 4, 8 and 12, so the loop also proves that the other
                // thirteen rows are fully transparent.
                bool on = false;
                if (y == 4) on = x >= c.row4[0] && x <= c.row4[1];
                if (y == 8) on = (x >= c.row8[0] && x <= c.row8[1]) || (x >= c.row8[2] && x <= c.row8[3]);
                if (y == 12) on = x >= c.row12[0] && x <= c.row12[1];
                EXPECT_EQ(maskLevel(p, x, y), on ? 0x39 : 255) << "id " << c.id << " (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(KitIcons, ViewsAddRemoveAndAction) {
    expectMask(IKS::buttonIcon(IKS::IconView),
               {"####...####", "#..#...#..#", "#..#...#..#", "####...####", "...........", "...........", "####...####",
                "#..#...#..#", "#..#...#..#", "####...####"},
               kLegend);
    expectMask(IKS::buttonIcon(IKS::ListView),
               {"###########", "...........", "...........", "###########", "...........", "...........", "###########",
                "...........", "...........", "###########"},
               kLegend);
    expectMask(IKS::buttonIcon(IKS::ColumnView),
               {"#############", "#...#...#...#", "#...#...#...#", "#...#...#...#", "#...#...#...#", "#...#...#...#",
                "#...#...#...#", "#...#...#...#", "#...#...#...#", "#############"},
               kLegend);
    expectMask(IKS::buttonIcon(IKS::Add),
               {"...##...", "...##...", "...##...", "########", "########", "...##...", "...##...", "...##..."},
               kLegend);
    // Same 8 by 8 size and same bar in rows 3 and 4 as the Add icon, without the upright. The
    // blank rows count, since expectMask compares the height too.
    expectMask(IKS::buttonIcon(IKS::Remove),
               {"........", "........", "........", "########", "########", "........", "........", "........"},
               kLegend);
    expectMask(IKS::buttonIcon(IKS::Action),
               {"....##....", ".o#B##B#o.", ".########.", ".B#kAAk#B.", "###A..A###", "###A..A###", ".B#kAAk#B.",
                ".########.", ".o#B##B#o.", "....##...."},
               kLegend);
    // The colour is uniform even under clear pixels, so the shape lives in the mask alone.
    for (int id : {IKS::Add, IKS::Remove, IKS::Action}) expectColour(IKS::buttonIcon(id), QColor(0x48, 0x48, 0x48));
    for (int id : {IKS::IconView, IKS::ListView, IKS::ColumnView, IKS::AlignLeft})
        expectColour(IKS::buttonIcon(id), QColor(0, 0, 0));
}

TEST(KitIcons, Home) {
    const PicturePtr p = IKS::buttonIcon(IKS::Home);
    ASSERT_EQ(p->width(), 10);
    ASSERT_EQ(p->height(), 10);
    // Counts every pixel that is not fully transparent, however faint. The total guards the
    // outline as a whole, while the single pixels below pin exact levels and the gaps.
    int set = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (maskLevel(p, x, y) != 255) ++set;
    EXPECT_EQ(set, 62);
    struct Case {
        int x, y, level;
    };
    for (Case c : {Case{4, 0, 0x28}, Case{0, 4, 0x23}, Case{4, 2, 0x3C}, Case{8, 9, 0x1B}, Case{2, 9, 0x1F},
                   Case{4, 6, 255}, Case{5, 9, 255}, Case{0, 0, 255}, Case{9, 5, 255}})
        EXPECT_EQ(maskLevel(p, c.x, c.y), c.level) << c.x << "," << c.y;
    expectColour(p, QColor(0, 0, 0));
}

TEST(KitIcons, StoredIcons) {
    struct Case {
        int id, w, h;
    };
    // Size, depth and mask are checked for all three before single pixels are read, so the
    // coordinates used below are known to lie inside the pictures.
    for (Case c : {Case{IKS::FullScreen, 21, 15}, Case{IKS::Gear, 15, 15}, Case{IKS::Clear, 14, 14}}) {
        const PicturePtr p = IKS::buttonIcon(c.id);
        ASSERT_TRUE(p) << c.id;
        EXPECT_EQ(p->width(), c.w);
        EXPECT_EQ(p->height(), c.h);
        EXPECT_EQ(p->depth(), 32);
        EXPECT_TRUE(p->hasMask());
    }
    const PicturePtr clear = IKS::buttonIcon(IKS::Clear);
    EXPECT_EQ(maskLevel(clear, 0, 0), 255);
    EXPECT_EQ(maskLevel(clear, 6, 6), 0); // the centre of the white X
    EXPECT_EQ(colourAt(clear, 6, 6), QColor(255, 255, 255));
    // 0xB2 is 178 of 255 towards transparent, so the disc covers about 30 percent of what lies
    // beneath it.
    EXPECT_EQ(maskLevel(clear, 2, 6), 0xB2); // the translucent disc
    const PicturePtr gear = IKS::buttonIcon(IKS::Gear);
    EXPECT_EQ(maskLevel(gear, 7, 6), 255); // the hole
    EXPECT_EQ(maskLevel(gear, 7, 3), 0);
    EXPECT_EQ(maskLevel(gear, 0, 0), 255);
    const PicturePtr full = IKS::buttonIcon(IKS::FullScreen);
    // Only upper bounds are asked for here: the pixel must be nearly opaque, but its exact level
    // is left open.
    EXPECT_LT(maskLevel(full, 10, 7), 0x28);
    EXPECT_LE(maskLevel(full, 0, 0), 0x28); // an arrowhead in the corner
    EXPECT_EQ(maskLevel(full, 10, 0), 255);
    expectColour(full, QColor(0, 0, 0));
}

TEST(KitIcons, EveryCallMakesANewPictureAndUnknownIdsGiveNone) {
    // Ids 0 to 14 are all valid without a gap, and the first id on either side, -1 and 15, gives a
    // null picture. EXPECT_NE compares the pointers, not the pixels: two calls must return two
    // objects.
    for (int id = 0; id <= 14; ++id) {
        const PicturePtr a = IKS::buttonIcon(id);
        const PicturePtr b = IKS::buttonIcon(id);
        ASSERT_TRUE(a) << id;
        EXPECT_NE(a, b) << id;
    }
    EXPECT_FALSE(IKS::buttonIcon(15));
    EXPECT_FALSE(IKS::buttonIcon(-1));
}

TEST(KitFilters, DisabledMapAndMask) {
    struct Case {
        int i, out;
    };
    // The expected values fit 128 + i * 127 / 255 rounded down. For 2 the added part is 0.996, so
    // the result is still 128; for 64 it is 31.87, giving 159. No result is below 128, so even a
    // solid pixel becomes half transparent, while 255 stays fully clear.
    for (Case c : {Case{0, 128}, Case{1, 128}, Case{2, 128}, Case{3, 129}, Case{64, 159}, Case{128, 191},
                   Case{254, 254}, Case{255, 255}})
        EXPECT_EQ(IKS::disabledMapEntry(c.i), c.out) << c.i;

    // The three mask levels are taken from the table above, so the picture must show 128, 159 and
    // 255: the filter sends the mask through the map and leaves the colours alone.
    const PicturePtr src = picture(3, 1, QColor(10, 200, 30), {0, 64, 255});
    const PicturePtr d = IKS::AsDisabledIcon(src);
    ASSERT_EQ(d->width(), 3);
    EXPECT_EQ(maskLevel(d, 0, 0), 128);
    EXPECT_EQ(maskLevel(d, 1, 0), 159);
    EXPECT_EQ(maskLevel(d, 2, 0), 255);
    EXPECT_EQ(colourAt(d, 2, 0), QColor(10, 200, 30)); // colours under transparent parts too
    EXPECT_NE(d, src);
}

// Each channel drops by 128 and stops at 0: 255 becomes 127, 200 becomes 72 and 129 becomes 1,
// while 128 and 100 both end at 0.
TEST(KitFilters, PressedDarkensAndKeepsTheMask) {
    auto src = std::make_shared<framework::Picture>(3, 1, 32);
    src->image().setPixelColor(0, 0, QColor(255, 255, 255));
    src->image().setPixelColor(1, 0, QColor(128, 0, 100));
    src->image().setPixelColor(2, 0, QColor(129, 200, 130));
    // An unusual level in one pixel shows that the mask is carried over, not rebuilt; its
    // neighbour, left unset, must still read 0.
    src->mask()->image().setPixelColor(1, 0, QColor(77, 77, 77));
    const PicturePtr p = IKS::AsPressedIcon(src);
    EXPECT_EQ(colourAt(p, 0, 0), QColor(127, 127, 127));
    EXPECT_EQ(colourAt(p, 1, 0), QColor(0, 0, 0));
    EXPECT_EQ(colourAt(p, 2, 0), QColor(1, 72, 2));
    EXPECT_EQ(maskLevel(p, 1, 0), 77);
    EXPECT_EQ(maskLevel(p, 0, 0), 0);
}

TEST(KitFilters, EngravedAddsAWhiteEdgeBelowShapes) {
    // A 4 by 4 black square at (2, 2) in a transparent 8 by 8 icon.
    std::vector<int> levels(64, 255);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) levels[size_t(y * 8 + x)] = 0;
    const PicturePtr src = picture(8, 8, QColor(0, 0, 0), levels);
    const PicturePtr e = IKS::AsEngraved(src);
    ASSERT_EQ(e->width(), 8);
    // The result is one row taller than the source, which leaves room for an edge below a shape
    // that touches the bottom.
    ASSERT_EQ(e->height(), 9);
    EXPECT_EQ(maskLevel(e, 3, 3), 0);
    EXPECT_EQ(colourAt(e, 3, 3), QColor(0, 0, 0));
    // The square fills rows 2 to 5, so its edge falls in row 6 of the same column. Row 7 stays
    // clear, which shows that the edge is one pixel high.
    EXPECT_EQ(maskLevel(e, 3, 6), 0); // the edge below the shape
    EXPECT_EQ(colourAt(e, 3, 6), QColor(255, 255, 255));
    EXPECT_EQ(maskLevel(e, 3, 7), 255);
    EXPECT_EQ(maskLevel(e, 1, 3), 255);

    const PicturePtr inv = IKS::AsEngravedInversed(src);
    EXPECT_EQ(colourAt(inv, 3, 3), QColor(255, 255, 255)); // white shape
    EXPECT_EQ(colourAt(inv, 3, 6), QColor(0, 0, 0)); // black edge below
    EXPECT_EQ(maskLevel(inv, 3, 6), 0);
    // A null source gives a null result instead of a crash.
    EXPECT_FALSE(IKS::AsEngravedInversed(nullptr));
}

TEST(KitFilters, EngravedLastRowAndTransparentSources) {
    auto src = picture(16, 16, QColor(0, 0, 0), std::vector<int>(256, 255));
    // One opaque pixel in the last source row, 15: its edge can only land in row 16, the row that
    // the filter adds.
    src->mask()->image().setPixelColor(5, 15, QColor(0, 0, 0));
    const PicturePtr e = IKS::AsEngraved(src);
    ASSERT_EQ(e->height(), 17);
    EXPECT_EQ(maskLevel(e, 5, 16), 0);
    EXPECT_EQ(colourAt(e, 5, 16), QColor(255, 255, 255));

    // With nothing opaque there is no shape to edge, so all five rows of the result, the added one
    // included, must stay clear.
    const PicturePtr clear = IKS::AsEngraved(picture(4, 4, QColor(0, 0, 0), std::vector<int>(16, 255)));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(maskLevel(clear, x, y), 255);
}

TEST(KitFilters, SourcesStayAsTheyWere) {
    const PicturePtr src = IKS::buttonIcon(IKS::Action);
    // copy() makes a deep copy, so the snapshots hold their own pixels and cannot change along
    // with the source.
    const QImage colour = src->image().copy();
    const QImage mask = src->mask()->image().copy();
    // All four filters run on the same source, and it is compared with the snapshots after each
    // one, so a change shows up at the filter that made it.
    for (auto filter : {IKS::AsDisabledIcon, IKS::AsPressedIcon, IKS::AsEngraved, IKS::AsEngravedInversed}) {
        const PicturePtr out = filter(src);
        ASSERT_TRUE(out);
        EXPECT_NE(out, src);
        EXPECT_EQ(src->image(), colour);
        EXPECT_EQ(src->mask()->image(), mask);
    }
}
