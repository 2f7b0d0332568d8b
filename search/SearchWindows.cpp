#include "search/SearchWindows.h"

#include "mainwindow/Window1Links.h"

void registerSearchWindows(Window1Links& links) { (void)links; }
