// Rows made on demand: a grid given a row count and a maker reads as a grid given those rows, and
// only rows that are read (painted, asked for, sorted, moved) are made, each once.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "framework/StyleGrid.h"
#include "widgets/CGridSort.h"

using framework::StyleGrid;
using framework::StyleGridModel;
using framework::StyleGridRow;
using framework::StyleGridRowPtr;

namespace {

// Rows whose first cell is "row N" (N from the maker's index) and whose item data counts down.
struct Maker {
    StyleGrid* grid;
    std::shared_ptr<int> made = std::make_shared<int>(0);
    std::function<StyleGridRowPtr(int)> fn() const {
        return [grid = grid, made = made](int row0) {
            ++*made;
            auto r = std::make_shared<StyleGridRow>(grid);
            r->cell(1).text = QStringLiteral("row %1").arg(row0);
            r->cell(2).text = QString::number(1000 - row0);
            return r;
        };
    }
};

QStringList firstCells(const StyleGridModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.data(m.index(r, 0), Qt::DisplayRole).toString();
    return out;
}

} // namespace

TEST(GridRowsOnDemand, ReadsLikeMadeRowsAndMakesEachRowOnce) {
    StyleGrid grid;
    grid.setColumnCount(2);
    Maker maker{&grid};
    auto* m = grid.gridModel();
    m->setRowsMadeOnDemand(5, maker.fn());
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(*maker.made, 0);

    const StyleGridRowPtr second = grid.row(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cellText(1), "row 2");
    EXPECT_EQ(grid.row(2), second) << "a row once made is kept";
    EXPECT_EQ(grid.cellText(3, 2), "997");
    EXPECT_EQ(*maker.made, 2);
    EXPECT_FALSE(grid.row(5));
    EXPECT_FALSE(grid.row(-1));

    EXPECT_EQ(firstCells(*m), QStringList({"row 0", "row 1", "row 2", "row 3", "row 4"}));
    EXPECT_EQ(m->rows().size(), 5u);
    EXPECT_EQ(*maker.made, 5);
    EXPECT_EQ(grid.row(2), second);
}

// Rows that move (swap, insert, remove, sort) are made first, so each keeps its own cells.
TEST(GridRowsOnDemand, MovingRowsKeepsTheirCells) {
    StyleGrid grid;
    grid.setColumnCount(2);
    Maker maker{&grid};
    auto* m = grid.gridModel();

    m->setRowsMadeOnDemand(4, maker.fn());
    grid.swapRows(0, 3);
    EXPECT_EQ(firstCells(*m), QStringList({"row 3", "row 1", "row 2", "row 0"}));

    m->setRowsMadeOnDemand(4, maker.fn());
    grid.removeRow(1);
    auto extra = std::make_shared<StyleGridRow>(&grid);
    extra->cell(1).text = "extra";
    grid.insertRow(0, extra);
    grid.appendRow(extra);
    EXPECT_EQ(firstCells(*m), QStringList({"extra", "row 0", "row 2", "row 3", "extra"}));

    // Appending to rows not made yet leaves them where they are.
    m->setRowsMadeOnDemand(2, maker.fn());
    grid.appendRow(extra);
    EXPECT_EQ(firstCells(*m), QStringList({"row 0", "row 1", "extra"}));

    // Sorting by the second column (numbers) reverses the rows.
    m->setRowsMadeOnDemand(30, maker.fn());
    CGridSort sorter;
    sorter.setColumnCount(2);
    sorter.gridModel()->setRowsMadeOnDemand(30, Maker{&sorter}.fn());
    sorter.setColumnCellFactoryID(2, 20);
    sorter.Event_ColumnHeaderClick(2);
    ASSERT_EQ(sorter.rowCount(), 30);
    EXPECT_EQ(sorter.cellText(0, 1), "row 29");
    EXPECT_EQ(sorter.cellText(29, 1), "row 0");

    // Rows given outright replace rows on demand; the maker is not asked again.
    const int before = *maker.made;
    m->setRowsMadeOnDemand(3, maker.fn());
    grid.setRows({extra});
    EXPECT_EQ(firstCells(*m), QStringList({"extra"}));
    grid.removeAllRows();
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(*maker.made, before);
}

// A shown grid makes the rows it paints, not all of them; selection works by row as usual and
// survives a refill with drawing switched off.
TEST(GridRowsOnDemand, ShownGridMakesOnlyWhatItPaints) {
    StyleGrid grid;
    grid.setColumnCount(2);
    grid.resize(300, 200);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    Maker maker{&grid};
    grid.gridModel()->setRowsMadeOnDemand(20000, maker.fn());
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();
    EXPECT_GT(*maker.made, 0);
    EXPECT_LT(*maker.made, 200);

    grid.selectRow0(15000);
    EXPECT_EQ(grid.selectedRows(), std::vector<int>({15000}));
    auto chosen = grid.row(15000);
    grid.setLockDrawing(true);
    grid.swapRows(15000, 3);
    grid.setLockDrawing(false);
    EXPECT_EQ(grid.selectedRows(), std::vector<int>({3}));
    EXPECT_EQ(grid.row(3), chosen);
}
