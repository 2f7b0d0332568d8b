/*
 * Checks the tags that link a person to a media item in personinpicture: saving one tag, replacing
 * a media item's whole set with saveList(), loading lists, and finding and drawing what a tag
 * points to. What a save did is mostly judged by SQL on the table, so a mistake shared by the
 * model's reading and writing cannot hide. An id of 0 stands for a tag that has no row, and a
 * person of 0 for a tag that must not be written.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "db_fixtures.h"
#include "model/row_list.h"
#include "model/EtDB.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonaIMynd.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

namespace {

// With the default id the tag is a new one, and save() writes the id of its row back into it.
EtPersonaIMyndPtr tag(int person, int media, int id = 0) {
    auto t = std::make_shared<EtPersonaIMynd>();
    t->setPersonId(person);
    t->setMediaId(media);
    t->setId(id);
    return t;
}

} // namespace

using Tag = DbTest;

TEST_F(Tag, SaveWritesOnlyTagsThatNameAPerson) {
    open();
    // A tag without a person is passed over: no row is written and the id stays 0.
    auto none = tag(0, 9);
    none->save();
    EXPECT_EQ(scalar("select count(*) from personinpicture"), "0");
    EXPECT_EQ(none->id(), 0);

    auto t = tag(4, 9);
    t->save();
    ASSERT_GT(t->id(), 0);
    EXPECT_EQ(scalar("select personid || ',' || mediaid from personinpicture"), "4,9");
    // Saving again under the same id must leave a single row that holds the new media item, not a
    // second row beside the old one.
    t->setMediaId(10);
    t->save();
    EXPECT_EQ(column("select id || ',' || mediaid from personinpicture"),
              QStringList{QString::number(t->id()) + ",10"});
}

TEST_F(Tag, SaveListMakesTheListTheMediaItemsWholeSet) {
    open();
    exec("insert into personinpicture (id, mediaid, personid) values (3, 5, 1)"); // moves to 9
    exec("insert into personinpicture (id, mediaid, personid) values (4, 9, 2)"); // not in the list
    exec("insert into personinpicture (id, mediaid, personid) values (6, 8, 2)"); // other media item

    // The list is loaded from a tag of media item 5 but saved for 9. saveList() puts its own
    // argument on each tag it writes, so row 3 moves from 5 to 9, and row 4 goes because the list
    // does not hold it.
    EtPersonaIMyndListi list("select * from personinpicture where id = 3");
    ASSERT_EQ(list.count(), 1);
    list.add(tag(7, 0)); // new
    list.add(tag(0, 0)); // no person: not written
    list.saveList(9);

    // The new tag was built with media item 0 and is still found under 9, with the id of its row
    // written back into the list's own record.
    EXPECT_EQ(column("select id || ':' || personid from personinpicture where mediaid = 9 order by personid"),
              (QStringList{"3:1", QString::number(list.get(2)->id()) + ":7"}));
    EXPECT_EQ(scalar("select count(*) from personinpicture where mediaid = 8"), "1");
    EXPECT_FALSE(Module1::db->inTransaction());

    // An empty list is a valid set too: saving it removes the tags of the media item instead of
    // doing nothing.
    EtPersonaIMyndListi empty;
    empty.saveList(9);
    EXPECT_EQ(scalar("select count(*) from personinpicture where mediaid = 9"), "0");
    EXPECT_TRUE(ui.messages.isEmpty());
}

// When the database undoes the whole replacement at its end (here a deferred foreign key on a tag
// the list dropped), the media item keeps its old tags, the user is told, and a new tag forgets the
// id its undone row had, so a later save cannot delete another row that gets that id.
TEST_F(Tag, SaveListUndoneAtTheEndKeepsTheOldTags) {
    open();
    // SQLite enforces foreign keys only on a connection where they are switched on; without this
    // the commit would go through.
    exec("pragma foreign_keys = on");
    // Because the reference is deferred, deleting tag 4 succeeds as a statement and only the
    // commit fails, after the new rows have been written.
    exec("create table tagnotes (tag integer references personinpicture (id) deferrable initially deferred)");
    exec("insert into personinpicture (id, mediaid, personid) values (3, 9, 1)");
    exec("insert into personinpicture (id, mediaid, personid) values (4, 9, 2)");
    exec("insert into personinpicture (id, mediaid, personid) values (10, 8, 2)");
    exec("insert into tagnotes (tag) values (4)");

    // Tag 4 is left out of the list, so saveList(9) drops the very row that the note refers to.
    EtPersonaIMyndListi list("select * from personinpicture where id = 3");
    auto fresh = tag(7, 0);
    list.add(fresh);
    list.saveList(9);

    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains("FOREIGN KEY", Qt::CaseInsensitive)) << ui.messages[0].toStdString();
    EXPECT_EQ(column("select id || ':' || mediaid || ':' || personid from personinpicture order by id"),
              (QStringList{"3:9:1", "4:9:2", "10:8:2"}));
    // The new tag goes back to 0 because its row was undone, while the loaded tag keeps id 3,
    // whose row is still there.
    EXPECT_EQ(fresh->id(), 0);
    EXPECT_EQ(list.get(1)->id(), 3);
    EXPECT_FALSE(Module1::db->inTransaction());
}

TEST_F(Tag, ListSkipsRowsWithoutIdsAndMissingPositionsGiveNothing) {
    open();
    exec("insert into personinpicture (id, mediaid, personid) values (1, 2, 3)");
    EtPersonaIMyndListi list("select * from personinpicture");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.get(1)->PersonId(), 3);
    EXPECT_EQ(list.get(1)->mediaId(), 2);
    EXPECT_EQ(list.get(2), nullptr);
    EXPECT_EQ(EtPersonaIMyndListi("select * from nosuchtable").count(), 0);
    // A row whose id is 0 is left out of the list, although its other columns are filled.
    EXPECT_EQ(EtPersonaIMyndListi("select 0 as id, 1 as mediaid, 2 as personid").count(), 0);
    // Leaving out the mediaid column throws, whereas the query on an unknown table above only
    // gives an empty list.
    EXPECT_THROW(EtPersonaIMyndListi("select id, personid from personinpicture"), std::invalid_argument);
}

TEST_F(Tag, PersonAndPictureAreReadAfreshOrNothing) {
    open();
    exec("insert into person (id, f_nafn, s_nafn) values (4, 'Gudrun', 'Jonsdottir')");
    exec("insert into midill (id, perstengsl, skra, tegund, adalmynd) values (9, 4, '/x.jpg', '0', '0')");
    auto t = tag(4, 9);
    ASSERT_TRUE(t->getPerson());
    EXPECT_EQ(t->getPerson()->getFNafn(), "Gudrun");
    ASSERT_TRUE(t->getPicture());
    EXPECT_EQ(t->getPicture()->getId(), 9);
    // A tag may hold ids that no row has; both lookups then give null, so callers have to check.
    auto missing = tag(40, 90);
    EXPECT_EQ(missing->getPerson(), nullptr);
    EXPECT_EQ(missing->getPicture(), nullptr);
}

TEST_F(Tag, RowShowsTheMediaItemsIconAndFileName) {
    open();
    const QString file = path("beach.jpg");
    {
        // The inner block closes the file, so it is complete on disk before any row is drawn.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    exec(QString("insert into midill (id, perstengsl, skra, tegund) values (1, 4, '%1', '0')").arg(file));
    exec(QString("insert into midill (id, perstengsl, skra, tegund) values (2, 4, '%1', '0')").arg(path("gone.jpg")));
    exec(QString("insert into midill (id, perstengsl, skra, tegund) values (3, 4, '%1', '4')").arg(file));

    modeltest::RowList grid;
    grid.setColumnCount(2);
    struct Case {
        int media;
        QString text;
        bool icon;
    };
    // The text depends on whether the file exists, the icon on the media item's tegund: item 2 has
    // lost its file but keeps the icon, item 3 has its file but no icon. Item 77 is in no row of
    // midill and still gets a grid row, with the not-found text.
    for (const Case& c : std::vector<Case>{{1, "beach.jpg", true},
                                           {2, Tungumal::kNotFound(), true},
                                           {3, "beach.jpg", false},
                                           {77, Tungumal::kNotFound(), false}}) {
        SCOPED_TRACE(c.media);
        auto row = tag(4, c.media)->getRow(&grid);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->cellText(2), c.text);
        const auto* c1 = row->cellIfAny(1);
        ASSERT_TRUE(c1);
        EXPECT_EQ(c1->backColor, QColor(138, 255, 255));
        EXPECT_EQ(row->cellIfAny(2)->backColor, QColor(138, 255, 255));
        // x_palette() may give no picture; the icon and its offsets are then not compared.
        if (c.icon && x_palette()) {
            EXPECT_EQ(c1->picture, x_palette());
            EXPECT_EQ(c1->pictureOffsetX, 5);
            EXPECT_EQ(c1->pictureOffsetY, 2);
        }
        if (!c.icon) EXPECT_FALSE(c1->picture);
        // The row carries the media item, not the tag it was drawn from, and carries nothing when
        // the item does not exist.
        auto media = std::dynamic_pointer_cast<EtMidill>(row->itemData);
        if (c.media == 77) {
            EXPECT_FALSE(media);
        } else {
            ASSERT_TRUE(media);
            EXPECT_EQ(media->getId(), c.media);
        }
    }
    EXPECT_EQ(grid.columnCellFactoryID(1), 1);
}
