/*
 * Shows styled rows in a table view whose owner reacts through callbacks. The model holds shared
 * row objects, some perhaps still null until first asked for, and tells the view of changes at
 * once or, between beginBulk() and endBulk(), in one signal at the end. The delegate paints a cell
 * straight from its row object. The grid adds row heights, the sort mark and mouse handling: an
 * event filter on both viewports offers presses to the owner before the view. Rows count from 0
 * and columns from 1 in most calls here, while points and bounds use row 0 for the header.
 */
#include "StyleGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace framework {

namespace {
// Stands in for a cell the row does not have, so that paint() can read one reference either way
// and still draw the selection behind it.
const StyleGridCell kEmptyCell;
} // namespace

// ---------------------------------------------------------------------------------------------
// StyleGridModel

StyleGridModel::StyleGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The rows are counted whether made or not. A valid parent has none, since the cells of a table
// have no children.
int StyleGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int StyleGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

// Qt's columns count from 0 and a row's cells from 1, hence the + 1. A cell the row lacks gives an
// empty value for each role.
QVariant StyleGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= m_rows.size()) return {};
    const StyleGridRow* r = rowPointer(index.row());
    const StyleGridCell* c = r->cellIfAny(index.column() + 1);
    if (!c) return {};
    switch (role) {
    case Qt::DisplayRole: return c->text;
    case Qt::ToolTipRole: return {};
    // The alignment code is 2 for centred and 3 for right; other values mean left. The delegate
    // reads the same codes for itself, so a new one has to go into both places.
    case Qt::TextAlignmentRole:
        switch (c->alignment) {
        case 2: return int(Qt::AlignHCenter | Qt::AlignVCenter);
        case 3: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::ForegroundRole: return c->textColor.isValid() ? QVariant(c->textColor) : QVariant();
    case Qt::BackgroundRole: return c->backColor.isValid() ? QVariant(c->backColor) : QVariant();
    case Qt::DecorationRole: return c->picture ? QVariant(c->picture->composed()) : QVariant();
    default: return {};
    }
}

QVariant StyleGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return heading(section + 1);
    if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

Qt::ItemFlags StyleGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// A negative count is taken as 0. The ranges told to Qt include both ends: going from 3 to 5
// columns inserts 3 to 4, and going from 5 back to 3 removes 3 to 4.
void StyleGridModel::setColumnCount(int n) {
    n = std::max(0, n);
    if (n == m_columns) return;
    // In bulk the view learns nothing yet; the flag makes endBulk() reset it.
    if (m_bulk) {
        m_columns = n;
        m_bulkStructure = true;
        return;
    }
    if (n > m_columns) {
        beginInsertColumns({}, m_columns, n - 1);
        m_columns = n;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, n, m_columns - 1);
        m_columns = n;
        endRemoveColumns();
    }
}

// Headings are stored apart from the column count, so one may be set before its column exists. The
// header is told only when the column is there and no bulk change is running.
void StyleGridModel::setHeading(int column1, const QString& text) {
    if (column1 < 1) return;
    if (std::size_t(column1) > m_headings.size()) m_headings.resize(std::size_t(column1));
    m_headings[std::size_t(column1 - 1)] = text;
    if (!m_bulk && column1 <= m_columns) emit headerDataChanged(Qt::Horizontal, column1 - 1, column1 - 1);
}

QString StyleGridModel::heading(int column1) const {
    if (column1 < 1 || std::size_t(column1) > m_headings.size()) return {};
    return m_headings[std::size_t(column1 - 1)];
}

