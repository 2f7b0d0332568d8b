/*
 * Collects search lines in a grid and turns them into a new people list. addLine stores a line's
 * text in a row and its criterion code in the row's item data; on OK, lines reads both back,
 * findStatement makes the select and the result goes to Module1. init blocks in exec until OK,
 * Cancel or Escape hides the dialog, so a successful search has already replaced the list when
 * init returns.
 */
#include "search/winFinna.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "framework/StyleGrid.h"
#include "framework/Thread.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "search/AnchoredContent.h"
#include "widgets/UtilityButton.h"

namespace {

// The criteria line's code, kept as the row's item data.
class CriterionCode : public framework::Object {
public:
    explicit CriterionCode(int c) : code(c) {}
    int code;
};

} // namespace

winFinna::winFinna(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("winFinna"));
    setWindowTitle(Tungumal::kSearch());
    // CustomizeWindowHint without a close button hint leaves the title bar with no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    auto* c = search::frameWindow(this, QSize(573, 312), nullptr);
    setFixedSize(size());
    using E = search::AnchoredContent::Edge;

    GroupBox1 = c->place(new QGroupBox, QStringLiteral("GroupBox1"), QRect(20, 14, 539, 246));
    // The group's controls lie at window positions; they are placed beside it and drawn above it.
    leitaField = c->place(new QComboBox, QStringLiteral("leitaField"), QRect(34, 30, 150, 20));
    // The position of an entry is its criterion code: addLine stores currentIndex, so kLastName is
    // 1 and kFindEverything is 7. Moving an entry changes the codes that findStatement receives.
    leitaField->addItems({Tungumal::kFirstName(), Tungumal::kLastName(), Tungumal::kName(), Tungumal::kBirthYear(),
                          Tungumal::kBirthPlace(), Tungumal::kPlaceofdeath(), Tungumal::kMemo(),
                          Tungumal::kFindEverything()});
    leitaField->setCurrentIndex(0);
    leit = c->place(new QLineEdit, QStringLiteral("leit"), QRect(196, 30, 311, 22));
    // Return typed in leit must reach leit_KeyDown, which the line edit itself wouldn't call.
    leit->installEventFilter(this);
    ubAddLina = c->place(new UtilityButton(nullptr, 0), QStringLiteral("ubAddLina"), QRect(526, 30, 19, 21),
                         E::Left | E::Bottom);
    ubAddLina->setToolTip(Tungumal::kAddRecord());
    ubAddLina->Action = [this] { ubAddLina_Action(); };

    sgLeit = c->place(new framework::StyleGrid, QStringLiteral("sgLeit"), QRect(34, 64, 511, 155));
    sgLeit->setColumnCount(3);
    sgLeit->setDefaultRowHeight(16);
    sgLeit->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgLeit->setSelectionMode(QAbstractItemView::SingleSelection);
    sgLeit->setShowGrid(true);
    sgLeit->setStyleSheet(
        QStringLiteral("QTableView { background: #DEDEDE; alternate-background-color: #DEDEDE;"
                       " gridline-color: #B4B4B4; }"));
    sgLeit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgLeit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgLeit_ControlCreated();

    ubDelLina = c->place(new UtilityButton(nullptr, 1), QStringLiteral("ubDelLina"), QRect(34, 225, 51, 29),
                         E::Left | E::Bottom);
    ubDelLina->setToolTip(Tungumal::kDelrecord());
    ubDelLina->Action = [this] { ubDelLina_Action(); };

    pbCancel = c->place(new QPushButton(Tungumal::kCancel()), QStringLiteral("pbCancel"), QRect(377, 272, 85, 20));
    pbCancel->setAutoDefault(false);
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });
    pbOK = c->place(new QPushButton(Tungumal::kOk()), QStringLiteral("pbOK"), QRect(474, 272, 85, 20));
    // Neither button is a default, so Return in leit is left to leit_KeyDown and doesn't press OK
    // while a line is being typed.
    pbOK->setAutoDefault(false);
    pbOK->setDefault(false);
    connect(pbOK, &QPushButton::clicked, this, [this] { pbOK_Action(); });

    for (QWidget* w : std::initializer_list<QWidget*>{leitaField, leit, sgLeit, ubAddLina, ubDelLina}) w->raise();
    setTabOrder(leitaField, leit);
    setTabOrder(leit, sgLeit);
    setTabOrder(sgLeit, pbOK);
    setTabOrder(pbOK, pbCancel);
    leit->setFocus();
}

void winFinna::init() {
    exec();
    close();
}

void winFinna::sgLeit_ControlCreated() {
    // At a width of 511 the columns get int(127.75) = 127 and int(357.7) = 357, together 484.
    sgLeit->setColumnWidth1(1, int(sgLeit->width() * 0.25));
    sgLeit->setColumnWidth1(2, int(sgLeit->width() * 0.7));
    sgLeit->setHeading(1, QStringLiteral(" "));
    sgLeit->setHeading(2, QStringLiteral(" "));
}

void winFinna::addLine() {
    auto row = std::make_shared<framework::StyleGridRow>(sgLeit);
    row->cell(1).text = leitaField->currentText();
    row->cell(2).text = leit->text();
    row->itemData = std::make_shared<CriterionCode>(leitaField->currentIndex());
    sgLeit->setLockDrawing(true);
    sgLeit->appendRow(row);
    sgLeit->setLockDrawing(false);
    leit->clear();
}

std::vector<search::Criterion> winFinna::lines() const {
    std::vector<search::Criterion> out;
    for (int r = 0; r < sgLeit->rowCount(); ++r) {
        const auto row = sgLeit->row(r);
        // A row with no item data, or with data of another type, gives a null code and is passed
        // over.
        const auto code = row ? std::dynamic_pointer_cast<CriterionCode>(row->itemData) : nullptr;
        if (code) out.push_back({code->code, row->cellText(2)});
    }
    return out;
}

bool winFinna::eventFilter(QObject* watched, QEvent* event) {
    if (watched == leit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The result isn't used: the key goes on to the line edit in either case.
        leit_KeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

// The first Return stores the typed text and addLine empties leit, so a second Return finds it
// empty and runs the search.
bool winFinna::leit_KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (leit->text().isEmpty())
            pbOK_Action();
        else
            addLine();
    }
    return false;
}

void winFinna::ubAddLina_Action() { addLine(); }

void winFinna::ubDelLina_Action() {
    const int row0 = sgLeit->selectedRow();
    if (row0 < 0) return;
    sgLeit->setLockDrawing(true);
    sgLeit->removeRow(row0);
    sgLeit->setLockDrawing(false);
}

void winFinna::pbOK_Action() {
    const std::vector<search::Criterion> criteria = lines();
    // Without lines OK only closes the window and the people list stays. Text still in leit isn't
    // a line and takes no part.
    if (!criteria.empty()) {
        const search::FindStatement s = search::findStatement(criteria);
        auto found = std::make_shared<EtPersonuListi>(s.sql, s.params);
        // A select that failed leaves the people list as it was.
        if (!found->selectFailed()) Module1::setPersonulisti(found);
    }
    // The main window reloads its people grid once this window has closed.
    hide();
}

// Hiding a QDialog ends its exec loop, so init goes on from there; the people list isn't touched.
void winFinna::pbCancel_Action() { hide(); }

// Escape, and a close request while the dialog is visible, come through here in QDialog. The base
// version isn't called, so hide is what ends exec.
void winFinna::reject() { pbCancel_Action(); }
