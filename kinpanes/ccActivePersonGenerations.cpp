/*
 * Shows one person's grandparents and grandchildren in two grids, each with a picture preview
 * beside it. The constructor creates and connects the controls, then places them; drawActivePerson
 * empties everything and refills it from the person handed in. The pane keeps no reference to that
 * person, so the small event handlers have only the grid, its preview or the dropped path to hand
 * on to the KinGrids helpers.
 */
#include "kinpanes/ccActivePersonGenerations.h"

#include <QLabel>

#include "kinpanes/KinGrids.h"
#include "kinpanes/KinServices.h"
#include "model/EtPerson.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/DropTargets.h"
#include "widgets/pictureViewer.h"

using namespace PaneKit;

namespace {
// Each rectangle surrounds a preview: the picture at 525, 49 begins 6 pixels in and 8 down from
// this corner.
const QRect kRoundRectangle1(519, 41, 149, 176);
const QRect kRoundRectangle2(519, 223, 149, 176);
} // namespace

ccActivePersonGenerations::ccActivePersonGenerations(QWidget* parent)
    : DesignPane(parent, QStringLiteral("ccActivePersonGenerations"), {712, 419}) {
    // The places below name the control pointers, which are null until CreateControls has set
    // them.
    CreateControls();
    addPlaces({
        {StaticText1, {6, 14, 445, 20}, L | T},
        {sgOmmuOgAfaGrid, {6, 37, 501, 103}, L | T | R},
        {sgBarnabarnagrid, {6, 177, 501, 222}, L | T | R | B},
        {StaticText2, {6, 152, 418, 20}, L},
        {RCGrandparentPic, {525, 49, 137, 162}, R},
        {RCGrandChildrenPic, {525, 230, 137, 162}, R},
    });
    addFrames({{kRoundRectangle1, T | R}, {kRoundRectangle2, T | R}});
    layOut();
}

ccActivePersonGenerations::~ccActivePersonGenerations() = default;

void ccActivePersonGenerations::CreateControls() {
    StaticText1 = makeTitle(this, "StaticText1", Tungumal::kGrandparents());
    sgOmmuOgAfaGrid =
        makeGrid(this, QStringLiteral("sgOmmuOgAfaGrid"), 3, 14, GridLook::oneRow(QStringLiteral("#EBEBEB")));
    sgBarnabarnagrid =
        makeGrid(this, QStringLiteral("sgBarnabarnagrid"), 4, 14, GridLook::oneRow(QStringLiteral("#FFFFFF")));
    StaticText2 = makeTitle(this, "StaticText2", Tungumal::kGrandchildren());
    RCGrandparentPic = new pictureViewer(this);
    RCGrandparentPic->setObjectName(QStringLiteral("RCGrandparentPic"));
    RCGrandChildrenPic = new pictureViewer(this);
    RCGrandChildrenPic->setObjectName(QStringLiteral("RCGrandChildrenPic"));

    sgOmmuOgAfaGrid_ControlCreated();
    sgBarnabarnagrid_ControlCreated();
    sgBarnabarnagrid_Open();
    connect(sgOmmuOgAfaGrid, &framework::StyleGrid::rowSelectionChanged, this,
            [this] { sgOmmuOgAfaGrid_SelectionChanged(); });
    connect(sgBarnabarnagrid, &framework::StyleGrid::rowSelectionChanged, this,
            [this] { sgBarnabarnagrid_SelectionChanged(); });
    connect(sgOmmuOgAfaGrid, &framework::StyleGrid::cellDoubleClicked, this,
            [this] { sgOmmuOgAfaGrid_CellDblClick(); });
    connect(sgBarnabarnagrid, &framework::StyleGrid::cellDoubleClicked, this,
            [this] { sgBarnabarnagrid_CellDblClick(); });
    // A drop without a file item is passed on as an empty path, so a null f is not read.
    RCGrandparentPic->pictureDropped = [this](const framework::FolderItemPtr& f) {
        RCGrandparentPic_pictureDropped(f ? f->path() : QString());
    };
    RCGrandChildrenPic->pictureDropped = [this](const framework::FolderItemPtr& f) {
        RCGrandChildrenPic_pictureDropped(f ? f->path() : QString());
    };
}

