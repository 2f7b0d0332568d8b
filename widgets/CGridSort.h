#pragma once
#include <functional>

#include "CColumnResize.h"

// The list grid: a column-resizing grid whose rows are sorted by a click on a column header (a
// second click on the same header reverses the order) and reversed by the corner button. Rows are
// reordered in place by swapping whole rows, so cells and item data move together.
class CGridSort : public CColumnResize {
    Q_OBJECT
public:
    explicit CGridSort(QWidget* parent = nullptr);

    bool HandleColumnHeaderClicks = true;
    bool HandleCornerButtonClicks = true;

    // Owner event: answer true when the click was handled and the grid must not sort. (The owner's
    // corner event is the grid's CornerBtnClick, answering the same way.)
    std::function<bool(int)> ColumnHeaderMouseClick;

    void Sort(int column);
    void Sort(int column, int firstRow, int lastRow);
    void NumericSort(int column);
    void NumericSort(int column, int firstRow, int lastRow);

    void Event_ColumnHeaderClick(int column1) override;
    void Event_CornerBtnClick() override;

    int lastSortColumn() const { return m_iColumn; }
    bool lastWasNumeric() const { return m_lastKind == Kind::Number; }
    bool lastWasByDate() const { return m_lastKind == Kind::Date; }

    // Three-way comparisons used by the sorts: texts lexicographically (letter case ignored, then
    // respected), numbers as numbers.
    static int StrComp(const QString& a, const QString& b);
    static int pNumComp(int a, int b);

protected:
    void raiseOpen() override;
    void pSort(int first, int last);
    void pNumericSort(int first, int last);
    // By the cells' dates (StyleGridCell::sortDate); cells that hold no date after them, by text.
    void pDateSort(int first, int last);

    enum class Kind { Text, Number, Date };
    Kind m_lastKind = Kind::Text; // how the last sort compared
    int m_iColumn = 1;
    int m_iSortOrder = -1;

private:
    void runSort(int column, int firstRow, int lastRow, Kind kind);
    void sortAgain(); // the last sorted column, the same way, in the current direction
    const QString& key(int row1) const;
};
