// The import window driving real imports with its two passes as threads: counters, the new file,
// an existing file, Cancel, closing, and a second import.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/Database.h"
#include "framework/Localization.h"
#include "import_fixture.h"
#include "imports/Imports.h"
#include "imports/winGedcom.h"
#include "mainwindow/Window1Links.h"
#include "program_fixture.h"
#include "widgets/CGridSort.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

namespace {

using importtest::waitFor;

qint64 countIn(const QString& path, const QString& sql) {
    framework::Database db(path);
    if (!db.connect()) return -1;
    auto rs = db.select(sql);
    const qint64 n = rs && rs->recordCount() ? rs->fieldInt(1) : -1;
    db.close();
    return n;
}

// A GEDCOM file of `n` persons in pairs of parents and a child.
QString writeGedcom(const QString& folder, int n) {
    QByteArray text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= n; ++i)
        text += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Person" + QByteArray::number(i) +
                " /Test/\n1 BIRT\n2 DATE 12 AUG 1846\n2 PLAC Oslo\n1 NOTE A note\n2 CONT more\n";
    for (int i = 1; i + 2 <= n; i += 3)
        text += "0 @F" + QByteArray::number(i) + "@ FAM\n1 HUSB @I" + QByteArray::number(i) + "@\n1 WIFE @I" +
                QByteArray::number(i + 1) + "@\n1 CHIL @I" + QByteArray::number(i + 2) + "@\n";
    text += "0 TRLR\n";
    const QString path = folder + "/test.ged";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

class GedcomWindow : public ::testing::Test {
protected:
    void SetUp() override {
        framework::setUi(&importtest::recorder());
        importtest::recorder().messages.clear();
        importtest::recorder().fileDialogs.clear();
        importtest::recorder().fileAnswer.clear(); // file dialogs are cancelled
        winGedcom::confirmReplace() = [this](QWidget*, const QString& question, const QString& detail) {
            ++asked;
            lastQuestion = question;
            lastDetail = detail;
            return agree;
        };
    }
    void TearDown() override { framework::setUi(nullptr); }
    QStringList leftovers() const {
        QStringList out = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        out.removeAll("test.ged");
        out.removeAll("test.ged.eyk");
        return out;
    }
    QTemporaryDir dir;
    int asked = 0;
    bool agree = false;
    QString lastQuestion, lastDetail;
};

} // namespace

TEST_F(GedcomWindow, ImportsIntoANewFileAndShowsTheCounts) {
    const QString gedcom = writeGedcom(dir.path(), 300);
    winGedcom w;
    w.show();
    w.chooseGedcomFile(gedcom);
    EXPECT_EQ(w.gedcom->text(), "test.ged");
    EXPECT_EQ(w.gagnagrunnur->text(), "test.ged.eyk");
    EXPECT_EQ(w.stafaTafla->currentText(), "UTF8"); // named by the file's CHAR line
    w.loka->click();
    EXPECT_FALSE(w.loka->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !w.job().running(); }));
    EXPECT_TRUE(w.job().succeeded()) << qPrintable(w.job().error());
    EXPECT_EQ(w.personulistaLengd->text(), "300");
    EXPECT_EQ(w.giftingalistaLengd->text(), "100");
    EXPECT_EQ(w.callstopersonulista->text(), "300");
    EXPECT_EQ(w.lesnarLinur->text(), QString::number(2 + 300 * 7 + 100 * 4 + 1));
    EXPECT_EQ(w.vistaFaerslu->text(), "300 af 300");
    EXPECT_TRUE(w.gedcom->text().isEmpty());
    EXPECT_TRUE(w.gagnagrunnur->text().isEmpty());
    EXPECT_TRUE(w.loka->isEnabled());
    const QString db = gedcom + ".eyk";
    EXPECT_EQ(countIn(db, "select count(*) from person"), 300);
    EXPECT_EQ(countIn(db, "select count(*) from person where fadir > 0 and modir > 0"), 100);
    EXPECT_EQ(leftovers(), QStringList());
    ASSERT_TRUE(Module1::lndvdb);
    EXPECT_EQ(Module1::lndvdb->path(), QFileInfo(db).absoluteFilePath());
    EXPECT_EQ(asked, 0);
    // OK with empty fields now closes the window.
    w.loka->click();
    EXPECT_FALSE(w.isVisible());
}

