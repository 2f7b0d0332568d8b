// The texts of the ancestor and descendant reports on a known family.
#include "model/EtPersonuListi.h"
#include "reports/EtReportText.h"
#include "test_web_fixture.h"

using namespace modeltest;

namespace {

EtPersonPtr load(int id) {
    EtPersonuListi one(QStringLiteral("select * from person where id=?"), {id});
    return one.get(1);
}

// The report's lines below its header and empty line.
QStringList body(const QString& report) { return report.split('\n').mid(6); }

QStringList header(const QString& title, const QString& name) {
    const QString sep = "+" + QString(70, '-');
    return {sep, " | Lindvar Software", " | " + title, " | Person : " + name, sep, ""};
}

using ReportTextTest = webtest::ReportsTest;

} // namespace

TEST_F(ReportTextTest, AncestorsOfBothParentsFatherFirst) {
    const Family f = tree();
    const QString text = EtReportText::ancestorReport(load(f["c1"]), 5, false);
    EXPECT_EQ(text.split('\n').mid(0, 6), header("Ancestor Report", "Ari Palsson"));
    EXPECT_EQ(
        body(text),
        QStringList({"1. Ari Palsson", "", "  2 . Pall Jonsson", "    3 . Jon Gudmundsson", "      4 . Gudmundur Eldri",
                     "      -  Gudrun Eldri", "    -  Anna Wife", "  -  Maria Bjarnadottir", "    3 . Bjarni Husband",
                     "    -  Sigga Gudmundsdottir", "      4 . Gudmundur Eldri", "      -  Gudrun Eldri"}));
    EXPECT_EQ(text.split('\n').first().size(), 71);
    // The limit counts the person as generation 1.
    EXPECT_EQ(body(EtReportText::ancestorReport(load(f["c1"]), 3, false)).size(), 2 + 6);
}

TEST_F(ReportTextTest, AMissingFatherDoesNotDropTheMother) {
    const Family f = tree();
    const int child = addPerson({"Olof", "Mariudottir", "", "", "1930", 0, f["m"]});
    EXPECT_EQ(body(EtReportText::ancestorReport(load(child), 3, false)),
              QStringList({"1. Olof Mariudottir", "", "  -  Maria Bjarnadottir", "    3 . Bjarni Husband",
                           "    -  Sigga Gudmundsdottir"}));
    // A father without a mother is walked on as well.
    EXPECT_EQ(body(EtReportText::ancestorReport(load(f["x"]), 3, false)), QStringList({"1. Ivar Orphan", ""}));
}

TEST_F(ReportTextTest, ALoopInTheParentLinksEnds) {
    const Family f = tree();
    EXPECT_EQ(body(EtReportText::ancestorReport(load(f["a"]), 100, false)),
              QStringList({"1. Loop A", "", "  2 . Loop B", "    3 . Loop A"}));
}

TEST_F(ReportTextTest, MemosFollowTheirPersons) {
    const Family f = tree();
    db->exec("update person set memo = ? where id = ?", {QStringLiteral("Born at sea"), f["f"]});
    EXPECT_EQ(body(EtReportText::ancestorReport(load(f["c1"]), 2, true)),
              QStringList({"1. Ari Palsson", "", "", "", "  2 . Pall Jonsson", "Born at sea", "",
                           "  -  Maria Bjarnadottir", "", ""}));
}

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
    EXPECT_EQ(body(EtReportText::descendantReport(load(f["f"]), 1, false)),
              QStringList({"(1)     1. Pall Jonsson (1900-)", ""}));
}

// Persons reached along two lines (the children of cousins) are written once, at their first place.
TEST_F(ReportTextTest, DescendantsMetTwiceAreWrittenOnce) {
    const Family f = tree();
    const QStringList lines = body(EtReportText::descendantReport(load(f["gg"]), 5, false));
    EXPECT_EQ(lines.filter("Ari Palsson").size(), 1);
    EXPECT_EQ(lines.filter("Gisli Arason").size(), 1);
    EXPECT_TRUE(lines.contains("(4)     1.2.1.4. Egill Karlsson (1955-) (Karl Other)")) << lines.join('\n');
    EXPECT_TRUE(lines.contains("(4)     1.1.1.3. Ari Palsson (1950-) (Maria Bjarnadottir)"));
    // A child whose other parent is not stored.
    const int lone = addPerson({"Una", "Alone", "", "", "1999", 0, f["gc1"]});
    (void)lone;
    EXPECT_TRUE(body(EtReportText::descendantReport(load(f["gc1"]), 2, false))
                    .contains("(2)     1.1. Una Alone (1999-) (Unknown)"));
}
