/*
 * Lists one person's marriages and children in two grids, each paired with a picture viewer.
 * drawActivePerson keeps the person in e, runs a query for each list and turns the records into
 * grid rows. It only clears the pictures itself; the selection handlers draw them, from the record
 * stored in the selected row. A double click passes the spouse or child to FamilyFile as the new
 * active person. Drawing goes by e, while the double click on a marriage goes by
 * Module1::activePerson.
 */
#include "personview/ccActivePersonFamily.h"

#include <QMenu>

#include "framework/Menu.h"
#include "framework/Thread.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "widgets/DropTargets.h"
#include "personview/PersonViewServices.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"
#include "widgets/pictureViewer.h"

namespace {

using namespace PaneKit;

// The frames leave 6 at the sides and bottom and 8 at the top around their viewers: this one
// starts at (509, 8), pvSpouse at (515, 16). It ends at y 184 and the next starts at 190, a gap of
// 6.
const QRect kRoundRectangle2(509, 8, 149, 176);
const QRect kRoundRectangle3(509, 190, 149, 176);

} // namespace

ccActivePersonFamily::ccActivePersonFamily(QWidget* parent)
    : DesignPane(parent, QStringLiteral("ccActivePersonFamily"), {663, 375}) {
    CreateControls();
    // The pointers are copied into the list, so the controls must exist by now. Each action button
    // stands 3 below its grid: 32 + 86 = 118 against 121, and 171 + 166 = 337 against 340. The
    // children grid is tied to top and bottom, so its button is tied to the bottom as well.
    addPlaces({
        {makaGrid, {7, 32, 490, 86}, L | T | R},
        {StaticText1, {7, 8, 255, 20}, L | T},
        {pvSpouse, {515, 16, 137, 162}, R},
        {pvChildren, {515, 198, 137, 162}, R},
        {afkvaemiGrid, {7, 171, 490, 166}, L | T | R | B},
        {StaticText2, {7, 147, 100, 20}, L},
        {ubSpouseAdgerdir, {7, 121, 19, 21}, L},
        {ubChildrenAdgerdir, {7, 340, 19, 21}, L | B},
    });
    addFrames({{kRoundRectangle2, R | T}, {kRoundRectangle3, R | T}});
    layOut();
}

ccActivePersonFamily::~ccActivePersonFamily() = default;

