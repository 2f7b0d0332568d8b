// The person picker: searching, choosing and cancelling, on the real window.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "editors/winLeit.h"
#include "widgets/ProgressWheel.h"
#include "model/EtPerson.h"
#include "test_person_fixture.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSearchField.h"

using persontest::PersonDbTest;

namespace {

// Seeds seven people anew for each test and keeps their row ids, so a test can tell which person
// was chosen even where several names match the same text.
class PickerTest : public PersonDbTest {
protected:
    void SetUp() override {
        PersonDbTest::SetUp();
        anna = addPerson("Anna", "Jonsdottir");
        jon = addPerson("Jon", "Annason"); // matches "anna" by surname
        both = addPerson("Hanna", "Hannasdottir"); // matches by both names: listed once
        other = addPerson("Pall", "Petursson");
        percent = addPerson("100%", "Ok");
        under = addPerson("a_b", "Under");
        quote = addPerson("O'Brien", "\"Quoted\"");
    }

    // Types a text into the picker's search field and accepts it with Return.
    static void search(winLeit& w, const QString& text) {
        // Keys go to the inner edit field. Selecting everything first makes the typed text replace
        // the previous search, so one window can be searched repeatedly.
        QLineEdit* edit = w.ifkSearchField1->editField();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Sorts the names so that comparisons do not depend on the grid's row order. Rows count from 0
    // but columns from 1, so column 1 is the name. Duplicates are kept, which makes a person
    // listed twice fail the comparison.
    static QStringList names(const winLeit& w) {
        QStringList out;
        for (int r = 0; r < w.folkGrid->rowCount(); ++r) out << w.folkGrid->cellText(r, 1);
        out.sort();
        return out;
    }

    int anna = 0, jon = 0, both = 0, other = 0, percent = 0, under = 0, quote = 0;
};

} // namespace

TEST_F(PickerTest, FormAsDesigned) {
    winLeit w;
    EXPECT_EQ(w.windowTitle(), "Search");
    EXPECT_EQ(w.size(), QSize(681, 379));
    EXPECT_EQ(w.folkGrid->geometry(), QRect(25, 50, 636, 277));
    EXPECT_EQ(w.folkGrid->columnCount(), 3);
    EXPECT_EQ(w.folkGrid->gridModel()->heading(1), "Name");
    EXPECT_EQ(w.folkGrid->gridModel()->heading(2), "Birth day");
    EXPECT_EQ(w.folkGrid->gridModel()->heading(3), "Place of birth");
    EXPECT_EQ(w.folkGrid->rowCount(), 0);
    EXPECT_EQ(w.pbOK->geometry(), QRect(576, 339, 85, 20));
    EXPECT_EQ(w.pbCancel->geometry(), QRect(479, 339, 85, 20));
    // A dialog presses its default button on Return, which here would confirm the choice instead
    // of only searching.
    EXPECT_FALSE(w.pbOK->isDefault());
    EXPECT_EQ(w.ifkSearchField1->geometry(), QRect(381, 14, 280, 32));
    EXPECT_FALSE(w.ifkSearchField1->useLiveSearch());
    EXPECT_FALSE(w.ProgressWheel1->isVisible());
    EXPECT_EQ(w.persona, nullptr);
}

TEST_F(PickerTest, SearchMatchesGivenNameOrSurnameEachPersonOnce) {
    winLeit w;
    w.show();
    // The text may match anywhere in a name, whatever its case: "n_a" finds the "nna" in Anna,
    // Hanna and Annason. "J_n" finds "Jon" in both Jon and Jonsdottir, while "J__n" would need two
    // letters between J and n and finds nobody.
    struct Case {
        QString text;
        QStringList expected;
    } cases[] = {
        {"anna", {"Anna Jonsdottir", "Hanna Hannasdottir", "Jon Annason"}},
        {"PALL", {"Pall Petursson"}},
        {"zzz", {}},
        // The user's percent sign and underscore are wildcards of the pattern: "%" any run of
        // letters, "_" exactly one.
        {"%",
         {"100% Ok", "Anna Jonsdottir", "Hanna Hannasdottir", "Jon Annason", "O'Brien \"Quoted\"", "Pall Petursson",
          "a_b Under"}},
        {"a_b", {"a_b Under"}},
        {"n_a", {"Anna Jonsdottir", "Hanna Hannasdottir", "Jon Annason"}},
        {"J_n", {"Anna Jonsdottir", "Jon Annason"}},
        {"J__n", {}},
        {"P%n", {"Pall Petursson"}},
        {"0%", {"100% Ok"}},
        // Quotes are ordinary characters.
        {"O'B", {"O'Brien \"Quoted\""}},
        {"\"Quo", {"O'Brien \"Quoted\""}},
    };
    // All cases share one window, so each search must replace the rows of the one before: "zzz"
    // has to clear the row that "PALL" left.
    for (const auto& c : cases) {
        search(w, c.text);
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(names(w), expected) << c.text.toStdString();
        EXPECT_FALSE(w.isHidden()) << "Return searches and never confirms";
    }
}

TEST_F(PickerTest, EmptyTextOrTypingWithoutReturnKeepsTheRows) {
    winLeit w;
    w.show();
    search(w, "Pall");
    ASSERT_EQ(w.folkGrid->rowCount(), 1);
    QLineEdit* edit = w.ifkSearchField1->editField();
    edit->selectAll();
    // Deletes the selected text, so the Return that follows is pressed on an empty field. The
    // single row must stay; treating empty text as a pattern that fits everybody would list all
    // seven people.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(names(w), QStringList{"Pall Petursson"});
    QTest::keyClicks(edit, "anna"); // no Return: no search
    EXPECT_EQ(names(w), QStringList{"Pall Petursson"});
}

TEST_F(PickerTest, RowsCarryTheirPersonWithBirthDateAndPlace) {
    const int id = addFull({{"f_nafn", "Bjorg"},
                            {"s_nafn", "Bjarnadottir"},
                            {"f_dagur", "7"},
                            {"f_manudur", "3"},
                            {"f_ar", "1901"},
                            {"f_stadur", "Akureyri"}});
    winLeit w;
    // The window is never shown here; the key events are sent straight to the field, so searching
    // works all the same.
    search(w, "Bjorg");
    ASSERT_EQ(w.folkGrid->rowCount(), 1);
    auto row = w.folkGrid->row(0);
    // The row holds its person under a general type. The cast gives null if the row carries
    // nothing or something else, and the assertion stops the test before the pointer is used.
    auto p = std::dynamic_pointer_cast<EtPerson>(row->itemData);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getId(), id);
    // Day 7, month 3 and year 1901 are stored as separate values and joined into one text for the
    // column.
    EXPECT_EQ(row->cellText(2), "7 Mar 1901");
    EXPECT_EQ(row->cellText(3), "Akureyri");
}

