// The walks of the trace and outline windows, headless: ancestry order, the common-ancestor rule,
// the lines of descent, the outlines, cycles, missing parents, bounds and deep families.
#include <gtest/gtest.h>

#include "resources/Module1.h"
#include "search_fixture.h"

using namespace searchtest;
using search::Ancestry;
using search::PersonTree;

namespace {

// The tree as nested text: "A(B(C),D)" with "*" after a marked person.
QString shape(const PersonTree& t, int node = 0) {
    if (t.nodes.empty()) return {};
    const auto& n = t.nodes[size_t(node)];
    QString s = n.text + (n.marked ? QStringLiteral("*") : QString());
    if (!n.children.empty()) {
        QStringList kids;
        for (int c : n.children) kids << shape(t, c);
        s += QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return s;
}

std::vector<int> ids(const modeltest::Family& f, std::initializer_list<const char*> keys) {
    std::vector<int> out;
    for (const char* k : keys) out.push_back(f[k]);
    return out;
}

class FamilyWalksTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        fam = modeltest::tree();
    }
    Ancestry of(const char* key) { return search::ancestryOf(family(), fam[key]); }
    search::DatabaseFamily& family() {
        if (!m_family) m_family = std::make_unique<search::DatabaseFamily>();
        return *m_family;
    }
    modeltest::Family fam;
    std::unique_ptr<search::DatabaseFamily> m_family;
};

} // namespace

TEST_F(FamilyWalksTest, AncestryIsThePersonThenTheFathersLineBeforeTheMothers) {
    EXPECT_EQ(of("c1").order, ids(fam, {"c1", "f", "g1", "gg", "ggm", "w1", "m", "h2", "g2"}));
    // Each person once: gg and ggm are reached again through m's mother and are not repeated.
    EXPECT_EQ(of("c1").ids.size(), 9u);
}

TEST_F(FamilyWalksTest, AncestryEndsOnCyclesAndOnParentsThatAreNotStored) {
    EXPECT_EQ(of("a").order, ids(fam, {"a", "b"}));
    EXPECT_EQ(of("x").order, ids(fam, {"x"}));
    EXPECT_TRUE(search::ancestryOf(family(), 0).order.empty()); // the empty person
    EXPECT_TRUE(search::ancestryOf(family(), 424242).order.empty());
}

TEST_F(FamilyWalksTest, EachWalkKeepsItsOwnVisitedTable) {
    // The global table of the older walks, full of every id, changes nothing, and is left alone.
    auto global = std::make_shared<framework::Dictionary<QVariant>>();
    for (const auto& [key, id] : fam.ids) global->setValue(QString::number(id), QStringLiteral("1"));
    Module1::tracetafla = global;
    EXPECT_EQ(of("f").order, ids(fam, {"f", "g1", "gg", "ggm", "w1"}));
    EXPECT_EQ(Module1::tracetafla, global);
    EXPECT_EQ(global->count(), int(fam.ids.size()));
}

TEST_F(FamilyWalksTest, CommonAncestorIsTheFirstOfTheFirstPersonsWalkInTheSecondsAncestry) {
    // An extra pair: the parents of hm2 are related through gg's line, so the father's side is met first.
    const int hm2 = modeltest::addPerson({"Related", "Child", "", "", "1930", fam["f"], fam["m"]});
    struct Case {
        const char* name;
        int first, second, expected;
    } cases[] = {
        {"cousins: the shared grandparent", fam["f"], fam["m"], fam["gg"]},
        {"the same person twice", fam["c1"], fam["c1"], fam["c1"]},
        {"the first is the second's father", fam["f"], fam["c1"], fam["f"]},
        {"the second is the first's father", fam["c1"], fam["f"], fam["f"]},
        {"the second is the mother and the father's side shares her ancestry", hm2, fam["m"], fam["gg"]},
        {"the second is the mother, the father's side shares nothing", fam["gc1"], fam["s1"], fam["s1"]},
        {"full siblings: the father", fam["c1"], fam["c2"], fam["f"]},
        {"half-siblings through the mother: the mother", fam["hm"], fam["gc3"], fam["m"]},
        {"nobody shared", fam["x"], fam["c1"], 0},
        {"a cycle", fam["a"], fam["b"], fam["a"]},
        {"the empty person", 0, fam["c1"], 0},
    };
    for (const Case& c : cases) {
        const Ancestry a = search::ancestryOf(family(), c.first), b = search::ancestryOf(family(), c.second);
        EXPECT_EQ(search::firstCommon(a, b), c.expected) << c.name;
    }
}

TEST_F(FamilyWalksTest, DescentLinesShowEveryLineDownToBothPersonsMarked) {
    const Ancestry a = of("c1"), b = of("hm");
    ASSERT_EQ(search::firstCommon(a, b), fam["gg"]);
    const PersonTree t = search::descentLines(family(), fam["gg"], a, b, fam["c1"], fam["hm"], true);
    // c1 descends from gg along two lines and is shown under each; m's children in birth-year order.
    EXPECT_EQ(shape(t),
              "Gudmundur Eldri(Jon Gudmundsson(Pall Jonsson(Ari Palsson*)),"
              "Sigga Gudmundsdottir(Maria Bjarnadottir(Ari Palsson*,Egill Karlsson*)))");
    // The same person twice: the person alone.
    const Ancestry c = of("c2");
    EXPECT_EQ(shape(search::descentLines(family(), fam["c2"], c, c, fam["c2"], fam["c2"], true)), "Bera Palsdottir*");
}

