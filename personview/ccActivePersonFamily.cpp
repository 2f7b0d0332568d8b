#include "personview/ccActivePersonFamily.h"

#include <QMenu>
#include <QPainter>

#include "framework/Menu.h"
#include "framework/Thread.h"
#include "mainwindow/Window1.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "widgets/DropTargets.h"
#include "personview/PaneLayout.h"
#include "personview/PersonViewServices.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"
#include "widgets/pictureViewer.h"

namespace {

using namespace PaneLayout;

constexpr int kDesignWidth = 663;
constexpr int kDesignHeight = 375;

const QRect kRoundRectangle2(509, 8, 149, 176);
const QRect kRoundRectangle3(509, 190, 149, 176);

} // namespace

ccActivePersonFamily::ccActivePersonFamily(QWidget* parent) : ifkContainerControl(parent) {
    setObjectName(QStringLiteral("ccActivePersonFamily"));
    resize(kDesignWidth, kDesignHeight);
    CreateControls();
    Layout();
}

ccActivePersonFamily::~ccActivePersonFamily() = default;

void ccActivePersonFamily::CreateControls() {
    makaGrid = makeGrid(this, "makaGrid", 3, 16, QStringLiteral("#EBEBEB"));
    StaticText1 = makeTitle(this, "StaticText1", Tungumal::kSpouses());
    pvSpouse = new pictureViewer(this);
    pvSpouse->setObjectName(QStringLiteral("pvSpouse"));
    pvChildren = new pictureViewer(this);
    pvChildren->setObjectName(QStringLiteral("pvChildren"));
    afkvaemiGrid = makeGrid(this, "afkvaemiGrid", 3, 16, QStringLiteral("#FFFFFF"));
    StaticText2 = makeTitle(this, "StaticText2", Tungumal::kChildren());
    ubSpouseAdgerdir = new UtilityButton(this, 2);
    ubSpouseAdgerdir->setObjectName(QStringLiteral("ubSpouseAdgerdir"));
    cmSpouseMenu = new QMenu(this);
    cmSpouseMenu->setObjectName(QStringLiteral("cmSpouseMenu"));
    cmChildrenMenu = new QMenu(this);
    cmChildrenMenu->setObjectName(QStringLiteral("cmChildrenMenu"));
    ubChildrenAdgerdir = new UtilityButton(this, 2);
    ubChildrenAdgerdir->setObjectName(QStringLiteral("ubChildrenAdgerdir"));

    for (CGridSort* g : {makaGrid, afkvaemiGrid}) grid_ControlCreated(g);
    connect(makaGrid, &framework::StyleGrid::rowSelectionChanged, this, [this] { makaGrid_SelectionChanged(); });
    connect(afkvaemiGrid, &framework::StyleGrid::rowSelectionChanged, this,
            [this] { afkvaemiGrid_SelectionChanged(); });
    connect(makaGrid, &framework::StyleGrid::cellDoubleClicked, this, [this] { makaGrid_CellDblClick(); });
    connect(afkvaemiGrid, &framework::StyleGrid::cellDoubleClicked, this, [this] { afkvaemiGrid_CellDblClick(); });

    // Persons dragged from the people grid; the children grid takes dropped pictures too (and
    // reads their text, which names no person).
    makaDrops = new GridDropTarget(makaGrid);
    makaDrops->DragEnter = [this] { makaGrid->setFocus(); };
    makaDrops->DropObject = [this](const QString& t) { makaGrid_DropObject(t); };
    afkvaemiDrops = new GridDropTarget(afkvaemiGrid, GridDropTarget::Text | GridDropTarget::Pictures);
    afkvaemiDrops->DragEnter = [this] { afkvaemiGrid->setFocus(); };
    afkvaemiDrops->DropObject = [this](const QString& t) { afkvaemiGrid_DropObject(t); };

    pvSpouse->pictureDropped = [this](const framework::FolderItemPtr& f) {
        pvSpouse_pictureDropped(f ? f->path() : QString());
    };
    pvChildren->pictureDropped = [this](const framework::FolderItemPtr& f) {
        pvChildren_pictureDropped(f ? f->path() : QString());
    };
    pvSpouse->Clicked = [this] { pvSpouse_Clicked(); };
    pvChildren->Clicked = [this] { pvChildren_Clicked(); };

    ubSpouseAdgerdir->Action = [this] { ubSpouseAdgerdir_Action(); };
    ubChildrenAdgerdir->Action = [this] { ubChildrenAdgerdir_Action(); };
    cmSpouseMenu_Open();
    cmChildrenMenu_Open();
    framework::onMenuCommand<FamilyCommand>(cmSpouseMenu, this, [this](FamilyCommand c) { cmSpouseMenu_Action(c); });
    framework::onMenuCommand<FamilyCommand>(cmChildrenMenu, this,
                                            [this](FamilyCommand c) { cmChildrenMenu_Action(c); });
}

void ccActivePersonFamily::Layout() {
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    const struct {
        QWidget* w;
        QRect r;
        int anchors;
    } places[] = {
        {makaGrid, {7, 32, 490, 86}, L | T | R},
        {StaticText1, {7, 8, 255, 20}, L | T},
        {pvSpouse, {515, 16, 137, 162}, R},
        {pvChildren, {515, 198, 137, 162}, R},
        {afkvaemiGrid, {7, 171, 490, 166}, L | T | R | B},
        {StaticText2, {7, 147, 100, 20}, L},
        {ubSpouseAdgerdir, {7, 121, 19, 21}, L},
        {ubChildrenAdgerdir, {7, 340, 19, 21}, L | B},
    };
    for (const auto& p : places) place(p.w, anchored(p.r, p.anchors, dw, dh));
    update();
}

