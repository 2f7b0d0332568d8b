// The relationship trace window: the common ancestor and the lines down to both persons, the
// outcome told when there is none, the controls while the thread runs, the pickers, closing.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "editors/EditorForms.h"
#include "mainwindow/Window1Links.h"
#include "resources/Tungumal.h"
#include "search/PersonOutlineModel.h"
#include "search/SearchWindows.h"
#include "search/winRekjaNytt.h"
#include "search_fixture.h"
#include "widgets/UtilityButton.h"

using namespace searchtest;

namespace {

// Every test gets a fresh family tree, and persons are loaded from it by short keys such as "f" or
// "c1". The person chooser is shared by the whole program, so its value is kept before a test and
// put back afterwards.
class TraceWindowTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        fam = modeltest::tree();
        savedChooser = EditorForms::choosePerson();
    }
    void TearDown() override {
        // A test may install a chooser that captures its own local variables by reference. Putting
        // the old one back keeps later tests from calling into a finished stack frame.
        EditorForms::choosePerson() = savedChooser;
        SearchTest::TearDown();
    }
    // True only when all three buttons are enabled. A false result doesn't tell which one is
    // disabled, so the check during a running trace asks each button separately.
    bool controlsEnabled(const winRekjaNytt& w) {
        return w.pbRekja->isEnabled() && w.BevelButton1->isEnabled() && w.BevelButton2->isEnabled();
    }
    modeltest::Family fam;
    EditorForms::PersonChooser savedChooser;
};

} // namespace

TEST_F(TraceWindowTest, CousinsTraceToTheirSharedGrandparent) {
    winRekjaNytt w;
    w.setPersons(load(fam["f"]), load(fam["m"]));
    // 124 is the height without a tree. It grows to 600 only when a trace finds an ancestor.
    EXPECT_EQ(w.contentHeight(), 124);
    EXPECT_EQ(w.EditField1->text(), "Pall Jonsson");
    EXPECT_EQ(w.EditField2->text(), "Maria Bjarnadottir");
    w.pbRekja_Action();
    // While the thread runs, neither the trace nor the pickers can be used.
    EXPECT_TRUE(w.isTracing());
    EXPECT_FALSE(w.pbRekja->isEnabled());
    EXPECT_FALSE(w.BevelButton1->isEnabled());
    EXPECT_FALSE(w.BevelButton2->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !w.isTracing(); }));

    ASSERT_TRUE(w.commonAncestor);
    EXPECT_EQ(w.commonAncestor->getId(), fam["gg"]);
    EXPECT_FALSE(w.StaticText1->isHidden());
    EXPECT_EQ(w.StaticText1->text(), "Gudmundur Eldri");
    EXPECT_EQ(w.contentHeight(), 600);
    // Two spaces of indent stand for one level. The ancestor is under the root row, each child
    // starts one line of descent, and the asterisk marks the two persons being traced.
    EXPECT_EQ(outlineLines(*w.outline),
              QStringList({"Trace", "  Gudmundur Eldri", "    Jon Gudmundsson", "      Pall Jonsson *",
                           "    Sigga Gudmundsdottir", "      Maria Bjarnadottir *"}));
    // The inner index is the root row and the outer one the ancestor below it, whose expansion
    // brings both lines of descent into view.
    EXPECT_TRUE(w.TreeView1->isExpanded(w.outline->index(0, 0, w.outline->index(0, 0))));
    EXPECT_TRUE(controlsEnabled(w));

    // Again: the same result, the outline built from empty.
    w.pbRekja_Action();
    ASSERT_TRUE(waitUntil([&] { return !w.isTracing(); }));
    // Six lines again, not twelve: the second run replaces the first result.
    EXPECT_EQ(outlineLines(*w.outline).size(), 6);
}

// A successful trace grows the window to show the tree; the window stays inside the available
// area of its screen, moved up and made no taller than the area, with the tree still in it.
TEST_F(TraceWindowTest, TheGrownWindowStaysOnItsScreen) {
    winRekjaNytt w;
    w.setPersons(load(fam["f"]), load(fam["m"]));
    const QRect area = w.screen()->availableGeometry();
    // The window starts halfway down the area. With 800 pixels, its top is at 400 and 600 of
    // content would end at 1000, past the edge. From 1200 on it would fit unmoved and the test
    // would prove nothing.
    ASSERT_LT(area.height(), 1200) << "a screen this tall holds the grown window wherever it stands";
    w.move(area.left() + 40, area.top() + area.height() / 2);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The small window fits before the trace, so a failure further down comes from its growth.
    ASSERT_TRUE(area.contains(w.frameGeometry()));
    w.pbRekja_Action();
    ASSERT_TRUE(waitUntil([&] { return !w.isTracing(); }));
    ASSERT_TRUE(w.commonAncestor);
    EXPECT_TRUE(area.contains(w.frameGeometry()))
        << w.frameGeometry().y() << "+" << w.frameGeometry().height() << " in " << area.y() << "+" << area.height();
    EXPECT_EQ(w.x(), area.left() + 40); // moved up only
    EXPECT_TRUE(w.rect().contains(w.TreeView1->mapTo(&w, QPoint(0, 40))));
    EXPECT_TRUE(w.TreeView1->isVisible());
}

