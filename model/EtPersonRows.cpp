// The main picture of a person and the grid rows persons make.
#include "model/EtPerson.h"

#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/StyleGridRow.h"
#include "framework/Thread.h"
#include "model/DateText.h"
#include "model/EtMidill.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"

namespace {
// Rows are picked by their owner in perstengsl and the mark adalmynd=1. The callers use only
// position 1 of the result.
EtMidlalistiPtr mainPictureList(int personId) {
    // A person never saved owns nothing; id 0 would match media items that have no owner.
    if (personId <= 0) return std::make_shared<EtMidlalisti>();
    return std::make_shared<EtMidlalisti>(QStringLiteral("select * from midill where perstengsl = ") +
                                          QString::number(personId) + QStringLiteral(" and adalmynd=1"));
}
} // namespace

QString EtPerson::getMainPic() const {
    auto list = mainPictureList(id);
    return list->count() > 0 ? list->get(1)->getSkra() : QString();
}

// nothingWhenNone decides only the case without a main picture row. When a row exists but its file
// does not, the placeholder is given whatever the flag says.
framework::PicturePtr EtPerson::getMainPicture(bool nothingWhenNone) const {
    auto noperson = x_noperson();
    framework::PicturePtr placeholder = noperson ? noperson->compatible() : nullptr;
    auto list = mainPictureList(id);
    if (list->count() == 0) return nothingWhenNone ? nullptr : placeholder;
    const QString path = list->get(1)->getSkra();
    if (!framework::isExistingAbsoluteFile(path)) return placeholder;
    return framework::Picture::open(path);
}

// The size argument is not used: every thumbnail is made for 40, the value getNafnFArCells1
// passes.
framework::PicturePtr EtPerson::getMainPictureResized(int /*size*/) const {
    auto list = mainPictureList(id);
    if (list->count() == 0) return Module1::cachedPicture(QStringLiteral("noperson"));
    auto item = list->get(1);
    // The cache key is the media item's id, not the person's or the path. While a thumbnail is
    // cached under it, the file is not opened again, even if the item's path changes.
    const QString key = QString::number(item->getId());
    if (auto cached = Module1::cachedPicture(key)) return cached;
    const QString path = item->getSkra();
    // A reduced-scale decode is plenty for a 40-pixel thumbnail and far quicker on large photographs.
    framework::PicturePtr pic =
        framework::isExistingAbsoluteFile(path) ? framework::Picture::openForSize(path, 0, 40) : nullptr;
    // The fallback picture is not cached under the item's key, so a file that can't be read now is
    // tried again on the next call.
    if (!pic) return Module1::cachedPicture(QStringLiteral("noperson"));
    auto thumb = Module1::resizePic(pic, 40);
    if (!thumb) return Module1::cachedPicture(QStringLiteral("noperson"));
    Module1::cachePicture(key, thumb);
    return thumb;
}

// ---------------------------------------------------------------- grid rows

namespace {
// The row is only made here, not put in the grid. getOmmurOgAfarRows and getBarnaBornGrid append
// their rows themselves; the other methods hand the row to their caller.
framework::StyleGridRowPtr newRow(framework::StyleGridRowSink* grid, const framework::ObjectPtr& item) {
    auto row = std::make_shared<framework::StyleGridRow>(grid);
    row->itemData = item;
    return row;
}

using Sink = framework::StyleGridRowSink;

// The grid sorts a column by what its cells hold: years by number, dates by date.
void declare(Sink* grid, int column1, int kind) {
    // Without a grid nothing is declared, so a row can be built on its own. Columns are numbered
    // from 1, like the cells.
    if (grid) grid->setColumnCellFactoryID(column1, kind);
}
} // namespace

