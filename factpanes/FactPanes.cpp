/*
 * Fills the main window's links with lambdas for pane slots 3 to 7 and for picking and editing
 * sources. Registering builds no widget: a pane is made when its slot is called, with the parent
 * given then.
 */
#include "factpanes/FactPanes.h"

#include "factpanes/ccActivePersonInformation.h"
#include "factpanes/ccActivePersonMedia.h"
#include "factpanes/ccActivePersonResidence.h"
#include "factpanes/ccActivePersonSources.h"
#include "factpanes/ccActivePersonText.h"
#include "factpanes/winAddHeimild.h"
#include "factpanes/winHeimildaleit.h"
#include "mainwindow/Window1Links.h"

void registerFactPanes(Window1Links& links) {
    links.panes[3] = [](QWidget* parent) -> QWidget* { return new ccActivePersonText(parent); };
    links.panes[4] = [](QWidget* parent) -> QWidget* { return new ccActivePersonMedia(parent); };
    links.panes[5] = [](QWidget* parent) -> QWidget* { return new ccActivePersonResidence(parent); };
    links.panes[6] = [](QWidget* parent) -> QWidget* { return new ccActivePersonSources(parent); };
    links.panes[7] = [](QWidget* parent) -> QWidget* { return new ccActivePersonInformation(parent); };
    // The Other menu's Sources command: every source row, each chosen one edited in place.
    links.pickSource = [] { return winHeimildaleit::run(true); };
    // Opens the editor directly rather than through FactPaneServices::windows(), so replacing
    // editSource there does not change this link.
    links.editSource = [](const std::shared_ptr<EtHeimild>& source, QWidget* over) { winAddHeimild::run(source, over); };
}
