/*
 * Turns Qt's drag and drop events into owner callbacks, for a label through its own event handlers
 * and for an item view through an event filter on its viewport. Both judge the data on entry and
 * again on each move, then hand over the dropped text. The label remembers hovering so that its
 * enter and exit calls pair up; the grid target keeps no such state.
 */
#include "widgets/DropTargets.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

DropLabel::DropLabel(QWidget* parent) : QLabel(parent) { setAcceptDrops(true); }

void DropLabel::dragEnterEvent(QDragEnterEvent* e) {
    if (!e->mimeData() || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    if (!m_hovering) {
        m_hovering = true;
        if (DragEnter) DragEnter();
    }
}

void DropLabel::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData() && e->mimeData()->hasText())
        e->acceptProposedAction();
    else
        e->ignore();
}

void DropLabel::dragLeaveEvent(QDragLeaveEvent* e) {
    QLabel::dragLeaveEvent(e);
    if (!m_hovering) return;
    m_hovering = false;
    if (DragExit) DragExit();
}

void DropLabel::dropEvent(QDropEvent* e) {
    const QString text = e->mimeData() ? e->mimeData()->text() : QString();
    e->acceptProposedAction();
    // Qt sends a drop in place of a leave, so the exit is raised here.
    if (m_hovering) {
        m_hovering = false;
        if (DragExit) DragExit();
    }
    if (DropObject) DropObject(text);
}

// The grid is the parent and deletes this object with itself.
GridDropTarget::GridDropTarget(QAbstractItemView* grid, int kinds)
    : QObject(grid), m_viewport(grid->viewport()), m_kinds(kinds) {
    grid->setAcceptDrops(true);
    grid->viewport()->setAcceptDrops(true);
    grid->viewport()->installEventFilter(this);
}

bool GridDropTarget::accepts(const QMimeData* data) const {
    if (!data) return false;
    if ((m_kinds & Text) && (data->hasText() || data->hasFormat(QStringLiteral("text")))) return true;
    return (m_kinds & Pictures) && data->hasImage();
}

bool GridDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_viewport) return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (!accepts(e->mimeData())) {
            e->ignore();
            // Returning true keeps the view's own drag handling from seeing the event and changing
            // the answer.
            return true;
        }
        e->acceptProposedAction();
        if (DragEnter) DragEnter();
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (accepts(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::DragLeave:
        if (DragExit) DragExit();
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QMimeData* data = e->mimeData();
        QString text;
        if (data) {
            text = data->text();
            // Data offered only under the bare "text" format is read as UTF-8.
            if (text.isEmpty() && data->hasFormat(QStringLiteral("text")))
                text = QString::fromUtf8(data->data(QStringLiteral("text")));
        }
        e->acceptProposedAction();
        // A picture without text gives DropObject an empty string and arrives through DropData.
        // The data belongs to the drag, so a receiver must copy what it keeps.
        if (DropObject) DropObject(text);
        if (DropData) DropData(data);
        return true;
    }
    default: return false;
    }
}
