// The pickers' search in memory answers as SQLite's LIKE does for the same pattern and text.
#include "factpanes/PickerRows.h"
#include "framework/TextUtil.h"
#include "fp_fixture.h"

using PickerSearchTest = FactPaneTest;

TEST_F(PickerSearchTest, MatchesAsSqliteLike) {
    const QStringList texts = {"Reykjavik", "reykjavík", "ÁRBÆR", "árbær", "a_b", "a%b", "axb", "", "100% sure",
                               QString::fromUtf8("x\xF0\x9F\x93\x9Cy"), "Church Book", "O'Brien \"House\""};
    const QStringList searches = {"",   "REYK", "vík",  "VÍK", "árb", "ÁRB", "a_b", "a%b", "_",     "x_y",
                                  "x__y", "%",    "0% s", "o'b", "\"h", "c%k", "ch_rch", "zz", "y", "rbær"};
    for (const QString& t : texts) {
        for (const QString& s : searches) {
            const QString pattern = "%" + s + "%";
            const bool sqlite = scalar("select ? like ?", {t, pattern}) == 1;
            EXPECT_EQ(PickerRows::like(pattern, t), sqlite) << t.toStdString() << " like " << pattern.toStdString();
        }
    }
    EXPECT_FALSE(PickerRows::like("%%", QString()));
    EXPECT_TRUE(PickerRows::like("%%", QString("")));
}

// What the user types is looked for as typed: the escaped pattern matches where the text holds it
// (A to Z in either case), in memory and in SQLite alike.
TEST_F(PickerSearchTest, TypedTextMatchesAsTypedInMemoryAndInSqlite) {
    const QStringList texts = {"George_V", "Karageorgeovitch", "100% sure", "100 sure", "a\\b", "ab", "a\\%b", "",
                               "x\\",      "GEORGE_v"};
    const QStringList searches = {"George_V", "e_V", "0%", "%", "_", "\\", "a\\b", "\\%", "x\\", "George"};
    for (const QString& t : texts) {
        for (const QString& s : searches) {
            const QString pattern = framework::likeContains(s);
            const bool expected = t.contains(s, Qt::CaseInsensitive);
            EXPECT_EQ(scalar("select ? like ? escape '\\'", {t, pattern}) == 1, expected)
                << t.toStdString() << " / " << s.toStdString();
            EXPECT_EQ(PickerRows::like(pattern, t, u'\\'), expected) << t.toStdString() << " / " << s.toStdString();
        }
    }
}