// Rows not made yet may stay so here, because appending leaves the earlier rows at their places,
// which are the numbers their maker is asked with.
void StyleGridModel::appendRow(StyleGridRowPtr row) {
    if (!row) return;
    rowsAddedOrReplaced();
    if (m_bulk) {
        m_rows.push_back(std::move(row));
        m_bulkStructure = true;
        return;
    }
    const int n = int(m_rows.size());
    beginInsertRows({}, n, n);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void StyleGridModel::appendRows(std::vector<StyleGridRowPtr> rows) {
    // A null in m_rows means a row still to be made, so nulls from the caller must not get in.
    rows.erase(std::remove(rows.begin(), rows.end(), nullptr), rows.end());
    if (rows.empty()) return;
    rowsAddedOrReplaced();
    if (m_bulk) {
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        m_bulkStructure = true;
        return;
    }
    // The first rows of an empty model come as a reset, which reaches the grid's modelReset
    // handler instead of the rowsInserted one; both apply the rows' own heights.
    if (m_rows.empty()) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    const int n = int(m_rows.size());
    // The last index is included: 3 rows added to 10 are announced as 10 to 12.
    beginInsertRows({}, n, n + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

// A place before the start or past the end is moved to the nearest valid one, so a row that is not
// null is always inserted.
void StyleGridModel::insertRowAt(int row0, StyleGridRowPtr row) {
    if (!row) return;
    rowsAddedOrReplaced();
    // The maker knows a row by its number. If row 5 were still unmade when a row went in at 0, it
    // would later be asked for as row 6 and get the wrong contents.
    makeAllRows();
    row0 = std::clamp(row0, 0, int(m_rows.size()));
    if (m_bulk) {
        m_rows.insert(m_rows.begin() + row0, std::move(row));
        m_bulkStructure = true;
        return;
    }
    beginInsertRows({}, row0, row0);
    m_rows.insert(m_rows.begin() + row0, std::move(row));
    endInsertRows();
}

// Taking a row out leaves the others in their order, so unlike an insertion it does not report
// rows as added, and the sort mark can stay. The rows behind it move up, which is why they must
// all be made first.
void StyleGridModel::removeRowAt(int row0) {
    if (row0 < 0 || std::size_t(row0) >= m_rows.size()) return;
    makeAllRows();
    if (m_bulk) {
        m_rows.erase(m_rows.begin() + row0);
        m_bulkStructure = true;
        return;
    }
    beginRemoveRows({}, row0, row0);
    m_rows.erase(m_rows.begin() + row0);
    endRemoveRows();
}

void StyleGridModel::removeAllRows() {
    // Dropped before the rows are, so that a maker for the old rows cannot be asked for rows added
    // later.
    m_make = nullptr;
    rowsAddedOrReplaced();
    if (m_bulk) {
        m_rows.clear();
        m_bulkStructure = true;
        return;
    }
    if (m_rows.empty()) return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// Outside bulk this resets the view even when both the old and the new rows are empty.
void StyleGridModel::setRows(std::vector<StyleGridRowPtr> rows) {
    rows.erase(std::remove(rows.begin(), rows.end(), nullptr), rows.end());
    m_make = nullptr;
    rowsAddedOrReplaced();
    if (m_bulk) {
        m_rows = std::move(rows);
        m_bulkStructure = true;
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void StyleGridModel::setRowsMadeOnDemand(int count, std::function<StyleGridRowPtr(int)> make) {
    // Fills the list with nulls, one for each row to be made. Without a maker, or with a negative
    // count, there are no rows.
    std::vector<StyleGridRowPtr> rows(std::size_t(std::max(0, make ? count : 0)));
    rowsAddedOrReplaced();
    if (m_bulk) {
        m_rows = std::move(rows);
        m_make = std::move(make);
        m_bulkStructure = true;
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_make = std::move(make);
    endResetModel();
}

// Makes the row on first use and keeps it, so the maker is asked once for each row. It is const
// because reading is what triggers it. The caller checks the range. The maker must not add or
// remove rows of this model, since a reference into m_rows is held while it runs.
StyleGridRow* StyleGridModel::makeRow(int row0) const {
    StyleGridRowPtr& r = m_rows[std::size_t(row0)];
    if (!r) {
        if (m_make) r = m_make(row0);
        if (!r) r = std::make_shared<StyleGridRow>(); // the maker gave nothing: an empty row
    }
    return r.get();
}

// Called before rows change places. It costs one maker call for each row still missing, and
// nothing once the maker is gone.
void StyleGridModel::makeAllRows() const {
    if (!m_make) return;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i]) makeRow(int(i));
    m_make = nullptr; // every row is made: from now on rows may move
}

// Gives shared ownership of the row, made now if need be, or null outside the range. After
// changing the row, call rowChanged() so that the view repaints it.
StyleGridRowPtr StyleGridModel::row(int row0) const {
    if (row0 < 0 || std::size_t(row0) >= m_rows.size()) return nullptr;
    makeRow(row0);
    return m_rows[std::size_t(row0)];
}

void StyleGridModel::rowChanged(int row0) {
    if (row0 < 0 || std::size_t(row0) >= m_rows.size()) return;
    if (m_bulk) {
        m_bulkData = true;
        return;
    }
    emit dataChanged(index(row0, 0), index(row0, std::max(0, m_columns - 1)));
}

// A swap keeps the number of rows, so in bulk it counts as changed data and not as changed
// structure. A sort made of swaps therefore ends without a reset, and the view's selection stays
// on the row numbers; setDrawingEnabled() moves it after the row objects.
void StyleGridModel::swapRows(int row0a, int row0b) {
    const int n = int(m_rows.size());
    if (row0a < 0 || row0b < 0 || row0a >= n || row0b >= n || row0a == row0b) return;
    makeAllRows();
    std::swap(m_rows[std::size_t(row0a)], m_rows[std::size_t(row0b)]);
    if (m_bulk) {
        m_bulkData = true;
        return;
    }
    const int last = std::max(0, m_columns - 1);
    emit dataChanged(index(row0a, 0), index(row0a, last));
    emit dataChanged(index(row0b, 0), index(row0b, last));
}

// Bulk changes nest: the signals wait for the endBulk() that matches the outermost call.
void StyleGridModel::beginBulk() { ++m_bulk; }

// A call without a matching beginBulk() is ignored. A structural change outweighs changed data,
// since the reset makes the view read everything again.
void StyleGridModel::endBulk() {
    if (m_bulk == 0) return;
    if (--m_bulk > 0) return;
    if (m_bulkStructure) {
        // The view was told nothing while rows changed: one reset brings it up to date.
        beginResetModel();
        endResetModel();
    } else if (m_bulkData && !m_rows.empty() && m_columns > 0) {
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, m_columns - 1));
    }
    // Cleared after the signal, so that the next bulk change starts with nothing pending.
    m_bulkStructure = false;
    m_bulkData = false;
}

// ---------------------------------------------------------------------------------------------
// StyleGridDelegate

StyleGridDelegate::StyleGridDelegate(StyleGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// The hint is the column's present width and the default height, not a measure of the contents. A
// row's own height is set on the vertical header by applyRowHeights().
QSize StyleGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(m_grid->columnWidth(index.column()), m_grid->defaultRowHeight());
}

// Paints from back to front: background, then a bar or a picture, then the text in what room is
// left. The painter is saved once, so each way out after that must restore it.
void StyleGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    StyleGridModel* model = m_grid->gridModel();
    const int r0 = index.row();
    if (r0 < 0 || r0 >= model->rowCount()) return;
    const StyleGridRow* row = model->rowPointer(r0);
    if (!row) return;
    const StyleGridCell* c = row->cellIfAny(index.column() + 1);
    const StyleGridCell& cell = c ? *c : kEmptyCell;
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;

    p->save();
    p->setClipRect(rect);
    // The selection colour takes the place of the cell's own background, and is the inactive one
    // when the window is not active.
    if (selected) {
        const bool active = option.state & QStyle::State_Active;
        p->fillRect(rect, pal.brush(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    } else if (cell.backColor.isValid()) {
        p->fillRect(rect, cell.backColor);
    }

    // Leaves 3 pixels at the left and 2 at the right, besides the indents; negative indents count
    // as 0. A cell 100 wide starting at 0 gets left 3 and right 97, because QRect's right edge is
    // the last pixel inside.
    int left = rect.left() + 3 + std::max(0, cell.leftIndent);
    const int right = rect.right() - 2 - std::max(0, cell.rightIndent);

    if (cell.kind == StyleGridCell::Bar) {
        // A framed bar filled in proportion to value between minimum and maximum.
        const int barH = std::max(4, std::min(rect.height() - 6, 10));
        // The bar is 4 to 10 pixels high and centred: a row of 18 gives a height of 10, starting 4
        // down, and a row of 8 gives 4, starting 2 down.
        QRect bar(left, rect.top() + (rect.height() - barH) / 2, std::max(0, right - left), barH);
        if (bar.width() > 2) {
            const double span = cell.barMaximum - cell.barMinimum;
            // A range that is empty or reversed shows an empty bar.
            double frac = span > 0 ? (cell.barValue - cell.barMinimum) / span : 0.0;
            // Must come before the clamp, which lets NaN through, and NaN cannot be converted to a
            // pixel count.
            if (!std::isfinite(frac)) frac = 0;
            frac = std::clamp(frac, 0.0, 1.0);
            p->setPen(QColor(128, 128, 128));
            p->setBrush(QColor(240, 240, 240));
            // A one-pixel outline covers one pixel more to the right and below than its rectangle,
            // so the rectangle is made smaller to stay within the bar.
            p->drawRect(bar.adjusted(0, 0, -1, -1));
            // The frame takes a pixel at each end. With a bar 100 wide and a value of 50 between 0
            // and 200, the fill is 98 * 0.25, cut down to 24 pixels.
            const int fillW = int((bar.width() - 2) * frac);
            if (fillW > 0)
                p->fillRect(QRect(bar.left() + 1, bar.top() + 1, fillW, bar.height() - 2), QColor(70, 130, 200));
        }
        p->restore();
        return;
    }

    if (cell.picture) {
        const QImage img = cell.picture->composed();
        const int px = left + cell.pictureOffsetX;
        // A picture higher than the row starts at the top edge instead of above it, and the clip
        // cuts off its lower part; the offset is added after that.
        const int py = rect.top() + std::max(0, (rect.height() - img.height()) / 2) + cell.pictureOffsetY;
        p->drawImage(QPoint(px, py), img);
        // A picture cell shows no text even if it has some. Cells of other kinds go on to the text
        // behind the picture.
        if (cell.kind == StyleGridCell::PictureCell || cell.text.isEmpty()) {
            p->restore();
            return;
        }
        // The text follows the picture where it was really drawn: with left 3, an offset of 2 and
        // a picture 16 wide, it starts at 25.
        left = px + img.width() + 4;
    }

    if (!cell.text.isEmpty() && right > left) {
        QFont f = option.font;
        // A cell can add bold or italic to the view's font but cannot take them away. A size of 0
        // or less keeps the view's size.
        if (cell.bold) f.setBold(true);
        if (cell.italic) f.setItalic(true);
        if (cell.fontSize > 0) f.setPixelSize(cell.fontSize);
        p->setFont(f);
        QColor tc = selected ? pal.color(QPalette::HighlightedText)
                             : (cell.textColor.isValid() ? cell.textColor : pal.color(QPalette::Text));
        p->setPen(tc);
        int align = Qt::AlignLeft;
        if (cell.alignment == 2)
            align = Qt::AlignHCenter;
        else if (cell.alignment == 3)
            align = Qt::AlignRight;
        // The + 1 is there because both edges are pixels inside the cell: 3 to 97 is 95 wide.
        const QRect tr(left, rect.top(), right - left + 1, rect.height());
        const QFontMetrics fm(f);
        if (cell.text.contains(QLatin1Char('\n'))) {
            // Several lines, each cut to the width, as one block centred vertically.
            QStringList lines = cell.text.split(QLatin1Char('\n'));
            for (QString& line : lines)
                if (fm.horizontalAdvance(line) > tr.width()) line = fm.elidedText(line, Qt::ElideRight, tr.width());
            p->drawText(tr, align | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
        } else {
            const QString shown = fm.horizontalAdvance(cell.text) > tr.width()
                                      ? fm.elidedText(cell.text, Qt::ElideRight, tr.width())
                                      : cell.text;
            p->drawText(tr, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
    }
    p->restore();
}

// ---------------------------------------------------------------------------------------------
// StyleGrid

StyleGrid::StyleGrid(QWidget* parent) : QTableView(parent), m_model(new StyleGridModel(this)) {
    // Must come before selectionModel() is connected below, since setting a model gives the view a
    // new selection model.
    setModel(m_model);
    m_delegate = new StyleGridDelegate(this);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    // The view must not sort by itself: a header click goes to the owner, which puts the rows in
    // order and sets the sort mark.
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Always shown, because the corner button sits on top of this scroll bar and would have no
    // place without it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    // Lets rows be as low as one pixel, where the style's own minimum could be higher.
    verticalHeader()->setMinimumSectionSize(1);
    QHeaderView* h = horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setSectionsMovable(false);
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setStretchLastSection(false);
    h->setMinimumSectionSize(1);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setSortIndicatorShown(false);
    // Without tracking, Qt sends moves only while a button is down, and Event_MouseMove would miss
    // the pointer passing over.
    viewport()->setMouseTracking(true);
    h->viewport()->setMouseTracking(true);
    h->setMouseTracking(true);
    // Mouse events go to the viewports and not to the grid or the header itself, so the filter has
    // to sit there.
    viewport()->installEventFilter(this);
    h->viewport()->installEventFilter(this);
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
        Event_ColumnHeaderClick(logical + 1);
        // The header may move its indicator on a click by itself. This puts it back to the grid's
        // sort state, with whatever the handler changed.
        updateSortIndicator();
    });

    m_corner = new QToolButton(this);
    m_corner->setAutoRaise(false);
    m_corner->setFocusPolicy(Qt::NoFocus);
    m_corner->setFixedSize(verticalScrollBar()->sizeHint().width(), h->sizeHint().height());
    m_corner->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addScrollBarWidget(m_corner, Qt::AlignTop);
    connect(m_corner, &QToolButton::clicked, this, [this] {
        Event_CornerBtnClick();
        updateSortIndicator();
    });

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit rowSelectionChanged(); });
    // The signal carries the row counted from 0 and the column from 1.
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit cellDoubleClicked(i.row(), i.column() + 1); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The header keeps the sizes its sections had before the rows were replaced: a row of the
        // new rows would keep the height of the old row at its place. Back to the default first.
        if (m_customHeights) {
            // Cleared first, because applyRowHeights() sets it again when one of the new rows has
            // its own height. Setting the default size gives it to the sections again even when
            // the value is the same.
            m_customHeights = false;
            verticalHeader()->setDefaultSectionSize(defaultRowHeight());
        }
        applyRowHeights(0);
    });
    // Rows added or put in place of the old ones are not in the sorted order: the sort mark goes.
    m_model->m_rowsAdded = [this] {
        if (m_sortColumn != 0) setSortIndicatorColumn(0);
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int) { applyRowHeights(first); });
    m_cursor = QCursor(Qt::ArrowCursor);
}

