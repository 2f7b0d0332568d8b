#include "treeviewer/TreeViewer.h"

#include "mainwindow/Window1Links.h"

void registerTreeViewer(Window1Links& links) { (void)links; }
