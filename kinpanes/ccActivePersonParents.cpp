/*
 * Shows one person's parents and siblings in two grids and, on a second page, a scrollable chart
 * of the parents with their children. drawActivePerson keeps the person in e, rebuilds the chart,
 * then refills both grids; until it has run once, which m_built records, there is no chart to
 * paint, scroll or export. Scrolling runs one way: the wheel moves ScrollBar1, its value goes into
 * verticalOffset, and the canvas repaints with it. A drop on the parents grid saves a marriage for
 * Module1's active person, not for e.
 */
#include "kinpanes/ccActivePersonParents.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>

#include "framework/Thread.h"
#include "kinpanes/KinGrids.h"
#include "kinpanes/KinServices.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/DropTargets.h"
#include "widgets/InterfaceKitSupport.h"
#include "widgets/ifkSegmentView.h"
#include "widgets/pictureViewer.h"

using namespace PaneKit;

namespace {
// Its top left is handed to addPlaces as well, because the page controls are listed in the pane's
// coordinates: the scroll bar's 668, 51 is 658, 0 inside the page.
const QRect kPagePanel(10, 51, 677, 400);

// The style selects by object name, so it reaches this frame and not the widgets inside it; the
// name set and the name in the selector must stay the same.
QFrame* makeFrame(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: #2D2D2D; border: 1px solid #000000; border-radius: 8px; }")
                         .arg(QString::fromLatin1(name)));
    return f;
}
} // namespace

KinChartCanvas::KinChartCanvas(QWidget* parent) : QWidget(parent) {
    // Qt doesn't clear an opaque widget before painting, so Paint has to cover the whole canvas or
    // old pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFocusPolicy(Qt::NoFocus);
}

void KinChartCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (Paint) Paint(p);
}

void KinChartCanvas::wheelEvent(QWheelEvent* e) {
    // A wheel notch is one line of the system's scroll: a delta of 1 per notch.
    const int delta = -e->angleDelta().y() / 120;
    // One notch down is an angle of -120 and a delta of 1; an angle of 60 gives 0 by integer
    // division. An ignored event goes on to the parent widget, and so does one for which
    // MouseWheel returns false.
    if (MouseWheel && delta != 0 && MouseWheel(delta))
        e->accept();
    else
        e->ignore();
}

ccActivePersonParents::ccActivePersonParents(QWidget* parent)
    : DesignPane(parent, QStringLiteral("ccActivePersonParents"), {697, 457}) {
    CreateControls();
    addPlaces({{ifkSegmentView1, {10, 5, 72, 32}, 0}, {PagePanel1, kPagePanel, L | T | R | B}});
    // Inside the pages, controls stand where the pane's design puts them.
    addPlaces(
        {
            {RoundRectangle2, {531, 249, 149, 176}, T | R},
            {RCSiblingPic, {537, 256, 137, 162}, R},
            {StaticText1, {18, 198, 100, 20}, L},
            {parentGrid, {19, 81, 503, 105}, L | T | R},
            {StaticText2, {19, 55, 255, 20}, L | T},
            {RoundRectangle1, {531, 61, 149, 176}, T | R},
            {RCParentPic, {537, 68, 137, 162}, R},
            {siblingGrid, {18, 222, 501, 215}, L | T | R | B},
            {oc, {10, 58, 652, 393}, L | T | R | B},
            {ScrollBar1, {668, 51, 16, 400}, T | R | B},
        },
        kPagePanel.topLeft());
    layOut();
}

ccActivePersonParents::~ccActivePersonParents() = default;

