// Test program of the tree drawing kit: a QApplication (fonts and widgets), the program's resource
// folder (the placeholder picture), and preferences with their defaults.
#include <QApplication>
#include <gtest/gtest.h>

#include "framework/FolderItem.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    framework::setResourcesFolderForTesting(QStringLiteral(EYK_BIN_DIR "/resources"));
    Module1::preferences = std::make_shared<EtPreferences>();
    const int result = RUN_ALL_TESTS();
    Module1::releaseAll();
    return result;
}
