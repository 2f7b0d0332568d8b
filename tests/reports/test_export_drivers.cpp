// The headless drivers: their answer to options, and the exports' handling of the family file they
// read: never written over, never changed, nothing made beside it, a read-only file exported.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <grp.h>
#include <sqlite3.h>
#include <unistd.h>

#include "another_program.h"
#include "crash_left.h"
#include "framework/Database.h"
#include "unprivileged_files.h"
#include "qstring_print.h"
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace {

struct DriverRun {
    int exitCode = -1;
    QString out, err;
};

constexpr unsigned kNobody = 65534;

// Five persons saved into a family's log, as a program that had the file open left them there.
constexpr char kFiveInTheLog[] =
    "insert into person (f_nafn, s_nafn) values ('Log', 'A'), ('Log', 'B'), ('Log', 'C'), ('Log', 'D'), ('Log', 'E')";

// Runs a driver of build/bin in `folder`; with `unprivileged` as an ordinary user even when the
// tests run as root (whom permission bits do not stop), so read-only files and folders are such.
DriverRun driver(const QString& name, const QStringList& args, const QString& folder, bool unprivileged = false) {
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (unprivileged) {
        env.insert("HOME", folder);
        env.insert("XDG_CONFIG_HOME", folder);
        env.insert("XDG_RUNTIME_DIR", folder);
        if (geteuid() == 0)
            p.setChildProcessModifier([] {
                if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(127);
            });
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(EYK_BIN_DIR "/") + name, args);
    DriverRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Every entry of a folder with a hash of its content (links by their target).
QMap<QString, QString> snapshot(const QString& folder) {
    QMap<QString, QString> out;
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (info.isSymLink()) {
            out.insert(info.fileName(), "-> " + info.symLinkTarget());
            continue;
        }
        QFile f(info.filePath());
        out.insert(info.fileName(),
                   f.open(QIODevice::ReadOnly)
                       ? QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())
                       : QStringLiteral("unreadable"));
    }
    return out;
}

