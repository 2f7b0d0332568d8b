#pragma once
#include <QColor>
#include <QRect>
#include <QString>

#include "widgets/DesignLayout.h"

class CGridSort;
class QLabel;
class QPainter;
class QWidget;

// The look the person view and the kin panes share: edge locks of a control within its pane, bold
// titles, the grid look and the dark frames around the previews.
namespace PaneLayout {

// Edge locks and the placing of a design rectangle: the shared design layout's.
using DesignLayout::anchored;
using DesignLayout::B;
using DesignLayout::L;
using DesignLayout::R;
using DesignLayout::T;
using Anchor = DesignLayout::Lock;

// A one-line bold label, system font 13, black.
QLabel* makeTitle(QWidget* parent, const char* name, const QString& text);

// A pane grid: whole-row selection in CCFF55 (the given colour while the grid has no focus), rows
// alternating EAEDFF and white, vertical grid lines only, the sort order shown in the header,
// system font 11, no rows.
CGridSort* makeGrid(QWidget* parent, const char* name, int columns, int rowHeight, const QString& inactiveSelection);

// Puts a control at its place: a utility button only moves there (it keeps the size of its
// picture), any other control takes the rectangle.
void place(QWidget* w, const QRect& r);

// A rounded rectangle filled 2D2D2D with a black border, corner ovals 16 by 16.
void paintFrame(QPainter& p, const QRect& r);

} // namespace PaneLayout
