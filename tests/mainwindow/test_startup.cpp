// Start-up, documents handed over by the desktop, the application's Window menu handlers.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <sys/stat.h>

#include "mainwindow/App.h"
#include "mainwindow/Window1.h"
#include "widgets/CGridSort.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/EtDB.h"
#include "mw_fixture.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "unprivileged_files.h"

namespace {

struct OrderCase {
    const char* loadFromDB;
    const char* displayNames;
    QStringList expected; // grid names after start-up
};

class StartupOrder : public MainWindowTest, public ::testing::WithParamInterface<OrderCase> {};

} // namespace

TEST_P(StartupOrder, LoadsByPreferenceAndTitlesWindow) {
    const OrderCase& c = GetParam();
    addPersons({{"Bjorn", "Aason", "1900", "Hof"},
                {"Anna", "Cesson", "1910", "Borg"},
                {"Cecilia", "Baason", "1920", "Grund"}});
    Module1::preferences = std::make_shared<EtPreferences>();
    Module1::preferences->items.setValue("loadFromDB", c.loadFromDB);
    Module1::preferences->items.setValue("displayNames", c.displayNames);

    Window1* w = startApp();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gridNames(), c.expected);
    EXPECT_EQ(w->windowTitle(), "Eyk - test.eyk");
    // The window opened before the list was stored: the empty person is active.
    ASSERT_TRUE(Module1::activePerson);
    EXPECT_EQ(Module1::activePerson->getId(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, StartupOrder,
    ::testing::Values(OrderCase{"true", "firstNameLastName", {"Anna Cesson", "Bjorn Aason", "Cecilia Baason"}},
                      OrderCase{"TRUE", "firstNameLastName", {"Anna Cesson", "Bjorn Aason", "Cecilia Baason"}},
                      OrderCase{"true", "lastNameFirstName", {"Aason, Bjorn", "Baason, Cecilia", "Cesson, Anna"}},
                      OrderCase{"true", "LASTNAMEFIRSTNAME", {"Aason, Bjorn", "Baason, Cecilia", "Cesson, Anna"}},
                      // Any other text orders by given name, but shows the surname first.
                      OrderCase{"true", "somethingElse", {"Cesson, Anna", "Aason, Bjorn", "Baason, Cecilia"}},
                      OrderCase{"false", "firstNameLastName", {}}, OrderCase{"yes", "firstNameLastName", {}}));

TEST_F(MainWindowTest, MissingPreferencesFileUsesDefaultsAndCreatesDatabase) {
    ASSERT_FALSE(QFile::exists(dbPath()));
    Window1* w = startApp();
    ASSERT_TRUE(w);
    EXPECT_TRUE(QFile::exists(dbPath()));
    EXPECT_EQ(w->folkGrid->rowCount(), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(MainWindowTest, DocumentHandedOverBeforeOpenIsLoaded) {
    // A second file with one person, handed over before the open event.
    const QString other = tempPath("other.eyk");
    Module1::lndvdb = std::make_shared<framework::FolderItem>(other);
    addPerson({"Gudrun", "Helgadottir"});
    Module1::db = nullptr;
    Module1::dbfile = nullptr;
    Module1::lndvdb = nullptr;

    App app;
    app.Event_OpenDocument(std::make_shared<framework::FolderItem>(other));
    app.Event_Open();
    Window1* w = Window1::existing();
    ASSERT_TRUE(w);
    EXPECT_EQ(gridNames(), QStringList{"Gudrun Helgadottir"});
    EXPECT_EQ(w->windowTitle(), "Eyk - other.eyk");
    EXPECT_FALSE(QFile::exists(framework::documentsFolder()->child("lindvar.eyk")->path()));
}

TEST_F(MainWindowTest, DocumentHandedOverWhileRunningOnlyChangesRequestedFile) {
    addPerson({"Anna", "A"});
    startApp();
    App app;
    auto item = std::make_shared<framework::FolderItem>(tempPath("later.eyk"));
    app.Event_OpenDocument(item);
    EXPECT_EQ(Module1::lndvdb, item);
    EXPECT_EQ(gridNames(), QStringList{"Anna A"});
    EXPECT_FALSE(QFile::exists(item->path()));
}

TEST(AppArguments, OneDatabaseFileBecomesTheDocument) {
    QString error;
    EXPECT_EQ(App::documentFromArguments({"eyk"}, &error), QString());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(App::documentFromArguments({"eyk", "/tmp/x/family.EYK"}, &error), "/tmp/x/family.EYK");
    const QString rel = App::documentFromArguments({"eyk", "family.eyk"}, &error);
    EXPECT_TRUE(QFileInfo(rel).isAbsolute());
    EXPECT_TRUE(rel.endsWith("/family.eyk"));

    struct Bad {
        QStringList args;
    };
    for (const Bad& b : {Bad{{"eyk", "notes.txt"}}, Bad{{"eyk", "a.eyk", "b.eyk"}}, Bad{{"eyk", "/tmp"}}}) {
        error.clear();
        EXPECT_EQ(App::documentFromArguments(b.args, &error), QString()) << qPrintable(b.args.join(' '));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A bad argument is told in a message box, and the program ends without opening or creating any
// database file (not the default one either).
TEST_F(MainWindowTest, BadArgumentIsToldAndNothingIsOpened) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.eyk"));
    ASSERT_EQ(mkfifo(tempPath("pipe.eyk").toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/null", tempPath("device.eyk")));
    const QString defaultFile = framework::documentsFolder()->child("lindvar.eyk")->path();
    struct Bad {
        QStringList args;
    };
    for (const Bad& b : {Bad{{"eyk", tempPath("folder.eyk")}}, Bad{{"eyk", tempPath("pipe.eyk")}},
                         Bad{{"eyk", tempPath("device.eyk")}}, Bad{{"eyk", "/dev/null"}},
                         Bad{{"eyk", tempPath("a.eyk"), tempPath("b.eyk")}}}) {
        SCOPED_TRACE(b.args.join(' ').toStdString());
        ui.messages.clear();
        Module1::lndvdb = nullptr;
        App app;
        EXPECT_FALSE(app.takeArguments(b.args));
        ASSERT_EQ(ui.messages.size(), 1);
        QString error;
        App::documentFromArguments(b.args, &error);
        EXPECT_EQ(ui.messages[0], error);
        EXPECT_FALSE(Module1::lndvdb);
        EXPECT_FALSE(Module1::db);
        EXPECT_FALSE(Window1::existing());
        EXPECT_FALSE(QFile::exists(defaultFile));
        EXPECT_FALSE(QFile::exists(tempPath("a.eyk")));
    }
    // A good one is handed over, and nothing is told.
    ui.messages.clear();
    App app;
    EXPECT_TRUE(app.takeArguments({"eyk", tempPath("good.eyk")}));
    ASSERT_TRUE(Module1::lndvdb);
    EXPECT_EQ(Module1::lndvdb->path(), tempPath("good.eyk"));
    EXPECT_TRUE(app.takeArguments({"eyk"}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(MainWindowTest, ApplicationWindowMenuHandlers) {
    Window1* w = startApp();
    App app;
    EXPECT_TRUE(app.handlesMenuItem("windowzoom"));
    EXPECT_FALSE(app.handlesMenuItem("FileQuit"));

    // Hidden means minimised: the window holds the only menu bar.
    EXPECT_TRUE(app._WindowHide_Action());
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(app._WindowZoom_Action());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(app._WindowMinimize_Action());
    EXPECT_TRUE(w->isMinimized());
    // Zoom also brings back a window that is not visible at all.
    w->hide();
    EXPECT_TRUE(app._WindowZoom_Action());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
}

TEST_F(MainWindowTest, DamagedDatabaseAtStartShowsTheMessageAndQuits) {
    {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    startApp();
    EXPECT_GE(ui.quits, 1);
    EXPECT_EQ(ui.failedQuits, 1) << "a refused file ends the program with exit status 1";
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first(), Tungumal::kCantConnectToDatabase());
    // The file is left as it was.
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x'));
}

namespace {

// Shows each message as a window of its own that the user closes at once, as a message box is
// shown and closed.
class ClosedNoticeUi : public RecordingUi {
public:
    void messageBox(const QString& text) override {
        RecordingUi::messageBox(text);
        QWidget notice;
        notice.show();
        QApplication::processEvents();
        notice.close();
        QApplication::processEvents();
    }
};

} // namespace

// A notice shown while the requested file opens at start-up (here: the file is read-only) comes
// before the main window: once the user closes it the program goes on with the file open, rather
// than ending as if its last window had closed.
TEST_F(MainWindowTest, ANoticeClosedAtStartUpLeavesTheProgramRunning) {
    addPersons({{"Anna", "Cesson", "1910", "Borg"}});
    Module1::db.reset(); // closed: the file stands alone
    Module1::dbfile.reset();
    Module1::preferences = std::make_shared<EtPreferences>();
    Module1::preferences->items.setValue("loadFromDB", "true");
    ASSERT_TRUE(UnprivilegedFiles::setFolder(m_dir.path(), true));
    ASSERT_TRUE(UnprivilegedFiles::setFile(dbPath(), false));
    ClosedNoticeUi notices;
    framework::setUi(&notices);
    int exitCode = -1;
    {
        UnprivilegedFiles guard;
        // As the program starts: the file is opened from within the event loop.
        QTimer::singleShot(0, [] {
            App app;
            app.Event_Open();
            // Ends the loop with a code of its own, unless the loop was told to end meanwhile.
            QTimer::singleShot(0, [] { QCoreApplication::exit(42); });
        });
        exitCode = QApplication::exec();
        EXPECT_EQ(notices.messages, QStringList{EtDB::readOnlyFileText()});
        EXPECT_EQ(exitCode, 42) << "the program ended when the notice closed";
        ASSERT_TRUE(Window1::existing());
        EXPECT_TRUE(Window1::existing()->isVisible());
        EXPECT_EQ(gridNames(), QStringList{"Anna Cesson"});
        resetProgramState();
    }
    framework::setUi(&ui);
    ASSERT_TRUE(UnprivilegedFiles::setFile(dbPath(), true));
}
