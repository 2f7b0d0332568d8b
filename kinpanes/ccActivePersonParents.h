#pragma once
#include <memory>

#include "framework/Collections.h"
#include "framework/Picture.h"
#include "kinpanes/ParentsChart.h"
#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class CGridSort;
class GridDropTarget;
class ContentFrame;
class EtPerson;
class QFrame;
class QLabel;
class QScrollBar;
class QStackedWidget;
class ifkSegmentView;
class pictureViewer;
class SegmentViewPiece;

// The chart page's canvas: paints through its owner and hands on the mouse wheel.
class KinChartCanvas : public QWidget {
    Q_OBJECT
public:
    explicit KinChartCanvas(QWidget* parent = nullptr);
    std::function<void(QPainter&)> Paint;
    std::function<bool(int deltaY)> MouseWheel;

protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

// The parents pane: on its first page the active person's parents (father first) and siblings
// (with the kind of sibling as a picture), each grid with a preview of the selected person's
// picture; on its second page the family chart of the parents and all their children. A person
// dropped on the parents grid is recorded as a new spouse of the active person (a marriage).
class ccActivePersonParents : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonParents(QWidget* parent = nullptr);
    ~ccActivePersonParents() override;

    // ---- properties ----
    std::shared_ptr<EtPerson> e; // the person shown
    ParentsChart chart; // the chart's cards
    int cfcount = 0; // the number of cards after the last drawActivePerson
    int verticalOffset = 0; // the chart's scroll

    // ---- controls (in the order of creation) ----
    ifkSegmentView* ifkSegmentView1 = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    QFrame* RoundRectangle2 = nullptr;
    pictureViewer* RCSiblingPic = nullptr;
    QLabel* StaticText1 = nullptr;
    CGridSort* parentGrid = nullptr;
    QLabel* StaticText2 = nullptr;
    QFrame* RoundRectangle1 = nullptr;
    pictureViewer* RCParentPic = nullptr;
    CGridSort* siblingGrid = nullptr;
    KinChartCanvas* oc = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    GridDropTarget* parentDrops = nullptr;

    // containerInterface: fills both grids and builds the chart for the person.
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;
    // The visible part of the chart as a picture the size of the canvas (nothing before the first
    // person).
    framework::PicturePtr drawPicture();
    // The chart's cards (father, mother, children).
    const framework::ObjectArray<ContentFrame>& cf() const { return chart.cards(); }
    // The page shown: 0 the grids, 1 the chart.
    int page() const;

    // ---- event handlers ----
    void ifkSegmentView1_Open();
    void ifkSegmentView1_Action(const std::shared_ptr<SegmentViewPiece>& piece);
    void RCSiblingPic_pictureDropped(const QString& path);
    void RCSiblingPic_Clicked();
    void parentGrid_ControlCreated();
    void parentGrid_ControlResized();
    void parentGrid_SelectionChanged();
    void parentGrid_CellDblClick();
    void parentGrid_DropObject(const QString& text);
    void RCParentPic_pictureDropped(const QString& path);
    void RCParentPic_Clicked();
    void siblingGrid_ControlCreated();
    void siblingGrid_ControlResized();
    void siblingGrid_SelectionChanged();
    void siblingGrid_CellDblClick();
    bool oc_MouseWheel(int deltaY);
    void oc_Paint(QPainter& g);
    void ScrollBar1_ValueChanged();

protected:
    void resized() override;

private:
    void CreateControls();
    // The scroll bar reaches the chart's height plus 100.
    void chartExtentChanged();
    bool m_built = false;
};
