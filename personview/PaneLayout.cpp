/*
 * Creates styled labels and grids, places controls and paints frames, keeping no state of its own;
 * the parent passed in owns the widgets made.
 */
#include "personview/PaneLayout.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "widgets/VerticalGridLines.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

namespace PaneLayout {

QLabel* makeTitle(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = QApplication::font();
    // A size in pixels does not follow the screen's font scaling as points would, so the text
    // keeps to the fixed design.
    f.setPixelSize(13);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    // Set explicitly so that the title does not take the text colour of the system's theme.
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

CGridSort* makeGrid(QWidget* parent, const char* name, int columns, int rowHeight, const QString& inactiveSelection) {
    auto* g = new CGridSort(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumnCount(columns);
    g->setDefaultRowHeight(rowHeight);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setAlternatingRowColors(true);
    showVerticalGridLinesOnly(g, QColor(0xB4, 0xB4, 0xB4));
    g->setFocusPolicy(Qt::ClickFocus);
    QFont f = g->font();
    f.setPixelSize(11);
    g->setFont(f);
    // `inactiveSelection` is put into the style sheet text at %1, so it has to be a colour as
    // style sheets write it, such as "#CCCCCC".
    g->setStyleSheet(QStringLiteral("QTableView { background: #FFFFFF; alternate-background-color: #EAEDFF;"
                                    " gridline-color: #B4B4B4; selection-background-color: #CCFF55;"
                                    " selection-color: #000000; }"
                                    "QTableView:!focus { selection-background-color: %1; }")
                         .arg(inactiveSelection));
    g->setRenderSortOrder(true);
    return g;
}

void place(QWidget* w, const QRect& r) {
    if (auto* ub = qobject_cast<UtilityButton*>(w))
        ub->move(r.topLeft());
    else
        w->setGeometry(r);
}

void paintFrame(QPainter& p, const QRect& r) {
    // The caller's pen, brush and render hints come back with restore.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0x2D, 0x2D, 0x2D));
    // The pen is centred on the path, so half a pixel is taken off each side. For a 100 pixel wide
    // rectangle at 0 the path runs from 0.5 to 99.5 and the border covers 0 to 100, staying sharp
    // and inside.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.restore();
}

} // namespace PaneLayout
