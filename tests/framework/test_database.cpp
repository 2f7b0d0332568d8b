#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

#include "Database.h"
#include "ReadSnapshot.h"
#include "crash_left.h"
#include "unprivileged_files.h"
#include "qstring_print.h"

using framework::Database;
using framework::DatabaseRecord;
using framework::RecordSetPtr;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("family.eyk");
        db = std::make_unique<Database>(path);
        ASSERT_TRUE(db->createDatabaseFile()) << db->errorMessage().toStdString();
        ASSERT_TRUE(
            db->execute("create table person (id integer primary key, f_nafn varchar, s_nafn varchar, fadir integer)"));
    }

    qint64 count(const QString& table) {
        auto rs = db->select("select count(*) as n from " + table);
        return rs->recordCount() == 1 ? rs->fieldInt("n") : -1;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
};

TEST(DatabaseOpen, CreateConnectMissingAndForeignFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // connect() never creates a file.
    Database missing(dir.filePath("nothere.eyk"));
    EXPECT_FALSE(missing.connect());
    EXPECT_FALSE(missing.isConnected());
    EXPECT_NE(missing.errorCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nothere.eyk")));

    // A file that is not a database is refused on connect and on create alike.
    QString garbage = dir.filePath("notes.eyk");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    Database g1(garbage);
    EXPECT_FALSE(g1.connect());
    EXPECT_EQ(g1.errorCode(), 26); // SQLITE_NOTADB
    EXPECT_FALSE(g1.errorMessage().isEmpty());
    Database g2(garbage);
    EXPECT_FALSE(g2.createDatabaseFile());
    EXPECT_EQ(QFileInfo(garbage).size(), 4096) << "a foreign file must be left alone";

    // A folder is not a database file either.
    Database folder(dir.path());
    EXPECT_FALSE(folder.connect());
    EXPECT_FALSE(folder.createDatabaseFile());

    // Create, then connect from another object; connecting again reopens.
    QString good = dir.filePath("good.eyk");
    Database a(good);
    ASSERT_TRUE(a.createDatabaseFile());
    ASSERT_TRUE(a.execute("create table t (id integer primary key, v text)"));
    ASSERT_TRUE(a.execute("insert into t (v) values ('kept')"));
    a.close();
    Database b(good);
    ASSERT_TRUE(b.connect());
    ASSERT_TRUE(b.connect()) << "a second connect reopens the same file";
    auto rs = b.select("select v from t");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field("v"), "kept");
}

TEST(DatabaseOpen, NotConnectedOperationsFailCleanly) {
    Database db("/nonexistent/folder/x.eyk");
    EXPECT_FALSE(db.connect());
    auto rs = db.select("select 1");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(db.error());
    EXPECT_FALSE(db.execute("create table t (a)"));
    DatabaseRecord r;
    r.setColumn("a", "b");
    EXPECT_FALSE(db.insertRecord("t", r));
    EXPECT_FALSE(db.begin());
    EXPECT_EQ(db.lastRowId(), 0);
}

TEST(DatabaseOpen, CloseCheckpointsTheLog) {
    QTemporaryDir dir;
    QString path = dir.filePath("wal.eyk");
    {
        Database db(path);
        ASSERT_TRUE(db.createDatabaseFile());
        auto mode = db.select("pragma journal_mode");
        EXPECT_EQ(mode->field(1).toLower(), "wal");
        ASSERT_TRUE(db.execute("create table t (v text)"));
        ASSERT_TRUE(db.begin());
        for (int i = 0; i < 500; ++i) ASSERT_TRUE(db.execute("insert into t values (?)", {QString::number(i)}));
        ASSERT_TRUE(db.commit());
        EXPECT_TRUE(QFileInfo::exists(path + "-wal"));
    } // destructor closes
    EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << "the file must stand alone after close";
    // The main file alone holds the data.
    QString copy = dir.filePath("copy.eyk");
    ASSERT_TRUE(QFile::copy(path, copy));
    Database c(copy);
    ASSERT_TRUE(c.connect());
    EXPECT_EQ(c.select("select count(*) from t")->fieldInt(1), 500);
}

TEST(DatabaseOpen, ClosingDoesNotWaitForAnotherConnection) {
    QTemporaryDir dir;
    QString path = dir.filePath("two.eyk");
    Database writer(path);
    ASSERT_TRUE(writer.createDatabaseFile());
    ASSERT_TRUE(writer.execute("create table t (v text)"));
    auto reader = std::make_unique<Database>(path);
    ASSERT_TRUE(reader->connect());
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.execute("insert into t values ('pending')"));
    QElapsedTimer timer;
    timer.start();
    reader.reset();
    EXPECT_LT(timer.elapsed(), 4000) << "closing waited for the other connection (5 s)";
    ASSERT_TRUE(writer.commit());
    writer.close();
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
}

// A writing connection closed while a read-only connection of this process reads the same file (an
// export's reading, its transaction on a state before the last writes) does not wait for it; once
// the reading has closed, the log is folded back: the file stands alone, with every write in it.
TEST(DatabaseOpen, ClosingWhileAReadingIsOpenFoldsTheLogWhenTheReadingCloses) {
    QTemporaryDir dir;
    const QString path = dir.filePath("left.eyk");
    Database writer(path);
    ASSERT_TRUE(writer.createDatabaseFile());
    ASSERT_TRUE(writer.execute("create table t (v text)"));
    ASSERT_TRUE(writer.execute("insert into t values ('before')"));
    Database reading(path);
    ASSERT_TRUE(reading.connectReadOnly());
    ASSERT_TRUE(reading.begin());
    ASSERT_EQ(reading.select("select count(*) from t")->fieldInt(1), 1);
    ASSERT_TRUE(writer.execute("insert into t values ('meanwhile')"));
    QElapsedTimer timer;
    timer.start();
    writer.close();
    EXPECT_LT(timer.elapsed(), 4000) << "closing waited for the reading (5 s)";
    EXPECT_EQ(reading.select("select count(*) from t")->fieldInt(1), 1) << "the reading's state changed";
    reading.close();
    for (const char* beside : {"-wal", "-shm"}) EXPECT_FALSE(QFileInfo::exists(path + beside)) << beside;
    const QString copy = dir.filePath("copy.eyk");
    ASSERT_TRUE(QFile::copy(path, copy));
    Database c(copy);
    ASSERT_TRUE(c.connectReadOnly());
    EXPECT_EQ(c.select("select count(*) from t")->fieldInt(1), 2);
}

