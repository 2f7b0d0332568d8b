#include "treeviewer/TreeViewer.h"

#include "mainwindow/Window1Links.h"
#include "treeviewer/winNidjarGrafik.h"
#include "treeviewer/winTreeController.h"

void registerTreeViewer(Window1Links& links) {
    // Each request opens a window of its own; the main window's commands set no filter.
    links.tree = [](const Window1Links::PersonPtr& person, int type, int generations, const QString&) {
        (new winNidjarGrafik)->init(person, type, generations, TreeFilter());
    };
    links.treeOptions = [](const Window1Links::PersonPtr& person) { winTreeController::instance()->init(person); };
}
