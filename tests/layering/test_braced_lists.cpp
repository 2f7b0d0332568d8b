// A list of values made with braces reads the same under every compiler: a temporary list of
// QVariants whose first value could be a number starts with that value made a QVariant. Written as
// `QVariantList{id}` or `QVariantList({id})`, clang may take the number for the list's size (it
// does inside a template, and for the second form anywhere) and binds `id` empty values instead.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "include_rules.h"
#include "qstring_print.h"

namespace {

// The lines (from 1) of a source text where such a list starts with a value not made explicitly:
// not a QVariant, a string or a text.
QList<int> countReadableLists(const QString& text) {
    static const QRegularExpression list(QStringLiteral(
        R"(\b(?:QVariantList|QList\s*<\s*QVariant\s*>|QVector\s*<\s*QVariant\s*>|std\s*::\s*vector\s*<\s*QVariant\s*>))"
        R"(\s*(?:\(\s*)?\{\s*+(?!\}|QVariant\b|u8?"|"|QStringLiteral\b|QLatin1String\b|QString\b))"));
    const QString code = layering::codeOnly(text);
    QList<int> lines;
    auto it = list.globalMatch(code);
    while (it.hasNext()) lines << int(code.left(it.next().capturedStart()).count(QLatin1Char('\n'))) + 1;
    return lines;
}

TEST(BracedLists, NoListOfValuesStartsWithANumberThatCouldBeItsSize) {
    // Every folder, the tests, benchmarks and drivers too.
    const QStringList files = layering::sourceFiles(QStringLiteral(EYK_SOURCE_DIR), layering::Rules{});
    ASSERT_TRUE(files.contains("reports/GedcomExport.cpp")) << "the sources were not found under " EYK_SOURCE_DIR;
    ASSERT_TRUE(files.contains("tests/layering/test_braced_lists.cpp"));
    QStringList found;
    for (const QString& file : files) {
        QFile f(QStringLiteral(EYK_SOURCE_DIR "/") + file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        for (int line : countReadableLists(QString::fromUtf8(f.readAll())))
            found << file + QLatin1Char(':') + QString::number(line);
    }
    EXPECT_TRUE(found.isEmpty()) << "make the first value a QVariant:\n" << found.join('\n').toStdString();
}

TEST(BracedLists, PlantedListsAreFound) {
    struct Case {
        const char* code;
        QList<int> lines;
    } cases[] = {
        {"return read(db, sql, to > 0 ? QVariantList{from, to} : QVariantList{from}, rows);", {1, 1}},
        {"auto l = std::make_shared<EtPersonuListi>(sql,\n    QVariantList{\n        person->getId()});", {2}},
        {"select(sql, QVariantList({id}));", {1}},
        {"QList<QVariant>{n}; QVector< QVariant >{n, m};\nstd::vector<QVariant>{n};", {1, 1, 2}},
        {"select(sql, QVariantList{QVariant(id), QVariant(id)});", {}},
        {"QVariantList{QVariant::fromValue(x)}; QVariantList{}; QVariantList{ };", {}},
        {"QVariantList({\"%a%\", \"%b%\"}); QVariantList{QStringLiteral(\"x\"), 1}; QVariantList{QString()};", {}},
        {"QVariantList params{from}; const QVariantList& p = {id}; select(sql, {id});", {}},
        {"// QVariantList{id} in a comment\n/* QVariantList{id}\n */ f(\"QVariantList{id}\");", {}},
        {"QStringList{name}; std::vector<int>{2}; MyQVariantList{id};", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(countReadableLists(QString::fromLatin1(c.code)), c.lines) << c.code;
}

TEST(BracedLists, OnlyCodeIsLeft) {
    const QString text = QStringLiteral("a(\"//x\", '\"'); // b \"\n/* c\n d */ e(2'000, 'f');");
    EXPECT_EQ(layering::codeOnly(text), QStringLiteral("a(\"   \",    );       \n    \n      e(2'000,    );"));
}

} // namespace
