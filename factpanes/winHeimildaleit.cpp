/*
 * Reads the recorded sources from the database, lets the user narrow and pick one in a modal
 * dialog, and hands it back to the caller. A fill method chooses the mode and reads the list,
 * showList puts it in the grid, and showAndChoose runs the dialog and takes the selection. The
 * list, the mode flag and the OK flag are the state these steps share. A fill must come before any
 * search, since heimildaListi is null until then.
 */
#include "factpanes/winHeimildaleit.h"

#include <QPointer>
#include <QPushButton>

#include "editors/EditorForms.h"
#include "factpanes/PickerRows.h"
#include "framework/TextUtil.h"
#include "model/EtDB.h"
#include "model/EtHeimild.h"
#include "model/StoredRow.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/PaneKit.h"
#include "widgets/ifkSearchField.h"

namespace {

// Sources with an empty text are listed in neither mode.
const QString kDistinct = QStringLiteral("select distinct heimild from heimildir where heimild <> '' order by heimild");
// Without "distinct", a text recorded in several rows is listed once for each row. The whole row
// is read because fillAll also keeps it as the stored row.
const QString kAll = QStringLiteral("select * from heimildir where heimild <> '' order by heimild");

// Columns are found by name, so the column order of "select *" does not matter.
int column(const framework::RecordSet& rs, const char* name) { return rs.columnIndex(QLatin1String(name)); }

// The text alone.
framework::ObjectPtr makeText(const framework::RecordSet& rs, int row) {
    auto h = std::make_shared<EtHeimild>();
    h->setTexti(rs.cell(row, column(rs, "heimild")));
    return h;
}

} // namespace

winHeimildaleit::winHeimildaleit(QWidget* parent) : QDialog(parent) {
    EditorForms::dialogFrame(this, QStringLiteral("winHeimildaleit"), Tungumal::kSourceSearch(), 706, 417, true);
    ifkSearchField1 = new ifkSearchField(this);
    ifkSearchField1->setObjectName(QStringLiteral("ifkSearchField1"));
    ifkSearchField1->setGeometry(406, 14, 280, 32);
    ifkSearchField1->setSearchIcon(false);
    sgHeimildir = PaneKit::makeGrid(this, QStringLiteral("sgHeimildir"), 1, 14, PaneKit::GridLook::manyRows());
    sgHeimildir->setGeometry(20, 52, 666, 309);
    pbCancel =
        EditorForms::place(new QPushButton(Tungumal::kCancel(), this), QStringLiteral("pbCancel"), 504, 377, 85, 20);
    pbOk = EditorForms::place(new QPushButton(Tungumal::kOk(), this), QStringLiteral("pbOk"), 601, 377, 85, 20);
    // Return in the search field confirms (the default button); the search runs on every change.
    pbCancel->setAutoDefault(false);
    pbOk->setDefault(true);
    connect(pbOk, &QPushButton::clicked, this, [this] { pbOk_Action(); });
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });
    connect(ifkSearchField1, &ifkSearchField::TextChanged, this, [this] { ifkSearchField1_TextChanged(); });
    setTabOrder(ifkSearchField1->editField(), sgHeimildir);
    setTabOrder(sgHeimildir, pbCancel);
    setTabOrder(pbCancel, pbOk);
    // The two set-up handlers are called by hand here, once the controls they touch exist.
    ifkSearchField1_Open();
    sgHeimildir_ControlCreated();
    ifkSearchField1->editField()->setFocus();
}

winHeimildaleit::~winHeimildaleit() = default;

// The result is a shared pointer, so it outlives the dialog deleted here.
std::shared_ptr<EtHeimild> winHeimildaleit::run(bool allSources) {
    QPointer<winHeimildaleit> w = new winHeimildaleit();
    auto chosen = allSources ? w->initWithAll() : w->init();
    delete w.data();
    return chosen;
}

void winHeimildaleit::ifkSearchField1_Open() { ifkSearchField1->setUseLiveSearch(true); }

void winHeimildaleit::sgHeimildir_ControlCreated() {
    if (sgHeimildir->columnCount() == 1) sgHeimildir->setHeading(1, Tungumal::kSources());
    sgHeimildir_ControlResized();
    sgHeimildir->setDefaultRowHeight(60);
}

