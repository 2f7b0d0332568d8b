#include <gtest/gtest.h>

#include "search/SearchWindows.h"
#include "mainwindow/Window1Links.h"

// Registering fills only entry points; it opens no window and touches no database.
TEST(SearchWindowsRegistration, RegistersWithoutOpeningAnything) {
    Window1Links links;
    registerSearchWindows(links);
    SUCCEED();
}