// The texts and places in a sort of the birth and death dates; the date's parts that are "0"
// are cleared by the texts' getters, which run first.
void EtPerson::setBirthDateCell(framework::StyleGridCell& cell) {
    // The text has to be made before the sort date, since its getter clears parts that are "0".
    // The text may come from an information item, but the sort date is worked out from the three
    // date fields alone. manudir must be set whenever the text is not empty, because it is
    // dereferenced then.
    cell.text = getFullanFDag();
    cell.sortDate = cell.text.isEmpty() ? framework::StyleGridCell::noDate
                                        : DateText::sortDateFromTexts(f_dagur, f_manudur, f_ar, *manudir);
}

void EtPerson::setDeathDateCell(framework::StyleGridCell& cell) {
    cell.text = getFullanDDag();
    cell.sortDate = cell.text.isEmpty() ? framework::StyleGridCell::noDate
                                        : DateText::sortDateFromTexts(d_dagur, d_manudur, d_ar, *manudir);
}

framework::StyleGridRowPtr EtPerson::getLeitarRow(framework::StyleGridRowSink* grid) {
    auto row = newRow(grid, self());
    row->cell(1).text = getFulltNafn();
    // A search row shows the full birth date whatever the yearOnly setting says, so its column is
    // declared as dates without a choice.
    setBirthDateCell(row->cell(2));
    row->cell(3).text = f_stadur;
    declare(grid, 2, Sink::dateCells);
    return row;
}

framework::StyleGridRowPtr EtPerson::getNafnFDagurFStadurRow(framework::StyleGridRowSink* grid) {
    return getNafnFaedingStadurDaudiStadurRow(grid, self());
}

// The texts come from this person but the item data from `item`, so a caller can let the row stand
// for another object than the one it describes.
framework::StyleGridRowPtr EtPerson::getNafnFaedingStadurDaudiStadurRow(framework::StyleGridRowSink* grid,
                                                                        const EtPersonPtr& item) {
    auto row = newRow(grid, item);
    row->cell(1).text = getFulltNafn();
    const bool yearOnly = EtPreferences::current().yearOnly();
    // With yearOnly the cell gets text alone and no sort date. The kind declared for column 2
    // below must follow the same choice: numbers for years, dates otherwise.
    if (yearOnly)
        row->cell(2).text = getFAr();
    else
        setBirthDateCell(row->cell(2));
    row->cell(3).text = f_stadur;
    declare(grid, 2, yearOnly ? Sink::numberCells : Sink::dateCells);
    return row;
}

framework::StyleGridRowPtr EtPerson::getNafnFDagurFStadurSystkyniRow(framework::StyleGridRowSink* grid, int kind) {
    // The birth row fills columns 1 to 3, and the icon goes into column 4.
    auto row = getNafnFDagurFStadurRow(grid);
    framework::PicturePtr icon;
    switch (kind) {
    case 0: icon = x_fullsibling(); break;
    case 1: icon = x_mothersibling(); break;
    case 2: icon = x_fathersibling(); break;
    default: break;
    }
    auto& cell = row->cell(4);
    // A kind outside 0 to 2 still makes a picture cell, with no picture in it.
    cell.kind = framework::StyleGridCell::PictureCell;
    cell.picture = icon;
    return row;
}

EtPerson::PeopleGridStyle EtPerson::PeopleGridStyle::current() {
    PeopleGridStyle style;
    const EtPreferences& prefs = EtPreferences::current();
    style.givenNameFirst = prefs.givenNameFirst();
    style.birthYear = prefs.birthInPeopleGrid();
    return style;
}

framework::StyleGridRowPtr EtPerson::getNafnFArCells(framework::StyleGridRowSink* grid) {
    return getNafnFArCells(grid, PeopleGridStyle::current());
}

