#include "Window1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDrag>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "Toolbar1.h"
#include "Window1Links.h"
#include "containerInterface.h"
#include "framework/FolderItem.h"
#include "framework/TextUtil.h"
#include "framework/UiServices.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/FamilyFile.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/ProgressWheel.h"
#include "widgets/ifkSearchField.h"
#include "widgets/ifkSegmentView.h"
#include "widgets/DesignLayout.h"
#include "framework/WidgetUi.h"

namespace {

using DesignLayout::anchored;
using DesignLayout::fitInto;
using DesignLayout::frameMargins;

Window1* g_window = nullptr;

// The content area the window was designed for; controls keep their distance to the edges they
// are locked to when the window is resized.
constexpr int kDesignWidth = 1020;
constexpr int kDesignHeight = 710;
constexpr int kMinWidth = 1020;
constexpr int kMinHeight = 690;

using DesignLayout::B;
using DesignLayout::L;
using DesignLayout::R;
using DesignLayout::T;

} // namespace

Window1* Window1::instance() {
    if (!g_window) {
        new Window1(); // the constructor registers itself at once (nested uses find it)
    }
    return g_window;
}

Window1* Window1::existing() { return g_window; }

void Window1::destroyInstance() {
    if (!g_window) return;
    Window1* w = g_window;
    w->m_closing = true; // no close event: the caller ends the window itself
    delete w;
}

Window1::Window1() : QMainWindow(nullptr) {
    g_window = this;
    Layout();
    CreateControls();
    listenToFamilyFile();

    // Open events: the operations bar is built before the grid's first fill writes its count.
    Toolbar11_Open();
    ContextualMenu1_Open();
    ifkMenu_Open();
    ifkSearchField1_Open();
    ifkFolkgridOperations_Open();
    folkGrid_ControlCreated();
    // The content area opens at its designed size, whatever room the menu bar and toolbar take.
    resize(kDesignWidth, kDesignHeight + menuBar()->sizeHint().height() + Toolbar11->sizeHint().height());
    layoutContent();
    show();
    Event_Open();
}

Window1::~Window1() {
    if (g_window == this) g_window = nullptr;
}

// What the panes, editors and windows announce through the open family file is drawn here.
void Window1::listenToFamilyFile() {
    FamilyFile& file = FamilyFile::current();
    connect(&file, &FamilyFile::activePersonChanged, this, &Window1::drawActivePerson);
    connect(&file, &FamilyFile::personSaved, this, &Window1::reloadFolkGrid);
    connect(&file, &FamilyFile::peopleListReloaded, this, &Window1::reloadFolkGrid);
}

void Window1::Layout() {
    setObjectName("Window1");
    setWindowTitle("Lindvar");
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_content = new QWidget(this);
    m_content->setObjectName("Window1Content");
    m_content->setMinimumSize(kMinWidth, kMinHeight);
    m_content->setMaximumSize(32000, 32000);
    m_content->resize(kDesignWidth, kDesignHeight);
    setCentralWidget(m_content);
    m_content->installEventFilter(this);
    bindMenus();
}

void Window1::CreateControls() { _CreateControls0(); }

void Window1::_CreateControls0() {
    Toolbar11 = new Toolbar1(this);
    addToolBar(Qt::TopToolBarArea, Toolbar11);
    connect(Toolbar11, &Toolbar1::Action, this, [this](QAction* item) { Toolbar11_Action(item); });

    if (window1Links().header) {
        ccActivePerson1 = window1Links().header(m_content);
        if (ccActivePerson1) ccActivePerson1->setObjectName("ccActivePerson1");
    }
    if (!ccActivePerson1) {
        // No header in this build: an empty area keeps the layout.
        ccActivePerson1 = new QWidget(m_content);
        ccActivePerson1->setObjectName("ccActivePerson1");
    }

    Canvas1 = new QWidget(m_content);
    Canvas1->setObjectName("Canvas1");

    folkGrid = new CGridSort(m_content);
    folkGrid->setObjectName("folkGrid");

    ProgressWheel1 = new ProgressWheel(m_content);
    ProgressWheel1->setObjectName("ProgressWheel1");
    ProgressWheel1->hide();

    ContextualMenu1 = new QMenu(this);
    ContextualMenu1->setObjectName("ContextualMenu1");

    ifkMenu = new ifkSegmentView(m_content);
    ifkMenu->setObjectName("ifkMenu");
    ifkMenu->setSize(1);
    ifkMenu->setStyle(1);
    ifkMenu->Mode = 0; // one segment selected
    ifkMenu->TextFont = QStringLiteral("SmallSystem");

    ifkSearchField1 = new ifkSearchField(m_content);
    ifkSearchField1->setObjectName("ifkSearchField1");

    ifkFolkgridOperations = new ifkSegmentView(m_content);
    ifkFolkgridOperations->setObjectName("ifkFolkgridOperations");
    ifkFolkgridOperations->setSize(0);
    ifkFolkgridOperations->setStyle(0);
    ifkFolkgridOperations->Mode = 2; // momentary
    ifkFolkgridOperations->TextFont = QStringLiteral("System");
    ifkFolkgridOperations->TextSize = 11;
    ifkFolkgridOperations->setFocusPolicy(Qt::NoFocus);

    bindControls();
    // Design places first: the open events read them (the count segment takes the grid's width).
    layoutContent();
}

