// The find window: criteria lines, the statement they make (every text bound), the people list it
// gives (the same rows as SQL's own count), a failed select, deleting lines and the keys.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "framework/StyleGrid.h"
#include "resources/Module1.h"
#include "search/winFinna.h"
#include "search_fixture.h"

using namespace searchtest;
using search::Criterion;

namespace {

// Drives winFinna through its own fields and actions and judges the people list it leaves in
// Module1. Each test starts with `before` installed there, so comparing shared pointers tells a
// replaced list from one left alone, and the row counts come from separate SQL against the same
// scratch database.
class FindWindowTest : public SearchTest {
protected:
    // The base SetUp comes first because the family and the updates are written to the database it
    // opens. The updates put known texts into places, nickname and memo, so that searches on those
    // columns have a row to find.
    void SetUp() override {
        SearchTest::SetUp();
        fam = modeltest::tree();
        modeltest::execOrFail("update person set f_stadur = 'Reykjavik', memo = 'farmer' where id = ?", {fam["f"]});
        modeltest::execOrFail("update person set d_stadur = 'Akureyri', nickname = 'Magga' where id = ?", {fam["m"]});
        // The doubled apostrophe is SQL's escape for one, so the stored memo reads O'Brien said
        // "hi".
        modeltest::execOrFail("update person set memo = 'O''Brien said \"hi\"' where id = ?", {fam["x"]});
        before = std::make_shared<EtPersonuListi>(QStringLiteral("select * from person order by f_nafn"));
        Module1::setPersonulisti(before);
    }
    // Runs the window's OK with these lines.
    std::shared_ptr<EtPersonuListi> find(const std::vector<Criterion>& lines) {
        // The window is never shown here; the fields are filled and the actions called directly. A
        // criterion's code is used as the index in the combo box, so the codes must follow the
        // order of its entries.
        winFinna w;
        for (const Criterion& c : lines) {
            w.leitaField->setCurrentIndex(c.code);
            w.leit->setText(c.text);
            // The line is made from what both fields hold at this moment, so field and text have
            // to be set before it.
            w.ubAddLina_Action();
        }
        w.pbOK_Action();
        // Gives whatever list is installed now, which is still `before` when the window did not
        // replace it.
        return Module1::personulisti();
    }
    QStringList firstNames(const std::shared_ptr<EtPersonuListi>& list) {
        QStringList out;
        // The list counts from 1, so the last valid index is count() itself.
        for (int i = 1; i <= list->count(); ++i) out << list->get(i)->getFNafn();
        return out;
    }
    // SQL's own count of the persons matching `where` (written by the test, not from the window).
    int sqlCount(const QString& where, const QVariantList& params = {}) {
        // `where` is pasted into the statement as SQL; only `params` are bound, one for each "?".
        return int(db->scalar(QStringLiteral("select count(*) from person where ") + where, params));
    }
    modeltest::Family fam;
    std::shared_ptr<EtPersonuListi> before;
};

} // namespace

// Three lines give four parameters, since code 2 looks in both name columns and binds its text
// twice. The brackets around that pair keep its "or" from taking in the conditions joined by
// "and".
TEST(FindStatement, EveryLineIsAConditionWithItsTextBound) {
    const auto s = search::findStatement({{0, "a'b"}, {2, "x_%\\"}, {3, "18"}});
    EXPECT_EQ(s.sql,
              "select * from person where f_nafn like ? and (f_nafn like ? or s_nafn like ?) and f_ar like ? "
              "order by f_nafn");
    // The text is bound as it stands between two "%": its own "%" and "_" are LIKE wildcards.
    EXPECT_EQ(s.params, QVariantList({"%a'b%", "%x_%\\%", "%x_%\\%", "%18%"}));
    // Everything: one OR of every text column, each with the text bound, as the first or only line.
    const auto all = search::findStatement({{7, "q"}});
    // The column count is taken from the code, so the test still holds when a column is added: n
    // columns need n texts and n - 1 times " or ". The closing "order by" is not counted, as no
    // blank follows its "or".
    const int columns = int(search::everythingColumns().size());
    EXPECT_TRUE(all.sql.startsWith("select * from person where (f_nafn like ? or s_nafn like ? or "));
    EXPECT_EQ(all.sql.count(" or "), columns - 1);
    EXPECT_EQ(all.params.size(), columns);
    // The letter is found nowhere in the SQL, so the text went into the parameters alone.
    EXPECT_FALSE(all.sql.contains("q"));
}

