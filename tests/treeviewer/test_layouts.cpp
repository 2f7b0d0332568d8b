// The tree layouts with no window: boxes, lines and extents of known families.
#include <QSet>
#include <algorithm>

#include "framework/Thread.h"
#include "tv_fixture.h"

using namespace modeltest;
using namespace treetest;

namespace {

struct LineCase {
    qint64 x1, y1, x2, y2;
};
void expectLine(const EtLina& l, const LineCase& c) {
    EXPECT_EQ(l.x1, c.x1);
    EXPECT_EQ(l.y1, c.y1);
    EXPECT_EQ(l.x2, c.x2);
    EXPECT_EQ(l.y2, c.y2);
}

// A laid-out tree of `person` with no window; yields do nothing.
TreeLayout laidOut(int type, int person, int generations, const TreeFilter& filter = {}) {
    TreeLayout layout;
    layout.yieldPoint = [] {};
    layout.searchString = filter;
    layout.run(type, load(person), generations);
    return layout;
}

// Every person of a complete ancestry `depth` generations above a new person (2^depth - 1
// persons in all); gives the root's id. Parents' names are "F"/"M" paths ("FM" the father's mother).
int completeAncestry(int depth, const QString& path = QStringLiteral("R")) {
    int father = 0, mother = 0;
    if (depth > 1) {
        father = completeAncestry(depth - 1, path + QLatin1Char('F'));
        mother = completeAncestry(depth - 1, path + QLatin1Char('M'));
    }
    return addPerson({path, QStringLiteral("X"), "", "", "", father, mother});
}

} // namespace

class LayoutTest : public TreeTest {};

TEST_F(LayoutTest, DescendantsOfAPersonWithTwoChildren) {
    const Family f = tree();
    const TreeLayout t = laidOut(TreeLayout::kDescendants, f["c1"], 5);
    ASSERT_EQ(t.einstaklingar->count(), 3);
    const auto root = t.einstaklingar->at(0), a = boxOf(t, "Fjola"), b = boxOf(t, "Gisli");
    EXPECT_EQ(root->Strengur, "Ari Palsson");
    EXPECT_EQ(root->texti, " (1950) - ()");
    EXPECT_EQ(std::make_pair(root->x, root->y), std::make_pair(qint64(160), qint64(55)));
    EXPECT_EQ(std::make_pair(a->x, a->y), std::make_pair(qint64(320), qint64(110)));
    EXPECT_EQ(std::make_pair(b->x, b->y), std::make_pair(qint64(320), qint64(165)));
    ASSERT_EQ(a->linulisti->count(), 2);
    expectLine(*a->linulisti->at(0), {320, 129, 240, 129});
    expectLine(*a->linulisti->at(1), {240, 129, 240, 104});
    expectLine(*b->linulisti->at(0), {320, 184, 240, 184});
    expectLine(*b->linulisti->at(1), {240, 184, 240, 104});
    EXPECT_EQ(root->linulisti->count(), 4); // both children's lines, the root has none of its own
    EXPECT_EQ(t.maxX, 740);
    EXPECT_EQ(t.maxY, 224);
    EXPECT_TRUE(t.linuListi->isEmpty());
    for (const auto& box : *t.einstaklingar) EXPECT_FALSE(box->rautt || box->graent || box->mainpic());
}

TEST_F(LayoutTest, DescendantGenerationLimits) {
    const Family f = tree();
    const TreeLayout none = laidOut(TreeLayout::kDescendants, f["c1"], 0);
    EXPECT_TRUE(none.einstaklingar->isEmpty());
    EXPECT_EQ(none.maxX, 0);
    EXPECT_EQ(none.maxY, 0);
    const TreeLayout one = laidOut(TreeLayout::kDescendants, f["c1"], 1);
    ASSERT_EQ(one.einstaklingar->count(), 1);
    EXPECT_EQ(one.maxX, 580);
    EXPECT_EQ(one.maxY, 114);
    // Any number typed is kept within 0 and 100.
    EXPECT_EQ(TreeLayout::clampGenerations(-5), 0);
    EXPECT_EQ(TreeLayout::clampGenerations(9999), 100);
    EXPECT_EQ(TreeLayout::clampGenerations(qint64(1) << 40), 100);
}