// The model is a child of the grid and is destroyed after the grid's own members. The callback
// refers to the grid, so it is taken away first.
StyleGrid::~StyleGrid() { m_model->m_rowsAdded = nullptr; }

void StyleGrid::setColumnCount(int n) { m_model->setColumnCount(n); }

void StyleGrid::appendRow(StyleGridRowPtr row) { m_model->appendRow(std::move(row)); }

void StyleGrid::appendRows(std::vector<StyleGridRowPtr> rows) { m_model->appendRows(std::move(rows)); }

void StyleGrid::insertRow(int row0, StyleGridRowPtr row) { m_model->insertRowAt(row0, std::move(row)); }

void StyleGrid::removeRow(int row0) { m_model->removeRowAt(row0); }

void StyleGrid::removeAllRows() { m_model->removeAllRows(); }

void StyleGrid::setRows(std::vector<StyleGridRowPtr> rows) { m_model->setRows(std::move(rows)); }

QString StyleGrid::cellText(int row0, int column1) const {
    if (row0 < 0 || row0 >= m_model->rowCount()) return {};
    const StyleGridRow* r = m_model->rowPointer(row0);
    return r ? r->cellText(column1) : QString();
}

// Makes the row if it is not made yet. A row outside the range or a column below 1 changes
// nothing.
void StyleGrid::setCellText(int row0, int column1, const QString& text) {
    StyleGridRowPtr r = m_model->row(row0);
    if (!r || column1 < 1) return;
    r->cell(column1).text = text;
    m_model->rowChanged(row0);
}

