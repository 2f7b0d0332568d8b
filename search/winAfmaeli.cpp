/*
 * Shows the birthdays of the year in a one-column grid that is read again from the database on
 * each segment action. init adds the three segments, fills the grid and shows the window; a click
 * on a segment goes through listItems_Action, which sets listValue, to redrawGrid, which tests it
 * for each person. Menu commands arrive by name through menuItemAction, while the button and the
 * Return key both end in close, which also frees the window.
 */
#include "search/winAfmaeli.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>

#include "framework/Thread.h"
#include "widgets/VerticalGridLines.h"
#include "model/EtPersonuListi.h"
#include "resources/MenuBar1.h"
#include "resources/Tungumal.h"
#include "search/AnchoredContent.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSegmentView.h"

winAfmaeli::winAfmaeli(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("winAfmaeli"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Tungumal::kBirthday());
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    MenuBar1::instance()->installOn(this, this);
    auto* c = new search::AnchoredContent(this, QSize(600, 365));
    setCentralWidget(c);
    using E = search::AnchoredContent::Edge;

    listItems =
        c->place(new ifkSegmentView, QStringLiteral("listItems"), QRect(0, 0, 600, 27), E::Left | E::Top | E::Right);
    listItems->Mode = 0;
    listItems->setStyle(4);
    listItems->setSize(1);
    listItems->TextSize = 11;
    listItems->setFocusPolicy(Qt::StrongFocus);
    connect(listItems, &ifkSegmentView::Action, this, [this](SegmentViewPiecePtr piece) { listItems_Action(piece); });

    birthdayGrid = c->place(new CGridSort, QStringLiteral("birthdayGrid"), QRect(0, 27, 600, 288),
                            E::Left | E::Top | E::Right | E::Bottom);
    birthdayGrid->setColumnCount(1);
    birthdayGrid->setColumnWidth1(1, 600);
    birthdayGrid->setDefaultRowHeight(16);
    birthdayGrid->horizontalHeader()->hide();
    // The last section stretches, so the single column keeps filling the grid when the window is
    // widened past 600.
    birthdayGrid->horizontalHeader()->setStretchLastSection(true);
    // The grid's open sets its own header and corner handling: it is opened first, then told to
    // leave the order alone.
    birthdayGrid->open();
    birthdayGrid->HandleColumnHeaderClicks = false;
    birthdayGrid->HandleCornerButtonClicks = false;
    birthdayGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    birthdayGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    birthdayGrid->setAlternatingRowColors(true);
    showVerticalGridLinesOnly(birthdayGrid, QColor(0xB4, 0xB4, 0xB4));
    birthdayGrid->setStyleSheet(
        QStringLiteral("QTableView { background: #FFFFFF; alternate-background-color: #EAEDFF;"
                       " gridline-color: #B4B4B4; selection-background-color: #CCFF55;"
                       " selection-color: #000000; }"
                       "QTableView:!active { selection-background-color: #FFFFFF; }"));

    PushButton1 = c->place(new QPushButton(Tungumal::kOk()), QStringLiteral("PushButton1"), QRect(500, 327, 80, 20),
                           E::Right | E::Bottom);
    // A QPushButton answers Return as the default only inside a QDialog; in this main window
    // keyPressEvent does that work.
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // 365 is the height of the content alone; a menu bar with a height hint of 22 makes the window
    // 387 high.
    resize(600, 365 + (menuBar() ? menuBar()->sizeHint().height() : 0));
}

void winAfmaeli::init() {
    // Each segment's tag is the list it shows (listValue); the caption is only shown.
    listItems->AddSegment(Tungumal::kEveryone(), nullptr, QVariant(0));
    listItems->AddSegment(Tungumal::kLiving(), nullptr, QVariant(1));
    listItems->AddSegment(Tungumal::kDeceased(), nullptr, QVariant(2));
    // Matches listValue, which starts at 0, so the marked segment and the first fill agree.
    listItems->Segment[0]->Selected = true;
    redrawGrid();
    show();
}

void winAfmaeli::listItems_Action(const SegmentViewPiecePtr& piece) {
    // A piece without an int tag, or with one outside 0 to 2, leaves the filter as it was, but the
    // grid is still read again.
    if (piece && piece->Tag.typeId() == QMetaType::Int) {
        const int list = piece->Tag.toInt();
        if (list >= 0 && list <= 2) listValue = list;
    }
    redrawGrid();
}

