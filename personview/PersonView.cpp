/*
 * Gives the main window's links factories for the header and the first pane; each call makes a new
 * widget.
 */
#include "personview/PersonView.h"

#include "mainwindow/Window1Links.h"
#include "personview/ccActivePerson.h"
#include "personview/ccActivePersonFamily.h"

void registerPersonView(Window1Links& links) {
    links.header = [](QWidget* parent) -> QWidget* { return new ccActivePerson(parent); };
    links.panes[0] = [](QWidget* parent) -> QWidget* { return new ccActivePersonFamily(parent); };
}
