/*
 * Lists the active person's rows of the upplysingar table and lets the user read, edit, add and
 * delete them. drawActivePerson() fills the grid from a select, and the handlers get the item
 * behind the selected row back with selectedItem(). Editing, adding and deleting leave the grid
 * alone: they change the item and then announce the active person again, which is what brings the
 * new list.
 */
#include "factpanes/ccActivePersonInformation.h"

#include <QPlainTextEdit>

#include "factpanes/FactPaneServices.h"
#include "framework/Thread.h"
#include "model/EtInformation.h"
#include "model/EtPerson.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

using namespace FactPaneServices;
using namespace PaneKit;

ccActivePersonInformation::ccActivePersonInformation(QWidget* parent)
    : DesignPane(parent, QStringLiteral("ccActivePersonInformation"), {717, 390}) {
    sgUpplysingar = makeGrid(this, QStringLiteral("sgUpplysingar"), 4, 60, GridLook::manyRows());
    ceInformationText = makeTextArea(this, QStringLiteral("ceInformationText"));
    addInformation = makeButton(this, "addInformation", 0, Tungumal::kAddRecord());
    delInformation = makeButton(this, "delInformation", 1, Tungumal::kDelrecord());
    addPlaces({
        {sgUpplysingar, {8, 7, 701, 171}, L | T | R},
        {ceInformationText, {8, 183, 701, 169}, L | T | R | B},
        {addInformation, {8, 364, 19, 21}, L | B},
        {delInformation, {32, 364, 19, 21}, L | B},
    });
    // The places must be registered before layOut(), and the grid laid out before its columns are
    // divided up in sgUpplysingar_ControlCreated().
    layOut();
    sgUpplysingar_ControlCreated();
    connect(sgUpplysingar, &framework::StyleGrid::rowSelectionChanged, this,
            [this] { sgUpplysingar_SelectionChanged(); });
    connect(sgUpplysingar, &framework::StyleGrid::cellDoubleClicked, this, [this] { sgUpplysingar_CellDblClick(); });
    addInformation->Action = [this] { addInformation_Action(); };
    delInformation->Action = [this] { delInformation_Action(); };
}

void ccActivePersonInformation::sgUpplysingar_ControlCreated() {
    setHeadings(sgUpplysingar, {Tungumal::kInformation(), Tungumal::kFrom(), Tungumal::kTo(), Tungumal::kText()});
    sgUpplysingar_ControlResized();
}

void ccActivePersonInformation::sgUpplysingar_ControlResized() {
    // The four shares add up to 1.0, with more than half for the text column.
    setColumnShares(sgUpplysingar, {0.15, 0.15, 0.15, 0.55});
}

void ccActivePersonInformation::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    sgUpplysingar->setLockDrawing(true);
    sgUpplysingar->removeAllRows();
    const int id = person ? person->getId() : 0;
    // No person, or one with id 0, skips the select and leaves the grid empty.
    if (id > 0) {
        EtInformationList list(QStringLiteral("select * from upplysingar where persid = ? order by info"), {id});
        // The list counts from 1, and an item that comes back null is left out rather than ending
        // the loop.
        for (int i = 1; i <= list.count(); ++i) {
            if (auto item = list.get(i)) sgUpplysingar->appendRow(item->getRow(sgUpplysingar));
            framework::yieldToEventLoop();
        }
    }
    sgUpplysingar->setLockDrawing(false);
    // Replaces the text of the item shown before, which may belong to another person.
    ceInformationText->setPlainText(QStringLiteral(" "));
}

void ccActivePersonInformation::sgUpplysingar_SelectionChanged() {
    auto item = selectedItem<EtInformation>(sgUpplysingar);
    ceInformationText->setPlainText(item ? item->texti() : QString());
}

void ccActivePersonInformation::sgUpplysingar_CellDblClick() {
    auto item = selectedItem<EtInformation>(sgUpplysingar);
    // Without this check a double click with nothing selected would pass null on, and
    // newUpplysingar() takes null as a request for a new item.
    if (!item) return;
    newUpplysingar(item);
}

void ccActivePersonInformation::newUpplysingar(const std::shared_ptr<EtInformation>& given) {
    auto item = given;
    if (!item) {
        item = std::make_shared<EtInformation>();
        // The link to the person is set before the editor opens; the select in drawActivePerson()
        // finds rows by this id.
        item->setPersId(activeId());
    }
    windows().editInformation(item);
    // The editor hands back no result, so the person is announced whether or not anything was
    // changed.
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonInformation::addInformation_Action() {
    if (!activeHasId()) return;
    newUpplysingar(nullptr);
}

void ccActivePersonInformation::delInformation_Action() {
    if (!activeHasId()) return;
    if (!confirmDelete(this)) return;
    // The selection is read after the question has closed, so what is deleted is the row selected
    // at that moment; with none selected nothing happens.
    auto item = selectedItem<EtInformation>(sgUpplysingar);
    if (!item) return;
    item->Delete();
    FamilyFile::current().announceActivePerson();
}
