/*
 * Lists the sources of one person from the heimildir table and shows the text of the selected one
 * under the grid. The list object lives only during drawActivePerson; afterwards the handlers
 * reach a source through its grid row with selectedItem. Adding needs an active person with an id,
 * since a new source is tied to that id before it is edited or saved. Changes reach the grid
 * through announceActivePerson, which leads to a fresh drawActivePerson.
 */
#include "factpanes/ccActivePersonSources.h"

#include <QPlainTextEdit>

#include "factpanes/FactPaneServices.h"
#include "framework/Thread.h"
#include "model/EtHeimild.h"
#include "model/EtPerson.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

using namespace FactPaneServices;
using namespace PaneKit;

ccActivePersonSources::ccActivePersonSources(QWidget* parent)
    : DesignPane(parent, QStringLiteral("ccActivePersonSources"), {693, 323}) {
    sgHeimildir = makeGrid(this, QStringLiteral("sgHeimildir"), 3, 60, GridLook::manyRows());
    ceSourcetext = makeTextArea(this, QStringLiteral("ceSourcetext"));
    addHeimildir = makeButton(this, "addHeimildir", 0, Tungumal::kAddRecord());
    delHeimildir = makeButton(this, "delHeimildir", 1, Tungumal::kDelrecord());
    ubAdgerdir111 = makeButton(this, "ubAdgerdir111", 2);
    // The text area is tied to all four edges and takes up the extra height: in a pane 423 high
    // instead of 323 it grows from 116 to 216, and the buttons move from y 293 to 393.
    addPlaces({
        {sgHeimildir, {6, 6, 681, 155}, L | T | R},
        {ceSourcetext, {6, 165, 681, 116}, L | T | R | B},
        {addHeimildir, {6, 293, 19, 21}, L | B},
        {delHeimildir, {30, 293, 19, 21}, L | B},
        {ubAdgerdir111, {55, 293, 19, 21}, L | B},
    });
    layOut();
    sgHeimildir_ControlCreated();
    connect(sgHeimildir, &framework::StyleGrid::rowSelectionChanged, this, [this] { sgHeimildir_SelectionChanged(); });
    connect(sgHeimildir, &framework::StyleGrid::cellDoubleClicked, this, [this] { sgHeimildir_CellDblClick(); });
    addHeimildir->Action = [this] { addHeimildir_Action(); };
    delHeimildir->Action = [this] { delHeimildir_Action(); };
    ubAdgerdir111->Action = [this] { ubAdgerdir111_Action(); };
}

void ccActivePersonSources::sgHeimildir_ControlCreated() {
    setHeadings(sgHeimildir, {QStringLiteral("#"), Tungumal::kSources(), Tungumal::kReliability()});
    sgHeimildir_ControlResized();
    // Column 3 holds the reliability, which is drawn as a bar and so needs another cell factory
    // than the two text columns.
    sgHeimildir->setColumnCellFactoryID(3, 2);
}

// The shares add up to 1, so the three columns together fill the grid; they are applied again
// after each resize of the pane.
void ccActivePersonSources::sgHeimildir_ControlResized() { setColumnShares(sgHeimildir, {0.1, 0.7, 0.2}); }

void ccActivePersonSources::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    sgHeimildir->setLockDrawing(true);
    sgHeimildir->removeAllRows();
    const int id = person ? person->getId() : 0;
    // Id 0 covers both no person and an unsaved one, and gives an empty list without a query.
    // Otherwise the id is bound to the question mark.
    auto list = id == 0 ? std::make_shared<EtHeimildaListi>()
                        : std::make_shared<EtHeimildaListi>(
                              QStringLiteral("select * from heimildir where persid = ? order by heimild"),
                              QVariantList{QVariant(id)});
    for (int i = 1; i <= list->count(); ++i) {
        if (auto source = list->get(i)) sgHeimildir->appendRow(source->getRow(sgHeimildir));
        // Lets waiting events through between rows, so a long list does not freeze the window.
        framework::yieldToEventLoop();
    }
    sgHeimildir->setLockDrawing(false);
    ceSourcetext->setPlainText(QStringLiteral(" "));
}

void ccActivePersonSources::sgHeimildir_SelectionChanged() {
    // Emptied first, so the area stays blank when no row is selected.
    ceSourcetext->setPlainText(QString());
    if (auto source = selectedItem<EtHeimild>(sgHeimildir)) ceSourcetext->setPlainText(source->texti());
}

void ccActivePersonSources::sgHeimildir_CellDblClick() {
    // The window is passed along so that the editor opens over it and blocks that window alone.
    if (auto source = selectedItem<EtHeimild>(sgHeimildir)) windows().editSource(source, window());
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonSources::newHeimild(const std::shared_ptr<EtHeimild>& given) {
    auto source = given;
    if (!source) {
        source = std::make_shared<EtHeimild>();
        // The editor changes only the text and the reliability, so the owner has to be set here.
        source->setPersId(activeId());
    }
    windows().editSource(source, window());
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonSources::addHeimildir_Action() {
    if (!activeHasId()) return;
    newHeimild(nullptr);
}

void ccActivePersonSources::ubAdgerdir111_Action() {
    if (!activeHasId()) return;
    auto chosen = windows().pickSourceText();
    if (!chosen) return;
    // The text alone is cited anew for the active person, with reliability 0.
    auto source = std::make_shared<EtHeimild>();
    // A new object takes the text, so the chosen source keeps its own owner and values.
    source->setTexti(chosen->texti());
    source->setPersId(activeId());
    source->save();
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonSources::delHeimildir_Action() {
    if (!activeHasId()) return;
    const bool confirmed = confirmDelete(this);
    if (confirmed) {
        if (auto source = selectedItem<EtHeimild>(sgHeimildir)) source->Delete();
    }
    // Runs after a refused question too, so the pane is redrawn in either case.
    FamilyFile::current().announceActivePerson();
}