// f and m are cousins, both descending from gg: their children are met twice.
TEST_F(LayoutTest, DescendantsMetTwiceAreDrawnOnceAndLeaveAnEmptyRow) {
    const Family f = tree();
    const TreeLayout t = laidOut(TreeLayout::kDescendants, f["gg"], 100);
    const qint64 distinct = db->scalar(
        "with recursive d(id) as (select ? union select p.id from person p join d on p.fadir = d.id or p.modir = d.id) "
        "select count(*) from d",
        {f["gg"]});
    EXPECT_EQ(t.einstaklingar->count(), distinct);
    EXPECT_EQ(boxesOf(t, "Ari"), 1);
    EXPECT_EQ(boxesOf(t, "Fjola"), 1);
    EXPECT_GT(t.counter, t.einstaklingar->count()); // rows taken by persons met again
    QSet<qint64> rows;
    for (const auto& box : *t.einstaklingar) rows.insert(box->y);
    EXPECT_EQ(rows.size(), t.einstaklingar->count());
    // A loop in the parent links ends at the first person met again.
    const TreeLayout loop = laidOut(TreeLayout::kDescendants, f["a"], 100);
    EXPECT_EQ(loop.einstaklingar->count(), 2);
}

TEST_F(LayoutTest, AncestorsOfAPersonWithBothParents) {
    const Family f = tree();
    const TreeLayout t = laidOut(TreeLayout::kAncestors, f["c1"], 1);
    ASSERT_EQ(t.einstaklingar->count(), 3);
    const auto root = t.einstaklingar->at(0), father = boxOf(t, "Pall"), mother = boxOf(t, "Maria");
    EXPECT_EQ(std::make_pair(root->x, root->y), std::make_pair(qint64(10), qint64(10)));
    EXPECT_EQ(root->texti, " ");
    EXPECT_EQ(std::make_pair(father->x, father->y), std::make_pair(qint64(170), qint64(61)));
    EXPECT_EQ(std::make_pair(mother->x, mother->y), std::make_pair(qint64(170), qint64(122)));
    EXPECT_FALSE(father->rautt);
    EXPECT_TRUE(mother->rautt);
    EXPECT_EQ(father->texti, " (" + load(f["f"])->getFullanFDag() + "-)");
    ASSERT_EQ(father->linulisti->count(), 1);
    expectLine(*father->linulisti->at(0), {170, 80, 90, 80});
    ASSERT_EQ(mother->linulisti->count(), 2);
    expectLine(*mother->linulisti->at(0), {170, 141, 90, 141});
    expectLine(*mother->linulisti->at(1), {90, 141, 90, 59});
    ASSERT_EQ(root->linulisti->count(), 4);
    expectLine(*root->linulisti->at(1), {90, 80, 90, 59}); // the father's second line: the root's only
    EXPECT_EQ(t.maxX, 590);
    EXPECT_EQ(t.maxY, 181);
    // With 0 generations the root alone, and no extent.
    const TreeLayout zero = laidOut(TreeLayout::kAncestors, f["c1"], 0);
    EXPECT_EQ(zero.einstaklingar->count(), 1);
    EXPECT_EQ(zero.maxX, 0);
}

TEST_F(LayoutTest, AncestorOnBothLinesIsDrawnTwiceItsAncestorsOnce) {
    const Family f = tree();
    const TreeLayout t = laidOut(TreeLayout::kAncestors, f["c1"], 100);
    EXPECT_EQ(boxesOf(t, "Gudmundur"), 2);
    EXPECT_EQ(boxesOf(t, "Gudrun"), 2);
    // Rows of 61, one per box below the root.
    for (int i = 1; i < t.einstaklingar->count(); ++i) EXPECT_EQ(t.einstaklingar->at(i)->y, qint64(i) * 61);
    const TreeLayout loop = laidOut(TreeLayout::kAncestors, f["a"], 100);
    EXPECT_EQ(loop.einstaklingar->count(), 3); // a, b, and a again without its parents
}

