/*
 * Runs a modal dialog that joins two parents to a list of children and stores the result in one
 * transaction. The two parent rows hold person1 and person2, and only at OK does decideRoles turn
 * them into fadir and modir. The children live in born; the grid is merely drawn from it by
 * reloadgrid, and m_rowEntry leads from a grid row back to its place in the list. OK checks the
 * links, asks the user, then writes through saveFamily, while m_edited carries each child's state
 * from a refused try to the next. The entry operations return ok, which is true only after a
 * successful write.
 */
#include "editors/winAddFam.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <algorithm>

#include "editors/EditorForms.h"
#include "framework/Menu.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/ParentCheck.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

using EditorForms::place;

namespace {

UtilityButton* utilityButton(QWidget* parent, const QString& name, int type, int left, int top) {
    auto* b = new UtilityButton(parent, type);
    // A click on one of these small buttons leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return place(b, name, left, top, 19, 21);
}

} // namespace

winAddFam::winAddFam(QWidget* parent) : QDialog(parent) {
    // Layout
    EditorForms::dialogFrame(this, "winAddFam", QStringLiteral("Fjölskylda"), 531, 379);

    // _CreateControls0, in the order of the form
    GroupBox1 = place(new QGroupBox(this), "GroupBox1", 20, 13, 497, 318);
    // These bounds count from the window, not from the group box: left 146 lies 126 pixels inside
    // a box that starts at 20.
    fadirTexti = EditorForms::label(GroupBox1, "fadirTexti", QString(), 146, 41, 308, 22, 0);
    modirTexti = EditorForms::label(GroupBox1, "modirTexti", QString(), 146, 71, 308, 22, 0);
    ubAddBarn = utilityButton(GroupBox1, "ubAddBarn", 0, 34, 297);
    ubDelBarn = utilityButton(GroupBox1, "ubDelBarn", 1, 58, 297);
    ubAdgerdir = utilityButton(GroupBox1, "ubAdgerdir", 2, 81, 297);
    ContextualMenu1 = new QMenu(this);
    ContextualMenu1->setObjectName("ContextualMenu1");
    pmParent2 = place(new QComboBox(GroupBox1), "pmParent2", 34, 71, 100, 20);
    // This list has its items in the opposite order to pmParent1's. Equal indexes therefore always
    // mean opposite roles: at 0 the first row is the father and the second the mother, at 1 the
    // other way round. The rest of the code relies on this when it keeps the two indexes equal.
    pmParent2->addItems({Tungumal::kMother(), Tungumal::kFather()});
    pmParent2->setCurrentIndex(0);
    pmParent1 = place(new QComboBox(GroupBox1), "pmParent1", 34, 41, 100, 20);
    pmParent1->addItems({Tungumal::kFather(), Tungumal::kMother()});
    pmParent1->setCurrentIndex(0);
    ubAdgerdir1 = utilityButton(GroupBox1, "ubAdgerdir1", 2, 466, 40);
    barnaGrid = place(new CGridSort(GroupBox1), "barnaGrid", 34, 120, 463, 165);
    barnaGrid->setColumnCount(3);
    barnaGrid->setDefaultRowHeight(16);
    barnaGrid->setRenderSortOrder(true);
    barnaGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    barnaGrid->setStyleSheet(
        QStringLiteral("QTableView { selection-background-color: #CCFF55; "
                       "selection-color: black; gridline-color: #B4B4B4; }"));
    barnaGrid->setShowGrid(true);
    // These rows have no entry in m_rowEntry, so deleting a selected one changes nothing, and the
    // first reloadgrid removes them.
    for (int i = 0; i < 3; ++i)
        barnaGrid->appendRow(std::make_shared<framework::StyleGridRow>(barnaGrid)); // the design rows
    ubAdgerdir2 = utilityButton(GroupBox1, "ubAdgerdir2", 2, 466, 71);
    pbOk = place(new QPushButton(Tungumal::kOk(), this), "pbOk", 432, 343, 85, 20);
    // A push button in a dialog is otherwise auto-default, and Enter could press it.
    pbOk->setAutoDefault(false);
    pbCancel = place(new QPushButton(Tungumal::kCancel(), this), "pbCancel", 335, 343, 85, 20);
    pbCancel->setAutoDefault(false);
    ContextualMenu2 = new QMenu(this);
    ContextualMenu2->setObjectName("ContextualMenu2");
    ContextualMenu3 = new QMenu(this);
    ContextualMenu3->setObjectName("ContextualMenu3");

    ubAddBarn->Action = [this] { ubAddBarn_Action(); };
    ubDelBarn->Action = [this] { ubDelBarn_Action(); };
    ubAdgerdir->Action = [this] { ubAdgerdir_Action(); };
    // Connected only after both lists have their items and first choice, so building the form does
    // not set off the handlers.
    connect(pmParent2, &QComboBox::currentIndexChanged, this, [this] { pmParent2_Change(); });
    connect(pmParent1, &QComboBox::currentIndexChanged, this, [this] { pmParent1_Change(); });
    ubAdgerdir1->Action = [this] { ubAdgerdir1_Action(); };
    ubAdgerdir2->Action = [this] { ubAdgerdir2_Action(); };
    connect(pbOk, &QPushButton::clicked, this, [this] { pbOk_Action(); });
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });
    framework::onMenuCommand<ChildrenCommand>(ContextualMenu1, this,
                                              [this](ChildrenCommand c) { ContextualMenu1_Action(c); });
    framework::onMenuCommand<ParentCommand>(ContextualMenu2, this,
                                            [this](ParentCommand c) { ContextualMenu2_Action(c); });
    framework::onMenuCommand<ParentCommand>(ContextualMenu3, this,
                                            [this](ParentCommand c) { ContextualMenu3_Action(c); });

    // The controls open.
    ContextualMenu1_Open();
    pmParent1_Open();
    barnaGrid_ControlCreated();
    barnaGrid->open();
    ContextualMenu2_Open();
    ContextualMenu3_Open();
}

