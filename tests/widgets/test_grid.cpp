/*
 * Drives the styled grid, its column resizing and its sorting with synthetic mouse events and
 * direct calls, then reads back cell texts, widths, selection, cursor and sort mark. The mouse
 * helpers take points in grid coordinates and pass them to the header or the cell area, whichever
 * holds the point. Columns count from 1 throughout; rows count from 0 in row(), cellText() and
 * selectRow0(), but in cellBounds() and cellFromPoint() row 0 is the header and row 1 the first
 * data row. A grid must be shown and its pending events processed before its geometry is read,
 * which both grid makers do before returning.
 */
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

#include "widgets/CColumnResize.h"
#include "widgets/CGridSort.h"
#include "framework/FolderItem.h"
#include "resources/NamedPictures.h"

using framework::StyleGrid;
using framework::StyleGridRow;
using framework::StyleGridRowPtr;

namespace {

// Item data that remembers which row it was made for.
struct Tag : framework::Object {
    explicit Tag(int n) : n(n) {}
    int n;
};

// Puts the first text in cell 1, the next in cell 2 and so on. The row gets no more cells than
// there are texts, so a short list gives a row narrower than the grid. The tag travels in
// itemData, which lets a test tell which row object stands at a position after a sort.
StyleGridRowPtr makeRow(StyleGrid* g, const QStringList& texts, int tag = 0) {
    auto r = std::make_shared<StyleGridRow>(g);
    for (int i = 0; i < texts.size(); ++i) r->cell(i + 1).text = texts[i];
    r->itemData = std::make_shared<Tag>(tag);
    return r;
}

// Reads one column from top to bottom through the grid's own cellText(), so the list shows the
// rows in their present order.
QStringList column(const StyleGrid& g, int column1) {
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r) out << g.cellText(r, column1);
    return out;
}

// Sends the mouse events of the grid's header or cell area at a point in grid coordinates.
QWidget* areaAt(StyleGrid& g, QPoint p) {
    // The header's viewport is a child at some offset, so its rectangle is first mapped into grid
    // coordinates. A point outside it, even one outside the grid, falls to the cell area.
    QWidget* h = g.horizontalHeader()->viewport();
    if (QRect(h->mapTo(&g, QPoint(0, 0)), h->size()).contains(p)) return h;
    return g.viewport();
}
// Builds the event by hand so that a test can say which buttons are held: a drag is a move with
// Qt::LeftButton, a hover a move with none. A move event has no causing button of its own, hence
// Qt::NoButton before the held ones. sendEvent() delivers at once, so the result can be checked on
// the next line.
void move(StyleGrid& g, QPoint p, Qt::MouseButtons buttons = Qt::NoButton) {
    QWidget* w = areaAt(g, p);
    QMouseEvent e(QEvent::MouseMove, w->mapFrom(&g, p), w->mapToGlobal(w->mapFrom(&g, p)), Qt::NoButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void press(StyleGrid& g, QPoint p) {
    QWidget* w = areaAt(g, p);
    QTest::mousePress(w, Qt::LeftButton, {}, w->mapFrom(&g, p));
}
void release(StyleGrid& g, QPoint p) {
    QWidget* w = areaAt(g, p);
    // A release outside the pressed area still goes to the widget that got the press.
    QWidget* target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : w;
    // The point is mapped into whichever widget receives the event, so its local position may lie
    // outside that widget, as in a real drag that ends elsewhere.
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&g, p));
}

// Gives the grid tests a shown grid of known geometry and the header positions they aim at.
class GridFixture : public ::testing::Test {
protected:
    // Each column is 80 pixels wide, and the expected widths and hit points in the tests are
    // worked out from that number. The grid is shown and the events are processed before it is
    // returned, so that cellBounds() and the header have their final layout.
    template <class G>
    std::unique_ptr<G> makeGrid(int columns, int width = 400, int height = 200) {
        auto g = std::make_unique<G>();
        g->setColumnCount(columns);
        for (int c = 1; c <= columns; ++c) {
            g->setHeading(c, QString("Col %1").arg(c));
            g->setColumnWidth1(c, 80);
        }
        g->resize(width, height);
        g->show();
        QApplication::processEvents();
        return g;
    }
    // Row 0 of cellBounds() is the header, so this is the vertical middle of the header. Column 1
    // has to exist.
    int headerY(StyleGrid& g) {
        int l, t, w, h;
        g.cellBounds(1, 0, l, t, w, h);
        return t + h / 2;
    }
    // The x where column `c` ends and column c + 1 begins, in grid coordinates.
    int boundary(StyleGrid& g, int c) {
        // The result is exclusive for column c: its last pixel is l + w - 1, and l + w is the
        // first pixel of the next column.
        int l, t, w, h;
        g.cellBounds(c, 0, l, t, w, h);
        return l + w;
    }
};

} // namespace

// ------------------------------------------------------------------------------------------------
// The styled grid itself

