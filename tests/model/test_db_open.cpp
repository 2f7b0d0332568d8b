// What the facade finds a file to be before it writes to it: damaged, somebody else's, held by
// another program, read-only.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/stat.h>
#include <chrono>
#include <optional>
#include <thread>

#include "db_fixtures.h"
#include "framework/Database.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "another_program.h"
#include "crash_left.h"
#include "unprivileged_files.h"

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
        // Read by another program: a connection of this one may have the file open.
        QByteArray bytes;
        if (testsupport::readAsAnotherProgram(path, &bytes))
            s.hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        const QFileInfo info(path);
        s.modified = info.lastModified();
        s.size = info.size();
        return s;
    }
    bool operator==(const FileStamp& o) const { return hash == o.hash && modified == o.modified && size == o.size; }
};

// Overwrites page `page` (1-based) of an SQLite file with random bytes, as another program.
void damagePage(const QString& file, int page, int pageSize = 4096) {
    ASSERT_GE(QFileInfo(file).size(), qint64(page) * pageSize);
    QByteArray noise(pageSize, '\0');
    QRandomGenerator random(1234);
    for (char& c : noise) c = char(random.bounded(256));
    ASSERT_TRUE(testsupport::writeAsAnotherProgram(file, qint64(page - 1) * pageSize, noise));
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

// A file another program wrote with ids the program cannot hold (past 32 bits, below 1, not whole
// numbers) or links between persons it would read as other ones ("12abc" as 12) is refused at
// opening in words that name the row and the column, and left as it was; links that say "none" in
// another way (an empty text, a negative number, NULL) and a fact's owner (read by its leading
// number) open as before.
TEST_F(EtDBOpen, RowsWhoseIdsTheProgramCannotHoldAreRefusedNamingTheRow) {
    struct Case {
        const char* name;
        QStringList statements;
        QString row; // empty: the file opens
    };
    const QString giftingar =
        "create table giftingar (id integer primary key, person integer, maki integer, g_dagur varchar, "
        "g_manudur varchar, g_ar varchar, s_dagur varchar, s_manudur varchar, s_ar varchar, memo text)";
    const QString buseta =
        "create table buseta (id integer primary key, persid integer, stadur text, fra text, til text, memo text)";
    QString textIds = kPersonTable;
    textIds.replace("id integer primary key", "id varchar");
    const std::vector<Case> cases = {
        {"past-32-bits.eyk",
         {"update person set id = 2147483648 where id = 10", "update person set id = 4294967297 where id = 11"},
         "person 2147483648: the id is larger than this program can hold"},
        {"below-1.eyk", {"update person set id = -3 where id = 5"}, "person -3: the id is below 1"},
        {"text-id.eyk",
         {"drop table person", textIds, "insert into person (id, f_nafn) values ('x7', 'Ann')"},
         "person 'x7': the id is not stored as a whole number"},
        {"mother-12abc.eyk",
         {"update person set modir = '12abc' where id = 20"},
         "person 20: the mother (column modir) is '12abc', which is not an id"},
        {"father-blob.eyk",
         {"update person set fadir = x'3132' where id = 21"},
         "person 21: the father (column fadir) is X'3132', which is not an id"},
        {"partner-past-32-bits.eyk",
         {giftingar, "insert into giftingar (id, person, maki) values (1, 3, 4294967297)"},
         "marriage 1: the second partner (column maki) is 4294967297, larger than any id this program can hold"},
        {"residence-past-32-bits.eyk",
         {buseta, "insert into buseta (id, persid, stadur) values (7, 3, 'Akureyri'), (4294967296, 4, 'Vik')"},
         "residence 4294967296: the id is larger than this program can hold"},
        {"no-links.eyk",
         {giftingar, buseta, "update person set modir = '' where id = 30", "update person set fadir = -1 where id = 31",
          "insert into giftingar (id, person, maki) values (1, 3, 0), (2, null, 4)",
          "insert into buseta (id, persid, stadur) values (7, 12.5, 'Akureyri')"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = RecordingUi();
        Module1::db.reset();
        Module1::dbfile.reset();
        makeFamilyFile(path(c.name), 50, "delete");
        makeSqliteFile(path(c.name), c.statements);
        const FileStamp before = FileStamp::of(path(c.name));
        open(c.name);
        if (c.row.isEmpty()) {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
            EXPECT_EQ(ui.quits, 0);
            EXPECT_EQ(EtPersonuListi("select * from person").count(), 50);
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].contains(": " + c.row + ". ")) << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains("ids this program holds are whole numbers from 1 to 2147483647"))
            << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].endsWith("It was not opened, and nothing was written to it. Quitting..."))
            << ui.messages[0].toStdString();
        EXPECT_EQ(ui.quits, 1);
        EXPECT_FALSE(Module1::db->isConnected());
        EXPECT_EQ(EtPersonuListi("select * from person").count(), 0);
        Module1::db.reset();
        EXPECT_EQ(FileStamp::of(path(c.name)), before);
    }
}

