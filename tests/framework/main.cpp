#include <gtest/gtest.h>

#include <QApplication>

#include "framework/WidgetUi.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Eyk"));
    framework::setDefaultUi(&framework::widgetUi());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
