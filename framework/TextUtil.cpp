/*
 * Turns text into numbers, colours and bytes and back, answering malformed input with a fallback
 * value. Number reading runs in stages: leadingNumber copies the usable prefix into an ASCII
 * buffer, ValReal converts that buffer, and Val narrows the result through toInt32Saturating. The
 * colour parser and the quoted-printable decoder share hexValue, whose -1 marks a character that
 * is no hex digit. No state is kept between calls.
 */
#include "TextUtil.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace framework {

namespace {

// The span of the leading number: blanks, sign, digits, fraction. Copied as ASCII into `buf`
// (without the blanks); false when the text does not begin with a number.
bool leadingNumber(const QString& text, std::string& buf) {
    buf.clear();
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end && (p->unicode() == ' ' || p->unicode() == '\t')) ++p;
    if (p < end && (p->unicode() == '-' || p->unicode() == '+')) {
        // A plus is dropped because std::from_chars accepts only a minus sign.
        if (p->unicode() == '-') buf.push_back('-');
        ++p;
    }
    bool digits = false;
    while (p < end && p->unicode() >= '0' && p->unicode() <= '9') {
        buf.push_back(char(p->unicode()));
        digits = true;
        ++p;
    }
    if (p < end && p->unicode() == '.') {
        const QChar* q = p + 1;
        std::string frac = ".";
        while (q < end && q->unicode() >= '0' && q->unicode() <= '9') {
            frac.push_back(char(q->unicode()));
            ++q;
        }
        // A point counts only with a digit after it: "5." gives "5", "-.5" gives "-0.5", and "1e3"
        // gives "1" since exponents are not read.
        if (frac.size() > 1) {
            if (!digits) buf.push_back('0');
            buf += frac;
            digits = true;
        }
    }
    return digits;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

double ValReal(const QString& text) {
    std::string buf;
    if (!leadingNumber(text, buf)) return 0.0;
    double v = 0.0;
    auto res = std::from_chars(buf.data(), buf.data() + buf.size(), v);
    if (res.ec == std::errc::result_out_of_range)
        return buf[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (res.ec != std::errc()) return 0.0;
    return v;
}

int Val(const QString& text) { return toInt32Saturating(ValReal(text)); }

int toInt32Saturating(double v) {
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast, since converting a double outside the int range is
    // undefined. Infinity from ValReal ends here too, so a text of 400 nines gives 2147483647 in
    // Val.
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return int(v); // toward zero
}

QString likeContains(const QString& text) { return QLatin1Char('%') + text + QLatin1Char('%'); }

QString colorText(const QColor& c) {
    static const char* hex = "0123456789abcdef";
    QString s = QStringLiteral("&c");
    for (int ch : {c.red(), c.green(), c.blue()}) {
        s += QLatin1Char(hex[(ch >> 4) & 0xf]);
        s += QLatin1Char(hex[ch & 0xf]);
    }
    return s;
}

// `out` is written only after all six digits have passed, so a failed parse leaves the caller's
// colour as it was. "&cFF8000" gives 255, 128, 0.
bool parseColorText(const QString& text, QColor& out) {
    if (text.size() != 8 || text[0] != QLatin1Char('&') || (text[1] != QLatin1Char('c') && text[1] != QLatin1Char('C')))
        return false;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        char16_t u = text[2 + i].unicode();
        // Tested before narrowing to char: U+0141 would otherwise lose its high byte and pass as
        // 'A' (0x41).
        v[i] = u < 128 ? hexValue(char(u)) : -1;
        if (v[i] < 0) return false;
    }
    out = QColor(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    return true;
}

QByteArray encodeQuotedPrintable(const QByteArray& data) {
    static const char* hex = "0123456789ABCDEF";
    constexpr int kMaxLine = 76; // including the '=' of a soft line break
    QByteArray out;
    out.reserve(data.size() * 3 + data.size() / 25 + 4);
    int lineLen = 0;
    const int n = int(data.size());
    for (int i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(data[i]);
        // Control bytes, CR, LF and tab included, are escaped, so the only line breaks in the
        // output are the soft ones added below.
        bool literal = b >= 32 && b <= 126 && b != '=';
        // A blank at the very end would be lost by anything that trims lines: escape it.
        if (b == ' ' && i == n - 1) literal = false;
        int need = literal ? 1 : 3;
        // One column stays free for the '=' of a soft break. At 73 columns an escape would reach
        // 76, so the line breaks first; at 74 a literal still fits, and the '=' can follow in
        // column 76.
        if (lineLen + need > kMaxLine - 1) {
            out += "=\r\n";
            lineLen = 0;
        }
        if (literal) {
            out += char(b);
        } else {
            out += '=';
            out += hex[b >> 4];
            out += hex[b & 0xf];
        }
        lineLen += need;
    }
    return out;
}

QByteArray decodeQuotedPrintable(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    const char* p = text.constData();
    const char* end = p + text.size();
    while (p < end) {
        char c = *p;
        if (c != '=') {
            out += c;
            ++p;
            continue;
        }
        // Soft line break: '=' then optional trailing blanks, then CRLF, LF or CR.
        const char* q = p + 1;
        while (q < end && (*q == ' ' || *q == '\t')) ++q;
        if (q < end && (*q == '\r' || *q == '\n')) {
            if (*q == '\r' && q + 1 < end && q[1] == '\n') ++q;
            p = q + 1;
            continue;
        }
        if (q == end && q != p + 1) { // "=" and blanks at the end: a soft break
            p = end;
            continue;
        }
        // Both digits must be present and valid, in either case; "=4" at the end or "=XY" falls
        // through and keeps its '='.
        if (p + 2 < end && hexValue(p[1]) >= 0 && hexValue(p[2]) >= 0) {
            out += char(hexValue(p[1]) * 16 + hexValue(p[2]));
            p += 3;
            continue;
        }
        if (p + 1 == end) { // a lone '=' closing the text: a soft break
            ++p;
            continue;
        }
        out += '='; // not an escape: kept as written
        ++p;
    }
    return out;
}

QByteArray encodeBase64(const QByteArray& data) { return data.toBase64(); }

// With its default options fromBase64 skips characters outside the alphabet, such as line breaks.
QByteArray decodeBase64(const QByteArray& text) { return QByteArray::fromBase64(text); }

} // namespace framework