TEST_F(FamilyWalksTest, DescentLinesStopAtAPersonAlreadyOnTheLine) {
    const Ancestry a = of("a"), b = of("b");
    const PersonTree t = search::descentLines(family(), fam["a"], a, b, fam["a"], fam["b"], false);
    EXPECT_EQ(shape(t), "A, Loop*(B, Loop*)");
}

TEST_F(FamilyWalksTest, DescendantOutlinePlacesEachPersonOnceDownToTheLimit) {
    struct Case {
        int generations;
        const char* expected;
    } cases[] = {
        {0, ""},
        {1, "Gudmundur Eldri"},
        {3, "Gudmundur Eldri(Jon Gudmundsson(Pall Jonsson),Sigga Gudmundsdottir(Maria Bjarnadottir))"},
        // c1, c2 and c3 are placed under f, where the walk meets them first; m keeps only hm.
        {4,
         "Gudmundur Eldri(Jon Gudmundsson(Pall Jonsson(Bera Palsdottir,Cecil Palsson,Ari Palsson,Dora "
         "Palsdottir)),Sigga Gudmundsdottir(Maria Bjarnadottir(Egill Karlsson)))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(search::descendantOutline(family(), fam["gg"], c.generations, true)), c.expected)
            << c.generations;
    const PersonTree marked = search::descendantOutline(family(), fam["f"], 2, true, {fam["c3"]});
    EXPECT_EQ(shape(marked), "Pall Jonsson(Bera Palsdottir,Cecil Palsson*,Ari Palsson,Dora Palsdottir)");
    EXPECT_EQ(shape(search::descendantOutline(family(), fam["a"], 100, true)), "Loop A(Loop B)");
}

TEST_F(FamilyWalksTest, AncestorOutlineHangsFatherThenMotherWithTheirYears) {
    modeltest::execOrFail("update person set d_ar = '2001' where id = ?", {fam["f"]});
    EXPECT_EQ(shape(search::ancestorOutline(family(), fam["c1"], 3, true)),
              "Ari Palsson(1950-)(Pall Jonsson(1900-2001)(Jon Gudmundsson(1870-),Anna Wife(1871-)),"
              "Maria Bjarnadottir(1902-)(Bjarni Husband(1869-),Sigga Gudmundsdottir(1872-)))");
    // gg and ggm are reached on the father's side first and placed there only.
    const PersonTree all = search::ancestorOutline(family(), fam["c1"], 100, true);
    EXPECT_EQ(all.nodes.size(), 9u);
    EXPECT_EQ(shape(search::ancestorOutline(family(), fam["c2"], 1, true)), "Bera Palsdottir(-)");
    EXPECT_TRUE(search::ancestorOutline(family(), 0, 3, true).empty());
}

TEST(FamilyWalksMemory, DeepFamiliesWalkWithoutRecursionAndBoundsHold) {
    // A line of 200,000 generations: each person the father of the next.
    MemoryFamily line;
    const int n = 200000;
    for (int i = 1; i <= n; ++i) line.add(i, i < n ? i + 1 : 0, 0);
    const Ancestry a = search::ancestryOf(line, 1);
    EXPECT_EQ(a.order.size(), size_t(n));
    EXPECT_EQ(a.order.back(), n);
    EXPECT_EQ(search::ancestorOutline(line, 1, n + 5, true).nodes.size(), size_t(n));
    EXPECT_EQ(search::ancestorOutline(line, 1, 10, true).nodes.size(), 10u);
    const PersonTree cut = search::ancestorOutline(line, 1, n, true, 1000);
    EXPECT_EQ(cut.nodes.size(), 1000u);
    EXPECT_TRUE(cut.truncated);
}

TEST(FamilyWalksMemory, ManyLinesOfDescentAreBounded) {
    // Every generation both children marry each other's line: the lines double at each step.
    MemoryFamily f;
    int next = 1;
    int father = next++, mother = next++;
    f.add(father, 0, 0);
    f.add(mother, 0, 0);
    for (int g = 0; g < 30; ++g) {
        const int son = next++, daughter = next++;
        f.add(son, father, mother);
        f.add(daughter, father, mother);
        const int child = next++;
        f.add(child, son, daughter);
        father = child;
        mother = next++;
        f.add(mother, 0, 0);
    }
    const Ancestry a = search::ancestryOf(f, father), b = search::ancestryOf(f, 1);
    const PersonTree t = search::descentLines(f, 1, a, b, father, 1, true, 5000);
    EXPECT_TRUE(t.truncated);
    EXPECT_EQ(t.nodes.size(), 5000u);
}
