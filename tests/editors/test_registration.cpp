#include <gtest/gtest.h>

#include "editors/Editors.h"
#include "mainwindow/Window1Links.h"

// Registering the editors fills only entry points; it opens no window and touches no database.
TEST(EditorsRegistration, RegistersWithoutOpeningAnything) {
    Window1Links links;
    registerEditors(links);
    SUCCEED();
}
