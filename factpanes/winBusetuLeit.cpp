#include "factpanes/winBusetuLeit.h"

#include <QPointer>
#include <QPushButton>

#include "editors/EditorForms.h"
#include "factpanes/FactPaneKit.h"
#include "model/EtBuseta.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSearchField.h"

namespace {

const QString kAll = QStringLiteral("select distinct stadur, fra, til, memo from buseta order by stadur");
const QString kLike = QStringLiteral(
    "select distinct stadur, fra, til, memo from buseta where stadur like ? or "
    "fra like ? or til like ? or memo like ? order by stadur");

} // namespace

winBusetuLeit::winBusetuLeit(QWidget* parent) : QDialog(parent) {
    EditorForms::dialogFrame(this, QStringLiteral("winBusetuLeit"), Tungumal::kResidencySearch(), 706, 417, true);
    ifkSearchField1 = new ifkSearchField(this);
    ifkSearchField1->setObjectName(QStringLiteral("ifkSearchField1"));
    ifkSearchField1->setGeometry(406, 13, 280, 32);
    ifkSearchField1->setSearchIcon(false);
    sgBuseta = FactPaneKit::makeGrid(this, QStringLiteral("sgBuseta"), 3, 14, true);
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
    sgBuseta_ControlCreated();
    ifkSearchField1->editField()->setFocus();
}

winBusetuLeit::~winBusetuLeit() = default;

std::shared_ptr<EtBuseta> winBusetuLeit::run() {
    QPointer<winBusetuLeit> w = new winBusetuLeit();
    auto chosen = w->init();
    delete w.data();
    return chosen;
}

void winBusetuLeit::sgBuseta_ControlCreated() {
    const int w = sgBuseta->width();
    sgBuseta->setHeading(1, Tungumal::kPlaces());
    sgBuseta->setColumnWidth1(1, int(w * 0.7));
    sgBuseta->setHeading(2, Tungumal::kFrom());
    sgBuseta->setColumnWidth1(2, int(w * 0.15));
    sgBuseta->setHeading(3, Tungumal::kTo());
    sgBuseta->setColumnWidth1(3, int(w * 0.15));
}

void winBusetuLeit::ifkSearchField1_Open() { ifkSearchField1->setUseLiveSearch(true); }

void winBusetuLeit::showList() {
    sgBuseta->setLockDrawing(true);
    sgBuseta->removeAllRows();
    auto list = busetuListi;
    framework::StyleGrid* grid = sgBuseta;
    // A row is made from its residence when it is first shown, read or sorted.
    sgBuseta->gridModel()->setRowsMadeOnDemand(list->count(),
                                               [list, grid](int row0) { return list->get(row0 + 1)->getRow(grid); });
    sgBuseta->setLockDrawing(false);
}

void winBusetuLeit::fill() {
    busetuListi = std::make_shared<EtBusetuListi>(kAll);
    showList();
}

std::shared_ptr<EtBuseta> winBusetuLeit::init() {
    fill();
    m_ok = false;
    exec();
    if (m_ok) buseta = FactPaneKit::selectedItem<EtBuseta>(sgBuseta);
    close();
    return buseta;
}

void winBusetuLeit::ifkSearchField1_TextChanged() {
    // "%" and "_" typed by the user keep their wildcard meaning; the text is a bound value.
    const QString pattern = QLatin1Char('%') + ifkSearchField1->Text() + QLatin1Char('%');
    busetuListi = std::make_shared<EtBusetuListi>(kLike, QVariantList{pattern, pattern, pattern, pattern});
    showList();
}

void winBusetuLeit::pbOk_Action() {
    m_ok = true;
    accept();
}

void winBusetuLeit::pbCancel_Action() {
    buseta = nullptr;
    m_ok = false;
    QDialog::reject();
}

void winBusetuLeit::reject() { pbCancel_Action(); }