// A file this process may not write, or one in a folder where its journal or log cannot be made,
// opens read-only: it reads as it stands, and every write is refused before it runs, with the
// same clear message, leaving the file as it was.
TEST(DatabaseOpen, ReadOnlyFilesReadAndRefuseWrites) {
    struct Case {
        const char* name;
        bool fileWritable, folderWritable;
    };
    for (const Case& c :
         {Case{"read-only file", false, true}, Case{"read-only folder", true, false}, Case{"both", false, false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("family.eyk");
        {
            Database db(path);
            ASSERT_TRUE(db.createDatabaseFile());
            ASSERT_TRUE(db.execute("create table t (v text)"));
            ASSERT_TRUE(db.execute("insert into t values ('kept')"));
        } // a write-ahead-log file, standing alone after close
        ASSERT_TRUE(UnprivilegedFiles::setFile(path, c.fileWritable));
        ASSERT_TRUE(UnprivilegedFiles::setFolder(dir.path(), c.folderWritable));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        {
            UnprivilegedFiles guard;
            EXPECT_FALSE(framework::canWriteDatabaseFile(path));
            Database db(path);
            ASSERT_TRUE(db.connectReadOnly()) << db.errorMessage().toStdString();
            EXPECT_TRUE(db.isReadOnly());
            EXPECT_EQ(db.select("select v from t")->field(1), "kept");
            EXPECT_FALSE(db.execute("insert into t values ('new')"));
            EXPECT_EQ(db.errorCode(), 8); // SQLITE_READONLY
            EXPECT_EQ(db.errorMessage(), Database::readOnlyRefusal());
            DatabaseRecord r;
            r.setColumn("v", "new");
            EXPECT_FALSE(db.insertRecord("t", r));
            EXPECT_EQ(db.errorMessage(), Database::readOnlyRefusal());
            EXPECT_EQ(db.lastRowId(), 0);
            // Reading in a transaction and the harmless "commit" still work.
            EXPECT_TRUE(db.begin());
            EXPECT_EQ(db.select("select count(*) from t")->fieldInt(1), 1);
            EXPECT_TRUE(db.commit());
            EXPECT_TRUE(db.execute("commit"));
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        UnprivilegedFiles::setFolder(dir.path(), true);
    }
    QTemporaryDir dir;
    EXPECT_TRUE(framework::canWriteDatabaseFile(dir.filePath("new.eyk")));
}

// A file opened by a link to it is read with the log SQLite keeps beside the file the link leads
// to (here one a crash left, holding committed rows), by either reading connection.
TEST(DatabaseOpen, ALinkedFileIsReadWithItsLog) {
    QTemporaryDir dir, elsewhere;
    const QString path = dir.filePath("family.eyk"), link = elsewhere.filePath("link.eyk");
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "pragma journal_mode=wal; create table t (v text); pragma wal_checkpoint(truncate);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed as a crash would leave it: the last rows in the log alone.
    ASSERT_EQ(sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "insert into t values ('logged')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
    ASSERT_TRUE(QFile::link(path, link));
    for (const bool untouched : {true, false}) {
        Database db(link);
        ASSERT_TRUE(untouched ? db.connectUntouched() : db.connectReadOnly()) << db.errorMessage().toStdString();
        EXPECT_EQ(db.select("select count(*) from t where v = 'logged'")->fieldInt(1), 1) << untouched;
    }
}

// A reading (an export's, from the program's window) that cannot begin names what stops it: the
// file this user may not read, a journal of an interrupted save beside it (never read as it
// stands), a log beside it this user may not read.
TEST(DatabaseOpen, AReadingThatCannotBeginNamesWhatStopsIt) {
    enum Kind { UnreadableFile, InterruptedSave, UnreadableLog };
    struct Case {
        const char* name;
        Kind kind;
        const char* cause; // "%1" the file
    };
    const Case cases[] = {
        {"a file this user may not read", UnreadableFile, "this user may not read the file, so it is not read."},
        {"a journal of an interrupted save", InterruptedSave,
         "a journal of a save that was interrupted lies beside it (\"%1-journal\"): until that save is undone the "
         "file holds a part of it, so it is not read."},
        {"a log this user may not read", UnreadableLog,
         "a log of saved changes lies beside it (\"%1-wal\"), left by a program that used the file, and the file can "
         "only be read together with it, but this user may not read the log."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir origin, dir;
        const QString source = origin.filePath("family.eyk"), path = dir.filePath("family.eyk");
        const QString stage = dir.filePath("stage.eyk"); // made with what lies beside it, then moved in
        {
            Database db(source);
            ASSERT_TRUE(db.createDatabaseFile());
            ASSERT_TRUE(db.execute("create table t (v text)"));
            ASSERT_TRUE(
                db.execute("insert into t select 'kept' from (select 1 union all select 2 union all select 3)"));
        }
        switch (c.kind) {
        case UnreadableFile: ASSERT_TRUE(QFile::copy(source, stage)); break;
        case InterruptedSave:
            ASSERT_TRUE(testsupport::copyWithInterruptedSave(source, stage, "update t set v = hex(zeroblob(9000))"));
            break;
        case UnreadableLog:
            ASSERT_TRUE(testsupport::copyWithLeftLog(source, stage, "insert into t values ('logged')", false));
            break;
        }
        // The program opened the file while it stood alone; what a crash left comes beside it after.
        ASSERT_TRUE(QFile::rename(stage, path));
        Database opened(path);
        ASSERT_TRUE(opened.connectUntouched()) << opened.errorMessage().toStdString();
        for (const char* suffix : {"-journal", "-wal"})
            if (QFileInfo::exists(stage + suffix)) ASSERT_TRUE(QFile::rename(stage + suffix, path + suffix));
        switch (c.kind) {
        case UnreadableFile: ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)); break;
        case InterruptedSave:
            ASSERT_TRUE(UnprivilegedFiles::setFile(path, true));
            ASSERT_TRUE(UnprivilegedFiles::setFile(path + "-journal", true));
            break;
        case UnreadableLog:
            ASSERT_TRUE(UnprivilegedFiles::setFile(path, true));
            ASSERT_TRUE(QFile::setPermissions(path + "-wal", QFile::ReadOwner | QFile::WriteOwner));
            break;
        }
        ASSERT_TRUE(UnprivilegedFiles::setFolder(dir.path(), true));
        const QStringList beside = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        UnprivilegedFiles guard;
        framework::ReadSnapshot reading(opened);
        EXPECT_FALSE(reading.begin());
        const QString told = reading.failureText();
        EXPECT_TRUE(told.startsWith("Could not read \"" + path + "\": " + QString(c.cause).replace("%1", path)))
            << told.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), beside);
    }
}

TEST_F(DatabaseTest, HostileTextIsBoundNeverSpliced) {
    const QStringList hostile = {
        "'); drop table person;--",
        "Robert\"); delete from person where (\"1\"=\"1",
        "x' or '1'='1",
        "; vacuum; --",
        "Þórður Ægisson – 北京",
        QString(),
    };
    for (const QString& h : hostile)
        ASSERT_TRUE(db->execute("insert into person (f_nafn, s_nafn) values (?, ?)", {h, "s"}))
            << db->errorMessage().toStdString();
    EXPECT_EQ(count("person"), hostile.size());
    for (const QString& h : hostile) {
        if (h.isNull()) continue;
        auto rs = db->select("select f_nafn from person where f_nafn = ?", {h});
        ASSERT_EQ(rs->recordCount(), 1) << h.toStdString();
        EXPECT_EQ(rs->field("f_nafn"), h);
    }
    // A null QString is a text value; a null QVariant is SQL NULL.
    EXPECT_EQ(db->select("select count(*) from person where f_nafn is null")->fieldInt(1), 0);
    ASSERT_TRUE(db->execute("insert into person (f_nafn) values (?)", {QVariant()}));
    EXPECT_EQ(db->select("select count(*) from person where f_nafn is null")->fieldInt(1), 1);
}

TEST_F(DatabaseTest, OneStatementPerCall) {
    ASSERT_TRUE(db->execute("insert into person (f_nafn) values ('a')"));
    // A second statement is refused and the first does not run either.
    EXPECT_FALSE(db->execute("insert into person (f_nafn) values ('b'); drop table person"));
    EXPECT_TRUE(db->error());
    EXPECT_EQ(count("person"), 1);
    auto rs = db->select("select * from person; delete from person");
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(db->error());
    EXPECT_EQ(count("person"), 1);
    // Trailing semicolons, blanks and comments are not a second statement.
    EXPECT_TRUE(db->execute("insert into person (f_nafn) values ('c');  ;\n -- done\n"));
    EXPECT_EQ(count("person"), 2);
}

TEST_F(DatabaseTest, ParameterCountMustMatch) {
    EXPECT_FALSE(db->execute("insert into person (f_nafn, s_nafn) values (?, ?)", {"only one"}));
    EXPECT_EQ(db->errorCode(), 25); // SQLITE_RANGE
    EXPECT_FALSE(db->execute("insert into person (f_nafn) values (?)", {"a", "b"}));
    EXPECT_EQ(count("person"), 0);
}

TEST_F(DatabaseTest, ValueTypesAndCellTexts) {
    ASSERT_TRUE(db->execute("create table v (i integer, r real, t text, b blob, n text)"));
    ASSERT_TRUE(db->execute("insert into v values (?, ?, ?, ?, ?)", {QVariant(qint64(9007199254740993LL)), 2.5,
                                                                     QString(""), QByteArray("ab\0c", 4), QVariant()}));
    auto rs = db->select("select i, r, t, b, n, typeof(i) as ti, typeof(r) as tr from v");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field("i"), "9007199254740993");
    EXPECT_EQ(rs->fieldInt("i"), 9007199254740993LL);
    EXPECT_EQ(rs->field("r"), "2.5");
    EXPECT_EQ(rs->field("ti"), "integer");
    EXPECT_EQ(rs->field("tr"), "real");
    // An empty text and a NULL both read as "", but the cell keeps them apart.
    EXPECT_EQ(rs->field("t"), "");
    EXPECT_EQ(rs->field("n"), "");
    EXPECT_FALSE(rs->cell(0, 2).isNull());
    EXPECT_TRUE(rs->cell(0, 4).isNull());
    EXPECT_EQ(rs->fieldInt("n"), 0);
}

