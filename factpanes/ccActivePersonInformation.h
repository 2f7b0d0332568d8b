#pragma once
#include <memory>

#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class CGridSort;
class EtInformation;
class QPlainTextEdit;
class UtilityButton;

// The information pane: the active person's information items (kind, from date, to date, text)
// in a grid, the selected item's text below it, and buttons to add and delete items; a double
// click edits the item in the information editor.
class ccActivePersonInformation : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonInformation(QWidget* parent = nullptr);

    // ---- controls ----
    CGridSort* sgUpplysingar = nullptr;
    QPlainTextEdit* ceInformationText = nullptr;
    UtilityButton* addInformation = nullptr;
    UtilityButton* delInformation = nullptr;

    // Lists the person's items (none for nothing or an unsaved person).
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;
    // Edits the item (a new item of the active person for nothing), then redraws the person.
    void newUpplysingar(const std::shared_ptr<EtInformation>& item);

    // ---- event handlers ----
    void sgUpplysingar_ControlCreated();
    void sgUpplysingar_SelectionChanged();
    void sgUpplysingar_CellDblClick();
    void sgUpplysingar_ControlResized();
    void delInformation_Action();
    void addInformation_Action();

protected:
    void resized() override { sgUpplysingar_ControlResized(); }
};
