// Encodings, line splitting and line cutting of the GEDCOM import.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "import_fixture.h"
#include "imports/GedcomCharsets.h"
#include "imports/GedcomLines.h"
#include "imports/GedcomReader.h"

using GedcomCharsets::Encoding;

namespace {

// Checks how the bytes of a GEDCOM file become parsed lines. A Decoder turns bytes into text,
// splitLines or a FileReader cuts the text at its line ends, and parse takes one line apart into
// level, xref, tag and value. Most tests run a table of cases and print the failing case's bytes
// or text. The decoding tests lean on decodeBytewise, because a decoder must carry a half-read
// character, or a mark waiting for its letter, from one call to the next. The last test goes
// through GedcomReader to show that the line limit reaches the import itself.
QString encodingsFolder() {
    // README.md serves only as an anchor: the tables lie in a folder beside the one that holds it.
    // A README at /data/gedcom/README.md gives /data/encodings, as cleanPath folds the ".." away.
    // An empty result tells the caller to skip its test.
    const QString file = importtest::realFile("README.md");
    if (file.isEmpty()) return QString();
    return QDir::cleanPath(QFileInfo(file).absolutePath() + "/../encodings");
}

// Decodes bytes given one at a time, so every character crosses a piece boundary.
QString decodeBytewise(Encoding e, const QByteArray& bytes) {
    // A decoder keeps state between calls, so each text gets a fresh one and nothing left from an
    // earlier case can leak in.
    GedcomCharsets::Decoder d(e);
    QString out;
    for (char c : bytes) out += d.decode(&c, 1);
    // Whatever the decoder still holds after the last byte comes out only through finish(), so
    // without it the end of a text could be lost.
    return out + d.finish();
}

} // namespace

// Our byte tables against the mapping facts, byte by byte: every listed byte maps to its code point,
// every unlisted one is undefined.
TEST(GedcomCharsets, TablesMatchTheMappingFacts) {
    const QString folder = encodingsFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "no test data folder";
    const struct {
        const char* file;
        const char16_t* table;
    } cases[] = {{"mac-roman.tsv", GedcomCharsets::kMacRoman},
                 {"mac-icelandic.tsv", GedcomCharsets::kMacIcelandic},
                 {"mac-greek.tsv", GedcomCharsets::kMacGreek},
                 {"mac-centraleurroman.tsv", GedcomCharsets::kMacCentralEurRoman},
                 {"mac-celtic.tsv", GedcomCharsets::kMacCeltic},
                 {"ansel.tsv", GedcomCharsets::kAnsel}};
    for (const auto& c : cases) {
        QFile f(folder + "/" + c.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        char16_t expected[128];
        // U+FFFD stands for an undefined byte. Filling the array with it first means a byte the
        // list leaves out is compared too, and a table that maps it to something fails.
        std::fill(std::begin(expected), std::end(expected), char16_t(0xFFFD));
        bool combining[128] = {};
        int listed = 0;
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
            if (line.startsWith('#') || line.trimmed().isEmpty()) continue;
            const QStringList cols = line.split('\t');
            ASSERT_GE(cols.size(), 3) << c.file << qPrintable(line);
            // mid(2) drops the two characters of the prefix: a first column of 0x8A gives 138,
            // which lands at index 10, since the arrays cover only the upper half, 0x80 to 0xFF.
            const int byte = cols[0].mid(2).toInt(nullptr, 16);
            // Keeps the index below from going negative. A column that is not a number is read as
            // 0 and stops here as well.
            ASSERT_GE(byte, 0x80);
            expected[byte - 0x80] = char16_t(cols[1].mid(2).toUInt(nullptr, 16));
            // The fourth column is optional, so the size is checked before it is read; a row
            // without it is not combining.
            combining[byte - 0x80] = cols.size() > 3 && cols[3] == "combining";
            ++listed;
        }
        // Guards against a file that opens but yields few rows, which would leave the expectations
        // mostly at U+FFFD.
        EXPECT_GT(listed, 60) << c.file;
        for (int b = 0; b < 128; ++b) {
            EXPECT_EQ(c.table[b], expected[b]) << c.file << " byte 0x" << std::hex << (b + 0x80);
            // This compares addresses, not contents, so the combining flags are checked for the
            // ANSEL row alone.
            if (c.table == GedcomCharsets::kAnsel)
                EXPECT_EQ(GedcomCharsets::anselCombining(uchar(b + 0x80)), combining[b]) << std::hex << (b + 0x80);
        }
    }
}

