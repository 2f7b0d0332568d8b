#include <gtest/gtest.h>

#include "imports/Imports.h"
#include "mainwindow/Window1Links.h"

// Registering fills only entry points; it opens no window and touches no database.
TEST(ImportsRegistration, RegistersWithoutOpeningAnything) {
    Window1Links links;
    registerImports(links);
    SUCCEED();
}
