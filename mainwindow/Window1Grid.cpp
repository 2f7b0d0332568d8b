// The people grid, the operations bar under it and the relation menu.
#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>

#include "widgets/VerticalGridLines.h"
#include "Window1.h"
#include "Window1Links.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/InterfaceKitSupport.h"
#include "widgets/ifkSegmentView.h"

namespace {

bool yearLayout() { return EtPreferences::current().birthInPeopleGrid(); }

std::shared_ptr<EtPerson> personOfRow(const framework::StyleGrid* grid, int row0) {
    if (row0 < 0 || row0 >= grid->rowCount()) return nullptr;
    auto row = grid->row(row0);
    if (!row) return nullptr;
    return std::dynamic_pointer_cast<EtPerson>(row->itemData);
}

} // namespace

void Window1::bindControls() {
    folkGrid->installEventFilter(this); // its Select All key (Window1::eventFilter)
    folkGrid->MouseDown = [this](int x, int y) { return folkGrid_MouseDown(x, y); };
    folkGrid->MouseDrag = [this](int x, int y) { return folkGrid_MouseDrag(x, y); };
    folkGrid->MouseUp = [this](int x, int y) { folkGrid_MouseUp(x, y); };
    connect(folkGrid, &framework::StyleGrid::cellDoubleClicked, this,
            [this](int row0, int column1) { folkGrid_CellDblClick(row0, column1, 0, 0); });

    connect(ifkMenu, &ifkSegmentView::Action, this, [this](SegmentViewPiecePtr piece) { ifkMenu_Action(piece); });
    connect(ifkFolkgridOperations, &ifkSegmentView::Action, this,
            [this](SegmentViewPiecePtr piece) { ifkFolkgridOperations_Action(piece); });
    bindSearchField();
    framework::onMenuCommand<RelationCommand>(ContextualMenu1, this,
                                              [this](RelationCommand c) { ContextualMenu1_Action(c); });
}

// ---------------------------------------------------------------------------------------------
// People grid

void Window1::folkGrid_ControlCreated() {
    folkGrid->setColumnCount(2);
    folkGrid->setDefaultRowHeight(14);
    folkGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    folkGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    folkGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    folkGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showVerticalGridLinesOnly(folkGrid, QColor(0xB4, 0xB4, 0xB4));
    folkGrid->setFocusPolicy(Qt::ClickFocus);
    QFont f = folkGrid->font();
    f.setPixelSize(11);
    folkGrid->setFont(f);
    folkGrid->setStyleSheet(
        "QTableView { background: #D6DDE5; alternate-background-color: #D6DDE5;"
        " gridline-color: #B4B4B4; selection-background-color: #464646;"
        " selection-color: #FFFFFF; }");
    folkGrid->setRenderSortOrder(true);
    folkGrid_ControlResized();
    reloadFolkGrid();
}

void Window1::folkGrid_ControlResized() {
    const bool year = yearLayout();
    // Fractions of the width the rows have, so column 2 ends where the scroll bar begins.
    const int w = folkGrid->rowsWidth();
    folkGrid->setHeading(1, Tungumal::kName());
    folkGrid->setColumnWidth1(1, int(w * (year ? 0.7 : 0.65)));
    folkGrid->setHeading(2, year ? Tungumal::kBirth() : Tungumal::kBirthPlace());
    folkGrid->setColumnWidth1(2, int(w * (year ? 0.3 : 0.35)));
}

