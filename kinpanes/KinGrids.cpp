/*
 * Resolves a grid row to the person it carries and acts on that person for the selection,
 * double-click, preview-click and picture-drop handlers. Selection and double click need a
 * selected row, while preview click and drop fall back to the first one. The last two announce the
 * active person again once their own work is done.
 */
#include "kinpanes/KinGrids.h"

#include "kinpanes/KinServices.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "widgets/CGridSort.h"

namespace KinGrids {

namespace {
// A negative index, as an unselected grid reports, gives nothing; so does a row whose itemData is
// not an EtPerson, because the dynamic cast yields null.
std::shared_ptr<EtPerson> personOfRow(const CGridSort* grid, int row0) {
    if (row0 < 0 || row0 >= grid->rowCount()) return nullptr;
    auto row = grid->row(row0);
    return row ? std::dynamic_pointer_cast<EtPerson>(row->itemData) : nullptr;
}
} // namespace

std::shared_ptr<EtPerson> selectedPerson(const CGridSort* grid) {
    return grid ? personOfRow(grid, grid->selectedRow()) : nullptr;
}

std::shared_ptr<EtPerson> targetPerson(CGridSort* grid, bool selectFirst) {
    if (!grid || grid->rowCount() == 0) return nullptr;
    if (grid->selectedRow() < 0) {
        // With `selectFirst` false the first row's person is still returned but the selection
        // stays as it was, so a drop does not move it.
        if (selectFirst) grid->selectRow0(0);
        return personOfRow(grid, 0);
    }
    return personOfRow(grid, grid->selectedRow());
}

void selectionChanged(const CGridSort* grid, pictureViewer* preview) {
    auto person = selectedPerson(grid);
    if (!person)
        KinPanes::clearPicture(preview);
    else
        KinPanes::drawPicture(preview, person);
}

void cellDblClick(const CGridSort* grid) {
    auto person = selectedPerson(grid);
    if (!person) return;
    FamilyFile::current().setActivePerson(person);
}

void previewClicked(CGridSort* grid) {
    if (!Module1::activePerson || Module1::activePerson->getId() == 0) return;
    auto person = targetPerson(grid, true);
    if (!person) return;
    auto item = std::make_shared<EtMidill>();
    item->adalmynd = 1;
    item->setPersTengsl(person->getId());
    KinPanes::newMainPicture()(item);
    FamilyFile::current().announceActivePerson();
}

void pictureDropped(CGridSort* grid, const QString& path) {
    if (!Module1::activePerson) return;
    auto target = targetPerson(grid, false);
    // An id of 0 or below has no stored person to attach a picture to, so the drop ends before its
    // path is examined.
    if (!target || target->getId() <= 0) return;
    const QString file = KinPanes::picturePath(path);
    if (file.isEmpty()) return;
    // A file that does not open as a picture stores nothing and redraws nothing.
    if (!KinPanes::storeMainPicture(target->getId(), file)) return;
    FamilyFile::current().announceActivePerson();
}

void refill(CGridSort* grid, const std::function<void()>& fill) {
    grid->setLockDrawing(true);
    grid->removeAllRows();
    if (fill) fill();
    grid->setLockDrawing(false);
    // Selecting waits until the rows exist and drawing is unlocked; a fill that adds nothing
    // leaves no selection.
    if (grid->rowCount() > 0) grid->selectRow0(0);
}

} // namespace KinGrids
