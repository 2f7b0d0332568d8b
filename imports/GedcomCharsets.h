#pragma once
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

// The text encodings a GEDCOM file is read in, and the decoding of its bytes into text. UTF-8,
// UTF-16 and ISO 8859-1 go through QStringDecoder; the five Mac encodings, ANSEL and Windows-1252
// through the tables of GedcomCharsetTables.cpp.
namespace GedcomCharsets {

// The entries of the import window's encoding popup, in their order: the eight of the window, then
// ANSEL and Windows-1252.
enum class Encoding {
    MacRoman = 0,
    MacIcelandic,
    MacGreek,
    MacCentralEurRoman,
    MacCeltic,
    UTF8,
    UTF16,
    ISOLatin1,
    ANSEL,
    Windows1252,
};
constexpr int kEncodingCount = 10;

// "MacRoman" … "ISOLatin1", "ANSEL", "Windows-1252": the names of the encodings, as the headless
// import takes them. The popup shows them too, all but Windows-1252 as they stand; that one is shown
// in the user's language (Tungumal::kWindows1252).
QStringList entryTexts();
QString entryText(Encoding e);
// The encoding whose entry text equals `text` (letter case ignored); nothing for another text.
std::optional<Encoding> encodingOfEntry(const QString& text);

// The unicode of the bytes 0x80 to 0xFF; 0xFFFD for an undefined byte.
extern const char16_t kMacRoman[128];
extern const char16_t kMacIcelandic[128];
extern const char16_t kMacGreek[128];
extern const char16_t kMacCentralEurRoman[128];
extern const char16_t kMacCeltic[128];
extern const char16_t kAnsel[128];
extern const char16_t kWindows1252[128];
// True for the ANSEL bytes that are combining diacritics (written before their base letter).
bool anselCombining(unsigned char byte);

// The encoding a file names at its start: a byte-order mark (UTF-8, UTF-16 either order), the
// zero bytes of UTF-16 text without a mark, or else its header's "1 CHAR" line (UTF-8, UNICODE,
// ANSEL, ASCII, ANSI, IBMPC, WINDOWS, ISO-8859-1, MACINTOSH and their spellings). Files of Windows
// programs say ANSI or WINDOWS and are written in Windows-1252; so are, in practice, the files that
// say ISO-8859-1 (Windows-1252 reads every Latin-1 letter alike). Nothing when the head names none. `head` is the file's first bytes (a few kilobytes are enough).
std::optional<Encoding> detect(const QByteArray& head);
// The same for a file, from its first 64 kilobytes: what the import window preselects and the
// headless import reads in when no encoding is named. Nothing when the file names none or cannot
// be read.
std::optional<Encoding> detectFile(const QString& path);

// Turns the bytes of a file, given in pieces of any size, into text. A byte-order mark at the start
// is dropped; UTF-16 without a mark is read in the byte order its first characters show (little
// endian when they show none). ANSEL's combining marks are moved after the letter that follows
// them, and the letter with its marks is composed (NFC) where Unicode has a single character.
class Decoder {
public:
    explicit Decoder(Encoding encoding);
    QString decode(const char* data, qsizetype size);
    QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
    // The text of the bytes held back at the end (an incomplete character, marks without a letter).
    QString finish();

private:
    QString decodeTable(const char* data, qsizetype size, const char16_t* table);
    QString decodeAnsel(const char* data, qsizetype size);
    Encoding m_encoding;
    std::optional<QStringDecoder> m_codec;
    bool m_started = false;
    QByteArray m_head; // UTF-16: the first bytes, until the byte order is known
    QString m_pendingMarks; // ANSEL: marks waiting for their letter
};

} // namespace GedcomCharsets
