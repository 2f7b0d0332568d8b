#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstring>
#include <memory>

#include "imports/GedcomCharsets.h"

// The lines of a GEDCOM file: split at CR, LF or CRLF by us (whatever the platform's line reader
// would do), and each cut into its level, cross-reference, tag and value.
namespace GedcomLines {

// Splits a text into lines at "\r\n", "\r" or "\n"; a line end at the very end gives no empty line.
QStringList splitLines(const QString& text);

// One line, its leading white space removed: level digits, an optional "@xref@", the tag, and the
// value after the one blank that follows the tag (trailing blanks kept; an "@" written twice, as
// GEDCOM writes it in text, read as one). A line whose level is not a number gets level -1.
struct Line {
    int level = -1;
    QString xref; // the text between the "@" signs of the line's own reference, without them
    char tag[16] = {}; // upper case ASCII (a longer tag is cut, other characters become '?')
    QString value;
    bool pointer = false; // the value begins with a single "@" (a pointer), not with text's "@@"
    bool is(const char* t) const { return std::strcmp(tag, t) == 0; }
};
Line parse(QStringView line);

// The text between the first two "@" signs of a pointer value ("@I12@" gives I12); empty when the
// value is no pointer.
QString pointer(const QString& value);

// Removes leading white space.
QString trimmedStart(const QString& line);

// The longest line the import reads, in characters. GEDCOM lines hold at most 255; this leaves
// room for writers that put a whole note on one line, and bounds what one line can cost.
constexpr qsizetype kMaxLineLength = 4 * 1024 * 1024;

// Reads a file in a chosen encoding one line at a time, in pieces, never holding it whole. Each
// character is looked at once however long its line, and a line longer than the limit ends the
// reading (tooLong() tells) instead of filling memory.
class FileReader {
public:
    explicit FileReader(GedcomCharsets::Encoding encoding, qsizetype maxLineLength = kMaxLineLength);
    bool open(const QString& path);
    // The next line, with its line end removed (leading white space kept), valid until the next
    // call; false at the end, or at a line longer than the limit.
    bool next(QStringView& line);
    qint64 bytesRead() const { return m_bytesRead; }
    qint64 size() const { return m_file.size(); }
    // The reading stopped at a line longer than the limit: its number, counted from 1 (0: it did not).
    qint64 tooLong() const { return m_tooLong; }
    qsizetype maxLineLength() const { return m_maxLine; }

private:
    bool fill();
    QFile m_file;
    GedcomCharsets::Decoder m_decoder;
    QString m_buffer;
    qsizetype m_pos = 0; // where the next line starts
    qsizetype m_scanned = 0; // the buffer up to here holds no line end after m_pos
    qsizetype m_maxLine;
    qint64 m_lines = 0;
    qint64 m_tooLong = 0;
    bool m_skipLf = false; // the last piece ended with "\r": a "\n" that follows belongs to it
    bool m_eof = false;
    qint64 m_bytesRead = 0;
};

} // namespace GedcomLines
