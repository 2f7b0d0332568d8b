#pragma once
#include <QDialog>
#include <functional>
#include <memory>

#include "model/EtPerson.h"

class EtHtmlThread;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class UtilityButton;

// The web-site export dialog: the user picks the output folder and presses OK, which starts the
// site writer (EtHtmlThread); the writer advances the progress bar and the dialog closes when it has
// finished. Cancel stops a running writer and closes the dialog. Each use is a new dialog.
class winWeb : public QDialog {
    Q_OBJECT
public:
    explicit winWeb(QWidget* parent = nullptr);
    ~winWeb() override;

    // ---- controls ----
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField1 = nullptr;
    UtilityButton* ubAdgerdir1 = nullptr; // chooses the folder (`aðgerðir` actions)
    QLabel* StaticText3 = nullptr;
    QLineEdit* efPersona = nullptr; // the start person's name (`ef` edit field, `persóna` person)
    UtilityButton* ubAdgerdir11 = nullptr; // chooses the start person
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* pbCancel = nullptr;
    QPushButton* pbOK = nullptr;

    // ---- properties ----
    QString f; // the chosen folder's path; empty while none is chosen
    std::unique_ptr<EtHtmlThread> html;
    bool thradurKeyrir = false; // the writer is running (`þráður keyrir` the thread runs)
    int heildarfjoldi = 0; // the number of persons to write (`heildarfjöldi` total)
    QString innlestur; // the name of the person whose page is being written (`innlestur` reading in)
    int personucount = 0; // the pages written so far (`persónu` person)
    EtPersonPtr persona; // the start person of the hidden person row; the writer does not read it

    // ---- event handlers ----
    void ubAdgerdir1_Action(); // chooses the folder (the dialog starts in Documents); Cancel clears it
    void ubAdgerdir11_Action();
    void pbOK_Action();
    void pbCancel_Action();

protected:
    void reject() override; // Escape: as Cancel

private:
    void CreateControls();
    void writerFinished();
    bool m_closed = false;
};
