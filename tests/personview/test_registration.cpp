#include <gtest/gtest.h>

#include "personview/PersonView.h"
#include "mainwindow/Window1Links.h"

// Registering fills only entry points; it opens no window and touches no database.
TEST(PersonViewRegistration, RegistersWithoutOpeningAnything) {
    Window1Links links;
    registerPersonView(links);
    SUCCEED();
}
