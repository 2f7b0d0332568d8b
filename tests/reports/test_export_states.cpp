// The exports write the family file as it stood at one moment, or fail saying that it was changed
// while it was read: a change committed (and checkpointed) in the middle of an export, by another
// program or by the user in the program, in each way the exports read a file.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "generator.h"
#include "model/EtDB.h"
#include "recording_ui.h"
#include "reports/EtHtmlSite.h"
#include "reports/EtHtmlThread.h"
#include "reports/GedcomExport.h"
#include "reports/winGedcomExportStatus.h"
#include "reports/winWeb.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "scratch_database.h"
#include "test_web_fixture.h"
#include "wait_for.h"

namespace {

// How the export reads the file, and who changes it meanwhile.
enum class Reading {
    Unlocked, // the headless export of a file in write-ahead-log mode with no log beside it
    UnlockedCutShort, // the same, the change cutting the file short (its reads fail then)
    LogBeside, // the headless export of a file in write-ahead-log mode that another program has open
    Journal, // the headless export of a file in rollback-journal mode
    ProgramLog, // the export in the program, the user editing on (write-ahead log)
    ProgramJournal, // the same where the file keeps a rollback journal
};
enum class Outcome { Before, Changed };

struct Case {
    const char* name;
    Reading reading;
    Outcome outcome;
};

const Case kCases[] = {
    {"another program, a file read without locks", Reading::Unlocked, Outcome::Changed},
    {"another program cuts short a file read without locks", Reading::UnlockedCutShort, Outcome::Changed},
    {"another program, a file in write-ahead-log mode it has open", Reading::LogBeside, Outcome::Before},
    {"another program, a file in rollback-journal mode", Reading::Journal, Outcome::Before},
    {"the user in the program, write-ahead log", Reading::ProgramLog, Outcome::Before},
    {"the user in the program, rollback journal", Reading::ProgramJournal, Outcome::Changed},
};

bool inProgram(Reading r) { return r == Reading::ProgramLog || r == Reading::ProgramJournal; }

// A connection of another program (SQLite's own, as that program's would be).
class OtherProgram {
public:
    explicit OtherProgram(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    bool exec(const QString& sql) { return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* m_db = nullptr;
};

// What an export gave: its result and what it wrote.
struct Written {
    bool ok = false;
    QString error;
    QHash<QString, QByteArray> files; // the GEDCOM file (as "family.ged"), or the site's files, by name
};

class ExportStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::useProgramResources(&ui);
    }
    void TearDown() override {
        other.reset();
        testsupport::releaseDatabase();
    }

    // A family file of `persons`, standing alone in write-ahead-log mode; some persons are born
    // on a date told only by an information item's text (read while a site's pages are written).
    void makeFile(int persons) {
        file = dir.filePath("family.eyk");
        ASSERT_TRUE(benchgen::generateDatabase(file, persons, 7).ok);
        Module1::db->close();
        OtherProgram sql(file);
        ASSERT_TRUE(sql.exec("update person set f_dagur = '', f_manudur = '', f_ar = '' where id % 5 = 0"));
        ASSERT_TRUE(sql.exec(QString("insert into upplysingar (persid, info, texti) select id, '%1', 'At home' "
                                     "from person where id % 5 = 0")
                                 .arg(Tungumal::kBirth())));
    }

    // Opens the file as the export reads it in the case (another program's connection kept open
    // beside it where it has the file open).
    void open(Reading r) {
        if (r == Reading::Journal) {
            ASSERT_TRUE(OtherProgram(file).exec("pragma journal_mode=delete"));
        }
        if (r == Reading::LogBeside && !other) {
            other = std::make_unique<OtherProgram>(file);
            ASSERT_TRUE(other->exec("pragma wal_autocheckpoint=0"));
            ASSERT_TRUE(other->exec("select count(*) from person"));
            ASSERT_TRUE(QFileInfo::exists(file + "-wal"));
        }
        if (inProgram(r)) {
            Module1::lndvdb = std::make_shared<framework::FolderItem>(file);
            { EtDB connect; }
            ASSERT_TRUE(Module1::db && Module1::db->isConnected() && !Module1::db->isReadOnly());
            if (r == Reading::ProgramJournal) ASSERT_TRUE(Module1::db->execute("pragma journal_mode=delete"));
        } else {
            ASSERT_EQ(EtDB::connectForReading(file), QString());
        }
    }
    void close() {
        if (Module1::db) Module1::db->close();
    }

