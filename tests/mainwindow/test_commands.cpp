// Menu commands, database files, person and family commands, deleting and unlinking.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <sqlite3.h>

#include "framework/Menu.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "mw_fixture.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/SegmentViewPiece.h"
#include "widgets/ifkSearchField.h"
#include "widgets/ifkSegmentView.h"

namespace {

// A query that fails gives -1, so it can't be taken for an empty table.
int marriageCount() {
    EtDB db;
    auto rs = db.getQuery("select count(*) as n from giftingar");
    return rs ? int(rs->fieldInt("n")) : -1;
}

// Looks an item up as triggerMenu does but returns it instead of triggering it, or null when the
// name is unknown. Emitting aboutToShow first brings the enabled state up to date, so call this
// again after a change rather than keep the pointer.
QAction* menuItem(Window1* w, const QString& name) {
    QAction* a = w->menuBar()->findChild<QAction*>(name);
    if (a)
        if (auto* menu = qobject_cast<QMenu*>(a->parent())) emit menu->aboutToShow();
    return a;
}

} // namespace

TEST_F(MainWindowTest, CommandsWhoseWindowIsMissingAreDisabled) {
    Window1* w = startApp();
    for (const char* name : {"FileBtavi", "NrgagnagrunnurFrGEDCOMskr", "FlytjaUtHtml", "TungumalkFileMenukExportGedcom",
                             "BreytaFinna", "BreytaSkrFjlskyldu", "EinstaklingurBreyta", "EinstaklingurRekja",
                             "EinstaklingurNijar", "EinstaklingurForfeur", "AnnaAfmli", "TungumalkOtherMenukSources",
                             "ForFedraSkyrsla", "AfkomendaSkyrsla", "aettartala"}) {
        QAction* a = menuItem(w, name);
        ASSERT_TRUE(a) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
    }
    for (const char* name : {"SkrOpna", "NrgagnagrunnurLindvarGagnagrunnur", "SkraLokaGlugga", "FileQuit", "finnaHofud",
                             "TungumalkEditMenuPreferences", "EinstaklingurEya", "kRemovekParents", "TakaburtFur",
                             "TakaburtMur", "AppleUmLindvar", "WindowMinimize", "WindowZoom", "WindowHide",
                             // these two do nothing at all
                             "BreytaVeljaallt", "TakaburtAfkvmi"}) {
        QAction* a = menuItem(w, name);
        ASSERT_TRUE(a) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    EXPECT_FALSE(w->Toolbar11->TBPerson->isEnabled());
    EXPECT_FALSE(w->Toolbar11->TBFamily->isEnabled());
    EXPECT_TRUE(w->Toolbar11->TBNewDB->isEnabled());
    EXPECT_FALSE(w->Toolbar11->TBTree->isEnabled());

    // A registered window makes its command available.
    window1Links().find = [] {};
    // An empty function is enough: the command becomes available because the link is set, whatever
    // it does.
    EXPECT_TRUE(menuItem(w, "BreytaFinna")->isEnabled());
    // Names compare ignoring case; the menu bar has no statistics item and nothing else offers it.
    EXPECT_TRUE(w->handlesMenuItem("finnahofud"));
    EXPECT_FALSE(w->handlesMenuItem("TungumalkOtherMenukStatistic"));
}

TEST_F(MainWindowTest, ReturnValuesOfTheHandlers) {
    Window1* w = startApp();
    EXPECT_FALSE(w->_BreytaVeljaallt_Action());
    EXPECT_FALSE(w->_TakaburtAfkvmi_Action());
    // The result says whether the item counts as handled, not whether anything happened: this
    // command fills the grid with the persons without parents and still returns false.
    EXPECT_FALSE(w->_finnaHofud_Action());
    EXPECT_FALSE(w->_kRemovekParents_Action()); // no active person with an id
    EXPECT_TRUE(w->_WindowMinimize_Action());
    EXPECT_TRUE(w->_WindowZoom_Action());
    // Checked between the two commands, because Hide is the one that minimizes the window, and
    // afterwards the two could not be told apart.
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->_WindowHide_Action());
    EXPECT_TRUE(w->isMinimized());
}

