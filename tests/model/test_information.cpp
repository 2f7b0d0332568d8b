/*
 * Exercises an information item first in memory and then through a database. The date tests set
 * day, month and year numbers and read back the joined text, whose month names come from a table
 * the item holds. The row test turns an item into grid cells and checks that the from and to
 * columns carry sortable date keys. The database tests save items made by one helper, read them
 * back through a list built from a query, and check what the list does with missing columns,
 * failing queries and filters.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "db_fixtures.h"
#include "framework/Localization.h"
#include "model/row_list.h"
#include "model/EtDB.h"
#include "model/EtInformation.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

namespace {

// The dates and the id are left as the constructor set them, so the first save of such an item
// makes a new row.
EtInformationPtr item(int persid, const QString& info, const QString& text) {
    auto u = std::make_shared<EtInformation>();
    u->setPersId(persid);
    u->setInfo(info);
    u->setTexti(text);
    return u;
}

} // namespace

TEST(InformationDates, DisplayTexts) {
    struct Case {
        int day, month, year;
        QString expected;
    };
    // The three parts are joined with single spaces and the month number is looked up as text.
    // Month 0 finds the entry "0", so 0/0/1990 gives "0 0 1990". Month 13 finds nothing and leaves
    // an empty middle, hence the two spaces in "5  1990". Only when all three numbers are 0 is the
    // whole text empty.
    const std::vector<Case> cases = {
        {5, 1, 1990, "5 " + Tungumal::kJan() + " 1990"},
        {0, 1, 1990, "0 " + Tungumal::kJan() + " 1990"},
        {0, 0, 1990, "0 0 1990"},
        {12, 0, 0, "12 0 0"},
        {31, 12, 0, "31 " + Tungumal::kDec() + " 0"},
        {0, 0, 0, ""},
        {5, 13, 1990, "5  1990"},
        {-3, -1, 7, "-3  7"},
    };
    for (const auto& c : cases) {
        EtInformation u;
        u.setFDagur(c.day);
        u.setFManudur(c.month);
        u.setFAr(c.year);
        u.setTDagur(c.day);
        u.setTManudur(c.month);
        u.setTAr(c.year);
        EXPECT_EQ(u.getFullaFraDagsetningu(), c.expected) << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(u.getFullaTilDagsetningu(), c.expected);
    }
    EtInformation u;
    // Twelve months plus the entry for "0", which stands for a month not given.
    EXPECT_EQ(u.manudir.count(), 13);
    EXPECT_EQ(u.manudir.value("0"), "0");
    EXPECT_EQ(u.manudir.value("6"), Tungumal::kJun());
}

// The month names are those of the language in force when the item is made; an item keeps the
// names it was made with.
TEST(InformationDates, MonthNamesFollowALanguageChange) {
    EtInformation before;
    const QString janBefore = before.manudir.value("1");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("is.strings"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split after \xba because the next letter, "a", is a hex digit and would be
    // read as part of the escape.
    f.write(
        "Tungumal.kJan=jan\xc3\xba"
        "ar\nTungumal.kDec=des\n");
    // Closing writes the buffered bytes out, so the loader, which opens the file by name, finds
    // them.
    f.close();
    ASSERT_TRUE(framework::loadStringsFile(f.fileName()));
    EtInformation after;
    after.setFDagur(5);
    after.setFManudur(1);
    after.setFAr(1990);
    EXPECT_EQ(after.getFullaFraDagsetningu(), QString::fromUtf8("5 jan\xc3\xba"
                                                                "ar 1990"));
    EXPECT_EQ(after.manudir.value("12"), "des");
    EXPECT_EQ(before.manudir.value("1"), janBefore);
    // The loaded texts are shared by the whole process; without the reset, later tests would
    // compare against these names.
    framework::resetLocalization();
    EXPECT_EQ(EtInformation().manudir.value("1"), Tungumal::kJan());
}

TEST(InformationRow, CellsAndItemData) {
    modeltest::RowList grid;
    grid.setColumnCount(4);
    auto u = item(1, "Education", "University\nof Iceland");
    u->setFAr(1990);
    auto row = u->getRow(&grid);
    EXPECT_EQ(row->cellText(1), "Education");
    EXPECT_EQ(row->cellText(2), "0 0 1990");
    EXPECT_EQ(row->cellText(3), "");
    EXPECT_EQ(row->cellText(4), "University\nof Iceland");
    EXPECT_EQ(row->cellIfAny(4)->alignment, 10);
    EXPECT_EQ(row->itemData, u);
    // From and to sort as dates.
    EXPECT_EQ(row->cell(2).sortDate, framework::StyleGridCell::dateKey(1990, 0, 0));
    // A date of three zeros has no key at all, while a lone year still gets one.
    EXPECT_EQ(row->cell(3).sortDate, framework::StyleGridCell::noDate);
    // The test sets nothing but the column count, so it is getRow that marks these columns as date
    // cells.
    EXPECT_EQ(grid.columnCellFactoryID(2), framework::StyleGridRowSink::dateCells);
    EXPECT_EQ(grid.columnCellFactoryID(3), framework::StyleGridRowSink::dateCells);
}

using Information = DbTest;

TEST_F(Information, SaveLoadAndDeleteKeepEveryField) {
    open();
    auto u = item(7, "Baptism", "Holar");
    u->setFDagur(5);
    u->setFManudur(1);
    u->setFAr(1990);
    u->setTDagur(31);
    u->setTManudur(12);
    u->setTAr(2001);
    u->save();
    ASSERT_GT(u->id(), 0);

    // The item now has an id, so this save must replace its row; a second insert would make the
    // count 2.
    u->setTexti("Holar church");
    u->save();
    EXPECT_EQ(scalar("select count(*) from upplysingar"), "1");

    EtInformationList list("select * from upplysingar where persid = ?", {7});
    ASSERT_EQ(list.count(), 1);
    auto back = list.get(1);
    EXPECT_EQ(back->id(), u->id());
    EXPECT_EQ(back->texti(), "Holar church");
    EXPECT_EQ(back->info(), "Baptism");
    EXPECT_EQ(
        QList<int>({back->fDagur(), back->fManudur(), back->fAr(), back->tDagur(), back->tManudur(), back->tAr()}),
        QList<int>({5, 1, 1990, 31, 12, 2001}));
    // SQLite can store a number as text, and reading it back as an int would hide that.
    EXPECT_EQ(scalar("select typeof(far) from upplysingar"), "integer");

    back->Delete();
    EXPECT_EQ(scalar("select count(*) from upplysingar"), "0");
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Information, ListTakesOnlyRowsWithIds) {
    open();
    for (const char* t : {"a", "b", "c"}) item(1, "Job", t)->save();
    EtInformationList list("select * from upplysingar order by id");
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.get(1)->texti(), "a");
    // Positions run from 1 to count(), and those on either side give null.
    for (int k : {0, 4}) EXPECT_EQ(list.get(k), nullptr);

    EtInformationList noIds(
        "select persid, info, texti, fdagur, fmanudur, far, tdagur, tmanudur, tar "
        "from upplysingar");
    EXPECT_EQ(noIds.count(), 0);
    EtInformationList failing("select * from nosuchtable");
    EXPECT_EQ(failing.count(), 0);
    // With an id column present, the other columns must be there too, and here persid and the
    // dates are lacking. Without an id column the rows are just skipped, as above.
    EXPECT_THROW(EtInformationList("select id, info, texti from upplysingar"), std::invalid_argument);
}

TEST_F(Information, TypeTextsAreDistinctSortedAndFiltered) {
    open();
    EtInformationList none;
    EXPECT_TRUE(none.getListi().isEmpty());
    for (const char* t : {"Job", "Education", "Job", "Burial", "100% sure", "Jo_b"}) item(1, t, "")->save();
    // The list was made without a query, so the texts come from the table itself. The second "Job"
    // is dropped, and "Jo_b" comes before "Job" because "_" sorts below "b".
    EXPECT_EQ(none.getListi(), (QStringList{"100% sure", "Burial", "Education", "Jo_b", "Job"}));
    // The filter matches anywhere in the text: "100% sure" and "Burial" both contain "ur".
    EXPECT_EQ(none.getListi("ur"), (QStringList{"100% sure", "Burial"}));
    EXPECT_EQ(none.getListi("o'b"), QStringList()); // a quote is only text
    EXPECT_EQ(none.getListi("J_b"), QStringList{"Job"}); // "_" matches any one character
    EXPECT_EQ(none.count(), 0);
}
