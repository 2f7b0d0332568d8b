// The tree window: which requests show it, the layout on its own thread, Stop run, closing,
// scrolling, and the tree options dialog.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "framework/Database.h"
#include "framework/Thread.h"
#include "mainwindow/Window1Links.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "treecanvas/FrameCanvas.h"
#include "treeviewer/TreeViewer.h"
#include "treeviewer/winNidjarGrafik.h"
#include "treeviewer/winTreeController.h"
#include "tv_fixture.h"
#include "widgets/DesignLayout.h"
#include "widgets/cSlider.h"

using namespace modeltest;
using namespace treetest;

namespace {

// A person with `children` children who each have `grandchildren` children, written in one
// transaction; gives the person's id.
int broadFamily(int children, int grandchildren) {
    Module1::db->execute(QStringLiteral("begin"));
    const int root = addPerson({"Root", "Broad", "", "", "1800"});
    for (int i = 0; i < children; ++i) {
        const int child = addPerson({"Child", QString::number(i), "", "", "1830", root});
        for (int j = 0; j < grandchildren; ++j) addPerson({"Grandchild", QString::number(j), "", "", "1860", child});
    }
    Module1::db->execute(QStringLiteral("commit"));
    return root;
}

QPointer<winNidjarGrafik> open(int person, int type, int generations, const TreeFilter& filter = {}) {
    QPointer<winNidjarGrafik> w = new winNidjarGrafik;
    w->init(load(person), type, generations, filter);
    return w;
}

bool laidOut(const QPointer<winNidjarGrafik>& w) {
    return waitFor([&w] { return !w || w->hmmmmm; });
}

} // namespace

class TreeWindowTest : public TreeTest {
protected:
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<winNidjarGrafik*>(top) || qobject_cast<winTreeController*>(top)) top->close();
        TreeTest::TearDown();
    }
};

TEST_F(TreeWindowTest, RegistrationEnablesTheTreeCommands) {
    Window1Links links;
    registerTreeViewer(links);
    EXPECT_TRUE(links.tree);
    EXPECT_TRUE(links.treeOptions);
    const Family f = tree();
    links.tree(load(f["c1"]), 0, 3, QString());
    winNidjarGrafik* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<winNidjarGrafik*>(top); w && w->isVisible()) shown = w;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tegund, 0);
    EXPECT_FALSE(shown->searchString.isSet);
}

TEST_F(TreeWindowTest, AncestorTreesNeedAParent) {
    const Family f = tree();
    struct Case {
        const char* person;
        int type;
        bool shown;
    };
    const Case cases[] = {{"s1", 1, false}, {"s1", 2, false}, {"s1", 0, true},
                          {"s1", 3, true},  {"hs", 1, true}, // mother only... and father
                          {"c1", 2, true}};
    for (const Case& c : cases) {
        QPointer<winNidjarGrafik> w = open(f[c.person], c.type, 3);
        EXPECT_EQ(w && w->isVisible(), c.shown) << c.person << " " << c.type;
        if (!c.shown) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull()); // a window left hidden is freed
        }
        if (w) w->close();
    }
    EXPECT_TRUE(ui().messages.isEmpty());
    QPointer<winNidjarGrafik> none = new winNidjarGrafik;
    none->init(nullptr, 0, 3, {});
    EXPECT_FALSE(none->isVisible());
}