void ccActivePersonParents::CreateControls() {
    ifkSegmentView1 = new ifkSegmentView(this);
    ifkSegmentView1->setObjectName(QStringLiteral("ifkSegmentView1"));
    ifkSegmentView1->Mode = 0;
    ifkSegmentView1->setSize(1);
    ifkSegmentView1->setStyle(0);
    PagePanel1 = new QStackedWidget(this);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    auto* grids = new QWidget(PagePanel1);
    auto* chartPage = new QWidget(PagePanel1);
    // The order fixes the indexes, grids 0 and chart 1, on which the segments' tags and page()
    // rely.
    PagePanel1->addWidget(grids);
    PagePanel1->addWidget(chartPage);

    RoundRectangle2 = makeFrame(grids, "RoundRectangle2");
    RCSiblingPic = new pictureViewer(grids);
    RCSiblingPic->setObjectName(QStringLiteral("RCSiblingPic"));
    StaticText1 = makeTitle(grids, "StaticText1", Tungumal::kSiblings());
    parentGrid = makeGrid(grids, QStringLiteral("parentGrid"), 3, 16, GridLook::oneRow(QStringLiteral("#EBEBEB")));
    StaticText2 = makeTitle(grids, "StaticText2", Tungumal::kParents());
    RoundRectangle1 = makeFrame(grids, "RoundRectangle1");
    RCParentPic = new pictureViewer(grids);
    RCParentPic->setObjectName(QStringLiteral("RCParentPic"));
    siblingGrid = makeGrid(grids, QStringLiteral("siblingGrid"), 4, 16, GridLook::oneRow(QStringLiteral("#FFFFFF")));
    oc = new KinChartCanvas(chartPage);
    oc->setObjectName(QStringLiteral("oc"));
    ScrollBar1 = new QScrollBar(Qt::Vertical, chartPage);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(20);
    // Each preview overlaps its rounded frame, a sibling widget, and must stand above it to be
    // seen and clicked.
    RCSiblingPic->raise();
    RCParentPic->raise();

    ifkSegmentView1_Open();
    connect(ifkSegmentView1, &ifkSegmentView::Action, this,
            [this](const SegmentViewPiecePtr& piece) { ifkSegmentView1_Action(piece); });
    parentGrid_ControlCreated();
    siblingGrid_ControlCreated();
    connect(parentGrid, &framework::StyleGrid::rowSelectionChanged, this, [this] { parentGrid_SelectionChanged(); });
    connect(siblingGrid, &framework::StyleGrid::rowSelectionChanged, this, [this] { siblingGrid_SelectionChanged(); });
    connect(parentGrid, &framework::StyleGrid::cellDoubleClicked, this, [this] { parentGrid_CellDblClick(); });
    connect(siblingGrid, &framework::StyleGrid::cellDoubleClicked, this, [this] { siblingGrid_CellDblClick(); });
    parentDrops = new GridDropTarget(parentGrid);
    parentDrops->DropObject = [this](const QString& t) { parentGrid_DropObject(t); };
    RCParentPic->pictureDropped = [this](const framework::FolderItemPtr& f) {
        RCParentPic_pictureDropped(f ? f->path() : QString());
    };
    RCSiblingPic->pictureDropped = [this](const framework::FolderItemPtr& f) {
        RCSiblingPic_pictureDropped(f ? f->path() : QString());
    };
    RCParentPic->Clicked = [this] { RCParentPic_Clicked(); };
    RCSiblingPic->Clicked = [this] { RCSiblingPic_Clicked(); };
    oc->Paint = [this](QPainter& g) { oc_Paint(g); };
    oc->MouseWheel = [this](int delta) { return oc_MouseWheel(delta); };
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1_ValueChanged(); });
}

// The chart's extent is computed from the canvas size, so the scroll range is renewed along with
// the column widths.
void ccActivePersonParents::resized() {
    parentGrid_ControlResized();
    siblingGrid_ControlResized();
    chartExtentChanged();
}

int ccActivePersonParents::page() const { return PagePanel1->currentIndex(); }

// ---------------------------------------------------------------------------------------------
// Drawing a person

