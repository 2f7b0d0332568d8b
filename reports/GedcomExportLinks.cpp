/*
 * Points the gedcomExport link at a callback that passes its parent widget to
 * winGedcomExportStatus::exportGedcom.
 */
#include "mainwindow/Window1Links.h"
#include "reports/Reports.h"
#include "reports/winGedcomExportStatus.h"

void registerGedcomExport(Window1Links& links) {
    links.gedcomExport = [](QWidget* parent) { winGedcomExportStatus::exportGedcom(parent); };
}
