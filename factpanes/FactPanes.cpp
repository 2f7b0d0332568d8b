#include "factpanes/FactPanes.h"

#include "mainwindow/Window1Links.h"

void registerFactPanes(Window1Links& links) { (void)links; }