bool winAddFam::run() {
    auto dialog = std::make_unique<winAddFam>(); // freed once it has closed
    return dialog->init();
}

bool winAddFam::runWithFamily(const std::shared_ptr<EtPerson>& child, const std::shared_ptr<EtPerson>& mother,
                              const std::shared_ptr<EtPerson>& father) {
    auto dialog = std::make_unique<winAddFam>(); // freed once it has closed
    return dialog->initWithFamily(child, mother, father);
}

// ---------------------------------------------------------------------------------------------
// Opening

namespace {
void addParentRows(QMenu* menu) {
    using C = winAddFam::ParentCommand;
    framework::addMenuCommand(menu, Tungumal::kSearch(), C::Search);
    framework::addMenuCommand(menu, Tungumal::kDelPerson(), C::DeletePerson);
}
} // namespace

void winAddFam::ContextualMenu1_Open() {
    framework::addMenuCommand(ContextualMenu1, Tungumal::kEmptyList(), ChildrenCommand::EmptyList);
}

void winAddFam::ContextualMenu2_Open() { addParentRows(ContextualMenu2); }

void winAddFam::ContextualMenu3_Open() { addParentRows(ContextualMenu3); }

void winAddFam::pmParent1_Open() { pmParent2->setCurrentIndex(pmParent1->currentIndex()); }

void winAddFam::barnaGrid_ControlCreated() {
    barnaGrid->setHeading(1, Tungumal::kName());
    barnaGrid->setHeading(2, Tungumal::kBirthYear());
    barnaGrid->setHeading(3, Tungumal::kBirthPlace());
}

// ---------------------------------------------------------------------------------------------
// Entry operations

bool winAddFam::init() {
    ok = false;
    exec();
    // Taken before close(), because closing a dialog that is still visible goes through reject,
    // which sets ok to false.
    const bool result = ok;
    close();
    return result;
}

bool winAddFam::initWithFamily(const std::shared_ptr<EtPerson>& child, const std::shared_ptr<EtPerson>& mother,
                               const std::shared_ptr<EtPerson>& father) {
    ok = false;
    // The form has to be filled first, since init does not return until the dialog has closed.
    fillForm(child, mother, father);
    return init();
}

void winAddFam::fillForm(const std::shared_ptr<EtPerson>& child, const std::shared_ptr<EtPerson>& mother,
                         const std::shared_ptr<EtPerson>& father) {
    if (child) {
        if (!born) born = std::make_shared<EtPersonuListi>();
        born->add(child);
    }
    // The father goes into the first row and the mother into the second, which matches the lists'
    // starting index 0. A null father leaves the first row without a person, and decideRoles later
    // passes that on as an unnamed role.
    person1 = father;
    if (father) fadirTexti->setText(father->getFulltNafn());
    if (mother) {
        person2 = mother;
        modirTexti->setText(mother->getFulltNafn());
    }
    reloadgrid();
}

