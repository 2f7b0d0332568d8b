// The program's file dialogs (every one is shown by the main window's services), typed into with
// the folder and the files of an open database, leave the database's locks in place: the database
// dialogs of the main window and each other kind a window asks for.
#include <gtest/gtest.h>

#include "mainwindow/MainUiServices.h"
#include "mainwindow/Window1.h"
#include "process_locks.h"

namespace {

using MainWindowDialogs = testsupport::OpenDatabaseTest;

TEST_F(MainWindowDialogs, FileDialogsOnTheDatabaseFolderKeepItsLocks) {
    using Mode = framework::FileDialogRequest::Mode;
    auto shown = [](const framework::FileDialogRequest& request) {
        return [request] { MainUiServices().chooseFile(request); };
    };
    framework::FileDialogRequest chooser{.title = "Choose", .nameFilter = "All (*)"};
    framework::FileDialogRequest folders{.mode = Mode::Folder, .title = "Folder", .acceptLabel = "Choose"};
    framework::FileDialogRequest picture{.mode = Mode::Save,
                                         .title = "Save",
                                         .nameFilter = "JPEG (*.jpg *.jpeg);;PNG (*.png)",
                                         .suggestedName = "Name.jpeg",
                                         .acceptLabel = "Save"};
    framework::FileDialogRequest gedcom{.mode = Mode::Save, .title = "Save", .fileNameLabel = "GEDCOM File"};
    expectDialogsKeepLocks({
        {"open dialog", shown(Window1::databaseFileDialog(nullptr, false, "Open", QString())), "fileNameEdit"},
        {"save dialog", shown(Window1::databaseFileDialog(nullptr, true, "Save", "copy.eyk")), "fileNameEdit"},
        {"file chooser", shown(chooser), "fileNameEdit"},
        {"folder chooser", shown(folders), "fileNameEdit"},
        {"picture save dialog", shown(picture), "fileNameEdit"},
        {"GEDCOM save dialog", shown(gedcom), "fileNameEdit"},
    });
}

} // namespace
