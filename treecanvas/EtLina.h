#pragma once
#include <QtGlobal>
#include <algorithm>

// One straight line segment of a laid-out tree, in tree coordinates (pixels of the whole tree,
// 64-bit, so a tree of any extent fits). A new line has all four coordinates 0.
// `lína`: line.
class EtLina {
public:
    qint64 x1 = 0;
    qint64 y1 = 0;
    qint64 x2 = 0;
    qint64 y2 = 0;

    // The vertical extent |y1 - y2|.
    qint64 height() const { return y1 < y2 ? y2 - y1 : y1 - y2; }
    // The top of the line: the smaller of y1 and y2.
    qint64 top() const { return std::min(y1, y2); }
};
