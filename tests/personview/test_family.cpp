// The family pane in the main window: the lists it shows, person drops on its grids, the
// father-or-mother question, picture drops and the two menus with their deletions.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtGifting.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "personview/PersonViewServices.h"
#include "personview/ccActivePersonFamily.h"
#include "pv_fixture.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "translated_strings.h"
#include "widgets/CGridSort.h"
#include "widgets/pictureViewer.h"

namespace {

using PersonView::ParentAnswer;

// Jon has two wives (Anna, married as his spouse; Bera, who registered him as hers), a marriage
// with no other party, and three children by three mothers. The children's names sort otherwise
// than their birth years: by year Cecil (Bera's), Arni (Anna's), Dora (Gudrun's).
class FamilyTest : public PersonViewTest {
protected:
    void SetUp() override {
        PersonViewTest::SetUp();
        grandpa = add({"Gunnar", "Gamli", "1900"});
        jon = add({"Jon", "Jonsson", "1940", grandpa});
        anna = add({"Anna", "Arnadottir", "1942"});
        bera = add({"Bera", "Bjornsdottir", "1944"});
        gudrun = add({"Gudrun", "Gisladottir", "1946"});
        cecil = add({"Cecil", "Jonsson", "1965", jon, bera});
        arni = add({"Arni", "Jonsson", "1970", jon, anna});
        dora = add({"Dora", "Jonsdottir", "1975", jon, gudrun});
        newcomer = add({"Nyr", "Nyjason", "1980"});
        single = add({"Einar", "Einarsson", "1950"});
        marry(jon, anna);
        marry(bera, jon);
        marry(jon, 0);
    }
    QStringList names(CGridSort* grid) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) out << grid->cellText(r, 1);
        return out;
    }
    QString nameOf(int id) { return stored(id)->getFulltNafn(); }
    int row0Of(CGridSort* grid, int id) {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellText(r, 1) == nameOf(id)) return r;
        return -1;
    }
    int grandpa = 0, jon = 0, anna = 0, bera = 0, gudrun = 0, cecil = 0, arni = 0, dora = 0, newcomer = 0, single = 0;
};

TEST_F(FamilyTest, ListsMarriagesByTheOtherPartyAndChildrenByBirthYear) {
    show(jon);
    auto* p = pane();
    QStringList spouses = names(p->makaGrid);
    spouses.sort(); // in the order the database gives the marriages
    EXPECT_EQ(spouses, QStringList({nameOf(anna), nameOf(bera)}));
    EXPECT_EQ(p->Makalisti->count(), 3); // the marriage without a spouse is listed, not shown
    EXPECT_EQ(names(p->afkvaemiGrid), QStringList({nameOf(cecil), nameOf(arni), nameOf(dora)}));
    EXPECT_EQ(p->makaGrid->selectedRow(), 0);
    EXPECT_EQ(p->afkvaemiGrid->selectedRow(), 0);
    const int w = p->makaGrid->width();
    EXPECT_EQ(p->makaGrid->columnWidth1(1), int(w * 0.5));
    EXPECT_EQ(p->makaGrid->columnWidth1(3), int(w * 0.3));

    window()->drawActivePerson(); // drawn again: the same rows, not doubled
    EXPECT_EQ(p->afkvaemiGrid->rowCount(), 3);

    // A double click on Bera's marriage (Jon is its spouse) makes Bera active.
    const int beraRow = row0Of(p->makaGrid, bera);
    p->makaGrid->selectRow0(beraRow);
    emit p->makaGrid->cellDoubleClicked(beraRow, 2);
    EXPECT_EQ(Module1::activePerson->getId(), bera);
    EXPECT_EQ(names(pane()->makaGrid), QStringList({nameOf(jon)}));
}

