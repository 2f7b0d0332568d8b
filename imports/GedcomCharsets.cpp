#include "imports/GedcomCharsets.h"

#include <QFile>
#include <QRegularExpression>

namespace GedcomCharsets {

namespace {

const char* const kEntryTexts[kEncodingCount] = {"MacRoman",  "MacIcelandic", "MacGreek", "MacCentralEurRoman",
                                                 "MacCeltic", "UTF8",         "UTF16",    "ISOLatin1",
                                                 "ANSEL",     "Windows-1252"};

const char16_t* tableOf(Encoding e) {
    switch (e) {
    case Encoding::MacRoman: return kMacRoman;
    case Encoding::MacIcelandic: return kMacIcelandic;
    case Encoding::MacGreek: return kMacGreek;
    case Encoding::MacCentralEurRoman: return kMacCentralEurRoman;
    case Encoding::MacCeltic: return kMacCeltic;
    case Encoding::Windows1252: return kWindows1252;
    default: return nullptr;
    }
}

// The encoding a "1 CHAR" value names.
std::optional<Encoding> encodingOfCharValue(QString value) {
    value = value.trimmed().toUpper().remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (value == "UTF8") return Encoding::UTF8;
    if (value == "UNICODE" || value == "UTF16" || value == "UCS2") return Encoding::UTF16;
    if (value == "ANSEL") return Encoding::ANSEL;
    // ASCII is a part of UTF-8; a stray byte above 0x7F reads as a replacement character.
    if (value == "ASCII" || value == "USASCII") return Encoding::UTF8;
    // The 8-bit text of Windows programs. Latin-1 differs from it only in 0x80-0x9F, where Latin-1
    // has control characters that no text holds; a file that says Latin-1 and has bytes there was
    // written on Windows.
    if (value == "ANSI" || value == "WINDOWS" || value == "CP1252" || value == "WINDOWS1252" || value == "ISO88591" ||
        value == "LATIN1" || value == "ISOLATIN1")
        return Encoding::Windows1252;
    // DOS text: its letters lie elsewhere than in any table here; Latin-1 at least keeps its ASCII.
    if (value == "IBMPC") return Encoding::ISOLatin1;
    if (value == "MACINTOSH" || value == "MACROMAN" || value == "MAC") return Encoding::MacRoman;
    return std::nullopt;
}

} // namespace

QStringList entryTexts() {
    QStringList out;
    for (const char* t : kEntryTexts) out << QString::fromLatin1(t);
    return out;
}

QString entryText(Encoding e) { return QString::fromLatin1(kEntryTexts[int(e)]); }

std::optional<Encoding> encodingOfEntry(const QString& text) {
    for (int i = 0; i < kEncodingCount; ++i)
        if (text.compare(QLatin1String(kEntryTexts[i]), Qt::CaseInsensitive) == 0) return Encoding(i);
    return std::nullopt;
}

std::optional<Encoding> detect(const QByteArray& head) {
    if (head.startsWith("\xEF\xBB\xBF")) return Encoding::UTF8;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return Encoding::UTF16;
    // GEDCOM text starts with the ASCII digit 0: one of the first two bytes is zero in UTF-16.
    if (head.size() >= 2 && (head[0] == '\0') != (head[1] == '\0')) return Encoding::UTF16;
    // The header is ASCII in every 8-bit set: read it as Latin-1, line by line.
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    const QStringList lines = QString::fromLatin1(head).split(lineEnd, Qt::SkipEmptyParts);
    bool inHeader = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('0'))) {
            if (inHeader) break; // the header has ended
            inHeader = line.mid(1).trimmed().startsWith(QLatin1String("HEAD"), Qt::CaseInsensitive);
            continue;
        }
        if (!inHeader) continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 3 && words[0] == QLatin1String("1") &&
            words[1].compare(QLatin1String("CHAR"), Qt::CaseInsensitive) == 0)
            return encodingOfCharValue(words.mid(2).join(QLatin1Char(' ')));
    }
    return std::nullopt;
}

std::optional<Encoding> detectFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return detect(file.read(64 * 1024));
}

Decoder::Decoder(Encoding encoding) : m_encoding(encoding) {
    if (encoding == Encoding::UTF8)
        m_codec.emplace(QStringConverter::Utf8);
    else if (encoding == Encoding::ISOLatin1)
        m_codec.emplace(QStringConverter::Latin1);
}

QString Decoder::decode(const char* data, qsizetype size) {
    if (m_encoding == Encoding::UTF16 && !m_codec) {
        m_head.append(data, size);
        if (m_head.size() < 2) return QString();
        const auto b0 = uchar(m_head[0]), b1 = uchar(m_head[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
            m_codec.emplace(QStringConverter::Utf16); // the mark names the order and is dropped
        else if (b0 == 0 && b1 != 0)
            m_codec.emplace(QStringConverter::Utf16BE);
        else
            m_codec.emplace(QStringConverter::Utf16LE);
        const QByteArray head = std::exchange(m_head, QByteArray());
        return m_codec->decode(head);
    }
    if (m_codec) return m_codec->decode(QByteArrayView(data, size));
    if (m_encoding == Encoding::ANSEL) return decodeAnsel(data, size);
    return decodeTable(data, size, tableOf(m_encoding));
}

QString Decoder::finish() {
    QString out;
    if (m_encoding == Encoding::UTF16 && !m_codec && !m_head.isEmpty()) {
        out = QString(QChar::ReplacementCharacter);
        m_head.clear();
    }
    out += std::exchange(m_pendingMarks, QString());
    return out;
}

QString Decoder::decodeTable(const char* data, qsizetype size, const char16_t* table) {
    QString out(size, Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = uchar(data[i]);
        o[i] = b < 0x80 ? QChar(b) : QChar(table[b - 0x80]);
    }
    return out;
}

QString Decoder::decodeAnsel(const char* data, qsizetype size) {
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = uchar(data[i]);
        if (b >= 0x80 && anselCombining(b)) {
            m_pendingMarks += QChar(kAnsel[b - 0x80]);
            continue;
        }
        const QChar c = b < 0x80 ? QChar(b) : QChar(kAnsel[b - 0x80]);
        if (m_pendingMarks.isEmpty()) {
            out += c;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Marks with no letter on their line stay on it.
            out += std::exchange(m_pendingMarks, QString());
            out += c;
            continue;
        }
        QString letter(c);
        letter += std::exchange(m_pendingMarks, QString());
        out += letter.normalized(QString::NormalizationForm_C);
    }
    return out;
}

} // namespace GedcomCharsets