// Settles the layout from the column count: one column takes the full width, three get headings
// and 10, 70 and 20 percent. At the width of 666 set in the constructor that is 66, 466 and 133,
// as fractions are cut off. Other counts are left alone.
void winHeimildaleit::sgHeimildir_ControlResized() {
    const int w = sgHeimildir->width();
    if (sgHeimildir->columnCount() == 1) {
        sgHeimildir->setColumnWidth1(1, w);
    } else if (sgHeimildir->columnCount() == 3) {
        sgHeimildir->setHeading(1, QStringLiteral("#"));
        sgHeimildir->setHeading(2, Tungumal::kSource());
        sgHeimildir->setHeading(3, Tungumal::kReliability());
        sgHeimildir->setColumnWidth1(1, int(w * 0.1));
        sgHeimildir->setColumnWidth1(2, int(w * 0.7));
        sgHeimildir->setColumnWidth1(3, int(w * 0.2));
    }
}

// Must follow every search, because the grid is given the row count as a plain number. The row
// maker holds its own reference to the list and a copy of the mode, so it does not depend on the
// members later. A record that is no EtHeimild gives a blank row, which keeps row numbers and
// records in step.
void winHeimildaleit::showList() {
    sgHeimildir->setLockDrawing(true);
    sgHeimildir->removeAllRows();
    auto list = heimildaListi;
    framework::StyleGrid* grid = sgHeimildir;
    const bool full = m_all;
    // A row is made from its source when it is first shown, read or sorted.
    sgHeimildir->gridModel()->setRowsMadeOnDemand(list->count(), [list, grid, full](int row0) {
        auto source = std::dynamic_pointer_cast<EtHeimild>(list->record(row0));
        if (!source) return std::make_shared<framework::StyleGridRow>(grid);
        return full ? source->getRow(grid) : source->getRowWithoutId(grid);
    });
    sgHeimildir->setLockDrawing(false);
}

void winHeimildaleit::fillDistinct() {
    // Set before showList, which picks the row layout by it.
    m_all = false;
    EtDB db;
    heimildaListi =
        std::make_shared<PickerRows::Rows>(db.getQuery(kDistinct), QStringList{QStringLiteral("heimild")}, makeText);
    showList();
}

void winHeimildaleit::fillAll() {
    m_all = true;
    EtDB db;
    // Taken before the query, so the stamp is not later than the data it goes with.
    const auto stamp = StoredRow::stampNow();
    auto rs = db.getQuery(kAll);
    // Whole rows: a chosen source is its own row, saved in place.
    heimildaListi = std::make_shared<PickerRows::Rows>(
        rs, QStringList{QStringLiteral("heimild")}, [rs, stamp](const framework::RecordSet& r, int row) {
            auto h = std::make_shared<EtHeimild>();
            h->setId(framework::Val(r.cell(row, column(r, "id"))));
            h->setPersId(framework::Val(r.cell(row, column(r, "persid"))));
            h->setTexti(r.cell(row, column(r, "heimild")));
            h->areydanleiki = framework::Val(r.cell(row, column(r, "areydanleiki")));
            h->setStoredRow(StoredRow(rs, row, stamp));
            return framework::ObjectPtr(h);
        });
    // The old rows go before the column count changes; the headings and widths for three columns
    // follow, then the new rows.
    sgHeimildir->removeAllRows();
    sgHeimildir->setColumnCount(3);
    sgHeimildir_ControlResized();
    showList();
}

std::shared_ptr<EtHeimild> winHeimildaleit::init() {
    fillDistinct();
    return showAndChoose();
}

std::shared_ptr<EtHeimild> winHeimildaleit::initWithAll() {
    fillAll();
    return showAndChoose();
}

std::shared_ptr<EtHeimild> winHeimildaleit::showAndChoose() {
    m_ok = false;
    exec();
    if (m_ok) heimild = PaneKit::selectedItem<EtHeimild>(sgHeimildir);
    // exec has hidden the dialog by now, so QDialog does not call reject on this close, which
    // would clear the result.
    close();
    return heimild;
}

void winHeimildaleit::ifkSearchField1_TextChanged() {
    // "%" and "_" typed by the user keep their wildcard meaning. The all-sources mode keeps whole
    // rows, so a chosen source is still its own row.
    heimildaListi->search(ifkSearchField1->Text());
    showList();
}

void winHeimildaleit::pbOk_Action() {
    // Set before accept ends exec, as showAndChoose tests it right after.
    m_ok = true;
    accept();
}

void winHeimildaleit::pbCancel_Action() {
    heimild = nullptr;
    m_ok = false;
    // Named with its class on purpose: a plain reject() would reach the override below and call
    // this method again without end.
    QDialog::reject();
}

void winHeimildaleit::reject() { pbCancel_Action(); }
