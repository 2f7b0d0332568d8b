#pragma once
// What the fact panes, their editors and pickers share: the look of their grids and text areas,
// placing controls by their design bounds and edge locks, the guard of the add, copy, delete and
// drop actions, the delete question, and the editors and pickers the panes open (replaceable, so
// tests can answer for the user).
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "widgets/DesignLayout.h"

class CGridSort;
class EtBuseta;
class EtHeimild;
class EtInformation;
class EtMidill;
class QFont;
class QPlainTextEdit;
class QUrl;
class QWidget;
namespace framework {
class StyleGrid;
}

namespace FactPaneKit {

// Edge locks, the placing of design bounds and the system font: the shared design layout's.
using DesignLayout::anchored;
using DesignLayout::B;
using DesignLayout::L;
using DesignLayout::R;
using DesignLayout::systemFont;
using DesignLayout::T;
using Anchor = DesignLayout::Lock;

// A list grid in the panes' and pickers' look: alternating rows EAEDFF and white, vertical grid
// lines B4B4B4 only, selection CCFF55 (EBEBEB when inactive), whole rows selected, vertical scroll
// bar only, sort order in the header, the system font at 11.
CGridSort* makeGrid(QWidget* parent, const QString& name, int columns, int rowHeight, bool multiSelect);

// The text area under a pane's grid: plain text, border, vertical scroll bar only, Tab moves the
// focus, read-only (nothing typed there would ever be stored).
QPlainTextEdit* makeTextArea(QWidget* parent, const QString& name);

// The active person's id (0 when there is none); the guard of add, copy, delete and drops.
int activeId();
bool activeHasId();

// The record held as item data by a grid's first selected row, or nothing.
template <typename T>
std::shared_ptr<T> selectedItem(const framework::StyleGrid* grid);

// The delete question of the panes (caution icon, action button Tungumal.kDelete, Cancel, the
// message Tungumal.kYouCanNotUndoThisOperation), shown within `parent`: true when confirmed.
bool confirmDelete(QWidget* parent);

// The windows the panes open. Each returns once its window has closed. The defaults open the real
// editors and pickers; tests replace them.
struct Windows {
    std::function<void(const std::shared_ptr<EtInformation>&)> editInformation;
    std::function<void(const std::shared_ptr<EtBuseta>&)> editResidence;
    std::function<std::shared_ptr<EtBuseta>()> pickResidence;
    // The source editor, shown within `over` (the pane's window).
    std::function<void(const std::shared_ptr<EtHeimild>&, QWidget* over)> editSource;
    // The distinct source texts (the text alone comes back).
    std::function<std::shared_ptr<EtHeimild>()> pickSourceText;
    std::function<void(const std::shared_ptr<EtMidill>&)> editMedia;
    // The system's URL opener (QDesktopServices::openUrl by default).
    std::function<bool(const QUrl&)> openUrl;
};
Windows& windows();
// The real windows and opener, as installed at start.
Windows defaultWindows();

} // namespace FactPaneKit

// ---------------------------------------------------------------------------------------------

#include "framework/StyleGrid.h"

template <typename T>
std::shared_ptr<T> FactPaneKit::selectedItem(const framework::StyleGrid* grid) {
    const int row0 = grid->selectedRow();
    if (row0 < 0) return nullptr;
    auto row = grid->row(row0);
    return row ? std::dynamic_pointer_cast<T>(row->itemData) : nullptr;
}