namespace {

// A second connection, as another program would hold the file.
class OtherProgram {
public:
    explicit OtherProgram(const QString& file) { sqlite3_open(file.toUtf8().constData(), &m_h); }
    ~OtherProgram() { sqlite3_close(m_h); }
    int run(const char* sql) { return sqlite3_exec(m_h, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_h = nullptr;
};

} // namespace

// Another program's lock is waited for a few seconds; one held longer is called what it is, and
// the file is left alone.
TEST_F(EtDBOpen, LockedFileIsWaitedForAndThenCalledInUse) {
    struct Case {
        const char* name;
        int releaseAfterMs; // -1: held throughout
    };
    for (const Case& c : {Case{"released.eyk", 400}, Case{"held.eyk", -1}}) {
        SCOPED_TRACE(c.name);
        ui = RecordingUi();
        Module1::db.reset();
        Module1::dbfile.reset();
        const QString file = path(c.name);
        makeFamilyFile(file, 20, "delete");
        OtherProgram other(file);
        ASSERT_EQ(other.run("begin exclusive"), SQLITE_OK);
        ASSERT_EQ(other.run("update person set memo = 'pending' where id = 1"), SQLITE_OK);
        std::thread release;
        if (c.releaseAfterMs >= 0)
            release = std::thread([&other, c] {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMs));
                other.run("commit");
            });
        const FileStamp before = FileStamp::of(file);
        open(c.name);
        if (release.joinable()) release.join();
        if (c.releaseAfterMs >= 0) {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
            EXPECT_EQ(ui.quits, 0);
            EXPECT_EQ(scalar("select memo from person where id = 1"), "pending");
            continue;
        }
        EXPECT_EQ(ui.messages, QStringList{EtDB::fileInUseText()});
        EXPECT_EQ(ui.quits, 1);
        other.run("rollback");
        EXPECT_EQ(FileStamp::of(file), before);
    }
}

