#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/Menu.h"
#include "framework/UiServices.h"

class QAction;
class QDrag;
class QMenu;
class EtPerson;
class EtPersonuListi;
class Toolbar1;
class CGridSort;
class ifkSegmentView;
class ifkSearchField;
class ProgressWheel;
class SegmentViewPiece;
class QMenuBar;


// The main window: the people grid with its search field and operations bar on the left, the
// active person's header and one exchangeable pane on the right, the toolbar on top, and the
// commands of the menu bar. There is one; instance() creates it on first use and shows it.
class Window1 : public QMainWindow, public framework::MenuHandler {
    Q_OBJECT
public:
    // The single main window, created (and shown) on first use.
    static Window1* instance();
    // The window if it exists, without creating it.
    static Window1* existing();
    // Destroys the window without running its close event (program end, tests).
    static void destroyInstance();

    ~Window1() override;

    // The rows of the relation menu (ContextualMenu1) and of the search field's scope menu; each
    // row carries one in its action's data, its caption is only shown.
    enum class RelationCommand {
        ImportFromAddressBook,
        MarkedAsFather,
        MarkedAsMother,
        ActiveAsFather,
        ActiveAsMother,
        ActiveAsSpouse
    };
    enum class SearchScope { Everything, FirstName, LastName, BirthPlace, DeathPlace, BirthYear, Memo };

    // ---- controls ----
    Toolbar1* Toolbar11 = nullptr;
    QWidget* ccActivePerson1 = nullptr; // the header (nothing until the header is registered)
    QWidget* Canvas1 = nullptr; // placeholder of the pane area
    CGridSort* folkGrid = nullptr; // the people grid (`fólk` people)
    ProgressWheel* ProgressWheel1 = nullptr; // the busy wheel over the grid while a search runs
    QMenu* ContextualMenu1 = nullptr;
    ifkSegmentView* ifkMenu = nullptr;
    ifkSearchField* ifkSearchField1 = nullptr;
    ifkSegmentView* ifkFolkgridOperations = nullptr; // the operations bar under the people grid
    QWidget* content() const { return m_content; }

    // ---- properties ----
    bool byrjun = false; // the stored size and place were applied once (`byrjun` beginning)
    int dragx = 0; // the x where a drag of the grid's edge began
    int fjoldiKynsloda = 5; // number of generations of the graphic trees (`fjöldi kynslóða`)
    QPointer<QWidget> workContainer;

    // ---- event handlers ----
    void Toolbar11_Open();
    void Toolbar11_Action(QAction* item);
    // folkGrid_: events of the people grid (`fólk` people).
    void folkGrid_ControlCreated();
    bool folkGrid_MouseDrag(int x, int y);
    bool folkGrid_MouseDown(int x, int y);
    void folkGrid_ControlResized();
    void folkGrid_CellDblClick(int row, int column, int x, int y);
    void folkGrid_MouseUp(int x, int y);
    void ContextualMenu1_Open();
    void ContextualMenu1_Action(RelationCommand item);
    void ifkMenu_Open();
    void ifkMenu_Action(const std::shared_ptr<SegmentViewPiece>& piece);
    void ifkSearchField1_Open();
    void ifkSearchField1_MenuAction(QAction* item);
    void ifkSearchField1_TextChanged();
    void ifkFolkgridOperations_Open();
    void ifkFolkgridOperations_Action(const std::shared_ptr<SegmentViewPiece>& piece);
    void Event_Activate();
    void Event_Close();
    void Event_Open();
    void Event_Resized();

