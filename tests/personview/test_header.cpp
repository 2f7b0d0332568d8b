// The active person's header in the main window: what it shows, the person drops on its labels,
// the picture drop, the parent menus, and what the empty person refuses.
#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>

#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "widgets/DropTargets.h"
#include "personview/PersonViewServices.h"
#include "personview/ccActivePerson.h"
#include "pv_fixture.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "translated_strings.h"
#include "widgets/CGridSort.h"
#include "widgets/pictureViewer.h"

namespace {

// A small family: grandfather, father, mother, their daughter, and an unrelated man.
class HeaderTest : public PersonViewTest {
protected:
    void SetUp() override {
        PersonViewTest::SetUp();
        grandpa = add({"Gunnar", "Gamli", "1900"});
        dad = add({"Jon", "Jonsson", "1930", grandpa});
        mum = add({"Anna", "Arnadottir", "1932"});
        kid = add({"Sigga", "Jonsdottir", "1960", dad, mum});
        other = add({"Olafur", "Olafsson", "1925"});
    }
    QString nameOf(int id) { return stored(id)->getFulltNafn(); }
    int grandpa = 0, dad = 0, mum = 0, kid = 0, other = 0;
};

TEST_F(HeaderTest, ShowsNameAgeParentsAndNickname) {
    struct Case {
        QString nick, shown;
    } cases[] = {{"", ""}, {"A", ""}, {"Al", "\"Al\""}, {"  ", "\"  \""}};
    for (const Case& c : cases) {
        auto p = stored(kid);
        p->setNickName(c.nick);
        p->save();
        show(kid);
        EXPECT_EQ(header()->stNickName->text(), c.shown) << c.nick.toStdString();
    }
    const int age = stored(kid)->aldur();
    ASSERT_GT(age, 0);
    EXPECT_EQ(header()->fulltNafn->text(), nameOf(kid) + "  ( " + QString::number(age) + " )");
    EXPECT_EQ(header()->fadirTexti->text(), nameOf(dad));
    EXPECT_EQ(header()->modirTexti->text(), nameOf(mum));
    EXPECT_EQ(header()->StaticText11->text(), "-");

    show(0); // the empty person: no age, no parents
    EXPECT_EQ(header()->fadirTexti->text(), "");
    EXPECT_EQ(header()->modirTexti->text(), "");
    EXPECT_FALSE(header()->fulltNafn->text().contains('('));
}

// Only a positive whole number naming a stored person who does not descend from the shown person
// becomes the father; nothing else unlinks or changes the father, and the label keeps its text.
TEST_F(HeaderTest, FatherLabelDropTakesOnlySoundParents) {
    show(dad);
    struct Case {
        QString text;
        bool beeps;
    } refused[] = {
        {QString::number(kid), true}, // a descendant: would make a loop
        {"99999", true}, // no such person
        {"0", false},
        {"-3", false},
        {"", false},
        {"abc", false},
        {"4.5", false},
        {"12abc", false},
        {QString::number(dad), false}, // the person itself
    };
    for (const Case& c : refused) {
        const int beeps = ui.beeps;
        dropText(header()->fadirTexti, c.text);
        EXPECT_EQ(stored(dad)->getFadir(), grandpa) << c.text.toStdString();
        EXPECT_EQ(header()->fadirTexti->text(), nameOf(grandpa)) << c.text.toStdString();
        EXPECT_EQ(ui.beeps - beeps, c.beeps ? 1 : 0) << c.text.toStdString();
    }
    dropText(header()->fadirTexti, " " + QString::number(other) + " ");
    EXPECT_EQ(stored(dad)->getFadir(), other);
    EXPECT_EQ(header()->fadirTexti->text(), nameOf(other));
    EXPECT_EQ(stored(dad)->getModir(), 0);

    dropText(header()->modirTexti, QString::number(mum));
    EXPECT_EQ(stored(dad)->getModir(), mum);
    EXPECT_EQ(header()->modirTexti->text(), nameOf(mum));
}

TEST_F(HeaderTest, HoverShowsPromptAndLeavingRestoresTheText) {
    show(kid);
    QMimeData data;
    data.setText(QString::number(other));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header()->modirTexti, &enter);
    EXPECT_EQ(header()->modirTexti->text(), "Drop here");
    QDragLeaveEvent leave;
    QApplication::sendEvent(header()->modirTexti, &leave);
    EXPECT_EQ(header()->modirTexti->text(), nameOf(mum));
}

