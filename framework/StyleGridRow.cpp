/*
 * Keeps a row's cells by 1-based column, growing the storage on writable access while const
 * lookups leave it unchanged.
 */
#include "StyleGridRow.h"

namespace framework {

namespace {
// Must outlive the calls, since cellText returns a reference to it.
const QString kEmptyText;
} // namespace

StyleGridRow::StyleGridRow(StyleGridRowSink* grid) : m_grid(grid) {}

StyleGridCell& StyleGridRow::cell(int column1) {
    if (column1 < 1) column1 = 1;
    // Column 5 in a row of 2 cells grows it to 5.
    if (std::size_t(column1) > m_cells.size()) m_cells.resize(std::size_t(column1));
    return m_cells[std::size_t(column1 - 1)];
}

const StyleGridCell* StyleGridRow::cellIfAny(int column1) const {
    if (column1 < 1 || std::size_t(column1) > m_cells.size()) return nullptr;
    return &m_cells[std::size_t(column1 - 1)];
}

const QString& StyleGridRow::cellText(int column1) const {
    const StyleGridCell* c = cellIfAny(column1);
    return c ? c->text : kEmptyText;
}

StyleGridCell& StyleGridRow::recreateCell(int column1, int kind) {
    StyleGridCell& c = cell(column1);
    // Clears what the old cell held before the kind is set.
    c = StyleGridCell();
    c.kind = kind;
    return c;
}

} // namespace framework
