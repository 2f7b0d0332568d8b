#pragma once
#include <QDialog>
#include <array>
#include <memory>

#include "editors/EditorSave.h"
#include "model/EtInformation.h"


class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The information item editor: the kind of one item (chosen among every kind the database holds,
// or typed), its from and to dates as day and month popups and year fields, and its text. OK
// saves the form as the item, which takes it once it is stored (a save that fails keeps the editor
// open with the form as typed); Cancel, Escape or closing the window leave the item and its row as
// they were. A stored day or month that has no popup row shows the empty row and is
// saved back unchanged unless the user picks another row.
class winInfo : public QDialog {
    Q_OBJECT
public:
    explicit winInfo(QWidget* parent = nullptr);

    // A new editor on the item, application-modal, freed when it has closed.
    static void run(const std::shared_ptr<EtInformation>& item);

    // ---- controls ----
    QLabel* StaticText1 = nullptr;
    QComboBox* infoList = nullptr;
    QLabel* StaticText2 = nullptr;
    QComboBox* fDagur = nullptr;
    QLabel* StaticText5 = nullptr;
    QComboBox* fManudur = nullptr;
    QLabel* StaticText6 = nullptr;
    QLineEdit* fAr = nullptr;
    QLabel* StaticText3 = nullptr;
    QComboBox* tDagur = nullptr;
    QLabel* StaticText7 = nullptr;
    QComboBox* tManudur = nullptr;
    QLabel* StaticText8 = nullptr;
    QLineEdit* tAr = nullptr;
    QLabel* StaticText4 = nullptr;
    QPlainTextEdit* efText = nullptr;
    QPushButton* pbCancel = nullptr;
    QPushButton* pbOK = nullptr;

    // ---- properties ----
    std::shared_ptr<EtInformation> upplysing; // emptied by Cancel and by closing
    std::shared_ptr<EtInformationList> upplysingaListi;

    // ---- handlers ----
    void pbOK_Action();
    void pbCancel_Action();

    // Fills the form from the item and shows the editor modally until OK has saved the item or the
    // user cancelled, then closes.
    void init(const std::shared_ptr<EtInformation>& item);
    // The filling of init (the kind list and the form) without showing the editor.
    void fillForm(const std::shared_ptr<EtInformation>& item);
    // The item's values in the form (the kind list stays).
    void showItem(const EtInformation& item);
    // Writes the form into an item.
    void writeBack(EtInformation& item) const;

protected:
    void closeEvent(QCloseEvent* e) override; // Event_Close
    void reject() override; // Escape: as Cancel

private:
    // The popups in the order fDagur, fManudur, tDagur, tManudur; the row each showed when the
    // form was filled and the value the item had then.
    std::array<QComboBox*, 4> popups() const;
    std::array<int, 4> m_filledRow{};
    std::array<int, 4> m_storedValue{};
    EditorSave::Copy<EtInformation> m_edited; // the item as OK last tried to save it
    EditorSave::FormState m_form{this}; // what the form showed when filled
};
