// The people grid, the operations bar under it and the relation menu.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "mw_fixture.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "translated_strings.h"
#include "widgets/SegmentViewPiece.h"
#include "widgets/ifkSegmentView.h"

namespace {

QString countCaptionOf(Window1* w) { return w->ifkFolkgridOperations->Segment.at(3)->Caption; }

void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), target->mapToGlobal(QPointF(pos)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

QAction* relationItem(Window1* w, const QString& caption) {
    for (QAction* a : w->ContextualMenu1->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

int marriageCount() {
    EtDB db;
    auto rs = db.getQuery("select count(*) as n from giftingar");
    return rs ? int(rs->fieldInt("n")) : -1;
}

} // namespace

TEST_F(MainWindowTest, CountCaptionFollowsTheRows) {
    Window1* w = startApp();
    struct Case {
        int persons;
        QString caption;
    };
    int added = 0;
    for (const Case& c : {Case{0, "0 Person"}, Case{1, "1 Person"}, Case{2, "2 People"}}) {
        while (added < c.persons) addPerson({QString("P%1").arg(++added), "X"});
        Module1::setPersonulisti(std::make_shared<EtPersonuListi>("select * from person"));
        w->reloadFolkGrid();
        EXPECT_EQ(w->folkGrid->rowCount(), c.persons);
        EXPECT_EQ(countCaptionOf(w), c.caption);
    }
    // No list at all: an empty one is made.
    Module1::setPersonulisti(nullptr);
    w->reloadFolkGrid();
    ASSERT_TRUE(Module1::personulisti());
    EXPECT_EQ(countCaptionOf(w), "0 Person");
}

TEST_F(MainWindowTest, ClickWithinEightPixelsMakesTheRowActive) {
    addPersons({{"Anna", "A"}, {"Bjorn", "B"}});
    struct Case {
        int dx;
        bool activates;
    };
    for (const Case& c : {Case{0, true}, Case{8, true}, Case{-8, true}, Case{9, false}, Case{-9, false}}) {
        Window1* w = startApp();
        ASSERT_EQ(w->folkGrid->rowCount(), 2);
        clickRow(1, c.dx);
        ASSERT_TRUE(Module1::activePerson);
        EXPECT_EQ(Module1::activePerson->getFNafn() == "Bjorn", c.activates) << "dx " << c.dx;
        resetProgramState();
        Module1::lndvdb = std::make_shared<framework::FolderItem>(dbPath());
    }
}

TEST_F(MainWindowTest, FillSelectsNothingAndKeepsTheActivePerson) {
    addPersons({{"Anna", "A"}, {"Bjorn", "B"}});
    Window1* w = startApp();
    clickRow(0);
    auto active = Module1::activePerson;
    ASSERT_EQ(active->getFNafn(), "Anna");
    w->reloadFolkGrid();
    EXPECT_TRUE(w->folkGrid->selectedRows().empty());
    EXPECT_EQ(Module1::activePerson, active);
    // A click with no row selected does nothing.
    w->folkGrid_MouseUp(w->dragx, 0);
    EXPECT_EQ(Module1::activePerson, active);
}

TEST_F(MainWindowTest, SidewaysDragCarriesThePersonId) {
    const std::vector<int> ids = addPersons({{"Anna", "A"}, {"Bjorn", "B"}});
    Window1* w = startApp();
    QStringList dragged;
    Window1::dragRunner() = [&dragged](QDrag* d) { dragged << d->mimeData()->text(); };

    auto* vp = w->folkGrid->viewport();
    const QRect r = w->folkGrid->visualRect(w->folkGrid->model()->index(1, 0));
    const QPoint p(r.left() + 30, r.center().y());
    sendMouse(vp, QEvent::MouseButtonPress, p, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, p + QPoint(8, 0), Qt::LeftButton);
    EXPECT_TRUE(dragged.isEmpty()) << "8 pixels is still a click";
    sendMouse(vp, QEvent::MouseMove, p + QPoint(9, 3), Qt::LeftButton);
    ASSERT_EQ(dragged.size(), 1);
    EXPECT_EQ(dragged[0], QString::number(ids[1]));
    sendMouse(vp, QEvent::MouseButtonRelease, p + QPoint(9, 3), Qt::NoButton);
}

// A drag that begins with a small move onto the neighbouring row still carries the pressed row's
// person. The drag-and-drop swallows the release (as the platform's drag loop does), and the click
// after the drop selects the clicked row alone and makes it active.
TEST_F(MainWindowTest, DragCarriesThePressedRowAndLeavesClicksAlone) {
    const std::vector<int> ids = addPersons({{"Anna", "A"}, {"Bjorn", "B"}, {"Cecilia", "C"}, {"Dora", "D"}});
    Window1* w = startApp();
    auto* grid = w->folkGrid;
    QStringList dragged;
    Window1::dragRunner() = [&dragged](QDrag* d) { dragged << d->mimeData()->text(); };
    auto* vp = grid->viewport();
    // A point of the row one pixel inside the edge that the pointer is going to cross.
    auto pressPoint = [&](int row0, bool up) {
        const QRect r = grid->visualRect(grid->model()->index(row0, 0));
        return QPoint(r.left() + 30, up ? r.top() + 1 : r.bottom() - 1);
    };

    struct Case {
        int pressed; // the row pressed, near the edge the pointer crosses
        int dy; // how far the pointer moves up (< 0) or down before going sideways
        int clicked; // the row clicked after the drop
    };
    for (const Case& c : {Case{2, -3, 3}, Case{1, 3, 0}, Case{3, -3, 0}}) {
        dragged.clear();
        const QPoint p = pressPoint(c.pressed, c.dy < 0);
        sendMouse(vp, QEvent::MouseButtonPress, p, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseMove, p + QPoint(2, c.dy), Qt::LeftButton); // onto the next row
        sendMouse(vp, QEvent::MouseMove, p + QPoint(12, c.dy), Qt::LeftButton);
        ASSERT_EQ(dragged.size(), 1) << "row " << c.pressed;
        EXPECT_EQ(dragged[0], QString::number(ids[size_t(c.pressed)])) << "row " << c.pressed;
        EXPECT_EQ(grid->selectedRows(), std::vector<int>{c.pressed}) << "row " << c.pressed;
        // No release: the drag has taken it.

        clickRow(c.clicked);
        EXPECT_EQ(grid->selectedRows(), std::vector<int>{c.clicked}) << "after dragging row " << c.pressed;
        ASSERT_TRUE(Module1::activePerson);
        EXPECT_EQ(Module1::activePerson->getId(), ids[size_t(c.clicked)]) << "after dragging row " << c.pressed;
    }
}

// The years of birth sort as numbers, both ways; the place layout sorts its column as text. A
// refill leaves the rows in the list's order, and the sort mark goes with the old order.
TEST_F(MainWindowTest, BirthYearsSortAsNumbers) {
    addPersons({{"Anna", "A", "570"},
                {"Bjorn", "B", "213"},
                {"Cecilia", "C", "1999"},
                {"Dora", "D", "20"},
                {"Egill", "E", "203"}});
    Window1* w = startApp();
    auto* grid = w->folkGrid;
    auto clickHeader = [&](int column1) {
        QHeaderView* h = grid->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(column1 - 1) + h->sectionSize(column1 - 1) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    };
    auto years = [&] {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) out << grid->cellText(r, 2);
        return out;
    };
    clickHeader(2);
    EXPECT_EQ(years(), QStringList({"20", "203", "213", "570", "1999"}));
    EXPECT_EQ(grid->sortIndicatorColumn(), 2);
    clickHeader(2);
    EXPECT_EQ(years(), QStringList({"1999", "570", "213", "203", "20"}));

    w->reloadFolkGrid();
    EXPECT_EQ(grid->sortIndicatorColumn(), 0);
    EXPECT_FALSE(grid->horizontalHeader()->isSortIndicatorShown());

    Module1::preferences->items.setValue("peoplegrid", "fullNameBirthPlace");
    w->reloadFolkGrid();
    grid->Sort(2);
    EXPECT_FALSE(grid->lastWasNumeric());
}

TEST_F(MainWindowTest, ColumnHeadersFollowLayoutAndFill) {
    addPerson({"Anna", "A", "1901", "Hof"});
    Window1* w = startApp();
    auto* grid = w->folkGrid;
    EXPECT_EQ(grid->gridModel()->heading(1), Tungumal::kName());
    EXPECT_EQ(grid->gridModel()->heading(2), Tungumal::kBirthYear());
    EXPECT_EQ(grid->columnWidth1(1), int(grid->rowsWidth() * 0.7));
    EXPECT_EQ(grid->cellText(0, 2), "1901");

    // A change of the window's height lays the columns out again: "Birth" until the next fill.
    w->resize(w->width(), w->height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(grid->gridModel()->heading(2), Tungumal::kBirth());
    w->reloadFolkGrid();
    EXPECT_EQ(grid->gridModel()->heading(2), Tungumal::kBirthYear());

    // The place layout: header and cells change at the fill, widths at the next layout.
    Module1::preferences->items.setValue("peoplegrid", "fullNameBirthPlace");
    const int width1 = grid->columnWidth1(1);
    w->reloadFolkGrid();
    EXPECT_EQ(grid->gridModel()->heading(2), Tungumal::kBirthPlace());
    EXPECT_EQ(grid->cellText(0, 2), "Hof");
    EXPECT_EQ(grid->columnWidth1(1), width1);
    w->folkGrid_ControlResized();
    EXPECT_EQ(grid->columnWidth1(1), int(grid->rowsWidth() * 0.65));
}

// The preferences file's "peoplegrid" text chooses the layout the user sees when the window opens:
// "fullNameBirthYear" (any letter case) the year of birth, every other text the place of birth.
TEST_F(MainWindowTest, EveryPeopleGridTextButTheYearGivesThePlaceLayout) {
    addPerson({"Anna", "A", "1901", "Hof"});
    const struct {
        const char* text;
        bool year;
    } cases[] = {{"fullNameBirthYear", true},
                 {"FULLNAMEBIRTHYEAR", true},
                 {"fullNameBirthPlace", false},
                 {"bogus", false},
                 {"", false},
                 {"fullNameBirthYear ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        QFile prefs(EtPreferences::file()->path());
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        prefs.write(QByteArray("peoplegrid;") + c.text + "\n");
        prefs.close();
        Window1* w = startApp();
        ASSERT_EQ(Module1::preferences->items.value("peoplegrid"), QString(c.text));
        auto* grid = w->folkGrid;
        EXPECT_EQ(grid->gridModel()->heading(1), Tungumal::kName());
        EXPECT_EQ(grid->gridModel()->heading(2), c.year ? Tungumal::kBirthYear() : Tungumal::kBirthPlace());
        EXPECT_EQ(grid->cellText(0, 2), c.year ? "1901" : "Hof");
        EXPECT_EQ(grid->columnWidth1(1), int(grid->rowsWidth() * (c.year ? 0.7 : 0.65)));
        EXPECT_EQ(grid->columnWidth1(2), int(grid->rowsWidth() * (c.year ? 0.3 : 0.35)));
        w->folkGrid_ControlResized(); // a layout: "Birth" over the years
        EXPECT_EQ(grid->gridModel()->heading(2), c.year ? Tungumal::kBirth() : Tungumal::kBirthPlace());
        resetProgramState();
        Module1::lndvdb = std::make_shared<framework::FolderItem>(dbPath());
    }
}

TEST_F(MainWindowTest, ColumnsFitTheRowsBesideTheScrollBar) {
    addPerson({"Anna", "A", "1901", "Hof"});
    Window1* w = startApp();
    auto* grid = w->folkGrid;
    for (const char* layout : {"fullNameBirthYear", "fullNameBirthPlace"}) {
        Module1::preferences->items.setValue("peoplegrid", layout);
        w->folkGrid_ControlResized();
        QApplication::processEvents();
        // The rows are narrower than the grid by its frame and scroll bar; the fractions are of them.
        const int rows = grid->viewport()->width();
        EXPECT_EQ(grid->rowsWidth(), rows) << layout;
        EXPECT_LT(rows, grid->width() - 10) << layout;
        const int both = grid->columnWidth(0) + grid->columnWidth(1);
        EXPECT_LE(both, rows) << layout;
        EXPECT_GE(both, rows - 1) << layout;
        // Column 2 ends before the scroll bar and its corner button.
        const QHeaderView* header = grid->horizontalHeader();
        EXPECT_LE(header->sectionViewportPosition(1) + header->sectionSize(1), header->width()) << layout;
        EXPECT_LE(grid->mapTo(w, QPoint(header->sectionViewportPosition(1) + header->sectionSize(1), 0)).x(),
                  grid->verticalScrollBar()->mapTo(w, QPoint(0, 0)).x())
            << layout;

        // A taller window lays the columns out again, still within the rows.
        w->resize(w->width(), w->height() + 60);
        QApplication::processEvents();
        EXPECT_LE(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width()) << layout;
    }
}

TEST_F(MainWindowTest, HeadingAndCellsAgreeWithoutPreferences) {
    addPerson({"Anna", "A", "1901", "Hof"});
    Window1* w = startApp();
    auto* grid = w->folkGrid;
    Module1::preferences = nullptr; // nothing loaded: both take the one default, the birth
    w->reloadFolkGrid();
    EXPECT_EQ(grid->gridModel()->heading(2), Tungumal::kBirthYear());
    EXPECT_EQ(grid->cellText(0, 2), "1901");
    w->folkGrid_ControlResized();
    EXPECT_EQ(grid->gridModel()->heading(2), Tungumal::kBirth());
    EXPECT_EQ(grid->columnWidth1(1), int(grid->rowsWidth() * 0.7));
}

TEST_F(MainWindowTest, GridDrawsVerticalLinesOnly) {
    addPersons({{"Anna", "A", "1901"}, {"Bjarni", "B", "1902"}, {"Dora", "D", "1903"}});
    Window1* w = startApp();
    auto* grid = w->folkGrid;
    grid->clearSelection();
    QApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    const QColor line(0xB4, 0xB4, 0xB4);
    const int rowHeight = grid->rowHeight(0);
    const int column1Right = grid->columnWidth(0) - 1;
    // Between the columns, in the middle of each row: a line.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(image.pixelColor(column1Right, row * rowHeight + rowHeight / 2), line) << "row " << row;
    // Between the rows, away from the column edge: the cells' own background, no line.
    for (int row = 0; row < 2; ++row)
        EXPECT_NE(image.pixelColor(column1Right / 2, (row + 1) * rowHeight - 1), line) << "below row " << row;
}

TEST_F(MainWindowTest, OperationsBarSegments) {
    Window1* w = startApp();
    const auto& seg = w->ifkFolkgridOperations->Segment;
    ASSERT_EQ(seg.size(), 5u);
    EXPECT_EQ(seg[0]->ToolTip, Tungumal::kAddRecord());
    EXPECT_EQ(seg[1]->ToolTip, Tungumal::kDelrecord());
    EXPECT_EQ(seg[2]->ToolTip, "Edit Selected View");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seg[size_t(i)]->Width, 24);
        EXPECT_EQ(seg[size_t(i)]->Tag.toInt(), i);
    }
    EXPECT_EQ(seg[3]->Width, 283 - 72);
    EXPECT_TRUE(seg[3]->Unclickable);
    EXPECT_EQ(seg[4]->Width, -1);
    EXPECT_FALSE(seg[4]->Tag.isValid());
    EXPECT_TRUE(seg[4]->Unclickable) << "the filler takes no press";
    EXPECT_EQ(w->ifkFolkgridOperations->Style(), 2);
    // Without the person editor the add segment cannot be used.
    EXPECT_FALSE(seg[0]->Enabled);

    // Delete with nothing selected, the count and the filler: nothing happens (no dialog).
    clickSegment(w->ifkFolkgridOperations, 1);
    clickSegment(w->ifkFolkgridOperations, 4);
    EXPECT_EQ(ui.beeps, 0);

    // A press on the filler leaves it as it was drawn: not pressed, not darkened.
    auto* bar = w->ifkFolkgridOperations;
    const QPoint inFiller(bar->width() - 40, bar->height() / 2);
    const QImage before = bar->grab().toImage();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, inFiller);
    EXPECT_FALSE(seg[4]->Pressed);
    EXPECT_EQ(bar->grab().toImage(), before);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, inFiller);
    // "+" tells what it is for also while it is greyed.
    const QPoint onAdd(12, bar->height() / 2);
    QMouseEvent hover(QEvent::MouseMove, onAdd, bar->mapToGlobal(onAdd), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &hover);
    EXPECT_EQ(bar->toolTip(), Tungumal::kAddRecord());
}

