/*
 * Holds the text helpers to tables of inputs and expected results: number reading, saturating
 * conversion, colour texts, quoted-printable and Base64. The last test covers the order and bounds
 * checks of ObjectArray. Where a helper has an inverse, the two are also run back to back, so that
 * encoder and decoder must agree beyond the hand-written rows. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <limits>

#include "Collections.h"
#include "TextUtil.h"

using namespace framework;

namespace {

// Leading blanks and one sign are accepted, then reading stops at the first character that cannot
// continue the number, so "1,5" gives 1 and "- 3" gives 0. The whole-number form cuts towards zero
// (-12.75 becomes -12) and clamps at the limits of int.
TEST(TextUtil, ValReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double real;
        int whole;
    } cases[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"12", 12, 12},
        {"  1905", 1905, 1905},
        {"\t7", 7, 7},
        {"-3", -3, -3},
        {"+4", 4, 4},
        {"12.75", 12.75, 12},
        {"-12.75", -12.75, -12},
        {".5", 0.5, 0},
        {"5.", 5, 5},
        {"1905 ca.", 1905, 1905},
        {"3rd", 3, 3},
        {"- 3", 0, 0},
        {"--3", 0, 0},
        {"1,5", 1, 1},
        {"99999999999", 99999999999.0, std::numeric_limits<int>::max()},
        {"-99999999999", -99999999999.0, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ValReal(QString::fromUtf8(c.text)), c.real) << c.text;
        EXPECT_EQ(Val(QString::fromUtf8(c.text)), c.whole) << c.text;
    }
}

// In C++ a plain cast of a double outside the range of int is undefined, so values beyond either
// end must give the nearest limit, and NaN, which has no nearest limit, gives 0.
TEST(TextUtil, SaturatingConversion) {
    struct Case {
        double v;
        int out;
    } cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483647.0, 2147483647},
        {3e9, 2147483647},
        {-2147483648.0, std::numeric_limits<int>::min()},
        {-3e9, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(toInt32Saturating(c.v), c.out) << c.v;
}

TEST(TextUtil, ColourTexts) {
    EXPECT_EQ(colorText(QColor(0x33, 0x99, 0xff)), "&c3399ff");
    EXPECT_EQ(colorText(QColor(0, 0, 0)), "&c000000");
    EXPECT_EQ(colorText(QColor(255, 0, 10)), "&cff000a");

    struct Case {
        const char* text;
        bool ok;
        QRgb rgb;
    } cases[] = {
        {"&c3399ff", true, qRgb(0x33, 0x99, 0xff)},
        {"&cFF0000", true, qRgb(0xff, 0, 0)},
        {"&CaBcDeF", true, qRgb(0xab, 0xcd, 0xef)},
        {"&c33ff3", false, 0},
        {"&c33ff333", false, 0},
        {"&c33gg33", false, 0},
        {"#3399ff", false, 0},
        {"3399ff", false, 0},
        {"", false, 0},
        {" &c3399ff", false, 0},
    };
    for (const auto& c : cases) {
        // A starting colour that no accepted row yields, so a parser that wrote to its output
        // before refusing the text would show.
        QColor out(1, 2, 3);
        EXPECT_EQ(parseColorText(QString::fromUtf8(c.text), out), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(out.rgb(), c.rgb) << c.text;
        else
            EXPECT_EQ(out, QColor(1, 2, 3)) << "a refused text leaves the colour alone: " << c.text;
    }
    // Round trip for every channel value.
    for (int v = 0; v < 256; ++v) {
        // Red and green run through 0 to 255 in opposite directions and blue through 0 to 127, so
        // swapped channels would show: v = 200 gives (200, 55, 100), written "&cc83764".
        QColor out;
        ASSERT_TRUE(parseColorText(colorText(QColor(v, 255 - v, v / 2)), out));
        EXPECT_EQ(out, QColor(v, 255 - v, v / 2));
    }
}

TEST(TextUtil, QuotedPrintableEncoding) {
    EXPECT_EQ(encodeQuotedPrintable("plain text"), "plain text");
    EXPECT_EQ(encodeQuotedPrintable("a=b"), "a=3Db");
    // The length is passed because the data begin with a zero byte, at which a constructor taking
    // only the pointer would stop.
    EXPECT_EQ(encodeQuotedPrintable(QByteArray("\x00\xff\r\n", 4)), "=00=FF=0D=0A");
    // A blank at the end of a line may be stripped in transport, so the last one is escaped while
    // those inside a text stay.
    EXPECT_EQ(encodeQuotedPrintable("ends with "), "ends with=20");
    EXPECT_EQ(encodeQuotedPrintable(""), "");

    // Lines, soft breaks included, never exceed 76 characters, and an escape is never split.
    QByteArray data;
    // New random bytes on each run, control characters and line ends among them.
    for (int i = 0; i < 5000; ++i) data += char(QRandomGenerator::global()->bounded(256));
    QByteArray qp = encodeQuotedPrintable(data);
    for (const QByteArray& line : qp.split('\n')) {
        // Splitting at LF leaves the CR of a CRLF break on the line; it does not count towards the
        // 76.
        QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        EXPECT_LE(l.size(), 76);
        // The last '=' is either the soft break that ends the line or the start of an escape
        // needing two digits after it: in a line of 76 it may stand at index 73 at the latest.
        int eq = int(l.lastIndexOf('='));
        if (eq >= 0 && eq != l.size() - 1) EXPECT_LE(eq, l.size() - 3) << "split escape in " << l.toStdString();
        for (char c : l) EXPECT_TRUE(c >= 32 && c <= 126);
    }
    EXPECT_EQ(decodeQuotedPrintable(qp), data);
}

// Malformed input is never an error here: what is not an escape passes through as text, and only a
// soft break or a lone '=' at the very end is dropped.
TEST(TextUtil, QuotedPrintableDecodingIsTolerant) {
    struct Case {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"a=3Db", "a=b"},
        {"a=3db", "a=b"}, // lower-case escape
        {"ab=\r\ncd", "abcd"}, // soft break CRLF
        {"ab=\ncd", "abcd"}, // soft break LF
        {"ab= \t\r\ncd", "abcd"}, // blanks before the break
        {"ab=", "ab"}, // lone '=' at the end
        {"a=zz", "a=zz"}, // not an escape: kept
        {"a=4", "a=4"}, // cut-off escape: kept
        {"line\r\nnext", "line\r\nnext"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeQuotedPrintable(c.in), c.out) << c.in.toStdString();
}

TEST(TextUtil, Base64RoundTrip) {
    EXPECT_EQ(encodeBase64("Eyk"), "RXlr");
    EXPECT_EQ(decodeBase64("RXlr"), "Eyk");
    // Every byte value, zero included. 256 is 85 groups of three and one byte over, so the padded
    // ending is exercised too.
    QByteArray all;
    for (int i = 0; i < 256; ++i) all += char(i);
    EXPECT_EQ(decodeBase64(encodeBase64(all)), all);
}

TEST(Collections, ObjectArrayOperations) {
    ObjectArray<int> a;
    EXPECT_EQ(a.count(), 0);
    for (int i = 0; i < 4; ++i) a.append(std::make_shared<int>(i));
    // The array goes from 0 1 2 3 to 3 1 2 0 by the swap, then to 3 2 0 by removing index 1.
    a.swap(0, 3);
    a.remove(1);
    ASSERT_EQ(a.count(), 3);
    std::vector<int> got;
    for (const auto& p : a) got.push_back(*p);
    EXPECT_EQ(got, (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(*a.at(2), 0);
    // Index 3 equals the count, the first one past the end.
    EXPECT_THROW(a.at(3), std::out_of_range);
    EXPECT_THROW(a.remove(-1), std::out_of_range);
    EXPECT_THROW(a.swap(0, 9), std::out_of_range);
}

} // namespace
