#include "mainwindow/Window1Links.h"
#include "reports/Reports.h"

void registerGedcomExport(Window1Links& links) { (void)links; }
