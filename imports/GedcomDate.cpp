/*
 * Turns the text of a GEDCOM date value into day, month, year and qualifier, where 0 stands for a
 * part not given. parseGedcomDate trims and upper-cases the value, then tries the digit form, the
 * bracketed phrase without a year, and last the words one by one. The small readers compare with
 * upper-case names, so they need that step done first. Each writes its result only once it has
 * accepted the whole text, so a failed try leaves the output untouched for the next one.
 */
#include "imports/GedcomDate.h"

#include <QStringList>

namespace {

const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kFullMonths[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// Gives 1 to 12, or 0 when the word is no month, which callers take as a refusal. The whole word
// must match: "AUG" and "AUGUST" give 8, "AUGU" gives 0.
int monthOf(const QString& word) {
    for (int m = 0; m < 12; ++m)
        if (word == QLatin1String(kMonths[m]) || word == QLatin1String(kFullMonths[m])) return m + 1;
    if (word == QLatin1String("SEPT")) return 9;
    return 0;
}

// isDigit also accepts the digits of other scripts, so the limit of 127 keeps this to ASCII 0 to
// 9. An empty string is refused.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

// "1950-3-7", "1950-3", "-3-7", "1950": the year-month-day form in digits.
bool readNumericForm(const QString& text, GedcomDate& out) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() < 2 || parts.size() > 3) return false;
    for (const QString& p : parts)
        if (!p.isEmpty() && !allDigits(p)) return false;
    if (parts[1].isEmpty()) return false;
    if (!parts[0].isEmpty() && parts[0].size() > 4) return false;
    // An empty year converts to 0, as does an empty day: "-3-7" gives year 0, month 3, day 7.
    const int year = parts[0].toInt();
    const int month = parts[1].toInt();
    const int day = parts.size() == 3 ? parts[2].toInt() : 0;
    if (month < 1 || month > 12 || day < 0 || day > 31) return false;
    out.year = year;
    out.month = month;
    out.day = day;
    return true;
}

// One date: [day] [month] year, or month year, or year; the words in upper case.
bool readDate(const QStringList& words, GedcomDate& out) {
    int day = 0, month = 0, year = 0;
    int i = 0;
    const int n = int(words.size());
    if (n == 0 || n > 3) return false;
    if (n == 3) {
        if (!allDigits(words[0]) || words[0].size() > 2) return false;
        day = words[0].toInt();
        ++i;
    }
    if (n >= 2) {
        month = monthOf(words[i]);
        if (month == 0) return false;
        ++i;
    }
    QString y = words[i];
    const qsizetype slash = y.indexOf(QLatin1Char('/'));
    if (slash > 0) y = y.left(slash); // a dual year: 1750/51
    if (!allDigits(y) || y.size() > 4) return false;
    year = y.toInt();
    // Year 0 would read as "not given", so it is refused here; a date without a year is accepted
    // by the other two readers.
    if (day > 31 || year == 0) return false;
    out.day = day;
    out.month = month;
    out.year = year;
    return true;
}

// "(7 MAR)", "(MAR)": the date phrase that the GEDCOM export writes for a day and month without a
// year (GEDCOM's dates need one).
bool readYearlessPhrase(const QString& text, GedcomDate& out) {
    // A lone "(" passes this test too, but leaves no words and is refused below.
    if (!text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')'))) return false;
    const QStringList words = text.mid(1, text.size() - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2) return false;
    const int month = monthOf(words.last());
    if (month == 0) return false;
    int day = 0;
    if (words.size() == 2) {
        if (!allDigits(words.first()) || words.first().size() > 2) return false;
        day = words.first().toInt();
        if (day < 1 || day > 31) return false;
    }
    out.day = day;
    out.month = month;
    return true;
}

} // namespace

bool isBareYear(const QString& value) {
    const QString t = value.trimmed();
    return (t.size() == 3 || t.size() == 4) && allDigits(t);
}

GedcomDate parseGedcomDate(const QString& value) {
    GedcomDate out;
    QString text = value.trimmed().toUpper();
    if (text.isEmpty()) return out;
    if (readNumericForm(text, out)) return out;
    if (readYearlessPhrase(text, out)) return out;

    QStringList words;
    for (QString w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (w.startsWith(QLatin1String("@#"))) continue; // calendar escape
        // Compared before the points are chopped off, since "B.C." would no longer match
        // afterwards.
        if (w == QLatin1String("B.C.") || w == QLatin1String("BC") || w == QLatin1String("(B.C.)")) continue;
        while (w.endsWith(QLatin1Char('.')) || w.endsWith(QLatin1Char(','))) w.chop(1);
        if (!w.isEmpty()) words << w;
    }
    if (words.isEmpty()) return out;

    static const QStringList kQualifiers = {"ABT", "ABOUT", "CAL", "EST", "BEF", "AFT", "INT", "BET", "FROM", "TO"};
    if (kQualifiers.contains(words.first())) {
        out.qualifier = words.first() == QLatin1String("ABOUT") ? QStringLiteral("ABT") : words.first();
        // The qualifier has to go before the search below, or the TO of "TO 1850" would end the
        // date before its year.
        words.removeFirst();
    }
    // The first date of a range or period, or the date before an interpreted date's phrase.
    qsizetype end = words.size();
    // "BET 1840 AND 1850" has become 1840, AND, 1850 here: end is 1 and only 1840 is read.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w == QLatin1String("AND") || w == QLatin1String("TO") || w.startsWith(QLatin1Char('('))) {
            end = i;
            break;
        }
    }
    GedcomDate date;
    if (!readDate(words.mid(0, end), date)) {
        // Lets the digit form follow a qualifier: "ABT 1950-3-7" failed above because the text
        // began with ABT.
        if (words.size() == 1 && readNumericForm(words.first(), date)) {
            date.qualifier = out.qualifier;
            return date;
        }
        // A fresh value, because out may already hold a qualifier, which must not survive without
        // a date.
        return GedcomDate{};
    }
    date.qualifier = out.qualifier;
    return date;
}
