#include "CGridSort.h"

#include <algorithm>
#include <vector>

#include "framework/TextUtil.h"

CGridSort::CGridSort(QWidget* parent) : CColumnResize(parent) {
    setRenderSortOrder(true);
}

void CGridSort::raiseOpen() {
    HandleColumnHeaderClicks = true;
    HandleCornerButtonClicks = true;
    m_iColumn = 1;
    CColumnResize::raiseOpen();
}

void CGridSort::Event_ColumnHeaderClick(int column1) {
    const bool handled = ColumnHeaderMouseClick ? ColumnHeaderMouseClick(column1) : false;
    if (!HandleColumnHeaderClicks || handled)
        return;
    const bool wasLocked = lockDrawing();
    setLockDrawing(true);
    if (column1 == sortIndicatorColumn()) {
        setSortedBackwardsFlag(!sortedBackwardsFlag());
        if (m_bLastWasNumeric)
            NumericSort(m_iColumn);
        else
            Sort(m_iColumn);
    } else {
        Sort(column1);
    }
    setLockDrawing(wasLocked);
}

void CGridSort::Event_CornerBtnClick() {
    const bool handled = CornerBtnClick ? CornerBtnClick() : false;
    if (!HandleCornerButtonClicks || handled)
        return;
    setSortedBackwardsFlag(!sortedBackwardsFlag());
    if (m_bLastWasNumeric)
        NumericSort(m_iColumn);
    else
        Sort(m_iColumn);
}

void CGridSort::Sort(int column) {
    Sort(column, 1, rowCount());
}

void CGridSort::NumericSort(int column) {
    NumericSort(column, 1, rowCount());
}

void CGridSort::Sort(int column, int firstRow, int lastRow) {
    if (column < 1 || column > columnCount())
        return;
    runSort(column, firstRow, lastRow, columnCellFactoryID(column) == 20);
}

void CGridSort::NumericSort(int column, int firstRow, int lastRow) {
    if (column < 1 || column > columnCount())
        return;
    runSort(column, firstRow, lastRow, true);
}

void CGridSort::runSort(int column, int firstRow, int lastRow, bool numeric) {
    setSortIndicatorColumn(column);
    m_bLastWasNumeric = numeric;
    m_iColumn = column;
    m_iSortOrder = sortedBackwardsFlag() ? 1 : -1;
    // Only existing data rows are sorted; a range of fewer than two rows stays as it is.
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, rowCount());
    if (lastRow - firstRow < 1)
        return;
    const bool wasLocked = lockDrawing();
    if (!wasLocked)
        setLockDrawing(true);
    if (numeric)
        pNumericSort(firstRow, lastRow);
    else
        pSort(firstRow, lastRow);
    if (!wasLocked)
        setLockDrawing(false);
}

int CGridSort::StrComp(const QString& a, const QString& b) {
    int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (c == 0)
        c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CGridSort::pNumComp(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

const QString& CGridSort::key(int row1) const {
    return gridModel()->rowPointer(row1 - 1)->cellText(m_iColumn);
}

// Quicksort by the texts of column m_iColumn. The scans pass over rows that compare to the pivot
// as m_iSortOrder, so -1 sorts ascending and +1 descending. The smaller part is sorted by recursion
// and the larger one by the loop, so the stack stays shallow on any input.
void CGridSort::pSort(int first, int last) {
    while (first < last) {
        const QString pivot = key((first + last) / 2);
        int i = first, j = last;
        do {
            while (StrComp(key(i), pivot) == m_iSortOrder)
                ++i;
            while (StrComp(pivot, key(j)) == m_iSortOrder)
                --j;
            if (i <= j) {
                swapRows(i - 1, j - 1);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - first < last - i) {
            if (first < j)
                pSort(first, j);
            first = i;
        } else {
            if (i < last)
                pSort(i, last);
            last = j;
        }
    }
}

// The same quicksort by the leading numbers of the cell texts. The numbers are read once and
// exchanged together with their rows.
void CGridSort::pNumericSort(int first, int last) {
    if (last - first < 1)
        return;
    std::vector<int> keys(std::size_t(last - first + 1));
    for (int r = first; r <= last; ++r)
        keys[std::size_t(r - first)] = framework::Val(key(r));
    const int base = first;
    auto k = [&](int row1) { return keys[std::size_t(row1 - base)]; };
    std::function<void(int, int)> sortRange = [&](int lo, int hi) {
        while (lo < hi) {
            const int pivot = k((lo + hi) / 2);
            int i = lo, j = hi;
            do {
                while (pNumComp(k(i), pivot) == m_iSortOrder)
                    ++i;
                while (pNumComp(pivot, k(j)) == m_iSortOrder)
                    --j;
                if (i <= j) {
                    swapRows(i - 1, j - 1);
                    std::swap(keys[std::size_t(i - base)], keys[std::size_t(j - base)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - lo < hi - i) {
                if (lo < j)
                    sortRange(lo, j);
                lo = i;
            } else {
                if (i < hi)
                    sortRange(i, hi);
                hi = j;
            }
        }
    };
    sortRange(first, last);
}
