#include "reports/GedcomWriter.h"

#include <QDate>

namespace gedcom {

namespace {

// UTF-8 bytes of the character at `i` as written (an "@" is written twice); `step` is set to the
// number of UTF-16 units it takes.
int writtenBytes(QStringView s, qsizetype i, qsizetype& step) {
    const char16_t c = s[i].unicode();
    step = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
        step = 2;
        return 4;
    }
    if (c == u'@') return 2;
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    return 3;
}

void appendEscaped(QString& out, QStringView s, bool at) {
    if (!at) {
        out += s;
        return;
    }
    for (QChar c : s) {
        if (c == u'@') out += c;
        out += c;
    }
}

// One line of the value (no line break in it): the tag's line and, when it is too long, CONC lines
// at `concLevel` (one below the line whose value they continue, the same as the CONT lines).
void appendPiece(Lines& out, int level, QStringView tag, QStringView piece, int concLevel) {
    out.begin(level, tag);
    if (piece.isEmpty()) {
        out.end();
        return;
    }
    qsizetype start = 0;
    bool first = true;
    while (start < piece.size()) {
        if (!first) out.begin(concLevel, u"CONC");
        // The line so far ("LEVEL TAG") is ASCII: its bytes are its characters.
        const int lineLevel = first ? level : concLevel;
        const int lead = int(lineLevel > 9 ? QString::number(lineLevel).size() : 1) + 1 +
                         int((first ? tag : QStringView(u"CONC")).size()) + 1;
        const int budget = kMaxLineBytes - lead;
        // The longest run of characters from `start` that fits.
        qsizetype end = start;
        int used = 0;
        bool at = false;
        while (end < piece.size()) {
            qsizetype step = 1;
            const int bytes = writtenBytes(piece, end, step);
            if (used + bytes > budget) break;
            at = at || piece[end] == u'@';
            used += bytes;
            end += step;
        }
        if (end < piece.size()) {
            // Readers may drop blanks at the ends of a line: cut between two other characters when
            // one is near, else where the line is full.
            for (qsizetype cut = end; cut > start + 1 && cut >= end - 32; --cut) {
                if (piece[cut - 1] != u' ' && piece[cut] != u' ' && !piece[cut].isLowSurrogate()) {
                    end = cut;
                    break;
                }
            }
        }
        if (end == start) end = start + 1; // a line cannot hold even one character: never loop
        out.text() += QLatin1Char(' ');
        appendEscaped(out.text(), piece.mid(start, end - start), at);
        out.end();
        start = end;
        first = false;
    }
}

bool isLineEnd(char16_t c) {
    switch (c) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x1c:
    case 0x1d:
    case 0x1e:
    case 0x85:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool isPhrase(const QString& d) { return d.startsWith(QLatin1Char('(')); }

} // namespace

QStringList splitLines(const QString& text) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isLineEnd(c)) continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

void Lines::begin(int level, QStringView tag) {
    if (level >= 0 && level <= 9)
        m_text += QChar(u'0' + level);
    else
        m_text += QString::number(level);
    m_text += QLatin1Char(' ');
    m_text += tag;
}

QStringView Lines::first() const {
    const qsizetype end = m_text.indexOf(QLatin1Char('\n'));
    return QStringView(m_text).left(end < 0 ? m_text.size() : end);
}

QStringList Lines::list() const {
    QStringList lines = m_text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void appendLine(Lines& out, int level, QStringView tag, const QString& value) {
    // A NUL, which another program may have stored inside a text, ends the line for many readers:
    // it is dropped, the rest of the text kept.
    if (value.contains(QChar(u'\0'))) return appendLine(out, level, tag, QString(value).remove(QChar(u'\0')));
    if (value.isEmpty()) {
        out.begin(level, tag);
        out.end();
        return;
    }
    // Most values are short and plain: one line as they stand.
    if (value.size() * 3 + tag.size() + 4 <= kMaxLineBytes) {
        bool plain = true;
        for (QChar c : value) {
            const char16_t u = c.unicode();
            if (u == u'@' || (u < 0x20 && isLineEnd(u)) || (u >= 0x85 && isLineEnd(u))) {
                plain = false;
                break;
            }
        }
        if (plain) {
            out.begin(level, tag);
            out.text() += QLatin1Char(' ');
            out.text() += value;
            out.end();
            return;
        }
    }
    const QStringList pieces = splitLines(value);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == 0)
            appendPiece(out, level, tag, pieces[i], level + 1);
        else
            appendPiece(out, level + 1, u"CONT", pieces[i], level + 1);
    }
}

QString oneLine(const QString& value) {
    qsizetype i = 0;
    while (i < value.size() && !isLineEnd(value[i].unicode())) ++i;
    if (i == value.size()) return value;
    QString out = value.left(i);
    for (; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (!isLineEnd(c)) {
            out += QChar(c);
            continue;
        }
        out += QLatin1Char(' ');
        if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;
    }
    return out;
}

void appendField(Lines& out, int level, QStringView tag, const QString& value) {
    appendLine(out, level, tag, oneLine(value));
}

void appendPointer(Lines& out, int level, QStringView tag, const QString& xref) {
    out.begin(level, tag);
    out.text() += QLatin1Char(' ');
    out.text() += xref;
    out.end();
}

void appendRecord(Lines& out, const QString& xref, QStringView tag) {
    out.text() += QLatin1String("0 ");
    out.text() += xref;
    out.text() += QLatin1Char(' ');
    out.text() += tag;
    out.end();
}

QString personXref(int id) { return QLatin1String("@I") + QString::number(id) + QLatin1Char('@'); }

QString sourceXref(int id) { return QLatin1String("@S") + QString::number(id) + QLatin1Char('@'); }

QString familyXref(int husband, int wife) {
    return QLatin1String("@F") + QString::number(husband) + QLatin1Char('_') + QString::number(wife) + QLatin1Char('@');
}

QString date(int day, int month, int year) {
    const bool hasMonth = month >= 1 && month <= 12;
    const bool hasDay = hasMonth && day >= 1 && day <= 31;
    QString d;
    if (hasDay) d = QString::number(day) + QLatin1Char(' ');
    if (hasMonth) d += QLatin1String(kMonths[month - 1]);
    if (year > 0) {
        if (!d.isEmpty()) d += QLatin1Char(' ');
        return d + QString::number(year);
    }
    return d.isEmpty() ? d : QLatin1Char('(') + d + QLatin1Char(')');
}

QString date(const QDate& day) { return date(day.day(), day.month(), day.year()); }

QString period(const QString& from, const QString& to) {
    if (from.isEmpty()) {
        if (to.isEmpty() || isPhrase(to)) return to;
        return QLatin1String("TO ") + to;
    }
    if (to.isEmpty() || isPhrase(from) || isPhrase(to) || from == to) return from;
    return QLatin1String("FROM ") + from + QLatin1String(" TO ") + to;
}

} // namespace gedcom