// ANSEL writes a mark before its letter and Unicode after it, so the decoder has to hold marks
// back until the letter arrives. Several marks keep their order: E3 E2 a becomes a, U+0302,
// U+0301, which composes to the single letter U+1EA5. A line end also releases a waiting mark, so
// it never moves on to the first letter of the next line.
TEST(GedcomCharsets, AnselMovesMarksAfterTheirLetterAndComposes) {
    const struct {
        // The literals are split after a hex escape because the escape takes in every hex digit
        // that follows: "\xE2" and "e" written together would be read as one number.
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\xE2"
         "e",
         QString::fromUtf8("é")}, // acute before e
        {"Jos\xE2"
         "e M\xE8"
         "uller",
         QString::fromUtf8("José Müller")},
        {"\xE3\xE2"
         "a",
         QString::fromUtf8("a\u0302\u0301").normalized(QString::NormalizationForm_C)}, // two marks
        {"\xA5"
         "bc",
         QString::fromUtf8("Æbc")},
        {"x\xE2\r\ny", QString::fromUtf8("x\u0301\r\ny")}, // a mark with no letter stays on its line
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        GedcomCharsets::Decoder whole(Encoding::ANSEL);
        EXPECT_EQ(whole.decode(c.bytes) + whole.finish(), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(decodeBytewise(Encoding::ANSEL, c.bytes), c.text) << c.bytes.toHex().constData();
    }
}

// The sample has characters of one, two and four UTF-8 bytes, and its last sign takes a surrogate
// pair in UTF-16, so single bytes cut through each kind. UTF-16 is tried in both byte orders with
// and without a byte order mark; without one the order must be found from the bytes, and a mark
// must not show up in the text.
TEST(GedcomCharsets, DecodesInPiecesOfAnySize) {
    const QString text = QString::fromUtf8("0 HEAD\r\n1 NAME Þóra /Ågren/ 𝄞\n");
    // The left operand has length 0 and adds nothing, so these bytes start with the first
    // character, 00 30, and carry no byte order mark.
    const QByteArray be = QByteArray("\0", 0) + [&] {
        QByteArray b;
        for (QChar c : text) b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return b;
    }();
    QByteArray le;
    for (QChar c : text) le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const struct {
        Encoding e;
        QByteArray bytes;
    } cases[] = {{Encoding::UTF8, text.toUtf8()},
                 {Encoding::UTF8, "\xEF\xBB\xBF" + text.toUtf8()},
                 {Encoding::UTF16, be},
                 {Encoding::UTF16, le},
                 {Encoding::UTF16, "\xFE\xFF" + be},
                 {Encoding::UTF16, "\xFF\xFE" + le}};
    for (const auto& c : cases) EXPECT_EQ(decodeBytewise(c.e, c.bytes), text) << c.bytes.left(4).toHex().constData();
    // The Mac tables and Latin-1: one byte each.
    EXPECT_EQ(decodeBytewise(Encoding::MacRoman, "\x8A\xA7"), QString::fromUtf8("äß"));
    EXPECT_EQ(decodeBytewise(Encoding::MacIcelandic, "\xDC\xDF"), QString::fromUtf8("Ðþ"));
    EXPECT_EQ(decodeBytewise(Encoding::ISOLatin1, "\xDE\xF3"), QString::fromUtf8("Þó"));
}

