#include "model/DateText.h"

#include <algorithm>
#include <array>
#include <vector>

#include "framework/StyleGridRow.h"
#include "framework/TextUtil.h"
#include "model/MonthNames.h"

namespace DateText {

namespace {
bool isPresent(const QString& part) { return !part.isEmpty() && part != QLatin1String("0"); }

using framework::StyleGridCell;

// Day and month stay within their two digits of the key.
qint64 key(int year, int month, int day) {
    return StyleGridCell::dateKey(year, std::clamp(month, 0, 99), std::clamp(day, 0, 99));
}

// The month a word names, 0 for none: the names of the user's language, short and full, and the
// English ones (GEDCOM's month abbreviations are their first three letters).
int monthOfWord(QStringView word) {
    static const std::array<const char*, 12> english = {"january",   "february", "march",    "april",
                                                        "may",       "june",     "july",     "august",
                                                        "september", "october",  "november", "december"};
    for (int m = 1; m <= 12; ++m) {
        const QLatin1String full(english[size_t(m - 1)]);
        if (word.compare(full, Qt::CaseInsensitive) == 0 || word.compare(full.left(3), Qt::CaseInsensitive) == 0)
            return m;
    }
    for (const auto& table : {MonthNames::shortNames(), MonthNames::fullNames()})
        for (int m = 1; m <= 12; ++m)
            if (auto name = table->find(QString::number(m)); name && word.compare(*name, Qt::CaseInsensitive) == 0)
                return m;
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
    const bool hasMonth = isPresent(month) && monthNames.find(month);
    if (!isPresent(day) && !hasMonth && !isPresent(year)) return StyleGridCell::noDate;
    return key(isPresent(year) ? framework::Val(year) : 0, hasMonth ? framework::Val(month) : 0,
               isPresent(day) ? framework::Val(day) : 0);
}

qint64 sortDateFromNumbers(int day, int month, int year, const framework::Dictionary<QString>& monthNames) {
    if (day == 0 && month == 0 && year == 0) return StyleGridCell::noDate;
    return key(year, monthNames.find(QString::number(month)) ? month : 0, day);
}

qint64 sortDateOfText(const QString& text) {
    std::vector<int> numbers;
    int month = 0;
    size_t beforeMonth = 0; // the numbers before the month's name
    const QStringView t(text);
    for (qsizetype i = 0; i < t.size();) {
        qsizetype j = i;
        if (t[i].isDigit()) {
            while (j < t.size() && t[j].isDigit()) ++j;
            numbers.push_back(framework::Val(t.mid(i, j - i).toString()));
        } else if (t[i].isLetter()) {
            while (j < t.size() && t[j].isLetter()) ++j;
            if (month == 0 && (month = monthOfWord(t.mid(i, j - i))) != 0) beforeMonth = numbers.size();
        } else {
            ++j;
        }
        i = j;
    }
    if (numbers.empty()) return StyleGridCell::noDate;
    if (month != 0) {
        if (numbers.size() > beforeMonth) // "5 Mar 1950", "Mar 1950", "ABT 5 MAR 1950"
            return key(numbers.back(), month, beforeMonth > 0 ? numbers[beforeMonth - 1] : 0);
        if (numbers.back() > 31) return key(numbers.back(), month, 0); // "1950 Mar"
        return key(0, month, numbers.back()); // "5 Mar": no year
    }
    if (numbers.size() >= 3) {
        if (numbers[0] > 31) return key(numbers[0], numbers[1], numbers[2]); // 1950-03-05
        return key(numbers[2], numbers[1], numbers[0]); // 5.3.1950
    }
    return key(numbers.back(), 0, 0); // a year, or the last of two numbers
}

} // namespace DateText
