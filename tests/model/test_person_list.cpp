// The people list (loading, index, positions, next id, sort by day of birth), its grid refill, and
// the person's grid rows.
#include <gtest/gtest.h>

#include <functional>

#include "model/row_list.h"
#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/fixtures.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"

using namespace modeltest;

namespace {

// Builds a person without a database. The id is set here because the list indexes persons by it;
// the day is text, and empty unless given.
EtPersonPtr make(int id, const QString& first, const QString& day = {}) {
    auto p = std::make_shared<EtPerson>();
    p->setId(id);
    p->setFNafn(first);
    p->setFDagur(day);
    return p;
}

// Positions in the people list run from 1 to count() inclusive, so the names come out in list
// order.
QStringList names(const EtPersonuListi& list) {
    QStringList out;
    for (int i = 1; i <= list.count(); ++i) out << list.get(i)->getFNafn();
    return out;
}

// Grid rows count from 0, unlike list positions. A cell that does not exist reads as the empty
// text, so a comparison cannot tell a missing cell from an empty one.
QStringList column(const modeltest::RowList& grid, int col) {
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        auto c = grid.row(r)->cellIfAny(col);
        out << (c ? c->text : QString());
    }
    return out;
}

// Changes the shared preferences, so the tests that use it end with setDefaults().
void setPref(const char* key, const char* value) { Module1::preferences->items.setValue(key, value); }

} // namespace

TEST(PeopleList, LoadingSkipsRowsWithoutIdAndIndexesById) {
    TempDatabase db;
    addPerson({"Anna", "A"});
    addPerson({"Bera", "B"});
    // Rows without a usable id, as a select can give them.
    auto list = EtPersonuListi(
        "select * from person union all select 0 as id, 'Zero', '', '', '', '', '', '', '', "
        "0, 0, '', '', '', '', '', '', '', '', '', '', '', '', '' "
        "union all select null, 'Null', '', '', '', '', '', '', '', 0, 0, '', '', '', '', '', "
        "'', '', '', '', '', '', '', ''");
    // The rows with id 0 and null are dropped while loading, so they take no position and Bera
    // stays second.
    EXPECT_EQ(names(list), QStringList({"Anna", "Bera"}));
    EXPECT_EQ(list.getById2(2)->getFNafn(), "Bera");
    EXPECT_FALSE(list.getById2(3));
    // Positions outside 1 to count() give a null pointer and not an error, at both ends.
    EXPECT_FALSE(list.get(0));
    EXPECT_FALSE(list.get(3));
    EtPersonuListi empty("select * from person where id < 0");
    EXPECT_EQ(empty.count(), 0);
    EXPECT_FALSE(empty.get(1));
    // A failing select leaves an empty list, just like one that matches nothing, so a caller
    // cannot tell the two apart by count().
    EtPersonuListi broken("select * from no_such_table");
    EXPECT_EQ(broken.count(), 0);
    EXPECT_TRUE(recorder().messages.isEmpty()) << "a failing select shows nothing";
}

TEST(PeopleList, PositionsAndIndex) {
    EtPersonuListi list;
    list.add(make(1, "A"));
    list.add(nullptr); // ignored
    list.add(make(2, "B"));
    list.add(make(3, "C"));
    auto p = make(9, "P");
    // The position counts from 1 here, so 3 is C. The new person also enters the index under id 9.
    list.replaceInList(3, p);
    EXPECT_EQ(list.get(3), p);
    EXPECT_EQ(list.getById2(9), p);
    auto first = list.get(1);
    // This method counts from 0, unlike get() and replaceInList(), so 0 removes A, the person at
    // get(1). Mixing the two up removes a neighbour.
    list.eydaUrLista(0);
    EXPECT_EQ(names(list), QStringList({"B", "P"}));
    EXPECT_EQ(list.getById2(1), first) << "removing leaves the index";
    list.eydaUrLista(5); // outside: nothing happens
    EXPECT_EQ(list.count(), 2);
    // Two persons with the same id: both listed, the index holds the later one; setById replaces both.
    auto twinA = make(4, "T1"), twinB = make(4, "T2");
    list.add(twinA);
    list.add(twinB);
    // The index has room for one person per id, so the twin added last takes the place of the
    // first, though both keep their positions.
    EXPECT_EQ(list.getById2(4), twinB);
    auto replacement = make(4, "R");
    // The replacement goes by id through the whole list and not through the index, which would
    // reach twinB alone; so R appears twice.
    list.setById(4, replacement);
    EXPECT_EQ(names(list), QStringList({"B", "P", "R", "R"}));
}

