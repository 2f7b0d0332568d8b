// The search field above the people grid.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTest>

#include "mainwindow/Window1.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "mw_fixture.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "translated_strings.h"
#include "widgets/ProgressWheel.h"
#include "widgets/ifkSearchField.h"

namespace {

class SearchTest : public MainWindowTest {
protected:
    Window1* start() {
        addPersons({{"Anna", "Jonsdottir", "1950", "Hof", 0, 0, "born at sea", "Reykholt"},
                    {"Bjorn", "Annason", "1951", "Borg"},
                    {"Dan", "O'Hara", "1850", "Grund"},
                    {"Eva", "Berg", "1950", "Stadur", 0, 0, "", "Hof"},
                    {"Cecilia", "Berg", "1901", "Anholt"}});
        return startApp();
    }
    void type(Window1* w, const QString& text) {
        QLineEdit* edit = w->ifkSearchField1->editField();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    void clear(Window1* w) {
        QLineEdit* edit = w->ifkSearchField1->editField();
        while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    }
    void chooseScope(Window1* w, const QString& caption) {
        for (QAction* a : w->ifkSearchField1->Menu()->actions())
            if (a->text() == caption) {
                w->ifkSearchField1_MenuAction(a);
                return;
            }
        ADD_FAILURE() << "no scope " << qPrintable(caption);
    }
    QStringList firstNames() {
        QStringList out;
        auto list = Module1::personulisti();
        for (int i = 1; i <= list->count(); ++i) out << list->get(i)->getFNafn();
        return out;
    }
};

} // namespace

TEST_F(SearchTest, ScopeMenuStartsOnTheNameOrder) {
    struct Case {
        const char* displayNames;
        QString checked;
    };
    for (const Case& c :
         {Case{"firstNameLastName", Tungumal::kFirstName()}, Case{"lastNameFirstName", Tungumal::kLastName()},
          Case{"LASTNAMEFIRSTNAME", Tungumal::kLastName()}}) {
        Module1::preferences = std::make_shared<EtPreferences>();
        Module1::preferences->items.setValue("displayNames", c.displayNames);
        Window1* w = startApp();
        QMenu* menu = w->ifkSearchField1->Menu();
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 7);
        int checked = 0;
        for (QAction* a : menu->actions()) checked += a->isChecked();
        EXPECT_EQ(checked, 1);
        ASSERT_TRUE(w->ifkSearchField1->SelectedMenuItem());
        EXPECT_EQ(w->ifkSearchField1->SelectedMenuItem()->text(), c.checked) << c.displayNames;
        EXPECT_EQ(w->ifkSearchField1->DescriptiveText(), "Search");
        resetProgramState();
        Module1::lndvdb = std::make_shared<framework::FolderItem>(dbPath());
    }
}

TEST_F(SearchTest, TwoCharactersSearchOneLeavesTheList) {
    Window1* w = start();
    ASSERT_EQ(w->folkGrid->rowCount(), 5);
    type(w, "a");
    EXPECT_EQ(w->folkGrid->rowCount(), 5);
    type(w, "n"); // "an" in first names, ordered by first name
    EXPECT_EQ(firstNames(), (QStringList{"Anna", "Dan"}));
    EXPECT_EQ(gridNames(), (QStringList{"Anna Jonsdottir", "Dan O'Hara"}));
    QTest::keyClick(w->ifkSearchField1->editField(), Qt::Key_Backspace); // back to "a"
    EXPECT_EQ(firstNames(), (QStringList{"Anna", "Dan"}));
    EXPECT_FALSE(w->ProgressWheel1->isVisible());
}