// Select All and Remove > Children are enabled, do nothing when chosen and report the item unhandled;
// Ctrl+A still selects within the search field or the grid that has the focus.
TEST_F(MainWindowTest, SelectAllAndRemoveChildrenAreEnabledAndDoNothing) {
    const std::vector<int> ids = addPersons({{"Anna", "A"}, {"Bjorn", "B"}, {"Child", "C"}});
    Window1* w = startApp();
    w->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(w->folkGrid->rowCount(), 3);
    // With a stored person active, Remove > Children has someone to act on, so doing nothing is
    // not just the answer for the empty person. The list counts from 1.
    Module1::activePerson = EtPersonuListi("select * from person where id = " + QString::number(ids[0])).get(1);
    for (const char* name : {"BreytaVeljaallt", "TakaburtAfkvmi"}) {
        QAction* a = menuItem(w, name);
        ASSERT_TRUE(a) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
        EXPECT_FALSE(framework::dispatchMenuItem(w, name)) << name << " is reported unhandled";
        a->trigger();
        QApplication::processEvents();
    }
    EXPECT_EQ(w->folkGrid->rowCount(), 3);
    EXPECT_EQ(EtPersonuListi("select * from person").count(), 3);
    // Starting the program may leave one row selected; a Select All that worked would give three.
    EXPECT_TRUE(w->folkGrid->selectionModel()->selectedRows().size() <= 1);

    w->folkGrid->setFocus();
    QTest::keyClick(w->folkGrid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->folkGrid->selectionModel()->selectedRows().size(), 3) << "Ctrl+A selects the grid's rows";
    QLineEdit* field = w->ifkSearchField1->editField();
    field->setFocus();
    field->setText("abc");
    // Clears any selection first, so the text found selected below can only come from the key
    // press.
    field->deselect();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "abc") << "Ctrl+A selects the field's text";
}

TEST_F(MainWindowTest, FindHeadOfFamilyListsPersonsWithoutParents) {
    const std::vector<int> ids = addPersons({{"Anna", "A"}, {"Bjorn", "B"}});
    // Child has only a father and Other only a mother; a single link is enough to keep a person
    // out of the result.
    addPerson({"Child", "C", "", "", ids[1], 0});
    addPerson({"Other", "D", "", "", 0, ids[0]});
    startApp();
    triggerMenu("finnaHofud");
    QStringList names = gridNames();
    // Only who is listed matters here, not the order of the rows.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Anna A", "Bjorn B"}));
}

