// What the facade finds a file to be before it writes to it: damaged, somebody else's, held by
// another program, read-only.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sqlite3.h>

#include "db_fixtures.h"
#include "framework/Database.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

namespace {

const QString kPersonTable =
    "create table person (id integer primary key, f_nafn varchar, s_nafn varchar, f_dagur varchar, "
    "f_manudur varchar, f_ar varchar, d_dagur varchar, d_manudur varchar, d_ar varchar, modir integer, "
    "fadir integer, f_stadur varchar, d_stadur varchar, memo text)";

// A file of ours with `count` persons, in the journal mode given.
void makeFamilyFile(const QString& file, int count, const QString& journalMode = "wal") {
    makeSqliteFile(file, {"pragma journal_mode = " + journalMode, kPersonTable,
                          QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                  "insert into person (id, f_nafn, s_nafn, f_ar, memo) "
                                  "select i, 'Given' || i, 'Family' || (i % 97), 1800 + i % 200, "
                                  "hex(randomblob(40)) from n")
                              .arg(count)});
}

// What must stay exactly as it was in a file nobody may write: its bytes and modification time.
struct FileStamp {
    QByteArray hash;
    QDateTime modified;
    qint64 size = -1;
    static FileStamp of(const QString& path) {
        FileStamp s;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) s.hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        const QFileInfo info(path);
        s.modified = info.lastModified();
        s.size = info.size();
        return s;
    }
    bool operator==(const FileStamp& o) const { return hash == o.hash && modified == o.modified && size == o.size; }
};

// Overwrites page `page` (1-based) of an SQLite file with random bytes.
void damagePage(const QString& file, int page, int pageSize = 4096) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GE(f.size(), qint64(page) * pageSize);
    QByteArray noise(pageSize, '\0');
    QRandomGenerator random(1234);
    for (char& c : noise) c = char(random.bounded(256));
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
    ASSERT_EQ(f.write(noise), pageSize);
}

} // namespace

using EtDBOpen = DbTest;

// One page of a family's file overwritten: the file is reported damaged and never written, rather
// than opened as an empty or partial family.
TEST_F(EtDBOpen, DamagedFileIsReportedAndNeverWritten) {
    const QString file = path("damaged.eyk");
    makeFamilyFile(file, 3000);
    const qint64 pages = QFileInfo(file).size() / 4096;
    ASSERT_GT(pages, 20);
    damagePage(file, int(pages / 2));
    const FileStamp before = FileStamp::of(file);

    open("damaged.eyk");
    EXPECT_EQ(ui.messages, QStringList{EtDB::damagedFileText()});
    EXPECT_EQ(ui.quits, 1);
    EXPECT_EQ(FileStamp::of(file), before);
    EXPECT_LE(QFileInfo(file + "-wal").size(), 0); // the look that found it damaged wrote no log either
    EXPECT_FALSE(Module1::db->isConnected());
    // The list stays empty, and nothing can be saved into the file.
    EtPersonuListi list("select * from person");
    EXPECT_EQ(list.count(), 0);
    EtDB db;
    framework::DatabaseRecord rec;
    rec.setColumn("f_nafn", "Late");
    EXPECT_EQ(db.insertRecord("person", rec), 0);
    EXPECT_EQ(FileStamp::of(file), before);
}

// A file damaged after it was opened: the list load that cannot read it says so (once for the
// connection), and gives no rows rather than a part of them.
TEST_F(EtDBOpen, ListLoadThatCannotReadTheFileIsReported) {
    const QString file = path("later.eyk");
    makeFamilyFile(file, 3000);
    open("later.eyk");
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
    const qint64 pages = QFileInfo(file).size() / 4096;
    damagePage(file, int(pages / 2));
    // Another program writes: the connection drops the pages it kept and reads the file again.
    makeSqliteFile(file, {"pragma user_version = 7"});

    EtPersonuListi list("select * from person order by s_nafn");
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith("The database file could not be read: ")) << ui.messages[0].toStdString();
    EXPECT_TRUE(ui.messages[0].contains("malformed")) << ui.messages[0].toStdString();

    // Further reads fail the same way without a message each.
    EtDB db;
    EXPECT_EQ(db.getQuery("select count(*), max(memo) from person"), nullptr);
    EtPersonuListi again("select * from person");
    EXPECT_EQ(again.count(), 0);
    EXPECT_EQ(ui.messages.size(), 1);
    // A statement that does not fit the file stays quiet, as before.
    EXPECT_EQ(db.getQuery("select * from nosuchtable"), nullptr);
    EXPECT_EQ(ui.messages.size(), 1);
}

// SQLite files that are not ours are refused before anything is written: bytes, modification time
// and journal mode stay as they were. Files of ours whose first schema was cut short still open.
TEST_F(EtDBOpen, OnlyFilesWithOurTablesAndColumnsAreTakenAsOurs) {
    struct Case {
        const char* name;
        QStringList statements;
        bool ours;
    };
    const QString giftingar =
        "create table giftingar (id integer primary key, person integer, maki integer, "
        "g_dagur varchar, g_manudur varchar, g_ar varchar, s_dagur varchar, s_manudur varchar, "
        "s_ar varchar, memo text)";
    const std::vector<Case> cases = {
        {"other-person.db",
         {"create table person (handle text primary key, given_name text, surname text, birth text)",
          "insert into person values ('I1', 'Ann', 'Smith', '1900')"},
         false},
        {"other-person-wal.db",
         {"pragma journal_mode = wal", "create table person (id integer primary key, given_name text)",
          "insert into person (given_name) values ('Ann')"},
         false},
        {"person-view.db", {"create view person as select 1 as id, 'x' as f_nafn"}, false},
        {"view-only.db", {"create view family as select 1 as id"}, false},
        {"emptied.eyk", {"create table notes (a)", "drop table notes"}, true},
        {"marriages-a-view.db", {kPersonTable, "create view giftingar as select 1 as id"}, false},
        {"marriages-lack-columns.db", {kPersonTable, "create table giftingar (id integer primary key, person)"}, false},
        {"cut-short.eyk", {kPersonTable, "insert into person (id, f_nafn) values (3, 'Jon')"}, true},
        {"cut-short-later.eyk", {kPersonTable, giftingar}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = RecordingUi();
        Module1::db.reset();
        Module1::dbfile.reset();
        makeSqliteFile(path(c.name), c.statements);
        const FileStamp before = FileStamp::of(path(c.name));
        open(c.name);
        if (c.ours) {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
            EXPECT_EQ(ui.quits, 0);
            EXPECT_EQ(tablesOf(path(c.name)).size(), 8) << tablesOf(path(c.name)).join(",").toStdString();
            continue;
        }
        EXPECT_EQ(ui.messages, QStringList{Tungumal::kCantConnectToDatabase()});
        EXPECT_EQ(ui.quits, 1);
        EXPECT_FALSE(Module1::db->isConnected());
        Module1::db.reset(); // no connection of ours is left open on it
        EXPECT_EQ(FileStamp::of(path(c.name)), before);
    }
}
