#include "editors/winLeit.h"

#include <QPointer>
#include <QPushButton>

#include "framework/TextUtil.h"
#include "framework/UiServices.h"
#include "widgets/VerticalGridLines.h"
#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/ProgressWheel.h"
#include "widgets/ifkSearchField.h"
#include "widgets/DesignLayout.h"

namespace {

using DesignLayout::systemFont;

} // namespace

winLeit::winLeit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("winLeit"));
    setWindowTitle(Tungumal::kSearch());
    // A dialog window that can be resized, zoomed and minimised, without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setWindowModality(Qt::ApplicationModal);
    resize(681, 379);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    CreateControls();
}

winLeit::~winLeit() = default;

void winLeit::CreateControls() {
    // Every control keeps its place and size when the window is resized.
    folkGrid = new CGridSort(this);
    folkGrid->setObjectName(QStringLiteral("folkGrid"));
    folkGrid->setGeometry(25, 50, 636, 277);
    folkGrid->setColumnCount(3);
    folkGrid->setDefaultRowHeight(16);
    folkGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    folkGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    folkGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    folkGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    folkGrid->setAlternatingRowColors(true);
    showVerticalGridLinesOnly(folkGrid, QColor(0xB4, 0xB4, 0xB4));
    folkGrid->setFocusPolicy(Qt::ClickFocus);
    folkGrid->setFont(systemFont(font(), 11));
    folkGrid->setStyleSheet(
        QStringLiteral("QTableView { background: #FFFFFF; alternate-background-color: #EAEDFF;"
                       " gridline-color: #B4B4B4; selection-background-color: #CCFF66;"
                       " selection-color: #000000; }"
                       "QTableView:!active { selection-background-color: #EBEBEB; }"));
    folkGrid->setRenderSortOrder(true);
    folkGrid->Open = [this] { folkGrid_Open(); };
    connect(folkGrid, &framework::StyleGrid::cellDoubleClicked, this, [this] { folkGrid_CellDblClick(); });

    ProgressWheel1 = new ProgressWheel(folkGrid);
    ProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
    // Placed in the grid at the window position (335, 180).
    ProgressWheel1->setGeometry(335 - 25, 180 - 50, 36, 39);
    ProgressWheel1->hide();

    pbOK = new QPushButton(Tungumal::kOk(), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setGeometry(576, 339, 85, 20);
    pbOK->setFont(systemFont(font(), 11));
    // Not the default button: Return in the search field searches and never confirms.
    pbOK->setAutoDefault(false);
    pbOK->setDefault(false);
    connect(pbOK, &QPushButton::clicked, this, [this] { pbOK_Action(); });

    pbCancel = new QPushButton(Tungumal::kCancel(), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setGeometry(479, 339, 85, 20);
    pbCancel->setFont(systemFont(font(), 11));
    pbCancel->setAutoDefault(false);
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });

    ifkSearchField1 = new ifkSearchField(this);
    ifkSearchField1->setObjectName(QStringLiteral("ifkSearchField1"));
    ifkSearchField1->setGeometry(381, 14, 280, 32);
    ifkSearchField1->setSearchIcon(false);
    ifkSearchField1->setUseLiveSearch(false);
    connect(ifkSearchField1, &ifkSearchField::TextChanged, this, [this] { ifkSearchField1_TextChanged(); });

    setTabOrder(ifkSearchField1->editField(), folkGrid);
    setTabOrder(folkGrid, pbOK);
    setTabOrder(pbOK, pbCancel);
    ifkSearchField1->editField()->setFocus();

    folkGrid->open(); // the header texts are there before the window first shows
}

EtPersonPtr winLeit::init(QWidget* over) {
    QPointer<winLeit> window = new winLeit(over);
    EtPersonPtr chosen = window->run();
    delete window.data();
    return chosen;
}

EtPersonPtr winLeit::run() {
    exec();
    close();
    return persona;
}

void winLeit::folkGrid_Open() {
    folkGrid->setHeading(1, Tungumal::kName());
    folkGrid->setHeading(2, Tungumal::kBirthday());
    folkGrid->setHeading(3, Tungumal::kBirthPlace());
    // The columns share the grid's width (the design sets none): the name takes the most.
    folkGrid->setColumnWidth1(1, 280);
    folkGrid->setColumnWidth1(2, 140);
    folkGrid->setColumnWidth1(3, 190);
}

void winLeit::folkGrid_CellDblClick() { Skilapersonu(); }

void winLeit::pbOK_Action() {
    if (folkGrid->selectedRows().empty()) {
        framework::ui().beep();
        return;
    }
    Skilapersonu();
}

void winLeit::pbCancel_Action() { QDialog::reject(); }

void winLeit::reject() { pbCancel_Action(); }

QString winLeit::searchStatement() {
    return QStringLiteral("select * from person where f_nafn like ? or s_nafn like ?");
}

QVariantList winLeit::searchValues(const QString& text) {
    const QString pattern = framework::likeContains(text); // "%" and "_" in the text are wildcards
    return {pattern, pattern};
}

void winLeit::ifkSearchField1_TextChanged() {
    const QString text = ifkSearchField1->Text();
    if (text.isEmpty()) return;
    ProgressWheel1->show();
    ProgressWheel1->raise();
    const auto list = std::make_shared<EtPersonuListi>(searchStatement(), searchValues(text));
    folkGrid->setLockDrawing(true);
    folkGrid->removeAllRows();
    // The grid holds the persons of the search (a row keeps its person as item data); a row is made
    // when it is first shown, read or sorted, so a search of every person fills the grid at once.
    auto persons = std::make_shared<std::vector<EtPersonPtr>>();
    persons->reserve(size_t(list->count()));
    for (int i = 1; i <= list->count(); ++i)
        if (auto p = list->get(i)) persons->push_back(std::move(p));
    framework::StyleGrid* grid = folkGrid;
    folkGrid->gridModel()->setRowsMadeOnDemand(
        int(persons->size()), [persons, grid](int row0) { return (*persons)[size_t(row0)]->getLeitarRow(grid); });
    folkGrid->setLockDrawing(false);
    ProgressWheel1->hide();
}

void winLeit::Skilapersonu() {
    const int row0 = folkGrid->selectedRow();
    if (row0 >= 0) {
        if (auto row = folkGrid->row(row0)) persona = std::dynamic_pointer_cast<EtPerson>(row->itemData);
    }
    accept();
}