void ccActivePersonFamily::CreateControls() {
    makaGrid = makeGrid(this, QStringLiteral("makaGrid"), 3, 16, GridLook::oneRow(QStringLiteral("#EBEBEB")));
    StaticText1 = makeTitle(this, "StaticText1", Tungumal::kSpouses());
    pvSpouse = new pictureViewer(this);
    pvSpouse->setObjectName(QStringLiteral("pvSpouse"));
    pvChildren = new pictureViewer(this);
    pvChildren->setObjectName(QStringLiteral("pvChildren"));
    afkvaemiGrid = makeGrid(this, QStringLiteral("afkvaemiGrid"), 3, 16, GridLook::oneRow(QStringLiteral("#FFFFFF")));
    StaticText2 = makeTitle(this, "StaticText2", Tungumal::kChildren());
    ubSpouseAdgerdir = makeButton(this, "ubSpouseAdgerdir", 2);
    cmSpouseMenu = new QMenu(this);
    cmSpouseMenu->setObjectName(QStringLiteral("cmSpouseMenu"));
    cmChildrenMenu = new QMenu(this);
    cmChildrenMenu->setObjectName(QStringLiteral("cmChildrenMenu"));
    ubChildrenAdgerdir = makeButton(this, "ubChildrenAdgerdir", 2);

    // Runs after both grids are assigned, because grid_ControlCreated tells them apart by
    // comparing with makaGrid, and before the selection signals are connected.
    for (CGridSort* g : {makaGrid, afkvaemiGrid}) grid_ControlCreated(g);
    connect(makaGrid, &framework::StyleGrid::rowSelectionChanged, this, [this] { makaGrid_SelectionChanged(); });
    connect(afkvaemiGrid, &framework::StyleGrid::rowSelectionChanged, this,
            [this] { afkvaemiGrid_SelectionChanged(); });
    connect(makaGrid, &framework::StyleGrid::cellDoubleClicked, this, [this] { makaGrid_CellDblClick(); });
    connect(afkvaemiGrid, &framework::StyleGrid::cellDoubleClicked, this, [this] { afkvaemiGrid_CellDblClick(); });

    // Persons dragged from the people grid; the children grid takes dropped pictures too (and
    // reads their text, which names no person).
    makaDrops = new GridDropTarget(makaGrid);
    // The grid takes the focus as soon as a drag enters it, before anything is dropped.
    makaDrops->DragEnter = [this] { makaGrid->setFocus(); };
    makaDrops->DropObject = [this](const QString& t) { makaGrid_DropObject(t); };
    afkvaemiDrops = new GridDropTarget(afkvaemiGrid, GridDropTarget::Text | GridDropTarget::Pictures);
    afkvaemiDrops->DragEnter = [this] { afkvaemiGrid->setFocus(); };
    afkvaemiDrops->DropObject = [this](const QString& t) { afkvaemiGrid_DropObject(t); };

    // A null item is passed on as an empty path, so the handler has to cope with one.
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
    // Both menus are filled once here, while the pane is built, and then connected to their
    // handlers.
    cmSpouseMenu_Open();
    cmChildrenMenu_Open();
    framework::onMenuCommand<FamilyCommand>(cmSpouseMenu, this, [this](FamilyCommand c) { cmSpouseMenu_Action(c); });
    framework::onMenuCommand<FamilyCommand>(cmChildrenMenu, this,
                                            [this](FamilyCommand c) { cmChildrenMenu_Action(c); });
}

// Column widths are computed from shares, so they are set again after each change of size.
void ccActivePersonFamily::resized() {
    grid_ControlResized(makaGrid);
    grid_ControlResized(afkvaemiGrid);
}

// ---------------------------------------------------------------------------------------------
// Drawing a person

void ccActivePersonFamily::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    // Both viewers are cleared first. Someone without marriages or children gets no selected row,
    // and without this the previous person's pictures would stay; it also overrules draws still
    // running.
    PersonView::clearPicture(pvSpouse);
    PersonView::clearPicture(pvChildren);
    // Nothing is replaced by an empty person, so after the first draw e is not null and the code
    // below needs no test.
    e = person ? person : std::make_shared<EtPerson>();
    const int id = e->getId();

    // A person can stand on either side of a marriage, so the id is bound twice. For id 7 both a
    // marriage of 7 with 12 and one of 3 with 7 are found.
    Makalisti =
        std::make_shared<EtGiftingaListi>(QStringLiteral("select * from giftingar where person = ? or maki = ?"),
                                          QVariantList{QVariant(id), QVariant(id)});
    // Drawing is locked while the rows are replaced, so the grid does not repaint for each one.
    makaGrid->setLockDrawing(true);
    makaGrid->removeAllRows();
    // The lists count from 1 and include count(), while the grid rows selected below count from 0.
    for (int i = 1; i <= Makalisti->count(); ++i) {
        auto marriage = Makalisti->get(i);
        // Marriages lacking either party get no row. This also covers id 0, for which the query
        // still runs: whatever it matches has a 0 on one side and is dropped here.
        if (marriage && marriage->getMakiId() > 0 && marriage->getPersonId() > 0)
            makaGrid->appendRow(marriage->getNafnGDagSDagRow(makaGrid, e));
        // Lets waiting events run between rows so a long list does not freeze the window. Other
        // handlers can therefore run while the grid is only partly filled.
        framework::yieldToEventLoop();
    }
    makaGrid->setLockDrawing(false);
    if (makaGrid->rowCount() > 0) makaGrid->selectRow0(0);

    // Id 0 must not reach this query: 0 stands for an unknown parent, so it would list everyone
    // who lacks a father or mother. The loop below has no filter to catch them.
    if (id != 0)
        barnalisti = std::make_shared<EtPersonuListi>(
            QStringLiteral("select * from person where fadir = ? or modir = ? order by f_ar"),
            QVariantList{QVariant(id), QVariant(id)});
    else
        barnalisti = std::make_shared<EtPersonuListi>();
    afkvaemiGrid->setLockDrawing(true);
    afkvaemiGrid->removeAllRows();
    for (int i = 1; i <= barnalisti->count(); ++i) {
        if (auto child = barnalisti->get(i)) afkvaemiGrid->appendRow(child->getNafnFDagurFStadurRow(afkvaemiGrid));
        framework::yieldToEventLoop();
    }
    // Unlocked before the first row is selected, as with the marriages; an empty grid selects
    // nothing.
    afkvaemiGrid->setLockDrawing(false);
    if (afkvaemiGrid->rowCount() > 0) afkvaemiGrid->selectRow0(0);
}

