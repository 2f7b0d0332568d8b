/*
 * Builds the controls the fact panes have in common and keeps one shared table of callables
 * through which they open other windows. The table is filled from defaultWindows() when windows()
 * is first called. It is handed out by reference, so an entry replaced there holds for later
 * callers too. The checks on the active person read Module1::activePerson at each call, so the
 * answer follows a change of person.
 */
#include "factpanes/FactPaneKit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QUrl>

#include "factpanes/winAddBuseta.h"
#include "factpanes/winAddHeimild.h"
#include "factpanes/winBusetuLeit.h"
#include "factpanes/winHeimildaleit.h"
#include "factpanes/winInfo.h"
#include "editors/winAddMedia.h"
#include "widgets/VerticalGridLines.h"
#include "mainwindow/Window1.h"
#include "model/EtPerson.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"

namespace FactPaneKit {

// The parent owns the new grid, which has columns but no headings or rows yet.
CGridSort* makeGrid(QWidget* parent, const QString& name, int columns, int rowHeight, bool multiSelect) {
    auto* g = new CGridSort(parent);
    g->setObjectName(name);
    g->setColumnCount(columns);
    g->setDefaultRowHeight(rowHeight);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // Columns wider than the grid cannot be reached by a scroll bar, so callers must choose widths
    // that fit.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setAlternatingRowColors(true);
    showVerticalGridLinesOnly(g, QColor(0xB4, 0xB4, 0xB4));
    g->setFocusPolicy(Qt::ClickFocus);
    g->setFont(systemFont(11));
    g->setStyleSheet(
        QStringLiteral("QTableView { background: #FFFFFF; alternate-background-color: #EAEDFF;"
                       " gridline-color: #B4B4B4; selection-background-color: #CCFF55;"
                       " selection-color: #000000; }"
                       "QTableView:!active { selection-background-color: #EBEBEB; }"));
    g->setRenderSortOrder(true);
    return g;
}

QPlainTextEdit* makeTextArea(QWidget* parent, const QString& name) {
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    t->setTabChangesFocus(true);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    t->setFont(systemFont(11));
    QPalette p = t->palette();
    // Fixed colours keep the text black on white under a dark colour scheme as well.
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    t->setPalette(p);
    return t;
}

int activeId() { return Module1::activePerson ? Module1::activePerson->getId() : 0; }
// False without an active person, and also for one whose id is still 0.
bool activeHasId() { return activeId() > 0; }

bool confirmDelete(QWidget* parent) { return Window1::confirmDialog()(parent, Tungumal::kDelete()); }

// Returns a fresh set and leaves the installed one alone; assigning it to windows() restores the
// defaults.
Windows defaultWindows() {
    Windows w;
    w.editInformation = [](const std::shared_ptr<EtInformation>& item) { winInfo::run(item); };
    w.editResidence = [](const std::shared_ptr<EtBuseta>& residence) { winAddBuseta::run(residence); };
    w.pickResidence = [] { return winBusetuLeit::run(); };
    w.editSource = [](const std::shared_ptr<EtHeimild>& source) { winAddHeimild::run(source); };
    w.pickSourceText = [] { return winHeimildaleit::run(false); };
    w.editMedia = [](const std::shared_ptr<EtMidill>& item) { winAddMedia::run(item); };
    w.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return w;
}

Windows& windows() {
    // Created once, at the first call, and kept until the program ends.
    static Windows w = defaultWindows();
    return w;
}

} // namespace FactPaneKit
