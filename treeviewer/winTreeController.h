#pragma once
#include <QDialog>
#include <memory>

#include "model/EtInformation.h"
#include "model/EtPerson.h"
#include "treeviewer/TreeFilter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class winNidjarGrafik;

// The tree options dialog: the kind of tree, the number of generations and an information filter
// for the active person. One instance at a time (the accessor); every use closes it, so each use
// starts from the form's first values. A tree button opens a new tree window with the choices.
class winTreeController : public QDialog {
    Q_OBJECT
public:
    // The open dialog, or a new one.
    static winTreeController* instance();

    // ---- controls ----
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditField1 = nullptr; // generations: up to four digits
    QToolButton* UpDownArrowsUp = nullptr;
    QToolButton* UpDownArrowsDown = nullptr;
    QCheckBox* cbInformation = nullptr;
    QComboBox* pmUpplysingar = nullptr;
    QLineEdit* efleit = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QToolButton* BevelButton1 = nullptr; // descendants
    QToolButton* BevelButton2 = nullptr; // ancestors
    QToolButton* BevelButton4 = nullptr; // pedigree
    QToolButton* BevelButton5 = nullptr; // family
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QPushButton* pbOk = nullptr;

    // ---- properties ----
    int intTreTypa = 0;
    bool ok = false;
    std::shared_ptr<EtInformationList> upplysingaListi;

    // Fills the kinds, shows the dialog modally, opens the chosen tree for `person` and closes.
    void init(const EtPersonPtr& person);
    // The parts of init around the modal loop: filling the kinds, and what follows the choice
    // (the tree window opened, or nothing; the dialog is closed either way).
    void fillKinds();
    winNidjarGrafik* finish(const EtPersonPtr& person);

    // The filter and the number of generations the form holds.
    TreeFilter filter() const;
    int generations() const;

    // ---- handlers ----
    void pbOk_Action();
    void treeButton_Action(int type);
    void UpDownArrows1_Up();
    void UpDownArrows1_Down();

private:
    winTreeController();
};
