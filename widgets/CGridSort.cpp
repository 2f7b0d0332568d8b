#include "CGridSort.h"

#include <algorithm>
#include <vector>

#include "framework/TextUtil.h"

CGridSort::CGridSort(QWidget* parent) : CColumnResize(parent) { setRenderSortOrder(true); }

void CGridSort::raiseOpen() {
    HandleColumnHeaderClicks = true;
    HandleCornerButtonClicks = true;
    m_iColumn = 1;
    CColumnResize::raiseOpen();
}

void CGridSort::Event_ColumnHeaderClick(int column1) {
    const bool handled = ColumnHeaderMouseClick ? ColumnHeaderMouseClick(column1) : false;
    if (!HandleColumnHeaderClicks || handled) return;
    const bool wasLocked = lockDrawing();
    setLockDrawing(true);
    if (column1 == sortIndicatorColumn()) {
        setSortedBackwardsFlag(!sortedBackwardsFlag());
        sortAgain();
    } else {
        Sort(column1);
    }
    setLockDrawing(wasLocked);
}

void CGridSort::Event_CornerBtnClick() {
    const bool handled = CornerBtnClick ? CornerBtnClick() : false;
    if (!HandleCornerButtonClicks || handled) return;
    setSortedBackwardsFlag(!sortedBackwardsFlag());
    sortAgain();
}

void CGridSort::sortAgain() {
    if (m_lastKind == Kind::Number)
        NumericSort(m_iColumn);
    else
        Sort(m_iColumn);
}

void CGridSort::Sort(int column) { Sort(column, 1, rowCount()); }

void CGridSort::NumericSort(int column) { NumericSort(column, 1, rowCount()); }

void CGridSort::Sort(int column, int firstRow, int lastRow) {
    if (column < 1 || column > columnCount()) return;
    // Rows made when first read declare their columns' kinds as they are made.
    if (firstRow >= 1 && firstRow <= rowCount()) gridModel()->rowPointer(firstRow - 1);
    const int factory = columnCellFactoryID(column);
    runSort(column, firstRow, lastRow,
            factory == numberCells ? Kind::Number : (factory == dateCells ? Kind::Date : Kind::Text));
}

void CGridSort::NumericSort(int column, int firstRow, int lastRow) {
    if (column < 1 || column > columnCount()) return;
    runSort(column, firstRow, lastRow, Kind::Number);
}

void CGridSort::runSort(int column, int firstRow, int lastRow, Kind kind) {
    setSortIndicatorColumn(column);
    m_lastKind = kind;
    m_iColumn = column;
    m_iSortOrder = sortedBackwardsFlag() ? 1 : -1;
    // Only existing data rows are sorted; a range of fewer than two rows stays as it is.
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, rowCount());
    if (lastRow - firstRow < 1) return;
    const bool wasLocked = lockDrawing();
    if (!wasLocked) setLockDrawing(true);
    switch (kind) {
    case Kind::Number: pNumericSort(firstRow, lastRow); break;
    case Kind::Date: pDateSort(firstRow, lastRow); break;
    case Kind::Text: pSort(firstRow, lastRow); break;
    }
    if (!wasLocked) setLockDrawing(false);
}

