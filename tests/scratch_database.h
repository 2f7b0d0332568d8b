#pragma once
// What the tests that work on a database of their own without the main window share: the built
// program's resources, default preferences and a UiServices of the test's, and letting all of it go
// again.
#include <QString>
#include <memory>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/UiServices.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"

namespace testsupport {

// The resources of the built program, `ui` for messages and default preferences.
inline void useProgramResources(framework::UiServices* ui) {
    framework::setResourcesFolderForTesting(QStringLiteral(EYK_BIN_DIR "/resources"));
    framework::setUi(ui);
    Module1::preferences = std::make_shared<EtPreferences>();
    Module1::preferences->setDefaults();
}

// Closes the database and forgets it, the preferences and the UiServices.
inline void releaseDatabase() {
    if (Module1::db) Module1::db->close();
    Module1::db.reset();
    Module1::dbfile.reset();
    Module1::lndvdb.reset();
    Module1::preferences.reset();
    framework::setUi(nullptr);
}

} // namespace testsupport