// Windows-1252 in 0x80-0x9F: its letters and signs, and the five bytes it leaves undefined as
// Latin-1 has them; every other byte as in Latin-1.
TEST(GedcomCharsets, Windows1252ReadsTheLettersOf80To9F) {
    const struct {
        unsigned char byte;
        const char16_t* letter;
    } block[] = {
        {0x80, u"€"}, {0x81, u"\u0081"}, {0x82, u"‚"},      {0x83, u"ƒ"}, {0x84, u"„"}, {0x85, u"…"}, {0x86, u"†"},
        {0x87, u"‡"}, {0x88, u"ˆ"},      {0x89, u"‰"},      {0x8A, u"Š"}, {0x8B, u"‹"}, {0x8C, u"Œ"}, {0x8D, u"\u008D"},
        {0x8E, u"Ž"}, {0x8F, u"\u008F"}, {0x90, u"\u0090"}, {0x91, u"‘"}, {0x92, u"’"}, {0x93, u"“"}, {0x94, u"”"},
        {0x95, u"•"}, {0x96, u"–"},      {0x97, u"—"},      {0x98, u"˜"}, {0x99, u"™"}, {0x9A, u"š"}, {0x9B, u"›"},
        {0x9C, u"œ"}, {0x9D, u"\u009D"}, {0x9E, u"ž"},      {0x9F, u"Ÿ"},
    };
    // 0x80 to 0x9F is 32 bytes. A row missing here would go untested, because the loop over all
    // bytes below skips this range.
    ASSERT_EQ(std::size(block), 32u);
    QByteArray all;
    QString expected;
    for (const auto& c : block) {
        const QByteArray byte(1, char(c.byte));
        EXPECT_EQ(decodeBytewise(Encoding::Windows1252, byte), QString::fromUtf16(c.letter))
            << "byte 0x" << std::hex << int(c.byte);
        all += byte;
        expected += QString::fromUtf16(c.letter);
    }
    GedcomCharsets::Decoder whole(Encoding::Windows1252);
    EXPECT_EQ(whole.decode(all) + whole.finish(), expected);
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) {
        if (b >= 0x80 && b <= 0x9F) continue;
        // A Latin-1 byte equals its code point, so QChar(b) is the expected text without a second
        // table.
        EXPECT_EQ(decodeBytewise(Encoding::Windows1252, QByteArray(1, char(b))), QString(QChar(b)))
            << "byte 0x" << std::hex << b;
    }
    EXPECT_EQ(decodeBytewise(Encoding::Windows1252, "Ji\x9Ai \x93\xC9g\x94 \x85"), QString::fromUtf8("Jiši “Ég” …"));
}

TEST(GedcomCharsets, DetectsTheEncodingAFileNames) {
    const struct {
        // A QByteArray made from a plain literal ends at the first zero byte, so the rows with FF
        // FE and FE FF rest on the mark. The two UTF-16 rows without a mark pass the length 6 to
        // keep their zero bytes.
        QByteArray head;
        // nullopt means that the head names no encoding. ASCII gives UTF8 because ASCII text is
        // already valid UTF-8.
        std::optional<Encoding> e;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "0 HEAD\n",
         Encoding::UTF8},
        {"\xFF\xFE"
         "0\0",
         Encoding::UTF16},
        {"\xFE\xFF\0"
         "0",
         Encoding::UTF16},
        {QByteArray("0\0 \0H\0", 6), Encoding::UTF16},
        {QByteArray("\0"
                    "0\0 \0H",
                    6),
         Encoding::UTF16},
        {"0 HEAD\r1 SOUR X\r1 CHAR ANSEL\r0 TRLR\r", Encoding::ANSEL},
        {"0 HEAD\n1 CHAR UTF-8\n", Encoding::UTF8},
        {"0 HEAD\n  1 CHAR ASCII\n", Encoding::UTF8},
        {"0 HEAD\n1 CHAR IBMPC\n", Encoding::ISOLatin1},
        // Windows programs say ANSI or WINDOWS; a file that says Latin-1 is read as Windows-1252 too.
        {"0 HEAD\n1 CHAR ANSI\n", Encoding::Windows1252},
        {"0 HEAD\r\n1 CHAR WINDOWS\r\n", Encoding::Windows1252},
        {"0 HEAD\n1 CHAR CP1252\n", Encoding::Windows1252},
        {"0 HEAD\n1 CHAR windows-1252\n", Encoding::Windows1252},
        {"0 HEAD\n1 CHAR ISO-8859-1\n", Encoding::Windows1252},
        {"0 HEAD\n1 CHAR LATIN1\n", Encoding::Windows1252},
        {"0 HEAD\n1 CHAR MACINTOSH\n", Encoding::MacRoman},
        {"0 HEAD\n1 CHAR UNICODE\n", Encoding::UTF16},
        {"0 HEAD\n1 SOUR X\n0 @I1@ INDI\n1 CHAR ANSEL\n", std::nullopt}, // not in the header
        {"0 HEAD\n1 SOUR X\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GedcomCharsets::detect(c.head), c.e) << c.head.toHex().constData();
}

// The order of the entries is part of what is checked. Looking an entry up ignores case, but it
// knows other names than detect() does: "Latin1" is no entry, though LATIN1 on a CHAR line is
// understood.
TEST(GedcomCharsets, PopupEntriesAreTheWindowsEightThenAnselAndWindows1252) {
    EXPECT_EQ(GedcomCharsets::entryTexts(),
              QStringList({"MacRoman", "MacIcelandic", "MacGreek", "MacCentralEurRoman", "MacCeltic", "UTF8", "UTF16",
                           "ISOLatin1", "ANSEL", "Windows-1252"}));
    EXPECT_EQ(GedcomCharsets::encodingOfEntry("utf8"), Encoding::UTF8);
    EXPECT_EQ(GedcomCharsets::encodingOfEntry("ISOLatin1"), Encoding::ISOLatin1);
    EXPECT_EQ(GedcomCharsets::encodingOfEntry("windows-1252"), Encoding::Windows1252);
    EXPECT_EQ(GedcomCharsets::encodingOfEntry("Latin1"), std::nullopt);
}

// CR LF counts as one break, while CR CR, or CR LF followed by CR, are two and leave an empty line
// between them. A break at the very end adds no empty line, and an empty text has no lines at all.
TEST(GedcomLines, SplitsAtCrLfAndCrLf) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},       {"a\r\nb\r\n", {"a", "b"}},   {"a\rb\r", {"a", "b"}}, {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}}, {"a\r\n\rb", {"a", "", "b"}}, {"no end", {"no end"}}, {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(GedcomLines::splitLines(c.text), c.lines) << qPrintable(c.text);
}