TEST_F(SearchTest, EmptyingTheFieldReloadsByPreference) {
    struct Case {
        const char* loadFromDB;
        const char* displayNames;
        QStringList expected;
    };
    const QStringList byFirst{"Anna", "Bjorn", "Cecilia", "Dan", "Eva"};
    const QStringList bySurname{"Bjorn", "Eva", "Cecilia", "Anna", "Dan"}; // Annason, Berg, Berg, Jons.., O'H..
    // Only "firstNameLastName" itself orders by first name; every other stored text by surname.
    for (const Case& c : {Case{"true", "firstNameLastName", byFirst}, Case{"true", "FIRSTNAMELASTNAME", byFirst},
                          Case{"true", "lastNameFirstName", bySurname}, Case{"true", "other", bySurname},
                          Case{"true", "", bySurname}, Case{"false", "firstNameLastName", {"Anna", "Dan"}}}) {
        SCOPED_TRACE(std::string(c.loadFromDB) + " " + c.displayNames);
        Window1* w = start();
        type(w, "an");
        Module1::preferences->items.setValue("loadFromDB", c.loadFromDB);
        Module1::preferences->items.setValue("displayNames", c.displayNames);
        clear(w);
        const QStringList got = firstNames();
        // The grid shows the list in its order.
        const QStringList rows = gridNames();
        ASSERT_EQ(rows.size(), got.size());
        for (int i = 0; i < rows.size(); ++i) EXPECT_TRUE(rows[i].contains(got[i])) << qPrintable(rows[i]);
        if (c.expected == bySurname) {
            // Two Bergs: their order between themselves is the database's.
            ASSERT_EQ(got.size(), 5);
            EXPECT_EQ(got.mid(0, 1), QStringList{"Bjorn"});
            EXPECT_EQ(QSet<QString>(got.begin() + 1, got.begin() + 3), QSet<QString>({"Eva", "Cecilia"}));
            EXPECT_EQ(got.mid(3), (QStringList{"Anna", "Dan"}));
        } else {
            EXPECT_EQ(got, c.expected);
        }
        resetProgramState();
        QFile::remove(dbPath());
        Module1::lndvdb = std::make_shared<framework::FolderItem>(dbPath());
    }
}

TEST_F(SearchTest, EveryScopeSearchesItsColumns) {
    struct Case {
        QString scope;
        QString text;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {Tungumal::kFirstName(), "an", {"Anna", "Dan"}},
        {Tungumal::kLastName(), "an", {"Bjorn"}},
        {Tungumal::kBirthPlace(), "ho", {"Anna", "Cecilia"}},
        {Tungumal::kPlaceofdeath(), "Ho", {"Anna", "Eva"}}, // Reykholt and Hof
        {Tungumal::kMemo(), "sea", {"Anna"}},
        {Tungumal::kBirthYear(), "1950", {"Anna", "Eva"}},
        {Tungumal::kBirthYear(), "195", {}},
        // Everything: names, places, memo, and the exact birth year.
        {Tungumal::kFindEverything(), "1950", {"Anna", "Eva"}},
        {Tungumal::kFindEverything(), "ho", {"Anna", "Cecilia", "Eva"}},
        // Quotes match literally; "%" is any run of letters and "_" exactly one, in every LIKE scope.
        {Tungumal::kLastName(), "O'H", {"Dan"}},
        {Tungumal::kFirstName(), "a%a", {"Anna"}},
        {Tungumal::kFirstName(), "_v", {"Eva"}},
        {Tungumal::kFirstName(), "B__rn", {"Bjorn"}},
        {Tungumal::kFirstName(), "B_rn", {}},
        {Tungumal::kLastName(), "B_r", {"Cecilia", "Eva"}},
        {Tungumal::kBirthPlace(), "H%f", {"Anna"}},
        {Tungumal::kPlaceofdeath(), "R%t", {"Anna"}},
        {Tungumal::kMemo(), "b_rn%sea", {"Anna"}},
        {Tungumal::kFindEverything(), "B_rg", {"Bjorn", "Cecilia", "Eva"}}, // Borg, Berg, Berg
        {Tungumal::kFindEverything(), "%%", {"Anna", "Bjorn", "Cecilia", "Dan", "Eva"}},
        // The birth year is compared for equality: no wildcards there.
        {Tungumal::kBirthYear(), "195_", {}},
    };
    Window1* w = start();
    for (const Case& c : cases) {
        chooseScope(w, c.scope);
        clear(w);
        type(w, c.text);
        EXPECT_EQ(firstNames(), c.expected) << qPrintable(c.scope) << " " << qPrintable(c.text);
    }
}

