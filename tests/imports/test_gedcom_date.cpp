// The locale-free GEDCOM date reader.
#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

#include "import_fixture.h"
#include "imports/GedcomDate.h"

// Checks how GEDCOM date texts become day, month, year and qualifier, which texts are refused, and
// that the result does not depend on the language settings. A part the text lacks is 0, so "AUG
// 1846" gives 0, 8, 1846. Ranges keep their first date: "BET 1850 AND 1860" gives 1850, and the
// double year "1750/51" gives 1750.
TEST(GedcomDate, ReadsTheFormsFilesUse) {
    const struct {
        const char* value;
        int day, month, year;
        const char* qualifier;
    } cases[] = {
        {"12 AUG 1846", 12, 8, 1846, ""},
        {"12 aug 1846", 12, 8, 1846, ""},
        {"AUG 1846", 0, 8, 1846, ""},
        {"1846", 0, 0, 1846, ""},
        {" 950 ", 0, 0, 950, ""},
        {"ABT 1900", 0, 0, 1900, "ABT"},
        {"ABT. 1900", 0, 0, 1900, "ABT"},
        {"abt 3 MAR 1900", 3, 3, 1900, "ABT"},
        {"CAL 1900", 0, 0, 1900, "CAL"},
        {"EST 1900", 0, 0, 1900, "EST"},
        {"BEF 7 JAN 1700", 7, 1, 1700, "BEF"},
        {"AFT 1700", 0, 0, 1700, "AFT"},
        {"BET 1850 AND 1860", 0, 0, 1850, "BET"},
        {"BET 3 MAR 1850 AND 1 JAN 1860", 3, 3, 1850, "BET"},
        {"FROM 1715 TO 1729", 0, 0, 1715, "FROM"},
        {"TO 1729", 0, 0, 1729, "TO"},
        {"INT 1850 (about the time of the war)", 0, 0, 1850, "INT"},
        {"1750/51", 0, 0, 1750, ""},
        {"@#DJULIAN@ 12 AUG 1700", 12, 8, 1700, ""},
        {"12 August 1846", 12, 8, 1846, ""},
        {"1950-3-7", 7, 3, 1950, ""},
        {"-3-7", 7, 3, 0, ""},
        {"1950-12", 0, 12, 1950, ""},
        {"(7 MAR)", 7, 3, 0, ""}, // the export's form of a day and month without a year
        {"(DEC)", 0, 12, 0, ""},
    };
    for (const auto& c : cases) {
        const GedcomDate d = parseGedcomDate(QString::fromUtf8(c.value));
        EXPECT_EQ(d.day, c.day) << c.value;
        EXPECT_EQ(d.month, c.month) << c.value;
        EXPECT_EQ(d.year, c.year) << c.value;
        EXPECT_EQ(d.qualifier, QString::fromLatin1(c.qualifier)) << c.value;
    }
}

// One bad part refuses the whole text: "32 JAN 1846" does not fall back to the month and year. A
// bare "MAY" is no date, while the bracketed "(DEC)" above is one.
TEST(GedcomDate, TextThatIsNoDateGivesNone) {
    for (const char* value : {"", "   ", "(unknown)", "sometime", "MAY", "12 FOO 1846", "32 JAN 1846", "1950-13-1",
                              "12.8.1846 in winter", "(7 FOO)", "(32 MAR)", "(7 MAR 1950 or so)"})
        EXPECT_FALSE(parseGedcomDate(QString::fromUtf8(value)).valid()) << value;
}

// The reader knows no locale: the same date under three languages and their C library settings,
// read alone and through an individual record.
TEST(GedcomDate, SameUnderEveryLocale) {
    // A default-constructed QLocale holds the current default, which the last line of the test
    // puts back.
    const QLocale before;
    for (const char* name : {"de_DE", "is_IS", "ja_JP"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        std::setlocale(LC_ALL, (std::string(name) + ".UTF-8").c_str());
        const GedcomDate d = parseGedcomDate("12 AUG 1846");
        EXPECT_EQ(d, (GedcomDate{12, 8, 1846, {}})) << name;
        auto st = importtest::readText("0 @I1@ INDI\n1 BIRT\n2 DATE 12 AUG 1846\n1 DEAT\n2 DATE 1 JAN 1900\n0 TRLR");
        const auto* p = st->persons->get(1);
        // Raw parts are joined without padding, so the month is "8" and not "08".
        EXPECT_EQ(p->rawFDagur() + "." + p->rawFManudur() + "." + p->rawFAr(), "12.8.1846") << name;
        EXPECT_EQ(p->rawDAr(), "1900") << name;
    }
    // Both settings are process-wide and would otherwise carry over into the tests that follow.
    std::setlocale(LC_ALL, "C.UTF-8");
    QLocale::setDefault(before);
}