// An empty table gives 1. After ids 1, 2 and 7 the next is 7 + 1 = 8, and the gap from 3 to 6 is
// not filled. The lists asked are empty themselves, so the answer cannot come from their own
// persons.
TEST(PeopleList, NextIdComesFromTheDatabase) {
    TempDatabase db;
    EXPECT_EQ(EtPersonuListi().nextId(), 1);
    for (int id : {1, 2, 7}) addPerson({"P", "Q", "", "", "", 0, 0, "", "", "", "", id});
    EXPECT_EQ(EtPersonuListi().nextId(), 8);
}

// The days are compared as numbers: as text "10" would come before "2". An empty day sorts first,
// and twoA stays ahead of twoB because equal days keep their order. Sorting moves positions only,
// so lookup by id still works.
TEST(PeopleList, OrderByDayOfBirthIsStableAndNumeric) {
    EtPersonuListi list;
    list.add(make(1, "ten", "10"));
    list.add(make(2, "twoA", "2"));
    list.add(make(3, "none", ""));
    list.add(make(4, "twoB", "2"));
    list.orderByFdagur();
    EXPECT_EQ(names(list), QStringList({"none", "twoA", "twoB", "ten"}));
    EXPECT_EQ(list.getById2(1)->getFNafn(), "ten");
}

TEST(PeopleListGrid, SubscribeRefillAndReload) {
    TempDatabase db;
    addPerson({"Anna", "A", "5", "3", "1950", 0, 0, "Vik"});
    addPerson({"Bera", "B", "", "", "1960", 0, 0, "Hof"});
    auto list = std::make_shared<EtPersonuListi>("select * from person order by f_nafn");
    modeltest::RowList g1, g2;
    // Subscribing fills the grid at once from the persons already loaded; no reload is needed
    // before the first look.
    list->subscribePeopleList(&g1);
    list->subscribePeopleList(&g2);
    EXPECT_EQ(column(g1, 1), QStringList({"Anna A", "Bera B"}));
    EXPECT_EQ(column(g2, 2), QStringList({"5 Mar 1950", " 1960"}));
    EXPECT_EQ(column(g2, 3), QStringList({"Vik", "Hof"}));
    // Each row carries its person in itemData, which is how a selected row leads back to the
    // record. Row 1 is the second row, hence Bera.
    EXPECT_EQ(std::dynamic_pointer_cast<EtPerson>(g1.row(1)->itemData)->getFNafn(), "Bera");
    // Drawing must be on again after a fill; a grid left with drawing off would not show its new
    // rows.
    EXPECT_TRUE(g1.drawingEnabled());

    // sql() replaces the list's persons and refills both subscribed grids, not just the first.
    list->sql("select * from person where f_nafn = 'Bera'");
    EXPECT_EQ(column(g1, 1), QStringList({"Bera B"}));
    EXPECT_EQ(column(g2, 1), QStringList({"Bera B"}));
    // A select that works but finds nothing does empty the grids, unlike the failing select
    // further down.
    list->sql("select * from person where 0");
    EXPECT_EQ(g1.rowCount(), 0);
    addPerson({"Cara", "C"});
    list->sql("select * from person");
    ASSERT_EQ(g1.rowCount(), 3);
    list->sql("select * from missing_table"); // a failing select leaves the grids as they were
    // After a failure the list and its grids differ: the list is empty while the grids still show
    // three rows, so a grid's row count does not stand for the list's.
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(g1.rowCount(), 3);
    {
        // A grid that is gone is skipped.
        auto g3 = std::make_unique<modeltest::RowList>();
        // The list is handed a plain pointer and does not own the grid, which is destroyed at the
        // end of this block.
        list->subscribePeopleList(g3.get());
    }
    // This reload runs with the third grid already destroyed. It must pass over that one and still
    // fill the others.
    list->sql("select * from person");
    EXPECT_EQ(g2.rowCount(), 3);
}

TEST(PeopleListGrid, ReloadKeepsContactFieldsSoASaveLosesNothing) {
    TempDatabase db;
    const int id = addPerson({"Anna", "A"});
    // The id is forced to 0 because sql() differs from the loading constructor here: the
    // constructor drops such a row, the reload keeps it.
    db.exec("update person set nickname = 'Anka', suffix = 'Jr', sex = '1', id = 0 where id = ?", {id});
    EtPersonuListi list;
    list.sql("select * from person");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.get(1)->getId(), 0) << "the reload keeps a row whose id is 0";
    // A save replaces the whole row, so contact fields not read by the reload would be written
    // back empty.
    EXPECT_EQ(list.get(1)->nickName(), "Anka");
    EXPECT_EQ(list.get(1)->suffix, "Jr");
    EXPECT_EQ(list.get(1)->sex(), 1);
}

