#include "editors/Editors.h"
#include "mainwindow/Window1Links.h"

void registerPersonEditors(Window1Links& links) { (void)links; }