TEST_F(TreeWindowTest, LayoutRunsOnceOnItsThreadAndIsHandedToTheCanvas) {
    const Family f = tree();
    QPointer<winNidjarGrafik> w = open(f["gg"], 0, 500);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->kynslodir, 100);
    EXPECT_EQ(w->ScrollBar1->maximum(), 2000);
    EXPECT_EQ(w->ScrollBar2->maximum(), 100);
    ASSERT_TRUE(laidOut(w));
    EXPECT_TRUE(w->running);
    EXPECT_EQ(w->windowTitle(), Tungumal::kGraphicTreeViewer());
    EXPECT_TRUE(w->oc->isVisible());
    EXPECT_FALSE(w->pbStopp->isVisible());
    EXPECT_EQ(w->oc->einstaklingar(), w->layout.einstaklingar);
    EXPECT_EQ(w->ScrollBar1->maximum(), w->layout.maxY);
    EXPECT_EQ(w->ScrollBar2->maximum(), w->layout.maxX);
    EXPECT_EQ(w->ScrollBar1->value(), 1);
    EXPECT_EQ(w->oc->VScrollPosition, 1);
    // Activating it again lays out nothing more.
    const auto boxes = w->layout.einstaklingar;
    w->Event_Activate();
    QApplication::processEvents();
    EXPECT_EQ(w->layout.einstaklingar, boxes);
    EXPECT_FALSE(w->Thread1->isRunning());
}

TEST_F(TreeWindowTest, PedigreeIsScrolledToItsRoot) {
    const Family f = tree();
    QPointer<winNidjarGrafik> w = open(f["c1"], 2, 5);
    ASSERT_TRUE(laidOut(w));
    EXPECT_EQ(w->layout.einstaklingar->at(0)->y, 1209);
    EXPECT_EQ(w->ScrollBar1->value(), 1209 - w->oc->height() / 2);
    EXPECT_EQ(w->verticalUnit(), 1);
    // A hundred generations: the chart is far taller than a scroll bar counts, so the bar counts
    // in larger units and still brings the root to the middle.
    QPointer<winNidjarGrafik> tall = open(f["c1"], 2, 100);
    ASSERT_TRUE(laidOut(tall));
    const qint64 rootY = tall->layout.einstaklingar->at(0)->y;
    EXPECT_GT(tall->verticalUnit(), 1);
    EXPECT_LE(tall->ScrollBar1->maximum(), 1000000000);
    EXPECT_EQ(tall->oc->VScrollPosition, rootY - tall->oc->height() / 2);
    tall->oc->repaint(); // paints with positions near 2^61
}

TEST_F(TreeWindowTest, StopRunEndsTheLayoutForGood) {
    const int root = broadFamily(1500, 1);
    QPointer<winNidjarGrafik> w = open(root, 0, 10);
    ASSERT_TRUE(waitFor([&w] { return w->running && w->windowTitle().startsWith(Tungumal::kAdding()); }));
    ASSERT_FALSE(w->hmmmmm);
    EXPECT_TRUE(w->pbStopp->isVisible());
    EXPECT_FALSE(w->oc->isVisible());
    w->pbStopp->click();
    EXPECT_FALSE(w->Thread1->isRunning()); // stopped and waited for
    EXPECT_FALSE(w->pbStopp->isVisible());
    const QString title = w->windowTitle();
    const int boxes = w->layout.einstaklingar->count();
    EXPECT_LT(boxes, 3001);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    w->Event_Activate();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->layout.einstaklingar->count(), boxes);
    EXPECT_FALSE(w->oc->isVisible());
    EXPECT_FALSE(w->hmmmmm);
    EXPECT_FALSE(w->Thread1->isRunning());
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// The layout names each person it adds, but the title shows the latest name at most ten times a
// second: a title per person floods the window manager.
TEST_F(TreeWindowTest, ProgressReachesTheTitleAtMostTenTimesASecond) {
    const int root = broadFamily(1500, 1); // 3001 persons
    QElapsedTimer clock;
    clock.start();
    QPointer<winNidjarGrafik> w = new winNidjarGrafik;
    int adding = 0;
    QString last;
    QObject::connect(w, &QWidget::windowTitleChanged, [&](const QString& title) {
        if (title.startsWith(Tungumal::kAdding())) ++adding;
        last = title;
    });
    w->init(load(root), 0, 10, {});
    ASSERT_TRUE(laidOut(w));
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(w->layout.einstaklingar->count(), 3001);
    EXPECT_GE(adding, 1);
    EXPECT_LE(adding, elapsed / winNidjarGrafik::kProgressIntervalMs + 2) << "in " << elapsed << " ms";
    EXPECT_EQ(last, Tungumal::kGraphicTreeViewer());
    // Nothing left over puts a name back once the layout is done.
    EXPECT_FALSE(waitFor([&w] { return w->windowTitle() != Tungumal::kGraphicTreeViewer(); },
                         3 * winNidjarGrafik::kProgressIntervalMs));
}

