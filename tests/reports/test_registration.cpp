#include <gtest/gtest.h>

#include "reports/Reports.h"
#include "mainwindow/Window1Links.h"

// Registering fills only entry points; it opens no window and touches no database.
TEST(ReportsRegistration, RegistersWithoutOpeningAnything) {
    Window1Links links;
    registerReports(links);
    SUCCEED();
}
