#include "personview/PersonView.h"

#include "mainwindow/Window1Links.h"

void registerPersonView(Window1Links& links) { (void)links; }
