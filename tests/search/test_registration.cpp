#include <gtest/gtest.h>

#include "mainwindow/Window1Links.h"
#include "search/SearchWindows.h"

// Registering fills the main window's entry points of find, trace, birthdays and statistics, and
// nothing else; it opens no window and touches no database.
TEST(SearchWindowsRegistration, FillsTheFourEntryPoints) {
    Window1Links links;
    registerSearchWindows(links);
    EXPECT_TRUE(links.find);
    EXPECT_TRUE(links.trace);
    EXPECT_TRUE(links.birthdays);
    EXPECT_TRUE(links.statistics);
    EXPECT_FALSE(links.tree);
    EXPECT_FALSE(links.newPerson);
}
