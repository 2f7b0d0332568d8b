#pragma once
#include <QDialog>
#include <memory>

#include "editors/EditorSave.h"
#include "model/EtBuseta.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The residence editor: the place, the from and to texts and the memo of one residence. OK refuses
// a place of fewer than three characters with a beep; otherwise it saves the four texts as they
// stand as the residence, which takes them once they are stored (a save that fails keeps the
// editor open with the form as typed). Cancel leaves the residence and its row as they were.
class winAddBuseta : public QDialog {
    Q_OBJECT
public:
    explicit winAddBuseta(QWidget* parent = nullptr);

    // A new editor on the residence, freed when it has closed (the pane's form without a result).
    static void run(const std::shared_ptr<EtBuseta>& residence);

    // ---- controls ----
    QLabel* StaticText1 = nullptr;
    QLineEdit* efStadur = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* efFra = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* efTil = nullptr;
    QLabel* StaticText4 = nullptr;
    QPlainTextEdit* efTexti = nullptr;
    QPushButton* loka = nullptr;
    QPushButton* vista = nullptr;

    // ---- handlers ----
    void vista_Action();
    void loka_Action();

    // Edits the residence modally (OK saves it); returns the saved residence, or nothing after
    // Cancel or when given nothing.
    std::shared_ptr<EtBuseta> init(const std::shared_ptr<EtBuseta>& residence);
    // Copies the residence into the four fields.
    void teiknaBusetu();
    void showResidence(const EtBuseta& residence);
    // Writes the four fields into a residence (place, from, to, memo, untrimmed).
    void writeBack(EtBuseta& residence) const;

    std::shared_ptr<EtBuseta> residence() const { return buseta; }

protected:
    void reject() override; // Escape: as Cancel

private:
    std::shared_ptr<EtBuseta> buseta; // emptied by Cancel
    EditorSave::Copy<EtBuseta> m_edited; // the residence as OK last tried to save it
    EditorSave::FormState m_form{this}; // what the form showed when filled
};
