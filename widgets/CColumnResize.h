#pragma once
#include "framework/StyleGrid.h"

// A styled grid whose neighbouring columns are resized by dragging the edge between them in the
// header row. While the pointer is over a grab zone the column-resize cursor shows; a press there
// starts a resize that moves width from one of the two columns to the other. Every other press,
// drag and release goes to the owner's MouseDown, MouseDrag and MouseUp.
class CColumnResize : public framework::StyleGrid {
    Q_OBJECT
public:
    explicit CColumnResize(QWidget* parent = nullptr);

    bool Event_MouseDown(int x, int y) override;
    bool Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_Open() override;

    // Whether the pointer was over a grab zone at the last test (the resize cursor is shown).
    bool resizeCursorShown() const { return m_AltCurs; }
    bool adjusting() const { return m_Adjusting; }

    // The width the rows really have: the grid's width less its frame and its vertical scroll bar
    // (whose top holds the corner button). Column fractions are taken of this width.
    int rowsWidth() const;

protected:
    // Raises the owner's Open; subclasses that handle the open themselves override it.
    virtual void raiseOpen();

private:
    void InternalMouseMove(int x, int y);

    bool m_Adjusting = false;
    bool m_AltCurs = false;
    int m_StartLeftColSize = 0;
    int m_StartRightColSize = 0;
    int m_StartX = 0;
    int m_TheLeftColumn = 0;
    int m_TheRightColumn = 0;
};