// An existing database file is replaced only after the user agreed, and only when the import is
// complete; refused, nothing happens to it.
TEST_F(GedcomWindow, ExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    const QString gedcom = writeGedcom(dir.path(), 20000);
    const QString target = gedcom + ".eyk";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("another family's file");
    }
    winGedcom w;
    w.show();
    w.chooseGedcomFile(gedcom);
    agree = false;
    w.loka->click();
    EXPECT_EQ(asked, 1);
    // The question says that the file is replaced.
    EXPECT_EQ(lastQuestion, "test.ged.eyk already exists. Replace it?");
    EXPECT_TRUE(lastDetail.contains("takes its place")) << qPrintable(lastDetail);
    EXPECT_FALSE(w.job().running());
    EXPECT_TRUE(w.loka->isEnabled());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "another family's file");
    f.close();

    agree = true;
    w.loka->click();
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(w.job().running());
    // While the passes run the old file stands as it was.
    ASSERT_TRUE(waitFor([&] { return w.lesnarLinur->text() != "0"; }));
    ASSERT_TRUE(w.job().running());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "another family's file");
    f.close();
    ASSERT_TRUE(waitFor([&] { return !w.job().running(); }));
    EXPECT_EQ(countIn(target, "select count(*) from person"), 20000);
}

// Cancel stops both passes and leaves no file behind; closing the window does the same; a second
// import from the same window then reads the file afresh.
TEST_F(GedcomWindow, CancelAndCloseStopTheImportAndASecondImportWorks) {
    const QString gedcom = writeGedcom(dir.path(), 30000);
    const QString target = gedcom + ".eyk";
    auto previous = Module1::lndvdb;
    winGedcom w;
    w.show();
    for (int round = 0; round < 2; ++round) {
        w.chooseGedcomFile(gedcom);
        w.loka->click();
        ASSERT_TRUE(waitFor([&] { return w.lesnarLinur->text().toInt() > 1000; }));
        ASSERT_TRUE(w.job().running());
        if (round == 0)
            w.pbCancel->click();
        else
            w.close();
        EXPECT_FALSE(w.job().running());
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(leftovers(), QStringList());
        EXPECT_EQ(Module1::lndvdb, previous);
        EXPECT_TRUE(w.loka->isEnabled());
    }
    w.show();
    w.chooseGedcomFile(gedcom);
    w.loka->click();
    ASSERT_TRUE(waitFor([&] { return !w.job().running(); }, 60000));
    EXPECT_TRUE(w.job().succeeded());
    EXPECT_EQ(w.job().staging().persons->count(), 30000); // fresh staging: not 60000
    EXPECT_EQ(countIn(target, "select count(*) from person"), 30000);
    EXPECT_EQ(countIn(target, "select max(id) from person"), 30000);
}

// The main window's link opens the import window (closed here at once).
TEST(GedcomWindowLinks, RegisteredLinksOpenTheWindows) {
    Window1Links links;
    registerImports(links);
    ASSERT_TRUE(links.gedcomImport);
    ASSERT_TRUE(links.addressBookImport);
    QString opened;
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<winGedcom*>(QApplication::activeModalWidget())) {
            opened = w->windowTitle();
            w->loka->click(); // no files chosen: OK closes
        }
    });
    links.gedcomImport();
    EXPECT_EQ(opened, "Import gedcom file");
}

