/*
 * Builds the display text of a date and the number that the date sorts by. Each text function has
 * a sort twin that drops the same parts, so the order of a column matches what its cells show.
 * Free text takes its own path: it is split into runs of digits and letters, words are matched
 * against month names, and the position of the numbers decides which is year and which is day. The
 * month word table is the only state kept between calls; it is refilled when the localization
 * generation changes.
 */
#include "model/DateText.h"

#include <algorithm>
#include <array>
#include <vector>

#include "framework/Localization.h"
#include "framework/StyleGridRow.h"
#include "framework/TextUtil.h"
#include "model/MonthNames.h"

namespace DateText {

namespace {
// Compares the text, not its value: "00" counts as present.
bool isPresent(const QString& part) { return !part.isEmpty() && part != QLatin1String("0"); }

using framework::StyleGridCell;

// Day and month stay within their two digits of the key.
qint64 key(int year, int month, int day) {
    return StyleGridCell::dateKey(year, std::clamp(month, 0, 99), std::clamp(day, 0, 99));
}

// The names a month may go by in a date text: the names of the user's language, short and full, and
// the English ones, full and of three letters (GEDCOM's abbreviations). Made once per language table.
const std::vector<std::pair<QString, int>>& monthWords() {
    static std::vector<std::pair<QString, int>> words;
    static int generation = -1;
    if (generation != framework::generation()) {
        static const std::array<const char*, 12> english = {"january",   "february", "march",    "april",
                                                            "may",       "june",     "july",     "august",
                                                            "september", "october",  "november", "december"};
        words.clear();
        for (int m = 1; m <= 12; ++m) {
            const QString full = QString::fromLatin1(english[size_t(m - 1)]);
            words.emplace_back(full, m);
            // "may" is its own short form and goes in twice, which is harmless since monthOfWord
            // stops at the first match.
            words.emplace_back(full.left(3), m);
        }
        for (const auto& table : {MonthNames::shortNames(), MonthNames::fullNames()})
            for (int m = 1; m <= 12; ++m)
                if (auto name = table->find(QString::number(m))) words.emplace_back(*name, m);
        generation = framework::generation(); // after the lookups, which may have read the table
    }
    return words;
}

// The month a word names, 0 for none.
int monthOfWord(QStringView word) {
    // The whole word must match, so "Marriage" is not March. English names come first in the table
    // and win where a word of the user's language names another month.
    for (const auto& [name, month] : monthWords())
        if (word.compare(name, Qt::CaseInsensitive) == 0) return month;
    return 0;
}

} // namespace

QString fromTexts(const QString& day, const QString& month, const QString& year,
                  const framework::Dictionary<QString>& monthNames) {
    QString text;
    if (isPresent(day)) text = day;
    if (isPresent(month))
        if (auto name = monthNames.find(month)) text += QLatin1Char(' ') + *name;
    if (isPresent(year)) text += QLatin1Char(' ') + year;
    return text;
}

QString fromNumbers(int day, int month, int year, const framework::Dictionary<QString>& monthNames) {
    if (day == 0 && month == 0 && year == 0) return QString();
    QString text = QString::number(day) + QLatin1Char(' ');
    if (auto name = monthNames.find(QString::number(month))) text += *name;
    text += QLatin1Char(' ') + QString::number(year);
    return text;
}

qint64 sortDateFromTexts(const QString& day, const QString& month, const QString& year,
                         const framework::Dictionary<QString>& monthNames) {
    // A month without a name counts as missing, just as fromTexts leaves it out.
    const bool hasMonth = isPresent(month) && monthNames.find(month);
    if (!isPresent(day) && !hasMonth && !isPresent(year)) return StyleGridCell::noDate;
    return key(isPresent(year) ? framework::Val(year) : 0, hasMonth ? framework::Val(month) : 0,
               isPresent(day) ? framework::Val(day) : 0);
}

qint64 sortDateFromNumbers(int day, int month, int year, const framework::Dictionary<QString>& monthNames) {
    // Tested on the raw numbers, as in fromNumbers: 0, 13, 0 still shows a text, so with no name
    // for 13 it gets a key of zeros, not noDate.
    if (day == 0 && month == 0 && year == 0) return StyleGridCell::noDate;
    return key(year, monthNames.find(QString::number(month)) ? month : 0, day);
}

qint64 sortDateOfText(const QString& text) {
    std::vector<int> numbers;
    int month = 0;
    size_t beforeMonth = 0; // the numbers before the month's name
    const QStringView t(text);
    // Each branch moves j at least one character past i, so the loop ends.
    for (qsizetype i = 0; i < t.size();) {
        qsizetype j = i;
        if (t[i].isDigit()) {
            while (j < t.size() && t[j].isDigit()) ++j;
            numbers.push_back(framework::Val(t.mid(i, j - i).toString()));
        } else if (t[i].isLetter()) {
            while (j < t.size() && t[j].isLetter()) ++j;
            // Only the first month word counts; later ones leave month and beforeMonth alone.
            if (month == 0 && (month = monthOfWord(t.mid(i, j - i))) != 0) beforeMonth = numbers.size();
        } else {
            ++j;
        }
        i = j;
    }
    if (numbers.empty()) return StyleGridCell::noDate;
    if (month != 0) {
        // For "5 Mar 1950" numbers is {5, 1950} and beforeMonth is 1: the last number is the year
        // and numbers[0], just before the name, the day.
        if (numbers.size() > beforeMonth) // "5 Mar 1950", "Mar 1950", "ABT 5 MAR 1950"
            return key(numbers.back(), month, beforeMonth > 0 ? numbers[beforeMonth - 1] : 0);
        if (numbers.back() > 31) return key(numbers.back(), month, 0); // "1950 Mar"
        return key(0, month, numbers.back()); // "5 Mar": no year
    }
    if (numbers.size() >= 3) {
        // No day exceeds 31, so a greater first number must be the year. Otherwise the day leads:
        // "3/5/1950" is 3 May.
        if (numbers[0] > 31) return key(numbers[0], numbers[1], numbers[2]); // 1950-03-05
        return key(numbers[2], numbers[1], numbers[0]); // 5.3.1950
    }
    // "1950-1955" is placed at 1955, and "3.1950" at 1950 without its 3.
    return key(numbers.back(), 0, 0); // a year, or the last of two numbers
}

} // namespace DateText
