/*
 * Points two links at winAddFam: addFamily opens it empty, addFamilyWith opens it filled with a
 * child, mother and father.
 */
#include "editors/Editors.h"
#include "editors/winAddFam.h"
#include "mainwindow/Window1Links.h"

void registerFamilyEditors(Window1Links& links) {
    links.addFamily = [] { return winAddFam::run(); };
    links.addFamilyWith = [](const Window1Links::PersonPtr& child, const Window1Links::PersonPtr& mother,
                             const Window1Links::PersonPtr& father) {
        return winAddFam::runWithFamily(child, mother, father);
    };
}
