// Opening or creating another family file closes every window that holds persons of the file open
// until then, as its close button would, its threads stopped, before anything reads the new file;
// a command that changes no file (a cancelled dialog, an import closed unused) leaves them open.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "file_bytes.h"
#include "framework/Database.h"
#include "framework/Thread.h"
#include "imports/Imports.h"
#include "imports/winGedcom.h"
#include "mainwindow/Toolbar1.h"
#include "program_fixture.h"
#include "reports/Reports.h"
#include "reports/afkomendaSkyrsla.h"
#include "reports/forfedraSkyrsla.h"
#include "reports/winGedcomExportStatus.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "search/SearchWindows.h"
#include "search/winTre.h"
#include "treeviewer/TreeViewer.h"
#include "treeviewer/winNidjarGrafik.h"
#include "wait_for.h"

using testsupport::PersonSeed;

namespace {

using testsupport::waitFor;

// Lets the event loop run its timers and threads for a while.
void letEventsRun() {
    for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename W>
W* topLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

class FileChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::beginProgramTest(ui, fileA());
        Window1Links& links = window1Links();
        registerReports(links);
        registerImports(links);
        registerSearchWindows(links);
        registerTreeViewer(links);
        // Two families whose persons share ids: person 1 of one file is somebody else in the other.
        std::vector<PersonSeed> windsors = {{"Philip", "Mountbatten", "1921", 0, 0, 1},
                                            {"Elizabeth", "Windsor", "1926", 0, 0, 2},
                                            {"Charles", "Windsor", "1948", 1, 2, 1},
                                            {"Anne", "Windsor", "1950", 1, 2, 2}};
        write(fileB(), windsors);
        std::vector<PersonSeed> potters = {{"Harry", "Potter", "1980", 0, 0, 1},
                                           {"Ginny", "Weasley", "1981", 0, 0, 2},
                                           {"James", "Potter", "2004", 1, 2, 1},
                                           {"Albus", "Potter", "2006", 1, 2, 1}};
        for (int i = 0; i < 40; ++i) potters.push_back({"Child" + QString::number(i), "Potter", "2030", 3});
        write(fileA(), potters);
        ASSERT_TRUE(testsupport::startProgram());
        savedConfirm = winGedcom::confirmReplace();
    }
    void TearDown() override {
        winGedcom::confirmReplace() = savedConfirm;
        // Whatever a failed check left open goes now, its threads stopped by its destructor.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<EtReportWindow*>(top) || qobject_cast<winNidjarGrafik*>(top)) made.push_back(top);
        for (const QPointer<QWidget>& w : made) delete w.data();
        testsupport::endProgramTest();
    }

    QString fileA() const { return dir.filePath("potter.eyk"); }
    QString fileB() const { return dir.filePath("windsor.eyk"); }

    // Writes the persons into the database file at `path` through the program's own save.
    void write(const QString& path, const std::vector<PersonSeed>& persons) {
        FamilyFile::current().closeConnection();
        Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
        for (const PersonSeed& p : persons) testsupport::savePerson(ui, p);
        FamilyFile::current().closeConnection();
    }

