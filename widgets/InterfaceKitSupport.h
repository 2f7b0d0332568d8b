#pragma once
#include <QPainter>
#include <QString>
#include <cstdint>
#include <functional>

#include "framework/Picture.h"

class QPaintDevice;
class QWidget;

// Shared routines behind the kit's themed controls (segmented control, search field, slider):
// visibility and state tests, frames in window coordinates, painters opened on a drawing surface
// and tracked by a reference number, the kit's fixed theme metrics, caption and icon drawing, the
// built-in button icons and the icon filters.
namespace InterfaceKitSupport {

// Drawing state of a kit control.
enum ifkThemeState : int32_t { Inactive = 0, Active = 1 };

// Nine placements of caption and icon inside a rectangle (0 centred both ways; see DrawCaptionAndIcon).
enum ifkTextStyle : int32_t { Normal = 0, Shadow = 1, Engraved = 2, EngravedInversed = 3 };
namespace ifkIconPlacement {
enum : int32_t { Left = 0, Above = 1 };
}
namespace ifkIconStyle {
enum : int32_t { Normal = 0, Disabled = 1, Pressed = 2, Engraved = 3, EngravedInversed = 4 };
}

// The built-in icons of buttonIcon().
enum ifkButtonIconID : int32_t {
    TriangleLeft = 0,
    TriangleRight = 1,
    AlignLeft = 2,
    AlignCenter = 3,
    AlignRight = 4,
    FullScreen = 5,
    IconView = 6,
    ListView = 7,
    ColumnView = 8,
    Add = 9,
    Remove = 10,
    Action = 11,
    Home = 12,
    Gear = 13,
    Clear = 14
};

// A control's frame in the coordinates of the window content that holds it: four 32-bit floats,
// left, top, width and height, 16 bytes in all.
struct FrameRecord {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};
static_assert(sizeof(FrameRecord) == 16, "a frame record is four 32-bit floats");

// Localised text shown when the current style has no name.
QString kThemeVisualStyleError();

// The identifier that stands for "no visual theme in use".
inline constexpr const char* kNoThemeIdentifier = "org.eyk.theme.none";

// True when the control is not hidden and, when it is a page of a tab or stacked widget (or sits
// directly on such a page), that page is the current one. Only the nearest page level counts.
bool Displayable(const QWidget* control);
// Active when the control is enabled and its window is the active window, else Inactive.
ifkThemeState EnabledStatus(const QWidget* control);

// The current visual theme: a reverse-DNS identifier made of the application style's name, or the
// text of kThemeVisualStyleError() when there is no style.
QString CurrentVisualTheme();
bool isUsingVisualTheme();
// Replaces the identifier source (tests); an empty function restores the application style.
// The source returns a status (0 = success) and fills the identifier.
void setThemeIdentifierSource(std::function<int(QString& identifier)> source);

// A painter opened on a drawing surface, known by a reference number (0 = none). With flip the
// origin is the top-left corner and y grows downwards; without it the origin is the bottom-left
// corner and y grows upwards. Every successful creation must be paired with one release.
int CreateCGContext(QPaintDevice* surface, bool flip);
// The painter of a reference from CreateCGContext; nullptr for 0 or an unknown reference.
QPainter* contextPainter(int context);
// Ends and forgets the painter. 0, or a reference that is not open, does nothing.
void ReleaseQDCGRef(int context);
// Number of painters open right now.
int openContextCount();

// The widget that holds a control: its nearest ancestor that is a container control or a window.
QWidget* holder(const QWidget* control);
// Whether a widget is a container control (ifkContainerControl, the search field, or a widget
// carrying the dynamic property "eykContainerControl" set to true).
bool isContainerControl(const QWidget* widget);
// The control's Left and Top: its position in its holder.
QPoint leftTop(const QWidget* control);

// The drawing surface of the window that holds the control (one level of container passed
// through); a control that is a window of its own is its own surface.
QWidget* getGraphics(const QWidget* control);
// The control's frame in window coordinates (see FrameRecord).
FrameRecord getBounds(const QWidget* control);
// The frame of a container control in the coordinates of the window content that shows it.
FrameRecord getContainerBounds(const QWidget* container);

// The kit's theme metric by number, from a fixed table; 0 for a number it does not know. The
// window, text and number arguments have no effect.
int32_t FixedSize(int32_t metric, QWidget* window = nullptr, const QString& text = QString(), int32_t number = 0);

// The kit's debug log (the application's debug output); tests may install a sink.
void DebugLog(const QString& line);
void setDebugLogSink(std::function<void(const QString&)> sink);

// Removes accelerator marks: "&&" shows as "&", a single "&" is dropped.
QString stripAccelerators(const QString& caption);
// The caption shortened to fit room pixels at its average character width, with "…" appended;
// the caption itself when it fits. textWidth measures a text.
QString fitCaption(const QString& caption, int room, const std::function<int(const QString&)>& textWidth);

// Draws an icon and a one-line caption into (x, y, width, height) with the painter's font.
// Leaves the painter's pen at the caption colour.
void DrawCaptionAndIcon(QPainter& g, const QString& caption, int x, int y, int width, int height, int alignment,
                        int textStyle, const framework::PicturePtr& icon, int iconPlacement, int iconStyle, int state);

// Draws a picture (composited through its mask) with its top-left corner at (x, y).
void drawPicture(QPainter& g, const framework::PicturePtr& picture, int x, int y);

// A new built-in icon; nothing for an id outside 0 to 14.
framework::PicturePtr buttonIcon(int id);

// Icon filters: each returns a new picture and leaves the source as it was.
framework::PicturePtr AsDisabledIcon(const framework::PicturePtr& icon);
framework::PicturePtr AsPressedIcon(const framework::PicturePtr& icon);
framework::PicturePtr AsEngraved(const framework::PicturePtr& icon);
framework::PicturePtr AsEngravedInversed(const framework::PicturePtr& icon);

// The disabled filter's mask map: 128 + floor(127 * i / 255).
int disabledMapEntry(int i);

} // namespace InterfaceKitSupport
