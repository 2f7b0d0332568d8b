#pragma once
#include <memory>

#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class CGridSort;
class EtGifting;
class EtGiftingaListi;
class EtPerson;
class EtPersonuListi;
class GridDropTarget;
class QLabel;
class QMenu;
class UtilityButton;
class pictureViewer;

// The family pane: the active person's marriages (one row per marriage, naming the other party) and
// children, with the selected spouse's and child's pictures. A double click makes a spouse or a
// child the active person. Persons dragged from the people grid become spouses or children; picture
// files dropped on a viewer become that person's main picture; the two action menus view, edit,
// create and remove marriages and children.
class ccActivePersonFamily : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonFamily(QWidget* parent = nullptr);
    ~ccActivePersonFamily() override;

    // The rows of the spouse and children menus; each row carries one in its action's data.
    enum class FamilyCommand { View, Edit, NewPerson, AddRecord, DeleteRecord };

    // ---- properties ----
    std::shared_ptr<EtPerson> e; // the person shown
    std::shared_ptr<EtGiftingaListi> Makalisti; // every marriage of the person
    std::shared_ptr<EtPersonuListi> barnalisti; // the person's children, by birth year text

    // ---- controls (in the order of creation) ----
    CGridSort* makaGrid = nullptr; // the marriages, by the other party (`maki` spouse)
    QLabel* StaticText1 = nullptr;
    pictureViewer* pvSpouse = nullptr;
    pictureViewer* pvChildren = nullptr;
    CGridSort* afkvaemiGrid = nullptr; // the children (`afkvæmi` offspring)
    QLabel* StaticText2 = nullptr;
    UtilityButton* ubSpouseAdgerdir = nullptr; // the marriages' action menu (`aðgerðir` actions)
    QMenu* cmSpouseMenu = nullptr;
    QMenu* cmChildrenMenu = nullptr;
    UtilityButton* ubChildrenAdgerdir = nullptr; // the children's action menu
    GridDropTarget* makaDrops = nullptr; // persons dropped as spouses
    GridDropTarget* afkvaemiDrops = nullptr; // persons dropped as children

    // containerInterface: lists the person's marriages and children.
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;
    void EydaAfkvaemi(); // unlinks the selected child from the person (`eyða` delete, `afkvæmi` child)
    void eydaGiftingu(); // deletes the selected marriage (`gifting`)

    // ---- event handlers ----
    void grid_ControlCreated(CGridSort* grid);
    void grid_ControlResized(CGridSort* grid);
    void makaGrid_SelectionChanged();
    void afkvaemiGrid_SelectionChanged();
    void makaGrid_CellDblClick();
    void afkvaemiGrid_CellDblClick();
    void makaGrid_DropObject(const QString& text);
    void afkvaemiGrid_DropObject(const QString& text);
    void pvSpouse_pictureDropped(const QString& path);
    void pvChildren_pictureDropped(const QString& path);
    void pvSpouse_Clicked();
    void pvChildren_Clicked();
    void ubSpouseAdgerdir_Action();
    void ubChildrenAdgerdir_Action();
    void cmSpouseMenu_Open();
    void cmChildrenMenu_Open();
    void cmSpouseMenu_Action(FamilyCommand item);
    void cmChildrenMenu_Action(FamilyCommand item);

    // The record of a grid's first selected row (from the row's own item data), or nothing.
    std::shared_ptr<EtGifting> selectedMarriage() const;
    std::shared_ptr<EtPerson> selectedChild() const;
    // The other party of a marriage of the person of `id`, read from the database (nothing when
    // that party is not stored).
    static std::shared_ptr<EtPerson> otherParty(const EtGifting& marriage, int id);

protected:
    void resized() override;

private:
    void CreateControls();
    bool activeHasId() const;
    // The person a viewer's picture belongs to: the other party of the selected marriage, or the
    // selected child; row 1 when nothing is selected.
    std::shared_ptr<EtPerson> spouseTarget(bool selectFirst);
    std::shared_ptr<EtPerson> childTarget(bool selectFirst);
    void pictureDrop(const std::shared_ptr<EtPerson>& target, const QString& path);
    void pictureClick(const std::shared_ptr<EtPerson>& target);
};
