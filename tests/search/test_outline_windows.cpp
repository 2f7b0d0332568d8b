// The family tree outline window and the tree-view trace window: descendant and ancestor outlines
// down to the chosen generations on the window's own builder thread, a click choosing the next
// root, a new build or closing stopping a running one, a root that is gone, the trace outline.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include "resources/Tungumal.h"
#include "search/PersonOutlineModel.h"
#include "search/winTre.h"
#include "search_fixture.h"

using namespace searchtest;

namespace {

// Runs the two outline windows, winTre and winRekja, over one stored family. Their outlines are
// filled by a background thread, so a test starts a build, runs the event loop until the thread
// has stopped, and only then reads the model, the labels and the buttons.
class OutlineWindowTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        fam = modeltest::tree();
    }
    // Starts a build and waits for its end. The pointer is tested before use because a window may
    // have no thread yet. A failed ASSERT leaves only this helper, and the calling test goes on.
    void build(winTre& w) {
        w.pbRekja_Action();
        ASSERT_TRUE(waitUntil([&] { return w.thradur && !w.thradur->isRunning(); }));
    }
    modeltest::Family fam;
};

} // namespace

TEST_F(OutlineWindowTest, DescendantsDownToThreeGenerationsEachPersonOnce) {
    winTre w;
    // The second argument picks the direction: 1 for descendants, 2 for ancestors.
    w.prepare(load(fam["gg"]), 1);
    EXPECT_EQ(w.max->currentText(), "3");
    EXPECT_EQ(w.PushButton1->text(), Tungumal::kOk());
    w.pbRekja_Action();
    // Read before the event loop runs again, while the button still offers to stop the build.
    EXPECT_EQ(w.PushButton1->text(), "Stoppa");
    ASSERT_TRUE(waitUntil([&] { return !w.thradur->isRunning(); }));
    EXPECT_EQ(outlineLines(*w.outline),
              QStringList({"Descendant tree", "  Gudmundur Eldri", "    Jon Gudmundsson", "      Pall Jonsson",
                           "    Sigga Gudmundsdottir", "      Maria Bjarnadottir"}));
    // The root counts as the first generation, so three generations give 1 + 2 + 2 = 5 persons.
    // The title node is not counted.
    EXPECT_EQ(w.persiTre->text(), "5");
    EXPECT_EQ(w.PushButton1->text(), Tungumal::kClose());
    EXPECT_EQ(w.windowTitle(), Tungumal::ktree()); // the window keeps its title
    // The inner index is the title node, the outer one its first child, the root person.
    EXPECT_TRUE(w.TreeView1->isExpanded(w.outline->index(0, 0, w.outline->index(0, 0))));
    // The window is never shown in this test, so isVisible() would be false in any case;
    // isHidden() tells whether the wheel itself was hidden.
    EXPECT_TRUE(w.ProgressWheel1->isHidden());
}

TEST_F(OutlineWindowTest, AncestorsFatherBeforeMother) {
    winTre w;
    w.prepare(load(fam["f"]), 2);
    // The limit is larger than the three stored generations, so the outline ends where the parents
    // do.
    w.max->setCurrentText("5");
    build(w);
    EXPECT_EQ(outlineLines(*w.outline),
              QStringList({"Ancestor Tree", "  Pall Jonsson(1900-)", "    Jon Gudmundsson(1870-)",
                           "      Gudmundur Eldri(1840-)", "      Gudrun Eldri(1845-)", "    Anna Wife(1871-)"}));
    EXPECT_EQ(w.persiTre->text(), "5");
}

TEST_F(OutlineWindowTest, AClickedPersonIsTheNextRootAndTheTitleNodeChangesNothing) {
    winTre w;
    w.prepare(load(fam["gg"]), 1);
    build(w);
    const QModelIndex title = w.outline->index(0, 0);
    // The title node stands for no person, so the root chosen before has to stay.
    w.TreeView1_NodeMouseDown(title);
    EXPECT_EQ(w.activePerson->getId(), fam["gg"]);
    // Goes from the title to its only child gg, and from there to row 1, the second child.
    const QModelIndex g2 = w.outline->index(1, 0, w.outline->index(0, 0, title));
    ASSERT_EQ(w.outline->text(g2), "Sigga Gudmundsdottir");
    w.TreeView1_NodeMouseDown(g2);
    ASSERT_TRUE(w.activePerson);
    EXPECT_EQ(w.activePerson->getId(), fam["g2"]);
    // The build takes its root from activePerson, which the click has just changed.
    build(w);
    EXPECT_EQ(outlineLines(*w.outline).mid(1, 2), QStringList({"  Sigga Gudmundsdottir", "    Maria Bjarnadottir"}));
}

