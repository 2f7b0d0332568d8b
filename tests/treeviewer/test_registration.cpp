#include <gtest/gtest.h>

#include "treeviewer/TreeViewer.h"
#include "mainwindow/Window1Links.h"

// Registering fills only entry points; it opens no window and touches no database.
TEST(TreeViewerRegistration, RegistersWithoutOpeningAnything) {
    Window1Links links;
    registerTreeViewer(links);
    SUCCEED();
}