void Window1::reloadFolkGrid() {
    folkGrid->setLockDrawing(true);
    folkGrid->setHeading(2, yearLayout() ? Tungumal::kBirthYear() : Tungumal::kBirthPlace());
    if (!Module1::personulisti()) Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
    // The list that is current now is the one shown, even if another thread replaces it meanwhile.
    const auto list = Module1::personulisti();
    folkGrid->removeAllRows();
    const int n = list->count();
    // One row per person of the list as it is now; a row is made when it is first shown or read.
    auto persons = std::make_shared<std::vector<std::shared_ptr<EtPerson>>>();
    persons->reserve(size_t(n));
    for (int i = 1; i <= n; ++i) {
        if (auto person = list->get(i)) persons->push_back(std::move(person));
        framework::yieldToEventLoop();
    }
    const auto style = EtPerson::PeopleGridStyle::current();
    framework::StyleGrid* grid = folkGrid;
    folkGrid->gridModel()->setRowsMadeOnDemand(int(persons->size()), [persons, grid, style](int row0) {
        return (*persons)[size_t(row0)]->getNafnFArCells(grid, style);
    });
    folkGrid->setLockDrawing(false);

    if (ifkFolkgridOperations && ifkFolkgridOperations->Segment.size() > 3) {
        ifkFolkgridOperations->Segment[3]->Caption = countCaption(folkGrid->rowCount());
        ifkFolkgridOperations->update();
    }
}

QString Window1::countCaption(int rows) {
    return QString::number(rows) + " " + (rows <= 1 ? Tungumal::kPerson() : Tungumal::kPersons());
}

bool Window1::folkGrid_MouseDown(int x, int y) {
    dragx = x;
    folkGrid->cancelEventAction = false;
    return true;
}

void Window1::folkGrid_MouseUp(int x, int y) {
    const int row0 = folkGrid->selectedRow();
    if (row0 < 0) return;
    const int d = x - dragx;
    if (d < -8 || d > 8) return;
    auto person = personOfRow(folkGrid, row0);
    if (!person) return;
    Module1::activePerson = person;
    drawActivePerson();
}

bool Window1::folkGrid_MouseDrag(int x, int y) {
    const int d = x - dragx;
    if (d <= 8 && d >= -8) return false;
    // The row pressed, not the first selected one: a small vertical move before the drag may have
    // extended the selection to the row above.
    const int row0 = folkGrid->pressedRow();
    if (row0 < 0) return false;
    auto person = personOfRow(folkGrid, row0);
    if (!person) return false;

    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(QString::number(person->getId()));
    drag->setMimeData(mime);
    if (auto pic = x_email1()) drag->setPixmap(QPixmap::fromImage(pic->composed()));
    // The band across the grid, centred on the pointer, is where the drag starts from.
    drag->setHotSpot(QPoint(8, 8));
    QApplication::setOverrideCursor(Qt::ClosedHandCursor);
    dragRunner()(drag);
    QApplication::restoreOverrideCursor();
    drag->deleteLater();
    return true;
}

void Window1::folkGrid_CellDblClick(int, int, int, int) {
    // A double click acts as the two clicks it is made of.
}

