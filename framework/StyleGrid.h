#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QCursor>
#include <QItemSelection>
#include <QFont>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "Object.h"
#include "Picture.h"
#include "StyleGridRow.h"

class QToolButton;

namespace framework {

class StyleGrid;

// The table model behind a styled grid: a vector of rows and column headings.
//
// Bulk mode (beginBulk/endBulk, nested by counting): changes made meanwhile send no signal; the
// end sends one reset when rows were added, removed or replaced, else one dataChanged when cells
// changed or rows were swapped. Readers in between see the current rows.
class StyleGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StyleGridModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setColumnCount(int n);
    void setHeading(int column1, const QString& text);
    QString heading(int column1) const;
    void appendRow(StyleGridRowPtr row);
    void appendRows(std::vector<StyleGridRowPtr> rows); // one model reset/insert for many rows
    void insertRowAt(int row0, StyleGridRowPtr row);
    void removeRowAt(int row0);
    void removeAllRows();
    void setRows(std::vector<StyleGridRowPtr> rows); // replaces all rows at once
    // Replaces all rows by `count` rows that `make(row0)` builds when one is first read (painted,
    // asked for, sorted, moved); a row once made is kept. Readers see the rows setRows would give
    // with the same rows; only the work moves to the rows that are looked at. Rows made this way
    // keep the grid's default height.
    void setRowsMadeOnDemand(int count, std::function<StyleGridRowPtr(int row0)> make);
    StyleGridRowPtr row(int row0) const;
    StyleGridRow* rowPointer(int row0) const { // no bounds check: 0 <= row0 < rowCount
        const StyleGridRowPtr& r = m_rows[std::size_t(row0)];
        return r ? r.get() : makeRow(row0);
    }
    const std::vector<StyleGridRowPtr>& rows() const {
        makeAllRows();
        return m_rows;
    }
    void rowChanged(int row0);
    void swapRows(int row0a, int row0b);

    void beginBulk();
    void endBulk();
    bool inBulk() const { return m_bulk > 0; }

private:
    friend class StyleGrid;
    void rowsAddedOrReplaced() {
        if (m_rowsAdded) m_rowsAdded();
    }
    std::function<void()> m_rowsAdded; // the grid's: rows no longer follow its last sort
    StyleGridRow* makeRow(int row0) const;
    void makeAllRows() const; // before rows move, and for readers of all rows
    // Null entries are rows not made yet (only while m_make is set).
    mutable std::vector<StyleGridRowPtr> m_rows;
    mutable std::function<StyleGridRowPtr(int)> m_make; // dropped once every row is made
    std::vector<QString> m_headings;
    int m_columns = 1;
    int m_bulk = 0;
    bool m_bulkStructure = false;
    bool m_bulkData = false;
};

// Paints the cells of a styled grid: text, pictures, bar cells, colours, indents, alignment.
class StyleGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StyleGridDelegate(StyleGrid* grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    StyleGrid* m_grid;
};

// The styled grid control: a QTableView over a StyleGridModel.
//
// Coordinates of the mouse events and hit tests are the grid's own (0,0 its top left corner, the
// header row included). Columns are numbered from 1; rows in hit tests from 1, the header row 0.
//
// Events: the Event_* members are the grid's own handlers (subclasses override them); the
// std::function members are the owner's events, raised by the default handlers. An owner event that
// is not set does nothing and answers false.
//
// Drawing can be switched off during bulk changes (setDrawingEnabled(false) / setLockDrawing(true)):
// rows added meanwhile are shown in one model change when drawing is switched on again.
class StyleGrid : public QTableView, public StyleGridRowSink {
    Q_OBJECT
public:
    explicit StyleGrid(QWidget* parent = nullptr);
    ~StyleGrid() override;
    StyleGridModel* gridModel() const { return m_model; }

    int rowCount() const { return m_model->rowCount(); }
    void setColumnCount(int n);
    int columnCount() const { return m_model->columnCount(); }
    void setHeading(int column1, const QString& text) { m_model->setHeading(column1, text); }
    void appendRow(StyleGridRowPtr row) override;
    void appendRows(std::vector<StyleGridRowPtr> rows);
    void insertRow(int row0, StyleGridRowPtr row);
    void removeRow(int row0);
    void removeAllRows() override;
    void setRows(std::vector<StyleGridRowPtr> rows);
    StyleGridRowPtr row(int row0) const { return m_model->row(row0); }
    QString cellText(int row0, int column1) const;
    void setCellText(int row0, int column1, const QString& text);
    void swapRows(int row0a, int row0b);
    // Tells the grid that the cells of a row were changed in place.
    void rowChanged(int row0) { m_model->rowChanged(row0); }