TEST(PersonRows, PeopleGridRowFollowsPreferences) {
    TempDatabase db;
    const int id = addPerson({"Anna", "Berg", "5", "3", "0", 0, 0, "Vik"});
    auto p = EtPersonuListi("select * from person").get(1);
    ASSERT_TRUE(p);
    modeltest::RowList grid;
    // The preference decides what column 2 holds: the birth year with alignment 1, or the birth
    // place with alignment 0.
    setPref("peoplegrid", "fullNameBirthYear");
    auto row = p->getNafnFArCells(&grid);
    EXPECT_EQ(row->itemData, p);
    EXPECT_EQ(row->cell(1).text, "Anna Berg");
    EXPECT_EQ(row->cell(1).leftIndent, 5);
    EXPECT_EQ(row->cell(2).alignment, 1);
    EXPECT_EQ(row->cell(2).text, QString()) << "the year setter stored \"0\" as empty";
    setPref("peoplegrid", "fullNameBirthPlace");
    row = p->getNafnFArCells(&grid);
    EXPECT_EQ(row->cell(2).text, "Vik");
    EXPECT_EQ(row->cell(2).alignment, 0);

    // A stored "0" that reached the field directly shows as "0" in the people grid but not in the year column.
    db.exec("update person set f_ar = '1970' where id = ?", {id});
    // The person is loaded again because p still holds the values read before the update.
    auto q = EtPersonuListi("select * from person").get(1);
    // With "year" set to "true" column 2 shows the birth year alone; with "false" it shows the
    // full date text.
    setPref("year", "true");
    EXPECT_EQ(q->getNafnFDagurFStadurRow(&grid)->cell(2).text, "1970");
    setPref("year", "false");
    EXPECT_EQ(q->getNafnFDagurFStadurRow(&grid)->cell(2).text, "5 Mar 1970");
    auto full = q->getRow(&grid);
    EXPECT_EQ(full->cell(3).text, "Vik");
    EXPECT_EQ(q->getLeitarRow(&grid)->cell(2).text, "5 Mar 1970");
    Module1::preferences->setDefaults();
}

// Every row that shows a birth year or date tells its grid to sort that column by number or by
// date, and a date cell carries its date; the kin panes, the family pane, the people grid and the
// pickers take their rows from these.
TEST(PersonRows, YearAndDateColumnsDeclareTheirKinds) {
    using framework::StyleGridCell;
    using Sink = framework::StyleGridRowSink;
    TempDatabase db;
    addPerson({"Anna", "Berg", "5", "3", "1970", 0, 0, "Vik"});
    auto p = EtPersonuListi("select * from person").get(1);
    ASSERT_TRUE(p);
    // Each case names the preference to set, the method that makes the row, the column to look at,
    // and the kind and date key expected there.
    struct Case {
        const char* what;
        const char *pref, *value;
        std::function<framework::StyleGridRowPtr(Sink*)> make;
        int column, kind;
        qint64 date;
    };
    const qint64 birth = StyleGridCell::dateKey(1970, 3, 5);
    // The last case is a living person: the death column is still declared a date column while its
    // cell has no date. The kind belongs to the column, the date to the cell.
    const Case cases[] = {
        {"people grid, years", "peoplegrid", "fullNameBirthYear", [&](Sink* g) { return p->getNafnFArCells(g); }, 2,
         Sink::numberCells, StyleGridCell::noDate},
        {"people grid, places", "peoplegrid", "fullNameBirthPlace", [&](Sink* g) { return p->getNafnFArCells(g); }, 2,
         0, StyleGridCell::noDate},
        {"kin and family rows, years", "year", "true", [&](Sink* g) { return p->getNafnFDagurFStadurRow(g); }, 2,
         Sink::numberCells, StyleGridCell::noDate},
        {"kin and family rows, dates", "year", "false", [&](Sink* g) { return p->getNafnFDagurFStadurRow(g); }, 2,
         Sink::dateCells, birth},
        {"person picker", "year", "false", [&](Sink* g) { return p->getLeitarRow(g); }, 2, Sink::dateCells, birth},
        {"full row, death", "year", "false", [&](Sink* g) { return p->getRow(g); }, 4, Sink::dateCells,
         StyleGridCell::noDate},
    };
    for (const Case& c : cases) {
        setPref(c.pref, c.value);
        modeltest::RowList grid;
        // The column starts with a value that no case expects, so a row method that leaves it
        // alone is caught. This matters for the places case, where the expected 0 would otherwise
        // be met by doing nothing.
        grid.setColumnCellFactoryID(c.column, 99);
        auto row = c.make(&grid);
        EXPECT_EQ(grid.columnCellFactoryID(c.column), c.kind) << c.what;
        EXPECT_EQ(row->cell(c.column).sortDate, c.date) << c.what;
    }
    Module1::preferences->setDefaults();
}

