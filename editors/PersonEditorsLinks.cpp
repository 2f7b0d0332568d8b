#include "editors/Editors.h"
#include "editors/winEinstaklingur.h"
#include "mainwindow/Window1Links.h"

void registerPersonEditors(Window1Links& links) {
    links.newPerson = [] { return winEinstaklingur::createPerson(); };
    links.editPerson = [](const Window1Links::PersonPtr& person) { return winEinstaklingur::editPerson(person); };
}
