#pragma once
#include <QPoint>
#include <QSlider>
#include <QTimer>
#include <functional>

// What a mouse-up timer tells when it sees the mouse button come up.
class DragControl {
public:
    virtual ~DragControl() = default;
    virtual void MouseUpAction() = 0;
};

// Polls the mouse button every 200 ms while it has an owner, and tells the owner once the button is
// up. Off (no owner) or repeating (owner set).
class MouseUpTimer : public QTimer {
    Q_OBJECT
public:
    MouseUpTimer();
    void Start(DragControl* owner);
    void Stop();
    void Event_Action();

    DragControl* Owner = nullptr;

    // Whether the mouse button is down at this moment; tests may replace it.
    static std::function<bool()> mouseButtonIsDown;
};

// A slider that tells its owner when the user lets go of it (MouseUp with the position and whether
// the value changed during the press), filters its value-changed events, can put the value back
// when the pointer is released outside it (AllowAbort, with live scrolling), and sets its value from
// code either silently (Set) or as if the user had moved it (RemoteUpdate).
//
// A press that the owner's MouseDown does not take is tracked by the slider itself; its release is
// learnt from the mouse-up timer, or from the first mouse move or exit after it.
class cSlider : public QSlider, public DragControl {
    Q_OBJECT
public:
    explicit cSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    ~cSlider() override;

    bool AllowAbort = false;
    bool HandleDrag = false;
    bool inControlRect = false;
    int InitialValue = 0;
    bool isRemoteUpdate = false;

    // Live scrolling: value-changed events while the thumb is dragged (the slider's tracking).
    bool LiveScroll() const { return hasTracking(); }
    void setLiveScroll(bool on) { setTracking(on); }

    void Set(int value);
    void RemoteUpdate(int value);
    void MouseUpAction() override;

    // Raises Event_Open once; called by the first show, or by the owner after wiring its events.
    void open();

    // Owner events.
    std::function<bool(int, int)> MouseDown;
    std::function<void(int, int)> MouseDrag;
    std::function<void(int, int, bool)> MouseUp;
    std::function<void()> ValueChanged;
    std::function<void(int, int)> MouseMove;
    std::function<void()> MouseExit;
    std::function<void()> Open;

    // The slider's own handlers.
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseExit();
    virtual void Event_MouseMove(int x, int y);
    virtual void Event_MouseUp(int x, int y);
    virtual void Event_Open();
    virtual void Event_ValueChanged();

    MouseUpTimer* endTimer() const { return EndTimer; }
    bool isDown() const { return IsDown; }
    bool changed() const { return Changed; }

protected:
    void DoMouseUp(int x, int y, bool changed);

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

    bool Changed = false;
    MouseUpTimer* EndTimer = nullptr;
    bool IsDown = false;
    bool Updating = false;

private:
    bool m_opened = false;
    QPoint m_lastGlobalPos; // where the pointer was last seen by this slider
};