TEST_F(GridFixture, RowsAppendedWhileDrawingIsOffAppearInOneModelChange) {
    auto g = makeGrid<StyleGrid>(2);
    QSignalSpy resets(g->gridModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(g->gridModel(), &QAbstractItemModel::rowsInserted);
    g->setDrawingEnabled(false);
    for (int i = 0; i < 500; ++i) g->appendRow(makeRow(g.get(), {QString::number(i), "x"}, i));
    EXPECT_EQ(g->rowCount(), 500); // readers see the rows at once
    // Neither signal may come while drawing is off, although rowCount() already answers 500.
    EXPECT_EQ(resets.count() + inserts.count(), 0);
    g->setDrawingEnabled(true);
    // The two counts are added because either a reset or a single insert of all the rows is
    // accepted; what matters is that 500 appends give one change.
    EXPECT_EQ(resets.count() + inserts.count(), 1);
    EXPECT_EQ(g->gridModel()->rowCount(), 500);
    EXPECT_EQ(g->cellText(499, 1), "499");
    EXPECT_EQ(std::dynamic_pointer_cast<Tag>(g->row(7)->itemData)->n, 7);
}

// Reads outside the grid answer with a null row, an empty text, a width of 0 or -1 for the
// selection, and writes outside it do nothing. The grid has no rows until the last part, so even
// row 0 is out of range at first.
TEST_F(GridFixture, OutOfRangeAccessIsHarmless) {
    auto g = makeGrid<StyleGrid>(2);
    EXPECT_EQ(g->row(0), nullptr);
    EXPECT_EQ(g->row(-1), nullptr);
    EXPECT_EQ(g->cellText(3, 1), "");
    g->setCellText(3, 1, "x");
    g->swapRows(0, 5);
    g->removeRow(2);
    g->selectRow0(4);
    EXPECT_EQ(g->selectedRow(), -1);
    EXPECT_EQ(g->columnWidth1(0), 0);
    EXPECT_EQ(g->columnWidth1(9), 0);
    int l, t, w, h;
    // Row 1 would be the first data row, which an empty grid lacks. The next call fails on the
    // column, since columns start at 1.
    EXPECT_FALSE(g->cellBounds(1, 1, l, t, w, h));
    EXPECT_FALSE(g->cellBounds(0, 0, l, t, w, h));
    g->appendRow(makeRow(g.get(), {"a"})); // a row with fewer cells than columns
    EXPECT_EQ(g->cellText(0, 2), "");
    g->viewport()->repaint(); // paints the missing cell without a fault
}

TEST_F(GridFixture, HitTestsFindHeaderAndDataCells) {
    auto g = makeGrid<StyleGrid>(3);
    for (int i = 0; i < 3; ++i) g->appendRow(makeRow(g.get(), {"a", "b", "c"}));
    int l, t, w, h;
    ASSERT_TRUE(g->cellBounds(2, 0, l, t, w, h));
    EXPECT_EQ(w, 80);
    int hl, ht, hw, hh;
    // This is the second data row. It shares its left edge with the header cell of column 2 and
    // cannot begin above the header's lower edge, t + h.
    ASSERT_TRUE(g->cellBounds(2, 2, hl, ht, hw, hh));
    EXPECT_EQ(hl, l);
    EXPECT_GE(ht, t + h);

    struct Case {
        int x, y, col, row;
        bool hit;
    };
    const int rowH = g->defaultRowHeight();
    const int dataTop = t + h;
    // With column 2 starting at l and 80 pixels wide, l + 79 still hits it and l + 80 hits column
    // 3. Downwards, 2 * rowH + 1 below dataTop falls in the third row, reported as row 3 because
    // the header is row 0, while 3 * rowH + 2 is past all three rows. A miss sets both column and
    // row to -1.
    const Case cases[] = {
        {l + 1, t + 2, 2, 0, true}, // header of column 2
        {l + 79, t + h - 1, 2, 0, true}, // its last pixel
        {l + 80, t + 2, 3, 0, true}, // next header cell
        {l + 10, dataTop + 1, 2, 1, true}, // first data row
        {l + 10, dataTop + 2 * rowH + 1, 2, 3, true}, // third data row
        {l + 10, dataTop + 3 * rowH + 2, -1, -1, false}, // below the last row
        {boundary(*g, 3) + 5, t + 2, -1, -1, false}, // right of the last column
    };
    for (const Case& c : cases) {
        // Both start at 0, so the -1 expected on a miss must have been written by the call.
        int col = 0, row = 0;
        EXPECT_EQ(g->cellFromPoint(c.x, c.y, col, row), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

TEST_F(GridFixture, OwnerMouseEventsArriveInGridCoordinates) {
    auto g = makeGrid<StyleGrid>(2);
    g->appendRow(makeRow(g.get(), {"a", "b"}));
    g->appendRow(makeRow(g.get(), {"c", "d"}));
    std::vector<QString> log;
    g->MouseDown = [&](int x, int y) {
        log.push_back(QString("down %1 %2").arg(x).arg(y));
        return false;
    };
    g->MouseUp = [&](int x, int y) { log.push_back(QString("up %1 %2 sel %3").arg(x).arg(y).arg(g->selectedRow())); };
    int l, t, w, h;
    // Row 2 here is the second data row, which selectedRow() reports as 1 in the release log.
    g->cellBounds(1, 2, l, t, w, h);
    const QPoint p(l + 5, t + 3);
    press(*g, p);
    release(*g, p);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], QString("down %1 %2").arg(p.x()).arg(p.y()));
    // The grid has selected the row before the owner hears of the release.
    EXPECT_EQ(log[1], QString("up %1 %2 sel 1").arg(p.x()).arg(p.y()));
}

TEST_F(GridFixture, CancelledPressDoesNotSelect) {
    auto g = makeGrid<StyleGrid>(2);
    g->appendRow(makeRow(g.get(), {"a", "b"}));
    // Here the handler sets cancelEventAction as well as answering true. In the drag-and-drop test
    // a handler answers true without the flag, and that press does select its row.
    g->MouseDown = [&](int, int) {
        g->cancelEventAction = true;
        return true;
    };
    int l, t, w, h;
    g->cellBounds(1, 1, l, t, w, h);
    press(*g, QPoint(l + 5, t + 3));
    release(*g, QPoint(l + 5, t + 3));
    EXPECT_EQ(g->selectedRow(), -1);
}

// ------------------------------------------------------------------------------------------------
// Column resizing

// An owner whose MouseDrag runs a drag-and-drop ends the press there (the drop took its release):
// the rows crossed before the drag are deselected, and the next click selects one row again.
TEST_F(GridFixture, DragAndDropOfTheOwnerEndsThePress) {
    auto g = makeGrid<CGridSort>(2);
    for (int i = 0; i < 4; ++i) g->appendRow(makeRow(g.get(), {QString("r%1").arg(i), "x"}, i));
    int pressX = 0;
    std::vector<int> carried;
    g->MouseDown = [&](int x, int) {
        pressX = x;
        return true;
    };
    g->MouseDrag = [&](int x, int) {
        // Up to 8 pixels sideways is not yet a drag. The first move below goes 1 pixel and is
        // answered false, the second goes 12 and carries the pressed row.
        if (std::abs(x - pressX) <= 8) return false;
        carried.push_back(g->pressedRow());
        return true; // the drag-and-drop has run
    };
    int l, t, w, h;
    g->cellBounds(1, 3, l, t, w, h); // the third row, pressed one pixel below its top
    const QPoint p(l + 20, t + 1);
    press(*g, p);
    // The press was one pixel below the row's top, so three pixels up lands two pixels inside the
    // row above. The pressed row is index 2 and the one crossed is index 1, which gives the
    // selection {1, 2}.
    move(*g, p + QPoint(1, -3), Qt::LeftButton); // onto the second row: the view extends the selection
    EXPECT_EQ(g->selectedRows(), (std::vector<int>{1, 2}));
    // Now x is 12 from the press, so the handler answers true. The pointer is still over row 1,
    // yet the row carried is the pressed one, 2, and the selection and the current index go back
    // to it.
    move(*g, p + QPoint(12, -3), Qt::LeftButton);
    EXPECT_EQ(carried, std::vector<int>{2});
    EXPECT_EQ(g->selectedRows(), std::vector<int>{2});
    EXPECT_EQ(g->currentIndex().row(), 2);

    g->cellBounds(1, 4, l, t, w, h);
    // No release was sent for the dragged press, just as after a real drag-and-drop. If the grid
    // still thought the button was down, this click could extend the old selection instead of
    // leaving row 3 alone.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->viewport()->mapFrom(g.get(), QPoint(l + 20, t + 3)));
    EXPECT_EQ(g->selectedRows(), std::vector<int>{3});
    EXPECT_EQ(g->pressedRow(), 3);
    // A header press is on no row.
    press(*g, QPoint(l + 20, headerY(*g)));
    EXPECT_EQ(g->pressedRow(), -1);
    release(*g, QPoint(l + 20, headerY(*g)));
}

TEST_F(GridFixture, ResizeCursorShowsOnlyNearInnerHeaderEdges) {
    framework::setResourcesFolderForTesting(EYK_BIN_DIR "/resources");
    NamedPictures::releaseAll();
    adjust();
    ASSERT_TRUE(adjustLoaded()); // so that the resize cursor differs from the arrow
    auto g = makeGrid<CColumnResize>(4, 400, 200);
    g->appendRow(makeRow(g.get(), {"a", "b", "c", "d"}));
    const int y = headerY(*g);
    // With columns of 80 pixels, b12 + 40 is the middle of column 2, 40 pixels from either edge
    // and so well outside the zones.
    const int b12 = boundary(*g, 1), b23 = boundary(*g, 2), b34 = boundary(*g, 3);
    int l, t, w, h;
    g->cellBounds(1, 1, l, t, w, h);
    const int dataY = t + h / 2;
    struct Case {
        const char* what;
        int x, y;
        bool zone;
    };
    // Around the edge 2|3 the zone runs from b23 - 5 to b23 + 5, both ends included, and 6 pixels
    // away is outside it. At the edge of the last column the pixel at b34 - 2 is in the zone but
    // b34 + 2 is not. In a data row the same x gives no zone.
    const Case cases[] = {
        {"left of 2|3, 5 px", b23 - 5, y, true},
        {"left of 2|3, 1 px", b23 - 1, y, true},
        {"left of 2|3, 6 px", b23 - 6, y, false},
        {"right of 2|3, 0 px", b23, y, true},
        {"right of 2|3, 5 px", b23 + 5, y, true},
        {"right of 2|3, 6 px", b23 + 6, y, false},
        {"middle of column 2", b12 + 40, y, false},
        {"data row at 2|3", b23, dataY, false},
        {"data row at 2|3 left", b23 - 2, dataY, false},
        {"3|4 from the left", b34 - 2, y, true},
        {"3|4 inside the last column", b34 + 2, y, false},
        {"left edge of the grid", 3, y, false},
        {"x of 5", 5, y, false},
    };
    for (const Case& c : cases) {
        // Going to a point without a zone first clears what the case before left behind, so each
        // case is judged by its own move.
        move(*g, QPoint(b12 + 40, y)); // neutral point first
        move(*g, QPoint(c.x, c.y));
        EXPECT_EQ(g->resizeCursorShown(), c.zone) << c.what;
        if (c.zone)
            EXPECT_TRUE(g->mouseCursor() == adjust()) << c.what;
        else
            EXPECT_EQ(g->mouseCursor().shape(), Qt::ArrowCursor) << c.what;
    }
}

TEST_F(GridFixture, NoGrabZoneInTheRightStrip) {
    auto g = makeGrid<CColumnResize>(3, 300, 200);
    // Make the edge between columns 2 and 3 lie 10 pixels from the grid's right side.
    int l, t, w, h;
    // Column 1 starts at l and gets 100 pixels, column 2 gets 190 - l, so their common edge is at
    // l + 100 + 190 - l = 290 whatever l is. The assertion below checks this before the zone is
    // tried.
    g->cellBounds(1, 0, l, t, w, h);
    g->setColumnWidth1(1, 100);
    g->setColumnWidth1(2, 300 - 10 - l - 100);
    const int b = boundary(*g, 2);
    ASSERT_EQ(b, 290);
    // x is 287, only 3 pixels from an edge, and would be in a zone elsewhere in the header. The
    // grid is 300 wide, and this close to its right side there is none; the edge 1|2 farther left
    // still has its own.
    move(*g, QPoint(b - 3, headerY(*g)));
    EXPECT_FALSE(g->resizeCursorShown());
    move(*g, QPoint(boundary(*g, 1) - 2, headerY(*g)));
    EXPECT_TRUE(g->resizeCursorShown());
}

TEST_F(GridFixture, DraggingAnEdgeMovesWidthBetweenTheTwoColumns) {
    struct Case {
        const char* what;
        int dx, leftMin, rightMin, expLeft, expRight;
    };
    // Both columns start at 80 and their sum stays 160. Moving 20 to the right would give 100 and
    // 60; with a minimum of 70 on the right column the move stops at 90 and 70. The left column's
    // minimum stops a move to the left in the same way.
    const Case cases[] = {
        {"20 right", 20, 0, 0, 100, 60},
        {"20 left", -20, 0, 0, 60, 100},
        {"right column stops at its minimum", 20, 0, 70, 90, 70},
        {"left column stops at its minimum", -20, 70, 0, 70, 90},
        {"right minimum wins when both cannot hold", 20, 75, 75, 85, 75},
    };
    for (const Case& c : cases) {
        auto g = makeGrid<CColumnResize>(4, 400, 200);
        g->setColumnMinWidth(2, c.leftMin);
        g->setColumnMinWidth(3, c.rightMin);
        const int y = headerY(*g);
        const int b = boundary(*g, 2);
        move(*g, QPoint(b - 2, y));
        ASSERT_TRUE(g->resizeCursorShown()) << c.what;
        press(*g, QPoint(b - 2, y));
        EXPECT_TRUE(g->adjusting());
        // The drag goes in two steps, 10 and then 20 pixels from the press. The widths must match
        // the whole distance of 20, however many moves it took.
        move(*g, QPoint(b - 2 + c.dx / 2, y), Qt::LeftButton);
        move(*g, QPoint(b - 2 + c.dx, y), Qt::LeftButton);
        release(*g, QPoint(b - 2 + c.dx, y));
        EXPECT_EQ(g->columnWidth1(2), c.expLeft) << c.what;
        EXPECT_EQ(g->columnWidth1(3), c.expRight) << c.what;
        // The outer columns keep their 80 pixels: width passes only between the two columns at the
        // dragged edge.
        EXPECT_EQ(g->columnWidth1(1), 80) << c.what;
        EXPECT_EQ(g->columnWidth1(4), 80) << c.what;
    }
}

// A drag that reaches the strip at the right side is ignored there but not ended. When the pointer
// returns, the widths follow from the press position: from b - 1 to b + 4 is 5 pixels, so 80 and
// 20 become 85 and 15.
TEST_F(GridFixture, DragNearTheRightSideChangesNothingUntilItComesBack) {
    auto g = makeGrid<CColumnResize>(4, 330, 200);
    g->setColumnWidth1(4, 20);
    const int y = headerY(*g);
    const int b = boundary(*g, 3);
    move(*g, QPoint(b - 1, y));
    ASSERT_TRUE(g->resizeCursorShown());
    press(*g, QPoint(b - 1, y));
    move(*g, QPoint(330 - 14, y), Qt::LeftButton); // at the limit: nothing
    EXPECT_EQ(g->columnWidth1(3), 80);
    move(*g, QPoint(b + 4, y), Qt::LeftButton); // back inside: from the press position
    EXPECT_EQ(g->columnWidth1(3), 85);
    EXPECT_EQ(g->columnWidth1(4), 15);
    release(*g, QPoint(b + 4, y));
}

// Between press and release in a resize zone the owner hears neither MouseDown, MouseDrag nor a
// header click, but it does hear MouseUp. Anything an owner does on release must therefore cope
// with a release whose press it never saw.
TEST_F(GridFixture, ResizePressIsNotTheOwnersButItsReleaseIs) {
    auto g = makeGrid<CColumnResize>(4);
    int downs = 0, ups = 0, drags = 0;
    g->MouseDown = [&](int, int) {
        ++downs;
        return false;
    };
    g->MouseDrag = [&](int, int) {
        ++drags;
        return false;
    };
    g->MouseUp = [&](int, int) { ++ups; };
    int clicks = 0;
    g->ColumnHeaderClick = [&](int) {
        ++clicks;
        return false;
    };
    const int y = headerY(*g);
    const int b = boundary(*g, 1);
    move(*g, QPoint(b + 2, y));
    press(*g, QPoint(b + 2, y));
    move(*g, QPoint(b + 12, y), Qt::LeftButton);
    release(*g, QPoint(b + 12, y));
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 0); // a resize is not a header click
    EXPECT_EQ(g->columnWidth1(1), 90);

    // A press outside a zone is the owner's, and so is its answer.
    move(*g, QPoint(b + 40, y));
    // The event method is called directly to see its return value, which is the handler's own
    // answer: false here, true after the handler is replaced, and false when there is no handler.
    // The two calls that reach a handler make downs 2.
    EXPECT_FALSE(g->Event_MouseDown(b + 40, y));
    g->MouseDown = [&](int, int) {
        ++downs;
        return true;
    };
    EXPECT_TRUE(g->Event_MouseDown(b + 40, y));
    EXPECT_EQ(downs, 1 + 1);
    g->MouseDown = nullptr;
    EXPECT_FALSE(g->Event_MouseDown(b + 40, y));
}

TEST_F(GridFixture, OpeningResetsTheCursorStateAndRaisesOpen) {
    auto g = std::make_unique<CColumnResize>();
    int opens = 0;
    g->Open = [&] { ++opens; };
    g->show();
    QApplication::processEvents();
    g->open();
    // Both show() and open() have run by now, and the owner must have heard exactly one Open.
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(g->resizeCursorShown());
}

// ------------------------------------------------------------------------------------------------
// Sorting

namespace {
// Tags each row with its place in the list, so a test can trace a row back to where it stood
// before sorting. An empty list gives a shown grid without rows.
std::unique_ptr<CGridSort> sortGrid(const std::vector<QStringList>& rows, int columns = 2) {
    auto g = std::make_unique<CGridSort>();
    g->setColumnCount(columns);
    g->resize(400, 300);
    for (std::size_t i = 0; i < rows.size(); ++i) g->appendRow(makeRow(g.get(), rows[i], int(i)));
    g->show();
    QApplication::processEvents();
    return g;
}
// Hovers, presses and releases at the centre of the header cell, away from its edges, so that the
// gesture counts as a header click.
void clickHeader(StyleGrid& g, int column1) {
    int l, t, w, h;
    g.cellBounds(column1, 0, l, t, w, h);
    const QPoint p(l + w / 2, t + h / 2);
    move(g, p);
    press(g, p);
    release(g, p);
}
} // namespace

TEST(GridSort, SortOrdersByTextOrNumber) {
    struct Case {
        const char* what;
        QStringList keys;
        int factory;
        bool backwards;
        bool numeric;
        QStringList expected;
    };
    // As text "10" comes before "9" because '1' is less than '9'; factory 20 makes the column
    // compare as numbers, and NumericSort does so without it. Among the numbers "x" lands between
    // 9 and -3. Where letters differ only in case the capital comes first: the input has b before
    // B, the result B before b.
    const Case cases[] = {
        {"ascending text", {"b", "a", "c"}, 0, false, false, {"a", "b", "c"}},
        {"descending text", {"b", "a", "c"}, 0, true, false, {"c", "b", "a"}},
        {"numbers as text", {"9", "10"}, 0, false, false, {"10", "9"}},
        {"numeric column", {"9", "10"}, 20, false, false, {"9", "10"}},
        {"numeric descending", {"9", "10", "-3", "x"}, 20, true, false, {"10", "9", "x", "-3"}},
        {"NumericSort of a text column", {"100", "20", "3"}, 0, false, true, {"3", "20", "100"}},
        {"letter case ignored", {"b", "A", "a", "B"}, 0, false, false, {"A", "a", "B", "b"}},
        {"single row", {"z"}, 0, false, false, {"z"}},
    };
    for (const Case& c : cases) {
        std::vector<QStringList> rows;
        for (const QString& k : c.keys) rows.push_back({"x", k});
        auto g = sortGrid(rows);
        // The column's kind and the direction are set before the sort, which reads both.
        g->setColumnCellFactoryID(2, c.factory);
        g->setSortedBackwardsFlag(c.backwards);
        if (c.numeric)
            g->NumericSort(2);
        else
            g->Sort(2);
        EXPECT_EQ(column(*g, 2), c.expected) << c.what;
        EXPECT_EQ(g->sortIndicatorColumn(), 2) << c.what;
    }
}

// A column of date cells sorts by the cells' dates (year, month, day), whatever their texts say;
// cells that hold no date come after the dates, by text. Reversing keeps that order turned round.
TEST(GridSort, DateColumnsSortByTheirDates) {
    using framework::StyleGridCell;
    struct Cell {
        const char* text;
        qint64 date;
    };
    // A date with unknown parts has 0 for them, so it sorts before the fuller dates of the same
    // year or month: " 1981" (1981, 0, 0), then " May 1981" (1981, 5, 0), then "11 May 1981".
    const Cell cells[] = {
        {"11 May 1981", StyleGridCell::dateKey(1981, 5, 11)},
        {"23 Jun 1977", StyleGridCell::dateKey(1977, 6, 23)},
        {"unknown", StyleGridCell::noDate},
        {"3 May 1984", StyleGridCell::dateKey(1984, 5, 3)},
        {" May 1981", StyleGridCell::dateKey(1981, 5, 0)},
        {"", StyleGridCell::noDate},
        {"Abroad", StyleGridCell::noDate},
        {" 1981", StyleGridCell::dateKey(1981, 0, 0)},
    };
    auto g = sortGrid({});
    g->setColumnCount(2);
    for (const Cell& c : cells) {
        auto r = makeRow(g.get(), {"x", c.text});
        r->cell(2).sortDate = c.date;
        g->appendRow(r);
    }
    // Holds everything after the 1977 row, which is put in front when comparing. The texts at the
    // end have no date and follow in text order, the empty one first.
    const QStringList ascending = {" 1981", " May 1981", "11 May 1981", "3 May 1984", "", "Abroad", "unknown"};
    g->setColumnCellFactoryID(2, framework::StyleGridRowSink::dateCells);
    g->Sort(2);
    EXPECT_EQ(column(*g, 2), QStringList({"23 Jun 1977"}) + ascending);
    EXPECT_TRUE(g->lastWasByDate());
    g->Event_CornerBtnClick(); // the same column, reversed
    // The whole list is turned round, so the cells without a date come first when descending.
    QStringList descending = QStringList({"23 Jun 1977"}) + ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(column(*g, 2), descending);
}

// Rows put in place of the sorted ones, or added to them, are not in the sorted order: the sort mark
// goes, and the next click on that header sorts in the current direction instead of reversing it.
TEST(GridSort, RowsReplacedOrAddedClearTheSortMark) {
    const std::vector<std::function<void(CGridSort&)>> reloads = {
        [](CGridSort& g) {
            g.removeAllRows();
            g.appendRow(makeRow(&g, {"x", "b"}));
            g.appendRow(makeRow(&g, {"x", "a"}));
        },
        [](CGridSort& g) {
            g.setRows({makeRow(&g, {"x", "b"}), makeRow(&g, {"x", "a"})});
        },
        [](CGridSort& g) {
            // Drawing is locked while the rows are replaced by a maker for two rows. The maker
            // holds the grid by reference, so it must not be called once the grid is gone.
            g.setLockDrawing(true);
            g.gridModel()->setRowsMadeOnDemand(2, [&g](int r) { return makeRow(&g, {"x", r == 0 ? "b" : "a"}); });
            g.setLockDrawing(false);
        },
        [](CGridSort& g) {
            g.appendRows({makeRow(&g, {"x", "0"})});
        },
    };
    for (std::size_t i = 0; i < reloads.size(); ++i) {
        auto g = sortGrid({{"x", "c"}, {"x", "a"}});
        // This first click sorts ascending. After the reload the next click must give "a" on top,
        // or "0" in the last case, where the added row joins "a" and "c"; a reversal would put "b"
        // or "c" there.
        clickHeader(*g, 2);
        ASSERT_EQ(g->sortIndicatorColumn(), 2);
        ASSERT_TRUE(g->horizontalHeader()->isSortIndicatorShown());
        reloads[i](*g);
        EXPECT_EQ(g->sortIndicatorColumn(), 0) << "reload " << i;
        EXPECT_FALSE(g->horizontalHeader()->isSortIndicatorShown()) << "reload " << i;
        clickHeader(*g, 2);
        EXPECT_EQ(g->cellText(0, 2), i == 3 ? "0" : "a") << "reload " << i << ": ascending again";
        EXPECT_EQ(g->sortIndicatorColumn(), 2) << "reload " << i;
    }
    // Swapping rows and changing cells keep it.
    auto g = sortGrid({{"x", "c"}, {"x", "a"}});
    clickHeader(*g, 2);
    g->setCellText(0, 1, "y");
    // After the click the order is a, c, so this removes "c". What remains is still in sorted
    // order, and the mark stays.
    g->removeRow(1);
    EXPECT_EQ(g->sortIndicatorColumn(), 2);
}

TEST(GridSort, RowsMoveWholeWithTheirItemData) {
    auto g = sortGrid({{"3", "c"}, {"1", "a"}, {"2", "b"}});
    g->Sort(2);
    EXPECT_EQ(column(*g, 1), QStringList({"1", "2", "3"}));
    // The rows were tagged 0, 1, 2 for c, a, b. After the sort "a" is on top with tag 1 and "c"
    // last with tag 0, so the item data moved with the texts.
    EXPECT_EQ(std::dynamic_pointer_cast<Tag>(g->row(0)->itemData)->n, 1);
    EXPECT_EQ(std::dynamic_pointer_cast<Tag>(g->row(2)->itemData)->n, 0);
}

TEST(GridSort, ColumnsOutsideTheGridAreIgnored) {
    auto g = sortGrid({{"b", "2"}, {"a", "1"}});
    g->Sort(2);
    const QStringList before = column(*g, 1);
    // Columns are valid from 1 to 2 here. A refused sort must leave the order, the mark and the
    // remembered column as the earlier sort set them.
    for (int c : {0, -1, 3}) {
        g->Sort(c);
        g->NumericSort(c);
        EXPECT_EQ(column(*g, 1), before);
        EXPECT_EQ(g->sortIndicatorColumn(), 2);
        EXPECT_EQ(g->lastSortColumn(), 2);
    }
}

TEST(GridSort, PartialRangeSortsOnlyThoseRows) {
    auto g = sortGrid({{"x", "d"}, {"x", "c"}, {"x", "b"}, {"x", "a"}});
    // The range counts rows from 1 and includes both ends: rows 2 and 3 hold c and b and become b
    // and c, while d and a stay. The next call sorts rows 3 and 4, turning c, a into a, c.
    g->Sort(2, 2, 3);
    EXPECT_EQ(column(*g, 2), QStringList({"d", "b", "c", "a"}));
    g->Sort(2, 3, 99); // the range ends at the last row
    EXPECT_EQ(column(*g, 2), QStringList({"d", "b", "a", "c"}));
}

TEST(GridSort, LargeRandomSortMatchesAReferenceOrder) {
    // The seed is fixed, so every run sorts the same keys.
    std::mt19937 rng(7);
    std::vector<QStringList> rows;
    QStringList keys;
    for (int i = 0; i < 3000; ++i) {
        QString k;
        // The limit is drawn anew on each pass but is at least 1 and at most 4, so a key has one
        // to four letters from a to e. That allows 780 different keys, so 3000 rows are certain to
        // hold duplicates. Equal keys are the same text, so the order among them cannot upset the
        // comparison, nor the reversed one below.
        for (int n = 0; n < 1 + int(rng() % 4); ++n) k += QChar('a' + int(rng() % 5));
        rows.push_back({QString::number(i), k});
        keys << k;
    }
    auto g = sortGrid(rows);
    g->Sort(2);
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return CGridSort::StrComp(a, b) < 0; });
    EXPECT_EQ(column(*g, 2), keys);
    g->setSortedBackwardsFlag(true);
    g->Sort(2);
    std::reverse(keys.begin(), keys.end());
    EXPECT_EQ(column(*g, 2), keys);
}