TEST_F(DatabaseTest, InsertRecordQuotesIdentifiersAndBindsValues) {
    ASSERT_TRUE(
        db->execute("create table \"we\"\"ird\" (id integer primary key, \"col \"\"a\"\"\" text, \"select\" integer)"));
    DatabaseRecord r;
    r.setColumn("col \"a\"", "'); drop table person;--");
    r.setIntegerColumn("select", 42);
    ASSERT_TRUE(db->insertRecord("we\"ird", r)) << db->errorMessage().toStdString();
    auto rs = db->select("select \"col \"\"a\"\"\" as c, \"select\" as s, typeof(\"select\") as ts from \"we\"\"ird\"");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field("c"), "'); drop table person;--");
    EXPECT_EQ(rs->fieldInt("s"), 42);
    EXPECT_EQ(rs->field("ts"), "integer");
    EXPECT_EQ(count("person"), 0) << "person must still exist";

    // A column set twice keeps one value (the last), names compared ignoring case.
    DatabaseRecord p;
    p.setColumn("f_nafn", "first");
    p.setColumn("F_NAFN", "second");
    p.setIntegerColumn("fadir", 7);
    ASSERT_EQ(p.columns().size(), 2u);
    ASSERT_TRUE(db->insertRecord("person", p));
    rs = db->select("select f_nafn, fadir from person");
    EXPECT_EQ(rs->field("f_nafn"), "second");
    EXPECT_EQ(rs->fieldInt("fadir"), 7);
}

