#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

class QDate;

// The forms of GEDCOM 5.5 lines as the export writes them: pure functions, no database.
//
// A line is "LEVEL [@XREF@ ]TAG[ VALUE]". A value is written so that a reader gets it back as it
// was and nothing in it can pass for a line of its own: "@" is doubled, a line break inside the
// value ends the line and the rest follows on CONT lines one level down (in texts; in one-line
// fields it becomes a blank), and a line that would be
// longer than kMaxLineBytes (UTF-8) is cut and continued on CONC lines.
namespace gedcom {

// The longest line written, in UTF-8 bytes, without its line end.
constexpr int kMaxLineBytes = 255;

// Lines as they are written: one text, each line followed by a line feed (no line holds one).
class Lines {
public:
    void add(QStringView line) {
        m_text += line;
        m_text += QLatin1Char('\n');
    }
    // The start of a line, "LEVEL TAG"; the caller appends the rest to text() and ends it.
    void begin(int level, QStringView tag);
    void end() { m_text += QLatin1Char('\n'); }
    QString& text() { return m_text; }
    const QString& text() const { return m_text; }

    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.resize(0); } // keeps the capacity
    QStringView first() const; // the first line
    QStringList list() const; // every line

private:
    QString m_text;
};

// Appends one line, with its CONT and CONC lines when the value needs them. An empty value gives
// the tag alone, without a trailing blank. A NUL in the value is dropped.
void appendLine(Lines& out, int level, QStringView tag, const QString& value = QString());
// The same for a field of one line (a name, a place, a date): a line break in the value is written
// as a blank, since a CONT line there would read as the start of something else. Too long a value
// still continues on CONC lines.
void appendField(Lines& out, int level, QStringView tag, const QString& value);
// A value with each line break (CR LF counted as one) turned into a blank.
QString oneLine(const QString& value);
// Appends "LEVEL TAG @XREF@": a line whose value is a pointer (written as it stands).
void appendPointer(Lines& out, int level, QStringView tag, const QString& xref);
// Appends "0 @XREF@ TAG": the first line of a record.
void appendRecord(Lines& out, const QString& xref, QStringView tag);

// The lines of a text: it is cut at CR LF, CR, LF and the other characters that readers take for
// line ends (VT, FF, FS, GS, RS, NEL, LINE and PARAGRAPH SEPARATOR). An empty text has no line.
QStringList splitLines(const QString& text);

// Cross-references: a person "@I12@", a source "@S4@", the family of a father and a mother
// "@F5_7@" (0 for a missing parent: "@F5_0@").
QString personXref(int id);
QString sourceXref(int id);
QString familyXref(int husband, int wife);

// A date of day, month and year numbers (0 or out of range: unknown) in GEDCOM's form with English
// month abbreviations: "7 MAR 1950", "MAR 1950", "1950". A day without a month is dropped. Without
// a year the known parts are a date phrase, "(7 MAR)"; with nothing known the text is empty.
QString date(int day, int month, int year);
// The date of two dates, from and to (texts of date()): "FROM a TO b", "a" when only the first or
// both are the same, "TO b" when only the second is known. A date phrase is not part of a period:
// only the first date counts then (or the second alone when the first is empty).
QString period(const QString& from, const QString& to);
// A day as date() writes it ("1 MAY 2024").
QString date(const QDate& day);

} // namespace gedcom