// Stop run ends the layout at its very next yield point, and the title no longer says that
// persons are being added.
TEST_F(TreeWindowTest, StopTakesEffectAtTheNextYield) {
    const int root = broadFamily(1500, 1);
    QPointer<winNidjarGrafik> w = new winNidjarGrafik;
    int yields = 0;
    w->layout.yieldPoint = [&yields] {
        ++yields;
        framework::yieldToEventLoop();
    };
    w->init(load(root), 0, 10, {});
    ASSERT_TRUE(waitFor([&w] { return w->windowTitle().startsWith(Tungumal::kAdding()); }));
    ASSERT_FALSE(w->hmmmmm);
    const int yieldsBefore = yields;
    const int boxesBefore = w->layout.einstaklingar->count();
    w->pbStopp->click();
    EXPECT_FALSE(w->Thread1->isRunning());
    EXPECT_LE(yields - yieldsBefore, 1);
    EXPECT_LE(w->layout.einstaklingar->count() - boxesBefore, 1);
    EXPECT_LT(w->layout.einstaklingar->count(), 3001);
    EXPECT_EQ(w->windowTitle(), Tungumal::kGraphicTreeViewer());
    // No progress text left waiting comes back.
    EXPECT_FALSE(waitFor([&w] { return w->windowTitle() != Tungumal::kGraphicTreeViewer(); },
                         3 * winNidjarGrafik::kProgressIntervalMs));
    EXPECT_FALSE(w->oc->isVisible());
    EXPECT_FALSE(w->pbStopp->isVisible());
    w->close();
}

// The pyramid yields while it works as the descendant tree does, so Stop run ends it too.
TEST_F(TreeWindowTest, PyramidCanBeStopped) {
    const int root = broadFamily(1500, 1);
    QPointer<winNidjarGrafik> w = open(root, 4, 10);
    ASSERT_TRUE(waitFor([&w] { return w->running; }));
    ASSERT_FALSE(w->hmmmmm);
    w->pbStopp_Action();
    EXPECT_FALSE(w->hmmmmm);
    EXPECT_FALSE(w->Thread1->isRunning());
}

