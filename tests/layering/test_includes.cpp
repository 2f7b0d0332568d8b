// The #include lines of every source folder follow the dependency order; a planted breach fails.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "include_rules.h"

using layering::IncludeLine;

namespace {

TEST(Layering, EverySourceFolderIncludesOnlyWhatItMayUse) {
    const auto& rules = layering::projectRules();
    const QStringList files = layering::sourceFiles(QStringLiteral(EYK_SOURCE_DIR), rules);
    ASSERT_TRUE(files.contains("model/EtPerson.cpp")) << "the sources were not found under " EYK_SOURCE_DIR;
    const auto lines = layering::readIncludes(QStringLiteral(EYK_SOURCE_DIR), files);
    // With no include lines there would be no breaches either, and the test would pass without
    // having checked anything. The floor of 100 makes a failed reading show itself here.
    ASSERT_GT(lines.size(), 100u);
    const QSet<QString> known(files.begin(), files.end());
    const QStringList breaches = layering::checkIncludes(rules, lines, known);
    EXPECT_TRUE(breaches.isEmpty()) << breaches.join('\n').toStdString();
}

// A small tree of our own, and one include line per case: planted breaches must be reported.
TEST(Layering, PlantedBreachesAreReported) {
    // The tree is only this set of names, nothing is read from disk. A name without folder counts
    // as a neighbour only when its path is listed: "EtDB.h" in model/EtPerson.cpp is allowed
    // because model/EtDB.h is here, while the same name in widgets/PictureCache.cpp has no such
    // neighbour and must still be reported.
    const QSet<QString> files = {
        "framework/Database.h", "framework/StyleGrid.h", "framework/StyleGridRow.h",   "framework/pluginapi.h",
        "framework/JpegData.h", "framework/Thread.h",    "resources/Module1.h",        "model/EtDB.h",
        "model/EtPerson.cpp",   "widgets/CGridSort.h",   "widgets/PictureCache.cpp",   "mainwindow/Window1.h",
        "app/main.cpp",         "mainwindow/App.cpp",    "editors/Editors.h",          "editors/Editors.cpp",
        "treecanvas/Tree.h",    "treecanvas/Tree.cpp",   "plugins/jpeg/JpegSupport.h", "plugins/jpeg/Plugin.cpp",
        "newfolder/Thing.cpp",  "tests/model/test_x.cpp"};
    struct Case {
        IncludeLine line;
        bool breach;
    };
    // The line numbers are made up but differ from case to case, so when an allowed include is
    // reported its message leads back to one entry. Entries that leave out the last value are
    // quoted includes, since `angle` defaults to false.
    const Case cases[] = {
        // Allowed.
        {{"model/EtPerson.cpp", 1, "framework/Database.h"}, false},
        {{"model/EtPerson.cpp", 2, "EtDB.h"}, false},
        {{"model/EtPerson.cpp", 3, "framework/StyleGridRow.h"}, false},
        {{"model/EtPerson.cpp", 4, "QString", true}, false},
        {{"widgets/PictureCache.cpp", 5, "framework/StyleGrid.h"}, false},
        {{"app/main.cpp", 6, "editors/Editors.h"}, false},
        {{"app/main.cpp", 12, "mainwindow/Window1.h"}, false},
        {{"editors/Editors.cpp", 7, "mainwindow/Window1.h"}, false},
        {{"editors/Editors.cpp", 8, "treecanvas/Tree.h"}, false},
        {{"plugins/jpeg/Plugin.cpp", 9, "framework/pluginapi.h"}, false},
        {{"plugins/jpeg/Plugin.cpp", 10, "JpegSupport.h"}, false},
        {{"tests/model/test_x.cpp", 11, "mainwindow/Window1.h"}, false},
        // Breaches.
        {{"model/EtPerson.cpp", 20, "widgets/CGridSort.h"}, true},
        {{"model/EtPerson.cpp", 21, "framework/StyleGrid.h"}, true}, // the controls' part of framework/
        {{"model/EtPerson.cpp", 22, "widgets/CGridSort.h", true}, true}, // angle brackets too
        {{"model/EtPerson.cpp", 23, "../widgets/CGridSort.h"}, true},
        {{"framework/Thread.h", 24, "resources/Module1.h"}, true},
        {{"framework/Thread.h", 25, "StyleGrid.h"}, true},
        {{"widgets/PictureCache.cpp", 26, "EtDB.h"}, true}, // another folder's header by bare name
        {{"mainwindow/App.cpp", 27, "editors/Editors.h"}, true}, // only app/ registers the editors
        {{"editors/Editors.cpp", 28, "framework/../mainwindow/../model/../plugins/jpeg/JpegSupport.h"}, true},
        {{"treecanvas/Tree.cpp", 29, "widgets/CGridSort.h"}, true},
        {{"plugins/jpeg/Plugin.cpp", 30, "framework/Thread.h"}, true},
        {{"newfolder/Thing.cpp", 31, "framework/Database.h"}, true}, // a folder without a rule
        {{"app/main.cpp", 32, "plugins/jpeg/JpegSupport.h"}, true}, // plug-ins are loaded, not linked
    };
    for (const Case& c : cases) {
        // Each line is checked alone, so a breach can come from no other case. Only whether
        // something is reported counts, not the wording or the number of messages.
        const QStringList breaches = layering::checkIncludes(layering::projectRules(), {c.line}, files);
        EXPECT_EQ(!breaches.isEmpty(), c.breach)
            << c.line.file.toStdString() << " includes " << c.line.target.toStdString() << ": "
            << breaches.join('\n').toStdString();
    }
}

// The files the rules count as framework's controls are the ones its build puts in eyk_framework_ui.
TEST(Layering, ControlsOfFrameworkAreTheOnesItsBuildLinksWithWidgets) {
    QFile cmake(QStringLiteral(EYK_SOURCE_DIR "/framework/CMakeLists.txt"));
    ASSERT_TRUE(cmake.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(cmake.readAll());
    // The capture runs from the variable's name to the first closing parenthesis, so the list in
    // the CMake file must hold no parenthesis of its own.
    const auto m = QRegularExpression(QStringLiteral(R"(set\(_ui_sources([^)]*)\))")).match(text);
    ASSERT_TRUE(m.hasMatch());
    QStringList built;
    // The name is cut at its first dot, because the rules list these files without extension:
    // StyleGrid.cpp and StyleGrid.h both become "framework/StyleGrid", which is why duplicates are
    // removed before comparing.
    for (const QString& f : m.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        built << "framework/" + f.section('.', 0, 0);
    built.removeDuplicates();
    built.sort();
    QStringList ruled = layering::projectRules().frameworkUi;
    ruled.sort();
    // Both lists are sorted, so their order is free. A control added to the build but not to the
    // rules fails here, and so does the reverse.
    EXPECT_EQ(built, ruled);
}

TEST(Layering, LayersOfFiles) {
    const auto& rules = layering::projectRules();
    EXPECT_EQ(layering::layerOf(rules, "framework/Database.cpp"), "framework");
    EXPECT_EQ(layering::layerOf(rules, "framework/StyleGrid.cpp"), "framework-ui");
    // StyleGridRow begins with the name of the control StyleGrid and still belongs to plain
    // framework: the rule has to match the whole file name, not its beginning.
    EXPECT_EQ(layering::layerOf(rules, "framework/StyleGridRow.h"), "framework");
    EXPECT_EQ(layering::layerOf(rules, "plugins/jpeg/JpegDecode.cpp"), "plugins/jpeg");
    EXPECT_EQ(layering::layerOf(rules, "model/EtDB.h"), "model");
    EXPECT_EQ(layering::layerOf(rules, "app/main.cpp"), "app");
}

} // namespace
