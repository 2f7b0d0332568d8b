// The report windows: shown only for a person, the report set in one piece, the File menu's Close
// Window and Print (to a PDF file here: whole or not at all, also on a full disk).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <optional>

#include "file_bytes.h"
#include "file_size_limit.h"
#include "pdf_pages.h"
#include "unprivileged_files.h"
#include "framework/Database.h"
#include "model/EtPersonuListi.h"
#include "reports/afkomendaSkyrsla.h"
#include "reports/forfedraSkyrsla.h"
#include "resources/Tungumal.h"
#include "test_web_fixture.h"

using namespace modeltest;

namespace {

EtPersonPtr load(int id) {
    EtPersonuListi one(QStringLiteral("select * from person where id=?"), {id});
    return one.get(1);
}

using testsupport::pdfPages;

class ReportWindowTest : public webtest::ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        saved = EtReportWindow::printDialog();
    }
    void TearDown() override {
        EtReportWindow::printDialog() = saved;
        QApplication::processEvents();
        ReportsTest::TearDown();
    }
    // Print "dialogs" that print into `pdf`, or cancel.
    void printTo(const QString& pdf) {
        EtReportWindow::printDialog() = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
    }
    std::function<bool(QPrinter&)> saved;
};

} // namespace

TEST_F(ReportWindowTest, NoPersonBeepsAndShowsNothing) {
    QPointer<forfedraSkyrsla> w = new forfedraSkyrsla;
    w->init(nullptr);
    EXPECT_EQ(recorder().beeps, 1);
    EXPECT_FALSE(w->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(ReportWindowTest, OkSetsTheWholeReportOnceAndAgainTheSame) {
    const Family f = tree();
    QPointer<forfedraSkyrsla> w = new forfedraSkyrsla;
    w->init(load(f["c1"]));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->EditField1->toPlainText(), "");
    EXPECT_EQ(w->fjoldi->currentText(), "3");
    int changes = 0;
    QObject::connect(w->EditField1, &QTextEdit::textChanged, [&changes] { ++changes; });
    w->fjoldi->setCurrentIndex(1); // 5
    w->PushButton1_Action();
    EXPECT_EQ(changes, 1);
    const QString first = w->EditField1->toPlainText();
    EXPECT_TRUE(first.endsWith("      -  Gudrun Eldri"));
    w->PushButton1_Action();
    EXPECT_EQ(w->EditField1->toPlainText(), first);

    // Close Window is handled by the window and frees it.
    EXPECT_TRUE(w->handlesMenuItem("skralokaglugga"));
    EXPECT_FALSE(w->handlesMenuItem("FileQuit"));
    EXPECT_TRUE(w->menuItemAction("SkraLokaGlugga"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(ReportWindowTest, DescendantWindowOffersFifteenGenerations) {
    const Family f = tree();
    auto* w = new afkomendaSkyrsla;
    w->init(load(f["gg"]));
    ASSERT_EQ(w->fjoldi->count(), 15);
    EXPECT_EQ(w->fjoldi->itemText(14), "15");
    w->fjoldi->setCurrentIndex(1); // 2 generations
    w->cbTexti->setChecked(false);
    w->PushButton1_Action();
    const QStringList lines = w->EditField1->toPlainText().split('\n');
    EXPECT_EQ(lines.mid(6),
              QStringList({"(1)     1. Gudmundur Eldri (1840-)", "(2)     1.1. Jon Gudmundsson (1870-) (Gudrun Eldri)",
                           "(2)     1.2. Sigga Gudmundsdottir (1872-) (Gudrun Eldri)", ""}));
    w->close();
}

TEST_F(ReportWindowTest, PrintingGivesPagesOfTheText) {
    const Family f = tree();
    auto* w = new afkomendaSkyrsla;
    w->init(load(f["f"]));
    w->PushButton1_Action();
    const QString shortPdf = out.filePath("short.pdf");
    printTo(shortPdf);
    EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
    EXPECT_EQ(pdfPages(shortPdf), 1);

    // A text longer than one block of 720 points goes on over more pages.
    QStringList many;
    for (int i = 1; i <= 200; ++i) many << QString("Line %1 of the report").arg(i);
    w->EditField1->setPlainText(many.join('\n'));
    const QString longPdf = out.filePath("long.pdf");
    printTo(longPdf);
    EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
    const int pages = pdfPages(longPdf);
    EXPECT_GE(pages, 3);
    EXPECT_LE(pages, 8);

    // Cancelled: nothing printed, the command still handled.
    EtReportWindow::printDialog() = [](QPrinter&) { return false; };
    EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
    w->close();
}

// Printed to a file that is the open database or one SQLite keeps beside it (or a link to one,
// also to a name not there yet): refused with a message naming it, and the family file stays whole.
TEST_F(ReportWindowTest, PrintingIntoTheOpenDatabaseIsRefused) {
    const Family f = tree();
    auto* w = new afkomendaSkyrsla;
    w->init(load(f["f"]));
    w->PushButton1_Action();
    // The persons the file holds, read anew through a connection of its own (nothing but SQLite
    // opens the open database's file); -1 when it is no database.
    auto personsInFile = [&] {
        framework::Database reader(db->path());
        if (!reader.connectReadOnly()) return qint64(-1);
        const auto rs = reader.select(QStringLiteral("select count(*) from person"));
        return reader.error() ? qint64(-1) : rs->fieldInt(1);
    };
    const qint64 persons = personsInFile();
    ASSERT_GT(persons, 0);
    const QString link = out.filePath("report.pdf"), dangling = out.filePath("dangling.pdf");
    ASSERT_TRUE(QFile::link(db->path(), link));
    ASSERT_TRUE(QFile::link(db->path() + "-journal", dangling));
    for (const QString& pdf : {db->path(), db->path() + "-journal", db->path() + "-shm", link, dangling}) {
        modeltest::recorder().messages.clear();
        printTo(pdf);
        EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
        ASSERT_EQ(modeltest::recorder().messages.size(), 1) << pdf;
        EXPECT_EQ(modeltest::recorder().messages[0], framework::openDatabaseTargetText(pdf));
        EXPECT_EQ(personsInFile(), persons) << pdf;
        EXPECT_FALSE(QFileInfo::exists(db->path() + "-journal")) << pdf;
    }
    w->close();
}

// A print to a PDF file replaces the file only once it is complete: on a full disk (a limit on the
// size of the files the process writes), or in a folder that takes no new file, the user is told why,
// whatever had the name stays byte for byte as it was, and nothing is left beside it. While a print
// runs, the earlier file is whole.
TEST_F(ReportWindowTest, APrintedPdfTakesItsNameOnlyWhenComplete) {
    enum class Stop { None, FullDisk, FolderTakesNoFile };
    const struct Case {
        const char* what;
        bool earlier; // a valid PDF has the name before
        Stop stop;
        const char* why; // what the message says of the cause, after the failure itself
    } cases[] = {
        {"full disk, no file before", false, Stop::FullDisk, "could not be written whole (the disk may be full)"},
        {"full disk, over a valid PDF", true, Stop::FullDisk, "could not be written whole (the disk may be full)"},
        {"folder takes no new file, over a valid PDF", true, Stop::FolderTakesNoFile, "cannot take a new file"},
        {"over a valid PDF", true, Stop::None, ""},
    };
    const Family f = tree();
    auto* w = new afkomendaSkyrsla;
    w->init(load(f["f"]));
    QStringList lines;
    for (int i = 1; i <= 600; ++i) lines << QString("Line %1 of a long report").arg(i);
    const QString pdf = out.filePath("report.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(pdf);
        QByteArray before = "<unreadable>";
        if (c.earlier) {
            w->EditField1->setPlainText("A short report");
            printTo(pdf);
            EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
            ASSERT_EQ(pdfPages(pdf), 1);
            before = testsupport::readBytes(pdf);
        }
        w->EditField1->setPlainText(lines.join('\n'));
        modeltest::recorder().messages.clear();
        printTo(pdf);
        // What has the name while the pages are made (the print yields to the event loop).
        QByteArray during;
        QObject duringThisCase;
        QTimer::singleShot(0, &duringThisCase, [&] { during = testsupport::readBytes(pdf); });
        {
            std::optional<testsupport::FileSizeLimit> limit;
            std::optional<UnprivilegedFiles> asUser;
            if (c.stop == Stop::FullDisk) {
                limit.emplace(4096);
                ASSERT_TRUE(limit->ok());
            }
            if (c.stop == Stop::FolderTakesNoFile) {
                ASSERT_TRUE(UnprivilegedFiles::setFile(pdf, true));
                ASSERT_TRUE(UnprivilegedFiles::setFolder(out.path(), false));
                asUser.emplace();
            }
            EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
        }
        ASSERT_TRUE(UnprivilegedFiles::setFolder(out.path(), true));
        if (c.stop != Stop::FolderTakesNoFile) EXPECT_EQ(during, before); // that one fails before any page
        const QStringList entries = QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_EQ(entries, c.earlier || c.stop == Stop::None ? QStringList{"report.pdf"} : QStringList());
        if (c.stop != Stop::None) {
            const QStringList message = modeltest::recorder().messages.join('|').split('\n');
            ASSERT_EQ(message.size(), 2) << modeltest::recorder().messages.join('|');
            EXPECT_EQ(message[0], Tungumal::kReportCouldNotBePrinted());
            EXPECT_TRUE(message[1].contains(c.why)) << message[1];
            if (c.stop == Stop::FolderTakesNoFile) EXPECT_TRUE(message[1].contains(out.path())) << message[1];
            EXPECT_EQ(testsupport::readBytes(pdf), before);
        } else {
            EXPECT_TRUE(modeltest::recorder().messages.isEmpty()) << modeltest::recorder().messages.join('|');
            EXPECT_GE(pdfPages(pdf), 10);
        }
    }
    w->close();
}