TEST_F(PickerTest, OkWithoutSelectionBeepsAndStaysOpen) {
    winLeit w;
    w.show();
    search(w, "anna");
    w.pbOK->click();
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(w.isVisible());
    // The beep alone is not enough: the caller reads persona, so it must stay null when no row was
    // selected.
    EXPECT_EQ(w.persona, nullptr);
}

TEST_F(PickerTest, OkAfterSortingGivesTheSelectedRowsPerson) {
    winLeit w;
    w.show();
    search(w, "anna");
    // The first click puts Anna on row 0, the second turns the order round and puts Jon there. The
    // id check at the end shows that each person moves together with the row's text.
    w.folkGrid->Event_ColumnHeaderClick(1); // sorted by name: Anna, Hanna, Jon
    w.folkGrid->Event_ColumnHeaderClick(1); // again: reversed
    // Stops the test if the order is not as expected, since selecting row 0 would then stand for
    // another person.
    ASSERT_EQ(w.folkGrid->cellText(0, 1), "Jon Annason");
    w.folkGrid->selectRow0(0);
    w.pbOK->click();
    EXPECT_TRUE(w.isHidden());
    ASSERT_TRUE(w.persona);
    EXPECT_EQ(w.persona->getId(), jon);
}

TEST_F(PickerTest, DoubleClickChoosesTheRow) {
    winLeit w;
    w.show();
    search(w, "Pall");
    // Mouse events must go to the viewport, because visualRect gives the cell in the viewport's
    // coordinates.
    QWidget* vp = w.folkGrid->viewport();
    const QRect cell = w.folkGrid->visualRect(w.folkGrid->model()->index(0, 0));
    // The plain click comes first, as with a real mouse, so the double click lands on a row that
    // has already been clicked.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_TRUE(w.persona);
    EXPECT_EQ(w.persona->getId(), other);
}

// The entry operation runs the real modal loop and frees its window; Cancel after choosing a row
// gives nothing, as does Escape.
TEST_F(PickerTest, InitReturnsTheChoiceOrNothing) {
    // Runs one complete pick; how is 0 for OK, 1 for Cancel and 2 for Escape. The action has to be
    // queued before init, which blocks until the window closes. That blocking also keeps the
    // captured references valid while the action runs.
    auto pick = [&](const QString& text, int how) {
        whenModal([&](QWidget* modal) {
            auto* w = qobject_cast<winLeit*>(modal);
            ASSERT_TRUE(w);
            search(*w, text);
            // A row is selected in all three cases, so a null result from Cancel or Escape cannot
            // come from a missing selection.
            w->folkGrid->selectRow0(0);
            if (how == 0) w->pbOK->click();
            if (how == 1) w->pbCancel->click();
            if (how == 2) QTest::keyClick(w->folkGrid, Qt::Key_Escape);
        });
        return winLeit::init();
    };
    auto chosen = pick("Pall", 0);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->getId(), other);
    EXPECT_EQ(pick("Pall", 1), nullptr);
    EXPECT_EQ(pick("Pall", 2), nullptr);
    // Lets queued events run before looking for leftovers. topLevelWidgets also lists hidden
    // widgets, so a window that was closed but not freed would still be found.
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<winLeit*>(top));
}
