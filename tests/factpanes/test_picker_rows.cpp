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

// The pickers' pattern for a typed text: "%" in it matches any run of characters and "_" exactly one
// (a letter of any script), in SQLite and in memory alike; the text is a bound value.
TEST_F(PickerSearchTest, TypedWildcardsMatchInMemoryAsInSqlite) {
    const struct {
        const char* search;
        const char* text;
        bool matches;
    } cases[] = {
        {"e_V", "George_V", true},
        {"e_V", "Karageorgeovitch", true},
        {"e_V", "GeorgeV", false},
        {"J_n", "Jon", true},
        {"J_n", "Jn", false},
        {"J_n", "Joon", false},
        {"J__n", "Joon", true},
        {"_rb", "Árbær", true},
        {"x_y", "x\xF0\x9F\x93\x9Cy", true},
        {"c%k", "Church Book", true},
        {"c%k", "ck", true},
        {"c%k", "kc", false},
        {"0%s", "100 sure", true},
        {"%", "", true},
        {"_", "", false},
        {"a\\b", "a\\b", true},
        {"a\\b", "ab", false},
    };
    for (const auto& c : cases) {
        const QString search = QString::fromUtf8(c.search), text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::string(c.search) + " in " + c.text);
        const QString pattern = framework::likeContains(search);
        EXPECT_EQ(pattern, "%" + search + "%");
        EXPECT_EQ(scalar("select ? like ?", {text, pattern}) == 1, c.matches);
        EXPECT_EQ(PickerRows::like(pattern, text), c.matches);
    }
}