TEST(GridSort, HeaderClicksSortAndReverse) {
    auto g = sortGrid({{"2", "b"}, {"1", "c"}, {"3", "a"}});
    clickHeader(*g, 2);
    EXPECT_EQ(column(*g, 2), QStringList({"a", "b", "c"}));
    // The header's sections count from 0, so column 2 is section 1.
    EXPECT_EQ(g->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(g->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(*g, 2);
    EXPECT_EQ(column(*g, 2), QStringList({"c", "b", "a"}));
    EXPECT_EQ(g->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    clickHeader(*g, 2);
    EXPECT_EQ(column(*g, 2), QStringList({"a", "b", "c"}));
    // Another column is sorted in the current direction.
    clickHeader(*g, 2);
    // The click before left the direction descending, so column 1 comes out as 3, 2, 1 at its
    // first click.
    clickHeader(*g, 1);
    EXPECT_EQ(column(*g, 1), QStringList({"3", "2", "1"}));
    EXPECT_FALSE(g->lockDrawing());
}

TEST(GridSort, CornerButtonReversesTheLastSortedColumn) {
    auto g = sortGrid({{"b", "2"}, {"a", "3"}, {"c", "1"}});
    // Before any sort: column 1 in the direction opposite to the starting one.
    QTest::mouseClick(g->cornerButton(), Qt::LeftButton);
    EXPECT_EQ(column(*g, 1), QStringList({"c", "b", "a"}));
    clickHeader(*g, 2); // descending, as the direction now is
    EXPECT_EQ(column(*g, 2), QStringList({"3", "2", "1"}));
    // The last sorted column is now 2, so the button turns that one round and no longer column 1.
    QTest::mouseClick(g->cornerButton(), Qt::LeftButton);
    EXPECT_EQ(column(*g, 2), QStringList({"1", "2", "3"}));
}

TEST(GridSort, OwnerCanKeepTheGridFromSorting) {
    auto g = sortGrid({{"b", "2"}, {"a", "1"}});
    int asked = 0;
    // Answering true tells the grid that the owner has dealt with the click. The handler gets the
    // column counted from 1, and neither the order nor the sort mark changes.
    g->ColumnHeaderMouseClick = [&](int c) {
        asked = c;
        return true;
    };
    g->CornerBtnClick = [&] { return true; };
    clickHeader(*g, 1);
    QTest::mouseClick(g->cornerButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(column(*g, 1), QStringList({"b", "a"}));
    EXPECT_FALSE(g->horizontalHeader()->isSortIndicatorShown());

    // An owner's Open handler may switch header sorting off; the grid's opening sets it on first.
    auto h = std::make_unique<CGridSort>();
    h->HandleColumnHeaderClicks = false;
    // The flag was false before the grid was shown, so finding it true here shows that opening
    // sets it before the handler runs. Switching it off in the handler therefore lasts, and the
    // click below leaves b, a.
    h->Open = [&] {
        EXPECT_TRUE(h->HandleColumnHeaderClicks);
        h->HandleColumnHeaderClicks = false;
    };
    h->setColumnCount(1);
    h->appendRow(makeRow(h.get(), {"b"}));
    h->appendRow(makeRow(h.get(), {"a"}));
    h->resize(200, 200);
    h->show();
    QApplication::processEvents();
    clickHeader(*h, 1);
    EXPECT_EQ(column(*h, 1), QStringList({"b", "a"}));
}

TEST(GridSort, HeaderClickOnAnEmptyGridIsHarmless) {
    auto g = sortGrid({});
    clickHeader(*g, 1);
    QTest::mouseClick(g->cornerButton(), Qt::LeftButton);
    EXPECT_EQ(g->rowCount(), 0);
    // The click still marks column 1 as sorted, although there are no rows to order.
    EXPECT_EQ(g->sortIndicatorColumn(), 1);
}

TEST(GridSort, SelectionFollowsTheSelectedRow) {
    auto g = sortGrid({{"b", "2"}, {"a", "1"}, {"c", "3"}});
    g->selectRow0(0); // "b"
    g->Sort(1);
    // The selected row "b" moves from index 0 to index 1 when "a" goes above it, and the selection
    // moves with it instead of staying on the position.
    EXPECT_EQ(g->selectedRow(), 1);
    EXPECT_EQ(g->cellText(g->selectedRow(), 1), "b");
}

TEST_F(GridFixture, CellsPaintColoursBarsAndPictures) {
    auto g = makeGrid<StyleGrid>(5);
    g->setDefaultRowHeight(20);
    auto r = std::make_shared<StyleGridRow>(g.get());
    r->cell(1).backColor = QColor(250, 0, 0);
    auto& bar = r->recreateCell(2, framework::StyleGridCell::Bar);
    // 50 of 100 fills half of an 80 pixel cell, so the sample 10 pixels in shows the filled colour
    // and the one 70 pixels in the empty one.
    bar.barValue = 50;
    bar.barMaximum = 100;
    auto green = std::make_shared<framework::Picture>(10, 10);
    green->image().fill(QColor(0, 200, 0));
    auto& pic = r->recreateCell(3, framework::StyleGridCell::PictureCell);
    pic.picture = green;
    auto& empty = r->recreateCell(4, framework::StyleGridCell::Bar);
    empty.barMaximum = 0; // no range: an empty bar, no division
    empty.barValue = 5;
    r->cell(5).text = "\nTwo lines";
    g->appendRow(r);
    QApplication::processEvents();
    const QImage shot = g->viewport()->grab().toImage();
    int l, t, w, h;
    // The picture is taken of the viewport while cellBounds() answers in grid coordinates, so the
    // cell's corner is mapped before the offsets are added. The sum is used directly as an image
    // pixel, which assumes a device pixel ratio of 1.
    auto at = [&](int col, int dx, int dy) {
        g->cellBounds(col, 1, l, t, w, h);
        const QPoint vp = g->viewport()->mapFrom(g.get(), QPoint(l, t));
        return QColor(shot.pixel(vp.x() + dx, vp.y() + dy));
    };
    EXPECT_EQ(at(1, 40, 10), QColor(250, 0, 0));
    EXPECT_EQ(at(2, 10, 10), QColor(70, 130, 200)); // filled half
    EXPECT_EQ(at(2, 70, 10), QColor(240, 240, 240)); // empty half
    EXPECT_EQ(at(3, 3 + 5, 10), QColor(0, 200, 0));
    EXPECT_EQ(at(4, 10, 10), QColor(240, 240, 240));
}

TEST_F(GridFixture, ResizingColumnsLeavesTheSelectionAlone) {
    auto g = makeGrid<CColumnResize>(3);
    for (int i = 0; i < 5; ++i) g->appendRow(makeRow(g.get(), {QString::number(i), "b", "c"}));
    g->selectRow0(3);
    // The spy is made after the row is selected, so that selection is not counted and the expected
    // number of changes is 0.
    QSignalSpy changes(g.get(), &StyleGrid::rowSelectionChanged);
    const int y = headerY(*g);
    const int b = boundary(*g, 1);
    move(*g, QPoint(b - 1, y));
    press(*g, QPoint(b - 1, y));
    // Ten moves of one pixel give the view ten chances to take the drag for a selection. The
    // pointer ends at b + 9, 10 pixels from the press, hence the width of 90.
    for (int dx = 1; dx <= 10; ++dx) move(*g, QPoint(b - 1 + dx, y), Qt::LeftButton);
    release(*g, QPoint(b + 9, y));
    EXPECT_EQ(g->columnWidth1(1), 90);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(g->selectedRow(), 3);
}
