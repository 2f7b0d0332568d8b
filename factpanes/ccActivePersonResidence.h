#pragma once
#include <memory>

#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class CGridSort;
class EtBuseta;
class EtBusetuListi;
class QPlainTextEdit;
class UtilityButton;

// The residence pane: the active person's residences (place, from, to) in a grid, the selected
// residence's memo below it, and buttons to add a residence, delete one and copy one recorded for
// anyone; a double click edits the residence in the residence editor.
class ccActivePersonResidence : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonResidence(QWidget* parent = nullptr);

    // ---- controls ----
    CGridSort* sgBuseta = nullptr;
    QPlainTextEdit* CustomEditField1 = nullptr;
    UtilityButton* addBuseta = nullptr;
    UtilityButton* delBuseta = nullptr;
    UtilityButton* ubBusetaAdgerdir = nullptr;

    // ---- properties ----
    std::shared_ptr<EtBusetuListi> busetuListi; // the residences of the person last drawn

    // Lists the person's residences (none for nothing or an unsaved person).
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;
    // Edits the residence (a new residence of the active person for nothing), then redraws.
    void newBuseta(const std::shared_ptr<EtBuseta>& residence);

    // ---- event handlers ----
    void sgBuseta_ControlCreated();
    void sgBuseta_CellDblClick();
    void sgBuseta_ControlResized();
    void sgBuseta_SelectionChanged();
    void ubBusetaAdgerdir_Action();
    void delBuseta_Action();
    void addBuseta_Action();

protected:
    void resized() override { sgBuseta_ControlResized(); }
};