// Places the controls for the content's present size.
void Window1::layoutContent() {
    if (!m_content) return;
    const int dw = m_content->width() - kDesignWidth;
    const int dh = m_content->height() - kDesignHeight;
    ccActivePerson1->setGeometry(anchored(QRect(288, 4, 732, 202), L | T | R, dw, dh));
    Canvas1->setGeometry(anchored(QRect(288, 249, 732, 430), L | T | R | B, dw, dh));
    const QRect gridRect = anchored(QRect(0, 33, 283, 646), L | T | B, dw, dh);
    const bool gridResized = folkGrid->geometry().size() != gridRect.size();
    folkGrid->setGeometry(gridRect);
    ProgressWheel1->setGeometry(105, 319, 43, 39);
    ifkMenu->setGeometry(anchored(QRect(288, 212, 726, 32), L | R, dw, dh));
    ifkSearchField1->setGeometry(0, 2, 283, 25);
    ifkFolkgridOperations->setGeometry(anchored(QRect(0, 685, 1020, 24), L | R | B, dw, dh));
    if (workContainer) workContainer->setGeometry(Canvas1->geometry());
    ProgressWheel1->raise();
    if (gridResized && m_countWidth > 0) folkGrid_ControlResized();
}

bool Window1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize) {
        layoutContent();
        Event_Resized();
    }
    // The menu's Select All does nothing, so the grid with the focus takes its key first, as a text
    // field does, and selects all its rows.
    if (watched == folkGrid && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
        event->accept();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Window1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Event_Activate();
}

void Window1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The keyboard focus starts in the search field (not on the first control of the chain,
        // which may be a greyed segment), and the window's activation brings it back there.
        ifkSearchField1->editField()->setFocus(Qt::ActiveWindowFocusReason);
        // Where the platform raises no resize when the window first shows, the first pane is
        // made here in the same way.
        if (!workContainer) Event_Resized();
    }
}

void Window1::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_closing) return;
    m_closing = true;
    Event_Close();
}

// ---------------------------------------------------------------------------------------------
// Window events

void Window1::Event_Open() {
    auto list = Module1::personulisti();
    if (list && list->count() >= 1)
        Module1::activePerson = list->get(1);
    else
        Module1::activePerson = nullptr;
    drawActivePerson();
}

void Window1::Event_Activate() {
    if (byrjun) return;
    if (Module1::preferences) {
        using Place = EtPreferences::WindowPlace;
        int values[4] = {m_content->width(), m_content->height(), y(), x()};
        const Place places[4] = {Place::Width, Place::Height, Place::Top, Place::Left};
        for (int i = 0; i < 4; ++i) {
            if (const std::optional<int> stored = Module1::preferences->windowPlace(places[i]))
                values[i] = *stored;
            else
                Module1::preferences->setWindowPlace(places[i], values[i]);
        }
        int w = std::clamp(values[0], kMinWidth, 32000);
        int h = std::clamp(values[1], kMinHeight, 32000);
        int top = values[2];
        int left = values[3];

        // Keep the window within reach: on the screen that holds its stored place (else the
        // primary screen), no larger than that screen's free area, and fully inside it, title bar
        // and borders included.
        QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            // Menu bar, toolbar and the frame around the content area.
            const QSize chrome =
                QSize(width() - m_content->width(), height() - m_content->height()).grownBy(frameMargins(this));
            const QRect placed = fitInto(QRect(QPoint(left, top), QSize(w, h) + chrome), screen->availableGeometry(),
                                         QSize(kMinWidth, kMinHeight) + chrome);
            left = placed.left();
            top = placed.top();
            w = placed.width() - chrome.width();
            h = placed.height() - chrome.height();
        }
        resize(w + (width() - m_content->width()), h + (height() - m_content->height()));
        move(left, top);
    }
    byrjun = true;
}

void Window1::Event_Resized() {
    if (workContainer) return;
    QWidget* pane = makePane(0);
    if (!pane) return;
    workContainer = pane;
    if (!ifkMenu->Segment.empty()) ifkMenu->Segment[0]->Selected = true;
    placePane(pane);
    if (auto* ci = dynamic_cast<containerInterface*>(pane)) ci->drawActivePerson(Module1::activePerson);
}

void Window1::Event_Close() {
    if (Module1::preferences) {
        using Place = EtPreferences::WindowPlace;
        EtPreferences& prefs = *Module1::preferences;
        prefs.setWindowPlace(Place::Width, m_content->width());
        prefs.setWindowPlace(Place::Height, m_content->height());
        prefs.setWindowPlace(Place::Top, y());
        prefs.setWindowPlace(Place::Left, x());
        prefs.saveFile();
    }
    framework::ui().quit();
}

// ---------------------------------------------------------------------------------------------
// Active person and panes

