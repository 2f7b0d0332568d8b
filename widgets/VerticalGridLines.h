#pragma once
#include <QColor>

class QTableView;

// Draws only the vertical lines between a table's columns (the view's own grid draws both
// directions): each cell is painted by the view's delegate, then gets a line on its right edge.
void showVerticalGridLinesOnly(QTableView* view, const QColor& colour);
