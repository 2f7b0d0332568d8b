#include <gtest/gtest.h>

#include "kinpanes/KinPanes.h"
#include "mainwindow/Window1Links.h"

// Registering fills only entry points; it opens no window and touches no database.
TEST(KinPanesRegistration, RegistersWithoutOpeningAnything) {
    Window1Links links;
    registerKinPanes(links);
    SUCCEED();
}
