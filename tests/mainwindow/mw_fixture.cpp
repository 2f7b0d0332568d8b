/*
 * Drives the main window as a user does, with mouse events and menu triggers, over a temporary
 * database, and reads the outcome back from the grid and the database. SetUp replaces the static
 * dialog hooks of Window1 and winPreferences, and TearDown puts back the copies taken before the
 * first replacement. Persons are written straight to the database, so a test adds them before
 * startApp when the grid is to show them. The click and menu helpers find the window through
 * Window1::existing() and fail the test when there is none.
 */
#include "mw_fixture.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>

#include "mainwindow/App.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "mainwindow/winPreferences.h"
#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSegmentView.h"

namespace {
struct SavedHooks {
    Window1::ConfirmDialog confirm = Window1::confirmDialog();
    std::function<void(QDrag*)> drag = Window1::dragRunner();
    winPreferences::ColorPicker picker = winPreferences::colorPicker();
};
// The copy is made at the first call and lives as long as the process; later calls return the same
// one.
SavedHooks& originalHooks() {
    static SavedHooks h;
    return h;
}
} // namespace

void MainWindowTest::SetUp() {
    // Called for its effect, and before the hooks are replaced below. Were the first call left to
    // TearDown, it would copy the test's own hooks and "restore" those.
    originalHooks();
    ASSERT_TRUE(m_dir.isValid());
    testsupport::beginProgramTest(ui, dbPath());
    // Tests that open dialogs put their answers in; the defaults must never block a test.
    Window1::confirmDialog() = [](QWidget*, const QString&) {
        // Reports the failure without stopping the test, and the answer no keeps the program from
        // carrying out what it asked about.
        ADD_FAILURE() << "unexpected confirmation";
        return false;
    };
    Window1::dragRunner() = [](QDrag*) {};
    winPreferences::colorPicker() = [](QColor&, const QString&, QWidget*) { return false; };
}

void MainWindowTest::TearDown() {
    // The program is ended while the test's hooks are still in place, so nothing it does on the
    // way out can reach a real dialog.
    testsupport::endProgramTest();
    Window1::confirmDialog() = originalHooks().confirm;
    Window1::dragRunner() = originalHooks().drag;
    winPreferences::colorPicker() = originalHooks().picker;
}

int MainWindowTest::addPerson(const PersonSpec& s) {
    testsupport::Seeding seeding(ui);
    // Made only when absent, so adding a person after startApp keeps the preferences the program
    // is using.
    if (!Module1::preferences) Module1::preferences = std::make_shared<EtPreferences>();
    auto p = std::make_shared<EtPerson>();
    p->setFNafn(s.first);
    p->setSNafn(s.last);
    p->setFAr(s.year);
    p->setFStadur(s.place);
    p->setDStadur(s.deathPlace);
    p->setMemo(s.memo);
    p->setFadir(s.fadir);
    p->setModir(s.modir);
    p->save();
    // Read after save(), which gives the id. Parents must therefore be added before the children
    // that name them.
    return p->getId();
}

std::vector<int> MainWindowTest::addPersons(const std::vector<PersonSpec>& ps) {
    std::vector<int> ids;
    for (const auto& p : ps) ids.push_back(addPerson(p));
    return ids;
}

Window1* MainWindowTest::startApp() { return testsupport::startProgram(); }

std::shared_ptr<EtPerson> MainWindowTest::stored(int id) {
    testsupport::Seeding seeding(ui);
    return testsupport::storedPerson(id);
}

int MainWindowTest::personCount() {
    testsupport::Seeding seeding(ui);
    return testsupport::countOf("select count(*) as n from person");
}

QStringList MainWindowTest::gridNames() {
    QStringList out;
    Window1* w = Window1::existing();
    if (!w) return out;
    for (int r = 0; r < w->folkGrid->rowCount(); ++r) out << w->folkGrid->cellText(r, 1);
    return out;
}

void MainWindowTest::clickRow(int row0, int dx, Qt::KeyboardModifiers mods) {
    Window1* w = Window1::existing();
    ASSERT_TRUE(w);
    auto* grid = w->folkGrid;
    // A row scrolled out of view has its rectangle outside the viewport, and the click would miss
    // it.
    grid->scrollTo(grid->model()->index(row0, 0));
    const QRect r = grid->visualRect(grid->model()->index(row0, 0));
    ASSERT_TRUE(r.isValid());
    const QPoint p(r.left() + 20, r.center().y());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, mods, p);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, mods, p + QPoint(dx, 0));
}

void MainWindowTest::clickSegment(QWidget* view, int index) {
    auto* sv = qobject_cast<ifkSegmentView*>(view);
    ASSERT_TRUE(sv);
    sv->repaint(); // the control lays its segments out when it paints
    const auto widths = sv->segmentWidths(sv->autoSegWidth());
    ASSERT_LT(size_t(index), widths.size());
    int x = 0;
    // Sums the widths before the segment, then aims at its middle: with widths 30, 40 and 50,
    // index 1 is clicked at 30 + 40 / 2 = 50.
    for (int i = 0; i < index; ++i) x += widths[size_t(i)];
    const QPoint p(x + widths[size_t(index)] / 2, sv->height() / 2);
    QTest::mousePress(sv, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(sv, Qt::LeftButton, Qt::NoModifier, p);
}

void MainWindowTest::triggerMenu(const QString& itemName) {
    Window1* w = Window1::existing();
    ASSERT_TRUE(w);
    QAction* a = w->menuBar()->findChild<QAction*>(itemName);
    ASSERT_TRUE(a) << qPrintable(itemName);
    // Menus enable their items as they open.
    if (auto* menu = qobject_cast<QMenu*>(a->parent())) emit menu->aboutToShow();
    // Qt ignores trigger() on a disabled action, so a disabled command passes through here
    // silently.
    a->trigger();
}