framework::StyleGridRowPtr EtPerson::getNafnFArCells(framework::StyleGridRowSink* grid, const PeopleGridStyle& style) {
    auto row = newRow(grid, self());
    // Cell 2 is asked for first because that makes cell 1 as well; taking cell 1 afterwards adds
    // nothing to the row while `second` is still in use.
    auto& second = row->cell(2); // both cells made at once
    auto& name = row->cell(1);
    name.text = fullName(style.givenNameFirst);
    name.leftIndent = 5;
    if (style.birthYear) {
        second.text = f_ar;
        second.alignment = 1;
    } else {
        second.text = f_stadur;
    }
    // Column 2 holds either years or places, so its kind is declared anew with each row: numbers
    // for years, 0 for the place text.
    declare(grid, 2, style.birthYear ? Sink::numberCells : 0);
    return row;
}

framework::StyleGridRowPtr EtPerson::getNafnFArCells1(framework::StyleGridRowSink* grid) {
    auto row = newRow(grid, self());
    auto& pic = row->cell(1);
    pic.picture = getMainPictureResized(40);
    pic.pictureOffsetX = 5;
    pic.pictureOffsetY = 2;
    // The leading line break moves the name down to the second line of its cell, beside the
    // thumbnail.
    row->cell(2).text = QStringLiteral("\n") + getFulltNafn();
    const bool year = EtPreferences::current().birthInPeopleGrid();
    row->cell(3).text = year ? f_ar : f_stadur;
    const int age = aldur();
    // aldur gives 0 for an unknown age and for a living person who would be 111 or older, as well
    // as in the first year of life. All of these show as an empty cell; 1 is the lowest age shown.
    row->cell(4).text = age >= 1 ? QString::number(age) : QString();
    declare(grid, 3, year ? Sink::numberCells : 0);
    declare(grid, 4, Sink::numberCells);
    return row;
}

framework::StyleGridRowPtr EtPerson::getRow(framework::StyleGridRowSink* grid) {
    auto row = newRow(grid, self());
    row->cell(1).text = getFulltNafn();
    setBirthDateCell(row->cell(2));
    row->cell(3).text = f_stadur;
    // The death date gets its own sort date, so columns 2 and 4 can each be sorted by date.
    setDeathDateCell(row->cell(4));
    row->cell(5).text = d_stadur;
    declare(grid, 2, Sink::dateCells);
    declare(grid, 4, Sink::dateCells);
    return row;
}

void EtPerson::getOmmurOgAfarRows(framework::StyleGridRowSink* grid) {
    if (!grid) return;
    // Both parents are read before the loop starts. The rows come in the order father's father,
    // father's mother, mother's father, mother's mother. A missing parent drops that whole side,
    // so there are between zero and four rows.
    for (const auto& parent : {getFadirObj(), getModirObj()}) {
        if (!parent) continue;
        for (const auto& gp : {parent->getFadirObj(), parent->getModirObj()})
            if (gp) grid->appendRow(gp->getNafnFaedingStadurDaudiStadurRow(grid, gp));
    }
}

void EtPerson::getBarnaBornGrid(framework::StyleGridRowSink* grid) {
    if (!grid) return;
    declare(grid, 2, Sink::numberCells);
    auto children = getAfkvaemi();
    if (!children || children->count() == 0) {
        grid->removeAllRows();
        return;
    }
    for (int i = 1; i <= children->count(); ++i) {
        // getAfkvaemi gives an empty list rather than nothing, so a child without children just
        // adds no rows.
        auto grandchildren = children->get(i)->getAfkvaemi();
        for (int j = 1; j <= grandchildren->count(); ++j) {
            auto gc = grandchildren->get(j);
            auto row = newRow(grid, gc);
            row->cell(1).text = gc->getFulltNafn();
            row->cell(2).text = gc->getFAr();
            // Both parents of each grandchild are read from the database for their names. A parent
            // that isn't recorded leaves column 3 or 4 without text.
            if (auto f = gc->getFadirObj()) row->cell(3).text = f->getFulltNafn();
            if (auto m = gc->getModirObj()) row->cell(4).text = m->getFulltNafn();
            grid->appendRow(row);
            // Each row costs several reads, so waiting events get a turn after every grandchild
            // and again after every child.
            framework::yieldToEventLoop();
        }
        framework::yieldToEventLoop();
    }
}
