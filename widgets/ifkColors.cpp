/*
 * Answers text colour requests through one replaceable source, kept for the whole process, and
 * falls back to the application palette when none is installed. The lookups go through
 * GetTextColor, which turns the source's status and 16-bit record into a bool and a QColor; the
 * named colours add their own fallback.
 */
#include "ifkColors.h"

#include <QApplication>
#include <QPalette>

namespace ifkColors {
namespace {

int paletteSource(int32_t colorNumber, RGBColor& out) {
    QColor c;
    const QPalette pal = QApplication::palette();
    if (colorNumber == kThemeTextColorMenuItemActive)
        c = pal.color(QPalette::Active, QPalette::WindowText);
    else if (colorNumber == kThemeTextColorMenuItemDisabled)
        c = pal.color(QPalette::Disabled, QPalette::WindowText);
    else
        return -1;
    // 257 is 65535 / 255, so 255 becomes 65535 and 136 becomes 34952, and convert gets back
    // exactly 136.
    out.red = uint16_t(c.red() * 257);
    out.green = uint16_t(c.green() * 257);
    out.blue = uint16_t(c.blue() * 257);
    return 0;
}

ThemeTextColorSource& source() {
    // Built on first use, so a source can be installed during static initialisation.
    static ThemeTextColorSource s;
    return s;
}

} // namespace

void setThemeTextColorSource(ThemeTextColorSource s) { source() = std::move(s); }

QColor convert(const RGBColor& c) { return QColor(c.red / 257, c.green / 257, c.blue / 257); }

bool GetTextColor(int32_t colorNumber, QColor& c) {
    RGBColor record; // a fresh record for every call
    const int status = source() ? source()(colorNumber, record) : paletteSource(colorNumber, record);
    if (status != 0) return false;
    c = convert(record);
    return true;
}

QColor TextColor(int32_t colorNumber) {
    QColor c(0, 0, 0);
    if (!GetTextColor(colorNumber, c)) return QColor(0, 0, 0);
    return c;
}

QColor standardDisabledTextColor() { return QApplication::palette().color(QPalette::Disabled, QPalette::Text); }

QColor TextDisabled() {
    QColor c;
    if (GetTextColor(kThemeTextColorMenuItemDisabled, c)) return c;
    // The fallback uses the palette's Text role, while the default source reads WindowText.
    return standardDisabledTextColor();
}

QColor TextActive() { return TextColor(kThemeTextColorMenuItemActive); }

} // namespace ifkColors