// The choosers: what their dialogs show, the database beside the GEDCOM file, the name the
// database chooser suggests, and the encoding preselected from what the file names.
TEST_F(GedcomWindow, ChoosersNameTheDatabaseAndPreselectTheEncoding) {
    winGedcom w;
    const auto& dialogs = importtest::recorder().fileDialogs;
    w.ubAdgerdir112_Action();
    framework::FileDialogRequest gedcomAsked;
    gedcomAsked.title = "Choose gedcom file";
    gedcomAsked.nameFilter = "Gedcom file (*.ged *.GED)";
    gedcomAsked.window = &w;
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs.back(), gedcomAsked);
    EXPECT_EQ(w.gedcom->text(), ""); // cancelled
    // A save dialog that keeps an existing file's question for the start of the import.
    w.ubAdgerdir1121_Action();
    framework::FileDialogRequest databaseAsked;
    databaseAsked.mode = framework::FileDialogRequest::Mode::Save;
    databaseAsked.title = "Make new database";
    databaseAsked.nameFilter = "Database (*.eyk)";
    databaseAsked.suggestedName = "File.eyk";
    databaseAsked.defaultSuffix = "eyk";
    databaseAsked.confirmOverwrite = false;
    databaseAsked.window = &w;
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs.back(), databaseAsked);
    const QString notes = dir.filePath("notes.TXT.ged");
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\r1 CHAR ANSEL\r0 TRLR\r");
    f.close();
    w.chooseGedcomFile(notes);
    EXPECT_EQ(w.gagnagrunnur->text(), "notes.TXT.ged.eyk");
    EXPECT_EQ(w.stafaTafla->currentText(), "ANSEL");
    w.ubAdgerdir1121_Action();
    EXPECT_EQ(dialogs.back().suggestedName, dir.filePath("notes.eyk"));
    EXPECT_EQ(w.gagnagrunnur->text(), "notes.TXT.ged.eyk"); // cancelled: unchanged
    for (const auto& [name, entry] : {std::pair{"Hasselblatt.ged", "MacRoman"}, std::pair{"Rosauer_all.ged", "UTF16"},
                                      std::pair{"utf8_crlf_bom.ged", "UTF8"}, std::pair{"DFR0905.GED", "ISOLatin1"},
                                      std::pair{"schweiss.ged", "Windows-1252"}}) {
        const QString path = importtest::realFile(name);
        if (path.isEmpty()) continue;
        w.chooseGedcomFile(path);
        EXPECT_EQ(w.stafaTafla->currentText(), entry) << name;
    }
}

// The popup offers Windows-1252 by its localised name after the others, and picks it for a file
// that says ANSI; the import then reads the file in it.
TEST_F(GedcomWindow, OffersWindows1252AndPicksItForAnsiFiles) {
    const QString strings = dir.filePath("xx.strings");
    {
        QFile s(strings);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("Tungumal.kWindows1252=Windows-1252 (Vestur)\n");
    }
    ASSERT_TRUE(framework::loadStringsFile(strings));
    struct Restore {
        ~Restore() { framework::resetLocalization(); }
    } restore;
    winGedcom w;
    QStringList entries;
    for (int i = 0; i < w.stafaTafla->count(); ++i) entries << w.stafaTafla->itemText(i);
    EXPECT_EQ(entries, QStringList({"MacRoman", "MacIcelandic", "MacGreek", "MacCentralEurRoman", "MacCeltic", "UTF8",
                                    "UTF16", "ISOLatin1", "ANSEL", "Windows-1252 (Vestur)"}));
    EXPECT_EQ(w.stafaTafla->currentText(), "MacRoman");

    const QString path = dir.filePath("test.ged");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\r\n1 SOUR PAF\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Ji\x9Ai /\x84Sm\x9Ath\x93/\r\n0 TRLR\r\n");
    f.close();
    w.chooseGedcomFile(path);
    EXPECT_EQ(w.stafaTafla->currentIndex(), int(GedcomCharsets::Encoding::Windows1252));
    EXPECT_EQ(w.stafaTafla->currentText(), "Windows-1252 (Vestur)");
    w.loka_Action();
    ASSERT_TRUE(waitFor([&] { return !w.job().running(); }));
    ASSERT_TRUE(w.job().succeeded());
    framework::Database db(path + ".eyk");
    ASSERT_TRUE(db.connect());
    EXPECT_EQ(db.select("select f_nafn || '/' || s_nafn from person")->field(1), QString::fromUtf8("Jiši/„Smšth“"));
    db.close();
}

