// Settings are read and written only through the preferences store's typed accessors: no program
// code outside the store touches its entries by key.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "include_rules.h"

namespace {

// The lines of a source text that reach the preferences store's entries directly.
QList<int> entryAccessLines(const QString& text) {
    // The match goes by spelling, not by type: `pref`, `prefs`, `preferences` or `current()`, then
    // `.` or `->`, then the whole word `items`. Hence `grid->items` passes, and so would
    // `prefs.itemsShown`.
    static const QRegularExpression access(
        QStringLiteral(R"((\bprefs?|\bpreferences|\bcurrent\(\))\s*(->|\.)\s*items\b)"));
    QList<int> lines;
    const QStringList all = text.split(QLatin1Char('\n'));
    for (int i = 0; i < all.size(); ++i) {
        // The text is split into lines before the comment is cut off, so i + 1 stays the line
        // number in the file.
        const QString code = all[i].section(QStringLiteral("//"), 0, 0);
        if (access.match(code).hasMatch()) lines << i + 1;
    }
    return lines;
}

// The dot at the end takes in the header and the source file but no other file whose name merely
// begins with EtPreferences.
bool isTheStore(const QString& file) { return file.startsWith(QLatin1String("resources/EtPreferences.")); }

TEST(Settings, OnlyThePreferencesStoreReadsEntriesByKey) {
    // The project's rules are passed so that the free folders are skipped. Tests set entries by
    // key, and the planted texts below match too; they would be reported if their folder were
    // read.
    const auto& rules = layering::projectRules();
    const QStringList files = layering::sourceFiles(QStringLiteral(EYK_SOURCE_DIR), rules);
    ASSERT_TRUE(files.contains("resources/EtPreferences.cpp"));
    QStringList found;
    for (const QString& file : files) {
        if (isTheStore(file)) continue;
        QFile f(QStringLiteral(EYK_SOURCE_DIR "/") + file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        for (int line : entryAccessLines(QString::fromUtf8(f.readAll())))
            found << file + QLatin1Char(':') + QString::number(line);
    }
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

TEST(Settings, DirectEntryAccessIsFound) {
    struct Case {
        const char* code;
        bool found;
    } cases[] = {
        {"if (Module1::preferences->items.value(\"year\") == \"true\")", true},
        {"EtPreferences& prefs = *Module1::preferences; prefs.items.setValue(\"haed\", h);", true},
        {"return EtPreferences::current().items.find(key);", true},
        {"pref->items.remove(\"x\");", true},
        {"if (Module1::preferences->yearOnly())", false},
        {"grid->items.value(3); // a grid's items", false},
        {"// prefs.items.value(\"year\") in a comment", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!entryAccessLines(QString::fromLatin1(c.code)).isEmpty(), c.found) << c.code;
}

} // namespace