TEST_F(MainWindowTest, NewDatabaseConnectsAndShowsItsPersons) {
    addPerson({"Anna", "Old"});
    Window1* w = startApp();
    // Makes Anna the active person, so the cancelled dialogs below have something they could
    // wrongly change.
    clickRow(0);

    // Cancel: nothing changes; the menu beeps, the toolbar does not.
    auto before = Module1::activePerson;
    // No file answer is set yet, which the program sees as a cancelled dialog. The count goes to 1
    // for the menu and stays there for the toolbar.
    triggerMenu("NrgagnagrunnurLindvarGagnagrunnur");
    EXPECT_EQ(ui.beeps, 1);
    w->Toolbar11->TBNewDB->trigger();
    EXPECT_EQ(ui.beeps, 1);
    // The save dialog of database files, in the open database's folder, modal to the main window.
    framework::FileDialogRequest asked;
    asked.mode = framework::FileDialogRequest::Mode::Save;
    asked.title = Tungumal::kNewDatabaseMenu();
    asked.nameFilter = "Eyk (*.eyk)";
    asked.folder = m_dir.path();
    asked.suggestedName = Tungumal::kName() + ".eyk";
    asked.defaultSuffix = "eyk";
    asked.window = w;
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    // The menu and the toolbar must ask in exactly the same way, so both recorded requests are
    // held against one expected request.
    EXPECT_EQ(ui.fileDialogs[0], asked);
    EXPECT_EQ(ui.fileDialogs[1], asked);
    EXPECT_EQ(Module1::activePerson, before);
    EXPECT_EQ(gridNames(), QStringList{"Anna Old"});

    // A new file.
    const QString fresh = tempPath("fresh.eyk");
    ui.fileAnswer = fresh;
    w->Toolbar11->TBNewDB->trigger();
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(w->folkGrid->rowCount(), 0);
    // With no one chosen, the active person is an empty one with id 0 and not null; much of the
    // program's checking goes by that id.
    EXPECT_EQ(Module1::activePerson->getId(), 0);
    EXPECT_EQ(w->windowTitle(), "Eyk - fresh.eyk");

    // A name typed without the database extension gets it.
    ui.fileAnswer = tempPath("plain");
    EXPECT_TRUE(w->createNewDataBase());
    EXPECT_TRUE(QFile::exists(tempPath("plain.eyk")));
    EXPECT_FALSE(QFile::exists(tempPath("plain")));

    // "New" onto an existing file keeps its contents.
    ui.fileAnswer = dbPath();
    EXPECT_TRUE(w->createNewDataBase());
    EXPECT_EQ(gridNames(), QStringList{"Anna Old"});
}

TEST_F(MainWindowTest, OpenDatabaseFollowsLoadFromDB) {
    addPerson({"Anna", "Here"});
    const QString other = tempPath("other.eyk");
    Window1* w = startApp();
    // Make the other file with one person.
    Module1::lndvdb = std::make_shared<framework::FolderItem>(other);
    addPerson({"Bjorn", "There"});
    Module1::lndvdb = std::make_shared<framework::FolderItem>(dbPath());

    ui.fileAnswer = other;
    triggerMenu("SkrOpna");
    // The open dialog of database files, in the open database's folder, modal to the main window.
    framework::FileDialogRequest asked;
    asked.title = Tungumal::kChooseLindvarDatabase();
    asked.nameFilter = "Eyk (*.eyk)";
    asked.folder = m_dir.path();
    asked.window = w;
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0], asked);
    EXPECT_EQ(gridNames(), QStringList{"Bjorn There"});
    EXPECT_EQ(w->windowTitle(), "Eyk - other.eyk");
    EXPECT_EQ(Module1::activePerson->getId(), 0);

    // Without loading: an empty grid, the empty person, the new title.
    Module1::preferences->items.setValue("loadFromDB", "False");
    ui.fileAnswer = dbPath();
    triggerMenu("SkrOpna");
    EXPECT_EQ(w->folkGrid->rowCount(), 0);
    EXPECT_EQ(Module1::activePerson->getId(), 0);
    EXPECT_EQ(w->windowTitle(), "Eyk - test.eyk");
}

TEST_F(MainWindowTest, EditingNeedsAStoredPerson) {
    const int id = addPerson({"Anna", "A"});
    int edits = 0;
    // Plays the edit window: it saves the row and also changes the person of that id in the
    // program's list, so the list agrees with the database whether or not `p` is the list's own
    // object.
    window1Links().editPerson = [&edits](const std::shared_ptr<EtPerson>& p, QWidget*) {
        ++edits;
        p->setSNafn("Edited");
        p->save();
        Module1::personulisti()->getById2(p->getId())->setSNafn("Edited");
        return true;
    };
    Window1* w = startApp();
    // The empty person is active: Edit does nothing and stores nothing.
    ASSERT_EQ(Module1::activePerson->getId(), 0);
    triggerMenu("EinstaklingurBreyta");
    EXPECT_FALSE(w->breytaPersonu(Module1::activePerson));
    EXPECT_FALSE(w->breytaPersonu(nullptr));
    EXPECT_EQ(edits, 0);
    // Had the empty person been saved, it would have become a second row.
    EXPECT_EQ(personCount(), 1);

    clickRow(0);
    triggerMenu("EinstaklingurBreyta");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(gridNames(), QStringList{"Anna Edited"});
    EXPECT_EQ(Module1::activePerson->getSNafn(), "Edited");
    EXPECT_EQ(stored(id)->getSNafn(), "Edited");
}