// ---------------------------------------------------------------------------------------------
// The import as the main window runs it, with the user's own file open.

namespace {

class ImportFromMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::beginProgramTest(ui, dir.filePath("family.eyk"));
        anna = testsupport::savePerson(ui, {"Anna", "Jonsdottir", "1900"});
        bjorn = testsupport::savePerson(ui, {"Bjorn", "Jonsson", "1902"});
        registerImports(window1Links());
        window = testsupport::startProgram();
        ASSERT_TRUE(window);
        Module1::activePerson = testsupport::storedPerson(bjorn);
        window->drawActivePerson();
        openTitle = window->windowTitle();
        ASSERT_TRUE(openTitle.endsWith("family.eyk")) << qPrintable(openTitle);
    }
    void TearDown() override { testsupport::endProgramTest(); }
    // Runs the main window's command; `drive` acts in the import window while it is open.
    void runImport(const std::function<void(winGedcom*)>& drive) {
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<winGedcom*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            drive(w);
            if (w->isVisible()) w->close();
        });
        window->newDBFromGedcom();
    }
    QStringList gridNames() const {
        QStringList out;
        for (int r = 0; r < window->folkGrid->rowCount(); ++r) out << window->folkGrid->cellText(r, 1);
        return out;
    }

    testsupport::MainRecordingUi ui;
    QTemporaryDir dir;
    Window1* window = nullptr;
    int anna = 0, bjorn = 0;
    QString openTitle;
};

} // namespace

// While the passes run the title names the file the user has open, never the import's scratch file;
// after Cancel the program goes on in that file: title, people, active person, and the next save.
TEST_F(ImportFromMainWindow, CancelGoesOnInTheOpenFile) {
    const QString gedcom = writeGedcom(dir.path(), 30000);
    QStringList titlesDuringImport;
    runImport([&](winGedcom* w) {
        w->chooseGedcomFile(gedcom);
        w->loka->click();
        ASSERT_TRUE(waitFor([&] { return w->vistaFaerslu->text() != "0" || !w->job().running(); }));
        ASSERT_TRUE(w->job().running()) << "the saving pass had ended before Cancel";
        titlesDuringImport << window->windowTitle();
        w->pbCancel->click();
        EXPECT_FALSE(w->job().running());
        titlesDuringImport << window->windowTitle();
    });
    EXPECT_EQ(titlesDuringImport, QStringList({openTitle, openTitle}));
    EXPECT_EQ(window->windowTitle(), openTitle);
    ASSERT_TRUE(Module1::dbfile);
    EXPECT_EQ(QFileInfo(Module1::dbfile->path()).fileName(), "family.eyk");
    EXPECT_EQ(gridNames().size(), 2);
    ASSERT_TRUE(Module1::activePerson);
    EXPECT_EQ(Module1::activePerson->getId(), bjorn);
    const int carl = testsupport::savePerson(ui, {"Carl", "Jonsson", "1930"});
    EXPECT_GT(carl, 0);
    EXPECT_EQ(countIn(dir.filePath("family.eyk"), "select count(*) from person"), 3);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.importing*"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFile::exists(gedcom + ".eyk"));
}