void ccActivePersonParents::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    KinPanes::clearPicture(RCParentPic);
    KinPanes::clearPicture(RCSiblingPic);
    // An empty person stands in for null, so the code below can use e without a null check.
    e = person ? person : std::make_shared<EtPerson>();
    // Cleared before the name is tested, so a person without a full name leaves an empty chart
    // instead of the former one.
    chart.clear();
    // Must be set before chartExtentChanged below, which returns at once without it.
    m_built = true;
    if (!e->getFulltNafn().isEmpty()) {
        auto father = e->getFadirObj();
        auto mother = e->getModirObj();
        // Terms and parameters grow in step, one ? for each id. Father 12 and mother 15 give
        // "fadir = ? or modir = ?" with 12 and 15, so the children of either parent are found,
        // half siblings and the person included.
        QStringList terms;
        QVariantList params;
        if (father) {
            terms << QStringLiteral("fadir = ?");
            params << father->getId();
        }
        if (mother) {
            terms << QStringLiteral("modir = ?");
            params << mother->getId();
        }
        // With no parent there is no condition to search by, so an empty list replaces the query.
        auto children = terms.isEmpty() ? std::make_shared<EtPersonuListi>()
                                        : std::make_shared<EtPersonuListi>(
                                              QStringLiteral("select * from person where ") +
                                                  terms.join(QStringLiteral(" or ")) + QStringLiteral(" order by f_ar"),
                                              params);
        chart.build(father, mother, *children, oc->width(), oc->height());
    }
    chartExtentChanged();
    oc->update();

    KinGrids::refill(parentGrid, [this] {
        if (auto father = e->getFadirObj(); father && father->getId() > 0)
            parentGrid->appendRow(father->getNafnFDagurFStadurRow(parentGrid));
        if (auto mother = e->getModirObj(); mother && mother->getId() > 0)
            parentGrid->appendRow(mother->getNafnFDagurFStadurRow(parentGrid));
    });
    KinGrids::refill(siblingGrid, [this] {
        auto siblings = e->getSiblings();
        if (!siblings) return;
        for (int i = 1; i <= siblings->count(); ++i) {
            auto s = siblings->get(i);
            const bool sameFather = s->getFadir() == e->getFadir();
            const bool sameMother = s->getModir() == e->getModir();
            // 0 means both parents are shared, 1 the mother only, 2 everything else. A sibling
            // with mother 15 and father 20, beside a person with mother 15 and father 12, gets 1.
            const int kind = sameFather && sameMother ? 0 : (sameMother ? 1 : 2);
            siblingGrid->appendRow(s->getNafnFDagurFStadurSystkyniRow(siblingGrid, kind));
            // Pending events run between rows, so the window keeps responding during a long list.
            framework::yieldToEventLoop();
        }
    });
    cfcount = chart.count();
}

// ---------------------------------------------------------------------------------------------
// Grids

void ccActivePersonParents::parentGrid_ControlCreated() {
    parentGrid_ControlResized();
    setHeadings(parentGrid, {Tungumal::kName(), Tungumal::kBirthYear(), Tungumal::kBirthPlace()});
}

void ccActivePersonParents::parentGrid_ControlResized() { setColumnShares(parentGrid, {0.5, 0.2, 0.3}); }

void ccActivePersonParents::siblingGrid_ControlCreated() {
    siblingGrid_ControlResized();
    setHeadings(siblingGrid, {Tungumal::kName(), Tungumal::kBirthday(), Tungumal::kBirthPlace(), QString()});
    siblingGrid->setColumnCellFactoryID(4, 1);
}

void ccActivePersonParents::siblingGrid_ControlResized() { setColumnShares(siblingGrid, {0.5, 0.2, 0.2, 0.1}); }

void ccActivePersonParents::parentGrid_SelectionChanged() { KinGrids::selectionChanged(parentGrid, RCParentPic); }
void ccActivePersonParents::siblingGrid_SelectionChanged() { KinGrids::selectionChanged(siblingGrid, RCSiblingPic); }
void ccActivePersonParents::parentGrid_CellDblClick() { KinGrids::cellDblClick(parentGrid); }
void ccActivePersonParents::siblingGrid_CellDblClick() { KinGrids::cellDblClick(siblingGrid); }
void ccActivePersonParents::RCParentPic_Clicked() { KinGrids::previewClicked(parentGrid); }
void ccActivePersonParents::RCSiblingPic_Clicked() { KinGrids::previewClicked(siblingGrid); }
void ccActivePersonParents::RCParentPic_pictureDropped(const QString& path) {
    KinGrids::pictureDropped(parentGrid, path);
}
void ccActivePersonParents::RCSiblingPic_pictureDropped(const QString& path) {
    KinGrids::pictureDropped(siblingGrid, path);
}

