#pragma once
#include <QString>

// The one reader of GEDCOM date values. It knows no locale: the month names are GEDCOM's English
// abbreviations (JAN … DEC, any letter case; a full English month name is taken by its first three
// letters), so a date reads the same whatever the user's language and date settings.
//
// Accepted: "12 AUG 1846", "AUG 1846", "1846", the qualifiers ABT, CAL, EST, BEF, AFT and INT (with
// or without a point), the ranges "BET … AND …" and "FROM … TO …" (their first date is the date;
// "TO 1850" alone gives 1850), a dual year "1750/51" (1750), a calendar escape ("@#DJULIAN@"), and
// the year-month-day form in digits that the GEDCOM export wrote ("1950-3-7", "-3-7", "1950"), and
// the phrase it writes for a day and month without a year ("(7 MAR)", "(MAR)").
// A value with none of these (a date phrase, free text) is not a date.
struct GedcomDate {
    int day = 0; // 0: not given
    int month = 0;
    int year = 0;
    QString qualifier; // the first word when it was a qualifier (upper case, no point): "ABT", "BET", …
    bool valid() const { return day > 0 || month > 0 || year > 0; }
    bool operator==(const GedcomDate&) const = default;
};

GedcomDate parseGedcomDate(const QString& value);

// True when `value`, trimmed, is a year alone of three or four digits.
bool isBareYear(const QString& value);
