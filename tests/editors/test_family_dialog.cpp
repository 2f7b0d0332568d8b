// The family dialog: its form, the role pop-ups, the children list, and what a confirmed OK writes.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"
#include "editors/Editors.h"
#include "editors/winAddFam.h"
#include "mainwindow/Window1Links.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"
#include "translated_strings.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

namespace {

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

QStringList menuTexts(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) out << a->text();
    return out;
}

class FamilyDialog : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dad = person("Jon", "Sigurdsson");
        mum = person("Anna", "Jonsdottir");
        for (const char* name : {"Bjorn", "Gudrun", "Olafur"}) kids.push_back(person(name, "Jonsson"));
    }
    int marriages() { return int(db->scalar("select count(*) from giftingar")); }
    int dad = 0, mum = 0;
    std::vector<int> kids;
};

} // namespace

TEST_F(FamilyDialog, FormAsCreated) {
    winAddFam d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Fjölskylda"));
    EXPECT_EQ(d.size(), QSize(531, 379));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(items(d.pmParent1), (QStringList{"Father", "Mother"}));
    EXPECT_EQ(items(d.pmParent2), (QStringList{"Mother", "Father"}));
    EXPECT_EQ(d.fadirTexti->text(), QString());
    EXPECT_EQ(d.modirTexti->text(), QString());
    EXPECT_EQ(d.barnaGrid->rowCount(), 3); // the design rows until the first refill
    EXPECT_EQ(d.barnaGrid->gridModel()->heading(2), QStringLiteral("Year of birth"));
    EXPECT_EQ(menuTexts(d.ContextualMenu1), QStringList{"Empty list"});
    EXPECT_EQ(menuTexts(d.ContextualMenu2), (QStringList{"Search", "Delete person"}));
    EXPECT_EQ(menuTexts(d.ContextualMenu3), (QStringList{"Search", "Delete person"}));
    EXPECT_FALSE(d.pbOk->isDefault() || d.pbOk->autoDefault());
    // The role pop-ups mirror each other.
    d.pmParent1->setCurrentIndex(1);
    EXPECT_EQ(d.pmParent2->currentText(), QStringLiteral("Father"));
    d.pmParent2->setCurrentIndex(0);
    EXPECT_EQ(d.pmParent1->currentText(), QStringLiteral("Father"));
}

// The whole dialog as the user drives it: two parents searched, three children added, OK confirmed.
// A second registration of the same family writes the links again and adds no marriage.
TEST_F(FamilyDialog, RegistersTwoParentsAndThreeChildrenOnce) {
    for (int round = 0; round < 2; ++round) {
        picks = {stored(dad), stored(mum), stored(kids[0]), stored(kids[1]), stored(kids[2])};
        bool sawRows = false;
        whenShown<winAddFam>([&](winAddFam* d) {
            d->ContextualMenu2_Action(winAddFam::ParentCommand::Search);
            d->ContextualMenu3_Action(winAddFam::ParentCommand::Search);
            for (int i = 0; i < 3; ++i) QTest::mouseClick(d->ubAddBarn, Qt::LeftButton);
            sawRows = d->barnaGrid->rowCount() == 3 && d->fadirTexti->text() == "Jon Sigurdsson" &&
                      d->modirTexti->text() == "Anna Jonsdottir";
            d->pbOk->click();
        });
        EXPECT_TRUE(winAddFam::run());
        EXPECT_TRUE(sawRows);
        EXPECT_EQ(pickerCalls, 5 * (round + 1));
        for (int kid : kids) {
            EXPECT_EQ(stored(kid)->getFadir(), dad);
            EXPECT_EQ(stored(kid)->getModir(), mum);
        }
        EXPECT_EQ(marriages(), 1);
        EXPECT_EQ(db->scalar("select count(*) from giftingar where person = ? and maki = ?", {dad, mum}), 1);
        EXPECT_EQ(ui.confirmations.size(), round + 1);
    }
    EXPECT_EQ(ui.confirmations.first(),
              "You can not undo this operation|This operation overwrites information|Save|Cancel");
    EXPECT_EQ(liveWindows("winAddFam"), 0); // freed when it closed
}

TEST_F(FamilyDialog, SwappedRolesMakeTheFirstRowTheMother) {
    winAddFam d;
    d.fillForm(stored(kids[0]), stored(dad), stored(mum)); // first row mum, second row dad
    d.pmParent1->setCurrentIndex(1);
    ASSERT_TRUE(d.writeBack());
    EXPECT_EQ(stored(kids[0])->getModir(), mum);
    EXPECT_EQ(stored(kids[0])->getFadir(), dad);
    EXPECT_EQ(db->scalar("select count(*) from giftingar where person = ? and maki = ?", {dad, mum}), 1);
}

