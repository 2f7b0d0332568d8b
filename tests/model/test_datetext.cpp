// The date texts of persons, marriages and information items, from their parts.
#include <gtest/gtest.h>

#include "framework/StyleGridRow.h"
#include "model/DateText.h"

namespace {

framework::Dictionary<QString> names() {
    framework::Dictionary<QString> d;
    d.setValue("0", "0"); // as the short names have it
    d.setValue("3", "Mar");
    d.setValue("12", "Dec");
    return d;
}

} // namespace

TEST(DateText, FromTexts) {
    struct Case {
        const char *day, *month, *year, *expected;
    } cases[] = {
        {"5", "3", "1950", "5 Mar 1950"},
        {"", "3", "1950", " Mar 1950"}, // no day: the month keeps its space
        {"0", "0", "1950", " 1950"}, // "0" is a missing part
        {"5", "3", "", "5 Mar"},
        {"5", "", "", "5"},
        {"", "", "1950", " 1950"},
        {"5", "13", "1950", "5 1950"}, // a month without a name is left out
        {"5", "03", "1950", "5 1950"}, // month texts are matched as they stand
        {"0", "0", "0", ""},
        {"", "", "", ""},
        {"", "7", "", ""},
        {"1st", "12", "MCM", "1st Dec MCM"}, // day and year are shown as they stand
    };
    const auto monthNames = names();
    for (const Case& c : cases)
        EXPECT_EQ(DateText::fromTexts(c.day, c.month, c.year, monthNames), QString(c.expected))
            << c.day << "/" << c.month << "/" << c.year;
}

TEST(DateText, FromNumbers) {
    struct Case {
        int day, month, year;
        const char* expected;
    } cases[] = {
        {5, 3, 1990, "5 Mar 1990"}, {0, 3, 1990, "0 Mar 1990"}, {0, 0, 1990, "0 0 1990"},
        {12, 0, 0, "12 0 0"},       {31, 12, 0, "31 Dec 0"},    {0, 0, 0, ""},
        {5, 13, 1990, "5  1990"},   {-3, -1, 7, "-3  7"},
    };
    const auto monthNames = names();
    for (const Case& c : cases)
        EXPECT_EQ(DateText::fromNumbers(c.day, c.month, c.year, monthNames), QString(c.expected))
            << c.day << "/" << c.month << "/" << c.year;
}

// The places of the dates in a sort: by the parts the text shows, a part not shown counting 0.
TEST(DateText, SortDates) {
    using framework::StyleGridCell;
    const auto monthNames = names();
    struct Case {
        const char *day, *month, *year;
        qint64 expected;
    } texts[] = {
        {"5", "3", "1950", StyleGridCell::dateKey(1950, 3, 5)},
        {"05", "12", "1950", StyleGridCell::dateKey(1950, 12, 5)},
        {"", "3", "1950", StyleGridCell::dateKey(1950, 3, 0)},
        {"0", "0", "1950", StyleGridCell::dateKey(1950, 0, 0)},
        {"5", "13", "1950", StyleGridCell::dateKey(1950, 0, 5)}, // a month not shown counts 0
        {"5", "3", "", StyleGridCell::dateKey(0, 3, 5)},
        {"0", "0", "0", StyleGridCell::noDate},
        {"", "7", "", StyleGridCell::noDate}, // shows nothing
    };
    for (const Case& c : texts)
        EXPECT_EQ(DateText::sortDateFromTexts(c.day, c.month, c.year, monthNames), c.expected)
            << c.day << "/" << c.month << "/" << c.year;
    EXPECT_EQ(DateText::sortDateFromNumbers(5, 3, 1950, monthNames), StyleGridCell::dateKey(1950, 3, 5));
    EXPECT_EQ(DateText::sortDateFromNumbers(0, 0, 1990, monthNames), StyleGridCell::dateKey(1990, 0, 0));
    EXPECT_EQ(DateText::sortDateFromNumbers(5, 7, 1990, monthNames), StyleGridCell::dateKey(1990, 0, 5));
    EXPECT_EQ(DateText::sortDateFromNumbers(0, 0, 0, monthNames), StyleGridCell::noDate);
    // Days before months before years, and years in number order, not text order.
    EXPECT_LT(StyleGridCell::dateKey(20, 12, 31), StyleGridCell::dateKey(203, 1, 1));
    EXPECT_LT(StyleGridCell::dateKey(1977, 6, 23), StyleGridCell::dateKey(1981, 5, 11));
    EXPECT_LT(StyleGridCell::dateKey(-50, 1, 1), StyleGridCell::dateKey(0, 0, 0));

    // Free texts (residences' from and to).
    struct Free {
        const char* text;
        qint64 expected;
    } free[] = {
        {"1950", StyleGridCell::dateKey(1950, 0, 0)},
        {"5 MAR 1950", StyleGridCell::dateKey(1950, 3, 5)},
        {"ABT 5 mar 1950", StyleGridCell::dateKey(1950, 3, 5)},
        {"March 1950", StyleGridCell::dateKey(1950, 3, 0)},
        {"5.3.1950", StyleGridCell::dateKey(1950, 3, 5)},
        {"1950-03-05", StyleGridCell::dateKey(1950, 3, 5)},
        {"5 Mar", StyleGridCell::dateKey(0, 3, 5)},
        {"ca. 1890", StyleGridCell::dateKey(1890, 0, 0)},
        {"in the war", StyleGridCell::noDate},
        {"", StyleGridCell::noDate},
    };
    for (const Free& f : free) EXPECT_EQ(DateText::sortDateOfText(f.text), f.expected) << f.text;
}