TEST_F(OutlineWindowTest, ANewBuildStopsTheRunningOneAndClosingStopsIt) {
    auto* w = new winTre;
    w->prepare(load(fam["gg"]), 1);
    // A limit far beyond the depth of the family, so the generations never cut the build short.
    w->max->setCurrentText("100");
    w->show();
    w->runMe();
    ASSERT_TRUE(w->thradur->isRunning());
    w->runMe(); // the first build is stopped and waited for; one build fills the outline
    ASSERT_TRUE(waitUntil([&] { return !w->thradur->isRunning(); }));
    EXPECT_EQ(w->persiTre->text(), QString::number(w->outline->personCount()));
    w->runMe();
    // Closing has to wait for the thread, as the next line expects it stopped without another turn
    // of the event loop.
    w->close();
    EXPECT_FALSE(w->thradur->isRunning());
    delete w;
}

TEST_F(OutlineWindowTest, ARootWhoseRowIsGoneShowsNotFoundAndBuildsNothing) {
    winTre w;
    w.prepare(load(fam["hs"]), 1);
    // The person was loaded before the row went, so the window still holds an object for it. The
    // build has to notice from the database that the root is missing.
    modeltest::execOrFail("delete from person where id = ?", {fam["hs"]});
    build(w);
    EXPECT_TRUE(w.outline->isEmpty());
    EXPECT_EQ(w.persiTre->text(), Tungumal::kNotFound());
    EXPECT_EQ(w.windowTitle(), Tungumal::ktree());
}

TEST_F(OutlineWindowTest, TheTraceOutlineShowsTheAncestorsWholeDescentWithBothPersonsMarked) {
    winRekja w;
    w.prepare(load(fam["f"]));
    EXPECT_EQ(w.contentHeight(), 88);
    // Sets the second person directly, in place of a choice made in the window.
    w.tmpPerson2 = load(fam["m"]);
    w.pbRekja_Action();
    // `found`, the message and the height are checked without waiting: the common ancestor is
    // settled inside the action, and only the outline comes later from the builder.
    EXPECT_TRUE(w.found);
    EXPECT_EQ(w.StaticText1->text(), Tungumal::kFoundCommonRelative());
    EXPECT_EQ(w.contentHeight(), 640);
    ASSERT_TRUE(waitUntil([&] { return !w.builder.isRunning(); }));
    // Two blanks a level put f and m, both grandchildren of gg, at six blanks, under different
    // children of gg.
    const QStringList lines = outlineLines(*w.outline);
    EXPECT_EQ(lines.mid(0, 4),
              QStringList({"Descendant tree", "  Gudmundur Eldri", "    Jon Gudmundsson", "      Pall Jonsson *"}));
    EXPECT_TRUE(lines.contains("      Maria Bjarnadottir *"));
    EXPECT_EQ(w.persiTre->text(), QString::number(w.outline->personCount()));
    // The common ancestor becomes the active person.
    EXPECT_EQ(w.activePerson->getId(), fam["gg"]);

    // No common ancestor: the window goes back to its 88 pixels and says so.
    w.tmpPerson2 = load(fam["x"]);
    // The same window is used again, so this also shows that the earlier result is cleared away.
    w.pbRekja_Action();
    EXPECT_FALSE(w.found);
    EXPECT_EQ(w.StaticText1->text(), Tungumal::kNoCommonRelativeFound());
    EXPECT_EQ(w.contentHeight(), 88);
    EXPECT_TRUE(w.TreeView1->isHidden());
}

// The trace outline grows to show its tree; shown low on a screen, it stays inside the screen's
// available area.
TEST_F(OutlineWindowTest, TheGrownTraceOutlineStaysOnItsScreen) {
    winRekja w;
    w.prepare(load(fam["f"]));
    w.tmpPerson2 = load(fam["m"]);
    const QRect area = w.screen()->availableGeometry();
    ASSERT_LT(area.height(), 1200) << "a screen this tall holds the grown window wherever it stands";
    // Halfway down, less than 600 pixels remain below on a screen under 1200 high, for example 540
    // of 1080. The 640 pixels of the grown content cannot fit there unless the window moves.
    w.move(area.left() + 40, area.top() + area.height() / 2);
    w.show();
    // The check below uses frameGeometry(), which includes the window frame, so the window must be
    // on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.pbRekja_Action();
    ASSERT_TRUE(w.found);
    EXPECT_TRUE(area.contains(w.frameGeometry()));
    // Lets the builder finish before the window is destroyed at the end of the test.
    ASSERT_TRUE(waitUntil([&] { return !w.builder.isRunning(); }));
}
