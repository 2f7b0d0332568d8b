// Marriages: date texts, party lookups, the spouse row, saving and deleting, and the list loaded
// by column name.
#include <gtest/gtest.h>

#include "model/row_list.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/fixtures.h"
#include "resources/Module1.h"

using namespace modeltest;

// Both dates of a marriage are kept as text and go through the same cases. Month and year each
// bring their own leading space, so a missing day leaves " July 1960". A month is matched as
// written: "7" is July, but "01" matches no month and drops out, giving "5 1990". A part of "0"
// counts as empty.
TEST(MarriageDates, FullTexts) {
    struct Case {
        const char *d, *m, *y, *expected;
    } cases[] = {
        {"12", "7", "1960", "12 July 1960"},
        {"", "7", "1960", " July 1960"},
        {"5", "01", "1990", "5 1990"},
        {"5", "3", "", "5 March"},
        {"5", "", "", "5"},
        {"", "3", "", " March"},
        {"", "", "1990", " 1990"},
        {"0", "0", "0", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EtGifting g;
        g.setGDagur(c.d);
        g.setGManudur(c.m);
        g.setGAr(c.y);
        g.setSDagur(c.d);
        g.setSManudur(c.m);
        g.setSAr(c.y);
        EXPECT_EQ(g.getFullanGDag(), QString(c.expected)) << c.d << "/" << c.m << "/" << c.y;
        EXPECT_EQ(g.getFullanSDag(), QString(c.expected));
    }
    EtGifting zero;
    zero.setGDagur("0");
    zero.setGManudur("0");
    zero.setGAr("0");
    // Called for its side effect: building the text also empties the fields that hold "0", so the
    // getters below differ from what was set.
    zero.getFullanGDag();
    EXPECT_EQ(zero.getGDagur(), QString());
    EXPECT_EQ(zero.getGManudur(), QString());
    EXPECT_EQ(zero.getGAr(), QString());
}

TEST(Marriage, PartiesAndSpouseRow) {
    TempDatabase db;
    const int anna = addPerson({"Anna", "A"});
    const int bjorn = addPerson({"Bjorn", "B"});
    const int third = addPerson({"Third", "T"});
    EtGifting g;
    g.setPerson(anna);
    g.setMaki(bjorn);
    g.setGDagur("12");
    g.setGManudur("7");
    g.setGAr("1960");
    // With the year alone set, the third cell below becomes " 1970", leading space included.
    g.setSAr("1970");
    EXPECT_EQ(g.getPerson()->getFNafn(), "Anna");
    EXPECT_EQ(g.getMaki()->getFNafn(), "Bjorn");
    EXPECT_EQ(g.getPersonObj()->getFNafn(), "Anna");
    EXPECT_EQ(g.getmakiObj()->getFNafn(), "Bjorn");

    // The row keeps a shared pointer to its marriage as item data, so the marriage must itself be
    // owned by one.
    auto shared = std::make_shared<EtGifting>(g);
    modeltest::RowList grid;
    // The list is a temporary; the returned pointer keeps the person alive after it is gone.
    auto load = [](int id) { return EtPersonuListi("select * from person where id=" + QString::number(id)).get(1); };
    auto row = shared->getNafnGDagSDagRow(&grid, load(anna));
    EXPECT_EQ(row->itemData, shared);
    // The row is seen from the person passed in: for the marriage's own person it names the
    // spouse.
    EXPECT_EQ(row->cell(1).text, "Bjorn B");
    EXPECT_EQ(row->cell(2).text, "12 July 1960");
    EXPECT_EQ(row->cell(3).text, " 1970");
    EXPECT_EQ(shared->getNafnGDagSDagRow(&grid, load(bjorn))->cell(1).text, "Anna A");
    // Whoever is not the marriage's person, even someone outside the marriage, gets that person's
    // name.
    EXPECT_EQ(shared->getNafnGDagSDagRow(&grid, load(third))->cell(1).text, "Anna A");

    shared->setMaki(99999); // the spouse names no person
    EXPECT_FALSE(shared->getMaki());
    EXPECT_FALSE(shared->getmakiObj());
    // First and last name are joined with a space, so two empty names leave just the space.
    EXPECT_EQ(shared->getNafnGDagSDagRow(&grid, load(anna))->cell(1).text, " ") << "an empty person's name";
}

TEST(Marriage, SaveAndDelete) {
    TempDatabase db;
    EtGifting g;
    g.setPerson(1);
    g.setMaki(2);
    g.setGAr("1960");
    g.setmemo("Church");
    EXPECT_TRUE(g.save());
    ASSERT_GT(g.getId(), 0) << "a new marriage gets the id of its own insert";
    EXPECT_EQ(g.getId(), Module1::db->lastRowId());
    const int id = g.getId();
    // A save with an id set replaces the row with the whole record, which is why the memo is still
    // there afterwards.
    g.setGAr("1961");
    g.save();
    EXPECT_EQ(db.scalar("select count(*) from giftingar"), 1);
    EXPECT_EQ(db.text("select g_ar from giftingar where id = ?", {id}), "1961");
    EXPECT_EQ(db.text("select memo from giftingar where id = ?", {id}), "Church");

    // The result tells the cases apart: "0" after a row was deleted, empty text for a record
    // without an id, which is no error and gives no message.
    EXPECT_EQ(g.eyda(), "0");
    EXPECT_EQ(db.scalar("select count(*) from giftingar"), 0);
    EXPECT_EQ(g.getId(), id) << "the record keeps its fields";
    EtGifting unsaved;
    EXPECT_EQ(unsaved.eyda(), QString());
    EXPECT_TRUE(recorder().messages.isEmpty()) << recorder().messages.join("|").toStdString();
}

TEST(Marriage, FailedSaveKeepsTheOldRow) {
    TempDatabase db;
    const int id = addMarriage(1, 2, "1", "2", "1950");
    db.exec(
        "create trigger refuse before insert on giftingar when new.memo = 'FAIL' "
        "begin select raise(abort, 'refused'); end");
    EtGiftingaListi list("select * from giftingar");
    auto g = list.get(1);
    ASSERT_TRUE(g);
    g->setmemo("FAIL");
    g->save();
    // The trigger acts on inserts alone, so the one message shows that saving an existing marriage
    // inserts its row anew. The old row must therefore come back when that insert is refused.
    EXPECT_EQ(db.scalar("select count(*) from giftingar where id = ?", {id}), 1);
    EXPECT_EQ(recorder().messages.size(), 1);
    // A transaction left open would take in later writes, which would then not be committed on
    // their own.
    EXPECT_FALSE(Module1::db->inTransaction());
}

TEST(MarriageList, LoadsByColumnNameAndSkipsIdZero) {
    TempDatabase db;
    addMarriage(1, 2, "12", "7", "1960");
    addMarriage(3, 4);
    // Columns in another order, a row without id, and no memo column.
    EtGiftingaListi list(
        "select s_ar, maki, g_ar, person, id, g_dagur, g_manudur, s_dagur, s_manudur from giftingar "
        "union all select '', 9, '', 9, 0, '', '', '', '' order by id desc");
    // Descending ids put the second marriage first and the row with id 0 last, where it is
    // dropped. Values must land by column name, since person and maki are swapped around here.
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.get(1)->getPersonId(), 3);
    EXPECT_EQ(list.get(2)->getMakiId(), 2);
    EXPECT_EQ(list.get(2)->getFullanGDag(), "12 July 1960");
    // A column the query does not deliver leaves its field empty and does not stop the load.
    EXPECT_EQ(list.get(2)->getMemo(), QString());
    EXPECT_FALSE(list.get(3));
    EXPECT_FALSE(list.get(0));
    // A failing query gives an empty list and no message to the user.
    EtGiftingaListi missing("select * from no_such_table");
    EXPECT_EQ(missing.count(), 0);
    EXPECT_TRUE(recorder().messages.isEmpty());
}