void StyleGrid::swapRows(int row0a, int row0b) { m_model->swapRows(row0a, row0b); }

// Sets the rows' own heights from fromRow0 on. A row with a height of 0 is passed over and keeps
// the size its section has, so going back to the default needs setDefaultSectionSize() first.
void StyleGrid::applyRowHeights(int fromRow0) {
    const auto& rows = m_model->m_rows; // rows not made yet have the default height
    for (std::size_t i = std::size_t(std::max(0, fromRow0)); i < rows.size(); ++i) {
        if (rows[i] && rows[i]->height > 0) {
            verticalHeader()->resizeSection(int(i), rows[i]->height);
            m_customHeights = true;
        }
    }
}

// Switching off starts a bulk change and stops painting; switching on ends both. Repeated calls
// with the same value do nothing, so calls do not nest: one call with true undoes any number with
// false.
void StyleGrid::setDrawingEnabled(bool on) {
    if (on == m_drawing) return;
    m_drawing = on;
    if (!on) {
        // Keep the selected rows selected across a reorder: remember them by object.
        m_lockedSelection.clear();
        for (int r : selectedRows())
            if (StyleGridRowPtr p = m_model->row(r)) m_lockedSelection.push_back(p);
        m_model->beginBulk();
        setUpdatesEnabled(false);
    } else {
        std::unordered_set<const StyleGridRow*> selected;
        // From here the rows are known by address alone. A remembered row that was removed may be
        // gone by now, so the pointers are compared and never followed.
        for (const StyleGridRowPtr& p : m_lockedSelection) selected.insert(p.get());
        m_lockedSelection.clear();
        // Has to come before the selection is put back, since a reset of the model clears it.
        m_model->endBulk();
        // Select the remembered rows where they are now, when that differs from the selection.
        std::vector<int> wanted;
        if (!selected.empty()) {
            const auto& rows = m_model->m_rows; // a row not made yet was not selected
            // Stops as soon as all the remembered rows are found. Removed ones are never found,
            // and then the whole list is gone through.
            for (std::size_t i = 0; i < rows.size() && wanted.size() < selected.size(); ++i)
                if (selected.count(rows[i].get())) wanted.push_back(int(i));
        }
        // Both lists are ascending, so they can be compared directly. If the selected row moved
        // from 2 to 5 by swaps, the view still has 2 selected and 5 is selected instead. A
        // selection made while drawing was off is replaced by the remembered one, even when that
        // is empty.
        if (wanted != selectedRows()) {
            QItemSelection sel;
            const int lastCol = std::max(0, columnCount() - 1);
            for (int r : wanted) sel.select(m_model->index(r, 0), m_model->index(r, lastCol));
            selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        }
        // Painting resumes last, so that no state in between is seen.
        setUpdatesEnabled(true);
        viewport()->update();
        horizontalHeader()->viewport()->update();
    }
}