TEST_F(LayoutTest, FilterMarksMatchingPersons) {
    const Family f = tree();
    addInformation(f["m"], "Job", "Weaver of sails");
    addInformation(f["f"], "Job", "Fisher");
    addInformation(f["c1"], "Job", "weaver");
    const TreeFilter weaver{true, "Job", "WEAVER"};
    const TreeLayout t = laidOut(TreeLayout::kAncestors, f["c1"], 2, weaver);
    EXPECT_TRUE(t.einstaklingar->at(0)->graent); // the root matches too
    EXPECT_TRUE(boxOf(t, "Maria")->graent);
    EXPECT_FALSE(boxOf(t, "Maria")->rautt); // the filter colour, not the mother colour
    EXPECT_FALSE(boxOf(t, "Pall")->graent);
    // A kind that differs matches nobody; an unset filter marks nothing.
    const TreeLayout other = laidOut(TreeLayout::kDescendants, f["f"], 3, TreeFilter{true, "Burial", ""});
    for (const auto& box : *other.einstaklingar) EXPECT_FALSE(box->graent);
    const TreeLayout unset = laidOut(TreeLayout::kDescendants, f["f"], 3, TreeFilter{false, "Job", ""});
    for (const auto& box : *unset.einstaklingar) EXPECT_FALSE(box->graent);
    // Text from outside is a bound parameter, never statement text.
    EXPECT_FALSE(TreeFilter({true, "Job' or 1=1 --", "%"}).matches(f["f"]));
}

// The filter's text keeps the LIKE meaning of "%" (any run of letters) and "_" (exactly one).
TEST_F(LayoutTest, FilterTextWildcards) {
    const Family f = tree();
    addInformation(f["m"], "Job", "Weaver of sails");
    addInformation(f["f"], "Job", "Fisher");
    addInformation(f["c1"], "Job", "weaver");
    const struct {
        const char* text;
        bool maria, pall, ari;
    } cases[] = {
        {"%", true, true, true},       {"we_ver", true, false, true}, {"we__ver", false, false, false},
        {"f%s", true, true, false},    {"_ISH_", false, true, false}, {"of sails", true, false, false},
        {"v%r%s", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TreeFilter filter{true, "Job", c.text};
        EXPECT_EQ(filter.matches(f["m"]), c.maria);
        EXPECT_EQ(filter.matches(f["f"]), c.pall);
        EXPECT_EQ(filter.matches(f["c1"]), c.ari);
    }
}

// Four generations above the root, all known: root, top and extent as the chart asks, families
// kept together, the last generation 48 apart.
TEST_F(LayoutTest, PedigreeKeepsEachFamilyTogether) {
    const int root = completeAncestry(5);
    const TreeLayout t = laidOut(TreeLayout::kPedigree, root, 5);
    ASSERT_EQ(t.einstaklingar->count(), 31);
    const auto r = t.einstaklingar->at(0);
    EXPECT_EQ(std::make_pair(r->x, r->y), std::make_pair(qint64(10), qint64(1209)));
    EXPECT_EQ(t.maxY, 51 * 32 - 4);
    EXPECT_EQ(t.maxX, 550 * 5 - 120);
    // Every box of the father's side above the root, of the mother's side below; each parent of a
    // box lies within its child's band, which is half the size of the band one generation nearer.
    std::vector<qint64> last;
    for (const auto& box : *t.einstaklingar) {
        const QString path = box->Strengur.section(' ', 0, 0);
        if (path.size() >= 2) EXPECT_EQ(box->y < r->y, path[1] == QLatin1Char('F')) << path;
        EXPECT_EQ(box->x, 10 + 550 * (path.size() - 1)) << path;
        if (path.size() == 5) last.push_back(box->y);
        if (path.endsWith('M') && path.size() >= 2) EXPECT_TRUE(box->rautt) << path;
    }
    std::sort(last.begin(), last.end());
    ASSERT_EQ(last.size(), 16u);
    EXPECT_EQ(last.front(), 27 * 32 - 15);
    for (size_t i = 1; i < last.size(); ++i) EXPECT_EQ(last[i] - last[i - 1], 48);
    // Read from the top, the last generation comes family by family: RFFFF, RFFFM, RFFMF, ...
    std::vector<std::pair<qint64, QString>> order;
    for (const auto& box : *t.einstaklingar)
        if (box->Strengur.section(' ', 0, 0).size() == 5) order.emplace_back(box->y, box->Strengur.section(' ', 0, 0));
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i + 1 < order.size(); i += 2) EXPECT_EQ(order[i].second.left(4), order[i + 1].second.left(4));
    // The line from the father to the root: his left edge to the root's right edge, at half height.
    const auto father = boxOf(t, "RF");
    expectLine(*father->linulisti->at(0), {560, father->y + 19, 410, 1209 + 19});
}