bool sql(const QString& path, const char* statements) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The persons of a family file, read by SQLite alone; -1 when it cannot be read.
qint64 personsIn(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    qint64 n = -1;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "select count(*) from person", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        n = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return n;
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Others may enter (the unprivileged runs).
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    }
    // A family database of `persons` made by the generator driver (left in write-ahead-log mode,
    // standing alone).
    void generate(const QString& path, int persons = 30) {
        const DriverRun r = driver("eyk_gendb", {path, QString::number(persons), "3"}, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    QString folder(const QString& name, bool writable) {
        QDir(dir.path()).mkpath(name);
        const QString path = dir.filePath(name);
        auto p = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                 QFile::ExeOther;
        if (writable) p |= QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        QFile::setPermissions(path, p);
        return path;
    }
    void TearDown() override {
        // Folders made read-only are made writable again, so the temporary folder goes.
        for (const QFileInfo& info : QDir(dir.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            QFile::setPermissions(info.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir dir;
};

} // namespace

// Every driver answers --help (or -h) with its usage on standard output and an unknown option with
// its usage on standard error and exit code 2; neither creates anything.
TEST_F(DriverTest, OptionsAreAnsweredAndNothingIsCreated) {
    struct Case {
        const char* driver;
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {"eyk_gendb", {"--help"}, 0},
        {"eyk_gendb", {"-h"}, 0},
        {"eyk_gendb", {"x.eyk", "--help"}, 0},
        {"eyk_gendb", {"--bogus"}, 2},
        {"eyk_gendb", {"-x", "x.eyk"}, 2},
        {"eyk_gendb", {"--gedcom", "--nope", "x.ged"}, 2},
        {"eyk_gedimport", {"--help"}, 0},
        {"eyk_gedimport", {"in.ged", "x.eyk", "--bogus"}, 2},
        {"eyk_gedexport", {"-h"}, 0},
        {"eyk_gedexport", {"--bogus"}, 2},
        {"eyk_gedexport", {"x.eyk", "-o"}, 2},
        {"eyk_webexport", {"--help"}, 0},
        {"eyk_webexport", {"--bogus", "site"}, 2},
        {"eyk_treeshow", {"--help"}, 0},
        {"eyk_treeshow", {"x.eyk", "0", "1", "--bogus"}, 2},
    };
    const QString cwd = folder("empty", true);
    for (const Case& c : cases) {
        const QString what = QString(c.driver) + " " + c.args.join(' ');
        const DriverRun r = driver(c.driver, c.args, cwd);
        EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.err;
        const QString& usage = c.exitCode == 0 ? r.out : r.err;
        EXPECT_TRUE(usage.contains("usage: ")) << what;
        EXPECT_TRUE(usage.contains(c.driver)) << what;
        if (c.exitCode == 0)
            EXPECT_TRUE(r.err.isEmpty()) << what << "\n" << r.err;
        else
            EXPECT_TRUE(r.out.isEmpty()) << what << "\n" << r.out;
        EXPECT_TRUE(snapshot(cwd).isEmpty()) << what << ": " << QStringList(snapshot(cwd).keys()).join(' ');
    }
}

// The family file the export reads is its open database: written over under no name (itself, its
// journal's or log's names beside the name read or another name of it, a hard or symbolic link to
// it, a link to a name not there yet, a relative path), no site's folder is made or written into
// under those names (new or there already, also through a linked folder), and the file is left byte
// for byte and opens as before, by every name, with all its persons.
TEST_F(DriverTest, TheExportsRefuseToWriteOverTheFileTheyRead) {
    const QString work = folder("work", true);
    const QString family = work + "/x.eyk";
    generate(family);
    ASSERT_EQ(::link(QFile::encodeName(family).constData(), QFile::encodeName(work + "/hard.ged").constData()), 0);
    ASSERT_TRUE(QFile::link(family, work + "/soft.ged"));
    ASSERT_TRUE(QFile::link(family + "-journal", work + "/dangling.ged"));
    const QString elsewhere = folder("elsewhere", true);
    ASSERT_TRUE(QFile::link(work, elsewhere + "/work"));
    // Another name of the very file: SQLite keeps its journal and log beside the name it is opened by.
    const QString linked = work + "/h.eyk";
    ASSERT_EQ(::link(QFile::encodeName(family).constData(), QFile::encodeName(linked).constData()), 0);
    struct Case {
        const char* exporter;
        QString target;
        bool folderThere; // a folder of the target's name is made first
        QString read = {}; // the name the export reads; empty: `family`
    };
    const Case cases[] = {
        // The files kept beside one name of the file while the export reads it by the other.
        {"eyk_gedexport", family + "-journal", false, linked},
        {"eyk_gedexport", family + "-wal", false, linked},
        {"eyk_gedexport", family + "-shm", false, linked},
        {"eyk_gedexport", linked + "-journal", false},
        {"eyk_gedexport", linked + "-wal", false},
        {"eyk_gedexport", linked + "-shm", false},
        {"eyk_webexport", family + "-journal", false, linked},
        {"eyk_webexport", family + "-wal", false, linked},
        {"eyk_webexport", family + "-shm", false, linked},
        {"eyk_webexport", linked + "-journal", false},
        {"eyk_webexport", linked + "-wal", false},
        {"eyk_webexport", linked + "-shm", false},

        {"eyk_gedexport", family, false},
        {"eyk_gedexport", family + "-journal", false},
        {"eyk_gedexport", family + "-wal", false},
        {"eyk_gedexport", family + "-shm", false},
        {"eyk_gedexport", work + "/hard.ged", false},
        {"eyk_gedexport", work + "/soft.ged", false},
        {"eyk_gedexport", work + "/dangling.ged", false},
        {"eyk_gedexport", "x.eyk-journal", false},
        {"eyk_gedexport", elsewhere + "/work/x.eyk-journal", false},
        {"eyk_webexport", family + "-journal", false},
        {"eyk_webexport", family + "-wal", false},
        {"eyk_webexport", family + "-shm", false},
        {"eyk_webexport", family + "-journal/site", false},
        {"eyk_webexport", "x.eyk-wal", false},
        {"eyk_webexport", elsewhere + "/work/x.eyk-shm", false},
        {"eyk_webexport", family + "-journal", true},
        {"eyk_webexport", family + "-shm", true},
        {"eyk_webexport", elsewhere + "/work/x.eyk-journal", true},
    };
    for (const Case& c : cases) {
        const QString read = c.read.isEmpty() ? family : c.read;
        const QString what =
            QString("%1 %2 %3%4").arg(c.exporter, read, c.target, c.folderThere ? " (there)" : "");
        if (c.folderThere) ASSERT_TRUE(QDir(work).mkpath(c.target)) << what;
        const auto before = snapshot(work);
        const DriverRun r = driver(c.exporter, {read, c.target}, work);
        EXPECT_EQ(r.exitCode, 1) << what << "\n" << r.out;
        EXPECT_TRUE(r.err.contains("is the open family database")) << what << "\n" << r.err;
        EXPECT_EQ(snapshot(work), before) << what;
        if (c.folderThere) {
            EXPECT_TRUE(QDir(QDir(work).absoluteFilePath(c.target)).isEmpty()) << what;
            ASSERT_TRUE(QDir(QDir(work).absoluteFilePath(c.target)).removeRecursively()) << what;
        }
        // The family opens as before, by both names, with all its persons (and stands alone again
        // once closed).
        for (const QString& name : {family, linked}) {
            EXPECT_EQ(personsIn(name), 30) << what << ": " << name;
            EXPECT_FALSE(QFileInfo::exists(name + "-wal")) << what << ": " << name;
        }
    }
    // A site whose pages would replace the database.
    const QString site = folder("site", true);
    generate(site + "/index.html");
    const auto siteBefore = snapshot(site);
    const DriverRun r = driver("eyk_webexport", {site + "/index.html", site}, work);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_TRUE(r.err.contains("is the open family database")) << r.err;
    EXPECT_EQ(snapshot(site), siteBefore);
}

// The exports only read: a read-only file in a folder that cannot be written exports, a file in
// either journal mode is left byte for byte with nothing beside it, and a file they refuse (another
// program's database, a damaged file) too.
TEST_F(DriverTest, TheExportsReadWithoutChangingAnything) {
    enum Kind { ReadOnlyFolder, RollbackJournal, WriteAheadLog, ForeignLog, ForeignJournal, NotADatabase, Damaged };
    struct Case {
        const char* name;
        Kind kind;
        bool exports;
    };
    const Case cases[] = {
        {"a read-only file in a read-only folder", ReadOnlyFolder, true},
        {"a file in rollback-journal mode", RollbackJournal, true},
        {"a file in write-ahead-log mode", WriteAheadLog, true},
        {"another program's database in write-ahead-log mode", ForeignLog, false},
        {"another program's database in rollback-journal mode", ForeignJournal, false},
        {"a file that is no database", NotADatabase, false},
        {"a family file with damaged pages", Damaged, false},
    };
    const QString out = folder("out", true);
    int n = 0;
    for (const Case& c : cases) {
        const QString place = folder(QString("case%1").arg(n++), true);
        const QString file = place + "/family.eyk";
        switch (c.kind) {
        case ReadOnlyFolder:
        case WriteAheadLog: generate(file); break;
        case RollbackJournal:
            generate(file);
            ASSERT_TRUE(sql(file, "pragma journal_mode=delete"));
            break;
        case ForeignLog:
            ASSERT_TRUE(sql(file, "create table t (a); insert into t values (1); pragma journal_mode=wal"));
            break;
        case ForeignJournal: ASSERT_TRUE(sql(file, "create table t (a); insert into t values (1)")); break;
        case NotADatabase: {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(6000, 'x'));
            break;
        }
        case Damaged: {
            generate(file, 300);
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_GT(f.size(), 4 * 4096);
            f.seek(3 * 4096);
            f.write(QByteArray(3000, '\xff'));
            break;
        }
        }
        ASSERT_FALSE(QFileInfo::exists(file + "-wal")) << c.name;
        // The user's own file (theirs to write, but for the read-only case).
        auto mode = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        if (c.kind != ReadOnlyFolder) mode |= QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        ASSERT_TRUE(QFile::setPermissions(file, mode));
        if (c.kind == ReadOnlyFolder) folder(QFileInfo(place).fileName(), false);
        const auto before = snapshot(place);
        ASSERT_EQ(before.size(), 1);

        for (const char* exporter : {"eyk_gedexport", "eyk_webexport"}) {
            const QString target = QString("%1/%2-%3").arg(out).arg(n).arg(exporter);
            const DriverRun r = driver(exporter, {file, target}, out, true);
            EXPECT_EQ(r.exitCode == 0, c.exports) << c.name << ", " << exporter << "\n" << r.out << r.err;
            if (c.exports) EXPECT_TRUE(r.out.contains("30 persons")) << c.name << ", " << exporter << "\n" << r.out;
            // A refused file leaves no GEDCOM file and no site's folder.
            if (!c.exports) EXPECT_FALSE(QFileInfo::exists(target)) << c.name << ", " << exporter;
            const auto after = snapshot(place);
            EXPECT_EQ(after.keys(), before.keys()) << c.name << ", " << exporter;
            EXPECT_EQ(after.value("family.eyk"), before.value("family.eyk")) << c.name << ", " << exporter;
        }
    }
}

// A family file whose first schema was cut short lacks some of the fact tables; both exports read
// such a file (the tables it lacks read as empty, as in the program's lists) without making them,
// also from a read-only folder, and say which file they could not read when a read fails.
TEST_F(DriverTest, AFamilyFileLackingFactTablesExportsAsItStands) {
    const QString place = folder("short", true);
    const QString file = place + "/family.eyk";
    generate(file);
    ASSERT_TRUE(sql(file, "drop table midill; drop table upplysingar"));
    ASSERT_FALSE(QFileInfo::exists(file + "-wal"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    folder("short", false);
    const auto before = snapshot(place);
    const QString out = folder("out", true);
    for (const char* exporter : {"eyk_gedexport", "eyk_webexport"}) {
        const QString target = QString("%1/%2").arg(out, exporter);
        const DriverRun r = driver(exporter, {file, target}, out, true);
        EXPECT_EQ(r.exitCode, 0) << exporter << "\n" << r.out << r.err;
        EXPECT_TRUE(r.out.contains("30 persons")) << exporter << "\n" << r.out;
        EXPECT_EQ(snapshot(place), before) << exporter;
    }
    QFile ged(out + "/eyk_gedexport");
    ASSERT_TRUE(ged.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ged.readAll()).count(QRegularExpression("\n0 @I\\d+@ INDI\r?\n")), 30);
}

// A fact table the GEDCOM export cannot read (here one without the columns it reads) is a failure
// that names the family file, and writes nothing.
TEST_F(DriverTest, AGedcomExportThatCannotReadItsFileNamesIt) {
    const QString place = folder("odd", true);
    const QString file = place + "/family.eyk";
    generate(file);
    ASSERT_TRUE(sql(file, "drop table upplysingar; create table upplysingar (id integer primary key, persid integer)"));
    const QString out = folder("out", true);
    const DriverRun r = driver("eyk_gedexport", {file, out + "/x.ged"}, out);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_TRUE(r.err.contains("Could not read \"" + file + "\"")) << r.err;
    EXPECT_TRUE(snapshot(out).isEmpty()) << QStringList(snapshot(out).keys()).join(' ');
}

// A family file another program wrote with ids the program cannot hold, or links it would read as
// other ones, is refused by both exports in words that name the row, and nothing is written: no
// two persons share a record or a page, and no person is linked to another.
TEST_F(DriverTest, BothExportsRefuseRowsWhoseIdsTheProgramCannotHold) {
    struct Case {
        const char* statements;
        const char* row;
    };
    const Case cases[] = {
        {"update person set id = 2147483648 where id = 10; update person set id = 4294967297 where id = 11",
         "person 2147483648: the id is larger than this program can hold"},
        {"update person set id = -3 where id = 5", "person -3: the id is below 1"},
        {"update person set modir = '12abc' where id = 20",
         "person 20: the mother (column modir) is '12abc', which is not an id"},
        {"update giftingar set maki = 4294967297 where id = (select min(id) from giftingar)",
         ": the second partner (column maki) is 4294967297, larger than any id this program can hold"},
    };
    const QString out = folder("out", true);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        const QString file = dir.filePath(QString("family%1.eyk").arg(++n));
        generate(file);
        ASSERT_TRUE(sql(file, c.statements));
        for (const char* exporter : {"eyk_gedexport", "eyk_webexport"}) {
            const QString target = QString("%1/%2-%3").arg(out).arg(n).arg(exporter);
            const DriverRun r = driver(exporter, {file, target}, out);
            EXPECT_EQ(r.exitCode, 1) << exporter << "\n" << r.out << r.err;
            EXPECT_TRUE(r.err.contains(c.row)) << exporter << "\n" << r.err;
            EXPECT_TRUE(r.err.contains("The ids this program holds are whole numbers from 1 to 2147483647."))
                << exporter << "\n" << r.err;
            EXPECT_FALSE(QFileInfo::exists(target)) << exporter;
        }
    }
}

// A file with a write-ahead log that a program left beside it (its rows are saved changes) exports
// with the log's rows, also through a link and from a read-only folder, with the log's index beside
// it or without (where the index cannot be made, it is kept in memory). An empty file is an empty
// family to both, as it is to the program.
TEST_F(DriverTest, ALeftLogIsExportedWithTheFileAndAnEmptyFileAsAnEmptyFamily) {
    enum Kind { Log, LogWithoutIndex, LinkedLog, ReadOnlyLog, ReadOnlyLogWithoutIndex, Empty, ReadOnlyEmpty };
    struct Case {
        const char* name;
        Kind kind;
        int persons; // exported
    };
    const Case cases[] = {
        {"a log and its index left beside the file", Log, 35},
        {"a log left beside the file without its index", LogWithoutIndex, 35},
        {"a log beside the file a link leads to", LinkedLog, 35},
        {"a log and its index in a read-only folder", ReadOnlyLog, 35},
        {"a log without its index in a read-only folder", ReadOnlyLogWithoutIndex, 35},
        {"an empty file", Empty, 0},
        {"an empty read-only file in a read-only folder", ReadOnlyEmpty, 0},
    };
    // A family file with five persons more in its log, as a program that had it open left it.
    const QString source = folder("source", true) + "/family.eyk";
    generate(source);
    const QString left = folder("left", true);
    ASSERT_TRUE(testsupport::copyWithLeftLog(source, left + "/family.eyk", kFiveInTheLog, true));
    const QString out = folder("out", true);
    int n = 0;
    for (const Case& c : cases) {
        const QString place = folder(QString("case%1").arg(n++), true);
        QString file = place + "/family.eyk";
        const QStringList suffixes = c.kind == LogWithoutIndex || c.kind == ReadOnlyLogWithoutIndex
                                         ? QStringList{"", "-wal"}
                                         : QStringList{"", "-wal", "-shm"};
        switch (c.kind) {
        case Log:
        case LogWithoutIndex:
        case ReadOnlyLog:
        case ReadOnlyLogWithoutIndex:
            for (const QString& suffix : suffixes) ASSERT_TRUE(QFile::copy(left + "/family.eyk" + suffix, file + suffix));
            break;
        case LinkedLog: {
            const QString real = folder(QString("real%1").arg(n), true) + "/family.eyk";
            for (const QString& suffix : suffixes) ASSERT_TRUE(QFile::copy(left + "/family.eyk" + suffix, real + suffix));
            ASSERT_TRUE(QFile::link(real, file));
            break;
        }
        case Empty:
        case ReadOnlyEmpty: {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            break;
        }
        }
        for (const QString& suffix : suffixes)
            QFile::setPermissions(file + suffix, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                     QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
        if (c.kind == ReadOnlyLog || c.kind == ReadOnlyLogWithoutIndex || c.kind == ReadOnlyEmpty) {
            for (const QString& suffix : suffixes)
                QFile::setPermissions(file + suffix, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            folder(QFileInfo(place).fileName(), false);
        }
        for (const char* exporter : {"eyk_gedexport", "eyk_webexport"}) {
            const QString what = QString("%1, %2").arg(c.name, exporter);
            const QString target = QString("%1/%2-%3").arg(out).arg(n).arg(exporter);
            const DriverRun r = driver(exporter, {file, target}, out, true);
            EXPECT_EQ(r.exitCode, 0) << what << "\n" << r.out << r.err;
            EXPECT_TRUE(r.out.contains(QString(": %1 persons").arg(c.persons))) << what << "\n" << r.out << r.err;
        }
        QFile ged(QString("%1/%2-eyk_gedexport").arg(out).arg(n));
        if (!ged.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(ged.readAll());
        EXPECT_EQ(text.count(QRegularExpression("\n0 @I\\d+@ INDI\r?\n")), c.persons) << c.name;
        EXPECT_EQ(text.count("1 NAME Log /"), c.persons == 35 ? 5 : 0) << c.name;
        // An empty family: the header and the trailer, no record.
        if (c.persons == 0) {
            EXPECT_TRUE(text.startsWith("0 HEAD\n") && text.endsWith("\n0 TRLR\n")) << c.name << "\n" << text;
            EXPECT_EQ(text.count(QRegularExpression("\n0 @")), 0) << c.name << "\n" << text;
        }
    }
}

// Files a crash left beside a family's file that keep the exports from reading it: both say which
// file stops them and why (never that the file is damaged, nor that anything quits), and change
// nothing; the file then opens and takes saves, once made writable or opened by the user whose files
// they are. A read-only file's log is exported with it and leaves nothing beside it that would
// refuse a later write once the file is made writable.
TEST_F(DriverTest, FilesACrashLeftAreNamedOrReadAndBlockNoLaterSave) {
    enum Kind { InterruptedSave, InterruptedSaveReadOnly, ReadOnlyFileWithLog, LogOfAnotherUser, IndexOfAnotherUser };
    struct Case {
        const char* name;
        Kind kind;
        const char* words; // the refusal ("%1" the file), or null where the file is exported
    };
    const char* interrupted =
        "%1: a journal of a save that was interrupted lies beside it (\"%1-journal\"): until that save is undone the "
        "file holds a part of it, so it is not read. Opening the file once in Eyk with the file, its journal and "
        "their folder writable undoes that save";
    const Case cases[] = {
        {"a journal of an interrupted save", InterruptedSave, interrupted},
        {"a journal of an interrupted save beside a read-only file in a read-only folder", InterruptedSaveReadOnly,
         interrupted},
        {"a log left beside a read-only file", ReadOnlyFileWithLog, nullptr},
        {"a log another user owns", LogOfAnotherUser,
         "%1: a log of saved changes lies beside it (\"%1-wal\"), left by a program that used the file, and the file "
         "can only be read together with it, but this user may not read the log."},
        {"a log index another user owns", IndexOfAnotherUser,
         "%1: the index of the log of saved changes beside it (\"%1-shm\") cannot be read by this user"},
    };
    const QString source = folder("source", true) + "/family.eyk";
    generate(source);
    const QString journaled = folder("journaled", true) + "/family.eyk";
    generate(journaled);
    const QString out = folder("out", true);
    // The first cell of `query` through a connection of ours that may write the file.
    auto scalar = [](const QString& file, const QString& query) {
        framework::Database db(file);
        if (!db.connect()) return "(" + db.errorMessage() + ")";
        const auto rows = db.select(query);
        return db.error() ? "(" + db.errorMessage() + ")" : rows->cell(0, 0);
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString place = folder(QString("case%1").arg(n++), true);
        const QString file = place + "/family.eyk";
        if (c.kind == InterruptedSave || c.kind == InterruptedSaveReadOnly) {
            ASSERT_TRUE(testsupport::copyWithInterruptedSave(
                journaled, file, "update person set f_nafn = 'Unsaved', memo = hex(zeroblob(3000))"))
                << c.name;
            // The file holds the part of the save written into it.
            ASSERT_GT(QFileInfo(file).size(), QFileInfo(journaled).size()) << c.name;
        } else {
            const QString origin = folder(QString("origin%1").arg(n), true) + "/family.eyk";
            ASSERT_TRUE(QFile::copy(source, origin));
            ASSERT_TRUE(testsupport::copyWithLeftLog(origin, file, kFiveInTheLog, c.kind == IndexOfAnotherUser))
                << c.name;
        }
        for (const QString& name : QDir(place).entryList(QDir::Files))
            ASSERT_TRUE(UnprivilegedFiles::setFile(place + "/" + name, true));
        switch (c.kind) {
        case InterruptedSave: break;
        case InterruptedSaveReadOnly:
            ASSERT_TRUE(UnprivilegedFiles::setFile(file, false));
            ASSERT_TRUE(UnprivilegedFiles::setFile(file + "-journal", false));
            ASSERT_TRUE(UnprivilegedFiles::setFolder(place, false));
            break;
        case ReadOnlyFileWithLog: ASSERT_TRUE(UnprivilegedFiles::setFile(file, false)); break;
        case LogOfAnotherUser:
            ASSERT_TRUE(QFile::setPermissions(file + "-wal", QFile::ReadOwner | QFile::WriteOwner));
            break;
        case IndexOfAnotherUser:
            ASSERT_TRUE(QFile::setPermissions(file + "-shm", QFile::ReadOwner | QFile::WriteOwner));
            break;
        }
        const auto before = snapshot(place);
        for (const char* exporter : {"eyk_gedexport", "eyk_webexport"}) {
            const QString what = QString("%1, %2").arg(c.name, exporter);
            const QString target = QString("%1/%2-%3").arg(out).arg(n).arg(exporter);
            const DriverRun r = driver(exporter, {file, target}, out, true);
            if (c.words) {
                EXPECT_EQ(r.exitCode, 1) << what << "\n" << r.out << r.err;
                EXPECT_TRUE(r.err.contains(QString(c.words).arg(file))) << what << "\n" << r.err;
                EXPECT_FALSE(QFileInfo::exists(target)) << what;
            } else {
                EXPECT_EQ(r.exitCode, 0) << what << "\n" << r.out << r.err;
                EXPECT_TRUE(r.out.contains(": 35 persons")) << what << "\n" << r.out << r.err;
            }
            EXPECT_FALSE(r.err.contains("damaged") || r.err.contains("Quitting")) << what << "\n" << r.err;
            EXPECT_EQ(snapshot(place), before) << what;
        }

        // Afterwards: the file opens, with what was saved, and takes saves.
        switch (c.kind) {
        case InterruptedSave:
        case InterruptedSaveReadOnly: {
            ASSERT_TRUE(UnprivilegedFiles::setFolder(place, true));
            ASSERT_TRUE(UnprivilegedFiles::setFile(file, true));
            ASSERT_TRUE(UnprivilegedFiles::setFile(file + "-journal", true));
            UnprivilegedFiles guard;
            EXPECT_EQ(scalar(file, "select count(*) || ' ' || count(nullif(f_nafn, 'Unsaved')) from person"), "30 30")
                << c.name;
            EXPECT_EQ(scalar(file, "pragma quick_check"), "ok") << c.name;
            EXPECT_FALSE(QFileInfo::exists(file + "-journal")) << c.name;
            break;
        }
        case ReadOnlyFileWithLog: {
            ASSERT_TRUE(UnprivilegedFiles::setFile(file, true));
            UnprivilegedFiles guard;
            // Another program saves, and so does this one.
            EXPECT_TRUE(sql(file, "insert into person (f_nafn) values ('Later')")) << c.name;
            framework::Database db(file);
            ASSERT_TRUE(db.connect()) << db.errorMessage();
            EXPECT_TRUE(db.execute("insert into person (f_nafn) values ('Later')")) << db.errorMessage();
            db.close();
            EXPECT_EQ(scalar(file, "select count(*) from person"), "37") << c.name;
            break;
        }
        case LogOfAnotherUser:
        case IndexOfAnotherUser:
            // The user the log belongs to (the tests' own) reads it with the file.
            EXPECT_EQ(scalar(file, "select count(*) from person"), "35") << c.name;
            break;
        }
    }
}
