#pragma once
#include <QString>
#include <memory>

#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class DropLabel;
class EtPerson;
class QLabel;
class QMenu;
class QPushButton;
class UtilityButton;
class pictureViewer;

// The active person's header: the picture, the full name with the age, the nobility title, maiden
// name, nickname and suffix, the father's and mother's names, the birth and death dates and the
// birth place. A person dragged from the people grid onto the name or suffix becomes the active
// person, onto the father or mother line that parent; a picture file dropped on the picture
// becomes the person's main picture. The father and mother buttons open menus to view, create,
// search and edit the parent.
class ccActivePerson : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePerson(QWidget* parent = nullptr);
    ~ccActivePerson() override;

    // The rows of the father and mother menus; each row carries one in its action's data.
    enum class ParentCommand { View, NewPerson, Search, Edit };

    // ---- properties ----
    std::shared_ptr<EtPerson> activePerson; // the person shown; nothing before the first draw
    QString StrengurTilBradabirgdanota; // a label's text while a drag hovers over it

    // ---- controls (in the order of creation) ----
    QPushButton* BevelButton1 = nullptr;
    DropLabel* fulltNafn = nullptr; // the full name and age (`fullt nafn` full name)
    QLabel* stNobilityTitle = nullptr;
    QLabel* stMaidenName = nullptr;
    QLabel* stNickName = nullptr;
    DropLabel* stSuffix = nullptr;
    DropLabel* fadirTexti = nullptr; // the father's name (`faðir` father, `texti` text)
    DropLabel* modirTexti = nullptr; // the mother's name (`móðir` mother)
    QLabel* fDagur = nullptr; // the birth date (`f` birth, `dagur` day)
    QLabel* dDagurt = nullptr; // the death date
    QLabel* fStadur = nullptr; // the place of birth (`staður` place)
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText8 = nullptr;
    QLabel* StaticText9 = nullptr;
    QLabel* StaticText10 = nullptr;
    pictureViewer* pictureViewer1 = nullptr;
    UtilityButton* ubFadir = nullptr; // opens the father menu
    UtilityButton* ubModir = nullptr; // opens the mother menu (cmModirMenu)
    QMenu* cmModirMenu = nullptr; // the mother menu
    QMenu* cmFatherMenu = nullptr;
    QLabel* StaticText11 = nullptr;

    // ---- event handlers ----
    void BevelButton1_Action();
    // The four drop labels: a drag entering shows the drop prompt, leaving restores the text.
    void label_DragEnter(QLabel* label);
    void label_DragExit(QLabel* label);
    void fulltNafn_DropObject(const QString& text);
    void stSuffix_DropObject(const QString& text);
    void fadirTexti_DropObject(const QString& text);
    void modirTexti_DropObject(const QString& text);
    void pictureViewer1_pictureDropped(const QString& path);
    void pictureViewer1_Clicked();
    void ubFadir_Action();
    void ubModir_Action();
    void cmFatherMenu_Open();
    void cmFatherMenu_Action(ParentCommand item);
    void cmModirMenu_Open();
    void cmModirMenu_Action(ParentCommand item);

    // containerInterface: shows the person (never nothing) in every label and the picture.
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void CreateControls();
    void activeDrop(const QString& text);
    void parentDrop(const QString& text, bool father);
    void parentMenuAction(ParentCommand item, bool father);
    // Links a parent to the shown person and stores it, when the link is sound; beeps otherwise.
    bool linkParent(int parentId, bool father);
};
