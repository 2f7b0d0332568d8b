#pragma once
#include <memory>

#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class CGridSort;
class GridDropTarget;
class EtPerson;
class QLabel;
class pictureViewer;

// The generations pane: the active person's grandparents (father's father, father's mother,
// mother's father, mother's mother, the missing left out) and grandchildren (by child, each by
// birth year), each grid with a preview of the selected person's picture. A double click makes a
// row's person the active person; a picture file dropped on a preview becomes that grid's selected
// person's main picture.
class ccActivePersonGenerations : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonGenerations(QWidget* parent = nullptr);
    ~ccActivePersonGenerations() override;

    // ---- controls (in the order of creation) ----
    QLabel* StaticText1 = nullptr;
    CGridSort* sgOmmuOgAfaGrid = nullptr;
    CGridSort* sgBarnabarnagrid = nullptr;
    QLabel* StaticText2 = nullptr;
    pictureViewer* RCGrandparentPic = nullptr;
    pictureViewer* RCGrandChildrenPic = nullptr;
    GridDropTarget* barnabarnaDrops = nullptr;

    // containerInterface: fills both grids for the person.
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;

    // ---- event handlers ----
    void sgOmmuOgAfaGrid_ControlCreated();
    void sgOmmuOgAfaGrid_ControlResized();
    void sgOmmuOgAfaGrid_SelectionChanged();
    void sgOmmuOgAfaGrid_CellDblClick();
    void sgBarnabarnagrid_ControlCreated();
    void sgBarnabarnagrid_Open();
    void sgBarnabarnagrid_SelectionChanged();
    void sgBarnabarnagrid_CellDblClick();
    void sgBarnabarnagrid_ControlResized();
    void RCGrandparentPic_pictureDropped(const QString& path);
    void RCGrandChildrenPic_pictureDropped(const QString& path);

protected:
    void resized() override;

private:
    void CreateControls();
};
