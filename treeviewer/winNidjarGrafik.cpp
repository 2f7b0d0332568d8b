/*
 * Sets up the tree window, runs the layout on a thread and turns the user's scrolling and commands
 * into changes of the canvas. init() stores the request and shows the window; the activation that
 * follows starts Thread1_Run(), which fills `layout`, hands its boxes and lines to the canvas and
 * sets the scroll range. From then on scroll values become tree positions through m_originY and
 * the two units, which are set together with that range. `running` and `hmmmmm` keep later
 * activations from starting a second layout. Both threads use the window's members, so they are
 * stopped before it closes or is freed.
 */
#include "treeviewer/winNidjarGrafik.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "resources/FamilyFile.h"
#include "resources/MenuBar1.h"
#include "resources/Tungumal.h"
#include "treecanvas/FrameCanvas.h"
#include "widgets/cSlider.h"

namespace {

// The largest scroll bar value used; longer trees scroll in units of several pixels.
constexpr qint64 kMaxScrollValue = 1000000000;

// Holds the window by a plain pointer and does not own it; this is sound because the window's
// destructor waits for the thread to end before its members go.
class LayoutThread : public framework::Thread {
public:
    explicit LayoutThread(winNidjarGrafik* w) : m_window(w) { priority = 5; }

protected:
    void run() override { m_window->Thread1_Run(); }

private:
    winNidjarGrafik* m_window;
};

// Rounds up, so that extent / unit stays within kMaxScrollValue: an extent of 2,500,000,000 gives
// unit 3 and a scroll maximum of 833,333,333. An empty tree gives 1, so the result can be used as
// a divisor.
qint64 unitFor(qint64 extent) { return std::max<qint64>(1, (extent + kMaxScrollValue - 1) / kMaxScrollValue); }

} // namespace

winNidjarGrafik::winNidjarGrafik() : QMainWindow(nullptr), m_renderer(std::make_unique<FrameCanvas>()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Tungumal::kFamilyTree());
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    MenuBar1::instance()->installOn(this, this);

    auto* content = new QWidget(this);
    setCentralWidget(content);

    oc = new FrameCanvas(content);
    oc->setObjectName(QStringLiteral("oc"));
    oc->setFocusPolicy(Qt::NoFocus);
    // Wheel events over the canvas reach this window through eventFilter().
    oc->installEventFilter(this);

    ScrollBar1 = new QScrollBar(Qt::Vertical, content);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setRange(0, 2000);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(20);
    ScrollBar1->setTracking(true);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1_ValueChanged(); });

    ScrollBar2 = new QScrollBar(Qt::Horizontal, content);
    ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
    ScrollBar2->setRange(0, 100);
    ScrollBar2->setSingleStep(1);
    ScrollBar2->setPageStep(20);
    ScrollBar2->setTracking(true);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, [this] { ScrollBar2_ValueChanged(); });

    pbStopp = new QPushButton(Tungumal::kStopRun(), content);
    pbStopp->setObjectName(QStringLiteral("pbStopp"));
    pbStopp->hide();
    connect(pbStopp, &QPushButton::clicked, this, [this] { pbStopp_Action(); });

    cSlider1 = new cSlider(Qt::Horizontal, content);
    cSlider1->setObjectName(QStringLiteral("cSlider1"));
    cSlider1->setRange(1, 20);
    cSlider1->setValue(1);
    cSlider1->setSingleStep(1);
    cSlider1->setPageStep(1);
    cSlider1->setLiveScroll(false);
    // Assigned after setValue(1), so setting up the slider does not run the handler: deildun stays
    // 0, which drawing treats as factor 1, until the slider moves.
    cSlider1->ValueChanged = [this] { cSlider1_ValueChanged(); };
    cSlider1->hide();

    Thread1 = std::make_unique<LayoutThread>(this);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setSingleShot(true);
    connect(m_progressTimer, &QTimer::timeout, this, [this] { applyProgress(); });
    // The tree is of the file open now: when another file is opened the window closes, its
    // threads stopped first.
    connect(&FamilyFile::current(), &FamilyFile::fileChanged, this, &QWidget::close);

    // Adds the menu bar's height to leave 732 for the content, which gives a canvas of 722 x 703;
    // hence the menu is installed earlier.
    resize(742, 732 + (menuBar() ? menuBar()->sizeHint().height() : 0));
    placeControls();
}

winNidjarGrafik::~winNidjarGrafik() {
    // The layout and output threads write into this window: they end before anything of it goes.
    m_closing = true;
    // closeEvent() has normally done this already, but a window that init() gives up on is freed
    // without ever being closed.
    if (outputThread) outputThread->stopAndWait();
    if (Thread1) Thread1->stopAndWait();
}

