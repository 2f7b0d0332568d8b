/*
 * Checks how a source record is saved to, loaded from and deleted from the heimildir table, and
 * how it is laid out as a grid row. Records go in through save() or as raw SQL, and come back
 * through scalar() or an EtHeimildaListi built from a query. The list can be asked by position
 * with get() or by id with getbyId(), and several tests pin down where the two answers differ.
 */
#include <gtest/gtest.h>

#include "db_fixtures.h"
#include "model/row_list.h"
#include "model/EtDB.h"
#include "model/EtHeimild.h"
#include "resources/Module1.h"

namespace {

// The id stays unset, so the first save() has to give one; a test that needs a known id sets it
// afterwards.
EtHeimildPtr source(int persid, const QString& text, int reliability) {
    auto h = std::make_shared<EtHeimild>();
    h->setPersId(persid);
    h->setTexti(text);
    h->areydanleiki = reliability;
    return h;
}

} // namespace

using Source = DbTest;

TEST_F(Source, SaveStoresReliabilityAsDigitsAndReplacesTheRow) {
    open();
    auto h = source(4, "Church book of Holar", 75);
    h->save();
    ASSERT_GT(h->id(), 0);
    // The storage type is checked along with the value: a reliability stored as a number would
    // read "integer:75".
    EXPECT_EQ(scalar("select typeof(areydanleiki) || ':' || areydanleiki from heimildir"), "text:75");

    // The record does not carry this mark. Finding it null after the second save shows that the
    // row was replaced as a whole, not updated in place.
    exec("update heimildir set field_name = 'old'");
    h->areydanleiki = 60;
    h->save();
    EXPECT_EQ(scalar("select count(*) from heimildir"), "1");
    EXPECT_TRUE(scalar("select field_name from heimildir").isNull());

    EtHeimildaListi list("select * from heimildir");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.get(1)->areydanleiki, 60);
    EXPECT_EQ(list.get(1)->persId(), 4);
    EXPECT_EQ(list.get(1)->texti(), "Church book of Holar");

    h->Delete();
    EXPECT_EQ(scalar("select count(*) from heimildir"), "0");
}

TEST_F(Source, RowsWithoutTextNeverEnterTheList) {
    open();
    exec("insert into heimildir (id, persid, heimild, areydanleiki) values (1, 1, 'First', '10')");
    exec("insert into heimildir (id, persid, heimild, areydanleiki) values (2, 1, '', '20')");
    exec("insert into heimildir (id, persid, heimild, areydanleiki) values (3, 1, null, '30')");
    // Spaces count as text, so this row is kept, unlike the empty and the null one; its null
    // reliability loads as 0.
    exec("insert into heimildir (id, persid, heimild, areydanleiki) values (4, 1, '   ', null)");
    EtHeimildaListi list("select * from heimildir order by id");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.get(1)->id(), 1);
    EXPECT_EQ(list.get(2)->texti(), "   ");
    EXPECT_EQ(list.get(2)->areydanleiki, 0);
    EXPECT_EQ(list.getbyId(2), nullptr);
    EXPECT_EQ(list.getbyId(3), nullptr);
    EXPECT_EQ(list.getbyId(4), list.get(2));
}

// The query returns only the text column. The id and reliability it lacks load as 0 instead of
// failing.
TEST_F(Source, DistinctTextsGiveSourcesWithoutIds) {
    open();
    for (const char* t : {"Parish", "Census", "Parish"}) source(1, t, 50)->save();
    EtHeimildaListi list("select distinct heimild from heimildir order by heimild");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.get(1)->texti(), "Census");
    EXPECT_EQ(list.get(2)->texti(), "Parish");
    EXPECT_EQ(list.get(1)->id(), 0);
    EXPECT_EQ(list.get(1)->areydanleiki, 0);
    // Both records have id 0 and share one key in the id index, where the later one, "Parish",
    // takes the place of "Census".
    EXPECT_EQ(list.idListi->count(), 1);
    EXPECT_EQ(list.getbyId(0), list.get(2));
}

TEST_F(Source, MissingKeysGiveNothing) {
    open();
    EtHeimildaListi failing("select * from nosuchtable");
    EXPECT_EQ(failing.count(), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
    EtHeimildaListi list;
    // Two records with the same id both keep their positions, while the lookup by id gives the one
    // added last.
    auto a = source(1, "A", 1);
    a->setId(12);
    auto b = source(1, "B", 2);
    b->setId(12);
    list.add(a);
    list.add(b);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.get(1), a);
    EXPECT_EQ(list.getbyId(12), b);
    // Positions start at 1, so with two entries 0, 3 and -1 all fall outside.
    for (int k : {0, 3, -1}) EXPECT_EQ(list.get(k), nullptr) << k;
    EXPECT_EQ(list.getbyId(99), nullptr);
    // The text column is the one a query must return: leaving it out throws, while a query that
    // fails in the database just gives an empty list.
    EXPECT_THROW(EtHeimildaListi("select id from heimildir"), std::invalid_argument);
}

TEST_F(Source, RowsShowIdTextAndReliabilityBar) {
    modeltest::RowList grid;
    grid.setColumnCount(3);
    auto h = source(1, "Census 1703", 60);
    h->setId(12);

    auto row = h->getRow(&grid);
    EXPECT_EQ(row->cellText(1), "12");
    EXPECT_EQ(row->cellText(2), "Census 1703");
    const auto* bar = row->cellIfAny(3);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->kind, framework::StyleGridCell::Bar);
    EXPECT_EQ(bar->barValue, 60);
    EXPECT_EQ(bar->barMaximum, 100);
    EXPECT_EQ(bar->leftIndent, 3);
    EXPECT_EQ(bar->rightIndent, 30);
    EXPECT_EQ(row->itemData, h);

    // Without the id the text moves up to column 1, and no bar is added.
    auto plain = h->getRowWithoutId(&grid);
    EXPECT_EQ(plain->cellText(1), "Census 1703");
    EXPECT_EQ(plain->cellCount(), 1);
    EXPECT_EQ(plain->itemData, h);
}
