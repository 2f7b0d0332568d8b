// The reports' print dialog and the GEDCOM export's save dialog, shown on the folder of an open
// database and typed into, leave the database's locks in place.
#include <gtest/gtest.h>

#include <QPrinter>

#include "process_locks.h"
#include "reports/EtReportWindow.h"
#include "reports/winGedcomExportStatus.h"

namespace {

using ReportDialogs = testsupport::OpenDatabaseTest;

TEST_F(ReportDialogs, PrintAndSaveDialogsOnTheDatabaseFolderKeepItsLocks) {
    const QString folder = m_dir.path();
    expectDialogsKeepLocks({
        {"report print dialog",
         [] {
             QPrinter printer(QPrinter::HighResolution);
             EtReportWindow::printDialog()(printer);
         },
         "filename"},
        {"GEDCOM export save dialog", [folder] { winGedcomExportStatus::fileChooser()(nullptr, folder); },
         "fileNameEdit"},
    });
}

} // namespace