TEST_F(MainWindowTest, AddSegmentAddsThePersonWithItsOwnId) {
    window1Links().newPerson = [](QWidget*) {
        auto p = std::make_shared<EtPerson>();
        p->setFNafn("Nyr");
        p->save();
        return p;
    };
    Window1* w = startApp();
    ASSERT_TRUE(w->ifkFolkgridOperations->Segment[0]->Enabled);
    clickSegment(w->ifkFolkgridOperations, 0);
    clickSegment(w->ifkFolkgridOperations, 0);
    ASSERT_EQ(Module1::personulisti()->count(), 2);
    const int a = Module1::personulisti()->get(1)->getId();
    const int b = Module1::personulisti()->get(2)->getId();
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_EQ(Module1::personulisti()->getById2(b), Module1::personulisti()->get(2));
    EXPECT_EQ(w->folkGrid->rowCount(), 2);
}

namespace {
struct RefusedCase {
    const char* what;
    bool active; // an active person with an id
    bool select; // a row selected
    bool sameAsActive; // the selected row is the active person
};
class RelationRefused : public MainWindowTest, public ::testing::WithParamInterface<RefusedCase> {};
} // namespace

TEST_P(RelationRefused, BeepsOnceAndWritesNothing) {
    const RefusedCase& c = GetParam();
    addPersons({{"Anna", "A"}, {"Bjorn", "B"}});
    Window1* w = startApp();
    if (c.active) {
        clickRow(c.sameAsActive ? 1 : 0);
        ASSERT_NE(Module1::activePerson->getId(), 0);
    }
    if (c.select) {
        w->folkGrid->selectRow0(1);
    } else {
        w->folkGrid->clearSelection();
    }
    for (const QString& caption : {Tungumal::kSetMarkedPersonAsFather(), Tungumal::kSetMarkedPersonAsMother(),
                                   Tungumal::kSetActivePersonasFather(), Tungumal::kSetActivePersonAsMother(),
                                   Tungumal::ksetActivepersonasSpouse()}) {
        ui.beeps = 0;
        QAction* a = relationItem(w, caption);
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_EQ(ui.beeps, 1) << c.what << " " << qPrintable(caption);
    }
    EXPECT_EQ(stored(1)->getFadir() + stored(1)->getModir() + stored(2)->getFadir() + stored(2)->getModir(), 0);
    EXPECT_EQ(marriageCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RelationRefused,
                         ::testing::Values(RefusedCase{"empty active person", false, true, false},
                                           RefusedCase{"no row selected", true, false, false},
                                           RefusedCase{"marked is active", true, true, true}));

TEST_F(MainWindowTest, RelationCommandsWriteTheLinks) {
    const std::vector<int> ids = addPersons({{"Anna", "A"}, {"Bjorn", "B"}, {"Cecilia", "C"}});
    Window1* w = startApp();
    clickRow(0); // Anna active
    ASSERT_EQ(Module1::activePerson->getId(), ids[0]);

    w->folkGrid->selectRow0(1); // Bjorn marked
    relationItem(w, Tungumal::kSetMarkedPersonAsFather())->trigger();
    EXPECT_EQ(stored(ids[0])->getFadir(), ids[1]);
    EXPECT_EQ(Module1::activePerson->getFadir(), ids[1]);

    // Replaces an earlier father without asking.
    w->folkGrid->selectRow0(2);
    relationItem(w, Tungumal::kSetMarkedPersonAsFather())->trigger();
    EXPECT_EQ(stored(ids[0])->getFadir(), ids[2]);

    // The active person becomes the marked person's mother; the list entry carries it at once.
    relationItem(w, Tungumal::kSetActivePersonAsMother())->trigger();
    EXPECT_EQ(stored(ids[2])->getModir(), ids[0]);
    EXPECT_EQ(Module1::personulisti()->getById2(ids[2])->getModir(), ids[0]);

    // The spouse row twice gives two marriages.
    relationItem(w, Tungumal::ksetActivepersonasSpouse())->trigger();
    relationItem(w, Tungumal::ksetActivepersonasSpouse())->trigger();
    EXPECT_EQ(marriageCount(), 2);
    EXPECT_EQ(ui.beeps, 0);

    // A link the file refuses is told and shown nowhere.
    ASSERT_TRUE(Module1::db->execute("create trigger refuse before insert on person when new.id = " +
                                     QString::number(ids[1]) + " begin select raise(abort, 'refused'); end"));
    w->folkGrid->selectRow0(1);
    relationItem(w, Tungumal::kSetActivePersonAsMother())->trigger();
    EXPECT_EQ(ui.messages, QStringList{"refused"});
    EXPECT_EQ(stored(ids[1])->getModir(), 0);
    EXPECT_EQ(Module1::personulisti()->getById2(ids[1])->getModir(), 0);
}

TEST_F(MainWindowTest, RelationLinkNeverWritesBackStaleFields) {
    const std::vector<int> ids = addPersons({{"Anna", "Old"}, {"Bjorn", "B"}});
    Window1* w = startApp();
    w->folkGrid->selectRow0(0);
    w->folkGrid->selectRow0(1);
    // The grid's entry for Bjorn is older than the database: someone renamed him since.
    auto fresh = stored(ids[1]);
    fresh->setSNafn("Renamed");
    fresh->setFadir(0);
    fresh->save();
    // Anna is active and Bjorn's (stale) row is marked.
    Module1::activePerson = stored(ids[0]);
    w->folkGrid->selectRow0(1);
    relationItem(w, Tungumal::kSetActivePersonasFather())->trigger();
    auto after = stored(ids[1]);
    EXPECT_EQ(after->getFadir(), ids[0]);
    EXPECT_EQ(after->getSNafn(), "Renamed");
}

TEST_F(MainWindowTest, RelationMenuImportItemNeedsTheImport) {
    Window1* w = startApp();
    QAction* import = relationItem(w, Tungumal::kImportFromAdressBook());
    ASSERT_TRUE(import);
    EXPECT_FALSE(import->isEnabled());
    EXPECT_EQ(w->ContextualMenu1->actions().size(), 9);
}

// The relation rows act by the command they carry, not by their caption: a translation that gives
// the father and mother rows one caption still has each row set its own parent.
TEST_F(MainWindowTest, RelationRowsActByTheirCommandNotTheirCaption) {
    const std::vector<int> ids = addPersons({{"Anna", "A"}, {"Bjorn", "B"}});
    testsupport::TranslatedStrings parentRows({{"Tungumal.kSetMarkedPersonAsFather", QStringLiteral("Foreldri")},
                                               {"Tungumal.kSetMarkedPersonAsMother", QStringLiteral("Foreldri")}});
    ASSERT_TRUE(parentRows.loaded());
    Window1* w = startApp();
    clickRow(0); // Anna active
    ASSERT_EQ(Module1::activePerson->getId(), ids[0]);
    w->folkGrid->selectRow0(1); // Bjorn marked
    const QList<QAction*> rows = w->ContextualMenu1->actions();
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows.at(2)->text(), "Foreldri");
    EXPECT_EQ(rows.at(3)->text(), "Foreldri");
    rows.at(3)->trigger(); // the mother row
    EXPECT_EQ(stored(ids[0])->getModir(), ids[1]);
    EXPECT_EQ(stored(ids[0])->getFadir(), 0);
    rows.at(2)->trigger(); // the father row
    EXPECT_EQ(stored(ids[0])->getFadir(), ids[1]);
}
