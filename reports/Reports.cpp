/*
 * Hands one links object to both registration halves in turn.
 */
#include "reports/Reports.h"

void registerReports(Window1Links& links) {
    registerGedcomExport(links);
    registerWebAndReports(links);
}
