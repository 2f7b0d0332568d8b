/*
 * Checks how residences travel between objects and the buseta table, and how they appear in lists
 * and grid rows. The residence() helper only fills an object; save() writes it and gives it the id
 * by which a later save() or Delete() finds its row. EtBusetuListi goes the other way, turning the
 * rows of a select into objects at positions counted from 1. Tests that use the table call open()
 * first, while those on list positions and grid rows work on objects alone.
 */
#include <gtest/gtest.h>

#include "db_fixtures.h"
#include "model/row_list.h"
#include "model/EtBuseta.h"
#include "model/EtDB.h"
#include "resources/Module1.h"

namespace {

EtBusetaPtr residence(int persid, const QString& place, const QString& from, const QString& to,
                      const QString& memo = {}) {
    auto b = std::make_shared<EtBuseta>();
    b->setPersId(persid);
    b->setStadur(place);
    b->setFra(from);
    b->setTil(to);
    b->setMemo(memo);
    return b;
}

} // namespace

using Residence = DbTest;

TEST_F(Residence, SaveNewThenAgainKeepsOneRowUnderItsId) {
    open();
    auto b = residence(3, "Akureyri", "1990", "about 1995", "two lines\nof memo");
    b->save();
    ASSERT_GT(b->id(), 0);
    EXPECT_EQ(scalar("select count(*) from buseta"), "1");
    EXPECT_EQ(scalar("select max(id) from buseta"), QString::number(b->id()));

    // Set directly in the table, in a column the object was never given. The NULL expected below
    // shows that the second save writes the whole row anew and does not keep such a value.
    exec(QString("update buseta set current = 'yes' where id = %1").arg(b->id()));
    b->setStadur("Reykjavik");
    b->save();
    EXPECT_EQ(scalar("select count(*) from buseta"), "1");
    // In SQL, joining with a NULL gives NULL, so a single lost column would fail the whole
    // comparison.
    EXPECT_EQ(scalar(QString("select stadur || '|' || fra || '|' || til || '|' || memo || '|' || persid "
                             "from buseta where id = %1")
                         .arg(b->id())),
              "Reykjavik|1990|about 1995|two lines\nof memo|3");
    EXPECT_TRUE(scalar("select current from buseta").isNull());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Residence, DeleteRemovesOnlyItsRow) {
    open();
    // Both residences belong to person 1, so a delete that went by person instead of by row id
    // would take B too.
    auto a = residence(1, "A", "", "");
    auto b = residence(1, "B", "", "");
    a->save();
    b->save();
    a->Delete();
    EXPECT_EQ(column("select stadur from buseta"), QStringList{"B"});
    EtBuseta never;
    never.Delete(); // id 0: no row has it
    EXPECT_EQ(scalar("select count(*) from buseta"), "1");
}

TEST_F(Residence, ListKeepsRowOrderAndReadsOptionalColumns) {
    open();
    for (const char* p : {"Selfoss", "Akureyri", "Selfoss", "Vik"}) residence(9, p, "from", "to")->save();

    EtBusetuListi all("select * from buseta where persid = ? order by id", {9});
    ASSERT_EQ(all.count(), 4);
    EXPECT_EQ(all.get(1)->stadur(), "Selfoss");
    EXPECT_EQ(all.get(1)->persId(), 9);
    EXPECT_GT(all.get(1)->id(), 0);
    EXPECT_EQ(all.get(4)->stadur(), "Vik");

    // The two Selfoss rows are alike in these four columns and become one. The select gives
    // neither id nor persid, and both stay 0 in the objects.
    EtBusetuListi distinct("select distinct stadur, fra, til, memo from buseta order by stadur");
    ASSERT_EQ(distinct.count(), 3);
    EXPECT_EQ(distinct.get(1)->stadur(), "Akureyri");
    EXPECT_EQ(distinct.get(1)->id(), 0);
    EXPECT_EQ(distinct.get(1)->persId(), 0);
    for (int pos : {0, -1, 4}) EXPECT_EQ(distinct.get(pos), nullptr) << pos;
}

TEST_F(Residence, EmptyOrFailingSelectGivesAnEmptyList) {
    open();
    // An empty table and a select that fails look the same to the caller: no entries and no
    // message.
    for (const char* sql : {"select * from buseta", "select * from nosuchtable"}) {
        EtBusetuListi list(sql);
        EXPECT_EQ(list.count(), 0) << sql;
        EXPECT_EQ(list.get(1), nullptr);
    }
    EXPECT_TRUE(ui.messages.isEmpty());
    // The row gives the next select something to read. That select lacks memo, which, unlike id
    // and persid, may not be left out.
    residence(1, "A", "", "")->save();
    EXPECT_THROW(EtBusetuListi("select stadur, fra, til from buseta"), std::invalid_argument);
}

TEST_F(Residence, ListsAddAndReplaceTheirPositions) {
    EtBusetuListi list;
    auto a = residence(1, "A", "", "");
    list.add(a);
    list.add(residence(1, "B", "", ""));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.get(1), a);

    auto dict = std::make_shared<framework::ObjectDictionary>();
    // An entry of another type still takes up its position: get(1) gives null, and the next add
    // goes to position 2.
    dict->setValue("1", std::make_shared<framework::Object>()); // not a residence
    list.setListi(dict);
    EXPECT_EQ(list.getListi(), dict);
    EXPECT_EQ(list.get(1), nullptr);
    list.add(a);
    EXPECT_EQ(list.get(2), a);
}

TEST_F(Residence, RowShowsPlaceFromAndToWithTheRecordAsItemData) {
    modeltest::RowList grid;
    grid.setColumnCount(5);
    auto b = residence(1, "Akureyri", "1990", "1995", "memo");
    auto row = b->getRow(&grid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->cellText(1), "Akureyri");
    EXPECT_EQ(row->cellText(2), "1990");
    EXPECT_EQ(row->cellText(3), "1995");
    EXPECT_EQ(row->itemData, b);
    // Only the year can be read from "1990", so month and day are 0 in the key.
    EXPECT_EQ(grid.rowCount(), 0); // the caller adds it
    // From and to are free texts that sort by the dates they read as.
    EXPECT_EQ(row->cell(2).sortDate, framework::StyleGridCell::dateKey(1990, 0, 0));
    // getRow also marks the from and to columns of the grid itself as date cells, even though the
    // row has not been added.
    EXPECT_EQ(grid.columnCellFactoryID(2), framework::StyleGridRowSink::dateCells);
    EXPECT_EQ(grid.columnCellFactoryID(3), framework::StyleGridRowSink::dateCells);
}
