#pragma once
#include <QColor>
#include <cstdint>
#include <functional>

// Text colours of the current appearance, as the kit's caption drawing uses them.
namespace ifkColors {

// A theme colour: three 16-bit components, 0 (none) to 65535 (full).
struct RGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

// Theme text colour numbers the kit asks for.
inline constexpr int32_t kThemeTextColorMenuItemActive = 34;
inline constexpr int32_t kThemeTextColorMenuItemDisabled = 36;

// The theme's answer for a text colour number: a status (0 = success) and the colour. The default
// source reads the application palette (34: active window text, 36: disabled window text; other
// numbers fail). Tests install their own; an empty function restores the default.
using ThemeTextColorSource = std::function<int(int32_t colorNumber, RGBColor& out)>;
void setThemeTextColorSource(ThemeTextColorSource source);

// 16-bit to 8-bit components by integer division by 257.
QColor convert(const RGBColor& c);

// Stores the theme's colour in c and returns true; false (c untouched) when the theme fails.
bool GetTextColor(int32_t colorNumber, QColor& c);
// The theme's colour, black when the theme fails.
QColor TextColor(int32_t colorNumber);
// Colour 36, or the standard disabled-text colour when the theme fails.
QColor TextDisabled();
// Colour 34, black when the theme fails.
QColor TextActive();
// The standard disabled-text colour of the application palette.
QColor standardDisabledTextColor();

} // namespace ifkColors