TEST(PersonRows, SiblingIconsAndThumbnailRow) {
    TempDatabase db;
    addPerson({"Anna", "Berg", "", "", "1950"});
    auto p = EtPersonuListi("select * from person").get(1);
    modeltest::RowList grid;
    // Kinds 0 to 2 choose the full, mother's or father's sibling icon. Another value, such as 3,
    // still gives a picture cell, but without a picture.
    struct Case {
        int kind;
        framework::PicturePtr icon;
    } cases[] = {{0, x_fullsibling()}, {1, x_mothersibling()}, {2, x_fathersibling()}, {3, nullptr}};
    // If an icon were missing it would be null, and a row without a picture would then match it,
    // so the loop below would prove nothing.
    ASSERT_TRUE(x_fullsibling() && x_mothersibling() && x_fathersibling());
    for (const auto& c : cases) {
        auto row = p->getNafnFDagurFStadurSystkyniRow(&grid, c.kind);
        EXPECT_EQ(row->cell(4).kind, int(framework::StyleGridCell::PictureCell));
        EXPECT_EQ(row->cell(4).picture, c.icon) << c.kind;
        EXPECT_EQ(row->cell(1).text, "Anna Berg");
    }
    auto row = p->getNafnFArCells1(&grid);
    ASSERT_TRUE(row->cell(1).picture);
    EXPECT_EQ(row->cell(1).picture->height(), 40);
    // Compares pointers, not pixels: a person without a picture shares the one cached "noperson"
    // image.
    EXPECT_EQ(row->cell(1).picture,
              std::dynamic_pointer_cast<framework::Picture>(Module1::cachecontrol->lookup("noperson")));
    EXPECT_EQ(row->cell(1).pictureOffsetX, 5);
    EXPECT_EQ(row->cell(2).text, "\nAnna Berg");
    EXPECT_EQ(row->cell(3).text, "1950");
    // The age depends on the day the test runs, so the test asks only that there is some text.
    EXPECT_FALSE(row->cell(4).text.isEmpty());
    auto unborn = std::make_shared<EtPerson>();
    EXPECT_EQ(unborn->getNafnFArCells1(&grid)->cell(4).text, QString()) << "no age below 1";
}

TEST(PersonRows, GrandparentsAndGrandchildren) {
    TempDatabase db;
    Family fam = tree();
    // Loads the person afresh from the database by id; the relatives in the rows below are found
    // from there.
    auto load = [](int id) { return EtPersonuListi("select * from person where id=" + QString::number(id)).get(1); };
    modeltest::RowList up;
    load(fam["c1"])->getOmmurOgAfarRows(&up);
    EXPECT_EQ(column(up, 1), QStringList({"Jon Gudmundsson", "Anna Wife", "Bjarni Husband", "Sigga Gudmundsdottir"}));
    EXPECT_EQ(std::dynamic_pointer_cast<EtPerson>(up.row(0)->itemData)->getId(), fam["g1"]);
    modeltest::RowList half;
    load(fam["f"])->getOmmurOgAfarRows(&half); // f has no mother's parents recorded (w1 has none)
    // Grandparents that are not recorded give no blank rows, so the result has two rows and not
    // four, and a row's number does not tell which grandparent it is.
    EXPECT_EQ(column(half, 1), QStringList({"Gudmundur Eldri", "Gudrun Eldri"}));

    modeltest::RowList down;
    load(fam["m"])->getBarnaBornGrid(&down);
    // Children of m by birth-year text: c2 (none), c3 (1890), c1 (1950), hm (1955).
    EXPECT_EQ(column(down, 1), QStringList({"Hanna Tomasdottir", "Fjola Aradottir", "Gisli Arason"}));
    EXPECT_EQ(column(down, 2), QStringList({"1920", "1975", "1977"}));
    // Columns 3 and 4 name the grandchild's two parents, one from the family of m and the other
    // the spouse.
    EXPECT_EQ(column(down, 3), QStringList({"Tomas Spouse", "Ari Palsson", "Ari Palsson"}));
    EXPECT_EQ(column(down, 4), QStringList({"Cecil Palsson", "Sara Spouse", "Sara Spouse"}));
    // The same grid is used again with three rows still in it, so the zero below shows that the
    // method clears old rows even when it has none to add.
    load(fam["gc1"])->getBarnaBornGrid(&down);
    EXPECT_EQ(down.rowCount(), 0) << "no children empties the grid";
}