int StyleGrid::defaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void StyleGrid::setDefaultRowHeight(int h) {
    // This puts the sections at the new default, those with a height of their own too, so the own
    // heights are applied again afterwards.
    verticalHeader()->setDefaultSectionSize(std::max(1, h));
    applyRowHeights(0);
}

int StyleGrid::columnWidth1(int column1) const {
    if (column1 < 1 || column1 > columnCount()) return 0;
    return columnWidth(column1 - 1);
}

void StyleGrid::setColumnWidth1(int column1, int width) {
    if (column1 < 1 || column1 > columnCount()) return;
    setColumnWidth(column1 - 1, std::max(0, width));
}

// The minimum is only stored here: setColumnWidth1() does not hold a width to it, so whoever
// resizes a column has to ask for it. A column without one gives 0.
int StyleGrid::columnMinWidth(int column1) const {
    if (column1 < 1 || std::size_t(column1) > m_minWidths.size()) return 0;
    return m_minWidths[std::size_t(column1 - 1)];
}

// The list grows as needed, so a minimum may be set before the column exists.
void StyleGrid::setColumnMinWidth(int column1, int width) {
    if (column1 < 1) return;
    if (std::size_t(column1) > m_minWidths.size()) m_minWidths.resize(std::size_t(column1), 0);
    m_minWidths[std::size_t(column1 - 1)] = std::max(0, width);
}

