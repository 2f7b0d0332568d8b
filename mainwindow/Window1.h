#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "framework/Menu.h"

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

    // ---- controls ----
    Toolbar1* Toolbar11 = nullptr;
    QWidget* ccActivePerson1 = nullptr; // the header (nothing until the header is registered)
    QWidget* Canvas1 = nullptr; // placeholder of the pane area
    CGridSort* folkGrid = nullptr;
    ProgressWheel* ProgressWheel1 = nullptr; // the busy wheel over the grid while a search runs
    QMenu* ContextualMenu1 = nullptr;
    ifkSegmentView* ifkMenu = nullptr;
    ifkSearchField* ifkSearchField1 = nullptr;
    ifkSegmentView* ifkFolkgridOperations = nullptr;
    QWidget* content() const { return m_content; }

    // ---- properties ----
    bool byrjun = false;
    int dragx = 0;
    int fjoldiKynsloda = 5;
    QPointer<QWidget> workContainer;

    // ---- event handlers ----
    void Toolbar11_Open();
    void Toolbar11_Action(QAction* item);
    void folkGrid_ControlCreated();
    bool folkGrid_MouseDrag(int x, int y);
    bool folkGrid_MouseDown(int x, int y);
    void folkGrid_ControlResized();
    void folkGrid_CellDblClick(int row, int column, int x, int y);
    void folkGrid_MouseUp(int x, int y);
    void ContextualMenu1_Open();
    void ContextualMenu1_Action(const QString& item);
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
    bool _aettartala_Action();
    bool _AfkomendaSkyrsla_Action();
    bool _AnnaAfmli_Action();
    bool _AppleUmLindvar_Action();
    bool _BreytaFinna_Action();
    bool _BreytaSkrFjlskyldu_Action();
    bool _BreytaVeljaallt_Action();
    bool _EinstaklingurBreyta_Action();
    bool _EinstaklingurEya_Action();
    bool _EinstaklingurForfeur_Action();
    bool _EinstaklingurNijar_Action();
    bool _EinstaklingurRekja_Action();
    bool _FileBtavi_Action();
    bool _FileQuit_Action();
    bool _finnaHofud_Action();
    bool _FlytjaUtHtml_Action();
    bool _ForFedraSkyrsla_Action();
    bool _kRemovekParents_Action();
    bool _NrgagnagrunnurFrGEDCOMskr_Action();
    bool _NrgagnagrunnurLindvarGagnagrunnur_Action();
    bool _SkraLokaGlugga_Action();
    bool _SkrOpna_Action();
    bool _TakaburtAfkvmi_Action();
    bool _TakaburtFur_Action();
    bool _TakaburtMur_Action();
    bool _TungumalkEditMenuPreferences_Action();
    bool _TungumalkFileMenukExportGedcom_Action();
    bool _TungumalkOtherMenukSources_Action();
    bool _TungumalkOtherMenukStatistic_Action();
    bool _WindowHide_Action();
    bool _WindowMinimize_Action();
    bool _WindowZoom_Action();

    // ---- operations ----
    void activePersonRekja();
    void baetaVidPersonu();
    bool breytaPersonu(const std::shared_ptr<EtPerson>& person);
    bool createNewDataBase();
    void drawActivePerson();
    void eydaFodur();
    void eydaModur();
    void eydaPersonu();
    void finnaFolk();
    void getActivePersonForfedur();
    void getActivePersonNidjar();
    void newDBFromGedcom();
    void openDataBase();
    void reloadFolkGrid();
    void search(const QString& text);
    void skraFjolskyldu();
    void skraNyjaFjolskyldu();

    // ---- menu commands by item name ----
    // True when this window has a working handler for the item (its window exists in this build).
    bool handlesMenuItem(const QString& name) const override;
    // Runs the handler of the item; false when there is none or it did not handle the command.
    bool menuItemAction(const QString& name) override;
    QMenuBar* builtMenuBar() const { return m_menuBar; }

    // ---- replaceable platform dialogs (tests put their own answers in) ----
    // Confirmation of a destructive action: true when the action button was pressed.
    static std::function<bool(QWidget* parent, const QString& actionCaption)>& confirmDialog();
    // Open (save == false) or save dialog of database files: the chosen path, or empty.
    static std::function<QString(QWidget* parent, bool save, const QString& title, const QString& suggested)>&
    fileDialog();
    // The name filter of those dialogs: the database file type.
    static QString databaseFileFilter();
    // Runs a person drag; the default executes it.
    static std::function<void(QDrag* drag)>& dragRunner();

    // The persons of the grid's selected rows, in selection order.
    std::vector<std::shared_ptr<EtPerson>> selectedPersons() const;
    // The count segment's caption for a number of rows ("0 Person", "2 People").
    static QString countCaption(int rows);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Window1();
    void Layout();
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