// A file read in pieces: a CR-only file gives the same lines as its LF twin.
TEST(GedcomLines, FileReaderSplitsCrOnlyFiles) {
    REQUIRE_REAL_FILE(cr, "utf8_cr_nobom.ged");
    REQUIRE_REAL_FILE(lf, "utf8_lf_nobom.ged");
    auto read = [](const QString& path) {
        GedcomLines::FileReader r(Encoding::UTF8);
        // An ASSERT cannot be used in a lambda that returns a value, so a failed open is only
        // recorded here and the reading goes on.
        EXPECT_TRUE(r.open(path));
        QStringList out;
        // A view owns no text, so each line is copied with toString() before it outlives the
        // reader, which is gone when the lambda returns.
        QStringView line;
        while (r.next(line)) out << line.toString();
        return out;
    };
    const QStringList a = read(cr), b = read(lf);
    // Two empty lists would be equal too, so the size is checked first.
    EXPECT_GT(a.size(), 20);
    EXPECT_EQ(a, b);
}

// Exactly one blank after the tag is dropped and the rest belongs to the value: "2 conc  word"
// gives " word", which lets a CONC line carry the space between two words. Trailing blanks stay as
// well. A reference is still seen as a pointer behind an extra blank, as in the WIFE row. A line
// without a level gives -1 and leaves the other fields empty.
TEST(GedcomLines, CutsALineIntoLevelXrefTagAndValue) {
    const struct {
        QString line;
        int level;
        QString xref;
        // Tags come out in capitals and hold at most 15 characters; the long custom tag below is
        // cut there, and its value is still found.
        const char* tag;
        QString value;
        bool pointer = false;
    } cases[] = {
        {"0 @I12@ INDI", 0, "I12", "INDI", ""},
        {"  \t1 NAME John /Smith/ ", 1, "", "NAME", "John /Smith/ "},
        {"2 conc  word", 2, "", "CONC", " word"},
        {"0 @N1@ NOTE text here", 0, "N1", "NOTE", "text here"},
        {"1 WIFE  @I2@", 1, "", "WIFE", " @I2@", true},
        {"1 NOTE @N1@", 1, "", "NOTE", "@N1@", true},
        // Text writes an "@" twice; a value that begins so is text, not a pointer.
        {"1 NOTE mail: ola@@example.org", 1, "", "NOTE", "mail: ola@example.org"},
        {"1 NOTE @@home @@@@ twice@@", 1, "", "NOTE", "@home @@ twice@"},
        {"2 CONT @@", 2, "", "CONT", "@"},
        {"1 NOTE a single @ stays", 1, "", "NOTE", "a single @ stays"},
        {"0 TRLR", 0, "", "TRLR", ""},
        {"12 _CUSTOMTAGTHATISLONG x", 12, "", "_CUSTOMTAGTHATI", "x"},
        {"NAME no level", -1, "", "", ""},
    };
    for (const auto& c : cases) {
        const auto l = GedcomLines::parse(c.line);
        EXPECT_EQ(l.level, c.level) << qPrintable(c.line);
        EXPECT_EQ(l.xref, c.xref) << qPrintable(c.line);
        EXPECT_STREQ(l.tag, c.tag) << qPrintable(c.line);
        EXPECT_EQ(l.value, c.value) << qPrintable(c.line);
        EXPECT_EQ(l.pointer, c.pointer) << qPrintable(c.line);
    }
    // Leading blanks and both "@" signs are removed, so the result can be matched with the xref of
    // a record; text that is no pointer gives an empty string.
    EXPECT_EQ(GedcomLines::pointer(" @I2@"), "I2");
    EXPECT_EQ(GedcomLines::pointer("text"), "");
}

