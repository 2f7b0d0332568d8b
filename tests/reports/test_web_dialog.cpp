// The web export dialog: choosing the folder, starting the writer, its progress, its end and Cancel.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "framework/FolderItem.h"
#include "mainwindow/Window1Links.h"
#include "reports/EtHtmlThread.h"
#include "reports/Reports.h"
#include "reports/winWeb.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "test_web_fixture.h"
#include "widgets/UtilityButton.h"

using namespace modeltest;

namespace {

class WebDialogTest : public webtest::ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        recorder().fileDialogs.clear();
        chosen.clear();
    }
    void addPersons(int n) {
        db->exec("begin");
        for (int i = 0; i < n; ++i) addPerson({"Person", QString::number(i), "1", "2", "1900"});
        db->exec("commit");
    }
    // Runs the event loop until the dialog's writer has ended.
    static void waitForWriter(winWeb& w) {
        QElapsedTimer clock;
        clock.start();
        while (w.html && w.html->isRunning() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_FALSE(w.html && w.html->isRunning());
    }
    // The folder the folder dialog gives ("": Cancel).
    QString& chosen = recorder().fileAnswer;
};

} // namespace

TEST_F(WebDialogTest, OkDoesNothingUntilAFolderIsChosen) {
    winWeb w;
    w.pbOK_Action();
    EXPECT_FALSE(w.thradurKeyrir);
    EXPECT_FALSE(w.html);

    chosen = out.filePath("site");
    w.ubAdgerdir1_Action();
    EXPECT_EQ(w.EditField1->text(), "site"); // the name, not the path
    EXPECT_EQ(w.f, chosen);
    // A folder dialog modal to the window, starting in Documents, its button captioned Choose.
    framework::FileDialogRequest asked;
    asked.mode = framework::FileDialogRequest::Mode::Folder;
    asked.title = Tungumal::kPickADirectoryTostoreFilesIn();
    asked.folder = framework::documentsFolder()->path();
    asked.acceptLabel = Tungumal::kChoose();
    asked.window = &w;
    ASSERT_EQ(recorder().fileDialogs.size(), 1u);
    EXPECT_EQ(recorder().fileDialogs[0], asked);
    chosen.clear(); // a cancelled folder dialog clears the choice
    w.ubAdgerdir1_Action();
    EXPECT_EQ(w.EditField1->text(), "");
    w.pbOK_Action();
    EXPECT_FALSE(w.thradurKeyrir);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(WebDialogTest, ExportRunsWithProgressAndClosesTheDialog) {
    addPersons(250);
    winWeb w;
    w.show();
    chosen = out.path();
    w.ubAdgerdir1_Action();
    w.pbOK_Action();
    EXPECT_TRUE(w.thradurKeyrir);
    EXPECT_FALSE(w.pbOK->isEnabled());
    EXPECT_TRUE(w.ubAdgerdir1->isHidden());
    EXPECT_TRUE(w.EditField1->isHidden());
    EXPECT_FALSE(w.ProgressBar1->isHidden());
    waitForWriter(w);
    EXPECT_EQ(w.ProgressBar1->maximum(), 250);
    EXPECT_EQ(w.ProgressBar1->value(), 250);
    EXPECT_EQ(w.heildarfjoldi, 250);
    EXPECT_EQ(w.personucount, 250);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFileInfo::exists(out.filePath("index.html")));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 250 + 4);
    EXPECT_TRUE(recorder().messages.isEmpty());
}

TEST_F(WebDialogTest, CancelStopsTheWriter) {
    addPersons(3000);
    winWeb w;
    w.show();
    chosen = out.path();
    w.ubAdgerdir1_Action();
    w.pbOK_Action();
    // Let it write some pages, then cancel.
    QElapsedTimer clock;
    clock.start();
    while (w.personucount == 0 && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(w.personucount, 0);
    w.pbCancel->click();
    waitForWriter(w);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(w.html->finished);
    EXPECT_FALSE(QFileInfo::exists(out.filePath("index.html")));
    EXPECT_LT(w.personucount, 3000);
}

TEST_F(WebDialogTest, AWriteFailureIsToldAndTheDialogCloses) {
    addPersons(1);
    QDir(out.path()).mkdir("listi.html"); // a folder where the list page should go
    winWeb w;
    chosen = out.path();
    w.ubAdgerdir1_Action();
    w.pbOK_Action();
    waitForWriter(w);
    ASSERT_EQ(recorder().messages.size(), 1);
    EXPECT_TRUE(recorder().messages.first().contains("listi.html"));
}

// Main pictures left out of the site are told at the end, and the site is written all the same.
TEST_F(WebDialogTest, PicturesLeftOutAreToldAtTheEnd) {
    addMedia(addPerson({"Anna", "A"}), "/etc/passwd", "0", 1);
    addMedia(addPerson({"Bera", "B"}), "/dev/zero", "0", 1);
    winWeb w;
    chosen = out.path();
    w.ubAdgerdir1_Action();
    w.pbOK_Action();
    waitForWriter(w);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(out.filePath("index.html")));
    ASSERT_EQ(recorder().messages.size(), 1);
    EXPECT_TRUE(recorder().messages.first().contains("2 main pictures were left out")) << recorder().messages.first();
}

TEST_F(WebDialogTest, TheMainWindowsEntriesAreRegistered) {
    Window1Links links;
    registerReports(links);
    EXPECT_TRUE(links.webExport);
    EXPECT_TRUE(links.ancestorReport);
    EXPECT_TRUE(links.descendantReport);
}