TEST_F(FindWindowTest, RowsMatchSqlsOwnCount) {
    // Each case pairs the window's lines with a condition written by hand. For code 7 the
    // condition names just the one column where the family holds that text, and "0" is false for
    // every row.
    struct Case {
        const char* name;
        std::vector<Criterion> lines;
        QString where;
        QVariantList params;
    } cases[] = {
        {"first name", {{0, "a"}}, "f_nafn like '%a%'"},
        {"two first-name lines must both hold", {{0, "a"}, {0, "r"}}, "f_nafn like '%a%' and f_nafn like '%r%'"},
        {"either name", {{2, "son"}}, "f_nafn like '%son%' or s_nafn like '%son%'"},
        {"either name with a birth year",
         {{2, "son"}, {3, "18"}},
         "(f_nafn like '%son%' or s_nafn like '%son%') and f_ar like '%18%'"},
        {"birth year as text", {{3, "18"}}, "f_ar like '%18%'"},
        {"birth place", {{4, "vik"}}, "f_stadur like '%vik%'"},
        {"death place", {{5, "Akur"}}, "d_stadur like '%Akur%'"},
        {"memo", {{6, "farm"}}, "memo like '%farm%'"},
        {"an empty text: every person with a value", {{0, ""}}, "f_nafn is not null"},
        {"everything: the memo", {{7, "farm"}}, "memo like '%farm%'"},
        {"everything: the nickname", {{7, "Magg"}}, "nickname like '%Magg%'"},
        {"everything and a name", {{7, "Reykja"}, {0, "Pall"}}, "f_stadur like '%Reykja%'"},
        {"an apostrophe and quotes as typed",
         {{6, "O'Brien said \"hi\""}},
         "memo like ?",
         {QStringLiteral("%O'Brien said \"hi\"%")}},
        {"nobody", {{1, "zzz"}}, "0"},
    };
    for (const Case& c : cases) {
        // The previous case left its own list installed; without this reset the comparison with
        // `before` would say nothing about this case.
        Module1::setPersonulisti(before);
        const auto list = find(c.lines);
        // A search that failed would leave `before` in place, so this stops before its rows are
        // counted as a result.
        ASSERT_NE(list, before) << c.name;
        EXPECT_EQ(list->count(), sqlCount(c.where, c.params)) << c.name;
        // Sorting a copy of the names and comparing checks the order without listing the expected
        // names for each case.
        QStringList names = firstNames(list), sorted = names;
        std::stable_sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names, sorted) << c.name << ": ordered by first name";
    }
}

