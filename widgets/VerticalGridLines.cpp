/*
 * Turns off the view's own grid and wraps its current delegate in one that first lets it paint the
 * cell and then draws the line on top. The wrapper keeps no model data and passes size questions
 * on as well, so row and column sizing stays as before.
 */
#include "widgets/VerticalGridLines.h"

#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

class VerticalLinesDelegate : public QStyledItemDelegate {
public:
    VerticalLinesDelegate(QAbstractItemDelegate* inner, const QColor& colour, QObject* parent)
        : QStyledItemDelegate(parent), m_inner(inner), m_colour(colour) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (m_inner)
            m_inner->paint(painter, option, index);
        else
            QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(m_colour);
        // QRect's right edge is its last pixel column: a cell at x 0, 100 wide, gets its line at x
        // 99.
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return m_inner ? m_inner->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    // The view does not own its delegate, so this one may be deleted elsewhere; the pointer then
    // turns null and the standard painting takes over.
    QPointer<QAbstractItemDelegate> m_inner;
    QColor m_colour;
};

} // namespace

void showVerticalGridLinesOnly(QTableView* view, const QColor& colour) {
    if (!view) return;
    view->setShowGrid(false);
    QAbstractItemDelegate* inner = view->itemDelegate();
    // A second call would draw the line twice; it returns here and the first colour stays.
    if (dynamic_cast<VerticalLinesDelegate*>(inner)) return;
    view->setItemDelegate(new VerticalLinesDelegate(inner, colour, view));
}