TEST_F(LayoutTest, PedigreeLimitsAndLargeCounts) {
    const Family f = tree();
    const TreeLayout zero = laidOut(TreeLayout::kPedigree, f["c1"], 0);
    EXPECT_EQ(zero.einstaklingar->count(), 1);
    EXPECT_EQ(zero.einstaklingar->at(0)->y, 0);
    const TreeLayout one = laidOut(TreeLayout::kPedigree, f["c1"], 1);
    EXPECT_EQ(one.einstaklingar->count(), 1);
    const TreeLayout two = laidOut(TreeLayout::kPedigree, f["c1"], 2);
    EXPECT_EQ(two.einstaklingar->count(), 3);
    EXPECT_EQ(boxOf(two, "Maria")->y, 117 + 24);
    EXPECT_EQ(boxOf(two, "Pall")->y, 117 - 24);
    EXPECT_EQ(boxOf(two, "Pall")->texti, "( " + load(f["f"])->getFullanFDag() + " - )");
    // A hundred generations: every position still a whole 64-bit number, nothing overflows.
    const TreeLayout many = laidOut(TreeLayout::kPedigree, f["c1"], 100);
    const qint64 rootY = ((qint64(1) << TreeLayout::kMaxPedigreeGenerations) - 1) * 39;
    EXPECT_EQ(many.einstaklingar->at(0)->y, rootY);
    for (const auto& box : *many.einstaklingar) {
        EXPECT_GT(box->y, 0);
        EXPECT_LT(box->y, many.maxY);
    }
    EXPECT_EQ(boxesOf(many, "Gudmundur"), 2); // pedigree collapse: two boxes
    const TreeLayout loop = laidOut(TreeLayout::kPedigree, f["a"], 100);
    EXPECT_EQ(loop.einstaklingar->count(), 3);
}

TEST_F(LayoutTest, PedigreeDatesText) {
    struct Case {
        const char *fYear, *dYear;
        bool birth, death;
    };
    const Case cases[] = {
        {"", "", false, false}, {"1950", "", true, false}, {"", "2001", false, true}, {"1950", "2001", true, true}};
    for (const Case& c : cases) {
        const EtPersonPtr p = load(addPerson({"P", "Q", "", "", c.fYear, 0, 0, "", "", "", c.dYear}));
        const QString birth = p->getFullanFDag(), death = p->getFullanDDag();
        QString expected;
        if (c.birth || c.death)
            expected = "(" + (c.birth ? " " + birth + " - " : QString()) + (c.death ? death : QString()) + ")";
        EXPECT_EQ(TreeLayout::pedigreeDatesText(*p), expected) << c.fYear << c.dYear;
    }
}

TEST_F(LayoutTest, FamilyGrid) {
    const Family f = tree();
    const TreeLayout t = laidOut(TreeLayout::kFamily, f["c1"], 1);
    struct Place {
        const char* first;
        int nth;
        qint64 x, y;
        bool red;
    };
    const Place places[] = {
        {"Ari", 0, 644, 50, false},         {"Pall", 0, 432, 100, false},   {"Jon", 0, 20, 150, false},
        {"Gudmundur", 0, 20, 200, false},   {"Gudrun", 0, 20, 250, true},   {"Anna", 0, 432, 150, true},
        {"Maria", 0, 844, 100, true},       {"Bjarni", 0, 844, 150, false}, {"Sigga", 0, 1256, 150, true},
        {"Gudmundur", 1, 1256, 200, false}, {"Gudrun", 1, 1256, 250, true}};
    ASSERT_EQ(t.einstaklingar->count(), 11);
    for (const Place& p : places) {
        const auto box = boxOf(t, p.first, p.nth);
        ASSERT_TRUE(box) << p.first;
        EXPECT_EQ(std::make_pair(box->x, box->y), std::make_pair(p.x, p.y)) << p.first;
        EXPECT_EQ(box->rautt, p.red) << p.first;
        EXPECT_TRUE(box->texti.isEmpty());
        EXPECT_TRUE(box->linulisti->isEmpty());
    }
    EXPECT_TRUE(t.einstaklingar->at(0)->graent);
    EXPECT_EQ(t.maxX, 1600);
    EXPECT_EQ(t.maxY, 350);
    // Without parents: the person alone, the extent the same.
    const TreeLayout alone = laidOut(TreeLayout::kFamily, f["s1"], 100);
    EXPECT_EQ(alone.einstaklingar->count(), 1);
    EXPECT_EQ(alone.maxX, 1600);
}