TEST_F(HeaderTest, NameAndSuffixDropsMakeTheDroppedPersonActive) {
    show(kid);
    dropText(header()->fulltNafn, "77x");
    EXPECT_EQ(Module1::activePerson->getId(), kid);
    dropText(header()->fulltNafn, QString::number(other));
    EXPECT_EQ(Module1::activePerson->getId(), other);
    EXPECT_EQ(header()->activePerson->getId(), other);
    dropText(header()->stSuffix, QString::number(dad));
    EXPECT_EQ(Module1::activePerson->getId(), dad);
    dropText(header()->stSuffix, "99999"); // no stored person: the header keeps its person
    EXPECT_EQ(Module1::activePerson->getId(), dad);
}

TEST_F(HeaderTest, EmptyPersonRefusesDropsAndMenusAndEditBeeps) {
    int edits = 0;
    window1Links().editPerson = [&edits](const Window1Links::PersonPtr&, QWidget*) { return ++edits, true; };
    show(0);
    dropText(header()->fadirTexti, QString::number(other));
    dropText(header()->modirTexti, QString::number(mum));
    dropFile(header()->pictureViewer1->pictureCanvas(), pictureFile("a.png", 20, 10));
    header()->pictureViewer1_Clicked();
    header()->ubFadir_Action();
    EXPECT_FALSE(header()->cmFatherMenu->isVisible());
    header()->cmFatherMenu_Action(ccActivePerson::ParentCommand::Search);
    header()->cmModirMenu_Action(ccActivePerson::ParentCommand::NewPerson);
    EXPECT_EQ(count("select count(*) as n from person where fadir = " + QString::number(other)), 0);
    EXPECT_EQ(count("select count(*) as n from midill"), 0);
    EXPECT_EQ(Module1::activePerson->getId(), 0);

    const int beeps = ui.beeps;
    header()->BevelButton1->click();
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(count("select count(*) as n from person"), 5);
}

TEST_F(HeaderTest, SearchAndNewPersonLinkOnlySoundParents) {
    show(dad);
    std::shared_ptr<EtPerson> pick = stored(kid);
    PersonView::editors().pickPerson = [&pick] { return pick; };
    const int beeps = ui.beeps;
    header()->cmFatherMenu_Action(ccActivePerson::ParentCommand::Search); // his own daughter
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(stored(dad)->getFadir(), grandpa);
    pick = stored(other);
    header()->cmFatherMenu_Action(ccActivePerson::ParentCommand::Search);
    EXPECT_EQ(stored(dad)->getFadir(), other);

    // A new mother: the person the editor stored, with the id of her own insert.
    int made = 0;
    window1Links().newPerson = [&made](QWidget*) {
        auto p = std::make_shared<EtPerson>();
        p->setFNafn("Ragna");
        p->save();
        made = p->getId();
        return p;
    };
    header()->cmModirMenu_Action(ccActivePerson::ParentCommand::NewPerson);
    ASSERT_GT(made, 0);
    EXPECT_EQ(stored(dad)->getModir(), made);
    EXPECT_TRUE(Module1::personulisti()->getById2(made));
    EXPECT_EQ(header()->modirTexti->text(), nameOf(made));

    // Cancel in the editor: nothing changes.
    window1Links().newPerson = [](QWidget*) { return std::shared_ptr<EtPerson>(); };
    header()->cmModirMenu_Action(ccActivePerson::ParentCommand::NewPerson);
    EXPECT_EQ(stored(dad)->getModir(), made);
}