// The children sort by their birth days and the spouses by their wedding days, as dates: the
// year first, then the month and the day; a date-less row after the dates.
TEST_F(FamilyTest, ChildrenAndSpousesSortByTheirDates) {
    const int parent = add({"Petur", "Pall", "1950"});
    struct Dated {
        const char* first;
        const char *day, *month, *year;
    };
    for (const Dated& d : {Dated{"Kari", "11", "5", "1981"}, Dated{"Lilja", "23", "6", "1977"},
                           Dated{"Mani", "3", "5", "1984"}, Dated{"Nanna", "", "", ""}}) {
        const int child = add({d.first, "Petursson", d.year, parent});
        auto c = stored(child);
        c->setFDagur(d.day);
        c->setFManudur(d.month);
        c->save();
        const int spouse = add({d.first, "Maki", "1950"});
        auto g = std::make_shared<EtGifting>();
        g->setPerson(parent);
        g->setMaki(spouse);
        g->setGDagur(d.day);
        g->setGManudur(d.month);
        g->setGAr(d.year);
        g->save();
    }
    show(parent);
    auto* p = pane();
    for (CGridSort* grid : {p->afkvaemiGrid, p->makaGrid}) {
        auto firstNames = [&] {
            QStringList out;
            for (int r = 0; r < grid->rowCount(); ++r)
                for (const char* name : {"Kari", "Lilja", "Mani", "Nanna"})
                    if (grid->cellText(r, 1).contains(name)) out << name;
            return out;
        };
        ASSERT_EQ(grid->rowCount(), 4);
        grid->Event_ColumnHeaderClick(2);
        EXPECT_EQ(firstNames(), QStringList({"Lilja", "Kari", "Mani", "Nanna"})) << grid->objectName().toStdString();
        grid->Event_ColumnHeaderClick(2);
        EXPECT_EQ(firstNames(), QStringList({"Nanna", "Mani", "Kari", "Lilja"})) << grid->objectName().toStdString();
    }
}

// After the user sorts the children by name, the selected row's own child gives the parents.
TEST_F(FamilyTest, ChildDropOnSortedGridTakesTheSelectedRowsParents) {
    show(jon);
    auto* grid = pane()->afkvaemiGrid;
    grid->Event_ColumnHeaderClick(1);
    ASSERT_EQ(names(grid), QStringList({nameOf(arni), nameOf(cecil), nameOf(dora)}));
    grid->selectRow0(0); // Arni, Anna's son; entry 1 of the loaded list is Bera's son
    dropText(grid->viewport(), QString::number(newcomer));
    EXPECT_EQ(stored(newcomer)->getFadir(), jon);
    EXPECT_EQ(stored(newcomer)->getModir(), anna);
    EXPECT_EQ(pane()->afkvaemiGrid->rowCount(), 4);

    // The same through the children menu's New person: the family dialog is offered Anna.
    std::shared_ptr<EtPerson> offeredMother, offeredFather;
    window1Links().newPerson = [](QWidget*) {
        auto p = std::make_shared<EtPerson>();
        p->setFNafn("Baby");
        p->save();
        return p;
    };
    window1Links().addFamilyWith = [&](const Window1Links::PersonPtr& child, const Window1Links::PersonPtr& mother,
                                       const Window1Links::PersonPtr& father) {
        EXPECT_GT(child->getId(), 0);
        offeredMother = mother;
        offeredFather = father;
        return false;
    };
    grid = pane()->afkvaemiGrid;
    grid->Event_ColumnHeaderClick(1);
    grid->Event_ColumnHeaderClick(1); // backwards: Nyr, Dora, Cecil, Arni
    grid->selectRow0(row0Of(grid, dora));
    pane()->cmChildrenMenu_Action(ccActivePersonFamily::FamilyCommand::NewPerson);
    ASSERT_TRUE(offeredMother && offeredFather);
    EXPECT_EQ(offeredMother->getId(), gudrun);
    EXPECT_EQ(offeredFather->getId(), jon);
}

TEST_F(FamilyTest, ChildDropRefusesAncestorsUnknownTextsAndTheEmptyPerson) {
    show(jon);
    const int beeps = ui.beeps;
    dropText(pane()->afkvaemiGrid->viewport(), QString::number(grandpa)); // his own father
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(stored(grandpa)->getFadir(), 0);
    EXPECT_EQ(stored(grandpa)->getModir(), 0);
    for (const QString& text : {"", "0", "-5", "x7", "99999"}) {
        dropText(pane()->afkvaemiGrid->viewport(), text);
        dropText(pane()->makaGrid->viewport(), text);
    }
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(count("select count(*) as n from giftingar"), 3);
    EXPECT_EQ(count("select count(*) as n from person where fadir = " + QString::number(jon)), 3);

    show(0);
    dropText(pane()->afkvaemiGrid->viewport(), QString::number(newcomer));
    dropText(pane()->makaGrid->viewport(), QString::number(newcomer));
    EXPECT_EQ(stored(newcomer)->getFadir(), 0);
    EXPECT_EQ(stored(newcomer)->getModir(), 0);
    EXPECT_EQ(count("select count(*) as n from giftingar"), 3);
}

