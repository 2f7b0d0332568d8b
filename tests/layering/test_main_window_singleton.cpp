// Only the main window's folder and the program's entry call the main window's singleton; the
// panes, editors and windows tell the open family file what changed instead.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "include_rules.h"

namespace {

TEST(MainWindowSingleton, OnlyTheMainWindowAndTheEntryCallIt) {
    const QStringList files = layering::sourceFiles(QStringLiteral(EYK_SOURCE_DIR), layering::projectRules());
    ASSERT_TRUE(files.contains("personview/ccActivePerson.cpp")) << "the sources were not found under " EYK_SOURCE_DIR;
    const QStringList breaches = layering::checkMainWindowSingleton(QStringLiteral(EYK_SOURCE_DIR), files);
    EXPECT_TRUE(breaches.isEmpty()) << breaches.join('\n').toStdString();
}

TEST(MainWindowSingleton, PlantedCallsAreFound) {
    struct Case {
        const char* code;
        QList<int> lines;
    } cases[] = {
        {"Window1::instance()->drawActivePerson();", {1}},
        {"auto* w = new winAddHeimild(Window1::existing());", {1}},
        {"int a;\nWindow1 :: existing ()->show();", {2}},
        {"auto get = &Window1::instance;", {1}},
        {"a();\n/* Window1::instance()\n   Window1::existing() */ b();\nWindow1::existing();", {4}},
        {"// Window1::instance() draws it", {}},
        {"f(); // was Window1::existing()", {}},
        {"Window1::confirmDialog()(window(), kSave());", {}},
        {"Window1::breytaPersonu(person, window());", {}},
        {"MyWindow1::instance();", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layering::mainWindowSingletonLines(QString::fromLatin1(c.code)), c.lines) << c.code;
}

// A small tree of our own: the same call is a breach in a pane's folder and allowed in the main
// window's folder and the program's entry.
TEST(MainWindowSingleton, TheMainWindowAndTheEntryMayCallIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString call = QStringLiteral("void f() {\n    Window1::instance()->reloadFolkGrid();\n}\n");
    const QStringList files = {"mainwindow/App.cpp", "app/main.cpp", "personview/Pane.cpp", "editors/Editor.h",
                               "model/Quiet.cpp"};
    for (const QString& f : files) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QFileInfo(f).path()));
        QFile out(dir.filePath(f));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((f == "model/Quiet.cpp" ? QStringLiteral("// Window1::instance()\n") : call).toUtf8());
    }
    const QStringList breaches = layering::checkMainWindowSingleton(dir.path(), files);
    ASSERT_EQ(breaches.size(), 2) << breaches.join('\n').toStdString();
    EXPECT_TRUE(breaches[0].startsWith("personview/Pane.cpp:2: "));
    EXPECT_TRUE(breaches[1].startsWith("editors/Editor.h:2: "));
}

} // namespace