TEST_F(MainWindowTest, NewPersonIsListedOnlyWhenItsSaveWorked) {
    bool failSave = false;
    // A person comes back in both cases, so the caller can't go by null: an id of 0 is the only
    // sign that the save failed.
    window1Links().newPerson = [&failSave](QWidget*) -> std::shared_ptr<EtPerson> {
        auto p = std::make_shared<EtPerson>();
        p->setFNafn("Nyr");
        if (!failSave) p->save(); // a failed save leaves the id at 0
        return p;
    };
    window1Links().addFamily = [] { return false; };
    Window1* w = startApp();
    ASSERT_TRUE(w->Toolbar11->TBPerson->isEnabled());
    failSave = true;
    // The failing save goes through the toolbar and the working one through the menu, so both ways
    // into the command are used.
    w->Toolbar11->TBPerson->trigger();
    EXPECT_EQ(Module1::personulisti()->count(), 0);
    failSave = false;
    triggerMenu("FileBtavi");
    ASSERT_EQ(Module1::personulisti()->count(), 1);
    EXPECT_GT(Module1::personulisti()->get(1)->getId(), 0);
    // The space at the end is the one between the first name and the empty last name.
    EXPECT_EQ(gridNames(), QStringList{"Nyr "});
    EXPECT_EQ(Module1::activePerson->getId(), 0) << "adding does not change the active person";
}