void winAfmaeli::redrawGrid() {
    const QString months[12] = {Tungumal::kJanuary(), Tungumal::kFebruary(), Tungumal::kMarch(),
                                Tungumal::kApril(),   Tungumal::kMay(),      Tungumal::kJune(),
                                Tungumal::kJuly(),    Tungumal::kAugust(),   Tungumal::kSeptember(),
                                Tungumal::kOctober(), Tungumal::kNovember(), Tungumal::kDecember()};
    // Drawing stays locked from the emptying until the new rows are in, so the half-built list
    // isn't painted while the loops below yield to the event loop.
    birthdayGrid->setLockDrawing(true);
    birthdayGrid->removeAllRows();
    std::vector<framework::StyleGridRowPtr> rows;
    // Taken once, so that all ages refer to the same day even if midnight passes during the loop.
    const QDate today = QDate::currentDate();
    // Persons whose f_dagur is 0 or less are left out by the statement; a month without persons
    // still gets its header.
    for (int m = 1; m <= 12; ++m) {
        // Only the month number goes into the statement.
        EtPersonuListi list(QStringLiteral("select * from person where (f_manudur='") + QString::number(m) +
                            QStringLiteral("' and f_dagur > 0) order by f_dagur"));
        list.orderByFdagur(); // by the day's number; equal days keep the database's order

        auto header = std::make_shared<framework::StyleGridRow>(birthdayGrid);
        framework::StyleGridCell& cell = header->cell(1);
        cell.text = months[m - 1].toUpper();
        cell.fontSize = kHeaderFontSize;
        cell.backColor = QColor(200, 200, 200);
        header->height = kHeaderHeight;
        rows.push_back(std::move(header));

        rows.reserve(rows.size() + size_t(list.count()));
        // The list counts from 1 to count(), unlike the months array, which is read at m - 1.
        for (int i = 1; i <= list.count(); ++i) {
            const EtPersonPtr p = list.get(i);
            // With listValue 1 a person for whom latinn() is true is skipped and with 2 is kept; 0
            // keeps both.
            const bool shown = listValue == 0 || (listValue == 1 && !p->latinn()) || (listValue == 2 && p->latinn());
            if (shown) {
                auto row = std::make_shared<framework::StyleGridRow>(birthdayGrid);
                row->cell(1).text = p->getFDagur() + QStringLiteral(" - ") + p->getFulltNafn() + QStringLiteral(" ( ") +
                                    QString::number(p->aldurOn(today)) + QStringLiteral(" )");
                rows.push_back(std::move(row));
            }
            framework::yieldToEventLoop();
        }
        framework::yieldToEventLoop();
    }
    birthdayGrid->appendRows(std::move(rows));
    birthdayGrid->setLockDrawing(false);
}

void winAfmaeli::keyPressEvent(QKeyEvent* e) {
    // OK is the default button: Return and Enter that no control took press it.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && PushButton1->isEnabled()) {
        PushButton1->animateClick();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void winAfmaeli::PushButton1_Action() { close(); }

bool winAfmaeli::_SkraLokaGlugga_Action() {
    close();
    return true;
}

// Hiding isn't closing: WA_DeleteOnClose doesn't act and the window object stays alive.
bool winAfmaeli::_WindowHide_Action() {
    hide();
    return true;
}

bool winAfmaeli::_WindowMinimize_Action() {
    showMinimized();
    return true;
}

bool winAfmaeli::_WindowZoom_Action() {
    showMaximized();
    return true;
}

// Keep this list equal to the names in menuItemAction: a name found only here would be claimed and
// then answered with false.
bool winAfmaeli::handlesMenuItem(const QString& name) const {
    for (const char* item : {"SkraLokaGlugga", "WindowHide", "WindowMinimize", "WindowZoom"})
        if (framework::sameMenuName(name, QLatin1String(item))) return true;
    return false;
}

bool winAfmaeli::menuItemAction(const QString& name) {
    if (framework::sameMenuName(name, QStringLiteral("SkraLokaGlugga"))) return _SkraLokaGlugga_Action();
    if (framework::sameMenuName(name, QStringLiteral("WindowHide"))) return _WindowHide_Action();
    if (framework::sameMenuName(name, QStringLiteral("WindowMinimize"))) return _WindowMinimize_Action();
    if (framework::sameMenuName(name, QStringLiteral("WindowZoom"))) return _WindowZoom_Action();
    return false;
}
