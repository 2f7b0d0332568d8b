/*
 * Turns Qt's slider events into one press cycle: a press records the starting value, value changes
 * are filtered against it, and the release ends in DoMouseUp, which either reports it or puts the
 * old value back. A press taken by MouseDown ends in the release event; for other presses the
 * timer, a move or an exit notices that the button is up. IsDown, Changed and InitialValue carry
 * the cycle, and Updating silences changes made by code.
 */
#include "cSlider.h"

#include <QGuiApplication>
#include <QMouseEvent>

std::function<bool()> MouseUpTimer::mouseButtonIsDown = [] { return QGuiApplication::mouseButtons() != Qt::NoButton; };

MouseUpTimer::MouseUpTimer() {
    setInterval(200);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &MouseUpTimer::Event_Action);
}

void MouseUpTimer::Start(DragControl* owner) {
    Owner = owner;
    start();
}

void MouseUpTimer::Stop() {
    Owner = nullptr;
    stop();
}

void MouseUpTimer::Event_Action() {
    if (!Owner) {
        stop();
        return;
    }
    if (!mouseButtonIsDown()) {
        // Stopped before the call, so an owner that runs an event loop in its handler gets no
        // second tick.
        stop();
        DragControl* owner = Owner;
        owner->MouseUpAction();
        Owner = nullptr;
    }
}

cSlider::cSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    // Without tracking, moves arrive only while a button is held; hover events and the late
    // detection of a release need the others too.
    setMouseTracking(true);
    connect(this, &QAbstractSlider::valueChanged, this, [this](int) { Event_ValueChanged(); });
}

cSlider::~cSlider() {
    if (EndTimer) EndTimer->Stop();
    // The timer has no Qt parent, so the slider deletes it.
    delete EndTimer;
}

void cSlider::open() {
    if (m_opened) return;
    m_opened = true;
    Event_Open();
}

void cSlider::showEvent(QShowEvent* e) {
    QSlider::showEvent(e);
    open();
}

void cSlider::Event_Open() {
    InitialValue = value();
    if (!EndTimer) EndTimer = new MouseUpTimer();
    if (Open) Open();
}

bool cSlider::Event_MouseDown(int x, int y) {
    Changed = false;
    IsDown = true;
    InitialValue = value();
    const bool taken = MouseDown ? MouseDown(x, y) : false;
    if (taken) {
        HandleDrag = true;
        return true;
    }
    if (!EndTimer) EndTimer = new MouseUpTimer();
    EndTimer->Start(this);
    return false;
}

// Runs inside setValue, through the direct valueChanged connection. With live scrolling a drag
// from 10 to 12 and back to 10 still counts as changed; without it the value is compared with
// InitialValue.
void cSlider::Event_ValueChanged() {
    if (Updating) {
        Updating = false;
        return;
    }
    if (isRemoteUpdate)
        Changed = value() != InitialValue;
    else
        Changed = LiveScroll() ? true : value() != InitialValue;
    if (Changed && ValueChanged) ValueChanged();
}

void cSlider::Event_MouseUp(int x, int y) {
    IsDown = false;
    // HandleDrag is still set here, which keeps DoMouseUp from aborting a drag the owner handles.
    DoMouseUp(x, y, Changed);
    HandleDrag = false;
}

void cSlider::Event_MouseMove(int x, int y) {
    if (!IsDown) {
        if (MouseMove) MouseMove(x, y);
        return;
    }
    if (!MouseUpTimer::mouseButtonIsDown()) {
        IsDown = false;
        // Stopped first, so that the timer does not report the same release again.
        if (EndTimer) EndTimer->Stop();
        DoMouseUp(x, y, Changed);
    }
}

void cSlider::Event_MouseExit() {
    if (!IsDown) {
        if (MouseExit) MouseExit();
        return;
    }
    if (!MouseUpTimer::mouseButtonIsDown()) {
        if (EndTimer) EndTimer->Stop();
        MouseUpAction();
    }
}

void cSlider::MouseUpAction() {
    const QPoint p = m_lastGlobalPos.isNull() ? mapFromGlobal(QCursor::pos()) : mapFromGlobal(m_lastGlobalPos);
    DoMouseUp(p.x(), p.y(), Changed);
}

void cSlider::DoMouseUp(int x, int y, bool changed) {
    inControlRect = x >= 0 && x < width() && y >= 0 && y < height();
    // Any one failed condition lets the release through. In a slider 100 wide, x 99 is inside and
    // x 100 is outside.
    const bool aborted =
        LiveScroll() && AllowAbort && !inControlRect && !isRemoteUpdate && !HandleDrag && value() != InitialValue;
    if (aborted) {
        Updating = true;
        setValue(InitialValue);
        Updating = false; // in case the value did not change after all
        Changed = false;
        // The restoring setValue was silenced, so the owner hears of the old value here, once;
        // MouseUp is not raised for an aborted press.
        if (ValueChanged) ValueChanged();
        IsDown = false;
        return;
    }
    IsDown = false;
    HandleDrag = false;
    if (MouseUp) MouseUp(x, y, changed);
}

void cSlider::Set(int v) {
    if (v == value()) return;
    Updating = true;
    InitialValue = v;
    setValue(v);
    // A value clamped to the current one raises no valueChanged, and the flag would otherwise
    // swallow the user's next change.
    Updating = false;
}

void cSlider::RemoteUpdate(int v) {
    if (v == value()) return;
    isRemoteUpdate = true;
    setValue(v);
    // The far-off point lies outside the slider, but isRemoteUpdate rules out an abort; the owner
    // gets ValueChanged if the value differs from InitialValue, then MouseUp with changed true.
    DoMouseUp(-99999, -99999, true);
    isRemoteUpdate = false;
}

void cSlider::mousePressEvent(QMouseEvent* e) {
    m_lastGlobalPos = e->globalPosition().toPoint();
    const QPoint p = e->position().toPoint();
    // buttons() includes the button just pressed: right pressed while left is held gives both,
    // which differs from right alone.
    if (e->buttons() != e->button()) {
        // Another button joined a press in progress: no press of its own.
        QSlider::mousePressEvent(e);
        return;
    }
    if (Event_MouseDown(p.x(), p.y())) {
        e->accept(); // the owner drives this press
        return;
    }
    QSlider::mousePressEvent(e);
}

void cSlider::mouseMoveEvent(QMouseEvent* e) {
    m_lastGlobalPos = e->globalPosition().toPoint();
    const QPoint p = e->position().toPoint();
    if (IsDown && HandleDrag) {
        if (MouseDrag) MouseDrag(p.x(), p.y());
        return;
    }
    if (IsDown && e->buttons() != Qt::NoButton) {
        QSlider::mouseMoveEvent(e); // the slider follows the pointer
        return;
    }
    // Reached with no press, or with IsDown still set after the button came up; the call then ends
    // that press, and the base class gets the move as a hover.
    Event_MouseMove(p.x(), p.y());
    if (!IsDown) QSlider::mouseMoveEvent(e);
}

void cSlider::mouseReleaseEvent(QMouseEvent* e) {
    m_lastGlobalPos = e->globalPosition().toPoint();
    if (IsDown && HandleDrag && e->buttons() == Qt::NoButton) {
        const QPoint p = e->position().toPoint();
        Event_MouseUp(p.x(), p.y());
        return;
    }
    // A press the slider tracks itself ends its own tracking here; the release reaches the owner
    // through the mouse-up timer (or the next mouse move or exit).
    QSlider::mouseReleaseEvent(e);
}

void cSlider::leaveEvent(QEvent* e) {
    QSlider::leaveEvent(e);
    Event_MouseExit();
}
