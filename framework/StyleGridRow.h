#pragma once
#include <QColor>
#include <QString>
#include <limits>
#include <memory>
#include <vector>

#include "Object.h"
#include "Picture.h"

namespace framework {

class StyleGridRowSink;

// One cell of a styled grid row. Kind: text (with an optional picture beside it), a picture cell,
// or a bar cell (a horizontal bar filled to barValue of barMaximum).
struct StyleGridCell {
    enum Kind { Text = 0, PictureCell = 1, Bar = 2 };
    int kind = Text;
    QString text;
    int leftIndent = 0;
    int rightIndent = 0;
    int alignment = 0; // 0 default (left), 1 left, 2 centre, 3 right; other codes: left
    PicturePtr picture;
    int pictureOffsetX = 0;
    int pictureOffsetY = 0;
    double barValue = 0;
    double barMinimum = 0;
    double barMaximum = 100;
    QColor textColor; // invalid: the grid's default
    QColor backColor; // invalid: none
    bool bold = false;
    bool italic = false;
    int fontSize = 0; // in pixels; 0: the grid's font size

    // The cell's place in a sort by date (a column of date cells), set by whoever makes the row from
    // the date's parts: dateKey(year, month, day), a missing part 0. noDate: the text is no date and
    // sorts after the dates, by text.
    static constexpr qint64 noDate = std::numeric_limits<qint64>::max();
    static constexpr qint64 dateKey(int year, int month, int day) {
        return qint64(year) * 10000 + qint64(month) * 100 + day;
    }
    qint64 sortDate = noDate;
};

// A row made for a given grid: cells addressed by column number from 1, and item data (the record).
class StyleGridRow : public Object {
public:
    explicit StyleGridRow(StyleGridRowSink* grid = nullptr);
    StyleGridRowSink* grid() const { return m_grid; }
    StyleGridCell& cell(int column1); // grows the row as needed
    const StyleGridCell* cellIfAny(int column1) const;
    int cellCount() const { return int(m_cells.size()); }
    // The text of a cell; empty for a cell the row does not have.
    const QString& cellText(int column1) const;
    // Replaces a cell by a fresh one of the given kind (0 text, 1 picture, 2 bar).
    StyleGridCell& recreateCell(int column1, int kind);
    ObjectPtr itemData;
    int height = -1; // -1: the grid's default row height

private:
    StyleGridRowSink* m_grid;
    std::vector<StyleGridCell> m_cells;
};
using StyleGridRowPtr = std::shared_ptr<StyleGridRow>;

// Whatever takes the rows that records make: the styled grid on screen, or a plain list of rows
// where no window is needed. Records fill it through these calls only.
class StyleGridRowSink {
public:
    StyleGridRowSink() = default;
    StyleGridRowSink(const StyleGridRowSink&) = delete;
    StyleGridRowSink& operator=(const StyleGridRowSink&) = delete;
    virtual ~StyleGridRowSink() = default;

    virtual void appendRow(StyleGridRowPtr row) = 0;
    virtual void removeAllRows() = 0;
    // Off while many rows are added: they are shown together when it is switched on again.
    virtual void setDrawingEnabled(bool on) = 0;
    // The column's cell factory: numberCells and dateCells sort by number and by date, other
    // values (0 the default) by text.
    static constexpr int numberCells = 20;
    static constexpr int dateCells = 21;
    virtual void setColumnCellFactoryID(int column1, int id) = 0;

    // Expires when the sink is destroyed, so a fill that yields can tell that its sink is gone.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const char> m_lifetime = std::make_shared<const char>();
};

} // namespace framework