    // The user's click on the main window's menu bar makes it the active window.
    static void activateMainWindow() {
        Window1* main = Window1::existing();
        main->activateWindow();
        ASSERT_TRUE(waitFor([main] { return QApplication::activeWindow() == main; }));
    }
    void triggerMenu(const QString& item) {
        activateMainWindow();
        QAction* a = Window1::existing()->menuBar()->findChild<QAction*>(item);
        ASSERT_TRUE(a) << qPrintable(item);
        if (auto* menu = qobject_cast<QMenu*>(a->parent())) emit menu->aboutToShow(); // enables the items
        a->trigger();
    }
    // File > Open with the open dialog answered.
    void openThroughTheMenu(const QString& path) {
        ui.fileAnswer = path;
        triggerMenu("SkrOpna");
    }
    // File > New Database from GEDCOM; once its window runs modally, `drive` acts in it, then the
    // window is closed.
    void fromGedcom(const std::function<void(winGedcom&)>& drive) {
        bool driven = false;
        activateMainWindow();
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<winGedcom*>(QApplication::activeModalWidget());
            if (!w) return;
            drive(*w);
            driven = true;
            w->close();
        });
        triggerMenu("NrgagnagrunnurFrGEDCOMskr");
        EXPECT_TRUE(driven);
    }
    // A tree window of person 1 whose layout stays at its first yield point until it is stopped.
    winNidjarGrafik* treeLayingOut() {
        auto* w = new winNidjarGrafik;
        w->layout.yieldPoint = [] {
            for (;;) framework::yieldNow();
        };
        w->init(testsupport::storedPerson(1), 0, 10, {});
        w->Byrja();
        EXPECT_TRUE(waitFor([w] { return w->running; }));
        return w;
    }
    // What the GEDCOM export window says when it stopped because the program left `family`.
    static QString exportStoppedText(const QString& family) {
        return Tungumal::kGedcomFileNotWritten() + "\n\"" + family +
               "\" was closed as a family file was opened, created or imported: its export stopped and nothing "
               "was written.";
    }
    void importInto(winGedcom& w, const QString& target) {
        const QString gedcom = dir.filePath("weasley.ged");
        testsupport::writeBytes(gedcom, "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ron /Weasley/\n0 TRLR\n");
        w.chooseGedcomFile(gedcom);
        w.chooseDatabaseFile(target);
        w.loka->click();
        ASSERT_TRUE(waitFor([&w] { return !w.job().running(); }));
        EXPECT_TRUE(w.job().succeeded()) << qPrintable(w.job().error());
    }

    testsupport::MainRecordingUi ui;
    QTemporaryDir dir;
    std::vector<QPointer<QWidget>> made; // windows of the test's own, freed at its end
    std::function<bool(QWidget*, const QString&, const QString&)> savedConfirm;
};

} // namespace