void winNidjarGrafik::placeControls() {
    const QWidget* content = centralWidget();
    if (!content) return;
    const int W = content->width(), H = content->height();
    oc->setGeometry(0, 1, std::max(0, W - 20), std::max(0, H - 29));
    ScrollBar1->setGeometry(W - 16, 1, 16, std::max(0, H - 31));
    ScrollBar2->setGeometry(0, H - 18, std::max(0, W - 20), 17);
    pbStopp->setGeometry(11, 14, 171, 20);
    cSlider1->setGeometry(36, H - 38, 263, 16);
    // The button lies over the canvas, so it has to be in front to be seen and clicked.
    pbStopp->raise();
}

void winNidjarGrafik::init(const EtPersonPtr& person, int type, int generations, const TreeFilter& filter) {
    tegund = type;
    kynslodir = TreeLayout::clampGenerations(generations);
    searchString = filter;
    if ((type == TreeLayout::kAncestors || type == TreeLayout::kPedigree) && person) {
        if (!person->getModirObj() && !person->getFadirObj()) {
            deleteLater(); // never shown and never used again
            return;
        }
    }
    layout.count = 1;
    if (!person) {
        deleteLater();
        return;
    }
    layout.linuListi = std::make_shared<TreeLayout::Lines>();
    // Must be set before show(): the activation that follows starts the layout, which reads
    // persona.
    persona = person;
    show();
    activateWindow();
}

void winNidjarGrafik::Byrja() {
    // `running` is set only once Thread1_Run() begins; isRunning() covers the time between Run()
    // and that. Nothing here clears `running`, so a layout the user stopped does not start again
    // at the next activation.
    if (running || Thread1->isRunning()) return;
    Thread1->stackSize = kLayoutStackSize;
    Thread1->Run();
}

void winNidjarGrafik::Event_Activate() {
    if (!hmmmmm) Byrja();
}

bool winNidjarGrafik::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Event_Activate();
    return QMainWindow::event(e);
}

void winNidjarGrafik::Thread1_Run() {
    running = true;
    layout.einstaklingar = std::make_shared<TreeLayout::Boxes>();
    pbStopp->show();
    layout.linuListi = std::make_shared<TreeLayout::Lines>();
    layout.maxX = layout.maxY = 0;
    oc->cf = std::make_shared<FrameCanvas::Frames>();
    oc->hide();
    setWindowTitle(Tungumal::kJustAmomentWorking());

    layout.searchString = searchString;
    layout.setTitle = [this](const QString& text) { showProgress(text); };
    layout.run(tegund, persona, kynslodir);
    m_progressTimer->stop();
    m_progressText.clear();

    // The canvas gets the lists only after layout.run() has returned, and stays hidden until the
    // offsets below are set.
    oc->setEinstaklingar(layout.einstaklingar);
    oc->Linur = layout.linuListi;
    m_unitY = unitFor(layout.maxY);
    m_unitX = unitFor(layout.maxX);
    // The view the run opens on: the pedigree's root at the canvas's middle, else the top.
    qint64 top = 1;
    if (tegund == TreeLayout::kPedigree) {
        // With 4 generations and a canvas 703 high, top is 15 * 39 - 351 = 234. The shift is done
        // in 64 bits and its count is bounded by the limit; a small tree, where the result would
        // be negative, opens at 0.
        const int limit = std::min(kynslodir, TreeLayout::kMaxPedigreeGenerations);
        top = std::max<qint64>(0, ((qint64(1) << limit) - 1) * 39 - oc->height() / 2);
    }
    // Scrolling in units of several pixels keeps that view exact: positions are counted from it.
    m_originY = top % m_unitY;
    ScrollBar1->setMaximum(int(std::max<qint64>(0, layout.maxY - m_originY) / m_unitY));
    ScrollBar2->setMaximum(int(layout.maxX / m_unitX));
    // With unit 3 and top 1000 the origin is 1 and the value 333, which maps back to 1 + 333 * 3 =
    // 1000. The cast needs the INT_MAX bound, and setValue() then keeps the value within the bar's
    // range.
    ScrollBar1->setValue(int(std::min<qint64>((top - m_originY) / m_unitY, INT_MAX)));
    ScrollBar1_ValueChanged(); // also when the value was 1 already
    // From here on activation starts nothing, and applyProgress() can no longer overwrite the
    // final title.
    hmmmmm = true;
    setWindowTitle(Tungumal::kGraphicTreeViewer());
    pbStopp->hide();
    oc->show();
}

void winNidjarGrafik::showProgress(const QString& text) {
    // A title per person would flood the window system (every change goes to the window manager,
    // which redraws the frame): the latest text is shown at most ten times a second.
    m_progressText = text;
    // A timer already waiting will show the text just stored, so texts in between are dropped.
    if (m_progressTimer->isActive()) return;
    // An invalid clock means no progress was shown yet, so the first text appears at once. If 30
    // ms have passed, the timer waits the other 70.
    const qint64 since = m_progressShown.isValid() ? m_progressShown.elapsed() : kProgressIntervalMs;
    if (since >= kProgressIntervalMs)
        applyProgress();
    else
        m_progressTimer->start(int(kProgressIntervalMs - since));
}

