/*
 * Gives the fact panes one place to get the active person's id, the delete confirmation and the
 * windows they open. The panes call through the function objects in windows(), which start out as
 * defaultWindows() and can be reassigned one by one at run time.
 */
#include "factpanes/FactPaneServices.h"

#include <QDesktopServices>
#include <QUrl>

#include "factpanes/winAddBuseta.h"
#include "factpanes/winAddHeimild.h"
#include "factpanes/winBusetuLeit.h"
#include "factpanes/winHeimildaleit.h"
#include "factpanes/winInfo.h"
#include "editors/winAddMedia.h"
#include "mainwindow/Window1.h"
#include "model/EtPerson.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

namespace FactPaneServices {

int activeId() { return Module1::activePerson ? Module1::activePerson->getId() : 0; }
bool activeHasId() { return activeId() > 0; }

bool confirmDelete(QWidget* parent) { return Window1::confirmDialog()(parent, Tungumal::kDelete()); }

Windows defaultWindows() {
    Windows w;
    w.editInformation = [](const std::shared_ptr<EtInformation>& item) { winInfo::run(item); };
    w.editResidence = [](const std::shared_ptr<EtBuseta>& residence) { winAddBuseta::run(residence); };
    w.pickResidence = [] { return winBusetuLeit::run(); };
    w.editSource = [](const std::shared_ptr<EtHeimild>& source, QWidget* over) { winAddHeimild::run(source, over); };
    w.pickSourceText = [] { return winHeimildaleit::run(false); };
    w.editMedia = [](const std::shared_ptr<EtMidill>& item) { winAddMedia::run(item); };
    w.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return w;
}

// The static is built on the first call and returned by reference, so assigning a member changes
// it for later callers; defaultWindows() makes a fresh set to restore from.
Windows& windows() {
    static Windows w = defaultWindows();
    return w;
}

} // namespace FactPaneServices
