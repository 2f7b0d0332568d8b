#pragma once
#include <QDialog>
#include <memory>

class EtBuseta;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The residence editor: the place, the from and to texts and the memo of one residence. OK refuses
// a place of fewer than three characters with a beep; otherwise init writes the four texts into
// the residence as they stand and saves it. Cancel leaves the residence and its row as they were.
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

    // Edits the residence modally and saves it when confirmed; returns the saved residence, or
    // nothing after Cancel or when given nothing.
    std::shared_ptr<EtBuseta> init(const std::shared_ptr<EtBuseta>& residence);
    // Copies the residence into the four fields.
    void teiknaBusetu();
    // Writes the four fields into a residence (place, from, to, memo, untrimmed).
    void writeBack(EtBuseta& residence) const;

    std::shared_ptr<EtBuseta> residence() const { return buseta; }

protected:
    void reject() override; // Escape: as Cancel

private:
    std::shared_ptr<EtBuseta> buseta; // emptied by Cancel
};