void winNidjarGrafik::applyProgress() {
    // The timer may fire after the layout has ended or been asked to stop; a late text must not
    // replace the title set then.
    if (m_progressText.isEmpty() || hmmmmm || !Thread1->isRunning() || Thread1->stopRequested()) return;
    setWindowTitle(m_progressText);
    m_progressShown.restart();
}

void winNidjarGrafik::ScrollBar1_ValueChanged() {
    // Widened to 64 bits before multiplying, since value times unit can exceed an int in a very
    // tall tree.
    oc->verticalOffset = oc->VScrollPosition = m_originY + qint64(ScrollBar1->value()) * m_unitY;
    oc->update();
}

void winNidjarGrafik::ScrollBar2_ValueChanged() {
    oc->horizOffset = oc->HScrollPosition = qint64(ScrollBar2->value()) * m_unitX;
    oc->update();
}

bool winNidjarGrafik::oc_MouseWheel(int, int, int deltaX, int deltaY) {
    auto move = [](QScrollBar* bar, qint64 by) {
        // The sum is made in 64 bits and clamped before the cast, so a large delta ends at the
        // bar's limit instead of wrapping.
        bar->setValue(int(std::clamp<qint64>(bar->value() + by, bar->minimum(), bar->maximum())));
    };
    move(ScrollBar1, qint64(deltaY) * 3);
    move(ScrollBar2, qint64(deltaX) * 3);
    return true;
}

bool winNidjarGrafik::eventFilter(QObject* watched, QEvent* e) {
    if (watched == oc && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        // One notch of the wheel is one step; turning it towards the user scrolls down.
        const QPoint notches = w->angleDelta() / 120;
        const QPointF at = w->position();
        // An angle delta of 240 is two notches, passed on as -2, which moves the bar up by 6
        // units. Returning true keeps the event from the canvas.
        return oc_MouseWheel(int(at.x()), int(at.y()), -notches.x(), -notches.y());
    }
    return QMainWindow::eventFilter(watched, e);
}

void winNidjarGrafik::pbStopp_Action() {
    // Waits first, so the layout cannot set another progress text after the lines below have
    // cleared it.
    Thread1->stopAndWait();
    m_progressTimer->stop();
    m_progressText.clear();
    pbStopp->hide();
    // Nothing is being added or worked on any more; the title says what the window is.
    if (!hmmmmm) setWindowTitle(Tungumal::kGraphicTreeViewer());
}

void winNidjarGrafik::cSlider1_ValueChanged() {
    deildun = cSlider1->value();
    oc->deildun = deildun;
    // Repaints at once, where the scroll handlers only schedule an update.
    oc->repaint();
}

void winNidjarGrafik::closeEvent(QCloseEvent* e) {
    // A save or print in progress stops with the window; what it wrote so far is whole.
    m_closing = true;
    // Both threads have ended before the base class handles the event, after which the window may
    // be deleted.
    if (outputThread) outputThread->stopAndWait();
    Thread1->stopAndWait();
    m_progressTimer->stop();
    QMainWindow::closeEvent(e);
}

void winNidjarGrafik::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    placeControls();
    if (mynd) {
        const int menu = menuBar() ? menuBar()->height() : 0;
        // Once a tile exists the window may grow no larger than the tile and its scroll bars: a
        // tile 2000 wide with a bar of 16 allows 2018.
        setMaximumHeight(mynd->height() + ScrollBar2->height() + 2 + menu);
        setMaximumWidth(mynd->width() + ScrollBar1->width() + 2);
    }
}

bool winNidjarGrafik::handlesMenuItem(const QString& name) const {
    // Keep these names in step with menuItemAction(): a name listed only here would be claimed and
    // then answered with false.
    for (const char* n : {"SkraLokaGlugga", "TungumalkFileMenuPrint", "kSaveAsJPG", "kSaveAsPNG", "EditCopy"})
        if (framework::sameMenuName(name, QLatin1String(n))) return true;
    return false;
}

bool winNidjarGrafik::menuItemAction(const QString& name) {
    if (framework::sameMenuName(name, QStringLiteral("SkraLokaGlugga"))) return _SkraLokaGlugga_Action();
    if (framework::sameMenuName(name, QStringLiteral("TungumalkFileMenuPrint")))
        return _TungumalkFileMenuPrint_Action();
    if (framework::sameMenuName(name, QStringLiteral("kSaveAsJPG"))) return _kSaveAsJPG_Action();
    if (framework::sameMenuName(name, QStringLiteral("kSaveAsPNG"))) return _kSaveAsPNG_Action();
    if (framework::sameMenuName(name, QStringLiteral("EditCopy"))) return _EditCopy_Action();
    return false;
}

bool winNidjarGrafik::_SkraLokaGlugga_Action() {
    close();
    return true;
}