// A completed import opens the new file: its name in the title, its persons in the grid.
TEST_F(ImportFromMainWindow, CompletedImportOpensTheNewFile) {
    const QString gedcom = writeGedcom(dir.path(), 300);
    QStringList titlesDuringImport;
    runImport([&](winGedcom* w) {
        w->chooseGedcomFile(gedcom);
        w->loka->click();
        ASSERT_TRUE(waitFor([&] {
            titlesDuringImport << window->windowTitle();
            return !w->job().running();
        }));
        EXPECT_TRUE(w->job().succeeded());
        w->loka->click(); // the fields are empty now: OK closes
    });
    titlesDuringImport.removeDuplicates();
    EXPECT_EQ(titlesDuringImport, QStringList({openTitle}));
    EXPECT_TRUE(window->windowTitle().endsWith("test.ged.eyk")) << qPrintable(window->windowTitle());
    EXPECT_EQ(gridNames().size(), 300);
    ASSERT_TRUE(Module1::activePerson);
    EXPECT_EQ(Module1::activePerson->getId(), 0); // nobody of the other file stays active
}

// An import may replace the very file the program has open: the program's connection to it lets
// go only once the new file is complete, and the program goes on in the new one.
TEST_F(ImportFromMainWindow, CompletedImportMayReplaceTheOpenFile) {
    const QString gedcom = writeGedcom(dir.path(), 300);
    const QString open = dir.filePath("family.eyk");
    int asked = 0;
    const auto confirm = winGedcom::confirmReplace();
    winGedcom::confirmReplace() = [&](QWidget*, const QString&, const QString&) { return ++asked > 0; };
    runImport([&](winGedcom* w) {
        w->chooseGedcomFile(gedcom);
        w->chooseDatabaseFile(open);
        w->loka->click();
        ASSERT_TRUE(waitFor([&] {
            // The program's file is untouched until the new one takes its place.
            if (w->job().running()) EXPECT_TRUE(Module1::db && Module1::db->isConnected());
            return !w->job().running();
        }));
        EXPECT_TRUE(w->job().succeeded()) << qPrintable(w->job().error());
        w->loka->click();
    });
    winGedcom::confirmReplace() = confirm;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->windowTitle(), openTitle);
    EXPECT_EQ(gridNames().size(), 300);
    EXPECT_EQ(countIn(open, "select count(*) from person"), 300);
    const int carl = testsupport::savePerson(ui, {"Carl", "Jonsson", "1930"});
    EXPECT_GT(carl, 0);
    EXPECT_EQ(countIn(open, "select count(*) from person"), 301);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.importing*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A file that yields no record (here one read in an encoding it is not written in) is reported,
// and no database is written.
TEST_F(GedcomWindow, FileWithoutRecordsIsReported) {
    winGedcom w;
    const QString path = dir.filePath("test.ged");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n").toUtf8());
    f.close();
    w.chooseGedcomFile(path);
    w.stafaTafla->setCurrentIndex(int(GedcomCharsets::Encoding::UTF16));
    w.loka_Action();
    ASSERT_TRUE(waitFor([&] { return !w.job().running(); }));
    EXPECT_EQ(importtest::recorder().messages, QStringList{Tungumal::kGedcomNoRecords()});
    EXPECT_FALSE(QFileInfo::exists(path + ".eyk"));
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(' '));
}

// Parent links left out of a loop are told when the import ends.
TEST_F(GedcomWindow, ParentLinksLeftOutAreTold) {
    winGedcom w;
    const QString path = dir.filePath("test.ged");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "0 HEAD\n0 @A@ INDI\n0 @B@ INDI\n0 @F1@ FAM\n1 WIFE @A@\n1 CHIL @B@\n0 @F2@ FAM\n1 WIFE @B@\n"
        "1 CHIL @A@\n0 TRLR\n");
    f.close();
    w.chooseGedcomFile(path);
    w.loka_Action();
    ASSERT_TRUE(waitFor([&] { return !w.job().running(); }));
    EXPECT_TRUE(w.job().succeeded());
    EXPECT_EQ(importtest::recorder().messages, QStringList{Tungumal::kParentLoopsDropped().arg(1)});
    EXPECT_EQ(countIn(path + ".eyk", "select count(*) from person where modir > 0"), 1);
}