TEST_F(TraceWindowTest, NoCommonRelativeIsToldAndThePickersComeBack) {
    winRekjaNytt w;
    w.setPersons(load(fam["x"]), load(fam["c1"]));
    w.pbRekja_Action();
    ASSERT_TRUE(waitUntil([&] { return !w.isTracing(); }));
    EXPECT_FALSE(w.commonAncestor);
    EXPECT_FALSE(w.StaticText1->isHidden());
    EXPECT_EQ(w.StaticText1->text(), Tungumal::kNoCommonRelativeFound());
    EXPECT_EQ(w.contentHeight(), 124);
    EXPECT_TRUE(w.outline->isEmpty());
    EXPECT_TRUE(controlsEnabled(w));
    EXPECT_TRUE(w.ProgressWheel1->isHidden());

    // The empty person of the main window finds nothing either.
    w.setPersons(std::make_shared<EtPerson>(), load(fam["c1"]));
    w.pbRekja_Action();
    ASSERT_TRUE(waitUntil([&] { return !w.isTracing(); }));
    EXPECT_EQ(w.StaticText1->text(), Tungumal::kNoCommonRelativeFound());
}

TEST_F(TraceWindowTest, TraceWithAPersonMissingDoesNothing) {
    winRekjaNytt w;
    w.setPersons(load(fam["c1"]), nullptr);
    w.pbRekja_Action();
    EXPECT_FALSE(w.isTracing());
    EXPECT_TRUE(w.StaticText1->isHidden());
    EXPECT_TRUE(controlsEnabled(w));
}

TEST_F(TraceWindowTest, ClosingStopsTheRunningTraceAndNothingIsWrittenAfterwards) {
    // Made on the heap so that the test decides when it is destroyed, with events handled both
    // before and after.
    auto* w = new winRekjaNytt;
    w->setPersons(load(fam["f"]), load(fam["m"]));
    w->show();
    w->pbRekja_Action();
    ASSERT_TRUE(w->isTracing());
    w->close();
    // The trace has ended by the time close returns, before any further events are handled.
    EXPECT_FALSE(w->isTracing());
    // Gives a late queued result the chance to arrive, which would show up in the outline.
    QApplication::processEvents();
    EXPECT_TRUE(w->outline->isEmpty());
    // Freed while idle: nothing is left to resume.
    delete w;
    QApplication::processEvents();
}

TEST_F(TraceWindowTest, PickersReplaceAPersonAndCancelKeepsIt) {
    winRekjaNytt w;
    w.setPersons(load(fam["f"]), nullptr);
    EtPersonPtr answer = load(fam["m"]);
    // The answer is captured by reference, so setting it to null later turns the same chooser into
    // a cancelled one.
    EditorForms::choosePerson() = [&](QWidget*) { return answer; };
    w.BevelButton2_Action();
    ASSERT_TRUE(w.tmpPerson2);
    EXPECT_EQ(w.tmpPerson2->getId(), fam["m"]);
    EXPECT_EQ(w.EditField2->text(), "Maria Bjarnadottir");
    answer = nullptr; // Cancel
    w.BevelButton1_Action();
    w.BevelButton2_Action();
    EXPECT_EQ(w.tmpPerson1->getId(), fam["f"]);
    EXPECT_EQ(w.EditField1->text(), "Pall Jonsson");
    EXPECT_EQ(w.tmpPerson2->getId(), fam["m"]);
}

TEST_F(TraceWindowTest, CloseWindowFromTheFileMenuClosesAndIsNotHandled) {
    winRekjaNytt w;
    w.show();
    // The item is asked for in lower case here and triggered in mixed case below; both spellings
    // are recognised.
    EXPECT_TRUE(w.handlesMenuItem("skralokaglugga"));
    EXPECT_FALSE(w.menuItemAction("SkraLokaGlugga"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TraceWindowTest, TheMainWindowsTraceEntryShowsTheWindowModallyWithItsPersons) {
    Window1Links links;
    registerSearchWindows(links);
    const EtPersonPtr c1 = load(fam["c1"]), gc1 = load(fam["gc1"]);
    QString first, second;
    bool modal = false;
    QTimer closer;
    // The trace entry doesn't return while its modal window is open, so the timer must be running
    // beforehand. It fires every 10 ms, does nothing until the window is the active modal one,
    // then reads both names and closes it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* w = qobject_cast<winRekjaNytt*>(QApplication::activeModalWidget());
        if (!w) return;
        modal = true;
        first = w->EditField1->text();
        second = w->EditField2->text();
        w->pbLoka->click();
    });
    closer.start(10);
    links.trace(c1, gc1);
    // Stays false if no trace window was ever seen as the active modal one.
    EXPECT_TRUE(modal);
    EXPECT_EQ(first, "Ari Palsson");
    EXPECT_EQ(second, "Fjola Aradottir");
}
