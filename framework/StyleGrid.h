#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>
#include <QTableView>
#include <memory>
#include <vector>

#include "Object.h"
#include "Picture.h"

namespace framework {

class StyleGrid;

// One cell of a styled grid row. Kind: text (with an optional picture beside it), a picture cell,
// or a bar cell (a horizontal bar filled to barValue of barMaximum).
struct StyleGridCell {
    enum Kind { Text = 0, PictureCell = 1, Bar = 2 };
    int kind = Text;
    QString text;
    int leftIndent = 0;
    int alignment = 0;           // 0 default (left), 1 left, 2 centre, 3 right
    PicturePtr picture;
    int pictureOffsetX = 0;
    int pictureOffsetY = 0;
    double barValue = 0;
    double barMaximum = 100;
    QColor textColor;            // invalid: the grid's default
    QColor backColor;            // invalid: none
    bool bold = false;
};

// A row made for a given grid: cells addressed by column number from 1, and item data (the record).
class StyleGridRow : public Object {
public:
    explicit StyleGridRow(StyleGrid* grid = nullptr);
    StyleGrid* grid() const { return m_grid; }
    StyleGridCell& cell(int column1);            // grows the row as needed
    const StyleGridCell* cellIfAny(int column1) const;
    int cellCount() const { return int(m_cells.size()); }
    ObjectPtr itemData;
    int height = -1;                             // -1: the grid's default row height

private:
    StyleGrid* m_grid;
    std::vector<StyleGridCell> m_cells;
};
using StyleGridRowPtr = std::shared_ptr<StyleGridRow>;

// The table model behind a styled grid: a vector of rows and column headings.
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
    void appendRows(std::vector<StyleGridRowPtr> rows);   // one model reset/insert for many rows
    void insertRowAt(int row0, StyleGridRowPtr row);
    void removeRowAt(int row0);
    void removeAllRows();
    void setRows(std::vector<StyleGridRowPtr> rows);      // replaces all rows at once
    StyleGridRowPtr row(int row0) const;
    const std::vector<StyleGridRowPtr>& rows() const { return m_rows; }
    void rowChanged(int row0);

private:
    std::vector<StyleGridRowPtr> m_rows;
    std::vector<QString> m_headings;
    int m_columns = 1;
};

// The styled grid control: a QTableView over a StyleGridModel. Drawing can be switched off during
// bulk changes (rows queued and shown at once when drawing is switched on again).
class StyleGrid : public QTableView {
    Q_OBJECT
public:
    explicit StyleGrid(QWidget* parent = nullptr);
    StyleGridModel* gridModel() const { return m_model; }

    int rowCount() const { return m_model->rowCount(); }
    void setColumnCount(int n) { m_model->setColumnCount(n); }
    int columnCount() const { return m_model->columnCount(); }
    void setHeading(int column1, const QString& text) { m_model->setHeading(column1, text); }
    void appendRow(StyleGridRowPtr row);
    void removeAllRows();
    StyleGridRowPtr row(int row0) const { return m_model->row(row0); }
    void setDrawingEnabled(bool on);
    bool drawingEnabled() const { return m_drawing; }

    int defaultRowHeight() const;
    void setDefaultRowHeight(int h);
    int columnWidth1(int column1) const;
    void setColumnWidth1(int column1, int width);

    // Selected rows (0-based) in ascending order; the first selected row or -1.
    std::vector<int> selectedRows() const;
    int selectedRow() const;
    void selectRow0(int row0);

private:
    StyleGridModel* m_model;
    bool m_drawing = true;
    std::vector<StyleGridRowPtr> m_pending;
};

} // namespace framework
