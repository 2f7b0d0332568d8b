#pragma once
// The kit the header and the panes of the person view are built with (and the pickers borrow its
// grids): the pane skeleton (design size, places table, layout loop, dark frames), titles, grids
// in the panes' look, text areas, utility buttons and the selected row's record. Drops come from
// widgets/DropTargets.h, the grids' vertical lines from widgets/VerticalGridLines.h.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/StyleGrid.h"
#include "widgets/DesignLayout.h"
#include "widgets/ifkContainerControl.h"

class CGridSort;
class QLabel;
class QPainter;
class QPlainTextEdit;
class UtilityButton;

namespace PaneKit {

// Edge locks, the placing of a design rectangle and the system font: the shared design layout's.
using DesignLayout::anchored;
using DesignLayout::B;
using DesignLayout::L;
using DesignLayout::R;
using DesignLayout::systemFont;
using DesignLayout::T;
using Anchor = DesignLayout::Lock;

// A control's place in its pane's design: its design rectangle and the edges it is locked to.
struct Place {
    QWidget* control;
    QRect design;
    int locks;
};

// A dark frame of the design (behind a preview): its design rectangle and edge locks.
struct Frame {
    QRect design;
    int locks;
};

// Puts a control at its place: a utility button only moves there (it keeps the size of its
// picture), any other control takes the rectangle.
void place(QWidget* w, const QRect& r);

// A one-line bold label, system font 13, black.
QLabel* makeTitle(QWidget* parent, const char* name, const QString& text);

// How a grid selects and what its selection looks like while it is not the one in use.
struct GridLook {
    bool multiSelect = false; // extended selection; one row otherwise
    QString unfocusedSelection; // the selection's colour while the grid lacks the focus (empty: CCFF55)
    QString inactiveSelection; // the selection's colour while its window is inactive (empty: CCFF55)

    // One row at a time, the selection `colour` while the grid lacks the focus (the family and
    // kin panes).
    static GridLook oneRow(const QString& unfocusedSelection) { return {false, unfocusedSelection, {}}; }
    // Several rows, the selection EBEBEB while the window is inactive (the fact panes and pickers).
    static GridLook manyRows() { return {true, {}, QStringLiteral("#EBEBEB")}; }
};

// A list grid in the panes' look: rows alternating EAEDFF and white, vertical grid lines B4B4B4
// only, selection CCFF55 (see GridLook), whole rows selected, vertical scroll bar only, the sort
// order shown in the header, the system font at 11, no rows.
CGridSort* makeGrid(QWidget* parent, const QString& name, int columns, int rowHeight, const GridLook& look);

// The column headings from column 1 on.
void setHeadings(CGridSort* grid, std::initializer_list<QString> headings);
// The column widths from column 1 on, as shares of the grid's width (each rounded down).
void setColumnShares(CGridSort* grid, std::initializer_list<double> shares);

// The text area under a pane's grid: plain text, border, vertical scroll bar only, Tab moves the
// focus, read-only (nothing typed there would ever be stored).
QPlainTextEdit* makeTextArea(QWidget* parent, const QString& name);

// A utility button (0 add, 1 remove, 2 action) with its tool tip.
UtilityButton* makeButton(QWidget* parent, const char* name, int type, const QString& toolTip = {});

// A rounded rectangle filled 2D2D2D with a black border, corner ovals 16 by 16.
void paintFrame(QPainter& p, const QRect& r);

// The record held as item data by a grid's first selected row, or nothing.
template <typename T>
std::shared_ptr<T> selectedItem(const framework::StyleGrid* grid) {
    const int row0 = grid->selectedRow();
    if (row0 < 0) return nullptr;
    auto row = grid->row(row0);
    return row ? std::dynamic_pointer_cast<T>(row->itemData) : nullptr;
}

// A pane laid out at the places of its design: made at its design size, its controls keep their
// distance from the edges they are locked to as it grows, and its dark frames are painted behind
// them. A pane fills its places table once its controls exist, then lays them out.
class DesignPane : public ifkContainerControl {
    Q_OBJECT
public:
    QSize designSize() const { return m_design; }
    // A design rectangle moved and stretched by the pane's growth past its design size.
    QRect placed(const QRect& design, int locks) const;

protected:
    DesignPane(QWidget* parent, const QString& name, const QSize& designSize);

    // Adds controls to the places table. Controls on a page inside the pane have their places in
    // the pane's design too: `origin` is the page's top-left in that design.
    void addPlaces(std::initializer_list<Place> places, const QPoint& origin = {});
    void addFrames(std::initializer_list<Frame> frames);

    // Puts every control of the table at its place for the pane's size, then repaints the pane.
    virtual void layOut();
    // Called after the layout of every resize: grids set their column widths here.
    virtual void resized() {}

    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    struct Entry {
        Place place;
        QPoint origin;
    };
    QSize m_design;
    std::vector<Entry> m_places;
    std::vector<Frame> m_frames;
};

} // namespace PaneKit