TEST_F(DatabaseTest, ErrorCodeAndMessageFollowTheLastOperation) {
    struct Case {
        const char* sql;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"create table person (id integer)", 1, "table person already exists"},
        {"select * from nope", 1, "no such table: nope"},
        {"alter table person add column f_nafn varchar", 1, "duplicate column name: f_nafn"},
        {"selec 1", 1, "near \"selec\": syntax error"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(db->execute(c.sql)) << c.sql;
        EXPECT_EQ(db->errorCode(), c.code) << c.sql;
        EXPECT_EQ(db->errorMessage(), c.message) << c.sql;
        EXPECT_TRUE(db->error());
        // A success clears it again.
        ASSERT_TRUE(db->execute("update person set f_nafn = f_nafn"));
        EXPECT_EQ(db->errorCode(), 0);
        EXPECT_EQ(db->errorMessage(), "");
    }
    // A failed select sets the error and gives an empty record set.
    auto rs = db->select("select * from nope");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(db->errorCode(), 1);
    // A constraint failure reports SQLite's primary code.
    ASSERT_TRUE(db->execute("insert into person (id) values (1)"));
    EXPECT_FALSE(db->execute("insert into person (id) values (1)"));
    EXPECT_EQ(db->errorCode(), 19); // SQLITE_CONSTRAINT
    EXPECT_TRUE(db->errorMessage().contains("UNIQUE"));
}

TEST_F(DatabaseTest, LastRowIdIsNeverAnotherRowsId) {
    DatabaseRecord a;
    a.setColumn("f_nafn", "Anna");
    ASSERT_TRUE(db->insertRecord("person", a));
    const qint64 first = db->lastRowId();
    EXPECT_GT(first, 0);
    // The "commit" a save sends afterwards leaves the id readable.
    EXPECT_TRUE(db->execute("commit"));
    EXPECT_EQ(db->lastRowId(), first);

    // A failed insert must not hand out the earlier row's id.
    DatabaseRecord dup;
    dup.setIntegerColumn("id", first);
    dup.setColumn("f_nafn", "Duplicate");
    EXPECT_FALSE(db->insertRecord("person", dup));
    EXPECT_EQ(db->lastRowId(), 0);
    DatabaseRecord bad;
    bad.setColumn("no_such_column", "x");
    EXPECT_FALSE(db->insertRecord("person", bad));
    EXPECT_EQ(db->lastRowId(), 0);

    // Nor does a later statement that inserts nothing bring the old id back.
    ASSERT_TRUE(db->execute("delete from person where id = ?", {12345}));
    ASSERT_TRUE(db->execute("update person set s_nafn = 'x'"));
    EXPECT_EQ(db->lastRowId(), 0);

    DatabaseRecord b;
    b.setColumn("f_nafn", "Bjarni");
    ASSERT_TRUE(db->insertRecord("person", b));
    EXPECT_EQ(db->lastRowId(), first + 1);
    ASSERT_TRUE(db->execute("delete from person where id = ?", {first}));
    EXPECT_EQ(db->lastRowId(), first + 1) << "a delete keeps the last insert's id";

    // A row that was rolled back has no id to hand out.
    ASSERT_TRUE(db->begin());
    ASSERT_TRUE(db->insertRecord("person", b));
    EXPECT_EQ(db->lastRowId(), first + 2);
    ASSERT_TRUE(db->rollback());
    EXPECT_EQ(db->lastRowId(), 0);

    // Deleting the newest row and inserting again may reuse its id: still reported.
    ASSERT_TRUE(db->insertRecord("person", b));
    const qint64 again = db->lastRowId();
    ASSERT_GT(again, 0);
    ASSERT_TRUE(db->execute("delete from person where id = ?", {again}));
    ASSERT_TRUE(db->insertRecord("person", b));
    EXPECT_EQ(db->lastRowId(), again);
    // Reading does not disturb it.
    db->select("select * from person");
    EXPECT_EQ(db->lastRowId(), again);
}

TEST_F(DatabaseTest, CommitWithoutTransactionIsSilent) {
    for (const char* word : {"commit", "COMMIT;", " Commit Transaction ", "end"}) {
        EXPECT_TRUE(db->execute(word)) << word;
        EXPECT_EQ(db->errorCode(), 0) << word;
        EXPECT_EQ(db->errorMessage(), "") << word;
    }
    EXPECT_FALSE(db->inTransaction());
    // A rollback with nothing to roll back is an error, honestly reported.
    EXPECT_FALSE(db->rollback());
    EXPECT_NE(db->errorCode(), 0);
}

