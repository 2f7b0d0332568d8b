// A new family database is never made where SQLite keeps another database's state: the import
// window, the import driver and File > New refuse the journal, log and log index names of the open
// family file (beside any of its names) and of any file at rest beside the target (by a link too,
// and a path through a folder of such a name), before anything is made, in words naming the open
// file or the file at rest, and both family files keep their persons.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/Database.h"
#include "import_fixture.h"
#include "imports/Imports.h"
#include "imports/winGedcom.h"
#include "program_fixture.h"
#include "resources/Module1.h"

namespace {


// The persons of a family file, through a connection of its own; -1 when it cannot be read.
qint64 personsIn(const QString& path) {
    framework::Database db(path);
    if (!db.connect()) return -1;
    const auto rs = db.select(QStringLiteral("select count(*) from person"));
    const qint64 n = db.error() || !rs || rs->recordCount() != 1 ? -1 : rs->fieldInt(1);
    db.close();
    return n;
}

// Every name in `folder` and the folders in it, hidden ones too.
QStringList everythingIn(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

enum class Entry { ImportWindow, ImportDriver, NewFile };

struct Case {
    Entry entry;
    QString target; // in the test's folder
    QString folderMade, linkTo; // made first, when given: a folder; `target` as a link to this name
    QString refusedAs; // the name the refusal gives; empty: the new database is made
    // The file the refused name would be kept beside, when that is no open database (the refusal
    // says so, naming it); empty: the refusal says it is the open database's.
    QString beside = {};
};

class NewDatabaseTargets : public ::testing::Test {
protected:
    void SetUp() override {
        // A family file at rest beside the open one, made by the import driver itself.
        gedcom = dir.filePath("three.ged");
        QFile f(gedcom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 @I2@ INDI\n1 NAME Bo /Lee/\n"
                "0 @I3@ INDI\n1 NAME Cy /Lee/\n0 TRLR\n");
        f.close();
        ASSERT_EQ(runDriver(other()), 0);
        testsupport::beginProgramTest(ui, family());
        testsupport::savePerson(ui, {"Anna", "Jonsdottir", "1900"});
        testsupport::savePerson(ui, {"Bjorn", "Jonsson", "1902"});
        registerImports(window1Links());
        window = testsupport::startProgram();
        ASSERT_TRUE(window);
        winGedcom::confirmReplace() = [](QWidget*, const QString&, const QString&) { return true; };
    }
    void TearDown() override {
        winGedcom::confirmReplace() = confirm;
        testsupport::endProgramTest();
    }
    QString family() const { return dir.filePath(QStringLiteral("family.eyk")); }
    QString other() const { return dir.filePath(QStringLiteral("other.eyk")); }

    int runDriver(const QString& target) {
        QProcess p;
        p.start(QStringLiteral(EYK_BIN_DIR "/eyk_gedimport"), {gedcom, target});
        if (!p.waitForFinished(120000)) return -1;
        driverErrors = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    // The main window's import command, the import window choosing `target` (a replacement agreed).
    void runImportWindow(const QString& target) {
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<winGedcom*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            w->chooseGedcomFile(gedcom);
            w->chooseDatabaseFile(target);
            w->loka->click();
            EXPECT_TRUE(importtest::waitFor([&] { return !w->job().running(); }, 60000));
            if (w->isVisible()) w->close();
        });
        window->newDBFromGedcom();
    }

    testsupport::MainRecordingUi ui;
    QTemporaryDir dir;
    Window1* window = nullptr;
    QString gedcom, driverErrors;
    const std::function<bool(QWidget*, const QString&, const QString&)> confirm = winGedcom::confirmReplace();
};

} // namespace