// Column widths are given as shares, so both grids need them set again at a new size.
void ccActivePersonGenerations::resized() {
    sgOmmuOgAfaGrid_ControlResized();
    sgBarnabarnagrid_ControlResized();
}

void ccActivePersonGenerations::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    const auto shown = person ? person : std::make_shared<EtPerson>();
    // Both grids and both previews are emptied before either grid is filled, so nothing of the
    // former person is left beside the new one's rows.
    for (CGridSort* g : {sgBarnabarnagrid, sgOmmuOgAfaGrid}) KinGrids::refill(g, nullptr);
    KinPanes::clearPicture(RCGrandChildrenPic);
    KinPanes::clearPicture(RCGrandparentPic);
    const bool stored = shown->getId() > 0;
    // The fillers capture locals by reference, so they are good only while this method runs. For a
    // person whose id is 0 or below they add nothing, and the grid stays empty.
    KinGrids::refill(sgOmmuOgAfaGrid, [&] {
        if (stored) shown->getOmmurOgAfarRows(sgOmmuOgAfaGrid);
    });
    KinGrids::refill(sgBarnabarnagrid, [&] {
        if (stored) shown->getBarnaBornGrid(sgBarnabarnagrid);
    });
}

void ccActivePersonGenerations::sgOmmuOgAfaGrid_ControlCreated() {
    sgOmmuOgAfaGrid_ControlResized();
    setHeadings(sgOmmuOgAfaGrid, {Tungumal::kName(), Tungumal::kBirthday(), Tungumal::kBirthPlace()});
}

void ccActivePersonGenerations::sgOmmuOgAfaGrid_ControlResized() { setColumnShares(sgOmmuOgAfaGrid, {0.4, 0.2, 0.4}); }

void ccActivePersonGenerations::sgBarnabarnagrid_ControlCreated() {
    setHeadings(sgBarnabarnagrid, {Tungumal::kName(), Tungumal::kBirthday(), Tungumal::kFather(), Tungumal::kMother()});
    sgBarnabarnagrid_ControlResized();
}

void ccActivePersonGenerations::sgBarnabarnagrid_ControlResized() {
    setColumnShares(sgBarnabarnagrid, {0.3, 0.15, 0.25, 0.25});
}

// The target gets no DropObject callback, which is why a drop has no effect here.
void ccActivePersonGenerations::sgBarnabarnagrid_Open() {
    // Dropped text is taken and changes nothing.
    barnabarnaDrops = new GridDropTarget(sgBarnabarnagrid);
}

// Grid and preview must be paired as they stand side by side; crossed over, a grandparent's
// picture would appear beside the grandchildren.
void ccActivePersonGenerations::sgOmmuOgAfaGrid_SelectionChanged() {
    KinGrids::selectionChanged(sgOmmuOgAfaGrid, RCGrandparentPic);
}
void ccActivePersonGenerations::sgBarnabarnagrid_SelectionChanged() {
    KinGrids::selectionChanged(sgBarnabarnagrid, RCGrandChildrenPic);
}
void ccActivePersonGenerations::sgOmmuOgAfaGrid_CellDblClick() { KinGrids::cellDblClick(sgOmmuOgAfaGrid); }
void ccActivePersonGenerations::sgBarnabarnagrid_CellDblClick() { KinGrids::cellDblClick(sgBarnabarnagrid); }
void ccActivePersonGenerations::RCGrandparentPic_pictureDropped(const QString& path) {
    KinGrids::pictureDropped(sgOmmuOgAfaGrid, path);
}
void ccActivePersonGenerations::RCGrandChildrenPic_pictureDropped(const QString& path) {
    KinGrids::pictureDropped(sgBarnabarnagrid, path);
}
