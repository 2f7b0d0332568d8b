#pragma once
#include <QString>
#include <QtGlobal>

#include "framework/Dictionary.h"

// The display texts of dates, made from their day, month and year parts. `monthNames` maps month
// number texts to names (a table of MonthNames: short names for persons and information items,
// full names for marriages); a month it has no name for is left out.
namespace DateText {

// A date kept as texts (persons' and marriages' dates): "day month-name year", each present part
// after a space except a leading day. A part that is empty or "0" is missing, so "5 Mar 1950",
// " Mar 1950", " 1950", "5"; all parts missing give the empty text.
QString fromTexts(const QString& day, const QString& month, const QString& year,
                  const framework::Dictionary<QString>& monthNames);

// A date kept as numbers (information items' dates): "day month-name year" with every number shown
// ("0 0 1990", and "5  1990" for a month without a name), except that 0, 0, 0 gives the empty text.
QString fromNumbers(int day, int month, int year, const framework::Dictionary<QString>& monthNames);

// The places of those texts in a sort by date (framework::StyleGridCell::sortDate): by the parts
// the text shows, year, month and day, a part not shown counting 0; noDate where the text is empty.
qint64 sortDateFromTexts(const QString& day, const QString& month, const QString& year,
                         const framework::Dictionary<QString>& monthNames);
qint64 sortDateFromNumbers(int day, int month, int year, const framework::Dictionary<QString>& monthNames);

// The place in a sort by date of a date typed as free text (a residence's from and to): a year,
// with a month (by name in the user's language, in English or GEDCOM's abbreviations, or as the
// middle of three numbers, as in "5.3.1950" or "1950-03-05") and a day before it. Words such as
// "ABT" are passed over; noDate for a text without a number.
qint64 sortDateOfText(const QString& text);

} // namespace DateText