int StyleGrid::columnCellFactoryID(int column1) const {
    if (column1 < 1 || std::size_t(column1) > m_cellFactories.size()) return 0;
    return m_cellFactories[std::size_t(column1 - 1)];
}

void StyleGrid::setColumnCellFactoryID(int column1, int id) {
    if (column1 < 1) return;
    if (std::size_t(column1) > m_cellFactories.size()) m_cellFactories.resize(std::size_t(column1), 0);
    m_cellFactories[std::size_t(column1 - 1)] = id;
}

// The selection model gives the rows in no promised order. They are sorted because
// setDrawingEnabled() compares them with an ascending list and selectedRow() takes the first as
// the topmost.
std::vector<int> StyleGrid::selectedRows() const {
    std::vector<int> out;
    if (!selectionModel()) return out;
    const QModelIndexList rows = selectionModel()->selectedRows();
    out.reserve(std::size_t(rows.size()));
    for (const QModelIndex& i : rows) out.push_back(i.row());
    std::sort(out.begin(), out.end());
    return out;
}

int StyleGrid::selectedRow() const {
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? -1 : rows.front();
}

// A row outside the range, such as the -1 that selectedRow() gives for none, clears the selection.
void StyleGrid::selectRow0(int row0) {
    if (row0 < 0 || row0 >= rowCount()) {
        clearSelection();
        return;
    }
    selectRow(row0);
}

// Takes a point in the grid's own coordinates. The header answers with row 0 and the cells with
// rows from 1, so with the cell area starting at y 20, rows of 18 and no scrolling, y 40 is row 2.
// Where there is no cell it returns false, and both results are -1.
bool StyleGrid::cellFromPoint(int x, int y, int& column1, int& row1) const {
    column1 = -1;
    row1 = -1;
    const QHeaderView* h = horizontalHeader();
    const QPoint pt(x, y);
    if (h->isVisible() && h->geometry().contains(pt)) {
        // The header allows for horizontal scrolling itself, so only its place in the grid is
        // taken off.
        const int logical = h->logicalIndexAt(x - h->x());
        if (logical < 0) return false;
        column1 = logical + 1;
        row1 = 0;
        return true;
    }
    const QWidget* vp = viewport();
    if (!vp->geometry().contains(pt)) return false;
    const int vx = x - vp->x();
    const int vy = y - vp->y();
    const int c = columnAt(vx);
    const int r = rowAt(vy);
    if (c < 0 || r < 0) return false;
    column1 = c + 1;
    row1 = r + 1;
    return true;
}