    // The change, committed and checkpointed: new surnames for everybody, other birth texts, half
    // of the marriages gone, every source's text longer. False when it was refused.
    bool change(Reading r) {
        if (r == Reading::UnlockedCutShort)
            return ::truncate(QFile::encodeName(file).constData(), QFileInfo(file).size() / 2) == 0;
        const QStringList statements = {
            "update person set s_nafn = s_nafn || 'sen'",
            QString("update upplysingar set texti = 'Abroad' where info = '%1'").arg(Tungumal::kBirth()),
            "delete from giftingar where id % 2 = 0", "update heimildir set heimild = heimild || '.'"};
        bool ok = true;
        if (inProgram(r)) {
            ok = Module1::db->begin();
            for (const QString& s : statements) ok = ok && Module1::db->execute(s);
            ok = ok && Module1::db->commit();
            if (r == Reading::ProgramLog) Module1::db->execute("pragma wal_checkpoint(passive)");
            return ok;
        }
        if (r == Reading::LogBeside) {
            for (const QString& s : statements) ok = ok && other->exec(s);
            return ok && other->exec("pragma wal_checkpoint(passive)");
        }
        OtherProgram writer(file);
        if (r == Reading::Journal) writer.exec("pragma busy_timeout=0");
        for (const QString& s : statements) ok = ok && writer.exec(s);
        return ok && writer.exec("pragma wal_checkpoint(truncate)");
    }