    // ---- menu handlers (true: handled) ----
    // Each names its menu item; the menu and the item in English follow.
    bool _aettartala_Action(); // Other > Family Tree (`ættartala` pedigree)
    bool _AfkomendaSkyrsla_Action(); // Other > Descendant Report (`afkomenda skýrsla`)
    bool _AnnaAfmli_Action(); // Other > Birthdays (`annað` other, `afmæli` birthday)
    bool _AppleUmLindvar_Action(); // About Eyk (`um` about)
    bool _BreytaFinna_Action(); // Edit > Find (`breyta` edit, `finna` find)
    bool _BreytaSkrFjlskyldu_Action(); // Edit > Create Family (`skrá fjölskyldu` register a family)
    bool _BreytaVeljaallt_Action(); // Edit > Select All (`velja allt`)
    bool _EinstaklingurBreyta_Action(); // Person > Edit (`einstaklingur` individual)
    bool _EinstaklingurEya_Action(); // Person > Delete (`eyða`)
    bool _EinstaklingurForfeur_Action(); // Person > Ancestors (`forfeður`)
    bool _EinstaklingurNijar_Action(); // Person > Descendants (`niðjar`)
    bool _EinstaklingurRekja_Action(); // Person > Trace (`rekja`)
    bool _FileBtavi_Action(); // File > Add Person (`bæta við` add)
    bool _FileQuit_Action();
    bool _finnaHofud_Action(); // Edit > Find Head of Family (`finna höfuð` find the head)
    bool _FlytjaUtHtml_Action(); // File > Make Web Site (`flytja út` export)
    bool _ForFedraSkyrsla_Action(); // Other > Ancestor Report (`forfeðra skýrsla`)
    bool _kRemovekParents_Action(); // Person > Remove > Parents
    bool _NrgagnagrunnurFrGEDCOMskr_Action(); // File > New Database from GEDCOM File (`nýr gagnagrunnur frá skrá`)
    bool _NrgagnagrunnurLindvarGagnagrunnur_Action(); // File > New Database (`nýr gagnagrunnur` new database)
    bool _SkraLokaGlugga_Action(); // File > Close Window (`loka glugga` close window)
    bool _SkrOpna_Action(); // File > Open (`skrá` file, `opna` open)
    bool _TakaburtAfkvmi_Action(); // Person > Remove > Children (`taka burt` remove, `afkvæmi` children)
    bool _TakaburtFur_Action(); // Person > Remove > Father (`föður`)
    bool _TakaburtMur_Action(); // Person > Remove > Mother (`móður`)
    bool _TungumalkEditMenuPreferences_Action(); // Edit > Preferences (named after the localised texts)
    bool _TungumalkFileMenukExportGedcom_Action(); // File > Export GEDCOM
    bool _TungumalkOtherMenukSources_Action(); // Other > Sources
    bool _TungumalkOtherMenukStatistic_Action(); // Other > Statistics
    bool _WindowHide_Action();
    bool _WindowMinimize_Action();
    bool _WindowZoom_Action();

    // ---- operations ----
    void activePersonRekja(); // traces the relationship of the selected or active persons (`rekja` trace)
    void baetaVidPersonu(); // adds a new person (`bæta við persónu`)
    // Edits a stored person in the person editor shown over `over` (`breyta` edit); when it was saved,
    // announces the save and the active person through the open family file, so the main window
    // refills its grid and draws the active person again. Panes call it too: it needs no window.
    static bool breytaPersonu(const std::shared_ptr<EtPerson>& person, QWidget* over = nullptr);
    bool createNewDataBase();
    void drawActivePerson(); // also the slot of FamilyFile::activePersonChanged
    void eydaFodur(); // removes the active person's father link (`eyða föður`)
    void eydaModur(); // removes the mother link (`móður`)
    void eydaPersonu(); // deletes the selected persons (`eyða persónu`)
    void finnaFolk(); // opens the find window, then refills the grid (`finna fólk` find people)
    void getActivePersonForfedur(); // the active person's ancestor tree (`forfeður`)
    void getActivePersonNidjar(); // the active person's descendant tree (`niðjar`)
    void newDBFromGedcom();
    void openDataBase();
    void reloadFolkGrid(); // refills the people grid (after a person's save or a reloaded list too)
    void search(const QString& text);
    void skraFjolskyldu(); // the family dialog preset with the active person's family (`skrá` register)
    void skraNyjaFjolskyldu(); // the family dialog, empty (`nýja fjölskyldu` new family)