// The counterpart of cellFromPoint(), with the same numbering. A cell scrolled out of view still
// gives true, and its left or top may then be negative or beyond the visible area.
bool StyleGrid::cellBounds(int column1, int row1, int& left, int& top, int& width, int& height) const {
    left = top = width = height = 0;
    if (column1 < 1 || column1 > columnCount() || row1 < 0 || row1 > rowCount()) return false;
    const QHeaderView* h = horizontalHeader();
    if (row1 == 0) {
        left = h->x() + h->sectionViewportPosition(column1 - 1);
        top = h->y();
        width = h->sectionSize(column1 - 1);
        height = h->height();
        return true;
    }
    const QWidget* vp = viewport();
    left = vp->x() + columnViewportPosition(column1 - 1);
    top = vp->y() + rowViewportPosition(row1 - 1);
    width = columnWidth(column1 - 1);
    height = rowHeight(row1 - 1);
    return true;
}

// Column 0 means no sort mark. The number is not checked here: updateSortIndicator() shows no mark
// while there is no such column.
void StyleGrid::setSortIndicatorColumn(int column1) {
    m_sortColumn = column1;
    updateSortIndicator();
}

void StyleGrid::setSortedBackwardsFlag(bool on) {
    m_sortBackwards = on;
    updateSortIndicator();
}

void StyleGrid::setRenderSortOrder(bool on) {
    m_renderSortOrder = on;
    updateSortIndicator();
}

// Brings the header and the corner button in line with the three sort settings; each setter ends
// here. The corner's arrow follows the direction even when the header shows no mark.
void StyleGrid::updateSortIndicator() {
    QHeaderView* h = horizontalHeader();
    const bool show = m_renderSortOrder && m_sortColumn >= 1 && m_sortColumn <= columnCount();
    h->setSortIndicatorShown(show);
    if (show)
        h->setSortIndicator(m_sortColumn - 1, m_sortBackwards ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        h->setSortIndicator(-1, Qt::AscendingOrder);
    if (m_corner) m_corner->setArrowType(m_sortBackwards ? Qt::UpArrow : Qt::DownArrow);
}

// Set on the inner widgets too, because a widget with a cursor of its own does not take its
// parent's.
void StyleGrid::setMouseCursor(const QCursor& cursor) {
    m_cursor = cursor;
    setCursor(cursor);
    viewport()->setCursor(cursor);
    horizontalHeader()->setCursor(cursor);
    horizontalHeader()->viewport()->setCursor(cursor);
}

void StyleGrid::open() {
    if (m_opened) return;
    // Set before the event, so a handler that calls open() again or shows the grid does not start
    // a second one.
    m_opened = true;
    Event_Open();
}

// The first showing opens the grid, unless open() was called before.
void StyleGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    open();
}

// Without a callback the answer is false. For a press this answer is not what keeps it from the
// view; pressEvent() looks at cancelEventAction.
bool StyleGrid::Event_MouseDown(int x, int y) { return MouseDown ? MouseDown(x, y) : false; }

bool StyleGrid::Event_MouseDrag(int x, int y) { return MouseDrag ? MouseDrag(x, y) : false; }

void StyleGrid::Event_MouseUp(int x, int y) {
    if (MouseUp) MouseUp(x, y);
}

void StyleGrid::Event_MouseMove(int x, int y) {
    if (MouseMove) MouseMove(x, y);
}

void StyleGrid::Event_ColumnHeaderClick(int column1) {
    if (ColumnHeaderClick) ColumnHeaderClick(column1);
}

void StyleGrid::Event_CornerBtnClick() {
    if (CornerBtnClick) CornerBtnClick();
}

void StyleGrid::Event_Open() {
    if (Open) Open();
}

