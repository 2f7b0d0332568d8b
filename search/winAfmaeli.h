#pragma once
#include <QMainWindow>

#include "framework/Menu.h"
#include "widgets/SegmentViewPiece.h"

class CGridSort;
class QPushButton;
class ifkSegmentView;

// The birthday list: the persons of the open database under twelve month headers, January to
// December, in order of their day of birth, limited to everyone, the living or the deceased by a
// segmented control. It only shows. Each use is a new window, freed when it closes.
class winAfmaeli : public QMainWindow, public framework::MenuHandler {
    Q_OBJECT
public:
    explicit winAfmaeli(QWidget* parent = nullptr);

    // Adds the segments, fills the grid with everyone and shows the window (not modal).
    void init();
    // Empties the grid and fills it again from the database with the current filter.
    void redrawGrid();

    // ---- controls ----
    ifkSegmentView* listItems = nullptr;
    CGridSort* birthdayGrid = nullptr;
    QPushButton* PushButton1 = nullptr;

    // ---- properties ----
    int listValue = 0; // 0 everyone, 1 the living, 2 the deceased

    // ---- handlers ----
    void PushButton1_Action();
    void listItems_Action(const SegmentViewPiecePtr& piece);
    bool _SkraLokaGlugga_Action();
    bool _WindowHide_Action();
    bool _WindowMinimize_Action();
    bool _WindowZoom_Action();
    bool handlesMenuItem(const QString& name) const override;
    bool menuItemAction(const QString& name) override;

    // The month header rows' look.
    static constexpr int kHeaderHeight = 20;
    static constexpr int kHeaderFontSize = 14;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
