/*
 * Checks how EtDB connects, creates or upgrades the schema, runs statements and saves rows, as
 * seen through the shared Module1 pointers and the recording UI. Schema tests typically lay down a
 * file, call open() and then compare the messages, the quit count and the tables. Constructing an
 * EtDB is what triggers a connection, and it reconnects when Module1::lndvdb holds another file
 * object, even for the same path. The test groups are aliases of one fixture, DbTest, so they
 * differ in name only.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <vector>

#include "crash_left.h"
#include "db_fixtures.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "model/EtDB.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

namespace {

const QStringList kPersonColumns = {
    "id",         "f_nafn", "s_nafn",       "f_dagur",   "f_manudur",   "f_ar",      "d_dagur",       "d_manudur",
    "d_ar",       "modir",  "fadir",        "f_stadur",  "d_stadur",    "memo",      "nobilitytitle", "nickname",
    "maidenname", "suffix", "emailprivate", "emailwork", "phonenumber", "gsmnumber", "pagernumber",   "sex"};

// The file of the first version: person without the added columns, the three later tables absent.
const QStringList kFirstSchema = {
    "create table person (id integer primary key, f_nafn varchar, s_nafn varchar, f_dagur varchar, "
    "f_manudur varchar, f_ar varchar, d_dagur varchar, d_manudur varchar, d_ar varchar, modir integer, "
    "fadir integer, f_stadur varchar, d_stadur varchar, memo text)",
    "create table giftingar (id integer primary key, person integer, maki integer, g_dagur varchar, "
    "g_manudur varchar, g_ar varchar, s_dagur varchar, s_manudur varchar, s_ar varchar, memo text)",
    "create table midill (id integer primary key, langsum integer, maxX integer, maxY integer, "
    "perstengsl integer, skra varchar, staerdX integer, staerdY integer, tegund varchar, "
    "upplysingar text, adalmynd varchar)",
    "create table buseta (id Integer primary key, persid integer, stadur text, fra text, til text, memo text)",
    "create table heimildir (id integer primary key, persid integer, heimild text)",
    "insert into person (id, f_nafn, s_nafn, fadir, modir) values (5, 'Jon', 'Jonsson', 0, 0)",
    "insert into heimildir (id, persid, heimild) values (2, 5, 'Parish book')",
};

// Every index of a current file, by name.
const QStringList kAllIndexes = {"idx_buseta_persid",
                                 "idx_fadir_id",
                                 "idx_giftingar_maki",
                                 "idx_giftingar_person",
                                 "idx_heimildir_persid",
                                 "idx_midill_perstengsl",
                                 "idx_modir_id",
                                 "idx_person_birthday",
                                 "idx_person_f_ar",
                                 "idx_person_id",
                                 "idx_personinpicture_mediaid",
                                 "idx_personinpicture_personid",
                                 "idx_upplysingar_persid"};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString expectedTitle(const QString& name) { return Tungumal::kNameOfSoftware() + " - " + name; }

} // namespace

using EtDBSchema = DbTest;

TEST_F(EtDBSchema, NewFileGetsTheWholeSchemaSilently) {
    open("new.eyk");
    EXPECT_TRUE(QFile::exists(path("new.eyk")));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
    EXPECT_EQ(ui.quits, 0);
    EXPECT_EQ(ui.title, expectedTitle("new.eyk"));

    EXPECT_EQ(column("select name from sqlite_master where type = 'table' order by name"),
              (QStringList{"buseta", "giftingar", "heimildir", "midill", "person", "personinpicture", "pictures",
                           "upplysingar"}));
    // The filter leaves out indexes that SQLite makes by itself, whose names start with sqlite_.
    EXPECT_EQ(column("select name from sqlite_master where type = 'index' and name not like 'sqlite_%' order by name"),
              kAllIndexes);
    EXPECT_EQ(column("select name from pragma_table_info('person')"), kPersonColumns);
    EXPECT_EQ(column("select name from pragma_table_info('heimildir')"),
              (QStringList{"id", "persid", "heimild", "field_name", "areydanleiki"}));
    EXPECT_EQ(column("select name from pragma_table_info('buseta')"),
              (QStringList{"id", "persid", "stadur", "fra", "til", "memo", "current"}));
}

TEST_F(EtDBSchema, CurrentFileIsLeftExactlyAsItIs) {
    open("cur.eyk");
    // SQLite raises this counter when the schema changes. An equal value after the second open
    // shows that no create or alter took effect, even one that would leave the same SQL text
    // behind.
    const QString version = scalar("pragma schema_version");
    const QStringList sqlBefore = column("select sql from sqlite_master order by name");

    // Opening the same path again through a new file object reconnects and runs the schema step.
    auto oldDb = Module1::db;
    open("cur.eyk");
    // oldDb keeps the earlier connection alive, so a new one cannot be given the same address and
    // the comparison means something.
    EXPECT_NE(Module1::db, oldDb);
    EXPECT_EQ(scalar("pragma schema_version"), version);
    EXPECT_EQ(column("select sql from sqlite_master order by name"), sqlBefore);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
}

TEST_F(EtDBSchema, FirstVersionFileIsUpgradedAndKeepsItsRows) {
    makeSqliteFile(path("old.eyk"), kFirstSchema);
    open("old.eyk");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
    EXPECT_EQ(ui.quits, 0);

    EXPECT_EQ(column("select name from pragma_table_info('person')"), kPersonColumns);
    EXPECT_EQ(column("select name from pragma_table_info('heimildir')"),
              (QStringList{"id", "persid", "heimild", "field_name", "areydanleiki"}));
    // A column added by alter table goes to the end, so the last name is enough to check.
    EXPECT_EQ(column("select name from pragma_table_info('buseta')").last(), "current");
    for (const char* t : {"upplysingar", "personinpicture", "pictures"})
        EXPECT_EQ(scalar(QString("select count(*) from sqlite_master where name = '%1'").arg(t)), "1") << t;
    EXPECT_EQ(column("select name from sqlite_master where type = 'index' order by name"), kAllIndexes);

    EXPECT_EQ(scalar("select f_nafn || ' ' || s_nafn from person where id = 5"), "Jon Jonsson");
    // Added columns have no default, so old rows read as null and not as an empty text. scalar()
    // also gives null when there is no row, but the check above has already found row 5.
    EXPECT_TRUE(scalar("select nobilitytitle from person where id = 5").isNull());
    EXPECT_EQ(scalar("select count(*) from person where sex is null and suffix is null"), "1");
    EXPECT_EQ(scalar("select heimild from heimildir where id = 2"), "Parish book");
}

TEST_F(EtDBSchema, PartlyUpgradedFileGainsOnlyWhatItLacks) {
    // This file has both added columns of heimildir, the first of the ten added to person, and the
    // pictures table. Adding any of these again would fail with a duplicate name and show up as a
    // message.
    QStringList partial = kFirstSchema;
    partial << "alter table heimildir add column field_name varchar"
            << "alter table heimildir add column areydanleiki varchar"
            << "alter table person add column nobilitytitle varchar"
            << "create table pictures (id integer primary key, name varchar(200), picture text)"
            << "insert into pictures (name, picture) values ('noperson', 'x')";
    makeSqliteFile(path("part.eyk"), partial);
    open("part.eyk");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
    EXPECT_EQ(column("select name from pragma_table_info('person')"), kPersonColumns);
    // Still the single row inserted above: the step that creates missing tables adds nothing to
    // one that is there.
    EXPECT_EQ(scalar("select count(*) from pictures"), "1");
}

// The per-person and per-item selects of the panes, editors and lists search through an index, not
// through the whole table, in a file that was made before the indexes existed.
TEST_F(EtDBSchema, LookupsOfAnUpgradedFileUseTheIndexes) {
    makeSqliteFile(path("old.eyk"), kFirstSchema);
    open("old.eyk");
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
    // Pairs each select with the indexes its plan must name. The first needs two, because SQLite
    // can look up each side of an "or" through its own index.
    const std::pair<const char*, QStringList> cases[] = {
        {"select * from giftingar where person = 5 or maki = 5", {"idx_giftingar_person", "idx_giftingar_maki"}},
        {"select * from buseta where persid=5", {"idx_buseta_persid"}},
        {"select * from heimildir where persid=5", {"idx_heimildir_persid"}},
        {"select * from upplysingar where persid=5", {"idx_upplysingar_persid"}},
        {"select * from midill where perstengsl = 5 order by tegund", {"idx_midill_perstengsl"}},
        {"select * from personinpicture where personid=5", {"idx_personinpicture_personid"}},
        {"select * from personinpicture where mediaid=5", {"idx_personinpicture_mediaid"}},
        {"select * from person where f_ar = '1900' order by f_nafn", {"idx_person_f_ar"}},
        {"select * from person where f_ar is null or f_ar = ''", {"idx_person_f_ar"}},
        {"select * from person where (f_manudur='3' and f_dagur > 0) order by f_dagur", {"idx_person_birthday"}},
    };
    for (const auto& [sql, indexes] : cases) {
        SCOPED_TRACE(sql);
        auto rs = Module1::db->select(QStringLiteral("explain query plan ") + sql);
        ASSERT_TRUE(rs);
        // Found by name, so the test does not depend on where SQLite places the text among the
        // columns of the plan.
        const int detail = rs->columnIndex("detail");
        ASSERT_GE(detail, 0);
        QStringList plan;
        for (int r = 0; r < rs->recordCount(); ++r) plan << rs->cell(r, detail);
        const QString text = plan.join(" | ");
        // In SQLite's plan text a step that walks a whole table starts with SCAN, and one that
        // looks rows up starts with SEARCH.
        for (const QString& step : plan) EXPECT_FALSE(step.startsWith("SCAN")) << text.toStdString();
        // The closing space ends the index name: "USING INDEX idx_buseta_persid (persid=?)"
        // matches, while a longer name with the same beginning would not.
        for (const QString& index : indexes)
            EXPECT_TRUE(text.contains("USING INDEX " + index + " ")) << text.toStdString();
    }
}

// Files that are not ours are never written to: they count as a failed connection.
TEST_F(EtDBSchema, ForeignFilesAreRefusedUntouched) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    // One file is no SQLite file at all; the other is a valid one that holds somebody else's
    // table. The second opens without an SQLite error, so only a look at its contents can tell
    // that it is foreign.
    const std::vector<Case> cases = {
        {"text.eyk",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // 41 bytes times 200 gives 8200, far more than the 100 bytes of an SQLite header, so
             // the file is refused for what it contains and not for being short. An empty file is
             // taken as new instead.
             f.write(QByteArray("This is a letter, not a family database.\n").repeated(200));
         }},
        {"other.sqlite",
         [](const QString& p) {
             makeSqliteFile(p, {"create table notes (id integer primary key, body text)",
                                "insert into notes (body) values ('keep me')"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the counts of the previous case. The member is overwritten in place, so the
        // pointer that SetUp gave to framework::setUi stays valid.
        ui = RecordingUi();
        Module1::dbfile.reset();
        c.make(path(c.name));
        const QByteArray before = fileBytes(path(c.name));
        open(c.name);
        EXPECT_EQ(ui.messages, QStringList{Tungumal::kCantConnectToDatabase()});
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(ui.quits, 1);
        EXPECT_EQ(fileBytes(path(c.name)), before);
        // The byte comparison covers the main file only. A switch to write-ahead logging could
        // also leave this second file beside it.
        EXPECT_FALSE(QFile::exists(path(c.name) + "-wal"));
        // The requested file is the connected one now, but nothing runs against it.
        EXPECT_EQ(Module1::dbfile, Module1::lndvdb);
        EtDB db;
        // The second file does have a notes table, so there the null result comes from the refused
        // connection and not from a missing table.
        EXPECT_EQ(db.getQuery("select * from notes"), nullptr);
    }
}

// An older file whose last write was cut short by a crash still has its rollback journal beside it.
// SQLite rolls such a journal back when the file is next opened: the file is ours and opens.
TEST_F(EtDBSchema, FileLeftWithAJournalByACrashOpens) {
    const QString original = path("crashed-original.eyk");
    QStringList statements = kFirstSchema;
    // Runs before the tables are made, so the file uses a rollback journal and not write-ahead
    // logging when the copy is taken.
    statements.prepend("pragma journal_mode = delete");
    makeSqliteFile(original, statements);

    // Copy the file and its journal while a big change is half written.
    ASSERT_TRUE(testsupport::copyWithInterruptedSave(original, path("crashed.eyk"),
                                                     "update person set memo = hex(zeroblob(2000)); insert into "
                                                     "person (f_nafn) select hex(zeroblob(500)) from heimildir"));

    open("crashed.eyk");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
    EXPECT_EQ(ui.quits, 0);
    // The interrupted change would have given Jon a memo of 4000 zeros and added a second person.
    // One row without a memo shows that both parts were rolled back. ifnull is needed because
    // joining a text with null gives null.
    EXPECT_EQ(column("select f_nafn || ':' || ifnull(memo, '-') from person"), QStringList{"Jon:-"});
    EXPECT_EQ(column("select name from pragma_table_info('person')"), kPersonColumns);
}

TEST_F(EtDBSchema, FileThatCannotBeCreatedQuits) {
    // SQLite creates a missing file but not missing folders, so this path cannot be created.
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path("no/such/folder/x.eyk"));
    EtDB db;
    EXPECT_EQ(ui.messages, QStringList{Tungumal::kCantCreateDatabase()});
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.quits, 1);
    // Later statements fail quietly or with their own message, never with a crash.
    EXPECT_EQ(db.getQuery("select * from person"), nullptr);
    framework::DatabaseRecord rec;
    rec.setColumn("f_nafn", "A");
    EXPECT_EQ(db.insertRecord("person", rec), 0);
}

using EtDBConnection = DbTest;

TEST_F(EtDBConnection, ReconnectsOnlyForANewFileObject) {
    open("a.eyk");
    // These copies keep the old connection and cache alive, so the pointer comparisons below
    // cannot be misled by a reused address.
    auto db1 = Module1::db;
    auto cache1 = Module1::cachecontrol;
    ASSERT_TRUE(db1 && cache1);

    // Same requested object: nothing changes.
    { EtDB again; }
    EXPECT_EQ(Module1::db, db1);
    EXPECT_EQ(Module1::cachecontrol, cache1);

    // Something cached, then the same path through a new object: a fresh cache and connection.
    cache1->setValue("17", std::make_shared<framework::Object>());
    open("a.eyk");
    EXPECT_NE(Module1::db, db1);
    EXPECT_NE(Module1::cachecontrol, cache1);
    EXPECT_FALSE(Module1::cachecontrol->hasKey("17"));
    // No entry other than "noperson" may be in the new cache. The lookup further down then
    // requires that entry to exist.
    for (const QString& k : Module1::cachecontrol->keys()) EXPECT_EQ(k, "noperson");
    // Checked first, so that a missing resource folder is reported as such and not as a fault of
    // the cache.
    ASSERT_TRUE(x_noperson()) << "the resource folder beside the test program";
    {
        auto small = std::dynamic_pointer_cast<framework::Picture>(Module1::cachecontrol->lookup("noperson"));
        ASSERT_TRUE(small);
        EXPECT_EQ(small->height(), 40);
        // The cache holds a separate picture object, 40 pixels high, and not the one that
        // x_noperson() gives.
        EXPECT_NE(small, x_noperson());
    }

    // Requesting another file alone changes nothing until the next EtDB.
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path("b.eyk"));
    EXPECT_FALSE(QFile::exists(path("b.eyk")));
    EXPECT_EQ(ui.title, expectedTitle("a.eyk"));
    { EtDB next; }
    EXPECT_TRUE(QFile::exists(path("b.eyk")));
    EXPECT_EQ(ui.title, expectedTitle("b.eyk"));
}

TEST_F(EtDBConnection, TitleIsSetOnlyWhenItChanges) {
    open("t.eyk");
    EXPECT_EQ(ui.titleSets, 1);
    for (int i = 0; i < 5; ++i) EtDB db;
    EXPECT_EQ(ui.titleSets, 1);
    // Written past the UI's own call, so titleSets stays at 1. The next EtDB must still notice the
    // difference, so it has to compare with the title shown now and not with one it remembers.
    ui.title = "something else";
    { EtDB db; }
    EXPECT_EQ(ui.titleSets, 2);
    EXPECT_EQ(ui.title, expectedTitle("t.eyk"));
}

using EtDBStatements = DbTest;

TEST_F(EtDBStatements, ExecuteReportsCodeAndMessage) {
    open();
    EtDB db;
    // Deleting a row that does not exist is a success: the code is 0 and nothing is shown.
    EXPECT_EQ(db.setQuery("delete from person where id = 1"), "0");
    EXPECT_TRUE(ui.messages.isEmpty());

    const QString result = db.setQuery("delete from nosuchtable where id = 1");
    EXPECT_NE(result, "0");
    EXPECT_TRUE(result.contains("nosuchtable"));
    ASSERT_EQ(ui.messages.size(), 1);
    // The user sees the error code, a space and the returned text; 1 is SQLite's general error
    // code.
    EXPECT_EQ(ui.messages[0], "1 " + result);
}

TEST_F(EtDBStatements, InsertReportsTheMessageAloneAndGivesItsOwnId) {
    open();
    EtDB db;
    framework::DatabaseRecord rec;
    rec.setColumn("f_nafn", "Anna");
    const qint64 first = db.insertRecord("person", rec);
    EXPECT_GT(first, 0);
    // The same record can be inserted twice. It names no id, so SQLite gives the second row the
    // next one.
    EXPECT_EQ(db.insertRecord("person", rec), first + 1);

    framework::DatabaseRecord bad;
    bad.setColumn("nosuchcolumn", "x");
    EXPECT_EQ(db.insertRecord("person", bad), 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], Module1::db->errorMessage());
    // Unlike setQuery, whose message starts with the code, an insert shows the database's text
    // alone.
    EXPECT_FALSE(ui.messages[0].at(0).isDigit());
    EXPECT_EQ(Module1::db->lastRowId(), 0); // never the earlier row's id
}

TEST_F(EtDBStatements, SelectFailsSilentlyAndBindsItsValues) {
    open();
    EtDB db;
    EXPECT_EQ(db.getQuery("select * from nosuchtable"), nullptr);
    EXPECT_TRUE(ui.messages.isEmpty());

    // The doubled quote is SQL's way of writing one, so the stored name is O'Brien.
    exec("insert into person (f_nafn, s_nafn) values ('O''Brien', 'x')");
    auto rs = db.getQuery("select f_nafn from person where f_nafn = ?", {"O'Brien"});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->recordCount(), 1);
    // Pasted into the statement, this value would make the condition f_nafn = 'x' or '1'='1',
    // which is true for every row. Bound, it is just an odd name that no person has.
    rs = db.getQuery("select f_nafn from person where f_nafn = ?", {"x' or '1'='1"});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->recordCount(), 0);
}

using EtDBSave = DbTest;

TEST_F(EtDBSave, FailedInsertLeavesTheOldRowAndTheIdAtZero) {
    open();
    // Gives an insert that fails on demand. raise(abort) undoes only the current statement and
    // leaves the transaction open, so saveRecord has to roll back by itself.
    exec(
        "create trigger refuse before insert on buseta when new.stadur = 'bad' "
        "begin select raise(abort, 'refused by trigger'); end");
    exec("insert into buseta (id, persid, stadur, fra, til, memo) values (7, 1, 'Akureyri', '1990', '1995', '')");
    EtDB db;

    framework::DatabaseRecord bad;
    bad.setIntegerColumn("persid", 1);
    bad.setColumn("stadur", "bad");
    EXPECT_EQ(db.saveRecord("buseta", 7, bad), 0);
    EXPECT_EQ(ui.messages, QStringList{"refused by trigger"});
    EXPECT_EQ(scalar("select stadur from buseta where id = 7"), "Akureyri");
    // A transaction left open here would take in the saves that follow, since a save joins a
    // transaction that is already running.
    EXPECT_FALSE(Module1::db->inTransaction());

    // Id 0 asks for a new row. The count of 1 that follows is row 7 alone, so nothing was added.
    EXPECT_EQ(db.saveRecord("buseta", 0, bad), 0);
    EXPECT_EQ(scalar("select count(*) from buseta"), "1");
    EXPECT_EQ(ui.messages.size(), 2);

    // A good save replaces the row under the same id, and a new one gets the id of its own insert.
    framework::DatabaseRecord good;
    good.setIntegerColumn("persid", 1);
    good.setColumn("stadur", "Reykjavik");
    EXPECT_EQ(db.saveRecord("buseta", 7, good), 7);
    EXPECT_EQ(scalar("select stadur from buseta where id = 7"), "Reykjavik");
    // Row 7 has the highest id, so a new row gets 8.
    EXPECT_EQ(db.saveRecord("buseta", 0, good), 8);
    EXPECT_EQ(ui.messages.size(), 2);
}

// A save that the database undoes while committing (here a deferred foreign key) is no save: the
// row is as before, the id is 0 and the user is told.
TEST_F(EtDBSave, SaveUndoneAtCommitReportsFailure) {
    open();
    // SQLite enforces foreign keys only where they are switched on, and the setting belongs to the
    // connection, so it has to follow open().
    exec("pragma foreign_keys = on");
    // With a deferred key the insert itself succeeds, and the missing person is noticed only at
    // commit. A save that looked at the insert alone would report success.
    exec(
        "create table owned (id integer primary key, persid integer "
        "references person (id) deferrable initially deferred, note text)");
    exec("insert into person (id, f_nafn) values (1, 'Anna')");
    exec("insert into owned (id, persid, note) values (4, 1, 'kept')");
    EtDB db;

    framework::DatabaseRecord dangling;
    dangling.setIntegerColumn("persid", 99);
    dangling.setColumn("note", "dangling");
    // Id 4 tries to replace an existing row and id 0 to add a new one; both point at person 99,
    // who does not exist.
    for (qint64 id : {qint64(4), qint64(0)}) {
        SCOPED_TRACE(id);
        ui = RecordingUi();
        EXPECT_EQ(db.saveRecord("owned", id, dangling), 0);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].contains("FOREIGN KEY", Qt::CaseInsensitive)) << ui.messages[0].toStdString();
        // When a deferred key makes a commit fail, SQLite keeps the transaction open, so it must
        // be rolled back explicitly.
        EXPECT_FALSE(Module1::db->inTransaction());
        EXPECT_EQ(Module1::db->lastRowId(), 0);
        EXPECT_EQ(column("select id || ':' || note from owned"), QStringList{"4:kept"});
    }
}

TEST_F(EtDBSave, SaveInsideABulkTransactionJoinsIt) {
    open();
    EtDB db;
    framework::DatabaseRecord rec;
    rec.setColumn("heimild", "Census");
    {
        EtDB::Transaction tx;
        ASSERT_TRUE(tx.active());
        EXPECT_GT(db.saveRecord("heimildir", 0, rec), 0);
        EXPECT_GT(db.saveRecord("heimildir", 0, rec), 0);
        EXPECT_TRUE(Module1::db->inTransaction()); // the saves did not end the bulk work
    } // not committed: both rows go
    EXPECT_EQ(scalar("select count(*) from heimildir"), "0");
    {
        EtDB::Transaction tx;
        db.saveRecord("heimildir", 0, rec);
        EXPECT_TRUE(tx.commit());
    }
    // Only the row of the committed block is there; the two saved in the first block went with its
    // rollback.
    EXPECT_EQ(scalar("select count(*) from heimildir"), "1");
    // The "commit" that follows a save with no transaction open shows nothing.
    EXPECT_TRUE(Module1::db->execute("commit"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A name taken by something that is not a table cannot be created over: a core table stops the
// program, the picture tables and the cache only report it.
TEST_F(EtDBSchema, TablesThatCannotBeCreatedAreReported) {
    struct Case {
        const char* view;
        bool quits;
        bool withConstantText;
    };
    // The flags give the expected outcome: whether the program is asked to quit, and whether the
    // message starts with the constant text. Without that text the message begins with the space
    // before the code, as in " 1 - ".
    for (const Case& c :
         {Case{"upplysingar", true, true}, Case{"personinpicture", false, true}, Case{"pictures", false, false}}) {
        SCOPED_TRACE(c.view);
        ui = RecordingUi();
        Module1::dbfile.reset();
        const QString file = path(QString(c.view) + ".eyk");
        QStringList statements = kFirstSchema;
        // Views and tables share one set of names in SQLite, so this view makes creating a table
        // of that name fail.
        statements << QString("create view %1 as select 1 as id").arg(c.view);
        makeSqliteFile(file, statements);
        open(QString(c.view) + ".eyk");
        // Exactly one message: steps that would also fail on a view, such as making an index on
        // it, must not add another.
        ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join("|").toStdString();
        const QString prefix = c.withConstantText ? Tungumal::kCantCreateTable() + " 1 - " : QString(" 1 - ");
        EXPECT_TRUE(ui.messages[0].startsWith(prefix)) << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains(c.view));
        EXPECT_EQ(ui.quits, c.quits ? 1 : 0);
    }
}

TEST_F(EtDBSchema, EmptyExistingFileIsTakenAsNew) {
    // SQLite reads a file of zero bytes as a database without tables. It must get the whole schema
    // here and not be refused like the foreign files.
    QFile f(path("empty.eyk"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    open("empty.eyk");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
    EXPECT_EQ(column("select name from pragma_table_info('person')"), kPersonColumns);
}