TEST_F(TreeWindowTest, ClosingDuringTheLayoutEndsIt) {
    const int root = broadFamily(1500, 1);
    QPointer<winNidjarGrafik> w = open(root, 0, 10);
    ASSERT_TRUE(waitFor([&w] { return w->running; }));
    ASSERT_FALSE(w->hmmmmm);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    for (int i = 0; i < 20; ++i) QApplication::processEvents(); // nothing left to write into it
    // Destroying a window whose layout runs (the program's end) stops it as well.
    QPointer<winNidjarGrafik> other = open(root, 0, 10);
    ASSERT_TRUE(waitFor([&other] { return other->running; }));
    delete other.data();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

TEST_F(TreeWindowTest, ScrollBarsWheelAndSlider) {
    const Family f = tree();
    QPointer<winNidjarGrafik> w = open(f["gg"], 0, 100);
    ASSERT_TRUE(laidOut(w));
    w->ScrollBar1->setValue(40);
    w->ScrollBar2->setValue(30);
    EXPECT_EQ(w->oc->VScrollPosition, 40);
    EXPECT_EQ(w->oc->verticalOffset, 40);
    EXPECT_EQ(w->oc->HScrollPosition, 30);
    EXPECT_EQ(w->oc->horizOffset, 30);
    EXPECT_EQ(w->VScrollPosition, 0); // the window's own positions are for Draw only
    EXPECT_EQ(w->HScrollPosition, 0);
    // Two notches towards the user: 6 pixels down.
    QWheelEvent wheel(QPointF(10, 10), w->oc->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->oc, &wheel);
    EXPECT_EQ(w->ScrollBar1->value(), 46);
    EXPECT_EQ(w->ScrollBar2->value(), 30);
    EXPECT_TRUE(w->oc_MouseWheel(0, 0, 0, -100)); // at the end of the range: stays, still handled
    EXPECT_EQ(w->ScrollBar1->value(), 0);
    w->cSlider1->setValue(4);
    EXPECT_EQ(w->deildun, 4);
    EXPECT_EQ(w->oc->deildun, 1); // the screen paints unscaled all the same
    EXPECT_TRUE(w->IsInView(-1000000, -1000000, 400, 40));
}

TEST_F(TreeWindowTest, CloseWindowAndCopyCommands) {
    const Family f = tree();
    QPointer<winNidjarGrafik> w = open(f["c1"], 3, 5);
    ASSERT_TRUE(laidOut(w));
    EXPECT_TRUE(w->handlesMenuItem("editcopy"));
    EXPECT_TRUE(w->menuItemAction("EditCopy"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->menuItemAction("SkraLokaGlugga"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// Placed as the program places its windows, the tree window opens inside the screen over the window
// it was opened from (not at the screen's edge), its canvas, scroll bars and slider within it.
TEST_F(TreeWindowTest, OpensInsideTheScreenOverTheWindowItCameFrom) {
    DesignLayout::placeWindowsOnScreen();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(area.width(), 800);
    QWidget from; // the main window
    from.setGeometry(area.center().x() - 280, area.top() + 40, 600, area.height() - 80);
    from.show();
    from.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&from));
    Window1Links links;
    registerTreeViewer(links);
    const Family f = tree();
    links.tree(load(f["c1"]), 0, 3, QString());
    DesignLayout::placeWindowsOnScreen(false);
    winNidjarGrafik* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<winNidjarGrafik*>(top); t && t->isVisible()) w = t;
    ASSERT_TRUE(w);
    EXPECT_TRUE(area.contains(w->frameGeometry()));
    EXPECT_EQ(w->frameGeometry().center().x(), from.frameGeometry().center().x());
    EXPECT_EQ(w->width(), 742);
    const QRect content = w->centralWidget()->rect();
    for (QWidget* part : std::initializer_list<QWidget*>{w->oc, w->ScrollBar1, w->ScrollBar2, w->cSlider1})
        EXPECT_TRUE(content.contains(part->geometry())) << part->objectName().toStdString();
}

class TreeOptionsTest : public TreeWindowTest {};

TEST_F(TreeOptionsTest, ArrowsStepTheGenerations) {
    struct Case {
        const char* before;
        bool up;
        const char* after;
    };
    const Case cases[] = {{"5", true, "6"},      {"99", true, "100"}, {"100", true, "100"},
                          {"250", true, "100"},  {"5", false, "4"},   {"0", false, "0"},
                          {"250", false, "249"}, {"", true, "0"},     {"", false, "0"}};
    winTreeController* d = winTreeController::instance();
    for (const Case& c : cases) {
        d->EditField1->setText(c.before);
        c.up ? d->UpDownArrows1_Up() : d->UpDownArrows1_Down();
        EXPECT_EQ(d->EditField1->text(), c.after) << c.before << (c.up ? " up" : " down");
    }
    // Only up to four digits go in.
    d->EditField1->clear();
    QTest::keyClicks(d->EditField1, "12a345");
    EXPECT_EQ(d->EditField1->text(), "1234");
    d->close();
}

TEST_F(TreeOptionsTest, TreeButtonsOpenTheirTreeWithTheChoices) {
    const Family f = tree();
    addInformation(f["m"], "Job", "Weaver");
    addInformation(f["f"], "Birth", "Akureyri");
    addInformation(f["c1"], "Job", "Smith");
    struct Case {
        QToolButton* winTreeController::*button;
        int type;
    };
    const Case cases[] = {{&winTreeController::BevelButton1, 0},
                          {&winTreeController::BevelButton2, 1},
                          {&winTreeController::BevelButton4, 2}, // labelled "Family Tree": the pedigree
                          {&winTreeController::BevelButton5, 3}};
    for (const Case& c : cases) {
        winTreeController* d = winTreeController::instance();
        EXPECT_EQ(d->EditField1->text(), "5");
        EXPECT_FALSE(d->cbInformation->isChecked());
        d->fillKinds();
        ASSERT_EQ(d->pmUpplysingar->count(), 2);
        EXPECT_EQ(d->pmUpplysingar->itemText(0), "Birth");
        EXPECT_EQ(d->pmUpplysingar->itemText(1), "Job");
        EXPECT_EQ(d->pmUpplysingar->currentIndex(), -1);
        d->EditField1->setText("500");
        d->cbInformation->setChecked(true);
        d->pmUpplysingar->setCurrentIndex(1);
        d->efleit->setText("weav");
        (d->*c.button)->click();
        EXPECT_TRUE(d->ok);
        EXPECT_FALSE(d->isVisible());
        QPointer<winNidjarGrafik> w = d->finish(load(f["c1"]));
        ASSERT_TRUE(w) << c.type;
        EXPECT_EQ(w->tegund, c.type);
        EXPECT_EQ(w->kynslodir, 100); // 500 typed
        EXPECT_TRUE(w->searchString.isSet);
        EXPECT_EQ(w->searchString.infoKind, "Job");
        EXPECT_EQ(w->searchString.searchText, "weav");
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the dialog, closed
        ASSERT_TRUE(laidOut(w));
        if (c.type == 1) EXPECT_TRUE(boxOf(w->layout, "Maria")->graent); // the mother, a weaver
        w->close();
    }
}

TEST_F(TreeOptionsTest, TheModalDialogOpensTheChosenTreeAndGoes) {
    // The whole use, through the dialog's own modal loop: a tree button or OK ends the loop, the
    // choice is read after it, then the dialog goes.
    const Family f = tree();
    struct Case {
        const char* button;
        int treeType; // -1: no tree window
    };
    const Case cases[] = {{"BevelButton1", 0}, {"BevelButton4", 2}, {"pbOk", -1}};
    for (const Case& c : cases) {
        QPointer<winTreeController> d = winTreeController::instance();
        QTimer poll; // clicks once the dialog's own modal loop runs
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != d || !d->isVisible()) return;
            poll.stop();
            d->findChild<QAbstractButton*>(c.button)->click();
        });
        poll.start();
        d->init(load(f["c1"]));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull()) << c.treeType;
        winNidjarGrafik* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<winNidjarGrafik*>(top); w && w->isVisible()) shown = w;
        if (c.treeType < 0) {
            EXPECT_FALSE(shown);
            continue;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->tegund, c.treeType);
        EXPECT_EQ(shown->kynslodir, 5);
        shown->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TreeOptionsTest, OkAndAnUntickedBoxOpenNothingOrIgnoreTheFilter) {
    const Family f = tree();
    winTreeController* d = winTreeController::instance();
    d->fillKinds();
    d->efleit->setText("x");
    d->BevelButton1->click();
    EXPECT_FALSE(d->filter().isSet);
    EXPECT_TRUE(d->filter().infoKind.isEmpty());
    EXPECT_TRUE(d->filter().searchText.isEmpty());
    d->EditField1->setText("");
    EXPECT_EQ(d->generations(), 0);
    d->pbOk->click();
    EXPECT_FALSE(d->ok);
    EXPECT_EQ(d->finish(load(f["c1"])), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<winNidjarGrafik*>(top));
    // An ancestor tree for a person without parents opens no window.
    winTreeController* again = winTreeController::instance();
    again->BevelButton2->click();
    EXPECT_EQ(again->finish(load(f["s1"])), nullptr);
    EXPECT_TRUE(ui().messages.isEmpty());
}