    static void onFiber(const std::function<void()>& body) {
        framework::FunctionThread fiber(body);
        fiber.Run();
        while (fiber.isRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // The GEDCOM export into `target`, with `midway` called as the first batch of persons is written
    // (the next is read by then, the others not yet).
    Written exportGedcom(const QString& target, int persons, const std::function<void()>& midway) {
        GedcomExport::Result result;
        bool called = false;
        onFiber([&] {
            GedcomExport exporter;
            exporter.progress = [&](int value, int maximum, const QString&) {
                if (midway && !called && maximum == persons && value > 0 && value < maximum) {
                    called = true;
                    midway();
                }
            };
            result = exporter.run(target, QDate(2020, 2, 29));
        });
        EXPECT_TRUE(called || !midway);
        Written w{result.ok, result.error, {}};
        QFile f(target);
        if (f.open(QIODevice::ReadOnly)) w.files.insert(QStringLiteral("family.ged"), f.readAll());
        return w;
    }

    // The web export into the folder `target`, which the writer makes, with `midway` called once the
    // persons are read.
    Written exportSite(const QString& target, const std::function<void()>& midway) {
        EtHtmlSiteWriter::Result result;
        bool called = false;
        onFiber([&] {
            EtHtmlSiteWriter writer;
            writer.onTotal = [&](int) {
                if (!midway || called) return;
                called = true;
                midway();
            };
            result = writer.write(target);
        });
        EXPECT_TRUE(called || !midway);
        return {result.ok, result.error, webtest::filesOf(target)};
    }

    testsupport::RecordingUi ui;
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<OtherProgram> other;
};

} // namespace

// Each export, each way of reading: the file as it was before the change, or a failure that says
// the file was changed while it was read, naming it, and nothing written. The change always lands
// in the middle: between batches of persons, or between the persons and the rest of what a site
// needs (the pages' birth texts among it). The user's edits in the program are never kept waiting.
TEST_F(ExportStatesTest, AnExportIsOfOneStateOrSaysTheFileChanged) {
    for (const bool gedcom : {true, false}) {
        for (const Case& c : kCases) {
            const QString what = QString("%1, %2").arg(gedcom ? "GEDCOM" : "web site", c.name);
            SCOPED_TRACE(what.toStdString());
            other.reset();
            const int persons = gedcom ? 3000 : 300;
            makeFile(persons);
            auto run = [&](const QString& name, const std::function<void()>& midway) {
                open(c.reading);
                // A site's folder and the folder it lies in are made by the export.
                const QString target = dir.filePath(gedcom ? name : name + "/site");
                Written w = gedcom ? exportGedcom(target, persons, midway) : exportSite(target, midway);
                close();
                return w;
            };
            const Written before = run("before", nullptr);
            ASSERT_TRUE(before.ok) << before.error;
            bool changed = false;
            const Written during = run("during", [&] { changed = change(c.reading); });
            if (inProgram(c.reading)) EXPECT_TRUE(changed) << "the user's edit was kept waiting";
            if (c.reading != Reading::UnlockedCutShort) {
                const Written after = run("after", nullptr);
                ASSERT_TRUE(after.ok) << after.error;
                if (changed) EXPECT_NE(after.files, before.files) << "the change shows in a later export";
            }

            if (c.outcome == Outcome::Before) {
                EXPECT_TRUE(during.ok) << during.error;
                EXPECT_TRUE(during.files == before.files) << "a mix of the file before and after the change";
            } else {
                EXPECT_FALSE(during.ok);
                EXPECT_EQ(during.error, "\"" + file + "\" was changed while it was read: the export would mix its "
                                        "contents before and after the change, so nothing was written.");
                EXPECT_TRUE(during.files.isEmpty()) << QStringList(during.files.keys()).join(' ');
                EXPECT_FALSE(QFileInfo::exists(dir.filePath("during"))) << "a file or folder made for nothing";
            }
            other.reset();
            QFile::remove(file);
            QDir(dir.filePath("before")).removeRecursively();
            QDir(dir.filePath("during")).removeRecursively();
            QDir(dir.filePath("after")).removeRecursively();
            for (const char* n : {"before", "during", "after"}) QFile::remove(dir.filePath(n));
        }
    }
}

// The export window, the user editing on while it writes: the file it writes holds the family as it
// stood when it began, or, where the edit cannot wait and the file keeps a rollback journal, the
// window tells that the file was changed while it was read and writes nothing.
TEST_F(ExportStatesTest, TheExportWindowWritesOneStateWhileTheUserEdits) {
    for (const Case& c : kCases) {
        if (!inProgram(c.reading)) continue;
        SCOPED_TRACE(c.name);
        const int persons = 3000;
        makeFile(persons);
        open(c.reading);
        const QString before = dir.filePath("before.ged"), target = dir.filePath("window.ged");
        ASSERT_TRUE(exportGedcom(before, persons, nullptr).ok);
        ui.reset();
        ui.fileAnswer = target;
        QPointer<winGedcomExportStatus> w = new winGedcomExportStatus();
        bool edited = false;
        QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int value) {
            if (!edited && value > 0 && w->ProgressBar1->maximum() == persons) edited = change(c.reading);
        });
        w->init();
        for (int i = 0; w && i < 60000; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_FALSE(w) << "the window is still there";
        EXPECT_TRUE(edited) << "the user's edit was kept waiting";
        QFile written(target), expected(before);
        if (c.outcome == Outcome::Before) {
            EXPECT_EQ(ui.messages, QStringList());
            ASSERT_TRUE(written.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
            const QByteArray header = "1 DATE ";
            QByteArray got = written.readAll(), want = expected.readAll();
            // The same but for the day in the header (the window writes today's).
            got.remove(got.indexOf(header), got.indexOf('\n', got.indexOf(header)) - got.indexOf(header));
            want.remove(want.indexOf(header), want.indexOf('\n', want.indexOf(header)) - want.indexOf(header));
            EXPECT_TRUE(got == want) << "a mix of the file before and after the edit";
        } else {
            EXPECT_EQ(ui.messages, QStringList(Tungumal::kGedcomFileNotWritten() + "\n\"" + file +
                                               "\" was changed while it was read: the export would mix its "
                                               "contents before and after the change, so nothing was written."));
            EXPECT_FALSE(written.exists());
        }
        close();
        QFile::remove(before);
        QFile::remove(target);
    }
}

// An export from a window is of the file the program has open. Where the file's name leads
// elsewhere by now (the file renamed away with its log and index and another family file put in
// its place, as sync tools and restores do, or nothing put there), each window refuses, saying that
// the file was moved or replaced since it was opened, and writes nothing; untouched, it exports the
// file open.
TEST_F(ExportStatesTest, AWindowExportIsOfTheFileOpenNotOfWhatItsNameLeadsToNow) {
    enum class Name { Untouched, Replaced, Gone };
    const struct {
        const char* name;
        Name state;
    } cases[] = {{"untouched", Name::Untouched},
                 {"renamed away and another file put in its place", Name::Replaced},
                 {"renamed away", Name::Gone}};
    for (const bool gedcom : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("%1, %2").arg(gedcom ? "GEDCOM" : "web site", c.name).toStdString());
            const QString seven = dir.filePath("seven.eyk"), moved = dir.filePath("moved.eyk");
            ASSERT_TRUE(benchgen::generateDatabase(seven, 7, 3).ok);
            Module1::db->close();
            makeFile(300);
            open(Reading::ProgramLog);
            if (c.state != Name::Untouched) {
                for (const char* beside : {"", "-wal", "-shm"})
                    if (QFileInfo::exists(file + beside)) ASSERT_TRUE(QFile::rename(file + beside, moved + beside));
                if (c.state == Name::Replaced) ASSERT_TRUE(QFile::rename(seven, file));
            }
            ui.reset();
            const QString target = dir.filePath(gedcom ? "window.ged" : "site");
            int written = 0; // the persons written
            if (gedcom) {
                ui.fileAnswer = target;
                QPointer<winGedcomExportStatus> w = new winGedcomExportStatus();
                w->init();
                ASSERT_TRUE(testsupport::waitFor([&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return w.isNull();
                }));
                QFile f(target);
                if (f.open(QIODevice::ReadOnly))
                    while (!f.atEnd())
                        if (QRegularExpression("^0 @I\\d+@ INDI").match(QString::fromUtf8(f.readLine())).hasMatch())
                            ++written;
            } else {
                QDir().mkpath(target);
                ui.fileAnswer = target;
                winWeb w;
                w.ubAdgerdir1_Action();
                w.pbOK_Action();
                ASSERT_TRUE(testsupport::waitFor([&] { return !w.html || !w.html->isRunning(); }));
                written = int(
                    QStringList(webtest::filesOf(target).keys()).filter(QRegularExpression("^\\d+\\.html$")).size());
            }
            // The program goes on showing its family.
            EXPECT_EQ(Module1::db->select("select count(*) from person")->fieldInt(1), 300);
            if (c.state == Name::Untouched) {
                EXPECT_EQ(ui.messages, QStringList());
                EXPECT_EQ(written, 300);
            } else {
                const QString refusal = "\"" + file +
                                        "\" was moved or replaced by another file since it was opened: the export "
                                        "would not be of the family file open in the program, so nothing was written.";
                EXPECT_EQ(ui.messages,
                          QStringList(gedcom ? Tungumal::kGedcomFileNotWritten() + "\n" + refusal : refusal));
                EXPECT_FALSE(QFileInfo::exists(target) && !QFileInfo(target).isDir()) << "a GEDCOM file was written";
                EXPECT_TRUE(webtest::filesOf(target).isEmpty()) << "site files were written";
            }
            close();
            for (const QString& name : {file, moved, seven})
                for (const char* beside : {"", "-wal", "-shm"}) QFile::remove(name + beside);
            QFile::remove(target);
            QDir(target).removeRecursively();
        }
    }
}

