#include "kinpanes/KinPanes.h"

#include "mainwindow/Window1Links.h"

void registerKinPanes(Window1Links& links) { (void)links; }
