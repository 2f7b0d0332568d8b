#include <QApplication>
#include <QTimer>

#include "mainwindow/App.h"
#include "mainwindow/MainUiServices.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "editors/Editors.h"
#include "factpanes/FactPanes.h"
#include "imports/Imports.h"
#include "kinpanes/KinPanes.h"
#include "personview/PersonView.h"
#include "reports/Reports.h"
#include "search/SearchWindows.h"
#include "treeviewer/TreeViewer.h"
#include "framework/PluginHost.h"
#include "framework/WidgetUi.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "widgets/DesignLayout.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Only the application name: a display name would be appended to every window title.
    QApplication::setApplicationName("Eyk");
    framework::setDefaultUi(&framework::widgetUi());
    // Every window opens inside the screen, at its design size where that fits.
    DesignLayout::placeWindowsOnScreen();

    // The plug-in classes are bound before anything else, then the file types are registered.
    framework::loadPlugins();
    FileTypes::registerTypes();

    // The windows and panes built above the main window register their entry points.
    registerEditors(window1Links());
    registerPersonView(window1Links());
    registerReports(window1Links());
    registerImports(window1Links());
    registerKinPanes(window1Links());
    registerFactPanes(window1Links());
    registerSearchWindows(window1Links());
    registerTreeViewer(window1Links());

    MainUiServices ui;
    framework::setUi(&ui);

    App app;

    // A document handed over by the desktop arrives as the one argument; with a bad one the program
    // says so and ends, opening nothing.
    int rc = 1;
    if (app.takeArguments(QApplication::arguments())) {
        QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
        rc = application.exec();
    }

    ui.setShuttingDown(true);
    Window1::destroyInstance();
    framework::setUi(nullptr);
    framework::setDefaultUi(nullptr);
    Module1::releaseAll();
    return rc;
}
