// Dialogs showing the folder of an open database, and anything else in the process that opens and
// closes the database's files, leave the database's locks in place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

#include "framework/CloseGuard.h"
#include "framework/FileDialogGuard.h"
#include "process_locks.h"

namespace {

using testsupport::locksHeld;

using OpenDatabase = testsupport::OpenDatabaseTest;

TEST(CloseGuard, IsInEffectInEveryProgramThatLinksTheFramework) { EXPECT_TRUE(framework::closeGuardActive()); }

// Each dialog that can show the database's folder, with its file field and the model behind it.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(const QString& folder)> make;
    std::function<QLineEdit*(QDialog*)> field;
    std::function<QFileSystemModel*(QDialog*)> model; // null: the field's completer's
};

QFileSystemModel* dialogModel(QDialog* d) { return d->findChild<QFileSystemModel*>(); }
QLineEdit* fileNameEdit(QDialog* d) { return d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

const DialogCase kDialogs[] = {
    {"guarded file dialog",
     [](const QString& folder) {
         auto d = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Open"), folder);
         framework::guardFileDialog(*d);
         return std::unique_ptr<QDialog>(std::move(d));
     },
     fileNameEdit, dialogModel},
    // The toolkit's file dialog with its own icons and types, which sniff file contents.
    {"plain file dialog",
     [](const QString& folder) {
         auto d = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Save"), folder);
         d->setOption(QFileDialog::DontUseNativeDialog, true);
         d->setAcceptMode(QFileDialog::AcceptSave);
         return std::unique_ptr<QDialog>(std::move(d));
     },
     fileNameEdit, dialogModel},
    // Printing to a PDF file: the output file field completes over a file model of its own.
    {"print dialog",
     [](const QString& folder) {
         static QPrinter printer(QPrinter::HighResolution);
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(folder + QStringLiteral("/report.pdf"));
         return std::unique_ptr<QDialog>(std::make_unique<QPrintDialog>(&printer));
     },
     [](QDialog* d) { return d->findChild<QLineEdit*>(QStringLiteral("filename")); }, nullptr},
};

TEST_F(OpenDatabase, DialogsShowingItsFolderKeepItsLocks) {
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open());
        std::unique_ptr<QDialog> dialog = c.make(m_dir.path());
        dialog->show();
        QLineEdit* field = c.field(dialog.get());
        ASSERT_TRUE(field);
        ASSERT_TRUE(field->isEnabled());
        EXPECT_TRUE(testsupport::typeFolderAndFiles(field, files(), c.model ? c.model(dialog.get()) : nullptr))
            << "the dialog's file model never listed the database's files";
        EXPECT_EQ(locksHeld(files()), m_before);
        dialog->reject();
        dialog.reset();
        EXPECT_EQ(locksHeld(files()), m_before);
    }
}

// Whatever opens and closes the database's files, the locks stay: other code cannot open them while
// the database is open, and a descriptor opened before it was and closed meanwhile stays open until
// the database is closed.
TEST_F(OpenDatabase, OpeningAndClosingItsFilesKeepsItsLocks) {
    sqlite3_close(m_db);
    m_db = nullptr;
    const int early = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(early, 0);
    ASSERT_NO_FATAL_FAILURE(open());
    const int descriptorsBefore = descriptorsOnFiles();
    for (const QString& file : files()) {
        SCOPED_TRACE(file.toStdString());
        QFile f(file);
        EXPECT_FALSE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(locksHeld(files()), m_before);
        errno = 0;
        EXPECT_EQ(::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC), -1);
        EXPECT_EQ(errno, EBUSY);
        EXPECT_EQ(locksHeld(files()), m_before);
    }
    EXPECT_EQ(::close(early), 0);
    EXPECT_EQ(locksHeld(files()), m_before);
    EXPECT_EQ(descriptorsOnFiles(), descriptorsBefore); // the early one among them, parked
    // The database still works, and another connection in the process still sees its writes.
    EXPECT_EQ(sqlite3_exec(m_db, "insert into person(f_nafn) values('Bjarni')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "select count(*) from person", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 3); // Anna at each open, and Bjarni
    sqlite3_finalize(st);
    sqlite3_close(other);
    EXPECT_EQ(locksHeld(files()), m_before);

    EXPECT_EQ(framework::parkedDescriptorCount(), 1);
    sqlite3_close(m_db);
    m_db = nullptr;
    EXPECT_EQ(framework::parkedDescriptorCount(), 0);
    EXPECT_EQ(descriptorsOnFiles(), 0) << "descriptors before: " << descriptorsBefore;
    EXPECT_EQ(locksHeld(files()), 0);
}

} // namespace
