/*
 * Cuts GEDCOM text into lines and a line into level, xref, tag and value. FileReader does the
 * cutting for a file without loading it whole: next searches the buffer for a line end and calls
 * fill for another decoded piece when there is none. The file must be opened first. A line handed
 * out is a view into that buffer, so it holds only until the following call of next, and a caller
 * that keeps the text must copy it.
 */
#include "imports/GedcomLines.h"

#include <algorithm>

namespace GedcomLines {

namespace {
constexpr qint64 kPieceSize = 256 * 1024;

// isSpace does not count U+FEFF, the byte-order mark, which may stand before the first level
// number.
bool isBlank(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }
} // namespace

// CR, LF and CR LF each end one line. Empty lines are kept, but a line end at the very end of the
// text adds none.
QStringList splitLines(const QString& text) {
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        out << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) out << text.mid(start);
    return out;
}

QString trimmedStart(const QString& line) {
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    return i == 0 ? line : line.mid(i);
}

Line parse(QStringView line) {
    Line out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && isBlank(line[i])) ++i;
    const qsizetype digits = i;
    int level = 0;
    while (i < n && line[i].isDigit() && i - digits < 3) level = level * 10 + line[i++].digitValue();
    if (i == digits) return out; // no level
    out.level = level;
    while (i < n && line[i] == QLatin1Char(' ')) ++i;
    if (i < n && line[i] == QLatin1Char('@')) {
        const qsizetype end = line.indexOf(QLatin1Char('@'), i + 1);
        // In "0 @I1@ INDI" the xref is I1. Without a closing @ the xref stays empty and the text
        // from the @ on is read as the tag.
        if (end > i) {
            out.xref = line.mid(i + 1, end - i - 1).toString();
            i = end + 1;
            while (i < n && line[i] == QLatin1Char(' ')) ++i;
        }
    }
    int t = 0;
    while (i < n && !line[i].isSpace()) {
        const char16_t c = line[i++].unicode();
        // Characters beyond the size of tag are consumed but not stored, so the closing zero fits
        // and the value still starts in the right place.
        if (t < int(sizeof(out.tag)) - 1) out.tag[t++] = c < 128 ? char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) : '?';
    }
    out.tag[t] = 0;
    if (i < n) {
        const QStringView value = line.mid(i + 1); // after the one blank that ends the tag
        qsizetype v = 0;
        while (v < value.size() && value[v] == QLatin1Char(' ')) ++v;
        // Decided before the doubled signs are replaced: "@I1@" is a pointer, while "@@home" is
        // text and becomes "@home", which would look like a pointer afterwards.
        out.pointer = v < value.size() && value[v] == QLatin1Char('@') &&
                      (v + 1 == value.size() || value[v + 1] != QLatin1Char('@'));
        out.value = value.toString();
        if (out.value.contains(QLatin1String("@@"))) out.value.replace(QLatin1String("@@"), QLatin1String("@"));
    }
    return out;
}

QString pointer(const QString& value) {
    const qsizetype a = value.indexOf(QLatin1Char('@'));
    if (a < 0) return QString();
    const qsizetype b = value.indexOf(QLatin1Char('@'), a + 1);
    // Covers both a missing second @ (b is -1) and nothing between the two.
    if (b <= a + 1) return QString();
    return value.mid(a + 1, b - a - 1);
}

FileReader::FileReader(GedcomCharsets::Encoding encoding, qsizetype maxLineLength)
    : m_decoder(encoding), m_maxLine(maxLineLength) {}

bool FileReader::open(const QString& path) {
    m_file.setFileName(path);
    return m_file.open(QIODevice::ReadOnly);
}

// Appends the next piece of the file to the buffer. The lines already handed out are dropped
// first, so the buffer holds the line being read and what follows it; while one long line is
// read nothing is dropped and the text is only appended (amortised linear, never copied per piece).
bool FileReader::fill() {
    if (m_eof) return false;
    QByteArray piece = m_file.read(kPieceSize);
    QString text;
    if (piece.isEmpty()) {
        m_eof = true;
        text = m_decoder.finish();
    } else {
        m_bytesRead += piece.size();
        text = m_decoder.decode(piece);
    }
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        // Both offsets count from the buffer's start: with m_pos 100 and m_scanned 250, the search
        // resumes at 150.
        m_scanned -= m_pos;
        m_pos = 0;
    }
    m_buffer += text;
    // A piece can decode to no text yet, such as half a character, so an empty text means the end
    // only once m_eof is set.
    return !text.isEmpty() || !m_eof;
}

bool FileReader::next(QStringView& line) {
    if (m_tooLong) return false;
    for (;;) {
        // The last piece ended right after a CR; an LF opening this one belongs to it and would
        // otherwise give an extra empty line.
        if (m_skipLf && m_pos < m_buffer.size()) {
            if (m_buffer[m_pos] == QLatin1Char('\n')) ++m_pos;
            m_skipLf = false;
        }
        const QChar* data = m_buffer.constData();
        const qsizetype n = m_buffer.size();
        // m_scanned spares searching a long line again after each piece; m_pos may be ahead of it
        // by a skipped LF.
        for (qsizetype i = std::max(m_pos, m_scanned); i < n; ++i) {
            const QChar c = data[i];
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
            // Leaves only the loop; the length test below is then sure to hold, as n is greater
            // than i.
            if (i - m_pos > m_maxLine) break;
            line = QStringView(m_buffer).mid(m_pos, i - m_pos);
            ++m_lines;
            m_pos = i + 1;
            m_scanned = m_pos;
            if (c == QLatin1Char('\r')) {
                if (m_pos < n) {
                    if (data[m_pos] == QLatin1Char('\n')) ++m_pos;
                } else {
                    m_skipLf = true;
                }
            }
            return true;
        }
        m_scanned = n;
        if (n - m_pos > m_maxLine) {
            // The number of the refused line, counted from 1. Being non-zero, it also makes every
            // later call return false.
            m_tooLong = m_lines + 1;
            m_buffer = QString();
            m_pos = m_scanned = 0;
            return false;
        }
        if (!fill()) {
            // The file's last line may have no line end; it is handed out once, and the next call
            // finds nothing left.
            if (m_pos < m_buffer.size()) {
                line = QStringView(m_buffer).mid(m_pos);
                ++m_lines;
                m_pos = m_scanned = m_buffer.size();
                return true;
            }
            return false;
        }
    }
}

} // namespace GedcomLines
