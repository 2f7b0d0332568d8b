// The date texts of persons, marriages and information items, from their parts.
#include <gtest/gtest.h>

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