// Every kind of window that holds persons, opened on a person of the Potter file (busy where it has
// a thread), then File > Open of the Windsor file: the window is closed and nothing of it runs or
// goes on with the Windsor file.
TEST_F(FileChangeTest, OpeningAnotherFileClosesTheWindowsOfTheFileBefore) {
    struct Kind {
        const char* name;
        std::function<QWidget*()> open;
        // Whether a thread of the window runs (none: the window has no thread).
        std::function<bool(QWidget*)> running;
        // What the window, if still there, does now on the file then open; or what it wrote.
        std::function<QString(QWidget*)> leftover;
    };
    auto report = [](QWidget* w) {
        auto* r = qobject_cast<EtReportWindow*>(w);
        if (!r) return QString();
        r->fjoldi->setCurrentIndex(r->fjoldi->count() - 1); // every generation
        r->PushButton1->click();
        return r->EditField1->toPlainText();
    };
    const QString gedcom = dir.filePath("export.ged");
    const std::vector<Kind> kinds = {
        {"descendant report",
         [] {
             window1Links().descendantReport(testsupport::storedPerson(1));
             return topLevel<afkomendaSkyrsla>();
         },
         {},
         report},
        {"ancestor report",
         [] {
             window1Links().ancestorReport(testsupport::storedPerson(3));
             return topLevel<forfedraSkyrsla>();
         },
         {},
         report},
        {"tree window laying out",
         [this] { return treeLayingOut(); },
         [](QWidget* w) { return static_cast<winNidjarGrafik*>(w)->Thread1->isRunning(); },
         {}},
        {"tree window saving tiles",
         [this] {
             auto* w = new winNidjarGrafik;
             w->init(testsupport::storedPerson(1), 0, 10, {});
             w->Byrja();
             EXPECT_TRUE(waitFor([w] { return w->hmmmmm; }));
             // The save stays at its first yield point until it is stopped.
             auto saving = std::make_shared<bool>(false);
             w->outputYieldPoint = [saving] {
                 *saving = true;
                 for (;;) framework::yieldNow();
             };
             ui.fileAnswer = dir.filePath("Tree.png");
             w->menuItemAction("kSaveAsPNG");
             EXPECT_TRUE(waitFor([saving] { return *saving; }));
             return w;
         },
         [](QWidget* w) { return static_cast<winNidjarGrafik*>(w)->outputRunning(); },
         {}},
        {"family tree outline",
         [this] {
             auto* w = new winTre;
             made.push_back(w);
             w->prepare(testsupport::storedPerson(1), 1);
             w->show();
             w->runMe();
             return w;
         },
         [](QWidget* w) {
             auto* t = static_cast<winTre*>(w);
             return t->thradur && t->thradur->isRunning();
         },
         {}},
        {"trace outline",
         [this] {
             auto* w = new winRekja;
             made.push_back(w);
             w->prepare(testsupport::storedPerson(3));
             w->tmpPerson2 = testsupport::storedPerson(4);
             w->show();
             w->pbRekja_Action(); // their common ancestor's descendants, built on the window's thread
             return w;
         },
         [](QWidget* w) { return static_cast<winRekja*>(w)->builder.isRunning(); },
         {}},
        {"GEDCOM export",
         [this, gedcom] {
             ui.fileAnswer = gedcom;
             window1Links().gedcomExport(Window1::existing());
             return Window1::existing()->findChild<winGedcomExportStatus*>();
         },
         {},
         [gedcom](QWidget*) {
             return QFile::exists(gedcom) ? QString::fromUtf8(testsupport::readBytes(gedcom)) : QString();
         }},
    };

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        openThroughTheMenu(fileA());
        QPointer<QWidget> w = kind.open();
        ASSERT_TRUE(w && w->isVisible());
        if (kind.running) ASSERT_TRUE(kind.running(w));

        openThroughTheMenu(fileB());
        ASSERT_EQ(Module1::lndvdb->path(), fileB());
        EXPECT_TRUE(!w || !w->isVisible()) << "still open";
        if (kind.running) EXPECT_FALSE(w && kind.running(w)) << "its thread still runs";

        letEventsRun();
        if (kind.leftover) EXPECT_EQ(kind.leftover(w), QString()) << "it went on with the other file";
        // A window that is freed when it closes is gone.
        EXPECT_TRUE(!w || !w->testAttribute(Qt::WA_DeleteOnClose));
    }
    // Only the GEDCOM export, stopped in the middle, says so.
    EXPECT_EQ(ui.messages, QStringList(exportStoppedText(fileA()))) << qPrintable(ui.messages.join('\n'));
}