// A file that cannot be written, or a file in a folder where its log cannot be made, opens for
// reading and says so once; a save is then refused with a clear message, and the file stays as it
// was with nothing made beside it. Made writable again, it opens for writing and takes saves.
TEST_F(EtDBOpen, ReadOnlyFileOpensForReadingAndRefusesSaves) {
    struct Case {
        const char* name;
        bool fileWritable, folderWritable;
    };
    for (const Case& c : {Case{"read-only file", false, true}, Case{"read-only folder", true, false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString file = folder.filePath("family.eyk");
        Module1::lndvdb = std::make_shared<framework::FolderItem>(file);
        { EtDB create; }
        exec("insert into person (id, f_nafn, s_nafn) values (1, 'Anna', 'Jonsdottir')");
        Module1::db.reset(); // closed: the file stands alone, in write-ahead-log mode
        Module1::dbfile.reset();
        ui = RecordingUi();
        ASSERT_TRUE(UnprivilegedFiles::setFile(file, c.fileWritable));
        ASSERT_TRUE(UnprivilegedFiles::setFolder(folder.path(), c.folderWritable));
        const FileStamp before = FileStamp::of(file);
        const QStringList entries = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        ASSERT_EQ(entries, QStringList({".", "..", "family.eyk"}));
        {
            UnprivilegedFiles guard;
            Module1::lndvdb = std::make_shared<framework::FolderItem>(file);
            EtPersonuListi list("select * from person");
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries)
                << "nothing made beside the file while it is open";
            EXPECT_EQ(ui.messages, QStringList{EtDB::readOnlyFileText()});
            EXPECT_EQ(ui.quits, 0);
            ASSERT_TRUE(Module1::db->isReadOnly());
            ASSERT_EQ(list.count(), 1);
            { EtDB again; }
            EXPECT_EQ(ui.messages.size(), 1) << "told once";

            auto anna = list.get(1);
            anna->setFNafn("Anne");
            anna->save();
            ASSERT_GE(ui.messages.size(), 2);
            for (qsizetype i = 1; i < ui.messages.size(); ++i) EXPECT_EQ(ui.messages[i], EtDB::writeRefusedText());
            EXPECT_EQ(scalar("select f_nafn from person where id = 1"), "Anna");
            Module1::db.reset();
            Module1::dbfile.reset();
        }
        EXPECT_EQ(FileStamp::of(file), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);

        // Made writable, it is written as any file.
        ASSERT_TRUE(UnprivilegedFiles::setFile(file, true));
        ASSERT_TRUE(UnprivilegedFiles::setFolder(folder.path(), true));
        {
            UnprivilegedFiles guard;
            ui = RecordingUi();
            Module1::lndvdb = std::make_shared<framework::FolderItem>(file);
            EtPersonuListi list("select * from person");
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
            ASSERT_FALSE(Module1::db->isReadOnly());
            ASSERT_EQ(list.count(), 1);
            auto anna = list.get(1);
            anna->setFNafn("Anne");
            anna->save();
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
            EXPECT_EQ(scalar("select f_nafn from person where id = 1"), "Anne");
            Module1::db.reset();
            Module1::dbfile.reset();
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    }
}

// A file the user may write, whose log or log index beside it another user owns and this user may
// read but not write (another user of a shared folder had the file open): no change can be saved
// while it lies there, so the file opens for reading, in words that name that file, and nothing is
// made or taken away beside it; made writable, it takes saves.
TEST_F(EtDBOpen, AFileWhoseLogAnotherUserOwnsOpensForReadingNamingTheLog) {
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    for (const char* othersOwn : {"-wal", "-shm"}) {
        SCOPED_TRACE(othersOwn);
        ui = RecordingUi();
        QTemporaryDir origin, folder;
        const QString file = folder.filePath("family.eyk");
        makeFamilyFile(origin.filePath("family.eyk"), 300);
        ASSERT_TRUE(testsupport::copyWithLeftLog(origin.filePath("family.eyk"), file,
                                                 "insert into person (id, f_nafn) values (1001, 'Log')", true));
        for (const QString& name : entries(folder.path()))
            ASSERT_TRUE(UnprivilegedFiles::setFile(folder.filePath(name), name != "family.eyk" + QString(othersOwn)));
        ASSERT_TRUE(UnprivilegedFiles::setFolder(folder.path(), true));
        const FileStamp before = FileStamp::of(file);
        const QStringList beside = entries(folder.path());
        {
            UnprivilegedFiles guard;
            Module1::lndvdb = std::make_shared<framework::FolderItem>(file);
            EtPersonuListi list("select * from person");
            EXPECT_EQ(ui.messages, QStringList{EtDB::readOnlyBesideText(file + othersOwn)});
            EXPECT_EQ(ui.quits, 0);
            ASSERT_TRUE(Module1::db && Module1::db->isReadOnly());
            ASSERT_EQ(list.count(), 301);
            auto first = list.get(1);
            first->setFNafn("Changed");
            first->save();
            ASSERT_GE(ui.messages.size(), 2);
            for (qsizetype i = 1; i < ui.messages.size(); ++i) EXPECT_EQ(ui.messages[i], EtDB::writeRefusedText());
            Module1::db.reset();
            Module1::dbfile.reset();
        }
        EXPECT_EQ(FileStamp::of(file), before);
        EXPECT_EQ(entries(folder.path()), beside) << "nothing made beside the file, nothing taken away";

        ASSERT_TRUE(UnprivilegedFiles::setFile(file + othersOwn, true));
        ui = RecordingUi();
        UnprivilegedFiles guard;
        Module1::lndvdb = std::make_shared<framework::FolderItem>(file);
        EtPersonuListi list("select * from person");
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        ASSERT_TRUE(Module1::db->isConnected() && !Module1::db->isReadOnly());
        EXPECT_EQ(list.count(), 301);
        exec("insert into person (id, f_nafn) values (2001, 'Later')");
        EXPECT_EQ(scalar("select f_nafn from person where id = 2001"), "Later");
        Module1::db.reset();
        Module1::dbfile.reset();
    }
}

// Files a crash left beside a family's file that the program cannot put right (it may not write the
// file or its folder, or they are another user's): the file is refused in words that name the file
// that stops it, and never read half written. A read-only file's log is read with it and nothing is
// made beside it, so that the file takes saves once made writable, as one with an interrupted save
// does once the program may undo that save.
TEST_F(EtDBOpen, FilesACrashLeftAreNamedOrReadAndBlockNoLaterSave) {
    enum Kind { InterruptedSave, ReadOnlyFileWithLog, LogOfAnotherUser, IndexOfAnotherUser };
    struct Case {
        const char* name;
        Kind kind;
        const char* words; // how the refusal goes on after the file's name, or null: the file opens
    };
    const Case cases[] = {
        {"a journal of an interrupted save beside a read-only file in a read-only folder", InterruptedSave,
         "a journal of a save that was interrupted lies beside it (\"%1-journal\"): until that save is undone the "
         "file holds a part of it, so it is not read."},
        {"a log left beside a read-only file", ReadOnlyFileWithLog, nullptr},
        {"a log another user owns", LogOfAnotherUser,
         "a log of saved changes lies beside it (\"%1-wal\"), left by a program that used the file, and the file "
         "can only be read together with it, but this user may not read the log."},
        {"a log index another user owns", IndexOfAnotherUser,
         "the index of the log of saved changes beside it (\"%1-shm\") cannot be read by this user"},
    };
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = RecordingUi();
        QTemporaryDir origin, folder;
        const QString file = folder.filePath("family.eyk");
        if (c.kind == InterruptedSave) {
            makeFamilyFile(origin.filePath("family.eyk"), 300, "delete");
            ASSERT_TRUE(testsupport::copyWithInterruptedSave(origin.filePath("family.eyk"), file,
                                                             "update person set f_nafn = 'Unsaved', memo = "
                                                             "hex(zeroblob(3000))"));
        } else {
            makeFamilyFile(origin.filePath("family.eyk"), 300);
            ASSERT_TRUE(testsupport::copyWithLeftLog(origin.filePath("family.eyk"), file,
                                                     "insert into person (id, f_nafn) values (1001, 'Log')",
                                                     c.kind == IndexOfAnotherUser));
        }
        for (const QString& name : entries(folder.path()))
            ASSERT_TRUE(UnprivilegedFiles::setFile(folder.filePath(name), c.kind != InterruptedSave));
        ASSERT_TRUE(UnprivilegedFiles::setFolder(folder.path(), c.kind != InterruptedSave));
        if (c.kind == ReadOnlyFileWithLog) ASSERT_TRUE(UnprivilegedFiles::setFile(file, false));
        const char* othersOwn = c.kind == LogOfAnotherUser ? "-wal" : c.kind == IndexOfAnotherUser ? "-shm" : nullptr;
        if (othersOwn) ASSERT_TRUE(QFile::setPermissions(file + othersOwn, QFile::ReadOwner | QFile::WriteOwner));
        const FileStamp before = FileStamp::of(file);
        const QStringList beside = entries(folder.path());
        {
            UnprivilegedFiles guard;
            Module1::lndvdb = std::make_shared<framework::FolderItem>(file);
            EtPersonuListi list("select * from person");
            if (c.words) {
                ASSERT_EQ(ui.messages.size(), 1);
                EXPECT_TRUE(ui.messages[0].startsWith("The database file \"" + file +
                                                      "\" was not opened: " + QString(c.words).arg(file)))
                    << ui.messages[0].toStdString();
                EXPECT_TRUE(ui.messages[0].endsWith(" Quitting...")) << ui.messages[0].toStdString();
                EXPECT_EQ(ui.quits, 1);
                EXPECT_EQ(list.count(), 0);
            } else {
                EXPECT_EQ(ui.messages, QStringList{EtDB::readOnlyFileText()});
                EXPECT_EQ(ui.quits, 0);
                EXPECT_EQ(list.count(), 301);
            }
            Module1::db.reset();
            Module1::dbfile.reset();
        }
        EXPECT_EQ(FileStamp::of(file), before);
        EXPECT_EQ(entries(folder.path()), beside) << "nothing made beside the file, nothing taken away";

        // Made writable (or opened by the user the files belong to), it opens and takes saves.
        ASSERT_TRUE(UnprivilegedFiles::setFolder(folder.path(), true));
        ASSERT_TRUE(UnprivilegedFiles::setFile(file, true));
        if (c.kind == InterruptedSave) ASSERT_TRUE(UnprivilegedFiles::setFile(file + "-journal", true));
        ui = RecordingUi();
        std::optional<UnprivilegedFiles> guard;
        if (!othersOwn) guard.emplace();
        Module1::lndvdb = std::make_shared<framework::FolderItem>(file);
        EtPersonuListi list("select * from person");
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        ASSERT_TRUE(Module1::db->isConnected() && !Module1::db->isReadOnly());
        EXPECT_EQ(list.count(), c.kind == InterruptedSave ? 300 : 301);
        EXPECT_EQ(scalar("select count(*) from person where f_nafn = 'Unsaved'"), "0");
        exec("insert into person (id, f_nafn) values (2001, 'Later')");
        EXPECT_EQ(scalar("select f_nafn from person where id = 2001"), "Later");
        Module1::db.reset();
        Module1::dbfile.reset();
    }
}

// A pipe or a device asked for as the database is refused without being opened (a pipe would
// wait for a writer for ever).
TEST_F(EtDBOpen, PipesAndDevicesAreNoDatabase) {
    ASSERT_EQ(mkfifo(path("pipe.eyk").toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/null", path("device.eyk")));
    for (const char* name : {"pipe.eyk", "device.eyk"}) {
        SCOPED_TRACE(name);
        ui = RecordingUi();
        Module1::db.reset();
        Module1::dbfile.reset();
        open(name);
        EXPECT_EQ(ui.messages, QStringList{Tungumal::kCantConnectToDatabase()});
        EXPECT_EQ(ui.quits, 1);
        EXPECT_FALSE(Module1::db->isConnected());
    }
}