// ---------------------------------------------------------------------------------------------
// The grids

void ccActivePersonFamily::grid_ControlCreated(CGridSort* grid) {
    grid_ControlResized(grid);
    if (grid == makaGrid)
        setHeadings(grid, {Tungumal::kSpouse(), Tungumal::kWeddingday(), Tungumal::kDivorced()});
    else
        setHeadings(grid, {Tungumal::kName(), Tungumal::kBirthday(), Tungumal::kBirthPlace()});
}

// The shares add up to 1. A width of 490 gives columns of 245, 98 and 147.
void ccActivePersonFamily::grid_ControlResized(CGridSort* grid) { setColumnShares(grid, {0.5, 0.2, 0.3}); }

// The record comes from the row and not from its position in Makalisti, so it stays right when the
// grid is sorted and when marriages without a row shift the numbering.
std::shared_ptr<EtGifting> ccActivePersonFamily::selectedMarriage() const { return selectedItem<EtGifting>(makaGrid); }

std::shared_ptr<EtPerson> ccActivePersonFamily::selectedChild() const { return selectedItem<EtPerson>(afkvaemiGrid); }

// For a marriage with person 7 and maki 12, id 7 gives 12 and id 12 gives 7. An id that is
// neither, such as 0, also gives 7, the person side.
std::shared_ptr<EtPerson> ccActivePersonFamily::otherParty(const EtGifting& marriage, int id) {
    return marriage.getPersonId() == id ? marriage.getMaki() : marriage.getPerson();
}

void ccActivePersonFamily::makaGrid_SelectionChanged() {
    auto marriage = selectedMarriage();
    if (!marriage) {
        PersonView::clearPicture(pvSpouse);
        return;
    }
    // A party that is no longer stored comes back as nothing, and drawPicture then shows the
    // no-person picture. Before the first draw e is null and 0 is used.
    PersonView::drawPicture(pvSpouse, otherParty(*marriage, e ? e->getId() : 0));
}

// Works like the spouse's handler, but the row already holds the child, so no other party has to
// be looked up.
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
    // Here the other party is measured from the program's active person, not from e as in the
    // selection handler, so the two agree as long as the pane shows the active person.
    auto party = otherParty(*marriage, Module1::activePerson ? Module1::activePerson->getId() : 0);
    if (!party) return; // that party is no longer stored
    FamilyFile::current().setActivePerson(party);
}

void ccActivePersonFamily::afkvaemiGrid_CellDblClick() {
    auto child = selectedChild();
    if (!child) return;
    // The row's own person object is handed over; it is not read again from the database first.
    FamilyFile::current().setActivePerson(child);
}

// Asks about the program's active person, not about e. No active person and an unsaved one with id
// 0 both give false.
bool ccActivePersonFamily::activeHasId() const { return Module1::activePerson && Module1::activePerson->getId() != 0; }
