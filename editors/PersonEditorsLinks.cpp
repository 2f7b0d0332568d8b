/*
 * Points the links for a new and an existing person at winEinstaklingur, passing on the window to
 * open over.
 */
#include "editors/Editors.h"
#include "editors/winEinstaklingur.h"
#include "mainwindow/Window1Links.h"

void registerPersonEditors(Window1Links& links) {
    links.newPerson = [](QWidget* over) { return winEinstaklingur::createPerson(over); };
    links.editPerson = [](const Window1Links::PersonPtr& person, QWidget* over) {
        return winEinstaklingur::editPerson(person, over);
    };
}
