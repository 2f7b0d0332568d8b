// Another program writing to the same file: a save never writes over a change it made to the
// person's row since the row was read, nor brings back a row it deleted; changes elsewhere in the
// file do not stop a save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "framework/Database.h"
#include "model/EtBuseta.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/fixtures.h"
#include "resources/Module1.h"

using namespace modeltest;

namespace {

EtPersonPtr load(int id) {
    return EtPersonuListi(QStringLiteral("select * from person where id=") + QString::number(id)).get(1);
}

// A statement run by another program (a connection of its own, committed at once).
void otherProgram(const QString& path, const QString& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
}

} // namespace

TEST(OtherWriters, ChangedOrDeletedRowIsNotWrittenOver) {
    struct Case {
        const char* what;
        const char* otherSql; // %1: the person's id
        const char* storedName; // afterwards; nullptr: no row
    };
    const Case cases[] = {
        {"name changed", "update person set f_nafn = 'Theirs' where id = %1", "Theirs"},
        {"column we never set changed", "update person set nickname = 'Nick' where id = %1", "Old"},
        {"row deleted", "delete from person where id = %1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDatabase db;
        const int id = addPerson({"Old", "Row"});
        auto p = load(id);
        ASSERT_TRUE(p);
        p->setSNafn("Ours");
        otherProgram(db.path(), QString(c.otherSql).arg(id));

        EXPECT_FALSE(p->save());
        EXPECT_EQ(recorder().messages.size(), 1) << recorder().messages.join("|").toStdString();
        EXPECT_FALSE(Module1::db->transactionOpen());
        if (!c.storedName) {
            EXPECT_EQ(db.scalar("select count(*) from person where id = ?", {id}), 0) << "the row came back";
            EXPECT_FALSE(p->save()) << "nor on a second try";
            EXPECT_EQ(db.scalar("select count(*) from person"), 0);
            continue;
        }
        EXPECT_EQ(db.text("select f_nafn || ' ' || s_nafn from person where id = ?", {id}),
                  QString(c.storedName) + " Row")
            << "their change stays";
        // The person was read again: it shows the file, and saving it now writes (nothing lost).
        EXPECT_EQ(p->getFNafn(), c.storedName);
        EXPECT_EQ(p->getSNafn(), "Row");
        p->setSNafn("Ours");
        recorder().reset();
        EXPECT_TRUE(p->save());
        EXPECT_TRUE(recorder().messages.isEmpty());
        EXPECT_EQ(
            db.text("select f_nafn || ' ' || s_nafn || '/' || ifnull(nickname, '') from person where id = ?", {id}),
            QString(c.storedName) + " Ours/" + (QString(c.what).startsWith("column") ? "Nick" : ""));
    }
}

// Other rows changed, and saves of our own in between, do not make a person's save fail.
TEST(OtherWriters, ChangesElsewhereDoNotStopASave) {
    TempDatabase db;
    const int a = addPerson({"Anna", "A"});
    const int b = addPerson({"Bjorn", "B"});
    EtPersonuListi list("select * from person order by f_nafn");
    auto anna = list.get(1);
    ASSERT_EQ(anna->getId(), a);

    otherProgram(db.path(), QString("update person set memo = 'theirs' where id = %1").arg(b));
    anna->setMemo("first");
    EXPECT_TRUE(anna->save());
    // Our own save is the row as read now: a later write of theirs elsewhere does not turn it into
    // a change of theirs.
    otherProgram(db.path(), QString("update person set memo = 'again' where id = %1").arg(b));
    anna->setFAr("0"); // a year of "0" is written as "", and reads back so
    anna->setMemo("second");
    EXPECT_TRUE(anna->save());
    EXPECT_TRUE(recorder().messages.isEmpty()) << recorder().messages.join("|").toStdString();
    EXPECT_EQ(db.text("select memo from person where id = ?", {a}), "second");
    EXPECT_EQ(db.text("select memo from person where id = ?", {b}), "again");

    // A new person remembers the row its insert made.
    auto fresh = std::make_shared<EtPerson>();
    fresh->setFNafn("New");
    EXPECT_TRUE(fresh->save());
    otherProgram(db.path(), QString("update person set f_nafn = 'Renamed' where id = %1").arg(fresh->getId()));
    fresh->setSNafn("Person");
    EXPECT_FALSE(fresh->save());
    EXPECT_EQ(db.text("select f_nafn from person where id = ?", {fresh->getId()}), "Renamed");
}

// The other records are guarded alike: a marriage, a media item, a residence, a source and an
// information item, each read by its list, changed in memory and saved.
TEST(OtherWriters, EveryRecordKindKeepsAnotherProgramsChange) {
    // A record read by its list: `save` changes its own column and saves it; `column` is the
    // record's value of the column the other program changes.
    struct Loaded {
        std::function<bool()> save;
        std::function<QString()> column;
    };
    struct Kind {
        const char* table;
        const char* insert; // row 1
        const char* column; // changed by the other program to 'theirs'
        std::function<Loaded()> load;
    };
    const Kind kinds[] = {
        {"giftingar", "insert into giftingar (id, person, maki, memo) values (1, 1, 2, 'old')", "memo",
         [] {
             auto g = EtGiftingaListi("select * from giftingar").get(1);
             return Loaded{[g] {
                               g->setGAr("1999");
                               g->save();
                               return true;
                           },
                           [g] { return g->getMemo(); }};
         }},
        {"midill", "insert into midill (id, perstengsl, skra, tegund, adalmynd) values (1, 1, '/x/a.jpg', '0', 1)",
         "upplysingar",
         [] {
             auto m = EtMidlalisti("select * from midill").get(1);
             return Loaded{[m] {
                               m->setSkra("/x/ours.jpg");
                               return m->save();
                           },
                           [m] { return m->getUpplysingar(); }};
         }},
        {"buseta", "insert into buseta (id, persid, stadur, memo) values (1, 1, 'Farm', 'old')", "memo",
         [] {
             auto b = EtBusetuListi("select * from buseta").get(1);
             return Loaded{[b] {
                               b->setStadur("Town");
                               b->save();
                               return true;
                           },
                           [b] { return b->memo(); }};
         }},
        {"heimildir", "insert into heimildir (id, persid, heimild, areydanleiki) values (1, 1, 'Book', '50')",
         "heimild",
         [] {
             auto h = EtHeimildaListi("select * from heimildir").get(1);
             return Loaded{[h] {
                               h->areydanleiki = 90;
                               h->save();
                               return true;
                           },
                           [h] { return h->texti(); }};
         }},
        {"upplysingar", "insert into upplysingar (id, persid, info, texti) values (1, 1, 'Job', 'Smith')", "texti",
         [] {
             auto u = EtInformationList("select * from upplysingar").get(1);
             return Loaded{[u] {
                               u->setInfo("Work");
                               u->save();
                               return true;
                           },
                           [u] { return u->texti(); }};
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.table);
        for (const char* other : {"change", "delete", "elsewhere"}) {
            SCOPED_TRACE(other);
            TempDatabase db;
            db.exec(k.insert);
            Loaded record = k.load();
            const QString theirs =
                QString(other) == "change" ? QString("update %1 set %2 = 'theirs' where id = 1").arg(k.table, k.column)
                : QString(other) == "delete" ? QString("delete from %1 where id = 1").arg(k.table)
                                             : QString("insert into %1 (id) values (2)").arg(k.table);
            otherProgram(db.path(), theirs);
            recorder().reset();
            record.save();
            const qint64 rows = db.scalar(QString("select count(*) from %1 where id = 1").arg(k.table));
            if (QString(other) == "elsewhere") {
                EXPECT_EQ(rows, 1);
                // The row as saved is what the next save compares with.
                otherProgram(db.path(), QString("delete from %1 where id = 2").arg(k.table));
                record.save();
                EXPECT_TRUE(recorder().messages.isEmpty()) << recorder().messages.join("|").toStdString();
                continue;
            }
            EXPECT_EQ(recorder().messages.size(), 1) << recorder().messages.join("|").toStdString();
            EXPECT_FALSE(Module1::db->transactionOpen());
            if (QString(other) == "delete") {
                EXPECT_EQ(rows, 0) << "the row came back";
                continue;
            }
            EXPECT_EQ(db.text(QString("select %1 from %2 where id = 1").arg(k.column, k.table)), "theirs");
            EXPECT_EQ(record.column(), "theirs") << "the record was read again";
            recorder().reset();
            record.save(); // now it is the row as read
            EXPECT_TRUE(recorder().messages.isEmpty()) << recorder().messages.join("|").toStdString();
            EXPECT_EQ(db.text(QString("select %1 from %2 where id = 1").arg(k.column, k.table)), "theirs");
        }
    }
}
