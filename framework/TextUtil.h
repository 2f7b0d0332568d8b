#pragma once
#include <QByteArray>
#include <QColor>
#include <QString>

namespace framework {

// The leading number of a text (optional blanks and sign, digits, optional fraction); 0 when the
// text does not begin with a number. Val clamps to 32 bits; ValReal gives the real value.
int Val(const QString& text);
double ValReal(const QString& text);
// Real to integer with saturation at the 32-bit limits (NaN gives 0).
int toInt32Saturating(double v);

// The LIKE pattern of a search for `text` anywhere in a value: "%" + text + "%", bound as the
// parameter of "column like ?". A "%" or "_" in the text keeps its LIKE meaning (any run of
// characters, any one character).
QString likeContains(const QString& text);

// The "&cRRGGBB" colour text. parseColorText gives false for a text that is not one.
QString colorText(const QColor& c);
bool parseColorText(const QString& text, QColor& out);

QByteArray encodeQuotedPrintable(const QByteArray& data);
QByteArray decodeQuotedPrintable(const QByteArray& text);
QByteArray encodeBase64(const QByteArray& data);
QByteArray decodeBase64(const QByteArray& text);

} // namespace framework