namespace {

// A text key: the case-folded text for the first comparison, the text itself to break ties.
struct TextKey {
    QString folded;
    QString text;
};

int threeWay(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

int compareKeys(const TextKey& a, const TextKey& b) {
    const int c = QString::compare(a.folded, b.folded, Qt::CaseSensitive);
    return threeWay(c != 0 ? c : QString::compare(a.text, b.text, Qt::CaseSensitive));
}

// A date key: the cell's date, and for a cell that holds none its text (dates need no text).
struct DateKey {
    qint64 date;
    TextKey text;
};

int compareDates(const DateKey& a, const DateKey& b) {
    if (a.date != b.date) return a.date < b.date ? -1 : 1; // noDate is the greatest
    return a.date == framework::StyleGridCell::noDate ? compareKeys(a.text, b.text) : 0;
}

// Quicksort of rows first to last (1-based) whose keys are keys[row - first]. The scans pass over
// rows that compare to the pivot as `order`, so -1 sorts ascending and +1 descending. Rows are
// exchanged with swap(row0a, row0b) and their keys with them. The smaller part is sorted by
// recursion and the larger one by the loop, so the stack stays shallow on any input.
template <class Key, class Compare, class Swap>
void quicksort(std::vector<Key>& keys, int base, int first, int last, int order, Compare cmp, Swap swapRows) {
    while (first < last) {
        const Key pivot = keys[std::size_t((first + last) / 2 - base)];
        int i = first, j = last;
        do {
            while (cmp(keys[std::size_t(i - base)], pivot) == order) ++i;
            while (cmp(pivot, keys[std::size_t(j - base)]) == order) --j;
            if (i <= j) {
                swapRows(i - 1, j - 1);
                std::swap(keys[std::size_t(i - base)], keys[std::size_t(j - base)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - first < last - i) {
            if (first < j) quicksort(keys, base, first, j, order, cmp, swapRows);
            first = i;
        } else {
            if (i < last) quicksort(keys, base, i, last, order, cmp, swapRows);
            last = j;
        }
    }
}

} // namespace

int CGridSort::StrComp(const QString& a, const QString& b) {
    return compareKeys(TextKey{a.toCaseFolded(), a}, TextKey{b.toCaseFolded(), b});
}

int CGridSort::pNumComp(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

const QString& CGridSort::key(int row1) const { return gridModel()->rowPointer(row1 - 1)->cellText(m_iColumn); }

// Sorts by the texts of column m_iColumn, compared lexicographically with letter case ignored
// first. The keys are read once and exchanged together with their rows.
void CGridSort::pSort(int first, int last) {
    if (last - first < 1) return;
    std::vector<TextKey> keys(std::size_t(last - first + 1));
    for (int r = first; r <= last; ++r) {
        TextKey& k = keys[std::size_t(r - first)];
        k.text = key(r);
        k.folded = k.text.toCaseFolded();
    }
    gridModel()->beginBulk();
    // Lambdas rather than function pointers, so each sort's comparison is inlined into its loop.
    quicksort(
        keys, first, first, last, m_iSortOrder, [](const TextKey& a, const TextKey& b) { return compareKeys(a, b); },
        [this](int a, int b) { swapRows(a, b); });
    gridModel()->endBulk();
}

// The same quicksort by the leading numbers of the cell texts.
void CGridSort::pNumericSort(int first, int last) {
    if (last - first < 1) return;
    std::vector<int> keys(std::size_t(last - first + 1));
    for (int r = first; r <= last; ++r) keys[std::size_t(r - first)] = framework::Val(key(r));
    gridModel()->beginBulk();
    quicksort(
        keys, first, first, last, m_iSortOrder, [](int a, int b) { return pNumComp(a, b); },
        [this](int a, int b) { swapRows(a, b); });
    gridModel()->endBulk();
}

void CGridSort::pDateSort(int first, int last) {
    if (last - first < 1) return;
    std::vector<DateKey> keys(std::size_t(last - first + 1));
    for (int r = first; r <= last; ++r) {
        DateKey& k = keys[std::size_t(r - first)];
        const framework::StyleGridCell* cell = gridModel()->rowPointer(r - 1)->cellIfAny(m_iColumn);
        k.date = cell ? cell->sortDate : framework::StyleGridCell::noDate;
        if (k.date == framework::StyleGridCell::noDate && cell) {
            k.text.text = cell->text;
            k.text.folded = cell->text.toCaseFolded();
        }
    }
    gridModel()->beginBulk();
    quicksort(
        keys, first, first, last, m_iSortOrder, [](const DateKey& a, const DateKey& b) { return compareDates(a, b); },
        [this](int a, int b) { swapRows(a, b); });
    gridModel()->endBulk();
}