// A "%" in a line's text matches any run of letters and a "_" exactly one, in every kind of line.
TEST_F(FindWindowTest, PercentAndUnderscoreAreWildcards) {
    // The bound pattern has "%" at both ends, so a match may begin inside a word, and letter case
    // is ignored: "J__n" finds Bjarni through "jarn". "A_r" finds nobody because Akureyri has two
    // letters between its "A" and "r", which "A__r" allows for.
    struct Case {
        std::vector<Criterion> lines;
        QStringList firstNames;
    } cases[] = {
        {{{0, "P_ll"}}, {"Pall"}},
        {{{0, "J_n"}}, {"Jon"}},
        {{{0, "J__n"}}, {"Bjarni"}},
        {{{0, "M%a"}}, {"Maria", "Tomas"}},
        {{{1, "Pal_son"}}, {"Ari", "Cecil"}},
        {{{1, "Pal%dottir"}}, {"Bera", "Dora"}},
        {{{2, "B_r"}}, {"Bera"}},
        {{{3, "19_0"}}, {"Ari", "Dora", "Hanna", "Helga", "Ivar", "Pall"}},
        {{{4, "R%k"}}, {"Pall"}},
        {{{5, "A_r"}}, {}},
        {{{5, "A__r"}}, {"Maria"}},
        {{{6, "f%r"}}, {"Pall"}},
        {{{7, "M_gga"}}, {"Maria"}},
        {{{7, "%%"}, {1, "Oth_r"}}, {"Helga", "Karl"}},
    };
    for (const Case& c : cases) {
        // Names the failing case by the text of its first line.
        SCOPED_TRACE(c.lines.front().text.toStdString());
        Module1::setPersonulisti(before);
        EXPECT_EQ(firstNames(find(c.lines)), c.firstNames);
    }
}

TEST_F(FindWindowTest, NoLinesOrCancelLeaveThePeopleListAlone) {
    // OK without a line must not run a select over everybody; the very same list object has to
    // remain.
    EXPECT_EQ(find({}), before);
    winFinna w;
    w.leit->setText("Pall");
    // The line is really added, so it is Cancel, and not a lack of lines, that keeps the list.
    w.ubAddLina_Action();
    w.pbCancel_Action();
    EXPECT_EQ(Module1::personulisti(), before);
}

TEST_F(FindWindowTest, AFailedSelectNeverEmptiesThePeopleList) {
    // With the table renamed the select cannot run. Nothing renames it back, since the scratch
    // database is dropped after each test.
    modeltest::execOrFail("alter table person rename to person_old");
    // An error has to be told apart from a search without matches, which does install an empty
    // list.
    EXPECT_EQ(find({{0, "a"}}), before);
    EXPECT_GT(before->count(), 0);
}

TEST_F(FindWindowTest, ReturnAddsALineAndOnAnEmptyFieldSearches) {
    winFinna w;
    // Shown so that the field can take the focus and so that the later check for a hidden window
    // means something.
    w.show();
    w.leitaField->setCurrentIndex(1);
    w.leit->setFocus();
    QTest::keyClicks(w.leit, "Palsson");
    // The first Return finds text in the field, so it adds a line, empties the field and keeps the
    // chosen column for the next line.
    QTest::keyClick(w.leit, Qt::Key_Return);
    ASSERT_EQ(w.sgLeit->rowCount(), 1);
    EXPECT_EQ(w.sgLeit->cellText(0, 1), "Lastname");
    EXPECT_EQ(w.sgLeit->cellText(0, 2), "Palsson");
    EXPECT_TRUE(w.leit->text().isEmpty());
    EXPECT_EQ(w.leitaField->currentIndex(), 1);
    // Adding a line must not search yet.
    EXPECT_EQ(Module1::personulisti(), before);
    // The field is empty now, so the same key acts as OK: it searches and closes the window.
    QTest::keyClick(w.leit, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Module1::personulisti()->count(), sqlCount("s_nafn like '%Palsson%'"));
}

TEST_F(FindWindowTest, DeleteRemovesTheSelectedLineAndWithoutASelectionNothing) {
    winFinna w;
    for (const char* text : {"a", "b", "c"}) {
        w.leit->setText(text);
        w.addLine();
    }
    // Makes sure no row is selected, whatever adding the lines did to the selection.
    w.sgLeit->clearSelection();
    w.ubDelLina_Action();
    EXPECT_EQ(w.sgLeit->rowCount(), 3);
    // Rows count from 0 here, so row 1 is "b", and "a" and "c" must remain in their order.
    w.sgLeit->selectRow0(1);
    w.ubDelLina_Action();
    ASSERT_EQ(w.lines().size(), 2u);
    EXPECT_EQ(w.lines()[0].text, "a");
    EXPECT_EQ(w.lines()[1].text, "c");
}
