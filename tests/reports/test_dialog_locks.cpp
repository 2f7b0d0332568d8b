// The reports' print dialog and the GEDCOM export's save dialog, shown on the folder of an open
// database and typed into, leave the database's locks in place.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPrinter>

#include "mainwindow/MainUiServices.h"
#include "process_locks.h"
#include "reports/EtReportWindow.h"
#include "reports/winGedcomExportStatus.h"

namespace {

using ReportDialogs = testsupport::OpenDatabaseTest;

// The program's own services, with every file dialog starting in `folder`.
class InFolderUi : public MainUiServices {
public:
    explicit InFolderUi(QString folder) : m_folder(std::move(folder)) {}
    QString chooseFile(const framework::FileDialogRequest& request) override {
        framework::FileDialogRequest inFolder = request;
        inFolder.folder = m_folder;
        return MainUiServices::chooseFile(inFolder);
    }

private:
    QString m_folder;
};

TEST_F(ReportDialogs, PrintAndSaveDialogsOnTheDatabaseFolderKeepItsLocks) {
    const QString folder = m_dir.path();
    expectDialogsKeepLocks({
        {"report print dialog",
         [] {
             QPrinter printer(QPrinter::HighResolution);
             EtReportWindow::printDialog()(printer);
         },
         "filename"},
        {"GEDCOM export save dialog",
         [folder] {
             InFolderUi ui(folder);
             framework::setUi(&ui);
             (new winGedcomExportStatus())->init(); // cancelled: the window frees itself
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             framework::setUi(nullptr);
         },
         "fileNameEdit"},
    });
}

} // namespace
