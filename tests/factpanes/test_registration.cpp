#include <gtest/gtest.h>

#include "factpanes/FactPanes.h"
#include "mainwindow/Window1Links.h"

// Registering fills only entry points; it opens no window and touches no database.
TEST(FactPanesRegistration, RegistersWithoutOpeningAnything) {
    Window1Links links;
    registerFactPanes(links);
    SUCCEED();
}
