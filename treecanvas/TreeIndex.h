#pragma once
#include <QtGlobal>
#include <functional>
#include <unordered_map>
#include <vector>

#include "EtEinstaklingur.h"

namespace treecanvas {

// A rectangle of tree coordinates, [left, right) by [top, bottom).
struct TreeRect {
    qint64 left = 0, top = 0, right = 0, bottom = 0;
    bool meets(qint64 l, qint64 t, qint64 r, qint64 b) const { return l < right && left < r && t < bottom && top < b; }
};

// The boxes and lines of one list of boxes, found by position: boxes by their top left corner in
// square cells of a uniform grid, lines by every cell their bounds cover (lines that cover very many
// cells are kept apart and tested one by one). Made once per list; a paint then looks at the cells
// of the visible area only.
class TreeIndex {
public:
    // A line of a box's list: the box's position in the list and the line's in the box's list.
    struct LineRef {
        int box;
        int pos;
    };

    // `between`, when given, is called after every few hundred boxes taken in and every few
    // thousand lines of one box (a rendering off the screen lets the event loop work there); it may
    // throw, and then no index is made.
    TreeIndex(const framework::ObjectArray<EtEinstaklingur>& boxes, int lineHeightBold, int lineHeightRegular,
              const std::function<void()>& between = {});

    bool madeFor(const framework::ObjectArray<EtEinstaklingur>* boxes) const {
        return boxes == m_list && boxes->count() == m_count;
    }

    // Positions of the boxes whose drawn extent may meet `area`, ascending.
    void boxesIn(const framework::ObjectArray<EtEinstaklingur>& boxes, const TreeRect& area,
                 std::vector<int>& out) const;
    // The lines whose bounds meet `area`, in drawing order (by box, then by place in its list).
    void linesIn(const TreeRect& area, std::vector<LineRef>& out) const;

    // The extent a box's rendering may take: 400 wide (the width a box is rendered at), as high as
    // its title's lines and the frame around them need.
    qint64 boxHeight(const EtEinstaklingur& box) const;
    static constexpr qint64 kBoxWidth = 400;

private:
    static constexpr qint64 kCell = 512;
    static constexpr qint64 kMaxLineCells = 64;
    static constexpr int kBoxesBetween = 512;
    static constexpr int kLinesBetween = 2048;
    using Cells = std::unordered_map<quint64, std::vector<int>>;
    static qint64 cellOf(qint64 v);
    static quint64 key(qint64 cx, qint64 cy);

    const framework::ObjectArray<EtEinstaklingur>* m_list = nullptr;
    int m_count = 0;
    int m_lineBold = 0;
    int m_lineRegular = 0;
    qint64 m_maxBoxHeight = 0;
    Cells m_boxCells;
    std::vector<LineRef> m_lines;
    std::vector<TreeRect> m_lineBounds;
    Cells m_lineCells;
    std::vector<int> m_longLines;
};

} // namespace treecanvas