// Lines of any length come out whole, across the pieces the file is read in; a line over the limit
// ends the reading with its number instead of growing the buffer.
TEST(GedcomLines, FileReaderReadsLongLinesUpToItsLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.ged");
    const QByteArray longValue(600 * 1024, 'x'); // more than two of the pieces the file is read in
    const struct {
        QByteArray text;
        qsizetype limit;
        QStringList lines;
        // Number of the refused line, counted from 1, or 0 when the whole file was read.
        qint64 tooLong;
    } cases[] = {
        {"0 HEAD\r\n1 NOTE " + longValue + "\r\n0 TRLR", 700 * 1024, {"0 HEAD", "1 NOTE " + longValue, "0 TRLR"}, 0},
        {"0 HEAD\n1 NOTE " + longValue + "\n0 TRLR\n", 700 * 1024, {"0 HEAD", "1 NOTE " + longValue, "0 TRLR"}, 0},
        {"0 HEAD\r1 NOTE " + longValue, 700 * 1024, {"0 HEAD", "1 NOTE " + longValue}, 0},
        {"0 HEAD\n1 NOTE " + longValue + "\n0 TRLR\n", 500 * 1024, {"0 HEAD"}, 2},
        {"0 HEAD\n1 NOTE " + longValue, 500 * 1024, {"0 HEAD"}, 2},
        {"0 HEAD\n" + QByteArray(10, 'y') + "\n" + QByteArray(11, 'z') + "\n", 10, {"0 HEAD", QString(10, 'y')}, 3},
    };
    for (const auto& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        // Closing writes out what is still buffered, so the reader that opens the same path next
        // finds the full text.
        f.close();
        GedcomLines::FileReader r(Encoding::UTF8, c.limit);
        ASSERT_TRUE(r.open(path));
        QStringList lines;
        QStringView line;
        while (r.next(line)) lines << line.toString();
        EXPECT_EQ(lines, c.lines) << c.limit;
        EXPECT_EQ(r.tooLong(), c.tooLong) << c.limit;
        EXPECT_FALSE(r.next(line)); // the reading stays ended
    }
}

// A file with a line over the import's limit is refused with the line's number, nothing staged.
TEST(GedcomLines, ImportRefusesALineOverTheLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("monster.ged");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 NOTE ");
    // The value alone fills the limit, so the seven characters of "1 NOTE " before it push the
    // line over.
    f.write(QByteArray(GedcomLines::kMaxLineLength, 'n'));
    f.write("\n0 TRLR\n");
    f.close();
    GedcomStaging staging;
    GedcomReader reader(staging);
    QString error;
    EXPECT_FALSE(reader.readFile(path, Encoding::UTF8, nullptr, &error));
    EXPECT_TRUE(error.startsWith("Line 4 is longer than")) << qPrintable(error);
    // The refused line is not counted, so at most the three lines before it are.
    EXPECT_LT(reader.counts().lines, 4);
}
