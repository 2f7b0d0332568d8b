/*
 * Files boxes and lines in a grid of square cells, so that a query for an area tests only
 * candidates near it. The constructor walks the list once and fills both cell maps; boxesIn and
 * linesIn gather candidates from the cells, test their exact bounds and sort the result into list
 * order. Box positions and texts are read again at query time, so an index holds only while the
 * boxes keep the places and heights they were filed with.
 */
#include "TreeIndex.h"

#include <algorithm>

namespace treecanvas {

namespace {

// Counts "\r\n" as one break, so "a\r\nb" has 2 lines; an empty text has 1.
int lineCount(const QString& s) {
    int n = 1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\n')) {
            ++n;
        } else if (c == QLatin1Char('\r')) {
            ++n;
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\n')) ++i;
        }
    }
    return n;
}

} // namespace

// Divides rounding down, so cells left of zero are as wide as the others: -1 and -512 give cell
// -1, -513 gives -2. The clamp keeps the result within the 32 bits that key packs.
qint64 TreeIndex::cellOf(qint64 v) {
    qint64 c = v >= 0 ? v / kCell : -((-(v + 1)) / kCell) - 1;
    return std::clamp<qint64>(c, -0x7fffffff, 0x7fffffff);
}

// The cast of cy to unsigned keeps a negative value from spreading its sign bits over cx in the
// upper half.
quint64 TreeIndex::key(qint64 cx, qint64 cy) { return (quint64(quint32(qint32(cx))) << 32) | quint32(qint32(cy)); }

qint64 TreeIndex::boxHeight(const EtEinstaklingur& box) const {
    // Title lines (bold), the gap, the empty first item and the bottom margin, with some slack.
    const qint64 lines = lineCount(box.Strengur) + lineCount(box.texti);
    return lines * m_lineBold + 4 + 6 + m_lineRegular + 3 + 4 + 4;
}

TreeIndex::TreeIndex(const framework::ObjectArray<EtEinstaklingur>& boxes, int lineHeightBold, int lineHeightRegular,
                     const std::function<void()>& between)
    : m_list(&boxes), m_count(boxes.count()), m_lineBold(lineHeightBold), m_lineRegular(lineHeightRegular) {
    for (int i = 0; i < m_count; ++i) {
        if (between && i > 0 && i % kBoxesBetween == 0) between();
        const auto& box = boxes.at(i);
        if (!box) continue;
        m_maxBoxHeight = std::max(m_maxBoxHeight, boxHeight(*box));
        m_boxCells[key(cellOf(box->x), cellOf(box->y))].push_back(i);
        if (!box->linulisti) continue;
        const int n = box->linulisti->count();
        for (int j = 0; j < n; ++j) {
            if (between && j > 0 && j % kLinesBetween == 0) between();
            const auto& line = box->linulisti->at(j);
            if (!line) continue;
            // The added 1 gives a level or upright line an extent in half-open bounds: y1 = y2 =
            // 77 becomes [77, 78). With none, meets could miss it.
            TreeRect r{std::min(line->x1, line->x2), std::min(line->y1, line->y2), std::max(line->x1, line->x2) + 1,
                       std::max(line->y1, line->y2) + 1};
            const int entry = int(m_lines.size());
            m_lines.push_back({i, j});
            m_lineBounds.push_back(r);
            const qint64 cx0 = cellOf(r.left), cx1 = cellOf(r.right), cy0 = cellOf(r.top), cy1 = cellOf(r.bottom);
            // An upright line from y = 0 to 32768 covers 65 cells, one over the limit, and goes to
            // m_longLines instead of into every cell.
            if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxLineCells) {
                m_longLines.push_back(entry);
                continue;
            }
            for (qint64 cy = cy0; cy <= cy1; ++cy)
                for (qint64 cx = cx0; cx <= cx1; ++cx) m_lineCells[key(cx, cy)].push_back(entry);
        }
    }
}

void TreeIndex::boxesIn(const framework::ObjectArray<EtEinstaklingur>& boxes, const TreeRect& area,
                        std::vector<int>& out) const {
    out.clear();
    auto consider = [&](int i) {
        const auto& box = boxes.at(i);
        if (box && area.meets(box->x, box->y, box->x + kBoxWidth, box->y + boxHeight(*box))) out.push_back(i);
    };
    // A box is filed under its top left corner alone, so the search starts one box width to the
    // left and the greatest height above. With area.left = 600 it starts at 200, in cell 0, and
    // finds a box at x = 300 that reaches to 700.
    const qint64 cx0 = cellOf(area.left - kBoxWidth), cx1 = cellOf(area.right);
    const qint64 cy0 = cellOf(area.top - m_maxBoxHeight), cy1 = cellOf(area.bottom);
    const double cells = double(cx1 - cx0 + 1) * double(cy1 - cy0 + 1);
    if (cells > double(m_boxCells.size())) {
        // An area larger than the tree: look at the cells there are.
        for (const auto& [k, list] : m_boxCells)
            for (int i : list) consider(i);
    } else {
        for (qint64 cy = cy0; cy <= cy1; ++cy)
            for (qint64 cx = cx0; cx <= cx1; ++cx) {
                auto it = m_boxCells.find(key(cx, cy));
                if (it == m_boxCells.end()) continue;
                for (int i : it->second) consider(i);
            }
    }
    std::sort(out.begin(), out.end());
}

void TreeIndex::linesIn(const TreeRect& area, std::vector<LineRef>& out) const {
    out.clear();
    std::vector<int> entries;
    auto consider = [&](int e) {
        if (m_lineBounds[size_t(e)].meets(area.left, area.top, area.right, area.bottom)) entries.push_back(e);
    };
    const qint64 cx0 = cellOf(area.left), cx1 = cellOf(area.right);
    const qint64 cy0 = cellOf(area.top), cy1 = cellOf(area.bottom);
    const double cells = double(cx1 - cx0 + 1) * double(cy1 - cy0 + 1);
    if (cells > double(m_lineCells.size())) {
        // m_lines holds the long lines too, so this branch needs no separate pass over
        // m_longLines.
        for (size_t e = 0; e < m_lines.size(); ++e) consider(int(e));
    } else {
        for (qint64 cy = cy0; cy <= cy1; ++cy)
            for (qint64 cx = cx0; cx <= cx1; ++cx) {
                auto it = m_lineCells.find(key(cx, cy));
                if (it == m_lineCells.end()) continue;
                for (int e : it->second) consider(e);
            }
        for (int e : m_longLines) consider(e);
    }
    // A line is found once per cell it shares with the area, hence the removal of duplicates.
    // Entries were numbered in box and list order, so sorting them restores the drawing order.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    out.reserve(entries.size());
    for (int e : entries) out.push_back(m_lines[size_t(e)]);
}

} // namespace treecanvas
