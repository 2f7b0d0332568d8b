#pragma once
#include <memory>

#include "framework/Picture.h"
#include "model/EtPoint.h"
#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class EtPerson;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class pictureViewer;

// The time line pane: the active person's life, children and marriages as bars by year or as dots
// by year and month, over a range of years the user can change in two fields. It reads the
// database only when it is given a person; a change of range or mode draws the same points again.
class ccActivePersonTimi : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonTimi(QWidget* parent = nullptr);
    ~ccActivePersonTimi() override;

    // ---- properties ----
    std::shared_ptr<EtPerson> ActivePerson; // the person last given
    PointListiPtr listi; // that person's points
    framework::PicturePtr timalina; // the picture last drawn

    // ---- controls (in the order of creation) ----
    QScrollBar* ScrollBar1 = nullptr; // hidden; its value moves the bars up
    QLabel* StaticText1 = nullptr;
    QLineEdit* efTimeLinefrom = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* efTimelineTo = nullptr;
    QRadioButton* rbLine = nullptr;
    QRadioButton* rbPoint = nullptr;
    pictureViewer* pictureViewer1 = nullptr;

    // containerInterface: collects the person's points, sets the range fields and draws.
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;
    // Draws the current points in the chosen mode and shows the picture.
    void redrawTimeline();
    // The bar picture (never nothing) and the dot picture (nothing without points), the size of
    // the viewer, for the range in the fields.
    framework::PicturePtr drawTimeLine();
    framework::PicturePtr drawTimePoint();

    // ---- event handlers ----
    void efTimeLinefrom_LostFocus() { redrawTimeline(); }
    void efTimelineTo_LostFocus() { redrawTimeline(); }
    void rbLine_Action() { redrawTimeline(); }
    void rbPoint_Action() { redrawTimeline(); }

private:
    void CreateControls();
    int fieldYear(const QLineEdit* field) const;
};
