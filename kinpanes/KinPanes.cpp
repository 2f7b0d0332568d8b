/*
 * Hands the main window one factory per pane number (1, 2 and 8); a pane is built only when its
 * factory is called, with the caller's widget as parent.
 */
#include "kinpanes/KinPanes.h"

#include "kinpanes/ccActivePersonGenerations.h"
#include "kinpanes/ccActivePersonParents.h"
#include "kinpanes/ccActivePersonTimi.h"
#include "mainwindow/Window1Links.h"

void registerKinPanes(Window1Links& links) {
    links.panes[1] = [](QWidget* parent) -> QWidget* { return new ccActivePersonParents(parent); };
    links.panes[2] = [](QWidget* parent) -> QWidget* { return new ccActivePersonGenerations(parent); };
    links.panes[8] = [](QWidget* parent) -> QWidget* { return new ccActivePersonTimi(parent); };
}
