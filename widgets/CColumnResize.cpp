#include "CColumnResize.h"

#include <QHeaderView>
#include <algorithm>
#include <QScrollBar>

#include "resources/NamedPictures.h"

namespace {
constexpr int kEdge = 5; // pixels either side of a column edge that grab it
constexpr int kZoneMargin = 15; // right and bottom strips without grab zones
constexpr int kDragMargin = 14; // right strip in which a drag changes nothing
} // namespace

CColumnResize::CColumnResize(QWidget* parent) : framework::StyleGrid(parent) {
    // The header's own edge dragging would compete with ours.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

int CColumnResize::rowsWidth() const {
    // Computed from the grid's own size, so it is right before the grid is first shown too.
    int w = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && verticalScrollBar()->isVisibleTo(this))
        w -= verticalScrollBar()->sizeHint().width();
    return std::max(0, w);
}

void CColumnResize::InternalMouseMove(int x, int y) {
    bool inZone = false;
    int col = 0, row = 0;
    cellFromPoint(x, y, col, row);
    if (row == 0 && col >= 1 && col < columnCount()) {
        int left = 0, top = 0, w = 0, h = 0;
        cellBounds(col, 0, left, top, w, h);
        if (x < width() - kZoneMargin && y < height() - kZoneMargin && x > kEdge) {
            const int offset = x - left;
            inZone = offset <= kEdge || w - offset <= kEdge;
        }
    }
    if (inZone != m_AltCurs) {
        m_AltCurs = inZone;
        setMouseCursor(inZone ? adjust() : QCursor(Qt::ArrowCursor));
    }
}

bool CColumnResize::Event_MouseDown(int x, int y) {
    if (m_AltCurs) {
        int col = 0, row = 0;
        cellFromPoint(x, y, col, row);
        int left = 0, top = 0, w = 0, h = 0;
        int leftCol = 0, rightCol = 0;
        if (row == 0 && cellBounds(col, 0, left, top, w, h)) {
            const int offset = x - left;
            if (offset <= kEdge) {
                leftCol = col - 1;
                rightCol = col;
            }
            if (w - offset <= kEdge) {
                leftCol = col;
                rightCol = col + 1;
            }
        }
        // A press that grabs no edge of two existing columns (the grid scrolled under a still
        // pointer) starts no resize.
        if (leftCol >= 1 && rightCol <= columnCount()) {
            m_Adjusting = true;
            m_TheLeftColumn = leftCol;
            m_TheRightColumn = rightCol;
            m_StartX = x;
            m_StartLeftColSize = columnWidth1(leftCol);
            m_StartRightColSize = columnWidth1(rightCol);
            cancelEventAction = true;
            return true;
        }
    }
    m_Adjusting = false;
    return framework::StyleGrid::Event_MouseDown(x, y);
}

bool CColumnResize::Event_MouseDrag(int x, int y) {
    if (!m_Adjusting) return framework::StyleGrid::Event_MouseDrag(x, y);
    int shift = m_StartX - x;
    const int leftMin = columnMinWidth(m_TheLeftColumn);
    const int rightMin = columnMinWidth(m_TheRightColumn);
    if (m_StartLeftColSize - shift <= leftMin) shift = m_StartLeftColSize - leftMin;
    if (m_StartRightColSize + shift <= rightMin) shift = rightMin - m_StartRightColSize;
    if (x < width() - kDragMargin && columnWidth1(m_TheLeftColumn) != m_StartLeftColSize - shift) {
        setLockDrawing(true);
        setColumnWidth1(m_TheLeftColumn, m_StartLeftColSize - shift);
        setColumnWidth1(m_TheRightColumn, m_StartRightColSize + shift);
        setLockDrawing(false);
    }
    return true;
}

void CColumnResize::Event_MouseUp(int x, int y) {
    InternalMouseMove(x, y);
    framework::StyleGrid::Event_MouseUp(x, y);
}

void CColumnResize::Event_MouseMove(int x, int y) { InternalMouseMove(x, y); }

void CColumnResize::Event_Open() {
    m_AltCurs = false;
    raiseOpen();
}

void CColumnResize::raiseOpen() { framework::StyleGrid::Event_Open(); }