namespace {

// Another program that cuts the family file short while the drivers' check of it runs: SQLite's
// reads of the file in this process are counted (through the system calls its VFS makes), and at
// the hundredth, in the middle of its check of every page, the file loses its second half.
struct CutShortWhileChecked {
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    using Read = ssize_t (*)(int, void*, size_t);
    static inline QString file;
    static inline ino_t inode = 0;
    static inline int reads = 0;
    static inline bool done = false;
    static inline sqlite3_syscall_ptr real[3] = {};
    static constexpr const char* kCalls[3] = {"pread", "pread64", "read"};

    static void counted(int fd) {
        struct stat st {};
        if (done || fstat(fd, &st) != 0 || st.st_ino != inode || ++reads < 100) return;
        done = ::truncate(QFile::encodeName(file).constData(), QFileInfo(file).size() / 2) == 0;
    }
    static ssize_t pread(int fd, void* buffer, size_t n, off_t at) {
        counted(fd);
        return reinterpret_cast<Pread>(real[0])(fd, buffer, n, at);
    }
    static ssize_t pread64(int fd, void* buffer, size_t n, off_t at) {
        counted(fd);
        return reinterpret_cast<Pread>(real[1])(fd, buffer, n, at);
    }
    static ssize_t read(int fd, void* buffer, size_t n) {
        counted(fd);
        return reinterpret_cast<Read>(real[2])(fd, buffer, n);
    }
    // Counts the reads of `path` from now until the object goes.
    explicit CutShortWhileChecked(const QString& path) {
        file = path;
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        inode = st.st_ino;
        reads = 0;
        done = false;
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        const sqlite3_syscall_ptr ours[3] = {reinterpret_cast<sqlite3_syscall_ptr>(&pread),
                                             reinterpret_cast<sqlite3_syscall_ptr>(&pread64),
                                             reinterpret_cast<sqlite3_syscall_ptr>(&read)};
        for (int i = 0; i < 3; ++i) {
            real[i] = vfs->xGetSystemCall(vfs, kCalls[i]);
            if (real[i]) vfs->xSetSystemCall(vfs, kCalls[i], ours[i]);
        }
    }
    ~CutShortWhileChecked() {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        for (int i = 0; i < 3; ++i)
            if (real[i]) vfs->xSetSystemCall(vfs, kCalls[i], real[i]);
    }
};

} // namespace

// A file another program changes while the headless exports check it, reading it without locks, is
// told as changed while it was read, not as damaged.
TEST_F(ExportStatesTest, AFileChangedWhileItIsCheckedIsNotCalledDamaged) {
    makeFile(3000);
    QString refusal;
    {
        CutShortWhileChecked cut(file);
        refusal = EtDB::connectForReading(file);
        EXPECT_TRUE(CutShortWhileChecked::done) << CutShortWhileChecked::reads << " reads";
    }
    EXPECT_EQ(refusal, "\"" + file + "\" was changed while it was read: the export would mix its contents before "
                                     "and after the change, so nothing was written.");
}