void Window1::drawActivePerson() {
    if (!Module1::activePerson) {
        Module1::activePerson = std::make_shared<EtPerson>();
    } else {
        auto again = rereadPerson(Module1::activePerson);
        if (again) Module1::activePerson = again;
    }
    const auto person = Module1::activePerson;
    if (auto* header = dynamic_cast<containerInterface*>(ccActivePerson1)) header->drawActivePerson(person);
    if (workContainer && !workContainer->isHidden()) {
        if (auto* pane = dynamic_cast<containerInterface*>(workContainer.data())) pane->drawActivePerson(person);
    }
}

// The person's row read again by id, or nothing when there is none (or no person).
std::shared_ptr<EtPerson> Window1::rereadPerson(const std::shared_ptr<EtPerson>& person) const {
    if (!person) return nullptr;
    auto list =
        std::make_shared<EtPersonuListi>("select * from person where id=?", QVariantList{QVariant(person->getId())});
    if (list->count() >= 1) return list->get(1);
    return nullptr;
}

QWidget* Window1::makePane(int segmentIndex) {
    if (segmentIndex < 0 || segmentIndex >= 9) return nullptr;
    const auto& factory = window1Links().panes[size_t(segmentIndex)];
    if (!factory) return nullptr;
    return factory(m_content);
}

void Window1::placePane(QWidget* pane) {
    pane->setParent(m_content);
    pane->setGeometry(Canvas1->geometry());
    pane->show();
    pane->raise();
    ProgressWheel1->raise();
}

void Window1::ifkMenu_Open() {
    const QString captions[9] = {Tungumal::kFamily(),  Tungumal::kParents(),     Tungumal::kGenerations(),
                                 Tungumal::kText(),    Tungumal::kMedia(),       Tungumal::kResidency(),
                                 Tungumal::kSources(), Tungumal::kInformation(), Tungumal::kTime()};
    for (int i = 0; i < 9; ++i) {
        // The tag names the pane (its index); the caption is only shown.
        ifkMenu->AddSegment(captions[i], nullptr, QVariant(i));
        // A pane that this build does not have cannot be chosen.
        ifkMenu->Segment.back()->Enabled = bool(window1Links().panes[size_t(i)]);
    }
}

void Window1::ifkMenu_Action(const std::shared_ptr<SegmentViewPiece>& piece) {
    if (workContainer) {
        QWidget* old = workContainer.data();
        workContainer = nullptr;
        old->hide();
        old->deleteLater();
    }
    if (!piece) return;
    // The tag is the pane's index; a segment without one, or with one of no pane, shows none.
    if (piece->Tag.typeId() == QMetaType::Int) workContainer = makePane(piece->Tag.toInt());
    if (workContainer) {
        placePane(workContainer);
        if (auto* pane = dynamic_cast<containerInterface*>(workContainer.data()))
            pane->drawActivePerson(Module1::activePerson);
    }
}

bool Window1::hasActivePersonWithId() { return Module1::activePerson && Module1::activePerson->getId() != 0; }

// ---------------------------------------------------------------------------------------------
// Replaceable dialogs

Window1::ConfirmDialog& Window1::confirmDialog() {
    static ConfirmDialog f = [](QWidget* parent, const QString& actionCaption, const QString& question) {
        QWidget* owner = framework::dialogOwner(parent);
        QMessageBox box(owner);
        box.setIcon(QMessageBox::Warning);
        box.setText(Tungumal::kYouCanNotUndoThisOperation());
        box.setInformativeText(question);
        QPushButton* action = box.addButton(actionCaption, QMessageBox::AcceptRole);
        box.addButton(Tungumal::kCancel(), QMessageBox::RejectRole);
        box.setDefaultButton(action);
        box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        box.exec();
        return box.clickedButton() == static_cast<QAbstractButton*>(action);
    };
    return f;
}

QString Window1::databaseFileFilter() {
    // The database file type under the program's name, "Eyk (*.eyk)".
    QStringList patterns;
    for (const QString& extension : FileTypes::LindvarDatabase2()->extensionList()) patterns << "*." + extension;
    return Tungumal::kNameOfSoftware() + " (" + patterns.join(' ') + ")";
}

framework::FileDialogRequest Window1::databaseFileDialog(QWidget* window, bool save, const QString& title,
                                                         const QString& suggested) {
    framework::FileDialogRequest request;
    request.mode = save ? framework::FileDialogRequest::Mode::Save : framework::FileDialogRequest::Mode::Open;
    request.title = title;
    request.nameFilter = databaseFileFilter();
    request.window = window;
    // Start where the database in use lies (the Documents folder at first).
    if (Module1::lndvdb && Module1::lndvdb->parent() && Module1::lndvdb->parent()->isFolder())
        request.folder = Module1::lndvdb->parent()->path();
    else if (auto documents = framework::documentsFolder())
        request.folder = documents->path();
    if (save) {
        request.defaultSuffix = QStringLiteral("eyk");
        request.suggestedName = suggested;
    }
    return request;
}

std::function<void(QDrag*)>& Window1::dragRunner() {
    static std::function<void(QDrag*)> f = [](QDrag* drag) { drag->exec(Qt::CopyAction); };
    return f;
}
