#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>

#include "InterfaceKitSupport.h"

// A themed track holding a value between Minimum and Maximum: a slider by default, or by Kind a
// progress bar, a relevance bar or a scroll bar. The user drags the thumb or uses the arrow keys;
// with LiveScroll off a ghost thumb follows the pointer and the value is taken on release. Every
// change of the value is passed on to a connected line edit and raised as ValueChanged.
class ifkSlider : public QWidget {
    Q_OBJECT
public:
    explicit ifkSlider(QWidget* parent = nullptr);

    // What the drawing is told: track kind (0 medium scroll bar, 1 small scroll bar, 2 medium
    // slider, 3 medium progress bar, 4 medium indeterminate bar, 5 relevance bar, 6 small slider,
    // 7 small progress bar, 8 small indeterminate bar, 9 mini scroll bar, 10 mini slider, 11 mini
    // progress bar, 12 mini indeterminate bar), frame, range, value, attribute bits (1 horizontal,
    // 4 show thumb, 8 thumb is not a ghost, 32 focus), enable state (0 active, 1 disabled), thumb
    // direction (0 plain, 1 up, 2 down).
    struct TrackDrawInfo {
        int version = 0;
        int kind = 0;
        InterfaceKitSupport::FrameRecord bounds;
        int32_t min = 0;
        int32_t max = 0;
        int32_t value = 0;
        int attributes = 0;
        int enableState = 0;
        int thumbDir = 0;
        int pressState = 0;
    };

    int32_t Minimum = 0;
    int32_t Maximum = 0;
    bool LiveScroll = false;
    int32_t NumTickMarks = 0;
    int32_t TickDirection = 0;
    // A control that mirrors the value; only a QLineEdit is acted on.
    QPointer<QObject> connectedControl;

    int32_t value() const { return mValue; }
    void setValue(int32_t v);
    int32_t Size() const { return mSize; }
    void setSize(int32_t size);
    int32_t Kind() const { return mKind; }
    void setKind(int32_t kind);

    int32_t GetThumbWidth() const;
    int32_t GetValueFromCoords(int x, int y) const;
    void updateConnectedControl();

    bool isThumbPressed() const { return ThumbPressed; }
    int32_t ghost() const { return ghostValue; }
    bool hasKeyboardFocus() const { return hasFocus; }
    // The track description and ghost-thumb rectangle of the next drawing pass.
    TrackDrawInfo trackDescription() const;
    InterfaceKitSupport::FrameRecord ghostRect() const;

signals:
    void ValueChanged();
    void Open();
    void DraggingStarted();
    void DraggingStopped();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

    bool ThumbPressed = false;
    int32_t prevValue = 0;

private:
    void drawSlider();
    void drawTrack(QPainter& p, const TrackDrawInfo& info, const InterfaceKitSupport::FrameRecord& ghost);
    void drawTickMarks(QPainter& p, const TrackDrawInfo& info, int count);
    bool horizontal() const { return height() < width(); }

    int32_t mValue = 0;
    int32_t mSize = 0;
    int32_t mKind = 0;
    bool hasFocus = false;
    int32_t ghostValue = 0;
    bool m_opened = false;
};