TEST_F(DatabaseTest, TransactionsCommitRollBackAndNest) {
    Database other(path); // a second connection sees only what is committed
    ASSERT_TRUE(other.connect());

    ASSERT_TRUE(db->begin());
    EXPECT_TRUE(db->inTransaction());
    ASSERT_TRUE(db->execute("insert into person (f_nafn) values ('rolled back')"));
    ASSERT_TRUE(db->rollback());
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count("person"), 0);

    ASSERT_TRUE(db->execute("begin")); // routed to begin()
    EXPECT_TRUE(db->inTransaction());
    ASSERT_TRUE(db->execute("insert into person (f_nafn) values ('kept')"));
    EXPECT_EQ(other.select("select count(*) from person")->fieldInt(1), 0);
    ASSERT_TRUE(db->execute("commit"));
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(other.select("select count(*) from person")->fieldInt(1), 1);

    // Nesting: an inner rollback undoes only its own writes; the outer commit keeps the rest.
    ASSERT_TRUE(db->begin());
    ASSERT_TRUE(db->execute("insert into person (f_nafn) values ('outer')"));
    ASSERT_TRUE(db->begin());
    ASSERT_TRUE(db->execute("insert into person (f_nafn) values ('inner, undone')"));
    ASSERT_TRUE(db->rollback());
    EXPECT_TRUE(db->inTransaction());
    ASSERT_TRUE(db->begin());
    ASSERT_TRUE(db->execute("insert into person (f_nafn) values ('inner, kept')"));
    ASSERT_TRUE(db->execute("commit")); // a save's "commit" inside a bulk transaction
    EXPECT_TRUE(db->inTransaction());
    EXPECT_EQ(other.select("select count(*) from person")->fieldInt(1), 1) << "nothing visible before the outer commit";
    ASSERT_TRUE(db->commit());
    EXPECT_FALSE(db->inTransaction());
    auto rs = other.select("select f_nafn from person order by id");
    QStringList names;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) names << rs->field("f_nafn");
    EXPECT_EQ(names, QStringList({"kept", "outer", "inner, kept"}));
}

TEST_F(DatabaseTest, SaveRollbackKeepsTheOldRow) {
    // The save pattern: delete the row, insert it again; a failing insert is rolled back.
    DatabaseRecord r;
    r.setIntegerColumn("id", 5);
    r.setColumn("f_nafn", "Original");
    ASSERT_TRUE(db->insertRecord("person", r));
    ASSERT_TRUE(db->begin());
    ASSERT_TRUE(db->execute("delete from person where id = ?", {5}));
    DatabaseRecord broken;
    broken.setIntegerColumn("id", 5);
    broken.setColumn("nonexistent", "x");
    EXPECT_FALSE(db->insertRecord("person", broken));
    ASSERT_TRUE(db->rollback());
    EXPECT_EQ(db->execute("commit"), true);
    auto rs = db->select("select f_nafn from person where id = 5");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field("f_nafn"), "Original");
}

TEST_F(DatabaseTest, RecordSetByNameIgnoringCaseAndByPosition) {
    ASSERT_TRUE(db->execute("alter table person add column fDagur integer"));
    const char* rows[][3] = {{"Anna", "Jónsdóttir", "12"}, {"Björn", "", "-7abc"}, {"Cecil", nullptr, "x"}};
    for (auto& r : rows)
        ASSERT_TRUE(db->execute(
            "insert into person (f_nafn, s_nafn, fdagur) values (?, ?, ?)",
            {QString::fromUtf8(r[0]), r[1] ? QVariant(QString::fromUtf8(r[1])) : QVariant(), QString::fromUtf8(r[2])}));
    auto rs = db->select("select * from person order by id");
    ASSERT_EQ(rs->recordCount(), 3);
    ASSERT_EQ(rs->columnCount(), 5);
    EXPECT_EQ(rs->columns(), QStringList({"id", "f_nafn", "s_nafn", "fadir", "fDagur"}));
    EXPECT_EQ(rs->columnIndex("FDAGUR"), 4);
    EXPECT_EQ(rs->columnIndex("fdagur"), 4);
    EXPECT_EQ(rs->columnIndex("missing"), -1);

    rs->moveFirst();
    EXPECT_EQ(rs->field("F_Nafn"), "Anna");
    EXPECT_EQ(rs->field(2), "Anna");
    EXPECT_EQ(rs->field(3), QString::fromUtf8("Jónsdóttir"));
    EXPECT_EQ(rs->fieldInt("fdagur"), 12);
    EXPECT_EQ(rs->fieldInt(1), 1);
    // Out-of-range positions and missing names give "" and 0.
    EXPECT_EQ(rs->field(0), "");
    EXPECT_EQ(rs->field(6), "");
    EXPECT_EQ(rs->field("missing"), "");
    EXPECT_EQ(rs->fieldInt("missing"), 0);
    rs->moveNext();
    EXPECT_EQ(rs->fieldInt("FDAGUR"), -7);
    EXPECT_EQ(rs->field("s_nafn"), "");
    rs->moveNext();
    EXPECT_EQ(rs->fieldInt("fdagur"), 0);
    EXPECT_FALSE(rs->eof());
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->field("f_nafn"), "") << "past the end reads nothing";
    rs->moveFirst();
    EXPECT_EQ(rs->currentRow(), 0);
    EXPECT_EQ(rs->cell(2, 1), "Cecil");
    EXPECT_TRUE(rs->cell(3, 1).isNull());
}

