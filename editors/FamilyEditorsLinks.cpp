#include "editors/Editors.h"
#include "mainwindow/Window1Links.h"

void registerFamilyEditors(Window1Links& links) { (void)links; }