TEST_F(FamilyTest, SpouseDropStoresOneMoreMarriage) {
    show(jon);
    dropText(pane()->makaGrid->viewport(), QString::number(jon)); // himself: nothing
    dropText(pane()->makaGrid->viewport(), QString::number(gudrun));
    EtGiftingaListi added("select * from giftingar where maki = ?", {gudrun});
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.get(1)->getPersonId(), jon);
    EXPECT_EQ(added.get(1)->getFullanGDag(), "");
    QStringList shown = names(pane()->makaGrid);
    shown.sort(); // in the order the database gives the marriages
    EXPECT_EQ(shown, QStringList({nameOf(anna), nameOf(bera), nameOf(gudrun)}));
}

// With neither children nor marriages the user is asked; Cancel and Escape link nothing.
TEST_F(FamilyTest, FatherOrMotherQuestion) {
    struct Case {
        ParentAnswer answer;
        bool father, mother;
    } cases[] = {
        {ParentAnswer::Father, true, false}, {ParentAnswer::Mother, false, true}, {ParentAnswer::Cancel, false, false}};
    for (const Case& c : cases) {
        const int child = add({"Barn", "Einarsbarn", "1990"});
        const int single = add({"Einar", "Einarsson", "1950"}); // no children, no marriages
        show(single);
        QString asked;
        PersonView::fatherOrMotherQuestion() = [&](QWidget*, const QString& message, const QString&) {
            asked = message;
            return c.answer;
        };
        dropText(pane()->afkvaemiGrid->viewport(), QString::number(child));
        EXPECT_EQ(asked, "is " + nameOf(single));
        EXPECT_EQ(stored(child)->getFadir(), c.father ? single : 0);
        EXPECT_EQ(stored(child)->getModir(), c.mother ? single : 0);
    }

    // The real dialog: Escape is Cancel, and the buttons say what they do.
    const int child = add({"Barn", "Escape", "1991"});
    show(single);
    auto real = realQuestion();
    PersonView::fatherOrMotherQuestion() = [&real](QWidget* parent, const QString& m, const QString& e) {
        return ParentAnswer(real(parent, m, e));
    };
    QStringList captions;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&captions, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll->stop();
        for (auto* b : box->buttons()) captions << b->text();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
    });
    poll->start(10);
    dropText(pane()->afkvaemiGrid->viewport(), QString::number(child));
    delete poll;
    captions.sort();
    EXPECT_EQ(captions, QStringList({"Cancel", "Father", "Mother"}));
    EXPECT_EQ(stored(child)->getFadir(), 0);
    EXPECT_EQ(stored(child)->getModir(), 0);
}

// Deleting a child's record clears only the link that names the active person.
TEST_F(FamilyTest, DeletingAChildClearsOnlyTheActivePersonsLink) {
    bool answer = false;
    Window1::confirmDialog() = [&answer](QWidget*, const QString& caption) {
        EXPECT_EQ(caption, "Save");
        return answer;
    };
    show(jon);
    pane()->afkvaemiGrid->selectRow0(row0Of(pane()->afkvaemiGrid, cecil));
    pane()->cmChildrenMenu_Action(ccActivePersonFamily::FamilyCommand::DeleteRecord); // answered Cancel
    EXPECT_EQ(stored(cecil)->getFadir(), jon);

    answer = true;
    pane()->afkvaemiGrid->Event_ColumnHeaderClick(1);
    pane()->afkvaemiGrid->selectRow0(row0Of(pane()->afkvaemiGrid, cecil));
    pane()->cmChildrenMenu_Action(ccActivePersonFamily::FamilyCommand::DeleteRecord);
    EXPECT_EQ(stored(cecil)->getFadir(), 0);
    EXPECT_EQ(stored(cecil)->getModir(), bera);
    EXPECT_EQ(stored(arni)->getFadir(), jon);
    EXPECT_EQ(names(pane()->afkvaemiGrid), QStringList({nameOf(arni), nameOf(dora)}));

    show(bera); // the mother's side
    ASSERT_EQ(names(pane()->afkvaemiGrid), QStringList({nameOf(cecil)}));
    pane()->cmChildrenMenu_Action(ccActivePersonFamily::FamilyCommand::DeleteRecord);
    EXPECT_EQ(stored(cecil)->getModir(), 0);
}

