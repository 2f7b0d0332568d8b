#include "imports/Imports.h"

#include "mainwindow/Window1Links.h"

void registerImports(Window1Links& links) { (void)links; }
