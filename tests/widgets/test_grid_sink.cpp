// The styled grid as the taker of the rows that records make: the model hands rows to it through
// the row sink alone, and a grid that is gone is no longer filled.
#include <gtest/gtest.h>

#include <memory>

#include "framework/StyleGrid.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"

namespace {

EtPersonPtr person(const QString& first, const QString& last) {
    auto p = std::make_shared<EtPerson>();
    p->setFNafn(first);
    p->setSNafn(last);
    return p;
}

TEST(GridRowSink, PeopleListFillsSubscribedGridsAndSeesDestroyedOnes) {
    auto list = std::make_shared<EtPersonuListi>();
    list->add(person("Anna", "A"));
    list->add(person("Bera", "B"));
    framework::StyleGrid kept;
    auto gone = std::make_unique<framework::StyleGrid>();
    // The weak pointer watches the grid's lifetime token without keeping it alive, so it can tell
    // after the reset whether the token went with the grid.
    const std::weak_ptr<const void> goneAlive = gone->lifetime();
    list->subscribePeopleList(&kept);
    list->subscribePeopleList(gone.get());
    ASSERT_EQ(kept.rowCount(), 2);
    // Rows count from 0 and columns from 1, so this is the second person's first cell, with the
    // two names joined by a space.
    EXPECT_EQ(kept.cellText(1, 1), "Bera B");
    EXPECT_EQ(gone->rowCount(), 2);
    EXPECT_TRUE(kept.drawingEnabled());

    gone.reset();
    EXPECT_TRUE(goneAlive.expired()) << "the list skips a grid whose lifetime has expired";
    // The dead grid's entry stays in its slot, so the count is still 2; only the expired token in
    // slot 1 tells it from the live grid in slot 0.
    ASSERT_EQ(list->subscribedGridCount(), 2);
    EXPECT_FALSE(list->stylegridPeopleList[0].alive.expired());
    EXPECT_TRUE(list->stylegridPeopleList[1].alive.expired());
}

TEST(GridRowSink, RowsThroughTheSinkReachTheGrid) {
    framework::StyleGrid grid;
    grid.setColumnCount(2);
    framework::StyleGridRowSink* sink = &grid;
    sink->setDrawingEnabled(false);
    // The row is built from the sink pointer, not the grid, and gives that same pointer back from
    // grid() below.
    auto row = std::make_shared<framework::StyleGridRow>(sink);
    row->cell(2).text = "x";
    sink->appendRow(row);
    EXPECT_FALSE(grid.drawingEnabled());
    sink->setDrawingEnabled(true);
    sink->setColumnCellFactoryID(2, 20);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cellText(0, 2), "x");
    EXPECT_EQ(grid.columnCellFactoryID(2), 20);
    EXPECT_EQ(row->grid(), sink);
    sink->removeAllRows();
    EXPECT_EQ(grid.rowCount(), 0);
}

} // namespace