// The parent menus' rows carry their commands: when the texts change under a built header (the
// constants now answer a translation), the rows keep their captions and still do what they did.
TEST_F(HeaderTest, ParentMenuRowsKeepTheirCommandsWhenTheTextsChange) {
    show(dad);
    testsupport::TranslatedStrings icelandic({{"Tungumal.kView", QStringLiteral("Sýna")},
                                              {"Tungumal.kNewPerson", QStringLiteral("Ný persóna")},
                                              {"Tungumal.kSearch", QStringLiteral("Leita")},
                                              {"Tungumal.kEdit", QStringLiteral("Breyta")}});
    ASSERT_TRUE(icelandic.loaded());
    ASSERT_EQ(Tungumal::kView(), QStringLiteral("Sýna"));
    for (QMenu* menu : {header()->cmFatherMenu, header()->cmModirMenu}) {
        QStringList captions;
        for (QAction* a : menu->actions()) captions << a->text();
        EXPECT_EQ(captions, QStringList({"View", "New person", "Search", "Edit"})) << qPrintable(menu->objectName());
    }

    std::shared_ptr<EtPerson> pick = stored(other);
    PersonView::editors().pickPerson = [&pick] { return pick; };
    header()->cmModirMenu->actions().at(2)->trigger(); // Search
    EXPECT_EQ(stored(dad)->getModir(), other);
    header()->cmFatherMenu->actions().at(0)->trigger(); // View
    EXPECT_EQ(Module1::activePerson->getId(), grandpa);
}

// The edit button opens the person editor over the main window; a saved edit is drawn in the
// header and listed in the people grid.
TEST_F(HeaderTest, EditButtonEditsOverTheMainWindowAndShowsTheSave) {
    QWidget* over = nullptr;
    window1Links().editPerson = [&over](const Window1Links::PersonPtr& p, QWidget* shownOver) {
        over = shownOver;
        p->setFNafn("Sigridur");
        p->save();
        Module1::personulisti()->getById2(p->getId())->setFNafn("Sigridur");
        return true;
    };
    show(kid);
    header()->BevelButton1->click();
    EXPECT_EQ(over, window());
    EXPECT_TRUE(header()->fulltNafn->text().startsWith("Sigridur Jonsdottir"));
    bool listed = false;
    for (int r = 0; r < window()->folkGrid->rowCount(); ++r)
        listed = listed || window()->folkGrid->cellText(r, 1).startsWith("Sigridur");
    EXPECT_TRUE(listed);
}

TEST_F(HeaderTest, PictureDropBecomesTheOnlyMainPicture) {
    {
        EtMidill old;
        old.setPersTengsl(dad);
        old.setTegund("0");
        old.setSkra(pictureFile("old.png", 8, 8));
        old.setAdalmynd(1);
        old.save();
    }
    show(dad);
    const QString file = pictureFile("new.png", 40, 30);
    dropFile(header()->pictureViewer1->pictureCanvas(), file);
    EtMidlalisti items("select * from midill where perstengsl = ? order by id", {dad});
    ASSERT_EQ(items.count(), 2);
    EXPECT_EQ(items.get(1)->adalmynd, 0);
    EXPECT_EQ(items.get(2)->adalmynd, 1);
    EXPECT_EQ(items.get(2)->getSkra(), file);
    EXPECT_EQ(items.get(2)->getStaerdX(), 40);
    EXPECT_EQ(items.get(2)->getStaerdY(), 30);
    EXPECT_EQ(items.get(2)->getTegund(), "0");

    // A file that only claims to be a picture stores nothing.
    QFile fake(path("fake.jpg"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a picture");
    fake.close();
    header()->pictureViewer1_pictureDropped(fake.fileName());
    EXPECT_EQ(count("select count(*) as n from midill"), 2);
}

} // namespace