TEST_F(NewDatabaseTargets, NoEntryMakesADatabaseWhereSqliteKeepsAFamilyFilesState) {
    if (!QFileInfo(QStringLiteral(EYK_BIN_DIR "/eyk_gedimport")).isExecutable()) GTEST_SKIP() << "driver not built";
    ASSERT_TRUE(QFileInfo::exists(family() + "-wal")); // the open file's log, holding its persons
    // Another name of the open file, and a plain text file.
    ASSERT_EQ(::link(QFile::encodeName(family()).constData(), QFile::encodeName(dir.filePath("h.eyk")).constData()), 0);
    {
        QFile notes(dir.filePath("notes"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a database\n");
    }
    const Case cases[] = {
        // The open file's log and log index: replacing them loses the import, or worse.
        {Entry::ImportWindow, "family.eyk-wal", {}, {}, "family.eyk-wal"},
        {Entry::ImportWindow, "family.eyk-shm", {}, {}, "family.eyk-shm"},
        {Entry::ImportWindow, "family.eyk-journal/new.eyk", "family.eyk-journal", {}, "family.eyk-journal"},
        // Under another name of the open file: the same file, read with what lies beside that name.
        {Entry::ImportWindow, "h.eyk-wal", {}, {}, "h.eyk-wal"},
        {Entry::ImportWindow, "h.eyk-journal", {}, {}, "h.eyk-journal"},
        {Entry::NewFile, "h.eyk-shm/new.eyk", "h.eyk-shm", {}, "h.eyk-shm"},
        // A file at rest takes what it finds under these names for its journal or log when opened
        // (the driver has no file open: to it the open file is one at rest too).
        {Entry::ImportWindow, "other.eyk-journal", {}, {}, "other.eyk-journal", "other.eyk"},
        {Entry::ImportDriver, "other.eyk-journal", {}, {}, "other.eyk-journal", "other.eyk"},
        {Entry::ImportDriver, "other.eyk-wal", {}, {}, "other.eyk-wal", "other.eyk"},
        {Entry::ImportDriver, "other.eyk-shm/new.eyk", "other.eyk-shm", {}, "other.eyk-shm", "other.eyk"},
        {Entry::ImportDriver, "h.eyk-journal", {}, {}, "h.eyk-journal", "h.eyk"},
        {Entry::ImportDriver, "nothing.eyk-wal", {}, {}, {}}, // no file of that name beside it
        // Beside any file, whether it is a database is not read: what is made there is taken for
        // one's journal or log whenever it is opened as a database.
        {Entry::ImportWindow, "notes-wal/new.eyk", "notes-wal", {}, "notes-wal", "notes"},
        {Entry::NewFile, "notes-wal/new.eyk", "notes-wal", {}, "notes-wal", "notes"},
        // File > New gives the name the database extension, but a link or a folder still leads there.
        {Entry::NewFile, "new.eyk", {}, "family.eyk-journal", "new.eyk"},
        {Entry::NewFile, "new.eyk", {}, "h.eyk-wal", "new.eyk"},
        {Entry::NewFile, "other.eyk-wal/new.eyk", "other.eyk-wal", {}, "other.eyk-wal", "other.eyk"},
    };
    for (const Case& c : cases) {
        const QString target = dir.filePath(c.target);
        if (!c.folderMade.isEmpty()) ASSERT_TRUE(QDir(dir.path()).mkdir(c.folderMade)) << qPrintable(c.target);
        if (!c.linkTo.isEmpty()) ASSERT_TRUE(QFile::link(dir.filePath(c.linkTo), target)) << qPrintable(c.target);
        const QStringList before = everythingIn(dir.path());
        const QString refused = dir.filePath(c.refusedAs);
        const QString refusal = c.refusedAs.isEmpty() ? QString()
                                : c.beside.isEmpty()  ? framework::openDatabaseTargetText(refused)
                                                      : framework::keptBesideTargetText(refused, dir.filePath(c.beside));
        // The words name what stops it: the open file, or the file a journal or log would lie beside.
        if (!c.beside.isEmpty()) {
            EXPECT_FALSE(refusal.contains("open family database")) << qPrintable(refusal);
            EXPECT_TRUE(refusal.contains("\"" + dir.filePath(c.beside) + "\"")) << qPrintable(refusal);
            EXPECT_TRUE(refusal.contains("\"" + refused + "\"")) << qPrintable(refusal);
        }
        ui.messages.clear();
        switch (c.entry) {
        case Entry::ImportWindow:
            runImportWindow(target);
            EXPECT_EQ(ui.messages, QStringList(refusal)) << qPrintable(c.target);
            break;
        case Entry::NewFile:
            ui.fileAnswer = target;
            EXPECT_FALSE(window->createNewDataBase()) << qPrintable(c.target);
            EXPECT_EQ(ui.messages, QStringList(refusal)) << qPrintable(c.target);
            break;
        case Entry::ImportDriver:
            EXPECT_EQ(runDriver(target), c.refusedAs.isEmpty() ? 0 : 1) << qPrintable(c.target);
            EXPECT_TRUE(driverErrors.contains(refusal)) << qPrintable(driverErrors);
            if (c.refusedAs.isEmpty()) {
                EXPECT_EQ(personsIn(target), 3);
                ASSERT_TRUE(QFile::remove(target));
                continue;
            }
            break;
        }
        // Nothing was made, and the program goes on in its file with its persons.
        EXPECT_EQ(everythingIn(dir.path()), before) << qPrintable(c.target);
        EXPECT_TRUE(window->windowTitle().endsWith("family.eyk")) << qPrintable(window->windowTitle());
        ASSERT_TRUE(Module1::db);
        EXPECT_EQ(Module1::db->select(QStringLiteral("select count(*) from person"))->fieldInt(1), 2) << qPrintable(c.target);
        if (!c.folderMade.isEmpty()) ASSERT_TRUE(QDir(dir.filePath(c.folderMade)).removeRecursively()) << qPrintable(c.target);
        if (!c.linkTo.isEmpty()) ASSERT_TRUE(QFile::remove(target)) << qPrintable(c.target);
    }
    // Both family files open with their persons once the program has let its file go, by each name.
    testsupport::endProgramTest();
    EXPECT_EQ(personsIn(family()), 2);
    EXPECT_EQ(personsIn(dir.filePath("h.eyk")), 2);
    EXPECT_EQ(personsIn(other()), 3);
}
