/*
 * Fills the main window's links, the person half before the family half.
 */
#include "editors/Editors.h"

void registerEditors(Window1Links& links) {
    registerPersonEditors(links);
    registerFamilyEditors(links);
}