TEST_F(MainWindowTest, TraceChoosesPersonsFromTheSelection) {
    const std::vector<int> ids = addPersons({{"Anna", "A"}, {"Bjorn", "B"}, {"Cecilia", "C"}});
    std::vector<std::pair<int, int>> calls;
    window1Links().trace = [&calls](const std::shared_ptr<EtPerson>& a, const std::shared_ptr<EtPerson>& b) {
        // A missing person is noted as -1, because 0 is already the id of the empty person.
        calls.emplace_back(a ? a->getId() : -1, b ? b->getId() : -1);
    };
    Window1* w = startApp();
    Module1::tracetafla = std::make_shared<framework::Dictionary<QVariant>>();
    // Puts an entry left from an earlier trace into the table, so that the check for an empty one
    // means something.
    Module1::tracetafla->setValue("7", 7);

    clickRow(0); // Anna active and selected
    triggerMenu("EinstaklingurRekja");
    EXPECT_TRUE(Module1::tracetafla->count() == 0) << "every trace starts with an empty table";
    // Selecting a row from code does not make its person active, so Anna stays active and is
    // paired with Bjorn.
    w->folkGrid->selectRow0(1); // one row, another person
    triggerMenu("EinstaklingurRekja");
    w->folkGrid->selectRow0(1);
    w->folkGrid->selectionModel()->select(w->folkGrid->model()->index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    triggerMenu("EinstaklingurRekja"); // two rows: the active person is not used
    w->folkGrid->selectAll();
    triggerMenu("EinstaklingurRekja"); // three rows: as with none
    w->folkGrid->clearSelection();
    Module1::activePerson = nullptr;
    triggerMenu("EinstaklingurRekja");

    // In the order of the calls: the active person alone selected gives her and nobody, another
    // single row gives her and that person, two rows give those two, three rows fall back to her
    // alone, and no selection with no active person gives nobody twice.
    const std::vector<std::pair<int, int>> expected = {
        {ids[0], -1}, {ids[0], ids[1]}, {ids[1], ids[2]}, {ids[0], -1}, {-1, -1}};
    EXPECT_EQ(calls, expected);
}

TEST_F(MainWindowTest, TreeCommandsNeedAnActivePersonWithAnId) {
    const int id = addPerson({"Anna", "A"});
    std::vector<std::pair<int, int>> trees;
    int options = 0;
    window1Links().tree = [&trees](const std::shared_ptr<EtPerson>& p, int type, int generations, const QString& f) {
        EXPECT_EQ(generations, 5);
        EXPECT_TRUE(f.isEmpty());
        trees.emplace_back(p->getId(), type);
    };
    window1Links().treeOptions = [&options](const std::shared_ptr<EtPerson>&) { ++options; };
    Window1* w = startApp();
    // No row has been clicked, so the active person is the empty one with id 0, and neither the
    // three menu items nor the toolbar button may reach a link.
    for (const char* name : {"EinstaklingurNijar", "EinstaklingurForfeur", "aettartala"}) triggerMenu(name);
    w->Toolbar11->TBTree->trigger();
    EXPECT_TRUE(trees.empty());
    EXPECT_EQ(options, 0);

    clickRow(0);
    for (const char* name : {"EinstaklingurNijar", "EinstaklingurForfeur", "aettartala"}) triggerMenu(name);
    w->Toolbar11->TBTree->trigger();
    // The three menu items differ only in the type they pass, 0, 1 and 2 in the order triggered.
    // The toolbar button opens the options instead, so it adds no tree.
    EXPECT_EQ(trees, (std::vector<std::pair<int, int>>{{id, 0}, {id, 1}, {id, 2}}));
    EXPECT_EQ(options, 1);
}

TEST_F(MainWindowTest, CreateFamilyPresetsBothParentsOnly) {
    const std::vector<int> parents = addPersons({{"Fadir", "F"}, {"Modir", "M"}});
    const int both = addPerson({"Both", "C", "", "", parents[0], parents[1]});
    const int fatherOnly = addPerson({"Half", "C", "", "", parents[0], 0});
    QStringList calls;
    window1Links().addFamily = [&calls] {
        calls << "empty";
        return true;
    };
    // The order is child, mother, father, the reverse of the father and mother ids in PersonSpec.
    // The joined names below would show the two parents swapped.
    window1Links().addFamilyWith = [&calls](const auto& child, const auto& mother, const auto& father) {
        calls << QString("%1/%2/%3").arg(child->getFNafn(), mother->getFNafn(), father->getFNafn());
        return false;
    };
    startApp();
    Module1::activePerson = stored(both);
    triggerMenu("BreytaSkrFjlskyldu");
    // With one parent known nothing is preset: the plain addFamily link is called, and the known
    // father is not handed over.
    Module1::activePerson = stored(fatherOnly);
    triggerMenu("BreytaSkrFjlskyldu");
    EXPECT_EQ(calls, (QStringList{"Both/Modir/Fadir", "empty"}));
}

TEST_F(MainWindowTest, DeleteAsksAndDeletesTheConfirmedSelection) {
    const std::vector<int> ids = addPersons({{"Anna", "A"}, {"Bjorn", "B"}, {"Cecilia", "C"}, {"Dan", "D"}});
    // Kid is a child of Bjorn and sorts last, which makes it row 4 of the grid.
    addPerson({"Kid", "K", "", "", ids[1], 0});
    Window1* w = startApp();
    clickRow(3);
    auto active = Module1::activePerson;

    // Cancel, and a confirmed delete with nothing selected, change nothing.
    QStringList captions;
    bool answer = false;
    Window1::confirmDialog() = [&](QWidget*, const QString& caption) {
        captions << caption;
        return answer;
    };
    triggerMenu("EinstaklingurEya");
    EXPECT_EQ(personCount(), 5);
    // The question is asked even when no row is selected, so `captions` grows to two although
    // neither round deletes anything.
    answer = true;
    w->folkGrid->clearSelection();
    triggerMenu("EinstaklingurEya");
    EXPECT_EQ(personCount(), 5);
    EXPECT_EQ(Module1::activePerson, active);
    EXPECT_EQ(captions, (QStringList{Tungumal::kDelete(), Tungumal::kDelete()}));

    // Select Anna, Bjorn and Cecilia; while the dialog is up the user clicks elsewhere.
    w->folkGrid->selectRow0(0);
    for (int r : {1, 2})
        w->folkGrid->selectionModel()->select(w->folkGrid->model()->index(r, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The dialog changes the selection before it says yes. This holds the order in eydaPersonu: a
    // selection read before asking would delete Anna, Bjorn and Cecilia and leave two persons
    // instead of four.
    Window1::confirmDialog() = [w](QWidget*, const QString&) {
        w->folkGrid->selectRow0(4); // Kid
        return true;
    };
    // The confirmation comes first, then the selection is read: the rows selected at that moment.
    clickSegment(w->ifkFolkgridOperations, 1);
    EXPECT_EQ(personCount(), 4);
    EXPECT_EQ(gridNames(), (QStringList{"Anna A", "Bjorn B", "Cecilia C", "Dan D"}));
    // (Kid was selected when the user confirmed, so Kid is the one deleted.)
    EXPECT_FALSE(stored(ids[0]) == nullptr);

    // Deleting a father unlinks his children in the database.
    Window1::confirmDialog() = [](QWidget*, const QString&) { return true; };
    w->folkGrid->selectRow0(1); // Bjorn
    // Counted before Kid2 is added: four persons, plus Kid2, minus Bjorn, makes four again.
    const int kidsBefore = personCount();
    const int kid2 = addPerson({"Kid2", "K", "", "", ids[1], 0});
    triggerMenu("EinstaklingurEya");
    EXPECT_EQ(personCount(), kidsBefore);
    EXPECT_EQ(stored(kid2)->getFadir(), 0);
    EXPECT_EQ(gridNames(), (QStringList{"Anna A", "Cecilia C", "Dan D"}));
    // Kid2 was written to the database only, so the program's list holds three persons while the
    // database holds four.
    EXPECT_EQ(Module1::personulisti()->count(), 3);
    EXPECT_TRUE(w->folkGrid->selectedRows().empty());
    // Dan was the last person clicked and has not been deleted, yet the empty person is active
    // after the deletes.
    EXPECT_EQ(Module1::activePerson->getId(), 0);
    EXPECT_EQ(w->ifkFolkgridOperations->Segment[3]->Caption, "3 People");
    EXPECT_EQ(marriageCount(), 0);
}

// The delete confirmation names the person, or gives the count and the first three names.
TEST_F(MainWindowTest, DeleteQuestionNamesTheSelectedPersons) {
    addPersons({{"Anna", "J\u00f3nsd\u00f3ttir"}, {"Bjorn", "B"}, {"Cecilia", "C"}, {"Dan", "D"}, {"Eva", "E"}});
    Window1* w = startApp();
    ASSERT_EQ(gridNames().first(), "Anna J\u00f3nsd\u00f3ttir");
    // The rows stand in the order they are selected, while the question names persons in grid
    // order: {3, 1} gives Bjorn before Dan. Up to three names are written out; with four rows the
    // last one turns into an ellipsis. No rows give an empty question.
    struct Case {
        std::vector<int> rows;
        QString question;
    } cases[] = {
        {{}, ""},
        {{0}, "Delete Anna J\u00f3nsd\u00f3ttir?"},
        {{3, 1}, "Delete 2 People: Bjorn B, Dan D?"},
        {{0, 1, 2}, "Delete 3 People: Anna J\u00f3nsd\u00f3ttir, Bjorn B, Cecilia C?"},
        {{4, 3, 2, 1}, "Delete 4 People: Bjorn B, Cecilia C, Dan D, \u2026?"},
    };
    for (const auto& c : cases) {
        // Each select() below adds to what is already selected, so the rows of the previous case
        // have to go first.
        w->folkGrid->clearSelection();
        for (int r : c.rows)
            w->folkGrid->selectionModel()->select(w->folkGrid->model()->index(r, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList asked;
        // The hook takes functions with or without the third argument; only this test looks at the
        // question's text.
        Window1::confirmDialog() = [&](QWidget*, const QString& caption, const QString& question) {
            asked << caption + "|" + question;
            // Answering no keeps all five persons for the next case.
            return false;
        };
        triggerMenu("EinstaklingurEya");
        EXPECT_EQ(asked, QStringList{"Delete|" + c.question});
        EXPECT_EQ(personCount(), 5);
    }
}

TEST_F(MainWindowTest, DeletingRemovesExactlyTheChosenRowsAfterSorting) {
    addPersons({{"Anna", "A"}, {"Bjorn", "B"}, {"Cecilia", "C"}, {"Dan", "D"}, {"Eva", "E"}});
    Window1* w = startApp();
    w->folkGrid->Event_CornerBtnClick(); // reversed: Eva, Dan, Cecilia, Bjorn, Anna
    ASSERT_EQ(gridNames().first(), "Eva E");
    // Rows 0 and 3 are Eva and Bjorn in the reversed grid. Removing them one by one from the top
    // would go wrong: once row 0 is gone, row 3 is Anna. Using grid rows as places in the unsorted
    // list would hit the wrong persons as well.
    w->folkGrid->selectRow0(0);
    w->folkGrid->selectionModel()->select(w->folkGrid->model()->index(3, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Window1::confirmDialog() = [](QWidget*, const QString&) { return true; };
    w->eydaPersonu();
    EXPECT_EQ(gridNames(), (QStringList{"Dan D", "Cecilia C", "Anna A"}));
    QStringList inList;
    for (int i = 1; i <= Module1::personulisti()->count(); ++i) inList << Module1::personulisti()->get(i)->getFNafn();
    // The list's own order is not the point, only that the same two persons left it as left the
    // grid.
    inList.sort();
    EXPECT_EQ(inList, (QStringList{"Anna", "Cecilia", "Dan"}));
}

TEST_F(MainWindowTest, RemovingParents) {
    const std::vector<int> parents = addPersons({{"Fadir", "F"}, {"Modir", "M"}});
    const int child = addPerson({"Barn", "B", "", "", parents[0], parents[1]});
    Window1* w = startApp();

    // The empty person: no dialog, nothing written.
    Window1::confirmDialog() = [](QWidget*, const QString&) {
        ADD_FAILURE() << "no dialog for the empty person";
        return true;
    };
    triggerMenu("TakaburtFur");
    triggerMenu("TakaburtMur");

    QStringList captions;
    bool answer = false;
    Window1::confirmDialog() = [&](QWidget*, const QString& c) {
        captions << c;
        return answer;
    };
    // stored() reads the row into an object of its own, so the active person is now a copy that
    // later saves through other objects don't touch.
    Module1::activePerson = stored(child);
    w->drawActivePerson();
    triggerMenu("TakaburtFur"); // cancelled
    EXPECT_EQ(stored(child)->getFadir(), parents[0]);

    // The object held is older than the database: the link change keeps the newer fields.
    auto renamed = stored(child);
    renamed->setSNafn("Newer");
    renamed->save();
    answer = true;
    triggerMenu("TakaburtFur");
    EXPECT_EQ(stored(child)->getFadir(), 0);
    EXPECT_EQ(stored(child)->getModir(), parents[1]);
    EXPECT_EQ(stored(child)->getSNafn(), "Newer");
    EXPECT_EQ(Module1::activePerson->getFadir(), 0);
    // One question for the cancelled try and one for the confirmed one; both ask with the Save
    // caption, not Delete.
    EXPECT_EQ(captions, (QStringList{Tungumal::kSave(), Tungumal::kSave()}));

    // Both parents at once: no question, and handled.
    EXPECT_TRUE(w->_kRemovekParents_Action());
    EXPECT_EQ(stored(child)->getModir(), 0);
    EXPECT_EQ(captions.size(), 2);
    // Also on a person without parents: saved and redrawn, still handled.
    EXPECT_TRUE(w->_kRemovekParents_Action());
    EXPECT_EQ(personCount(), 3);
    // The person's row was deleted meanwhile: nothing is written back.
    {
        // The block ends the EtDB object before the command runs its own statements.
        EtDB db;
        db.setQuery("delete from person where id = ?", {child});
    }
    EXPECT_FALSE(w->_kRemovekParents_Action());
    // Three persons less the deleted child. A save that inserted the missing row again would bring
    // the count back to three.
    EXPECT_EQ(personCount(), 2);
}

// A delete that fails is told, and only persons whose delete committed leave the list and the grid;
// the deleting stops at the first failure (the next ones would fail alike).
class FailedDelete : public MainWindowTest {
protected:
    // Runs the same delete against two kinds of failure: with `locked` a second connection holds
    // the database, otherwise a trigger refuses one person. Anna, Cecilia and Dan are chosen and
    // Bjorn is not, so each outcome shows who was deleted, refused, never tried and never chosen.
    void deleteAnnaCeciliaAndDan(bool locked) {
        addPersons({{"Anna", "A"}, {"Bjorn", "B"}, {"Cecilia", "C"}, {"Dan", "D"}});
        Window1* w = startApp();
        sqlite3* other = nullptr;
        if (locked) {
            ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &other), SQLITE_OK);
            // "begin immediate" takes SQLite's write lock at once, without writing anything, so
            // the program can still read but none of its deletes can start.
            ASSERT_EQ(sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
            // Shortens the program's wait for the lock to 20 milliseconds, so the delete fails
            // soon instead of holding up the test.
            sqlite3_busy_timeout(Module1::db->handle(), 20);
        } else {
            // The trigger aborts the delete of Cecilia alone. Anna comes before her and is
            // deleted; Dan comes after her and would be deleted too if the program went on.
            ASSERT_TRUE(
                Module1::db->execute("create trigger keep before delete on person when old.f_nafn = "
                                     "'Cecilia' begin select raise(abort, 'kept'); end"));
        }
        for (int r : {0, 2, 3})
            w->folkGrid->selectionModel()->select(w->folkGrid->model()->index(r, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Window1::confirmDialog() = [](QWidget*, const QString&) { return true; };
        w->eydaPersonu();
        // The lock is given up before the checks, so the reads below and the clean-up after the
        // test meet a free database.
        if (other) {
            sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        // One message for the whole command: going on after the failure under the lock would give
        // one for each of the three persons.
        EXPECT_EQ(ui.messages.size(), 1) << ui.messages.join("|").toStdString();
        // Under the lock the first delete already fails and all four remain. With the trigger only
        // Anna is gone: Cecilia was refused and Dan never tried, which leaves three.
        const QStringList expected = locked ? QStringList{"Anna A", "Bjorn B", "Cecilia C", "Dan D"}
                                            : QStringList{"Bjorn B", "Cecilia C", "Dan D"};
        EXPECT_EQ(gridNames(), expected);
        QStringList inList;
        for (int i = 1; i <= Module1::personulisti()->count(); ++i)
            inList << Module1::personulisti()->get(i)->getFulltNafn();
        inList.sort();
        EXPECT_EQ(inList, expected);
        // The grid, the program's list, the database and the caption must all agree; a person
        // taken off the screen before the delete committed would show up as a difference here.
        EXPECT_EQ(personCount(), expected.size());
        EXPECT_EQ(w->ifkFolkgridOperations->Segment[3]->Caption, QString("%1 People").arg(expected.size()));
    }
};

TEST_F(FailedDelete, StopsAtTheRefusedOneAndKeepsItListed) { deleteAnnaCeciliaAndDan(false); }

TEST_F(FailedDelete, UnderAnotherProgramsLockNothingLeavesTheGrid) { deleteAnnaCeciliaAndDan(true); }
