#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "editors/EditorSave.h"
#include "model/EtPerson.h"

class ifkSegmentView;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class SegmentViewPiece;
class UtilityButton;

// The person editor: names, birth and death, the extra names, the contact fields, the parents and
// the memo of one person, on four pages chosen by a segmented control. OK writes back what the user
// changed and saves; Cancel leaves the person as it was. Each use is a new window, freed when the
// entry operation returns.
// `einstaklingur`: individual. In the fields below f is birth, d death, ef a form field.
class winEinstaklingur : public QDialog {
    Q_OBJECT
public:
    // `parent` is the window the editor is shown over: the main window (modal within it while it is
    // visible), another editor (the editor opens on top of it), or nothing (application-modal).
    explicit winEinstaklingur(QWidget* parent = nullptr);
    ~winEinstaklingur() override;

    // A new editor on a stored person: true when OK saved it. OK then also makes every entry of
    // the main window's people list with the person's id the edited person. `over` is the caller's
    // window (a main window that is not shown counts as none).
    static bool editPerson(const EtPersonPtr& person, QWidget* over = nullptr);
    // A new editor on a new person: the person once saved (with the id of its own insert), or
    // nothing after Cancel.
    static EtPersonPtr createPerson(QWidget* over = nullptr);

    // The rows of the father and mother menus; each row carries one in its action's data. The
    // page segments carry their page's index in their tag.
    enum class ParentCommand { NewPerson, Search };

    // Entry operations: each fills the form, runs the window modally and closes it.
    bool init(const EtPersonPtr& person);
    EtPersonPtr newPerson();

    // The form from a person (the person is not changed, not even by the getters that tidy a
    // stored "0" year), and back: writeBack gives the person what the user changed since the form
    // was filled (everything for a new person), the days and months the date boxes show (a month
    // as its number, "0" for none) and the parent links chosen here.
    void fillForm(const EtPerson& p);
    void writeBack(EtPerson& p) const;
    // The parents the form holds now (ids; 0 none). They reach the person only through writeBack.
    int formFather() const { return m_fadir; }
    int formMother() const { return m_modir; }

    // ---- controls (names and order of creation as the form gives them) ----
    QStackedWidget* PagePanel1 = nullptr;
    QLabel* StaticText14 = nullptr;
    QComboBox* fManudur = nullptr; // birth month (`mánuður`)
    QComboBox* fDagur = nullptr; // birth day (`dagur`)
    QFrame* Line4 = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* StaticText13 = nullptr;
    QLabel* StaticText8 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* dAr = nullptr; // death year (`ár`)
    QLineEdit* fStadur = nullptr; // place of birth (`staður`)
    QLineEdit* fAr = nullptr; // birth year
    QLineEdit* SNafn = nullptr; // surname (`seinna nafn`)
    QLineEdit* fNafn = nullptr; // first name (`fornafn`)
    QLineEdit* dStadur = nullptr; // place of death
    QLabel* StaticText15 = nullptr;
    QLabel* efFadir = nullptr; // the father's name (`faðir`)
    QLabel* StaticText16 = nullptr;
    QLabel* efModir = nullptr; // the mother's name (`móðir`)
    QLabel* StaticText17 = nullptr;
    UtilityButton* UtilityButton1 = nullptr;
    UtilityButton* UtilityButton2 = nullptr;
    QMenu* cmFatherMenu = nullptr;
    QMenu* cmMotherMenu = nullptr;
    QPlainTextEdit* texti = nullptr; // the memo (`texti` text)
    QLabel* StaticText18 = nullptr;
    QLabel* StaticText19 = nullptr;
    QLineEdit* efNobilityTitle = nullptr;
    QLineEdit* efMaidenName = nullptr;
    QLineEdit* efNickname = nullptr;
    QLabel* StaticText20 = nullptr;
    QLineEdit* efSuffix = nullptr;
    QLabel* StaticText21 = nullptr;
    QLabel* StaticText22 = nullptr;
    QLabel* StaticText23 = nullptr;
    QComboBox* dManudur = nullptr; // death month
    QComboBox* ddagur = nullptr; // death day
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText24 = nullptr;
    QLineEdit* efPhone = nullptr;
    QLabel* StaticText25 = nullptr;
    QLabel* StaticText26 = nullptr;
    QLineEdit* efpager = nullptr;
    QLabel* StaticText27 = nullptr;
    QLineEdit* efworkemail = nullptr;
    QLineEdit* efgsm = nullptr;
    QLabel* StaticText28 = nullptr;
    QLineEdit* efemail = nullptr;
    QLabel* StaticText29 = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* PushButton2 = nullptr;
    ifkSegmentView* ifkSegmentView1 = nullptr;

    // ---- properties ----
    EtPersonPtr person; // the person being edited; cleared by Cancel
    bool ok = false; // true once OK has written and saved the person

    // ---- event handlers ----
    void UtilityButton1_Action();
    void UtilityButton2_Action();
    void cmFatherMenu_Open();
    void cmFatherMenu_Action(ParentCommand item);
    void cmMotherMenu_Open();
    void cmMotherMenu_Action(ParentCommand item);
    void pbOK_Action();
    void PushButton2_Action();
    void ifkSegmentView1_Open();
    void ifkSegmentView1_Action(const std::shared_ptr<SegmentViewPiece>& segment);

    // The choosers the parent menus use; replaceable (tests). The new-person chooser runs a nested
    // editor on top of `over`; the search runs the person picker on top of `over`.
    using PersonChooser = std::function<EtPersonPtr(QWidget* over)>;
    static PersonChooser& newPersonChooser();
    static PersonChooser& searchChooser();

    // The day and month lists of the form (item n is day or month n).
    static QStringList dayList();
    static QStringList monthList();

protected:
    void reject() override; // Escape: as Cancel

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void parentMenuAction(ParentCommand item, bool father);
    void setParent(const EtPersonPtr& parent, bool father);
    void showModally();
    void replaceInPeopleList() const;

    // What the form showed when it was filled, to tell what the user changed.
    struct Shown;
    std::unique_ptr<Shown> m_shown;
    bool m_isNew = true; // the form was filled from a person never stored (id 0)
    EditorSave::Copy<EtPerson> m_edited; // the person as OK last tried to save it
    EditorSave::FormState m_form{this}; // what the form showed when filled, parents included
    int m_personId = 0;
    int m_fadir = 0; // the father's id in the form
    int m_modir = 0; // the mother's id in the form
};