    void setDrawingEnabled(bool on) override;
    bool drawingEnabled() const { return m_drawing; }
    void setLockDrawing(bool on) { setDrawingEnabled(!on); }
    bool lockDrawing() const { return !m_drawing; }

    int defaultRowHeight() const;
    void setDefaultRowHeight(int h);
    int columnWidth1(int column1) const;
    void setColumnWidth1(int column1, int width);
    int columnMinWidth(int column1) const;
    void setColumnMinWidth(int column1, int width);
    // The column's cell factory: numberCells (20) and dateCells sort by the cells' numbers and
    // dates, other values by their texts.
    int columnCellFactoryID(int column1) const;
    void setColumnCellFactoryID(int column1, int id) override;

    // Selected rows (0-based) in ascending order; the first selected row or -1.
    std::vector<int> selectedRows() const;
    int selectedRow() const;
    void selectRow0(int row0);

    // Hit tests in the grid's coordinates. cellFromPoint gives false and -1, -1 outside any cell;
    // row 0 is the header row. cellBounds gives false for a cell that does not exist.
    bool cellFromPoint(int x, int y, int& column1, int& row1) const;
    bool cellBounds(int column1, int row1, int& left, int& top, int& width, int& height) const;

    // The sorted-column mark in the header and the direction flag (true: descending).
    int sortIndicatorColumn() const { return m_sortColumn; }
    void setSortIndicatorColumn(int column1);
    bool sortedBackwardsFlag() const { return m_sortBackwards; }
    void setSortedBackwardsFlag(bool on);
    bool renderSortOrder() const { return m_renderSortOrder; }
    void setRenderSortOrder(bool on);

    // Set during a mouse-down handler: the grid does none of its own actions for that press.
    bool cancelEventAction = false;

    // The data row (0-based) under the last press in the cell area; -1 for a press in the header or
    // below the rows. A drag of the press carries this row, whatever the pointer crossed since.
    int pressedRow() const { return m_pressRow0; }

    // The grid's mouse cursor (set on the grid and its header and cell areas).
    void setMouseCursor(const QCursor& cursor);
    const QCursor& mouseCursor() const { return m_cursor; }

    // The button in the top right corner, above the vertical scroll bar.
    QToolButton* cornerButton() const { return m_corner; }

    // Raises Event_Open once; called by the first show, or by the owner after wiring its events.
    void open();
    bool isOpen() const { return m_opened; }

    // Owner events. MouseDrag answers true when it has run a drag-and-drop of its own: the drop
    // ended the press (its release went to the drag), so the grid ends its own handling of the
    // press there and gives back the selection that the press made.
    std::function<bool(int, int)> MouseDown;
    std::function<bool(int, int)> MouseDrag;
    std::function<void(int, int)> MouseUp;
    std::function<void(int, int)> MouseMove;
    std::function<bool(int)> ColumnHeaderClick;
    std::function<bool()> CornerBtnClick;
    std::function<void()> Open;

    // The grid's own handlers.
    virtual bool Event_MouseDown(int x, int y);
    virtual bool Event_MouseDrag(int x, int y);
    virtual void Event_MouseUp(int x, int y);
    virtual void Event_MouseMove(int x, int y);
    virtual void Event_ColumnHeaderClick(int column1);
    virtual void Event_CornerBtnClick();
    virtual void Event_Open();

signals:
    void rowSelectionChanged();
    void cellDoubleClicked(int row0, int column1);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateSortIndicator();
    void applyRowHeights(int fromRow0);
    bool m_customHeights = false; // a row was given a height of its own since the rows were last replaced
    bool pressEvent(QWidget* area, QMouseEvent* me);
    void endPressTakenByDrag();
    StyleGridModel* m_model;
    StyleGridDelegate* m_delegate;
    QToolButton* m_corner = nullptr;
    bool m_drawing = true;
    bool m_opened = false;
    bool m_pressTaken = false; // the current press is handled by the events, not the view
    bool m_pressActive = false;
    int m_pressRow0 = -1;
    bool m_pressKept = false; // the selection the press made is remembered in the two below
    QItemSelection m_pressSelection;
    QPersistentModelIndex m_pressCurrent;
    int m_sortColumn = 0;
    bool m_sortBackwards = false;
    bool m_renderSortOrder = false;
    std::vector<StyleGridRowPtr> m_lockedSelection;
    std::vector<int> m_minWidths;
    std::vector<int> m_cellFactories;
    QCursor m_cursor;
};

} // namespace framework
