#include "mainwindow/Window1Links.h"
#include "reports/Reports.h"
#include "reports/afkomendaSkyrsla.h"
#include "reports/forfedraSkyrsla.h"
#include "reports/winWeb.h"

void registerWebAndReports(Window1Links& links) {
    links.webExport = [](QWidget* parent) {
        winWeb dialog(parent);
        dialog.exec();
    };
    // Each report is a window of its own, freed when it closes (or at once when there is no person).
    links.ancestorReport = [](const Window1Links::PersonPtr& person) { (new forfedraSkyrsla)->init(person); };
    links.descendantReport = [](const Window1Links::PersonPtr& person) { (new afkomendaSkyrsla)->init(person); };
}