// Redraws the whole grid from born, so it has to follow each change to the list. Drawing is locked
// meanwhile, and a null list gives an empty grid.
void winAddFam::reloadgrid() {
    barnaGrid->setLockDrawing(true);
    barnaGrid->removeAllRows();
    // The keys are the addresses of row objects, so they must go together with the rows they
    // belong to.
    m_rowEntry.clear();
    if (born) {
        const auto style = EtPerson::PeopleGridStyle::current();
        for (int i = 1; i <= born->count(); ++i) {
            const auto child = born->get(i);
            // A child whose save found another program's change shows that row, as the file holds it.
            const auto copy = m_edited.find(child);
            const EtPerson* fileRow = copy != m_edited.end() ? copy->second.base() : nullptr;
            auto row = (fileRow ? std::make_shared<EtPerson>(*fileRow) : child)->getNafnFArCells(barnaGrid, style);
            // The list is read from 1 but entries are kept from 0: the third child, i = 3, is
            // stored as 2, the index ubDelBarn_Action passes on for removal.
            m_rowEntry[row.get()] = i - 1;
            barnaGrid->appendRow(row);
            framework::yieldToEventLoop();
        }
    }
    barnaGrid->setLockDrawing(false);
}

// ---------------------------------------------------------------------------------------------
// Parents

void winAddFam::pmParent1_Change() { pmParent2->setCurrentIndex(pmParent1->currentIndex()); }

// The two handlers call each other, but setting an index a list already has sends no signal.
// Choosing 1 in pmParent2 sets pmParent1 to 1, whose handler sets pmParent2 to 1 again, and there
// it ends.
void winAddFam::pmParent2_Change() { pmParent1->setCurrentIndex(pmParent2->currentIndex()); }

// The chosen row reaches its menu's handler with its command (connected when the dialog is built).
void winAddFam::popUp(QMenu* menu, QWidget* under) { menu->exec(under->mapToGlobal(QPoint(0, under->height()))); }

void winAddFam::ubAdgerdir1_Action() { popUp(ContextualMenu2, ubAdgerdir1); }

void winAddFam::ubAdgerdir2_Action() { popUp(ContextualMenu3, ubAdgerdir2); }

// The menu belongs to the first row, whichever role that row has; the role is read from the lists
// only at OK.
void winAddFam::ContextualMenu2_Action(ParentCommand item) { parentMenuAction(item, person1, fadirTexti); }

void winAddFam::ContextualMenu3_Action(ParentCommand item) { parentMenuAction(item, person2, modirTexti); }

