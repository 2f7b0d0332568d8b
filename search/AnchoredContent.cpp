/*
 * Lays out controls from remembered design rectangles and builds the window around them. Each
 * placed control is recorded with its bounds and edges, and every resize works out its geometry
 * from that record again. The window helpers convert between the window's height and the content's
 * by the menu bar's height, which they read from the window's layout.
 */
#include "search/AnchoredContent.h"

#include <QDialog>
#include <QMenuBar>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "framework/Menu.h"
#include "resources/MenuBar1.h"

namespace search {

AnchoredContent::AnchoredContent(QWidget* parent, QSize design) : QWidget(parent), m_design(design) {
    setMinimumSize(0, 0);
}

void AnchoredContent::placeWidget(QWidget* w, const QString& name, QRect bounds, int edges) {
    w->setParent(this);
    w->setObjectName(name);
    w->setFont(systemFont(font(), 11));
    w->setGeometry(bounds);
    m_children.push_back({w, bounds, edges});
}

void AnchoredContent::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Measured against the design size, not the last size, so a control squeezed to width 0 gets
    // its width back later. At 50 pixels over the design width, a control 100 wide locked left and
    // right becomes 150 wide; one locked right only moves 50 to the right.
    const int dw = width() - m_design.width(), dh = height() - m_design.height();
    for (const Anchored& a : m_children) {
        QRect r = a.design;
        if ((a.edges & Right) && (a.edges & Left))
            r.setWidth(std::max(0, r.width() + dw));
        else if (a.edges & Right)
            r.moveLeft(r.left() + dw);
        if ((a.edges & Bottom) && (a.edges & Top))
            r.setHeight(std::max(0, r.height() + dh));
        else if (a.edges & Bottom)
            r.moveTop(r.top() + dh);
        a.widget->setGeometry(r);
    }
}

AnchoredContent* frameWindow(QDialog* window, QSize design, framework::MenuHandler* handler) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar must be in the layout before setContentHeight below, which adds its height.
    if (handler) layout->setMenuBar(MenuBar1::instance()->createMenuBar(window, handler));
    auto* content = new AnchoredContent(window, design);
    layout->addWidget(content);
    setContentHeight(window, content, design.height());
    window->resize(design.width(), window->height());
    return content;
}

namespace {

int menuBarHeight(const QDialog* window) {
    // The size hint can be asked for before the bar has been laid out or shown.
    const QWidget* bar = window->layout() ? window->layout()->menuBar() : nullptr;
    return bar ? bar->sizeHint().height() : 0;
}

} // namespace

void setContentHeight(QDialog* window, AnchoredContent* content, int height) {
    window->resize(window->width() > 0 ? window->width() : content->width(), height + menuBarHeight(window));
    // A window that grows while it is up stays on its screen.
    DesignLayout::keepOnScreen(window);
}

int contentHeight(const QDialog* window) { return window->height() - menuBarHeight(window); }

} // namespace search