TEST(RecordSetFieldInt, LeadingIntegerOfTheText) {
    struct Case {
        QString text;
        qint64 value;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"+8", 8},
        {"-15", -15},
        {"12.9", 12},
        {"1905 ca.", 1905},
        {"abc", 0},
        {"-", 0},
        {" - 3", 0},
        {"99999999999999999999", std::numeric_limits<qint64>::max()},
        {"-99999999999999999999", std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        framework::RecordSet rs({"v"}, {c.text});
        EXPECT_EQ(rs.fieldInt("v"), c.value) << c.text.toStdString();
        EXPECT_EQ(rs.fieldInt(1), c.value) << c.text.toStdString();
    }
}

TEST(RecordSetColumns, DuplicateNamesFindTheFirst) {
    framework::RecordSet rs({"id", "name", "ID"}, {"1", "a", "2"});
    EXPECT_EQ(rs.columnIndex("id"), 0);
    EXPECT_EQ(rs.columnIndex("Id"), 0);
    EXPECT_EQ(rs.recordCount(), 1);
    framework::RecordSet empty;
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.field("x"), "");
}

} // namespace

// What those who keep rows in memory are told: the rows this connection writes, and counters for
// writes by other connections and for schema changes.
TEST_F(DatabaseTest, WatchersHearOfTheRowsThisConnectionWrites) {
    std::vector<std::pair<std::string, qint64>> heard;
    const int token = db->watchRowWrites([&](const char* table, qint64 rowid) { heard.emplace_back(table, rowid); });
    ASSERT_TRUE(db->execute("create table other (id integer primary key, v varchar)"));
    struct Case {
        const char* sql;
        std::vector<std::pair<std::string, qint64>> expected;
    };
    const std::vector<Case> cases = {
        {"insert into person (id, f_nafn) values (7, 'a')", {{"person", 7}}},
        {"insert into person (id, f_nafn) values (8, 'b')", {{"person", 8}}},
        {"update person set f_nafn = 'c'", {{"person", 7}, {"person", 8}}},
        {"update person set f_nafn = 'd' where id = 99", {}},
        {"insert into other (id, v) values (1, 'x')", {{"other", 1}}},
        {"delete from person where id = 7", {{"person", 7}}},
        {"select * from person", {}},
    };
    for (const Case& c : cases) {
        heard.clear();
        ASSERT_TRUE(db->execute(c.sql)) << c.sql;
        EXPECT_EQ(heard, c.expected) << c.sql;
    }
    const auto before = db->connectionSerial();
    db->unwatchRowWrites(token);
    heard.clear();
    ASSERT_TRUE(db->execute("insert into person (id) values (9)"));
    EXPECT_TRUE(heard.empty());

    ASSERT_TRUE(db->connect());
    EXPECT_NE(db->connectionSerial(), before) << "a new open is a new connection";
}

TEST_F(DatabaseTest, VersionsTellOthersWritesAndSchemaChanges) {
    const auto start = db->fileVersions();
    ASSERT_TRUE(start.known());
    ASSERT_TRUE(db->execute("insert into person (f_nafn) values ('a')"));
    EXPECT_EQ(db->fileVersions().others, start.others) << "own writes do not count";
    EXPECT_EQ(db->fileVersions().schema, start.schema);
    {
        Database other(path);
        ASSERT_TRUE(other.connect());
        ASSERT_TRUE(other.execute("update person set f_nafn = 'b'"));
    }
    const auto afterOther = db->fileVersions();
    EXPECT_NE(afterOther.others, start.others);
    ASSERT_TRUE(db->execute("alter table person add column memo text"));
    EXPECT_NE(db->fileVersions().schema, start.schema);

    // Read with a select: the versions of the rows it gives; none when it gives no row.
    Database::FileVersions withRows, withoutRows;
    ASSERT_TRUE(db->selectEach(
        "select * from person", {}, [](framework::RowReader&) {}, &withRows));
    EXPECT_EQ(withRows.others, afterOther.others);
    EXPECT_EQ(withRows.schema, db->fileVersions().schema);
    ASSERT_TRUE(db->selectEach(
        "select * from person where 0", {}, [](framework::RowReader&) {}, &withoutRows));
    EXPECT_FALSE(withoutRows.known());

    EXPECT_FALSE(db->transactionOpen());
    ASSERT_TRUE(db->execute("begin"));
    EXPECT_TRUE(db->transactionOpen());
    ASSERT_TRUE(db->execute("rollback"));
    EXPECT_FALSE(db->transactionOpen());
    db->close();
    EXPECT_FALSE(db->fileVersions().known());
}

// Statements are prepared once and used again: each use must behave as a freshly prepared one.
TEST_F(DatabaseTest, StatementsUsedAgainBehaveAsNewOnes) {
    ASSERT_TRUE(db->execute("insert into person (id, f_nafn) values (1, 'a')"));
    const QString all = "select * from person order by id";
    auto columnsOf = [&] { return db->select(all)->columns(); };
    auto rowsOf = [&](const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        db->selectEach(sql, params, [&](framework::RowReader& r) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) cells << r.text(c);
            out << cells.join('|');
        });
        return out;
    };
    EXPECT_EQ(columnsOf(), QStringList({"id", "f_nafn", "s_nafn", "fadir"}));
    EXPECT_EQ(rowsOf(all), QStringList({"1|a||"}));

    // The schema changes under the prepared statement: its columns follow.
    ASSERT_TRUE(db->execute("alter table person add column memo text default 'm'"));
    EXPECT_EQ(columnsOf(), QStringList({"id", "f_nafn", "s_nafn", "fadir", "memo"}));
    EXPECT_EQ(rowsOf(all), QStringList({"1|a|||m"}));
    ASSERT_TRUE(db->execute("alter table person drop column fadir"));
    EXPECT_EQ(rowsOf(all), QStringList({"1|a||m"}));

    // A write, then the same select: it reads the file anew.
    ASSERT_TRUE(db->execute("insert into person (id, f_nafn) values (2, 'b')"));
    EXPECT_EQ(rowsOf(all).size(), 2);

    // Values are bound anew each time; a wrong call leaves the statement fit for the next.
    const QString byId = "select f_nafn from person where id = ?";
    EXPECT_EQ(rowsOf(byId, {1}), QStringList({"a"}));
    EXPECT_TRUE(rowsOf(byId, {1, 2}).isEmpty());
    EXPECT_TRUE(db->error());
    EXPECT_EQ(rowsOf(byId, {2}), QStringList({"b"}));
    EXPECT_FALSE(db->error());

    // Many different statements, each used twice: older ones make room and still work.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 120; ++i)
            ASSERT_EQ(rowsOf("select f_nafn, " + QString::number(i) + " from person where id = ?", {1}),
                      QStringList({"a|" + QString::number(i)}));

    // A new connection prepares its own.
    ASSERT_TRUE(db->connect());
    EXPECT_EQ(rowsOf(byId, {2}), QStringList({"b"}));
    db->close();
    EXPECT_TRUE(rowsOf(byId, {2}).isEmpty());
    EXPECT_TRUE(db->error());
}

