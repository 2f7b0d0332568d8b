/*
 * Fills a grid with the residences of one person, read from the buseta table, and shows the memo
 * of the selected one below it. The grid rows are the link between the handlers: selectedItem
 * turns the selected row back into its residence for showing, editing or deleting. No handler
 * patches the grid after a change. It calls announceActivePerson instead, and the pane is filled
 * again through drawActivePerson.
 */
#include "factpanes/ccActivePersonResidence.h"

#include <QPlainTextEdit>

#include "factpanes/FactPaneServices.h"
#include "framework/Thread.h"
#include "model/EtBuseta.h"
#include "model/EtPerson.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

using namespace FactPaneServices;
using namespace PaneKit;

// The grid is placed by layOut before sgBuseta_ControlCreated shares its width out among the
// columns, and the signals are connected last, when every control they touch exists.
ccActivePersonResidence::ccActivePersonResidence(QWidget* parent)
    : DesignPane(parent, QStringLiteral("ccActivePersonResidence"), {610, 351}) {
    sgBuseta = makeGrid(this, QStringLiteral("sgBuseta"), 3, 32, GridLook::manyRows());
    CustomEditField1 = makeTextArea(this, QStringLiteral("CustomEditField1"));
    addBuseta = makeButton(this, "addBuseta", 0, Tungumal::kAddRecord());
    delBuseta = makeButton(this, "delBuseta", 1, Tungumal::kDelrecord());
    ubBusetaAdgerdir = makeButton(this, "ubBusetaAdgerdir", 2);
    busetuListi = std::make_shared<EtBusetuListi>();
    // Rectangles are x, y, width and height at the design size of 610 by 351, and the letters name
    // the edges a control keeps its distance from. In a pane 100 higher the memo grows from 144 to
    // 244 and the buttons move from y 324 to 424, while the grid stays 168 high.
    addPlaces({
        {sgBuseta, {6, 0, 598, 168}, L | T | R},
        {CustomEditField1, {6, 174, 598, 144}, L | T | R | B},
        {addBuseta, {6, 324, 19, 21}, L | B},
        {delBuseta, {30, 324, 19, 21}, L | B},
        {ubBusetaAdgerdir, {56, 324, 19, 21}, L | B},
    });
    layOut();
    sgBuseta_ControlCreated();
    connect(sgBuseta, &framework::StyleGrid::rowSelectionChanged, this, [this] { sgBuseta_SelectionChanged(); });
    connect(sgBuseta, &framework::StyleGrid::cellDoubleClicked, this, [this] { sgBuseta_CellDblClick(); });
    addBuseta->Action = [this] { addBuseta_Action(); };
    delBuseta->Action = [this] { delBuseta_Action(); };
    ubBusetaAdgerdir->Action = [this] { ubBusetaAdgerdir_Action(); };
}

void ccActivePersonResidence::sgBuseta_ControlCreated() {
    setHeadings(sgBuseta, {Tungumal::kPlace(), Tungumal::kFrom(), Tungumal::kTo()});
    sgBuseta_ControlResized();
}

void ccActivePersonResidence::sgBuseta_ControlResized() { setColumnShares(sgBuseta, {0.7, 0.15, 0.15}); }

void ccActivePersonResidence::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    sgBuseta->setLockDrawing(true);
    sgBuseta->removeAllRows();
    const int id = person ? person->getId() : 0;
    if (id == 0)
        busetuListi = std::make_shared<EtBusetuListi>();
    else
        busetuListi = std::make_shared<EtBusetuListi>(
            QStringLiteral("select * from buseta where persid = ? order by fra"), QVariantList{QVariant(id)});
    // The list counts from 1, so the last index is count() itself.
    for (int i = 1; i <= busetuListi->count(); ++i) {
        if (auto residence = busetuListi->get(i)) sgBuseta->appendRow(residence->getRow(sgBuseta));
        // Pending events run after each row, so the window keeps responding while a long list is
        // filled in.
        framework::yieldToEventLoop();
    }
    sgBuseta->setLockDrawing(false);
    // Replaces the memo left from the person drawn before.
    CustomEditField1->setPlainText(QStringLiteral(" "));
}

void ccActivePersonResidence::sgBuseta_SelectionChanged() {
    auto residence = selectedItem<EtBuseta>(sgBuseta);
    CustomEditField1->setPlainText(residence ? residence->memo() : QString());
}

void ccActivePersonResidence::sgBuseta_CellDblClick() {
    auto residence = selectedItem<EtBuseta>(sgBuseta);
    if (!residence) return;
    windows().editResidence(residence);
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonResidence::newBuseta(const std::shared_ptr<EtBuseta>& given) {
    auto residence = given;
    if (!residence) {
        residence = std::make_shared<EtBuseta>();
        // The owner is set before the editor opens, because the editor writes only the place, the
        // two dates and the memo.
        residence->setPersId(activeId());
    }
    windows().editResidence(residence);
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonResidence::addBuseta_Action() {
    if (!activeHasId()) return;
    newBuseta(nullptr);
}

// Cancelling the picker ends here with nothing saved and nothing redrawn.
void ccActivePersonResidence::ubBusetaAdgerdir_Action() {
    if (!activeHasId()) return;
    auto chosen = windows().pickResidence();
    if (!chosen) return;
    // The picker's residence is tied to no row: it becomes a new row of the active person.
    chosen->setId(0);
    chosen->setPersId(activeId());
    chosen->save();
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonResidence::delBuseta_Action() {
    if (!activeHasId()) return;
    if (!confirmDelete(window())) return;
    auto residence = selectedItem<EtBuseta>(sgBuseta);
    if (!residence) return;
    // Reached only after a confirmed question and with a row selected; otherwise the grid is left
    // as it stands.
    residence->Delete();
    FamilyFile::current().announceActivePerson();
}
