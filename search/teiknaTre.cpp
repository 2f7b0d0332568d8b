/*
 * Builds a person outline on a thread and shows it in the controls of an OutlineTarget. init
 * stores the request and starts run, which reads the root row from the database, walks ancestors
 * or descendants and hands the tree to the target's model. An unknown mode, a missing target or an
 * unreadable root ends the run with built still false.
 */
#include "search/teiknaTre.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

#include "resources/EtPreferences.h"
#include "resources/Tungumal.h"
#include "search/FamilyWalks.h"
#include "search/PersonOutlineModel.h"

void teiknaTre::init(int mode, int limit, OutlineTarget* target) {
    // An earlier run reads i, m and win, so it must have ended before they change.
    stopAndWait();
    i = mode;
    m = limit;
    win = target;
    Run();
}

void teiknaTre::run() {
    built = false;
    if (!win || (i != 1 && i != 2 && i != 3)) return;
    win->persiTre->setText(QStringLiteral("0"));
    win->ProgressWheel1->show();
    win->ProgressWheel1->raise();
    win->outline->clear();
    const int root = win->activePerson ? win->activePerson->getId() : 0;
    search::DatabaseFamily family;
    search::FamilyRow rootRow;
    if (!family.person(root, rootRow)) {
        win->ProgressWheel1->hide();
        win->rootNotFound();
        return;
    }
    const bool givenNameFirst = EtPreferences::current().givenNameFirst();
    search::PersonTree tree =
        i == 2 ? search::ancestorOutline(family, root, m, givenNameFirst)
               : search::descendantOutline(family, root, m, givenNameFirst, i == 3 ? win->marks : std::vector<int>{});
    // Counted here because the next line moves the tree away.
    const int placed = int(tree.nodes.size());
    win->outline->setOutline(i == 2 ? Tungumal::kAncestortree() : Tungumal::kDecendanttree(), std::move(tree));
    win->persiTre->setText(QString::number(placed));
    win->TreeView1->expandAll();
    win->ProgressWheel1->hide();
    if (i != 3 && win->PushButton1) win->PushButton1->setText(Tungumal::kClose());
    built = true;
}
