// The header's drops (persons on the labels, picture files on the picture), its picture click and
// the father and mother menus.
#include <QMenu>

#include "model/ParentCheck.h"
#include "framework/Menu.h"
#include "framework/UiServices.h"
#include "resources/FamilyFile.h"
#include "mainwindow/Window1Links.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "widgets/DropTargets.h"
#include "personview/PersonViewServices.h"
#include "personview/ccActivePerson.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/UtilityButton.h"

namespace {
// Nothing and id 0 both count as no stored person. A negative id passes this test, whereas the
// picture handlers below ask for an id above 0.
bool hasId(const std::shared_ptr<EtPerson>& p) { return p && p->getId() != 0; }
} // namespace

// ---------------------------------------------------------------------------------------------
// Person drops on the labels

void ccActivePerson::label_DragEnter(QLabel* label) {
    // One string serves all four labels, which works because a drag hovers over one label at a
    // time. Each enter has to be matched by an exit: a second enter in between would save the
    // prompt as the label's text.
    StrengurTilBradabirgdanota = label->text();
    label->setText(Tungumal::kDropHere());
}

void ccActivePerson::label_DragExit(QLabel* label) { label->setText(StrengurTilBradabirgdanota); }

void ccActivePerson::fulltNafn_DropObject(const QString& text) { activeDrop(text); }
void ccActivePerson::stSuffix_DropObject(const QString& text) { activeDrop(text); }
void ccActivePerson::fadirTexti_DropObject(const QString& text) { parentDrop(text, true); }
void ccActivePerson::modirTexti_DropObject(const QString& text) { parentDrop(text, false); }

// The dropped person becomes the active person.
void ccActivePerson::activeDrop(const QString& text) {
    // The cheap tests come first: text that names no id, or the person already shown, ends the
    // drop before droppedPerson may have to read the database.
    const int id = PersonView::droppedId(text);
    if (id <= 0) return;
    if (activePerson && id == activePerson->getId()) return;
    auto person = PersonView::droppedPerson(text);
    if (!person) return; // no stored person: the header keeps what it shows
    // Cleared only after a stored person was found. Until the next drawActivePerson the header
    // holds nobody, and the parent drops and menus stop at their hasId test.
    activePerson = nullptr;
    FamilyFile::current().setActivePerson(person);
}

// The dropped person becomes the shown person's father or mother.
void ccActivePerson::parentDrop(const QString& text, bool father) {
    if (!hasId(activePerson)) return;
    const int id = PersonView::droppedId(text);
    if (id <= 0) return;
    // A person dropped on their own parent line is ignored in silence; linkParent would answer a
    // refused link with a beep.
    if (id == activePerson->getId()) return;
    linkParent(id, father);
}