// Starts a press: forgets what the last one kept, asks the owner, and returns whether the view is
// to be kept out of it. The flag is cleared just before the handler runs, so a value left by an
// earlier press does not count.
bool StyleGrid::pressEvent(QWidget* area, QMouseEvent* me) {
    const QPoint p = area->mapTo(this, me->position().toPoint());
    // rowAt() takes the viewport's own coordinates, so the point is not mapped to the grid here. A
    // press on the header or below the last row gives -1.
    m_pressRow0 = area == viewport() ? rowAt(me->position().toPoint().y()) : -1;
    m_pressKept = false;
    m_pressSelection.clear();
    m_pressCurrent = QPersistentModelIndex();
    cancelEventAction = false;
    m_pressActive = true;
    Event_MouseDown(p.x(), p.y());
    m_pressTaken = cancelEventAction;
    return m_pressTaken;
}

// The owner's drag-and-drop has ended the press: the release went to the drag, so the view would
// otherwise stay in its drag-selecting state and take the next click for the end of a range. The
// view's press ends here, and the rows that the pointer crossed before the drag began are no longer
// selected.
void StyleGrid::endPressTakenByDrag() {
    m_pressActive = false;
    m_pressTaken = false;
    stopAutoScroll();
    // Takes the view out of drag-selecting, as the release it waits for will not come.
    setState(NoState);
    if (m_pressKept) {
        // Compared first, so that an unchanged selection is not set again.
        if (selectionModel()->selection() != m_pressSelection)
            selectionModel()->select(m_pressSelection, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current cell without touching the selection just restored. The index
        // is persistent and turns invalid if the drop removed its row, and then the current cell
        // is left alone.
        if (m_pressCurrent.isValid()) selectionModel()->setCurrentIndex(m_pressCurrent, QItemSelectionModel::NoUpdate);
    }
    m_pressKept = false;
    m_pressSelection.clear();
    m_pressCurrent = QPersistentModelIndex();
}

// Mouse events of the cell area and the header reach the Event_* handlers in grid coordinates.
// A press whose handler set cancelEventAction is kept from the view, and so are its drags and its
// release (a header press that began a column resize must not also click the header).
bool StyleGrid::eventFilter(QObject* watched, QEvent* event) {
    QWidget* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != viewport() && w != horizontalHeader()->viewport())) return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Other buttons go straight to the view, without a handler call.
        if (me->button() != Qt::LeftButton) return false;
        return pressEvent(w, me);
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = w->mapTo(this, me->position().toPoint());
        if (m_pressActive && (me->buttons() & Qt::LeftButton)) {
            if (!m_pressTaken && !m_pressKept) {
                // The view has handled the press but not yet this move, which may drag-select.
                m_pressSelection = selectionModel()->selection();
                m_pressCurrent = currentIndex();
                m_pressKept = true;
            }
            // The handler may run a whole drag with its own event loop, in which the grid could be
            // destroyed. Then nothing of it may be touched, and the event counts as handled.
            QPointer<StyleGrid> self(this);
            const bool dragged = Event_MouseDrag(p.x(), p.y());
            if (!self) return true;
            // The owner dragged with a press the view also knows of, so the view's part has to be
            // ended. A taken press never reached the view and needs no such step.
            if (dragged && !m_pressTaken) {
                endPressTakenByDrag();
                return true;
            }
            return m_pressTaken;
        }
        // Reached without a left press of ours; the view still gets the move.
        Event_MouseMove(p.x(), p.y());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !m_pressActive) return false;
        const QPoint p = w->mapTo(this, me->position().toPoint());
        // Remembered before the flags are cleared, and they are cleared before any handler runs,
        // so code called from there finds the press over.
        const bool taken = m_pressTaken;
        m_pressActive = false;
        m_pressTaken = false;
        if (taken) {
            Event_MouseUp(p.x(), p.y());
            return true;
        }
        // Let the view finish its own handling of the release (selection, header click) first,
        // so that the owner's mouse-up sees the new selection.
        QPointer<StyleGrid> self(this);
        // Taken off so that the event sent again goes past this filter to the view. It is put back
        // afterwards if the grid still exists, since a click handler may have destroyed it.
        w->removeEventFilter(this);
        QApplication::sendEvent(w, event);
        if (self && w) w->installEventFilter(this);
        if (self) Event_MouseUp(p.x(), p.y());
        // The view has had the release already; passing it on would make it act twice.
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Qt sends the second press of a double click as this event and not as a press. Treating
        // it as one lets the owner take it, and gives the drags and the release after it a press
        // to belong to.
        if (me->button() == Qt::LeftButton) return pressEvent(w, me);
        return false;
    }
    default: return false;
    }
}

} // namespace framework