    // ---- menu commands by item name ----
    // True when this window has a working handler for the item (its window exists in this build).
    bool handlesMenuItem(const QString& name) const override;
    // Runs the handler of the item; false when there is none or it did not handle the command.
    bool menuItemAction(const QString& name) override;
    QMenuBar* builtMenuBar() const { return m_menuBar; }

    // ---- replaceable platform dialogs (tests put their own answers in) ----
    // Confirmation of a destructive action: true when the action button was pressed.
    class ConfirmDialog;
    static ConfirmDialog& confirmDialog();
    // The open (save == false) or save dialog of database files, modal to `window`: it starts in
    // the folder of the database in use (Documents at first); a name saved without the database
    // extension gets it.
    static framework::FileDialogRequest databaseFileDialog(QWidget* window, bool save, const QString& title,
                                                           const QString& suggested);
    // The name filter of those dialogs: the database file type.
    static QString databaseFileFilter();
    // Runs a person drag; the default executes it.
    static std::function<void(QDrag* drag)>& dragRunner();

    // The persons of the grid's selected rows, in selection order; the first `most` of them.
    std::vector<std::shared_ptr<EtPerson>> selectedPersons(size_t most = SIZE_MAX) const;
    // The count segment's caption for a number of rows ("0 Person", "2 People").
    static QString countCaption(int rows);
    // The delete confirmation's question: "Delete Anna Jonsdottir?", or the count and the first
    // three names ("Delete 5 People: Anna A, Bjorn B, Cecilia C, …?"); empty for no person.
    static QString deleteQuestion(int count, const std::vector<std::shared_ptr<EtPerson>>& firstPersons);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Window1();
    void Layout();
    void listenToFamilyFile();
    void CreateControls();
    void _CreateControls0();
    void bindMenus();
    void bindControls();
    void bindSearchField();
    void layoutContent();
    void placePane(QWidget* pane);
    void updateCommandStates();
    std::shared_ptr<EtPerson> rereadPerson(const std::shared_ptr<EtPerson>& person) const;
    void removeParent(bool father);
    static bool hasActivePersonWithId();
    QWidget* makePane(int segmentIndex);

    QWidget* m_content = nullptr;
    QMenuBar* m_menuBar = nullptr;
    std::vector<QAction*> m_scopeItems;
    QMenu* m_scopeMenu = nullptr;
    int m_searchSerial = 0;
    int m_countWidth = 0;
    bool m_closing = false;
    bool m_shownOnce = false;
};

// The confirmation of a destructive action: "You can not undo this operation", the action button's
// caption and, when given, the question that names what is to be changed. A replacement (tests)
// takes (parent, action caption, question) or only (parent, action caption).
class Window1::ConfirmDialog {
public:
    using Ask = std::function<bool(QWidget* parent, const QString& actionCaption, const QString& question)>;
    ConfirmDialog() = default;
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ConfirmDialog> &&
             std::is_invocable_r_v<bool, F&, QWidget*, const QString&, const QString&>) ConfirmDialog(F ask)
        : m_ask(std::move(ask)) {}
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ConfirmDialog> &&
             !std::is_invocable_r_v<bool, F&, QWidget*, const QString&, const QString&> &&
             std::is_invocable_r_v<bool, F&, QWidget*, const QString&>) ConfirmDialog(F ask)
        : m_ask([ask = std::move(ask)](QWidget* parent, const QString& actionCaption, const QString&) mutable {
              return bool(ask(parent, actionCaption));
          }) {}
    bool operator()(QWidget* parent, const QString& actionCaption, const QString& question = QString()) const {
        return m_ask && m_ask(parent, actionCaption, question);
    }

private:
    Ask m_ask;
};