// Shared by the parent drops and the menu's search. With person 5 shown and parentId 9, father
// true stores 9 as the father of 5; if 9 descends from 5, nothing changes, it beeps and returns
// false.
bool ccActivePerson::linkParent(int parentId, bool father) {
    if (!hasId(activePerson)) return false;
    // A parent is a stored person who does not descend from the child.
    if (parentId <= 0 || !ParentCheck::canHaveParent(activePerson->getId(), parentId)) {
        framework::ui().beep();
        return false;
    }
    if (father)
        activePerson->setFadir(parentId);
    else
        activePerson->setModir(parentId);
    // Saved before the announcement, so that a redraw which queries the database, as the family
    // pane's does, finds the new link.
    activePerson->save();
    FamilyFile::current().announceActivePerson();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The picture

void ccActivePerson::pictureViewer1_pictureDropped(const QString& path) {
    if (!activePerson || activePerson->getId() <= 0) return;
    // An empty result means the file is not one of the picture types; storing is then skipped, but
    // the redraw below still takes place.
    const QString file = PersonView::picturePath(path);
    if (!file.isEmpty()) PersonView::storeMainPicture(activePerson->getId(), file);
    // drawActivePerson takes a reference and assigns activePerson from it, so a local copy is
    // passed rather than the member itself.
    auto shown = activePerson;
    drawActivePerson(shown);
}

void ccActivePerson::pictureViewer1_Clicked() {
    if (!activePerson || activePerson->getId() <= 0) return;
    // The item gets its main-picture mark and its person before the editor opens, because the
    // editor works on this object and saves it itself. The announcement follows after Cancel too.
    auto item = std::make_shared<EtMidill>();
    item->adalmynd = 1;
    item->setPersTengsl(activePerson->getId());
    PersonView::editors().newMainPicture(item);
    FamilyFile::current().announceActivePerson();
}

// ---------------------------------------------------------------------------------------------
// Father and mother menus

void ccActivePerson::ubFadir_Action() {
    if (!hasId(activePerson)) return;
    // The point (0, height) is the button's lower left corner, so the menu opens right below it.
    // popup returns at once; the chosen row arrives later through cmFatherMenu_Action.
    cmFatherMenu->popup(ubFadir->mapToGlobal(QPoint(0, ubFadir->height())));
}

void ccActivePerson::ubModir_Action() {
    if (!hasId(activePerson)) return;
    cmModirMenu->popup(ubModir->mapToGlobal(QPoint(0, ubModir->height())));
}

namespace {
// Both parent menus get the same rows. The command travels with the row, so the handling does not
// depend on the translated text.
void addParentRows(QMenu* menu) {
    using C = ccActivePerson::ParentCommand;
    framework::addMenuCommand(menu, Tungumal::kView(), C::View);
    framework::addMenuCommand(menu, Tungumal::kNewPerson(), C::NewPerson);
    framework::addMenuCommand(menu, Tungumal::kSearch(), C::Search);
    framework::addMenuCommand(menu, Tungumal::kEdit(), C::Edit);
}
} // namespace

void ccActivePerson::cmFatherMenu_Open() { addParentRows(cmFatherMenu); }

void ccActivePerson::cmModirMenu_Open() { addParentRows(cmModirMenu); }

void ccActivePerson::cmFatherMenu_Action(ParentCommand item) { parentMenuAction(item, true); }
void ccActivePerson::cmModirMenu_Action(ParentCommand item) { parentMenuAction(item, false); }

void ccActivePerson::parentMenuAction(ParentCommand item, bool father) {
    // Tested again although the button did so before opening the menu: popup does not block, so
    // the shown person may have changed before a row is chosen.
    if (!hasId(activePerson)) return;
    // Reads the parent when called, not here, so the cases that do not need it skip the lookup.
    auto parent = [this, father] { return father ? activePerson->getFadirObj() : activePerson->getModirObj(); };
    FamilyFile& file = FamilyFile::current();

    switch (item) {
    case ParentCommand::View: {
        auto p = parent();
        if (!p) return;
        file.setActivePerson(p);
        break;
    }
    case ParentCommand::NewPerson: {
        if (!window1Links().newPerson) return;
        auto created = window1Links().newPerson(window());
        // Nothing saved (Cancel, or a save that failed): nothing to list or link.
        if (!created || created->getId() <= 0) return;
        // The people list may not exist yet; it is created on first need so the new person has a
        // list to go into.
        if (!Module1::personulisti()) Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
        Module1::personulisti()->add(created);
        const auto shown = activePerson;
        // Even a person just created can be refused as a parent. They then stay stored and listed
        // but unlinked, and the beep tells the user.
        if (ParentCheck::canHaveParent(shown->getId(), created->getId())) {
            if (father)
                shown->setFadir(created->getId());
            else
                shown->setModir(created->getId());
            shown->save();
        } else {
            framework::ui().beep();
        }
        // Both announcements are made whether or not the link was accepted: first the new person,
        // then the active one, whose parent may have changed.
        file.announcePersonSaved(created);
        file.announceActivePerson();
        break;
    }
    case ParentCommand::Search: {
        // A picker that is not set is treated like Cancel.
        auto chosen = PersonView::editors().pickPerson ? PersonView::editors().pickPerson() : nullptr;
        if (!chosen) return;
        linkParent(chosen->getId(), father);
        break;
    }
    case ParentCommand::Edit: {
        // A parent id of 0 means no parent is linked. The test after the lookup covers the other
        // case, an id whose person cannot be fetched.
        if ((father ? activePerson->getFadir() : activePerson->getModir()) == 0) return;
        auto p = parent();
        if (!p) return;
        if (window1Links().editPerson) window1Links().editPerson(p, window());
        // The edited parent's name appears in this header, so the active person is announced again
        // once the editor call returns, whatever its outcome.
        file.announceActivePerson();
        break;
    }
    }
}
