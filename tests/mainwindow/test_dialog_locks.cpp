// The main window's file dialogs, shown while a database is open and typed into with the database's
// folder, leave the database's locks in place.
#include <gtest/gtest.h>

#include "mainwindow/MainUiServices.h"
#include "mainwindow/Window1.h"
#include "process_locks.h"

namespace {

using MainWindowDialogs = testsupport::OpenDatabaseTest;

TEST_F(MainWindowDialogs, FileDialogsOnTheDatabaseFolderKeepItsLocks) {
    expectDialogsKeepLocks({
        {"open dialog", [] { Window1::fileDialog()(nullptr, false, QStringLiteral("Open"), QString()); },
         "fileNameEdit"},
        {"save dialog",
         [] { Window1::fileDialog()(nullptr, true, QStringLiteral("Save"), QStringLiteral("copy.eyk")); },
         "fileNameEdit"},
        {"file chooser", [] { MainUiServices().chooseFile(QStringLiteral("Choose"), QStringLiteral("All (*)")); },
         "fileNameEdit"},
    });
}

} // namespace
