#include "imports/VCard.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

#include "framework/TextUtil.h"

namespace VCard {

namespace {

struct Property {
    QByteArray name; // upper case, without its group
    QList<QByteArray> params; // upper case
    QByteArray value;
    bool quotedPrintable = false;
    QByteArray charset;
};

// Physical lines to logical ones: CRLF, LF or CR end a line; a line that starts with a blank or a
// tab continues the one before (without that blank); a quoted-printable value whose line ends in
// "=" goes on in the next line.
QList<QByteArray> unfold(const QByteArray& file) {
    QList<QByteArray> physical;
    qsizetype start = 0;
    for (qsizetype i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c != '\r' && c != '\n') continue;
        physical << file.mid(start, i - start);
        if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < file.size()) physical << file.mid(start);

    QList<QByteArray> logical;
    bool softBreak = false;
    for (const QByteArray& line : physical) {
        if (!logical.isEmpty() && softBreak) {
            logical.last().chop(1); // the "="
            logical.last() += line;
        } else if (!logical.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            logical.last() += line.mid(1);
        } else {
            logical << line;
        }
        const QByteArray& last = logical.last();
        const qsizetype colon = last.indexOf(':');
        softBreak = colon > 0 && last.left(colon).toUpper().contains("QUOTED-PRINTABLE") && last.endsWith('=');
    }
    return logical;
}

Property property(const QByteArray& line) {
    Property p;
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) return p;
    p.value = line.mid(colon + 1);
    QList<QByteArray> parts = line.left(colon).split(';');
    QByteArray name = parts.takeFirst().trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) name = name.mid(dot + 1);
    p.name = name;
    for (QByteArray param : parts) {
        param = param.trimmed().toUpper();
        p.params << param;
        if (param == "QUOTED-PRINTABLE" || param == "ENCODING=QUOTED-PRINTABLE") p.quotedPrintable = true;
        if (param.startsWith("CHARSET=")) {
            p.charset = param.mid(8).trimmed();
            if (p.charset.size() >= 2 && p.charset.startsWith('"') && p.charset.endsWith('"'))
                p.charset = p.charset.mid(1, p.charset.size() - 2);
        }
    }
    return p;
}

// Bytes that are not UTF-8 are what 2.1 writers without a CHARSET mean: Latin-1. Judged per value,
// so one file may hold cards of both kinds.
QString utf8OrLatin1(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString decodeBytes(const QByteArray& bytes, const QByteArray& charset) {
    if (charset.isEmpty() || charset == "UTF-8" || charset == "UTF8") return utf8OrLatin1(bytes);
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid()) return decoder.decode(bytes);
    return utf8OrLatin1(bytes); // a charset nobody knows names nothing
}

// The text of a value: quoted-printable and charset undone.
QString valueText(const Property& p) {
    return decodeBytes(p.quotedPrintable ? framework::decodeQuotedPrintable(p.value) : p.value, p.charset);
}

// Splits at the separators that are not escaped, and undoes the escapes of each part.
QStringList components(const QString& value, QChar separator) {
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            current += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar('\n') : n;
        } else if (c == separator) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

QString unescaped(const QString& value) { return components(value, QChar(0)).join(QString()); }

} // namespace

std::vector<Contact> parse(const QByteArray& bytes) {
    // A byte-order mark: UTF-8 is read past it; UTF-16 (as some exporters write) is read as UTF-8.
    QByteArray file = bytes;
    if (file.startsWith("\xEF\xBB\xBF")) {
        file.remove(0, 3);
    } else if (file.startsWith("\xFF\xFE") || file.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(file.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        file = QString(utf16.decode(file.mid(2))).toUtf8();
    }
    std::vector<Contact> out;
    Contact c;
    bool inCard = false, named = false, homePageMarked = false;
    QString formatted;
    for (const QByteArray& line : unfold(file)) {
        const Property p = property(line);
        if (p.name == "BEGIN" && p.value.trimmed().toUpper() == "VCARD") {
            c = Contact();
            inCard = true;
            named = homePageMarked = false;
            formatted.clear();
            continue;
        }
        if (!inCard) continue;
        if (p.name == "END" && p.value.trimmed().toUpper() == "VCARD") {
            if (!named && !formatted.isEmpty()) c.firstName = formatted;
            out.push_back(c);
            inCard = false;
        } else if (p.name == "N") {
            const QStringList n = components(valueText(p), QLatin1Char(';'));
            c.lastName = n.value(0).trimmed();
            c.firstName = n.value(1).trimmed();
            c.middleName = n.value(2).trimmed();
            named = !(c.lastName.isEmpty() && c.firstName.isEmpty() && c.middleName.isEmpty());
        } else if (p.name == "FN") {
            formatted = unescaped(valueText(p)).trimmed();
        } else if (p.name == "URL") {
            bool home = false;
            for (const QByteArray& param : p.params) home = home || param.contains("HOME");
            if (c.homePage.isEmpty() || (home && !homePageMarked)) {
                c.homePage = unescaped(valueText(p)).trimmed();
                homePageMarked = home;
            }
        } else if (p.name == "NOTE") {
            c.note = unescaped(valueText(p));
        }
    }
    return out;
}

} // namespace VCard
