// The pickers' search in memory answers as SQLite's LIKE does for the same pattern and text.
#include "factpanes/PickerRows.h"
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
