/*
 * Lets the user pick one of the residences recorded for anyone, as a template for a new one. The
 * rows are loaded once by fill; typing in the search field narrows that same list, and showList
 * hands the result to the grid. The dialog runs modally in init, where m_ok tells OK from the
 * other ways of closing and the selected row becomes the result. That result carries texts only,
 * so the caller must give it an owner before saving it.
 */
#include "factpanes/winBusetuLeit.h"

#include <QPointer>
#include <QPushButton>

#include "editors/EditorForms.h"
#include "factpanes/PickerRows.h"
#include "framework/TextUtil.h"
#include "model/EtBuseta.h"
#include "model/EtDB.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/PaneKit.h"
#include "widgets/ifkSearchField.h"

namespace {

// Every distinct residence, ordered by place: the rows are read in that order and the repeated ones
// left out here, which SQLite's DISTINCT over four texts would do several times slower.
const QString kAll = QStringLiteral("select stadur, fra, til, memo from buseta order by stadur");

// A residence of a picker row, tied to no stored row.
framework::ObjectPtr makeResidence(const framework::RecordSet& rs, int row) {
    // Only the four text columns are copied; the columns are found by name, and neither an id nor
    // a person is set.
    auto b = std::make_shared<EtBuseta>();
    b->setStadur(rs.cell(row, rs.columnIndex(QStringLiteral("stadur"))));
    b->setFra(rs.cell(row, rs.columnIndex(QStringLiteral("fra"))));
    b->setTil(rs.cell(row, rs.columnIndex(QStringLiteral("til"))));
    b->setMemo(rs.cell(row, rs.columnIndex(QStringLiteral("memo"))));
    return b;
}

} // namespace

winBusetuLeit::winBusetuLeit(QWidget* parent) : QDialog(parent) {
    EditorForms::dialogFrame(this, QStringLiteral("winBusetuLeit"), Tungumal::kResidencySearch(), 706, 417, true);
    ifkSearchField1 = new ifkSearchField(this);
    ifkSearchField1->setObjectName(QStringLiteral("ifkSearchField1"));
    // The search field, the grid and the OK button share one right edge: 406 + 280, 20 + 666 and
    // 601 + 85 all give 686.
    ifkSearchField1->setGeometry(406, 13, 280, 32);
    ifkSearchField1->setSearchIcon(false);
    sgBuseta = PaneKit::makeGrid(this, QStringLiteral("sgBuseta"), 3, 14, PaneKit::GridLook::manyRows());
    sgBuseta->setGeometry(20, 57, 666, 303);
    pbOk = EditorForms::place(new QPushButton(Tungumal::kOk(), this), QStringLiteral("pbOk"), 601, 377, 85, 20);
    pbCancel =
        EditorForms::place(new QPushButton(Tungumal::kCancel(), this), QStringLiteral("pbCancel"), 504, 377, 85, 20);
    pbCancel->setAutoDefault(false);
    pbOk->setDefault(true);
    connect(pbOk, &QPushButton::clicked, this, [this] { pbOk_Action(); });
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });
    connect(ifkSearchField1, &ifkSearchField::TextChanged, this, [this] { ifkSearchField1_TextChanged(); });
    setTabOrder(ifkSearchField1->editField(), sgBuseta);
    setTabOrder(sgBuseta, pbOk);
    setTabOrder(pbOk, pbCancel);
    ifkSearchField1_Open();
    // Needs the grid's geometry set above, because the column widths are worked out from its
    // width.
    sgBuseta_ControlCreated();
    ifkSearchField1->editField()->setFocus();
}

winBusetuLeit::~winBusetuLeit() = default;

std::shared_ptr<EtBuseta> winBusetuLeit::run() {
    QPointer<winBusetuLeit> w = new winBusetuLeit();
    // The shared pointer keeps the chosen residence alive after the dialog is deleted.
    auto chosen = w->init();
    delete w.data();
    return chosen;
}

void winBusetuLeit::sgBuseta_ControlCreated() {
    const int w = sgBuseta->width();
    sgBuseta->setHeading(1, Tungumal::kPlaces());
    // Fractions are cut off, so the columns never add up to more than the grid: a width of 666
    // gives 466, 99 and 99, which is 664.
    sgBuseta->setColumnWidth1(1, int(w * 0.7));
    sgBuseta->setHeading(2, Tungumal::kFrom());
    sgBuseta->setColumnWidth1(2, int(w * 0.15));
    sgBuseta->setHeading(3, Tungumal::kTo());
    sgBuseta->setColumnWidth1(3, int(w * 0.15));
}

void winBusetuLeit::ifkSearchField1_Open() { ifkSearchField1->setUseLiveSearch(true); }

void winBusetuLeit::showList() {
    // Drawing is held back until the old rows are gone and the new row count is in place.
    sgBuseta->setLockDrawing(true);
    sgBuseta->removeAllRows();
    // The function below captures this local pointer rather than the dialog, so the list it reads
    // lives as long as the grid keeps the function.
    auto list = busetuListi;
    framework::StyleGrid* grid = sgBuseta;
    // A row is made from its residence when it is first shown, read or sorted.
    sgBuseta->gridModel()->setRowsMadeOnDemand(list->count(), [list, grid](int row0) {
        // Rows count from 0 here. A record that is not a residence still yields an empty row, so
        // the grid gets a row for each index it asks for.
        auto residence = std::dynamic_pointer_cast<EtBuseta>(list->record(row0));
        return residence ? residence->getRow(grid) : std::make_shared<framework::StyleGridRow>(grid);
    });
    sgBuseta->setLockDrawing(false);
}

void winBusetuLeit::fill() {
    EtDB db;
    busetuListi = std::make_shared<PickerRows::Rows>(
        db.getQuery(kAll),
        QStringList{QStringLiteral("stadur"), QStringLiteral("fra"), QStringLiteral("til"), QStringLiteral("memo")},
        makeResidence, true);
    showList();
}

std::shared_ptr<EtBuseta> winBusetuLeit::init() {
    fill();
    // Cleared before the dialog opens, so that only pbOk_Action can turn it on.
    m_ok = false;
    exec();
    // Read after exec has returned, while the grid still holds its rows and its selection.
    if (m_ok) buseta = PaneKit::selectedItem<EtBuseta>(sgBuseta);
    close();
    return buseta;
}

void winBusetuLeit::ifkSearchField1_TextChanged() {
    // "%" and "_" typed by the user keep their wildcard meaning.
    busetuListi->search(ifkSearchField1->Text());
    // The grid was given a fixed row count, so it has to be set up again once the search has
    // changed the list.
    showList();
}

void winBusetuLeit::pbOk_Action() {
    m_ok = true;
    accept();
}

void winBusetuLeit::pbCancel_Action() {
    // Drops any earlier choice, so init returns nothing.
    buseta = nullptr;
    m_ok = false;
    QDialog::reject();
}

// Escape and the title bar therefore count as Cancel; pbCancel_Action calls QDialog::reject by
// name to avoid coming back here.
void winBusetuLeit::reject() { pbCancel_Action(); }