TEST_F(LayoutTest, PyramidOfFiveGenerations) {
    const int p = addPerson({"P", "Top", "", "", "1900"});
    const int k1 = addPerson({"K1", "X", "", "", "1930", p});
    addPerson({"K2", "X", "", "", "1931", p});
    addPerson({"K3", "X", "", "", "1932", p});
    addPerson({"L1", "X", "", "", "1960", k1});
    addPerson({"L2", "X", "", "", "1961", k1});
    for (int generations : {0, 1, 10}) {
        const TreeLayout t = laidOut(TreeLayout::kPyramid, p, generations);
        EXPECT_EQ(t.kynslod, (std::array<qint64, 6>{1, 3, 2, 0, 0, 0}));
        EXPECT_EQ(t.maxX, 1200);
        EXPECT_EQ(t.maxY, 300);
        EXPECT_EQ(t.mestX, 1200);
        const std::pair<qint64, qint64> expected[] = {{600, 0}, {600, 100}, {600, 200}, {0, 200}, {0, 100}, {0, 100}};
        ASSERT_EQ(t.einstaklingar->count(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::make_pair(t.einstaklingar->at(i)->x, t.einstaklingar->at(i)->y), expected[i]) << i;
    }
}

TEST_F(LayoutTest, FramesOfAncestors) {
    const Family f = tree();
    addInformation(f["m"], "Job", "Weaver");
    TreeLayout t;
    t.yieldPoint = [] {};
    t.mainWindowHeight = 600;
    t.searchString = {true, "Job", "Weaver"};
    std::vector<std::shared_ptr<ContentFrame>> frames;
    t.addFrame = [&frames](std::shared_ptr<ContentFrame> frame) { frames.push_back(std::move(frame)); };
    ContentFrame start("Ari Palsson", "", 10, 300);
    start.setWidth(200);
    t.recursion(0, 3, load(f["c1"]), start);
    ASSERT_EQ(frames.size(), 6u); // parents and grandparents
    const auto& mother = frames[0];
    EXPECT_TRUE(mother->title().startsWith("Maria Bjarnadottir"));
    EXPECT_EQ(mother->x(), 10 + start.width() + 30);
    EXPECT_EQ(mother->y(), 488);
    EXPECT_TRUE(mother->graent); // matches the filter: green, not red
    EXPECT_FALSE(mother->rautt);
    EXPECT_EQ(frames[1]->y(), 576); // her mother, a step of 100 further down
    EXPECT_EQ(frames[2]->y(), 400); // her father
    const auto& father = frames[3];
    EXPECT_EQ(father->y(), 112);
    EXPECT_FALSE(father->graent);
    EXPECT_EQ(t.linuListi->count(), 6);
    EXPECT_TRUE(ui().messages.isEmpty()); // no message while laying out
    // Limit 1 adds nothing; a loop in the data ends.
    TreeLayout none;
    none.addFrame = t.addFrame;
    none.recursion(0, 1, load(f["c1"]), start);
    EXPECT_EQ(frames.size(), 6u);
    TreeLayout loop;
    loop.yieldPoint = [] {};
    int loopFrames = 0;
    loop.addFrame = [&loopFrames](std::shared_ptr<ContentFrame>) { ++loopFrames; };
    loop.recursion(0, 100, load(f["a"]), start);
    EXPECT_EQ(loopFrames, 2);
}

// A layout stopped at a yield point unwinds cleanly, leaving what it had made.
TEST_F(LayoutTest, LayoutsStopAtTheirYieldPoints) {
    const Family f = tree();
    for (int type : {TreeLayout::kDescendants, TreeLayout::kAncestors, TreeLayout::kPedigree, TreeLayout::kFamily,
                     TreeLayout::kPyramid}) {
        TreeLayout t;
        int yields = 0;
        t.yieldPoint = [&yields] {
            if (++yields == 2) throw framework::StopRequested{};
        };
        const int person = type == TreeLayout::kDescendants || type == TreeLayout::kPyramid ? f["gg"] : f["c1"];
        EXPECT_THROW(t.run(type, load(person), 10), framework::StopRequested) << type;
        EXPECT_EQ(yields, 2) << type;
        if (type != TreeLayout::kPyramid) EXPECT_GT(t.einstaklingar->count(), 0) << type; // the pyramid counts first
    }
}