// The person is passed by reference, so the change lands in the dialog's own person1 or person2.
// DeletePerson only empties the row in the form; no stored person is touched.
void winAddFam::parentMenuAction(ParentCommand item, std::shared_ptr<EtPerson>& person, QLabel* label) {
    switch (item) {
    case ParentCommand::DeletePerson:
        person.reset();
        label->clear();
        break;
    case ParentCommand::Search:
        // The picker opens on top of the dialog; a cancelled search keeps the row's person.
        if (auto chosen = EditorForms::choosePerson()(this)) {
            person = chosen;
            label->setText(chosen->getFulltNafn());
        }
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Children

void winAddFam::ubAddBarn_Action() {
    // If the picker is then cancelled the list merely stays empty, which the save and the link
    // check treat like no list.
    if (!born) born = std::make_shared<EtPersonuListi>();
    if (auto child = EditorForms::choosePerson()(this)) {
        born->add(child);
        reloadgrid();
    }
}

void winAddFam::ubDelBarn_Action() {
    const std::vector<int> rows = barnaGrid->selectedRows();
    if (rows.empty() || !born) return;
    std::vector<int> entries;
    for (int row0 : rows) {
        // Goes through the row object and not its position, because the order of rows in a sorted
        // grid need not be that of born.
        auto it = m_rowEntry.find(barnaGrid->row(row0).get());
        if (it != m_rowEntry.end()) entries.push_back(it->second);
    }
    // Removal runs from the highest index down, so the ones still to come stay valid. For 1 and 3,
    // taking out 1 first would move the other child to 2, and index 3 would then miss it.
    std::sort(entries.begin(), entries.end(), std::greater<int>());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    for (int index0 : entries) born->eydaUrLista(index0);
    reloadgrid();
}

void winAddFam::ubAdgerdir_Action() { popUp(ContextualMenu1, ubAdgerdir); }

void winAddFam::ContextualMenu1_Action(ChildrenCommand item) {
    if (item != ChildrenCommand::EmptyList) return;
    barnaGrid->removeAllRows();
    m_rowEntry.clear();
    // A new list takes the old one's place; the children's stored links stay as they are, even
    // after OK, since saving visits only listed children.
    born = std::make_shared<EtPersonuListi>();
}

// ---------------------------------------------------------------------------------------------
// OK and Cancel

void winAddFam::decideRoles() {
    // One list is enough to look at, since both always have the same index. At 0 person1 is the
    // father; at 1 person1 is the mother and person2 the father.
    if (pmParent1->currentIndex() == 0) {
        fadir = person1;
        modir = person2;
    } else {
        modir = person1;
        fadir = person2;
    }
}

void winAddFam::pbOk_Action() {
    decideRoles();
    // Checked before the question, so the user is not asked to confirm a family that would be
    // refused.
    if (!linksAllowed()) {
        framework::ui().beep();
        return;
    }
    if (!framework::ui().confirm(Tungumal::kYouCanNotUndoThisOperation(),
                                 Tungumal::kThisOperationOverwritesInformation(), Tungumal::kSave(),
                                 Tungumal::kCancel()))
        return;
    if (!writeFamily()) return; // the failed write said why; the dialog stays as it is
    // Must be set before accept, which ends exec and lets init read it.
    ok = true;
    QDialog::accept();
}

// Tests each listed child against each named parent; one refusal rejects the whole family before
// anything is written. An unnamed role is skipped, and without children the answer is true. Needs
// the roles that decideRoles has just set.
bool winAddFam::linksAllowed() const {
    const int fatherId = fadir ? fadir->getId() : 0;
    const int motherId = modir ? modir->getId() : 0;
    for (int i = 1; born && i <= born->count(); ++i) {
        const int childId = born->get(i)->getId();
        if ((fadir && !ParentCheck::canHaveParent(childId, fatherId)) ||
            (modir && !ParentCheck::canHaveParent(childId, motherId)))
            return false;
    }
    return true;
}

// Does what OK does but asks no question and leaves the dialog open; the caller learns the outcome
// from the result.
bool winAddFam::writeBack() {
    decideRoles();
    if (!linksAllowed()) {
        framework::ui().beep();
        return false;
    }
    return writeFamily();
}

bool winAddFam::writeFamily() {
    // When this returns false its Attempt is already gone and the writes are rolled back, so the
    // grid below is redrawn after the transaction has ended.
    if (saveFamily()) return true;
    // A child another program changed meanwhile shows as the file holds it; the family chosen stays
    // for the next OK.
    for (const auto& edited : m_edited)
        if (edited.second.changedRow()) {
            reloadgrid();
            EditorSave::tellChangedRow();
            break;
        }
    return false;
}

// Writes all the children and the marriage or none of them. The persons in born are changed only
// after the commit, so a failed try leaves them as they were.
bool winAddFam::saveFamily() {
    const int fatherId = fadir ? fadir->getId() : 0;
    const int motherId = modir ? modir->getId() : 0;
    // Each early return below destroys this object uncommitted, and that is what rolls back the
    // children already written.
    EditorSave::Attempt attempt;
    // Each child is saved as a copy; a child listed twice is saved twice, and takes the last copy.
    std::vector<std::pair<std::shared_ptr<EtPerson>, EtPerson>> saved;
    // A role left unnamed keeps each child's link as it was.
    for (int i = 1; born && i <= born->count(); ++i) {
        auto child = born->get(i);
        // Makes an entry at the child's first try. After a failure it stays, so the next OK can
        // start from the row the refused save found.
        auto& copies = m_edited[child];
        EtPerson copy = copies.start(*child);
        if (fadir) copy.setFadir(fatherId);
        if (modir) copy.setModir(motherId);
        if (!attempt.write([&] { return copies.save(copy); })) return false;
        saved.emplace_back(child, std::move(copy));
        framework::yieldToEventLoop();
    }
    // With only one parent named there is no couple, and just the children's links are saved.
    if (fadir && modir) {
        // The couple's own marriage, in either direction; other marriages of either parent don't count.
        EtGiftingaListi couple(QStringLiteral("select * from giftingar where (person = ? and maki = ?) or "
                                              "(person = ? and maki = ?)"),
                               {fatherId, motherId, motherId, fatherId});
        // The query gives the ids in both orders: for father 12 and mother 15 it finds 12 with 15
        // as well as 15 with 12. Either one counts, so saving the same family again adds no second
        // marriage.
        if (couple.count() == 0) {
            EtGifting marriage;
            marriage.setPerson(fatherId);
            marriage.setMaki(motherId);
            if (!attempt.write([&marriage] { return marriage.save(); })) return false;
        }
    }
    if (!attempt.commit()) return false;
    for (auto& [child, copy] : saved) m_edited[child].saved(*child, std::move(copy));
    // Also drops what was kept for children who were taken off the list after a refused try.
    m_edited.clear();
    return true;
}

void winAddFam::pbCancel_Action() {
    ok = false;
    // Names the base class on purpose: a plain reject() would come back here without end.
    QDialog::reject();
}

// Escape and closing the window reach a dialog through reject, so they too end with ok false, just
// like the Cancel button.
void winAddFam::reject() { pbCancel_Action(); }
