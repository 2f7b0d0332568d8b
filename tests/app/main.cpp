/*
 * Runs the GoogleTest suite under a live QApplication, with the widget UI as default.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "framework/WidgetUi.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    framework::setDefaultUi(&framework::widgetUi());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
