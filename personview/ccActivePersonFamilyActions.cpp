// The family pane's person drops, picture drops and clicks, its two menus and its deletions.
#include <QMenu>

#include "model/ParentCheck.h"
#include "framework/Menu.h"
#include "framework/UiServices.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "resources/FamilyFile.h"
#include "model/EtGifting.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "personview/PersonViewServices.h"
#include "personview/ccActivePersonFamily.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

namespace {

// Returns 0 when no person is active, so ids can be compared without a null check. EydaAfkvaemi
// tests for that 0 before it touches a link.
int activeId() { return Module1::activePerson ? Module1::activePerson->getId() : 0; }

// The parents a new or dropped child takes over: ids, 0 where none is given.
struct Parents {
    // An empty pointer means that this parent is not given. The drop code then leaves the child's
    // link on that side as it was.
    std::shared_ptr<EtPerson> father, mother;
};

// Whether every parent given may be linked to the child (stored, and not descending from it).
bool parentsAllowed(int childId, const Parents& p) {
    // Missing parents are skipped, so an empty pair passes and the caller has to test for it. One
    // refused parent refuses the pair: a valid father with a mother whose id is 0 gives false, and
    // neither gets linked.
    for (const auto& parent : {p.father, p.mother})
        if (parent && (parent->getId() <= 0 || !ParentCheck::canHaveParent(childId, parent->getId()))) return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Person drops

void ccActivePersonFamily::makaGrid_DropObject(const QString& text) {
    // The spouse comes from the drop's text. Text that yields no person ends the drop without a
    // sound, as does an active person without an id, because the marriage record is built from two
    // ids.
    auto spouse = PersonView::droppedPerson(text);
    if (!activeHasId() || !spouse) return;
    // Dropping the active person on their own spouse grid would marry them to themselves.
    if (spouse->getId() == activeId()) return;
    EtGifting marriage;
    marriage.setPerson(activeId());
    marriage.setMaki(spouse->getId());
    marriage.save();
    // Announced after the save, so that whoever reacts finds the marriage already stored.
    FamilyFile::current().announceActivePerson();
}

// Links the dropped person as a child of the active family. The parents are taken from a child
// already listed, failing that from a marriage, and failing both from the user's answer. They are
// checked as a pair before either link is set.
void ccActivePersonFamily::afkvaemiGrid_DropObject(const QString& text) {
    if (!activeHasId()) return;
    auto child = PersonView::droppedPerson(text);
    if (!child || child->getId() == activeId()) return;
    // This copy of the shared pointer keeps the same person in use through the question below,
    // even if the global active person changes while the dialog is open.
    const auto active = Module1::activePerson;

    Parents parents;
    bool ask = false;
    if (barnalisti && barnalisti->count() > 0) {
        // The parents of the selected child (the row's own record), else of the first child.
        auto sibling = selectedChild();
        // These lists count from 1, so get(1) is the first entry; the count test above guarantees
        // that it exists.
        if (!sibling) sibling = barnalisti->get(1);
        // Both parents come from the sibling, so a child of an earlier marriage brings that
        // marriage's other parent along. Either pointer may be empty.
        parents.father = sibling->getFadirObj();
        parents.mother = sibling->getModirObj();
    } else if (Makalisti && Makalisti->count() > 0) {
        auto marriage = selectedMarriage();
        if (!marriage) marriage = Makalisti->get(1);
        parents.father = active;
        parents.mother = otherParty(*marriage, active->getId());
    } else {
        ask = true;
    }

    // With no child and no marriage to copy from, the active person's role is unknown. An answer
    // that is neither Father nor Mother leaves the pair empty, and the child is not changed.
    if (ask) {
        const auto answer = PersonView::fatherOrMotherQuestion()(
            window(), Tungumal::kis() + QStringLiteral(" ") + active->getFulltNafn(), Tungumal::kFatherOrMother());
        if (answer == PersonView::ParentAnswer::Father) parents.father = active;
        if (answer == PersonView::ParentAnswer::Mother) parents.mother = active;
    }

    if (parents.father || parents.mother) {
        // The check covers both parents before the first setter runs, so a refusal leaves the
        // child's record untouched instead of half linked.
        if (parentsAllowed(child->getId(), parents)) {
            if (parents.father) child->setFadir(parents.father->getId());
            if (parents.mother) child->setModir(parents.mother->getId());
            child->save();
        } else {
            framework::ui().beep();
        }
    }
    // Reached after a refusal or an unanswered question too, not just after a save.
    FamilyFile::current().announceActivePerson();
}

// ---------------------------------------------------------------------------------------------
// Pictures

std::shared_ptr<EtPerson> ccActivePersonFamily::spouseTarget(bool selectFirst) {
    // Finds the person a spouse picture belongs to: the selected row's marriage, then its other
    // party. A click passes true and makes the fallback to the first row visible as a selection; a
    // drop passes false and leaves the selection alone.
    if (makaGrid->rowCount() == 0) return nullptr;
    if (makaGrid->selectedRow() < 0 && selectFirst) makaGrid->selectRow0(0);
    // No selection is a negative row, which becomes 0. A drop with nothing selected therefore goes
    // to the first spouse, the same row a click would select.
    const int row0 = std::max(0, makaGrid->selectedRow());
    auto row = makaGrid->row(row0);
    // The row carries its marriage record. A row that is missing or carries another type yields
    // null, which pictureDrop and pictureClick ignore.
    auto marriage = row ? std::dynamic_pointer_cast<EtGifting>(row->itemData) : nullptr;
    return marriage ? otherParty(*marriage, activeId()) : nullptr;
}

// Works like spouseTarget, except that the row's record is the child itself and needs no step
// through a marriage.
std::shared_ptr<EtPerson> ccActivePersonFamily::childTarget(bool selectFirst) {
    if (afkvaemiGrid->rowCount() == 0) return nullptr;
    if (afkvaemiGrid->selectedRow() < 0 && selectFirst) afkvaemiGrid->selectRow0(0);
    const int row0 = std::max(0, afkvaemiGrid->selectedRow());
    auto row = afkvaemiGrid->row(row0);
    return row ? std::dynamic_pointer_cast<EtPerson>(row->itemData) : nullptr;
}

void ccActivePersonFamily::pvSpouse_pictureDropped(const QString& path) {
    if (!activeHasId()) return;
    pictureDrop(spouseTarget(false), path);
}

void ccActivePersonFamily::pvChildren_pictureDropped(const QString& path) {
    if (!activeHasId()) return;
    pictureDrop(childTarget(false), path);
}

// Shared end of both picture drops. The picture is stored under the target's id, so a target that
// has not been stored yet is turned away.
void ccActivePersonFamily::pictureDrop(const std::shared_ptr<EtPerson>& target, const QString& path) {
    if (!target || target->getId() <= 0) return;
    const QString file = PersonView::picturePath(path);
    // An empty result means the dropped text gave no usable path.
    if (file.isEmpty()) return;
    // A file that does not open as a picture stores nothing.
    if (!PersonView::storeMainPicture(target->getId(), file)) return;
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonFamily::pvSpouse_Clicked() {
    if (!activeHasId()) return;
    pictureClick(spouseTarget(true));
}

void ccActivePersonFamily::pvChildren_Clicked() {
    if (!activeHasId()) return;
    pictureClick(childTarget(true));
}

// Shared end of both picture clicks. It prepares a new picture record that is already tied to the
// target, then hands it to the editor.
void ccActivePersonFamily::pictureClick(const std::shared_ptr<EtPerson>& target) {
    if (!target || target->getId() <= 0) return;
    auto item = std::make_shared<EtMidill>();
    item->setAdalmynd(1);
    // The link is set before the editor opens, so the editor receives a record that already knows
    // its person.
    item->setPersTengsl(target->getId());
    PersonView::editors().newMainPicture(item);
    // Runs once the editor call returns, without asking whether a picture was stored.
    FamilyFile::current().announceActivePerson();
}

// ---------------------------------------------------------------------------------------------
// Menus

void ccActivePersonFamily::ubSpouseAdgerdir_Action() {
    if (!activeHasId()) return;
    // Opens the menu at the button's lower left corner. popup returns at once and the choice
    // arrives later in cmSpouseMenu_Action, which is why that method checks the active person
    // again.
    cmSpouseMenu->popup(ubSpouseAdgerdir->mapToGlobal(QPoint(0, ubSpouseAdgerdir->height())));
}

void ccActivePersonFamily::ubChildrenAdgerdir_Action() {
    if (!activeHasId()) return;
    cmChildrenMenu->popup(ubChildrenAdgerdir->mapToGlobal(QPoint(0, ubChildrenAdgerdir->height())));
}

// Fills the menu in display order. The FamilyCommand given with a row is what cmSpouseMenu_Action
// switches on, so rows can be moved or retitled without touching that switch.
void ccActivePersonFamily::cmSpouseMenu_Open() {
    using C = FamilyCommand;
    framework::addMenuCommand(cmSpouseMenu, Tungumal::kAddRecord(), C::AddRecord);
    framework::addMenuCommand(cmSpouseMenu, Tungumal::kDelrecord(), C::DeleteRecord);
    framework::addMenuCommand(cmSpouseMenu, Tungumal::kNewPerson(), C::NewPerson);
    framework::addMenuCommand(cmSpouseMenu, Tungumal::kEdit(), C::Edit);
    framework::addMenuCommand(cmSpouseMenu, Tungumal::kView(), C::View);
}

// Offers no AddRecord row, unlike the spouse menu: a child is added here as a new person or by a
// drop.
void ccActivePersonFamily::cmChildrenMenu_Open() {
    using C = FamilyCommand;
    framework::addMenuCommand(cmChildrenMenu, Tungumal::kView(), C::View);
    framework::addMenuCommand(cmChildrenMenu, Tungumal::kEdit(), C::Edit);
    framework::addMenuCommand(cmChildrenMenu, Tungumal::kNewPerson(), C::NewPerson);
    framework::addMenuCommand(cmChildrenMenu, Tungumal::kDelrecord(), C::DeleteRecord);
}

void ccActivePersonFamily::cmSpouseMenu_Action(FamilyCommand item) {
    if (!activeHasId()) return;
    FamilyFile& file = FamilyFile::current();
    switch (item) {
    case FamilyCommand::View: {
        auto marriage = selectedMarriage();
        if (!marriage) {
            framework::ui().beep();
            return;
        }
        // A marriage stores two parties, and the active person may be either of them, so the other
        // one is worked out from the active id.
        auto party = otherParty(*marriage, activeId());
        if (!party) return; // that party is no longer stored
        file.setActivePerson(party);
        break;
    }
    case FamilyCommand::Edit: {
        auto marriage = selectedMarriage();
        if (!marriage) return;
        // The selected record itself goes to the editor, and the pane is announced afterwards
        // whatever the editor did.
        PersonView::editors().editMarriage(marriage);
        file.announceActivePerson();
        break;
    }
    case FamilyCommand::NewPerson: {
        // The dialog is reached through a link that may be unset; the command then does nothing.
        if (!window1Links().newPerson) return;
        auto created = window1Links().newPerson(window());
        // Nothing stored (Cancel, or a save that failed): nothing to list or marry.
        if (!created || created->getId() <= 0) return;
        // The shared person list may not exist yet, so it is created before the new person is
        // added.
        if (!Module1::personulisti()) Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
        Module1::personulisti()->add(created);
        EtGifting marriage;
        marriage.setPerson(activeId());
        // The marriage refers to the new person by id, so it can be built only after that person
        // has been stored.
        marriage.setMaki(created->getId());
        marriage.save();
        // The new person is announced before the active person, whose family now includes them.
        file.announcePersonSaved(created);
        file.announceActivePerson();
        break;
    }
    case FamilyCommand::AddRecord:
        PersonView::editors().newMarriage(Module1::activePerson);
        file.announceActivePerson();
        break;
    case FamilyCommand::DeleteRecord: eydaGiftingu(); break;
    }
}

void ccActivePersonFamily::cmChildrenMenu_Action(FamilyCommand item) {
    if (!activeHasId()) return;
    FamilyFile& file = FamilyFile::current();
    switch (item) {
    case FamilyCommand::View: {
        auto child = selectedChild();
        if (!child) return;
        file.setActivePerson(child);
        break;
    }
    case FamilyCommand::Edit: {
        auto child = selectedChild();
        if (!child) return;
        Window1::breytaPersonu(child, window()); // a saved edit is announced by the editing
        break;
    }
    case FamilyCommand::NewPerson: {
        // The parents to offer are worked out before the dialog opens, in the same order as for a
        // drop: a sibling's parents, then a marriage. Nothing is asked here; with neither at hand,
        // the active person is offered as father.
        const auto active = Module1::activePerson;
        Parents offered;
        if (barnalisti && barnalisti->count() > 0) {
            auto sibling = selectedChild();
            if (!sibling) sibling = barnalisti->get(1);
            offered.mother = sibling->getModirObj();
            offered.father = sibling->getFadirObj();
        } else if (Makalisti && Makalisti->count() > 0) {
            auto marriage = selectedMarriage();
            if (!marriage) marriage = Makalisti->get(1);
            offered.father = active;
            offered.mother = otherParty(*marriage, active->getId());
        } else {
            offered.father = active;
        }
        if (!window1Links().newPerson) return;
        auto created = window1Links().newPerson(window());
        if (created && created->getId() > 0) {
            // The link receives the mother before the father. The family is announced only if it
            // reports success; the new person joins the list either way.
            if (window1Links().addFamilyWith && window1Links().addFamilyWith(created, offered.mother, offered.father))
                file.announceActivePerson();
            if (!Module1::personulisti()) Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
            Module1::personulisti()->add(created);
        }
        // The grid is shown again after a Cancel too.
        file.announcePersonSaved(created);
        break;
    }
    case FamilyCommand::DeleteRecord: EydaAfkvaemi(); break;
    case FamilyCommand::AddRecord: break; // not a row of the children menu
    }
}

// ---------------------------------------------------------------------------------------------
// Deletions

void ccActivePersonFamily::eydaGiftingu() {
    // Nothing happens without a selected marriage or without the user's consent. The announcement
    // follows the deletion, so the pane is not told while the record still exists.
    auto marriage = selectedMarriage();
    if (!marriage) return;
    if (!Window1::confirmDialog()(window(), Tungumal::kSave())) return;
    marriage->eyda();
    FamilyFile::current().announceActivePerson();
}

// Removes a child from this family without deleting the person.
void ccActivePersonFamily::EydaAfkvaemi() {
    auto child = selectedChild();
    if (!child) return;
    if (!Window1::confirmDialog()(window(), Tungumal::kSave())) return;
    // Only the link to the active person goes; a link to another parent stays.
    const int id = activeId();
    if (id == 0) return;
    // The two links are tested separately. With active id 12, a child with father 12 and mother 15
    // ends up with father 0 and mother 15.
    if (child->getFadir() == id) child->setFadir(0);
    if (child->getModir() == id) child->setModir(0);
    child->save();
    FamilyFile::current().announcePersonSaved(child);
    FamilyFile::current().announceActivePerson();
}