// Every command that opens or creates a family file closes the windows of the file open before; the
// same commands cancelled, or the import window closed without importing, change no file and leave
// them open.
TEST_F(FileChangeTest, EveryWayToAnotherFileClosesTheWindowsAndNoOtherDoes) {
    winGedcom::confirmReplace() = [](QWidget*, const QString&, const QString&) { return true; };
    struct Way {
        const char* name;
        std::function<void()> take;
        bool changesFile;
    };
    const std::vector<Way> ways = {
        {"File > Open", [this] { openThroughTheMenu(fileB()); }, true},
        {"File > Open cancelled", [this] { openThroughTheMenu(QString()); }, false},
        {"File > New Database",
         [this] {
             ui.fileAnswer = dir.filePath("new.eyk");
             triggerMenu("NrgagnagrunnurLindvarGagnagrunnur");
         },
         true},
        {"File > New Database cancelled",
         [this] {
             ui.fileAnswer.clear();
             triggerMenu("NrgagnagrunnurLindvarGagnagrunnur");
         },
         false},
        {"the toolbar's new database",
         [this] {
             ui.fileAnswer = dir.filePath("other.eyk");
             Window1::existing()->Toolbar11->TBNewDB->trigger();
         },
         true},
        {"a new database from GEDCOM",
         [this] { fromGedcom([this](winGedcom& w) { importInto(w, dir.filePath("weasley.eyk")); }); }, true},
        {"the GEDCOM import closed unused", [this] { fromGedcom([](winGedcom&) {}); }, false},
        // Last: the Potter file is replaced.
        {"a GEDCOM import over the open file", [this] { fromGedcom([this](winGedcom& w) { importInto(w, fileA()); }); },
         true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        openThroughTheMenu(fileA());
        window1Links().descendantReport(testsupport::storedPerson(1));
        QPointer<afkomendaSkyrsla> report = topLevel<afkomendaSkyrsla>();
        ASSERT_TRUE(report);
        QPointer<winNidjarGrafik> tree = treeLayingOut();
        const auto before = Module1::lndvdb;

        way.take();
        EXPECT_EQ(Module1::lndvdb != before, way.changesFile);
        EXPECT_EQ(!tree || !tree->Thread1->isRunning(), way.changesFile);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(report.isNull(), way.changesFile);
        EXPECT_EQ(tree.isNull(), way.changesFile);
        if (report) {
            report->PushButton1->click();
            EXPECT_TRUE(report->EditField1->toPlainText().contains("Harry Potter"));
            report->close();
        }
        if (tree) tree->close();
    }
}

// File > Open of another file, or of the same one again, while a GEDCOM export of the file is in the
// middle of its persons (its reading open, a save of the user's made meanwhile in the log): the
// export stops, says so, and writes nothing; once the program has left the file and the export's
// reading has ended, the log is folded into the file and nothing stays beside it.
TEST_F(FileChangeTest, AGedcomExportStoppedByOpeningAFileSaysSoAndTheFileLeftStandsAlone) {
    struct Case {
        const char* name;
        QString next;
    };
    const Case cases[] = {{"another file", fileB()}, {"the same file again", fileA()}};
    const QString gedcom = dir.filePath("export.ged");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openThroughTheMenu(fileA());
        const int persons = int(Module1::db->select("select count(*) from person")->fieldInt(1));
        ui.messages.clear();
        ui.fileAnswer = gedcom;
        window1Links().gedcomExport(Window1::existing());
        QPointer<winGedcomExportStatus> w = Window1::existing()->findChild<winGedcomExportStatus*>();
        ASSERT_TRUE(w);
        // The export stays where it begins writing the persons (all read by then) until it is stopped.
        bool held = false;
        QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&] {
            if (held || w->ProgressBar1->maximum() != persons) return;
            held = true;
            try {
                for (;;) framework::yieldNow();
            } catch (const framework::StopRequested&) {}
        });
        ASSERT_TRUE(waitFor([&] { return held; }));
        // The user saves a person meanwhile: the save goes to the log, past what the reading reads.
        const QString lily = "Lily" + QString::number(&c - cases);
        testsupport::savePerson(ui, {lily, "Evans", "1960", 0, 0, 2});

        openThroughTheMenu(c.next);
        ASSERT_TRUE(waitFor([&] {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return w.isNull();
        }));
        EXPECT_EQ(ui.messages, QStringList(exportStoppedText(fileA())));
        EXPECT_FALSE(QFileInfo::exists(gedcom));
        FamilyFile::current().closeConnection();
        for (const char* beside : {"-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(fileA() + beside)) << beside << " stays beside the file left";
        // The file alone (copied without anything beside it) holds the save.
        const QString alone = dir.filePath("alone.eyk");
        QFile::remove(alone);
        ASSERT_TRUE(QFile::copy(fileA(), alone));
        framework::Database copy(alone);
        ASSERT_TRUE(copy.connectReadOnly());
        const auto rs = copy.select("select count(*) from person where f_nafn = ?", QVariantList{QVariant(lily)});
        EXPECT_EQ(rs->fieldInt(1), 1);
        copy.close();
        QFile::remove(alone);
    }
}
