// Test program of the record model: a QGuiApplication (the model needs no widgets; pictures need
// the GUI part), a recording UiServices in place of message boxes, and a requested database file
// in a temporary folder.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "framework/FolderItem.h"
#include "model/fixtures.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    framework::setResourcesFolderForTesting(QStringLiteral(EYK_BIN_DIR "/resources"));
    modeltest::installRecordingUi();
    modeltest::TempDatabase initial; // Module1::lndvdb points at a scratch file from the start
    return RUN_ALL_TESTS();
}