std::vector<std::shared_ptr<EtPerson>> Window1::selectedPersons(size_t most) const {
    std::vector<std::shared_ptr<EtPerson>> out;
    for (int row0 : folkGrid->selectedRows()) {
        if (out.size() >= most) break;
        if (auto p = personOfRow(folkGrid, row0)) out.push_back(p);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Operations bar

void Window1::ifkFolkgridOperations_Open() {
    namespace IKS = InterfaceKitSupport;
    const struct {
        int icon;
        QString tip;
        int tag;
    } buttons[3] = {
        {9, Tungumal::kAddRecord(), 0},
        {10, Tungumal::kDelrecord(), 1},
        {11, QStringLiteral("Edit Selected View"), 2},
    };
    for (const auto& b : buttons) {
        ifkFolkgridOperations->AddSegment(QString(), IKS::buttonIcon(b.icon), QVariant());
        auto& piece = ifkFolkgridOperations->Segment.back();
        piece->Width = 24;
        piece->ToolTip = b.tip;
        piece->Tag = b.tag;
    }
    // Adding a person needs the person editor.
    ifkFolkgridOperations->Segment[0]->Enabled = bool(window1Links().newPerson);

    ifkFolkgridOperations->AddSegment(Tungumal::kPersonsInTree() + " : 0", nullptr, QVariant());
    m_countWidth = folkGrid->width() - 24 - 24 - 24;
    ifkFolkgridOperations->Segment.back()->Width = m_countWidth;
    ifkFolkgridOperations->Segment.back()->Unclickable = true;
    ifkFolkgridOperations->AddSegment(QString(), nullptr, QVariant());
    // The filler only fills the bar: it takes no press, so it never looks pressed.
    ifkFolkgridOperations->Segment.back()->Unclickable = true;
    ifkFolkgridOperations->setStyle(2);
}

void Window1::ifkFolkgridOperations_Action(const std::shared_ptr<SegmentViewPiece>& piece) {
    if (!piece) return;
    // The filler segment has no tag: it does nothing.
    if (!piece->Tag.isValid() || piece->Tag.isNull()) return;
    bool ok = false;
    const int tag = piece->Tag.toInt(&ok);
    if (!ok) return;
    switch (tag) {
    case 0: baetaVidPersonu(); break;
    case 1:
        if (!folkGrid->selectedRows().empty()) eydaPersonu();
        break;
    case 2: ContextualMenu1->popup(QCursor::pos()); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Relation menu

void Window1::ContextualMenu1_Open() {
    using C = RelationCommand;
    QMenu* m = ContextualMenu1;
    QAction* import = framework::addMenuCommand(m, Tungumal::kImportFromAdressBook(), C::ImportFromAddressBook);
    import->setEnabled(bool(window1Links().addressBookImport));
    m->addSeparator();
    framework::addMenuCommand(m, Tungumal::kSetMarkedPersonAsFather(), C::MarkedAsFather);
    framework::addMenuCommand(m, Tungumal::kSetMarkedPersonAsMother(), C::MarkedAsMother);
    m->addSeparator();
    framework::addMenuCommand(m, Tungumal::kSetActivePersonasFather(), C::ActiveAsFather);
    framework::addMenuCommand(m, Tungumal::kSetActivePersonAsMother(), C::ActiveAsMother);
    m->addSeparator();
    framework::addMenuCommand(m, Tungumal::ksetActivepersonasSpouse(), C::ActiveAsSpouse);
}

void Window1::ContextualMenu1_Action(RelationCommand item) {
    if (item == RelationCommand::ImportFromAddressBook) {
        if (!window1Links().addressBookImport) return;
        window1Links().addressBookImport();
        reloadFolkGrid();
        return;
    }
    auto active = Module1::activePerson;
    if (!active || active->getId() == 0) {
        framework::ui().beep();
        return;
    }
    const auto selected = folkGrid->selectedRows();
    if (selected.empty()) {
        framework::ui().beep();
        return;
    }
    auto marked = personOfRow(folkGrid, selected.front());
    if (!marked || marked->getId() == active->getId()) {
        framework::ui().beep();
        return;
    }

    // Links are written on the persons as the database holds them now, so that a stale object
    // never writes back an old link or old fields.
    auto write = [this](const std::shared_ptr<EtPerson>& who, bool father, int parentId) {
        auto fresh = rereadPerson(who);
        if (!fresh) {
            framework::ui().beep();
            return;
        }
        if (father)
            fresh->setFadir(parentId);
        else
            fresh->setModir(parentId);
        // The object the caller holds shows the new link too, once the file holds it (a failed
        // save was told to the user).
        if (!fresh->save()) return;
        if (father)
            who->setFadir(parentId);
        else
            who->setModir(parentId);
    };

    switch (item) {
    case RelationCommand::MarkedAsFather: write(active, true, marked->getId()); break;
    case RelationCommand::MarkedAsMother: write(active, false, marked->getId()); break;
    case RelationCommand::ActiveAsFather: write(marked, true, active->getId()); break;
    case RelationCommand::ActiveAsMother: write(marked, false, active->getId()); break;
    case RelationCommand::ActiveAsSpouse: {
        EtGifting marriage;
        marriage.setPerson(active->getId());
        marriage.setMaki(marked->getId());
        marriage.save();
        break;
    }
    case RelationCommand::ImportFromAddressBook: break; // handled above
    }
    drawActivePerson();
}
