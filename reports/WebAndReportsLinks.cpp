#include "mainwindow/Window1Links.h"
#include "reports/Reports.h"

void registerWebAndReports(Window1Links& links) { (void)links; }
