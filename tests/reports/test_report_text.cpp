// The texts of the ancestor and descendant reports on a known family.
#include "model/EtPersonuListi.h"
#include "reports/EtReportText.h"
#include "test_web_fixture.h"

using namespace modeltest;

namespace {

// Binds the id as a query parameter and takes the entry at position 1, the only one a select by id
// is meant to give. Each call reads the person anew, so updates made earlier in a test reach the
// report.
EtPersonPtr load(int id) {
    EtPersonuListi one(QStringLiteral("select * from person where id=?"), {id});
    return one.get(1);
}

// The report's lines below its header and empty line.
QStringList body(const QString& report) { return report.split('\n').mid(6); }

// The six entries here must match the six lines that body() cuts off. A line added to the report's
// header has to change both, or the body comparisons shift too.
QStringList header(const QString& title, const QString& name) {
    const QString sep = "+" + QString(70, '-');
    return {sep, " | Lindvar Software", " | " + title, " | Person : " + name, sep, ""};
}

using ReportTextTest = webtest::ReportsTest;

} // namespace

// The ancestor report is the line of fathers: each father numbered with his generation, the mother
// of his child in the line under him, mothers never walked further.
TEST_F(ReportTextTest, AncestorsAreTheLineOfFathers) {
    const Family f = tree();
    // gg gets a father of his own, so the line above Fjola has five fathers.
    const int top = addPerson({"Torfi", "Elstur", "", "", "1810"});
    db->exec("update person set fadir = ? where id = ?", {top, f["gg"]});
    // Only Pall gets a memo, so the memo case can set his text against the empty memos of Ari and
    // Maria. The other cases pass false and must not show it.
    db->exec("update person set memo = ? where id = ?", {QStringLiteral("Born at sea"), f["f"]});
    // The last two values are the father's and the mother's id, with 0 for none. Olof has only a
    // mother, and Stefan below has only a father.
    const int fatherless = addPerson({"Olof", "Mariudottir", "", "", "1930", 0, f["m"]});
    const int motherless = addPerson({"Stefan", "Palsson", "", "", "1935", f["f"], 0});
    struct Case {
        const char* what;
        int root;
        int limit;
        bool memos;
        QStringList lines;
    };
    // The limit counts the root as generation 1, so limit 3 ends with the line numbered 3. Each
    // generation after the first indents by two more spaces: generation 2 has two, generation 6
    // has ten. A mother shares the indent of the father above her. The root line is followed by an
    // empty line even when nothing comes after it.
    const Case cases[] = {
        {"limit 3: father and grandfather, each with the mother under him; no mother's line",
         f["c1"],
         3,
         false,
         {"1. Ari Palsson", "", "  2 . Pall Jonsson", "  -  Maria Bjarnadottir", "    3 . Jon Gudmundsson",
          "    -  Anna Wife"}},
        {"a mother but no father: only the root line", fatherless, 3, false, {"1. Olof Mariudottir", ""}},
        {"a father's id naming no row ends the walk", f["x"], 3, false, {"1. Ivar Orphan", ""}},
        {"a father without a mother stands alone and the walk goes on",
         motherless,
         3,
         false,
         {"1. Stefan Palsson", "", "  2 . Pall Jonsson", "    3 . Jon Gudmundsson", "    -  Anna Wife"}},
        {"limit 100: five fathers, generations 2 to 6, then the line ends",
         f["gc1"],
         100,
         false,
         {"1. Fjola Aradottir", "", "  2 . Ari Palsson", "  -  Sara Spouse", "    3 . Pall Jonsson",
          "    -  Maria Bjarnadottir", "      4 . Jon Gudmundsson", "      -  Anna Wife", "        5 . Gudmundur Eldri",
          "        -  Gudrun Eldri", "          6 . Torfi Elstur"}},
        {"memos: a memo and one empty line, an empty memo two empty lines",
         f["c1"],
         2,
         true,
         {"1. Ari Palsson", "", "", "", "  2 . Pall Jonsson", "Born at sea", "", "  -  Maria Bjarnadottir", "", ""}},
        {"a loop in the fathers: the father met again is written once more and not walked",
         f["a"],
         100,
         false,
         {"1. Loop A", "", "  2 . Loop B", "    3 . Loop A"}},
        {"limit 1: the person alone", f["c1"], 1, false, {"1. Ari Palsson", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = EtReportText::ancestorReport(load(c.root), c.limit, c.memos);
        EXPECT_EQ(body(text), c.lines) << text.toStdString();
    }
    const QString text = EtReportText::ancestorReport(load(f["c1"]), 3, false);
    EXPECT_EQ(text.split('\n').mid(0, 6), header("Ancestor Report", "Ari Palsson"));
    // One plus sign and 70 dashes make 71. The literal checks the width without relying on
    // header().
    EXPECT_EQ(text.split('\n').first().size(), 71);
}

// The bracketed number is the generation and the dotted number is the path of child positions, so
// 1.2.1 is the first child of the second child. A child's own descendants come before the next
// sibling. Siblings stand by birth year, with a missing year first, and children by different
// partners share one numbering. The last brackets name the other parent.
TEST_F(ReportTextTest, DescendantsOfAKnownFamily) {
    const Family f = tree();
    const QString text = EtReportText::descendantReport(load(f["f"]), 3, false);
    EXPECT_EQ(text.split('\n').mid(0, 6), header("Descendant Report", "Pall Jonsson"));
    EXPECT_EQ(body(text),
              QStringList({"(1)     1. Pall Jonsson (1900-)", "(2)     1.1. Bera Palsdottir (-) (Maria Bjarnadottir)",
                           "(2)     1.2. Cecil Palsson (1890-) (Maria Bjarnadottir)",
                           "(3)     1.2.1. Hanna Tomasdottir (1920-) (Tomas Spouse)",
                           "(2)     1.3. Ari Palsson (1950-) (Maria Bjarnadottir)",
                           "(3)     1.3.1. Fjola Aradottir (1975-) (Sara Spouse)",
                           "(3)     1.3.2. Gisli Arason (1977-) (Sara Spouse)",
                           "(2)     1.4. Dora Palsdottir (1960-) (Helga Other)", ""}));
    // With limit 1 the four children are left out. The empty entry comes from the line break that
    // ends the report.
    EXPECT_EQ(body(EtReportText::descendantReport(load(f["f"]), 1, false)),
              QStringList({"(1)     1. Pall Jonsson (1900-)", ""}));
}

// Persons reached along two lines (the children of cousins) are written once, at their first place.
TEST_F(ReportTextTest, DescendantsMetTwiceAreWrittenOnce) {
    // Limit 5 is needed to reach Gisli: Gudmundur is generation 1, Jon 2, Pall 3, Ari 4 and Gisli
    // 5.
    const Family f = tree();
    const QStringList lines = body(EtReportText::descendantReport(load(f["gg"]), 5, false));
    // The filter matches anywhere in a line, so a mention as the other parent would count as well.
    EXPECT_EQ(lines.filter("Ari Palsson").size(), 1);
    EXPECT_EQ(lines.filter("Gisli Arason").size(), 1);
    // Egill keeps position 4 because the siblings before him, already written under 1.1.1, still
    // use up their numbers here.
    EXPECT_TRUE(lines.contains("(4)     1.2.1.4. Egill Karlsson (1955-) (Karl Other)")) << lines.join('\n');
    EXPECT_TRUE(lines.contains("(4)     1.1.1.3. Ari Palsson (1950-) (Maria Bjarnadottir)"));
    // A child whose other parent is not stored.
    const int lone = addPerson({"Una", "Alone", "", "", "1999", 0, f["gc1"]});
    (void)lone;
    // Una was stored with father 0 and Fjola as mother, so the missing father is written as
    // Unknown.
    EXPECT_TRUE(body(EtReportText::descendantReport(load(f["gc1"]), 2, false))
                    .contains("(2)     1.1. Una Alone (1999-) (Unknown)"));
}