TEST_F(SearchTest, ChoosingAScopeSearchesNothingUntilTheTextChanges) {
    Window1* w = start();
    type(w, "an");
    chooseScope(w, Tungumal::kLastName());
    EXPECT_EQ(firstNames(), (QStringList{"Anna", "Dan"}));
    type(w, "n"); // "ann" in surnames
    EXPECT_EQ(firstNames(), (QStringList{"Bjorn"}));
}

// The scope rows carry their scope: when the texts change under the built menu (the constants now
// answer a translation), the chosen row still searches its columns.
TEST_F(SearchTest, ScopeRowsKeepTheirScopeWhenTheTextsChange) {
    Window1* w = start();
    chooseScope(w, Tungumal::kLastName());
    testsupport::TranslatedStrings icelandic(
        {{"Tungumal.kLastName", QStringLiteral("Eftirnafn")}, {"Tungumal.kFirstName", QStringLiteral("Fornafn")}});
    ASSERT_TRUE(icelandic.loaded());
    ASSERT_EQ(Tungumal::kLastName(), QStringLiteral("Eftirnafn"));
    EXPECT_EQ(w->ifkSearchField1->SelectedMenuItem()->text(), "Lastname");
    type(w, "an"); // "an" in surnames
    EXPECT_EQ(firstNames(), (QStringList{"Bjorn"}));
}

TEST_F(SearchTest, HostileTextIsOnlyEverAValue) {
    Window1* w = start();
    chooseScope(w, Tungumal::kFindEverything());
    type(w, "x' or 1=1; drop table person; --");
    EXPECT_EQ(Module1::personulisti()->count(), 0);
    EXPECT_EQ(personCount(), 5);
}

TEST_F(SearchTest, AnOlderSearchNeverOverwritesANewerResult) {
    Window1* w = start();
    // While the search for "an" loads its rows, the user has typed on: "Eva" is searched.
    ui.onNextTitle = [w] { w->search("Ev"); };
    w->setWindowTitle("-"); // so that the next data operation retitles the window
    w->search("an");
    EXPECT_EQ(firstNames(), (QStringList{"Eva"}));
    EXPECT_EQ(gridNames(), (QStringList{"Eva Berg"}));
    EXPECT_FALSE(w->ProgressWheel1->isVisible());
}

TEST_F(SearchTest, TheWheelTurnsOnlyWhileASearchRuns) {
    Window1* w = start();
    EXPECT_FALSE(w->ProgressWheel1->isVisible());
    EXPECT_FALSE(w->ProgressWheel1->spinning());
    bool shownDuring = false, spinningDuring = false;
    ui.onNextTitle = [&] {
        shownDuring = w->ProgressWheel1->isVisible();
        spinningDuring = w->ProgressWheel1->spinning();
    };
    w->setWindowTitle("-"); // the search's data operation retitles the window
    type(w, "an");
    EXPECT_TRUE(shownDuring);
    EXPECT_TRUE(spinningDuring);
    EXPECT_FALSE(w->ProgressWheel1->isVisible());
    EXPECT_FALSE(w->ProgressWheel1->spinning());
    // Over the names, yet the grid under it still takes the mouse.
    EXPECT_EQ(w->ProgressWheel1->geometry(), QRect(105, 319, 43, 39));
    EXPECT_TRUE(w->ProgressWheel1->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(SearchTest, TheReplacedListIsFreedAfterTheNewGridIsShown) {
    Window1* w = start();
    type(w, "an");
    std::weak_ptr<EtPersonuListi> previous = Module1::personulisti();
    std::weak_ptr<EtPerson> previousPerson = Module1::personulisti()->get(1);
    type(w, "n"); // "ann": a new list and grid
    EXPECT_EQ(firstNames(), (QStringList{"Anna"}));
    EXPECT_EQ(gridNames(), (QStringList{"Anna Jonsdottir"}));
    // Still held until the event loop has painted the new grid; then freed.
    EXPECT_FALSE(previous.expired());
    QCoreApplication::processEvents();
    EXPECT_TRUE(previous.expired());
    EXPECT_TRUE(previousPerson.expired());
    EXPECT_EQ(gridNames(), (QStringList{"Anna Jonsdottir"}));
}
