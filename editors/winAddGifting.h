#pragma once
#include <QDialog>
#include <memory>

#include "editors/EditorSave.h"
#include "model/EtGifting.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class UtilityButton;
class EtPerson;

// The marriage editor: a marriage of a person, with the spouse chosen in the person picker, the
// day, month and year of the marriage and of the divorce, and a memo. OK saves the form as the
// marriage (the caller's marriage takes it once stored; a save that fails keeps the editor open
// with the form as typed); Cancel writes nothing.
class winAddGifting : public QDialog {
    Q_OBJECT
public:
    explicit winAddGifting(QWidget* parent = nullptr);

    // The entry operations of the panes: a new editor, shown modally and freed when it closes.
    static void run(const std::shared_ptr<EtPerson>& person);
    static void run(const std::shared_ptr<EtPerson>& person, const std::shared_ptr<EtGifting>& marriage);
    static void run(const std::shared_ptr<EtGifting>& marriage);

    // The rows of the spouse's menu (ContextualMenu1); each row carries one in its action's data.
    enum class SpouseCommand { Search, DeletePerson };

    // ---- controls ----
    QLabel* StaticText1 = nullptr;
    QComboBox* gManudur = nullptr; // marriage month (g: `gifting` marriage, `mánuður` month)
    QLineEdit* gAr = nullptr; // marriage year (`ár`)
    QComboBox* sManudur = nullptr; // divorce month (s: `skilnaður` divorce)
    QLineEdit* sAr = nullptr; // divorce year
    QPushButton* vista = nullptr; // OK (`vista` save)
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText8 = nullptr;
    QPushButton* loka = nullptr; // Cancel (`loka` close)
    QLabel* einstaklingur = nullptr; // the person's name (`einstaklingur` individual)
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText9 = nullptr;
    QComboBox* gDagur = nullptr; // marriage day (`dagur`)
    QComboBox* sDagur = nullptr; // divorce day
    QLabel* smaki = nullptr; // the spouse's name (`maki` spouse)
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    UtilityButton* ubAdgerdir1 = nullptr; // the spouse's action menu (`aðgerðir` actions)
    QMenu* ContextualMenu1 = nullptr;
    QPlainTextEdit* memo = nullptr;

    // ---- properties ----
    std::shared_ptr<EtPerson> person;
    std::shared_ptr<EtPerson> maki; // the spouse
    std::shared_ptr<EtGifting> gifting; // the marriage being edited (`gifting`)

    // ---- handlers ----
    void vista_Action();
    void loka_Action();
    void ubAdgerdir1_Action();
    void ContextualMenu1_Open();
    void ContextualMenu1_Action(SpouseCommand item);

    // ---- operations: each fills the form and shows the editor modally until OK or Cancel ----
    void init(const std::shared_ptr<EtPerson>& p);
    void init(const std::shared_ptr<EtPerson>& p, const std::shared_ptr<EtGifting>& g);
    void init(const std::shared_ptr<EtGifting>& g);
    // Fills the form from `gifting`.
    // (`teikna` draw, `gifting` marriage)
    void teiknaGiftingu();
    void showMarriage(const EtGifting& g);
    // The form without showing it: a marriage to edit, or a new one of `p` when `g` is nothing.
    void fillForm(const std::shared_ptr<EtPerson>& p, const std::shared_ptr<EtGifting>& g);
    // Writes the form into the marriage (made when there is none). A day or month popup the user
    // left as the form showed it keeps the stored text, also one the popup cannot show.
    void writeBack(EtGifting& g) const;

protected:
    void reject() override;

private:
    void showModal();
    // The stored date texts as the form showed them, and the popup indexes they gave.
    struct Shown {
        QString text;
        int index = 0;
    };
    Shown m_shown[4]; // gDagur, gManudur, sDagur, sManudur
    bool m_filled = false; // the form shows a stored marriage
    EditorSave::Copy<EtGifting> m_edited; // the marriage as OK last tried to save it
    EditorSave::FormState m_form{this}; // what the form showed when filled
    void showDatePart(int slot, QComboBox* popup, const QString& stored);
    QString datePartText(int slot, const QComboBox* popup, bool day) const;
};
