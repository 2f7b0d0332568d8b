#pragma once
#include <QFont>
#include <QMargins>
#include <QRect>

class QWidget;

// Windows and panes laid out at the fixed places of their design: a control keeps its distance
// from the edges it is locked to when its window or pane grows, and texts are set in the desktop's
// interface font at the design's size in pixels.
namespace DesignLayout {

enum Lock { L = 1, T = 2, R = 4, B = 8 };

// A control's design rectangle moved and stretched by the growth (dw, dh) past the design size:
// locked left and right it widens, locked right only it moves; likewise top and bottom. A size
// never goes below 0.
QRect anchored(const QRect& design, int locks, int dw, int dh);

// The desktop's interface font (plain) at a size in pixels.
QFont systemFont(int pixels);
// A font at a size in pixels.
QFont systemFont(QFont base, int pixels);

// Where a window whose frame (title bar and borders included) is `frame` goes inside `area`: at its
// size where that fits, else no larger than the area but never below `minimum`; moved as little as
// needed to lie inside the area, its top-left corner (the title bar) kept inside when it cannot.
// An empty area changes nothing.
QRect fitInto(const QRect& frame, const QRect& area, const QSize& minimum = {});

// The window's frame margins (title bar and borders); before the window has been shown they are
// those of another window of the program that has a frame, else none.
QMargins frameMargins(const QWidget* window);

// Places a window inside the available area of its screen: at its design size (its size now) where
// that fits, else fitted to the area. A window that was not moved explicitly is first centred over
// the window it comes from (its parent's window, else the active window), or on the screen.
void placeOnScreen(QWidget* window);

// Keeps a shown window that has changed its own size (grown after a search, say) inside the
// available area of its screen: moved as little as needed and no larger than the area, as
// placeOnScreen fits a window. A hidden window is left alone (it is placed when it shows).
void keepOnScreen(QWidget* window);

// From now on (until called with false) every window of the program is placed by placeOnScreen as
// it is first shown, before it appears; menus, tool tips and other pop-ups are left alone.
void placeWindowsOnScreen(bool on = true);


} // namespace DesignLayout