// ---------------------------------------------------------------------------------------------
// Pages

void ccActivePersonParents::ifkSegmentView1_Open() {
    ifkSegmentView1->AddSegment(QString(), InterfaceKitSupport::buttonIcon(6), QVariant(0));
    ifkSegmentView1->AddSegment(QString(), InterfaceKitSupport::buttonIcon(7), QVariant(1));
    // The stack starts on page 0, so the segment tagged 0 begins selected.
    ifkSegmentView1->Segment[0]->Selected = true;
}

void ccActivePersonParents::ifkSegmentView1_Action(const std::shared_ptr<SegmentViewPiece>& piece) {
    const bool active = Module1::activePerson && Module1::activePerson->getId() != 0;
    // Tag 1 opens the chart, any other tag the grids. Without an active person the page stays, and
    // the loop below puts the selection back on its segment.
    if (active && piece) PagePanel1->setCurrentIndex(piece->Tag.toInt() == 1 ? 1 : 0);
    // The selected segment always names the page shown.
    for (const auto& s : ifkSegmentView1->Segment) s->Selected = s->Tag.toInt() == page();
    ifkSegmentView1->update();
}

// ---------------------------------------------------------------------------------------------
// The chart

framework::PicturePtr ccActivePersonParents::drawPicture() {
    if (!m_built) return nullptr;
    // Size and offset are the ones oc_Paint uses, so the picture matches what stands on the
    // canvas.
    return chart.render(oc->width(), oc->height(), verticalOffset);
}

void ccActivePersonParents::chartExtentChanged() {
    if (!m_built) return;
    // An extent 500 high gives a maximum of 600. If the maximum falls below the present value,
    // QScrollBar lowers the value and signals it, so verticalOffset follows through
    // ScrollBar1_ValueChanged.
    ScrollBar1->setMaximum(chart.extent(oc->width(), oc->height()).height() + 100);
}

void ccActivePersonParents::oc_Paint(QPainter& g) {
    // The canvas is opaque to Qt, so it must be filled even with nothing to show.
    if (!m_built) {
        g.fillRect(oc->rect(), palette().window());
        return;
    }
    chart.paint(g, oc->width(), oc->height(), verticalOffset);
}

bool ccActivePersonParents::oc_MouseWheel(int deltaY) {
    // A notch moves the bar 3 units, and setValue keeps the result within its range. The repaint
    // comes from the change of value, so none is asked for at either end.
    ScrollBar1->setValue(ScrollBar1->value() + 3 * deltaY);
    return false;
}

void ccActivePersonParents::ScrollBar1_ValueChanged() {
    verticalOffset = ScrollBar1->value();
    oc->update();
}

// ---------------------------------------------------------------------------------------------
// A person dropped on the parents grid

void ccActivePersonParents::parentGrid_DropObject(const QString& text) {
    // A person dropped here is recorded as a marriage of the active person with the dropped person,
    // as on the family pane's spouses: a spouse, not a parent. Each drop stores one more marriage.
    const auto active = Module1::activePerson;
    if (!active || active->getId() <= 0) return; // the empty person marries nobody
    const int id = KinPanes::droppedId(text);
    const auto list = Module1::personulisti();
    // An id of 0 or below, or no list at all, gives null, and the drop ends at the next line, as
    // it does for the active person dropped on their own grid.
    auto dropped = (id > 0 && list) ? list->getById2(id) : nullptr;
    if (!dropped || dropped->getId() == active->getId()) return;
    if (!KinPanes::storedPerson(id)) return; // listed, but no longer stored
    EtGifting marriage;
    marriage.setPerson(active->getId());
    marriage.setMaki(id);
    marriage.save(); // a failure is shown by the save; the person is drawn again all the same
    FamilyFile::current().announceActivePerson();
}
