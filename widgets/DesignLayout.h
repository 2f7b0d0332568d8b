#pragma once
#include <QFont>
#include <QRect>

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

} // namespace DesignLayout