TEST_F(FamilyTest, SpouseMenuViewNewPersonAndDelete) {
    show(jon);
    pane()->makaGrid->clearSelection();
    const int beeps = ui.beeps;
    pane()->cmSpouseMenu_Action(ccActivePersonFamily::FamilyCommand::View);
    EXPECT_EQ(ui.beeps, beeps + 1);

    int made = 0;
    window1Links().newPerson = [&made](QWidget*) {
        auto p = std::make_shared<EtPerson>();
        p->setFNafn("Hrefna");
        p->save();
        made = p->getId();
        return p;
    };
    pane()->cmSpouseMenu_Action(ccActivePersonFamily::FamilyCommand::NewPerson);
    ASSERT_GT(made, 0);
    EtGiftingaListi added("select * from giftingar where maki = ?", {made});
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.get(1)->getPersonId(), jon);
    EXPECT_TRUE(Module1::personulisti()->getById2(made));

    Window1::confirmDialog() = [](QWidget*, const QString&) { return true; };
    pane()->makaGrid->Event_ColumnHeaderClick(1);
    pane()->makaGrid->selectRow0(row0Of(pane()->makaGrid, bera));
    pane()->cmSpouseMenu_Action(ccActivePersonFamily::FamilyCommand::DeleteRecord);
    EXPECT_EQ(count("select count(*) as n from giftingar where person = " + QString::number(bera)), 0);
    EXPECT_EQ(count("select count(*) as n from giftingar where maki = " + QString::number(anna)), 1);

    pane()->makaGrid->selectRow0(row0Of(pane()->makaGrid, anna));
    pane()->cmSpouseMenu_Action(ccActivePersonFamily::FamilyCommand::View);
    EXPECT_EQ(Module1::activePerson->getId(), anna);
}

// The spouse and children menus' rows carry their commands: when the texts change under a built
// pane (the constants now answer a translation), the rows keep their captions and still work.
TEST_F(FamilyTest, MenuRowsKeepTheirCommandsWhenTheTextsChange) {
    show(jon);
    testsupport::TranslatedStrings icelandic({{"Tungumal.kView", QStringLiteral("Sýna")},
                                              {"Tungumal.kEdit", QStringLiteral("Breyta")},
                                              {"Tungumal.kNewPerson", QStringLiteral("Ný persóna")},
                                              {"Tungumal.kAddRecord", QStringLiteral("Bæta við")},
                                              {"Tungumal.kDelrecord", QStringLiteral("Eyða")}});
    ASSERT_TRUE(icelandic.loaded());
    ASSERT_EQ(Tungumal::kView(), QStringLiteral("Sýna"));
    QStringList spouseRows, childRows;
    for (QAction* a : pane()->cmSpouseMenu->actions()) spouseRows << a->text();
    for (QAction* a : pane()->cmChildrenMenu->actions()) childRows << a->text();
    EXPECT_EQ(spouseRows, QStringList({"Add record", "Delete record", "New person", "Edit", "View"}));
    EXPECT_EQ(childRows, QStringList({"View", "Edit", "New person", "Delete record"}));

    pane()->afkvaemiGrid->selectRow0(row0Of(pane()->afkvaemiGrid, dora));
    pane()->cmChildrenMenu->actions().at(0)->trigger(); // View
    EXPECT_EQ(Module1::activePerson->getId(), dora);

    show(jon);
    pane()->makaGrid->selectRow0(row0Of(pane()->makaGrid, anna));
    pane()->cmSpouseMenu->actions().at(4)->trigger(); // View
    EXPECT_EQ(Module1::activePerson->getId(), anna);
}

// A picture dropped on a viewer goes to the person of its grid's selected row.
TEST_F(FamilyTest, PictureDropGoesToTheSelectedRowsPerson) {
    show(jon);
    pane()->makaGrid->selectRow0(row0Of(pane()->makaGrid, bera));
    dropFile(pane()->pvSpouse->pictureCanvas(), pictureFile("b.png", 12, 9));
    pane()->afkvaemiGrid->Event_ColumnHeaderClick(1);
    pane()->afkvaemiGrid->selectRow0(row0Of(pane()->afkvaemiGrid, dora));
    dropFile(pane()->pvChildren->pictureCanvas(), pictureFile("d.png", 9, 12));
    EXPECT_EQ(count("select count(*) as n from midill where adalmynd = 1 and perstengsl = " + QString::number(bera)),
              1);
    EXPECT_EQ(count("select count(*) as n from midill where adalmynd = 1 and perstengsl = " + QString::number(dora)),
              1);
    EXPECT_EQ(count("select count(*) as n from midill"), 2);
}

} // namespace