// A prepared statement runs again and again with new values: texts (a null QString as the empty
// text), integers and NULL; each run gives its own row id; transactions take it as any write.
TEST_F(DatabaseTest, PreparedStatementRunsWithNewValuesEachTime) {
    framework::PreparedStatement insert(*db, "insert into person (f_nafn, s_nafn, fadir) values (?, ?, ?)");
    ASSERT_TRUE(insert.isPrepared()) << db->errorMessage().toStdString();
    const QStringList names = {"'); drop table person;--", "Þórður Ægisson – 北京", QString(), "plain"};
    ASSERT_TRUE(db->begin());
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(insert.bind(names[i]).bind(QStringLiteral("s")).bind(qint64(i) * 10'000'000'000).run())
            << db->errorMessage().toStdString();
        EXPECT_EQ(db->lastRowId(), i + 1);
    }
    ASSERT_TRUE(db->commit());
    ASSERT_TRUE(insert.bind(QStringLiteral("null father")).bind(QStringLiteral("s")).bindNull().run());
    QStringList rows;
    db->selectEach("select f_nafn, typeof(f_nafn) as t, ifnull(fadir, 'NULL') as f from person order by id", {},
                   [&](framework::RowReader& r) { rows << r.text(0) + "|" + r.text(1) + "|" + r.text(2); });
    EXPECT_EQ(rows, QStringList({"'); drop table person;--|text|0", "Þórður Ægisson – 北京|text|10000000000",
                                 "|text|20000000000", "plain|text|30000000000", "null father|text|NULL"}));

    // A rolled-back transaction takes its rows with it.
    ASSERT_TRUE(db->begin());
    ASSERT_TRUE(insert.bind(QStringLiteral("gone")).bind(QStringLiteral("s")).bind(qint64(1)).run());
    ASSERT_TRUE(db->rollback());
    EXPECT_EQ(count("person"), 5);
    EXPECT_EQ(db->lastRowId(), 0);
}

// What cannot run says why and leaves the statement fit for the next run; a text of two
// statements, or one that is not SQL, is not prepared; closing or dropping the database ends it
// safely; a read-only connection refuses its writes.
TEST_F(DatabaseTest, PreparedStatementFailuresAreToldAndLeaveItUsable) {
    ASSERT_TRUE(db->execute("create unique index person_name on person (f_nafn)"));
    framework::PreparedStatement insert(*db, "insert into person (f_nafn) values (?)");
    ASSERT_TRUE(insert.isPrepared());
    ASSERT_TRUE(insert.bind(QStringLiteral("a")).run());
    const qint64 first = db->lastRowId();
    struct Case {
        const char* name;
        std::function<void()> bindValues;
        int code;
    };
    const Case cases[] = {
        {"no value", [] {}, 25}, // SQLITE_RANGE
        {"two values", [&] { insert.bind(QStringLiteral("b")).bind(QStringLiteral("c")); }, 25},
        {"a taken name", [&] { insert.bind(QStringLiteral("a")); }, 19}, // SQLITE_CONSTRAINT
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.bindValues();
        EXPECT_FALSE(insert.run());
        EXPECT_EQ(db->errorCode(), c.code);
        EXPECT_FALSE(db->errorMessage().isEmpty());
        EXPECT_EQ(db->lastRowId(), 0) << "a failed insert names no row";
        ASSERT_TRUE(insert.bind(QString::fromLatin1(c.name)).run()) << db->errorMessage().toStdString();
        EXPECT_GT(db->lastRowId(), first);
        EXPECT_FALSE(db->error());
    }
    EXPECT_EQ(count("person"), 4);

    for (const char* sql : {"insert into person (f_nafn) values (?); drop table person",
                            "insert into nowhere values (?)", "  -- nothing\n"}) {
        SCOPED_TRACE(sql);
        framework::PreparedStatement bad(*db, sql);
        EXPECT_FALSE(bad.isPrepared());
        EXPECT_TRUE(db->error());
        EXPECT_FALSE(bad.bind(QStringLiteral("x")).run());
        EXPECT_TRUE(db->error());
    }
    EXPECT_EQ(count("person"), 4);

    // Closed: the statement is finalized with the connection and its runs fail.
    db->close();
    EXPECT_FALSE(insert.isPrepared());
    EXPECT_FALSE(insert.bind(QStringLiteral("late")).run());
    EXPECT_EQ(db->errorCode(), 21); // SQLITE_MISUSE: not connected
    // Dropped before its statement: the statement outlives it harmlessly.
    ASSERT_TRUE(db->connect());
    auto survivor = std::make_unique<framework::PreparedStatement>(*db, "insert into person (f_nafn) values (?)");
    ASSERT_TRUE(survivor->isPrepared());
    db.reset();
    EXPECT_FALSE(survivor->bind(QStringLiteral("after")).run());
    survivor.reset();

    Database readOnly(path);
    ASSERT_TRUE(readOnly.connectReadOnly());
    framework::PreparedStatement refused(readOnly, "insert into person (f_nafn) values (?)");
    ASSERT_TRUE(refused.isPrepared());
    EXPECT_FALSE(refused.bind(QStringLiteral("new")).run());
    EXPECT_EQ(readOnly.errorCode(), 8); // SQLITE_READONLY
    EXPECT_EQ(readOnly.errorMessage(), Database::readOnlyRefusal());
    framework::PreparedStatement reading(readOnly, "select count(*) from person where f_nafn <> ?");
    EXPECT_TRUE(reading.bind(QStringLiteral("a")).run());
}

// The files no write may go to while a database is open: the file (under any name: a hard or a
// symbolic link, a relative path) and its journal, log and log index beside any of its names, also
// by name where they are not there (yet), nor a folder of their names or anything in one, whichever
// name it was opened by; nothing else, and nothing once the database is closed. A refusal names the
// target, or the folder on its way that is refused.
TEST_F(DatabaseTest, TheOpenDatabasesFilesAreKnownUnderEveryName) {
    ASSERT_TRUE(QFileInfo::exists(path + "-wal")); // written to in write-ahead-log mode
    const QString hard = dir.filePath("hard.ged"), soft = dir.filePath("soft.ged"), other = dir.filePath("other.eyk");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_TRUE(QFile::link(path, soft));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(dir.path(), elsewhere.filePath("same"))); // the same folder by another path
    // Links that lead to a name not there yet, one through another.
    const QString dangling = elsewhere.filePath("dangling.ged"), chain = elsewhere.filePath("chain.ged");
    ASSERT_TRUE(QFile::link(path + "-journal", dangling));
    ASSERT_TRUE(QFile::link(dangling, chain));
    const QString journal = path + "-journal";
    struct Case {
        QString target;
        QString refusedAs; // empty: not refused
    };
    const Case cases[] = {
        {path, path},
        {path + "-wal", path + "-wal"},
        {path + "-shm", path + "-shm"},
        {journal, journal},
        {hard, hard},
        {soft, soft},
        {dangling, dangling},
        {chain, chain},
        {QDir::current().relativeFilePath(journal), QDir::current().relativeFilePath(journal)},
        {elsewhere.filePath("same/family.eyk"), elsewhere.filePath("same/family.eyk")},
        {elsewhere.filePath("same/family.eyk-wal"), elsewhere.filePath("same/family.eyk-wal")},
        {elsewhere.filePath("same/family.eyk-journal"), elsewhere.filePath("same/family.eyk-journal")},
        {dir.filePath("./family.eyk"), dir.filePath("./family.eyk")},
        {journal + "/", journal + "/"},
        // In a folder of such a name (made when a folder is made there).
        {journal + "/site", journal},
        {dir.filePath("family.eyk-wal/a/b.ged"), path + "-wal"},
        {elsewhere.filePath("same/family.eyk-shm/site"), elsewhere.filePath("same/family.eyk-shm")},
        {other, {}},
        {path + "-journalx", {}},
        {path + "-wal2", {}},
        {path + "-", {}},
        // Where SQLite keeps them beside another name of the file: whichever name it is opened by
        // (a hard link leads to the very file, and what lies beside it is read with it).
        {hard + "-journal", hard + "-journal"},
        {hard + "-wal", hard + "-wal"},
        {hard + "-shm", hard + "-shm"},
        {soft + "-wal", soft + "-wal"},
        {elsewhere.filePath("same/hard.ged-shm"), elsewhere.filePath("same/hard.ged-shm")},
        {hard + "-journal/site", hard + "-journal"},
        {hard + "-wal2", {}},
        {dir.filePath("other.eyk-journal"), {}},
        {dir.filePath("new.ged"), {}},
        {dir.filePath("site/index.html"), {}},
        {dir.path(), {}},
        {elsewhere.filePath("family.eyk"), {}},
        {elsewhere.filePath("family.eyk-wal"), {}},
        {elsewhere.filePath("family.eyk-journal/site"), {}},
        {dangling + "/site", {}}, // nothing is made through a link that leads nowhere
        {dir.filePath("missing/family.eyk"), {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(framework::openDatabaseFileOnPath(c.target), c.refusedAs) << c.target.toStdString();
        EXPECT_EQ(framework::isOpenDatabaseFile(c.target), !c.refusedAs.isEmpty()) << c.target.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(framework::openDatabaseTargetText(path).contains(path));

    // Opened to read without a log, by any of its names, its log's name is still refused, and so are
    // the names kept beside its other names.
    db->close();
    ASSERT_FALSE(QFileInfo::exists(path + "-wal"));
    for (const Case& c : cases) EXPECT_FALSE(framework::isOpenDatabaseFile(c.target)) << c.target.toStdString();
    for (const QString& name : {path, hard, soft}) {
        Database reader(name);
        ASSERT_TRUE(reader.connectUntouched()) << reader.errorMessage().toStdString();
        for (const Case& c : cases)
            EXPECT_EQ(framework::openDatabaseFileOnPath(c.target), c.refusedAs)
                << c.target.toStdString() << " (opened as " << name.toStdString() << ")";
        reader.close();
    }
    for (const QString& name : {path, hard, soft}) {
        EXPECT_FALSE(QFileInfo::exists(name + "-wal")) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(name + "-shm")) << name.toStdString();
    }
}