void ccActivePersonFamily::resizeEvent(QResizeEvent* ev) {
    ifkContainerControl::resizeEvent(ev);
    Layout();
    grid_ControlResized(makaGrid);
    grid_ControlResized(afkvaemiGrid);
}

void ccActivePersonFamily::paintEvent(QPaintEvent*) {
    const int dw = width() - kDesignWidth;
    QPainter p(this);
    for (const QRect& r : {kRoundRectangle2, kRoundRectangle3}) paintFrame(p, anchored(r, R | T, dw, 0));
}

// ---------------------------------------------------------------------------------------------
// Drawing a person

void ccActivePersonFamily::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    PersonView::clearPicture(pvSpouse);
    PersonView::clearPicture(pvChildren);
    e = person ? person : std::make_shared<EtPerson>();
    const int id = e->getId();

    Makalisti = std::make_shared<EtGiftingaListi>(
        QStringLiteral("select * from giftingar where person = ? or maki = ?"), QVariantList{id, id});
    makaGrid->setLockDrawing(true);
    makaGrid->removeAllRows();
    for (int i = 1; i <= Makalisti->count(); ++i) {
        auto marriage = Makalisti->get(i);
        if (marriage && marriage->getMakiId() > 0 && marriage->getPersonId() > 0)
            makaGrid->appendRow(marriage->getNafnGDagSDagRow(makaGrid, e));
        framework::yieldToEventLoop();
    }
    makaGrid->setLockDrawing(false);
    if (makaGrid->rowCount() > 0) makaGrid->selectRow0(0);

    if (id != 0)
        barnalisti = std::make_shared<EtPersonuListi>(
            QStringLiteral("select * from person where fadir = ? or modir = ? order by f_ar"), QVariantList{id, id});
    else
        barnalisti = std::make_shared<EtPersonuListi>();
    afkvaemiGrid->setLockDrawing(true);
    afkvaemiGrid->removeAllRows();
    for (int i = 1; i <= barnalisti->count(); ++i) {
        if (auto child = barnalisti->get(i)) afkvaemiGrid->appendRow(child->getNafnFDagurFStadurRow(afkvaemiGrid));
        framework::yieldToEventLoop();
    }
    afkvaemiGrid->setLockDrawing(false);
    if (afkvaemiGrid->rowCount() > 0) afkvaemiGrid->selectRow0(0);
}

// ---------------------------------------------------------------------------------------------
// The grids

void ccActivePersonFamily::grid_ControlCreated(CGridSort* grid) {
    grid_ControlResized(grid);
    if (grid == makaGrid) {
        grid->setHeading(1, Tungumal::kSpouse());
        grid->setHeading(2, Tungumal::kWeddingday());
        grid->setHeading(3, Tungumal::kDivorced());
    } else {
        grid->setHeading(1, Tungumal::kName());
        grid->setHeading(2, Tungumal::kBirthday());
        grid->setHeading(3, Tungumal::kBirthPlace());
    }
}

void ccActivePersonFamily::grid_ControlResized(CGridSort* grid) {
    const int w = grid->width();
    grid->setColumnWidth1(1, int(w * 0.5));
    grid->setColumnWidth1(2, int(w * 0.2));
    grid->setColumnWidth1(3, int(w * 0.3));
}

std::shared_ptr<EtGifting> ccActivePersonFamily::selectedMarriage() const {
    const int row0 = makaGrid->selectedRow();
    if (row0 < 0) return nullptr;
    auto row = makaGrid->row(row0);
    return row ? std::dynamic_pointer_cast<EtGifting>(row->itemData) : nullptr;
}

std::shared_ptr<EtPerson> ccActivePersonFamily::selectedChild() const {
    const int row0 = afkvaemiGrid->selectedRow();
    if (row0 < 0) return nullptr;
    auto row = afkvaemiGrid->row(row0);
    return row ? std::dynamic_pointer_cast<EtPerson>(row->itemData) : nullptr;
}

std::shared_ptr<EtPerson> ccActivePersonFamily::otherParty(const EtGifting& marriage, int id) {
    return marriage.getPersonId() == id ? marriage.getMaki() : marriage.getPerson();
}

void ccActivePersonFamily::makaGrid_SelectionChanged() {
    auto marriage = selectedMarriage();
    if (!marriage) {
        PersonView::clearPicture(pvSpouse);
        return;
    }
    PersonView::drawPicture(pvSpouse, otherParty(*marriage, e ? e->getId() : 0));
}

void ccActivePersonFamily::afkvaemiGrid_SelectionChanged() {
    auto child = selectedChild();
    if (!child) {
        PersonView::clearPicture(pvChildren);
        return;
    }
    PersonView::drawPicture(pvChildren, child);
}

void ccActivePersonFamily::makaGrid_CellDblClick() {
    auto marriage = selectedMarriage();
    if (!marriage) return;
    auto party = otherParty(*marriage, Module1::activePerson ? Module1::activePerson->getId() : 0);
    if (!party) return; // that party is no longer stored
    Module1::activePerson = party;
    Window1::instance()->drawActivePerson();
}

void ccActivePersonFamily::afkvaemiGrid_CellDblClick() {
    auto child = selectedChild();
    if (!child) return;
    Module1::activePerson = child;
    Window1::instance()->drawActivePerson();
}

bool ccActivePersonFamily::activeHasId() const { return Module1::activePerson && Module1::activePerson->getId() != 0; }
