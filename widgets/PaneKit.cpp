/*
 * Builds the widgets that panes share, each as a child of the given parent, and lays a DesignPane
 * out from a fixed design. The pane records its controls and frames with their rectangles at the
 * design size; on a resize layOut moves the controls, and paintEvent works the frames out again
 * through the same placed(). Positions start from the design each time, so rounding does not build
 * up over many resizes.
 */
#include "widgets/PaneKit.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"
#include "widgets/VerticalGridLines.h"

namespace PaneKit {

void place(QWidget* w, const QRect& r) {
    // A utility button is only moved, so the width and height of its rectangle have no effect.
    if (auto* ub = qobject_cast<UtilityButton*>(w))
        ub->move(r.topLeft());
    else
        w->setGeometry(r);
}

QLabel* makeTitle(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = systemFont(13);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

CGridSort* makeGrid(QWidget* parent, const QString& name, int columns, int rowHeight, const GridLook& look) {
    auto* g = new CGridSort(parent);
    g->setObjectName(name);
    g->setColumnCount(columns);
    g->setDefaultRowHeight(rowHeight);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(look.multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setAlternatingRowColors(true);
    showVerticalGridLinesOnly(g, QColor(0xB4, 0xB4, 0xB4));
    g->setFocusPolicy(Qt::ClickFocus);
    g->setFont(systemFont(11));
    QString sheet = QStringLiteral(
        "QTableView { background: #FFFFFF; alternate-background-color: #EAEDFF;"
        " gridline-color: #B4B4B4; selection-background-color: #CCFF55;"
        " selection-color: #000000; }");
    // Both extra rules weigh the same, so the later one wins: with no focus in an inactive window,
    // the inactive colour shows. An empty string leaves its rule out.
    if (!look.unfocusedSelection.isEmpty())
        sheet += QStringLiteral("QTableView:!focus { selection-background-color: %1; }").arg(look.unfocusedSelection);
    if (!look.inactiveSelection.isEmpty())
        sheet += QStringLiteral("QTableView:!active { selection-background-color: %1; }").arg(look.inactiveSelection);
    g->setStyleSheet(sheet);
    g->setRenderSortOrder(true);
    return g;
}

void setHeadings(CGridSort* grid, std::initializer_list<QString> headings) {
    int column1 = 1;
    for (const QString& h : headings) grid->setHeading(column1++, h);
}

void setColumnShares(CGridSort* grid, std::initializer_list<double> shares) {
    // Reads the width as it is now, so the grid needs its final size first. Fractions are cut off:
    // 0.5 of 333 gives 166.
    const int w = grid->width();
    int column1 = 1;
    for (double share : shares) grid->setColumnWidth1(column1++, int(w * share));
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
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    t->setPalette(p);
    return t;
}

UtilityButton* makeButton(QWidget* parent, const char* name, int type, const QString& toolTip) {
    auto* b = new UtilityButton(parent, type);
    b->setObjectName(QString::fromLatin1(name));
    if (!toolTip.isEmpty()) b->setToolTip(toolTip);
    return b;
}

void paintFrame(QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0x2D, 0x2D, 0x2D));
    // Half a pixel inwards puts the one-pixel pen on pixel centres, so the border stays inside the
    // rectangle.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// The pane skeleton

DesignPane::DesignPane(QWidget* parent, const QString& name, const QSize& designSize)
    : ifkContainerControl(parent), m_design(designSize) {
    setObjectName(name);
    resize(designSize);
}

QRect DesignPane::placed(const QRect& design, int locks) const {
    // The growth is negative when the pane is smaller than its design. A design of 400 by 300
    // shown at 500 by 300 passes 100 and 0.
    return anchored(design, locks, width() - m_design.width(), height() - m_design.height());
}

// The origin is where the controls' own parent sits in the pane. Nothing moves until layOut runs.
void DesignPane::addPlaces(std::initializer_list<Place> places, const QPoint& origin) {
    for (const Place& p : places) m_places.push_back({p, origin});
}

void DesignPane::addFrames(std::initializer_list<Frame> frames) { m_frames.insert(m_frames.end(), frames); }

void DesignPane::layOut() {
    // The origin comes off after placed(), which works in pane coordinates: a result at (50, 60)
    // with origin (40, 40) becomes (10, 20) in the control's parent.
    for (const Entry& e : m_places) place(e.place.control, placed(e.place.design, e.place.locks).translated(-e.origin));
    update();
}

void DesignPane::resizeEvent(QResizeEvent* e) {
    ifkContainerControl::resizeEvent(e);
    layOut();
    // Called last, when the controls are already in their new places.
    resized();
}

void DesignPane::paintEvent(QPaintEvent*) {
    if (m_frames.empty()) return;
    QPainter p(this);
    for (const Frame& f : m_frames) paintFrame(p, placed(f.design, f.locks));
}

} // namespace PaneKit