// The couple's own marriage decides, in either direction; a parent's other marriage does not.
TEST_F(FamilyDialog, MarriageOnlyWhenTheCoupleHasNone) {
    struct Case {
        const char* name;
        std::function<void(int dad, int mum, int other)> stored;
        int expectedMarriages;
    };
    const std::vector<Case> cases = {
        {"father remarried", [](int f, int, int o) { modeltest::addMarriage(f, o); }, 2},
        {"mother remarried", [](int, int m, int o) { modeltest::addMarriage(o, m); }, 2},
        {"couple stored", [](int f, int m, int) { modeltest::addMarriage(f, m); }, 1},
        {"couple stored reversed", [](int f, int m, int) { modeltest::addMarriage(m, f); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec("delete from giftingar");
        c.stored(dad, mum, person("Other", "Spouse"));
        winAddFam d;
        d.fillForm(stored(kids[0]), stored(mum), stored(dad));
        ASSERT_TRUE(d.writeBack());
        EXPECT_EQ(marriages(), c.expectedMarriages);
    }
}

TEST_F(FamilyDialog, OneParentNamedLeavesTheOtherLinkAsItWas) {
    const int formerMother = person("Gunnhild", "Ketilsdottir");
    db->exec("update person set modir = ? where id = ?", {formerMother, kids[0]});
    winAddFam d;
    d.fillForm(stored(kids[0]), nullptr, stored(dad));
    ASSERT_TRUE(d.writeBack());
    EXPECT_EQ(stored(kids[0])->getFadir(), dad);
    EXPECT_EQ(stored(kids[0])->getModir(), formerMother);
    EXPECT_EQ(marriages(), 0);
}

// A child may not get itself, a person not stored or its own descendant as a parent: OK beeps,
// nothing is asked and nothing is written.
TEST_F(FamilyDialog, RefusesParentsThatWouldMakeAnAncestorLoop) {
    const int grandchild = person("Ari", "Bjornsson", kids[0]);
    auto ghost = std::make_shared<EtPerson>();
    ghost->setId(9999);
    struct Case {
        const char* name;
        std::shared_ptr<EtPerson> father;
    };
    const std::vector<Case> cases = {
        {"the child itself", stored(kids[0])}, {"not stored", ghost}, {"a descendant", stored(grandchild)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.reset();
        ui.confirmations.clear();
        winAddFam d;
        d.fillForm(stored(kids[0]), stored(mum), c.father);
        d.pbOk_Action();
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_TRUE(ui.confirmations.isEmpty());
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(stored(kids[0])->getFadir(), 0);
        EXPECT_EQ(stored(kids[0])->getModir(), 0);
        EXPECT_EQ(marriages(), 0);
    }
}

TEST_F(FamilyDialog, RefusedConfirmationAndCancelWriteNothing) {
    ui.confirmAnswer = false;
    auto child = stored(kids[0]);
    winAddFam d;
    d.fillForm(child, stored(mum), stored(dad));
    d.pbOk_Action();
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.barnaGrid->rowCount(), 1);
    EXPECT_EQ(d.fadirTexti->text(), QStringLiteral("Jon Sigurdsson"));

    // Cancel through the real loop: the caller's child object and the database stay as they were.
    whenShown<winAddFam>([](winAddFam* shown) {
        shown->pmParent1->setCurrentIndex(1);
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(winAddFam::runWithFamily(child, stored(mum), stored(dad)));
    EXPECT_EQ(child->getFadir(), 0);
    EXPECT_EQ(child->getModir(), 0);
    EXPECT_EQ(stored(kids[0])->getFadir(), 0);
    EXPECT_EQ(marriages(), 0);
}

TEST_F(FamilyDialog, ParentRowsSearchAndDelete) {
    winAddFam d;
    d.fillForm(nullptr, stored(mum), stored(dad));
    d.ContextualMenu3_Action(winAddFam::ParentCommand::DeletePerson);
    EXPECT_FALSE(d.person2);
    EXPECT_EQ(d.modirTexti->text(), QString());
    EXPECT_EQ(d.fadirTexti->text(), QStringLiteral("Jon Sigurdsson"));
    d.ContextualMenu2_Action(winAddFam::ParentCommand::Search); // the picker is cancelled: the row keeps its person
    EXPECT_EQ(d.person1->getId(), dad);
    picks = {stored(kids[2])};
    d.ContextualMenu2_Action(winAddFam::ParentCommand::Search);
    EXPECT_EQ(d.person1->getId(), kids[2]);
    EXPECT_EQ(d.fadirTexti->text(), QStringLiteral("Olafur Jonsson"));
}

// The rows of the three menus carry their commands: when the texts change under a built dialog (the
// constants now answer a translation), each row chosen from its button's menu still does what it
// did, once.
TEST_F(FamilyDialog, MenuRowsKeepTheirCommandsWhenTheTextsChange) {
    winAddFam d;
    d.fillForm(stored(kids[0]), stored(mum), stored(dad));
    testsupport::TranslatedStrings icelandic({{"Tungumal.kSearch", QStringLiteral("Leita")},
                                              {"Tungumal.kDelPerson", QStringLiteral("Eyða persónu")},
                                              {"Tungumal.kEmptyList", QStringLiteral("Tæma lista")}});
    ASSERT_TRUE(icelandic.loaded());
    ASSERT_EQ(Tungumal::kSearch(), QStringLiteral("Leita"));
    EXPECT_EQ(menuTexts(d.ContextualMenu1), QStringList{"Empty list"});
    EXPECT_EQ(menuTexts(d.ContextualMenu2), (QStringList{"Search", "Delete person"}));
    EXPECT_EQ(menuTexts(d.ContextualMenu3), (QStringList{"Search", "Delete person"}));

    auto idOf = [](const std::shared_ptr<EtPerson>& p) { return p ? p->getId() : 0; };
    const struct {
        const char* what;
        UtilityButton* button;
        QMenu* menu;
        int row;
        int pick; // the person the picker returns (0: none asked for)
        int first, second, children; // the rows' persons and the children listed afterwards
    } steps[] = {
        {"second parent: Delete person", d.ubAdgerdir2, d.ContextualMenu3, 1, 0, dad, 0, 1},
        {"first parent: Search", d.ubAdgerdir1, d.ContextualMenu2, 0, kids[2], kids[2], 0, 1},
        {"second parent: Search", d.ubAdgerdir2, d.ContextualMenu3, 0, mum, kids[2], mum, 1},
        {"first parent: Delete person", d.ubAdgerdir1, d.ContextualMenu2, 1, 0, 0, mum, 1},
        {"children: Empty list", d.ubAdgerdir, d.ContextualMenu1, 0, 0, 0, mum, 0},
    };
    for (const auto& s : steps) {
        if (s.pick) picks = {stored(s.pick)};
        const int calls = pickerCalls;
        chooseRowWhenShown(s.menu, s.row);
        s.button->Action();
        EXPECT_EQ(pickerCalls, calls + (s.pick ? 1 : 0)) << s.what;
        EXPECT_EQ(idOf(d.person1), s.first) << s.what;
        EXPECT_EQ(idOf(d.person2), s.second) << s.what;
        EXPECT_EQ(d.born ? d.born->count() : 0, s.children) << s.what;
    }
    EXPECT_EQ(d.fadirTexti->text(), QString());
    EXPECT_EQ(d.modirTexti->text(), QStringLiteral("Anna Jonsdottir"));
}

// Removing the selected rows takes out the children they show, also after the grid was sorted and
// when the same person is listed twice.
TEST_F(FamilyDialog, RemovesTheSelectedChildren) {
    const int fourth = person("Aslaug", "Jonsdottir");
    winAddFam d;
    for (int id : {kids[0], kids[1], kids[2], fourth}) picks.push_back(stored(id));
    for (int i = 0; i < 4; ++i) d.ubAddBarn_Action();
    d.barnaGrid->selectRow0(1);
    d.barnaGrid->selectionModel()->select(d.barnaGrid->model()->index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    d.ubDelBarn_Action();
    ASSERT_EQ(d.born->count(), 2);
    EXPECT_EQ(d.born->get(1)->getId(), kids[0]);
    EXPECT_EQ(d.born->get(2)->getId(), fourth);

    d.barnaGrid->Sort(1); // Aslaug first, Bjorn second
    d.barnaGrid->selectRow0(0);
    d.ubDelBarn_Action();
    ASSERT_EQ(d.born->count(), 1);
    EXPECT_EQ(d.born->get(1)->getId(), kids[0]);

    d.ContextualMenu1_Action(winAddFam::ChildrenCommand::EmptyList);
    EXPECT_EQ(d.born->count(), 0);
    EXPECT_EQ(d.barnaGrid->rowCount(), 0);
    d.fadir.reset();
    d.person1 = stored(dad);
    ASSERT_TRUE(d.writeBack());
    EXPECT_EQ(stored(kids[0])->getFadir(), 0);
}

// The main window's family commands get their entry points; registering opens nothing.
TEST(FamilyEditorsRegistration, FillsTheFamilyEntryPoints) {
    Window1Links links;
    registerFamilyEditors(links);
    EXPECT_TRUE(links.addFamily);
    EXPECT_TRUE(links.addFamilyWith);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}
