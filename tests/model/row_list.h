#pragma once
// A plain list of rows that takes what records give a grid, so the model's rows are checked
// without any window.
#include <map>
#include <vector>

#include "framework/StyleGridRow.h"

namespace modeltest {

class RowList : public framework::StyleGridRowSink {
public:
    void appendRow(framework::StyleGridRowPtr row) override {
        if (row) m_rows.push_back(std::move(row));
    }
    void removeAllRows() override { m_rows.clear(); }
    void setDrawingEnabled(bool on) override { m_drawing = on; }
    void setColumnCellFactoryID(int column1, int id) override { m_factories[column1] = id; }

    void setColumnCount(int n) { m_columns = n; }
    int rowCount() const { return int(m_rows.size()); }
    framework::StyleGridRowPtr row(int row0) const {
        return row0 >= 0 && row0 < rowCount() ? m_rows[std::size_t(row0)] : nullptr;
    }
    bool drawingEnabled() const { return m_drawing; }
    int columnCellFactoryID(int column1) const {
        auto it = m_factories.find(column1);
        return it == m_factories.end() ? 0 : it->second;
    }

private:
    std::vector<framework::StyleGridRowPtr> m_rows;
    std::map<int, int> m_factories;
    int m_columns = 1;
    bool m_drawing = true;
};

} // namespace modeltest
