/*
 * Shows an integer value as a slider, progress bar, relevance bar or scroll bar, and lets the
 * mouse and keyboard change it. Input ends in setValue, which clamps, compares with the last
 * reported value and only then informs the connected field and the listeners. With LiveScroll the
 * value follows the drag; without it the drag moves only a ghost thumb and the release sets the
 * value. Painting first collects the state into a description and then draws from that. Pointer
 * mapping, thumb, ghost and tick marks all use the same thumb width, so they must change together.
 */
#include "ifkSlider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>

#include "framework/TextUtil.h"

namespace IKS = InterfaceKitSupport;

ifkSlider::ifkSlider(QWidget* parent) : QWidget(parent) {
    // Both Tab and a click give the slider the focus, which the arrow keys need.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
}

// Maximum is applied last, so it wins if the two bounds cross. With bounds 0 and 100, a value of
// 130 is stored as 100, and nothing is reported if 100 was already the last reported value.
void ifkSlider::setValue(int32_t v) {
    mValue = v;
    if (mValue < Minimum) mValue = Minimum;
    if (mValue > Maximum) mValue = Maximum;
    if (mValue != prevValue) {
        updateConnectedControl();
        emit ValueChanged();
        QWidget::update();
        // Updated last, so it still holds the former value while ValueChanged is being handled.
        prevValue = mValue;
    }
}

void ifkSlider::setSize(int32_t size) {
    mSize = size;
    QWidget::update();
}

void ifkSlider::setKind(int32_t kind) {
    mKind = kind;
    QWidget::update();
}

// Gives the thumb's extent along the track; the drawing uses it for the thickness too, so the
// thumb is square.
int32_t ifkSlider::GetThumbWidth() const {
    const int metric = mSize == 2 ? 43 : mSize == 3 ? 93 : 131;
    return IKS::FixedSize(metric);
}

// Half a thumb is taken off so that the thumb's centre lands under the pointer. With a length of
// 220, a thumb of 20 and a Maximum of 100, a pointer at 110 gives 100 / 200 * (110 - 10) = 50. The
// scale starts at 0 rather than at Minimum; setValue raises a result that is too low.
int32_t ifkSlider::GetValueFromCoords(int x, int y) const {
    const double t = GetThumbWidth();
    const double length = horizontal() ? width() : height();
    const double along = horizontal() ? x : y;
    if (length - t <= 0) return 0; // a track no longer than its thumb has no positions to map to
    double r = (double(Maximum) / (length - t)) * (along - t / 2);
    r = std::max(r, 0.0);
    r = std::min(r, double(Maximum));
    return framework::toInt32Saturating(r);
}

void ifkSlider::updateConnectedControl() {
    // The cast gives null when there is no connected control or when it is not a line edit, and
    // then nothing is written.
    if (auto* field = qobject_cast<QLineEdit*>(connectedControl.data())) field->setText(QString::number(mValue));
}

// Collects the control's state in one record, so the drawing methods take value, bounds and
// direction from it. Attribute bits 1 (horizontal), 4 (thumb shown) and 32 (focus ring) are the
// ones they test.
ifkSlider::TrackDrawInfo ifkSlider::trackDescription() const {
    TrackDrawInfo info;
    static const int kinds[4][3] = {
        // Size 2, Size 3, other sizes
        {6, 10, 2}, // slider
        {3, 11, 7}, // progress bar
        {5, 5, 5}, // relevance bar
        {1, 9, 0}, // scroll bar
    };
    const int sizeColumn = mSize == 2 ? 0 : mSize == 3 ? 1 : 2;
    if (mKind >= 0 && mKind <= 3) {
        info.kind = kinds[mKind][sizeColumn];
        // Relies on each progress bar code having its indeterminate form right after it: 3 becomes
        // 4, 7 becomes 8 and 11 becomes 12.
        if (mKind == 1 && Maximum == 0) info.kind += 1; // the indeterminate bar of the same size
    } else {
        // An unknown kind is drawn as a scroll bar, through the default case of drawTrack.
        info.kind = 0;
    }
    info.bounds = IKS::getBounds(this);
    if (mKind == 2 && mSize != 0) info.bounds.height = float(IKS::FixedSize(37));
    info.min = Minimum;
    info.max = Maximum;
    info.value = mValue;
    info.attributes = 4;
    if (horizontal()) info.attributes |= 1;
    // Left out only during a drag that does not scroll live.
    if (LiveScroll || !ThumbPressed) info.attributes |= 8;
    if (hasFocus) info.attributes |= 32;
    info.enableState = IKS::EnabledStatus(this) == IKS::Active ? 0 : 1;
    // Without tick marks the thumb is round (0). With them it is a pointer, down (2) for
    // TickDirection 1 and up (1) for other values.
    info.thumbDir = NumTickMarks == 0 ? 0 : (TickDirection == 1 ? 2 : 1);
    return info;
}

// Gives a position only during a drag without LiveScroll; otherwise the record stays as
// constructed.
IKS::FrameRecord ifkSlider::ghostRect() const {
    IKS::FrameRecord r;
    if (LiveScroll || !ThumbPressed) return r;
    const IKS::FrameRecord bounds = IKS::getBounds(this);
    const double t = GetThumbWidth();
    const double length = horizontal() ? width() : height();
    int offset = 0;
    // Reverses GetValueFromCoords: with a length of 220, a thumb of 20 and a Maximum of 100, a
    // ghost value of 50 gives 200 / 100 * 50 = 100. The test keeps a Maximum of 0 out of the
    // division.
    if (Maximum != 0 && length > t) offset = framework::toInt32Saturating(((length - t) / Maximum) * ghostValue);
    if (horizontal()) {
        r.left = bounds.left + float(offset);
        r.top = bounds.top;
    } else {
        r.left = bounds.left;
        r.top = bounds.top + float(offset);
    }
    // drawTrack only tests that the width is above 0 and draws the ghost at the size of the real
    // thumb.
    r.width = 12;
    r.height = 12;
    return r;
}

void ifkSlider::paintEvent(QPaintEvent*) { drawSlider(); }

void ifkSlider::drawSlider() {
    if (!IKS::getGraphics(this) || !IKS::Displayable(this)) return;
    const TrackDrawInfo info = trackDescription();
    const IKS::FrameRecord ghost = ghostRect();
    const int ctx = IKS::CreateCGContext(this, true);
    // Nothing was opened, so there is nothing to release.
    if (ctx == 0) return;
    QPainter* p = IKS::contextPainter(ctx);
    drawTrack(*p, info, ghost);
    // Comes after the track so that the marks lie on top of it.
    if (NumTickMarks > 0) drawTickMarks(*p, info, NumTickMarks);
    IKS::ReleaseQDCGRef(ctx);
}

namespace {

QColor accent(bool active) { return active ? QColor(76, 132, 220) : QColor(178, 178, 178); }

} // namespace

void ifkSlider::drawTrack(QPainter& p, const TrackDrawInfo& info, const IKS::FrameRecord& ghost) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool horiz = info.attributes & 1;
    const bool active = info.enableState == 0;
    const QRectF box(0, 0, info.bounds.width, info.bounds.height);
    const double length = horiz ? box.width() : box.height();
    const double across = horiz ? box.height() : box.width();
    const double range = double(info.max) - double(info.min);
    // The bars and the scroll knob measure from min to max: a value of 70 between 20 and 120 gives
    // 0.5. An empty or reversed range gives 0 and avoids the division.
    const double fraction = range > 0 ? std::clamp((double(info.value) - info.min) / range, 0.0, 1.0) : 0.0;
    const QColor groove(active ? 200 : 224, active ? 200 : 224, active ? 200 : 224);
    const QColor edge(active ? 140 : 180, active ? 140 : 180, active ? 140 : 180);

    // Builds a rectangle centred across the control from a position and length along it, so the
    // cases below need no separate code for vertical tracks.
    auto alongRect = [&](double from, double len, double thick) {
        const double c = across / 2;
        return horiz ? QRectF(from, c - thick / 2, len, thick) : QRectF(c - thick / 2, from, thick, len);
    };

    if (info.attributes & 32) {
        QColor ring = QApplication::palette().color(QPalette::Highlight);
        ring.setAlpha(120);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    }

    switch (info.kind) {
    case 2:
    case 6:
    case 10: { // sliders
        const double t = GetThumbWidth();
        const double travel = std::max(0.0, length - t);
        // Uses value over max, not the fraction above, to match GetValueFromCoords; otherwise the
        // thumb would jump away from the pointer whenever min is not 0. With a travel of 200, a
        // value of 25 out of 100 gives 50.
        const double pos = info.max != 0 ? std::clamp(travel * info.value / info.max, 0.0, travel) : 0.0;
        // Inset by half a thumb at each end, so the thumb's centre reaches exactly the ends of the
        // groove.
        const QRectF track = alongRect(t / 2, std::max(0.0, length - t), 4);
        p.setPen(QPen(edge, 1));
        p.setBrush(groove);
        p.drawRoundedRect(track, 2, 2);
        p.setBrush(accent(active));
        p.setPen(Qt::NoPen);
        // The coloured part starts half a thumb in and is pos long, so it ends under the centre of
        // the thumb.
        p.drawRoundedRect(horiz ? QRectF(track.left(), track.top(), pos, track.height())
                                : QRectF(track.left(), track.top(), track.width(), pos),
                          2, 2);
        auto thumbShape = [&](double at, bool isGhost) {
            QRectF r = horiz ? QRectF(at, across / 2 - t / 2, t, t) : QRectF(across / 2 - t / 2, at, t, t);
            QPainterPath path;
            if (info.thumbDir == 0) {
                path.addEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
            } else {
                // A pointer: a rounded box with its tip towards the tick marks.
                const bool down = info.thumbDir == 2;
                // The box gives up 35 percent of the thumb's height on the side of the tip: 7
                // pixels for a thumb of 20.
                const QRectF b = r.adjusted(1, down ? 0.5 : t * 0.35, -1, down ? -t * 0.35 : -0.5);
                path.addRoundedRect(b, 2, 2);
                QPainterPath tip;
                const double cx = r.center().x();
                if (down) {
                    // The base of the tip reaches one pixel into the box so that uniting the two
                    // gives a single outline without a seam.
                    tip.moveTo(b.left(), b.bottom() - 1);
                    tip.lineTo(b.right(), b.bottom() - 1);
                    tip.lineTo(cx, r.bottom());
                } else {
                    tip.moveTo(b.left(), b.top() + 1);
                    tip.lineTo(b.right(), b.top() + 1);
                    tip.lineTo(cx, r.top());
                }
                tip.closeSubpath();
                path = path.united(tip);
            }
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(255, 255, 255, isGhost ? 110 : 255));
            g.setColorAt(1, QColor(active ? 214 : 236, active ? 214 : 236, active ? 214 : 236, isGhost ? 110 : 255));
            p.setBrush(g);
            p.setPen(QPen(QColor(edge.red(), edge.green(), edge.blue(), isGhost ? 110 : 255), 1));
            p.drawPath(path);
        };
        // The ghost comes first, so the real thumb lies on top where they overlap.
        if (ghost.width > 0) {
            // ghostRect adds the origin of the bounds, while drawing here starts at 0, so the
            // origin is taken off again.
            const double ghostAt = horiz ? ghost.left - info.bounds.left : ghost.top - info.bounds.top;
            thumbShape(std::clamp(ghostAt, 0.0, travel), true);
        }
        if (info.attributes & 4) thumbShape(pos, false);
        break;
    }
    case 3:
    case 7:
    case 11:
    case 5: { // progress and relevance bars
        // A relevance bar fills the space but for 2 pixels; a progress bar is at most 12 thick, or
        // 8 for kind 11. Very thin controls can bring this below 2, which the next line prevents.
        const double thick = info.kind == 5 ? std::min(across, double(info.bounds.height)) - 2
                                            : std::min(across - 2, info.kind == 11 ? 8.0 : 12.0);
        const QRectF bar = alongRect(1, length - 2, std::max(2.0, thick));
        p.setPen(QPen(edge, 1));
        p.setBrush(groove.lighter(110));
        p.drawRoundedRect(bar, 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(info.kind == 5 ? QColor(active ? 96 : 170, active ? 96 : 170, active ? 96 : 170) : accent(active));
        // A horizontal bar fills from the left and a vertical one from the bottom up, hence the
        // top edge worked out from the bottom.
        const QRectF fill =
            horiz ? QRectF(bar.left(), bar.top(), bar.width() * fraction, bar.height())
                  : QRectF(bar.left(), bar.bottom() - bar.height() * fraction, bar.width(), bar.height() * fraction);
        p.drawRoundedRect(fill, 3, 3);
        break;
    }
    case 4:
    case 8:
    case 12: { // indeterminate bars: diagonal stripes
        const QRectF bar = alongRect(1, length - 2, std::max(2.0, std::min(across - 2, info.kind == 12 ? 8.0 : 12.0)));
        p.setPen(QPen(edge, 1));
        p.setBrush(accent(active).lighter(140));
        p.drawRoundedRect(bar, 3, 3);
        p.save();
        // The stripes start and end beyond the bar, so they have to be cut off at its edges; the
        // restore below lifts the clip again.
        p.setClipRect(bar);
        p.setPen(QPen(accent(active), 4));
        // Each stripe leans by the height of the bar, so the first starts that far to the left;
        // otherwise the upper left corner would stay bare.
        for (double s = bar.left() - bar.height(); s < bar.right() + bar.height(); s += 12)
            p.drawLine(QPointF(s, bar.bottom()), QPointF(s + bar.height(), bar.top()));
        p.restore();
        break;
    }
    default: { // scroll bars
        const QRectF trough = box.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(edge, 1));
        p.setBrush(QColor(236, 236, 236));
        p.drawRect(trough);
        // The knob is a fifth of the length but at least 16. With a length of 200 it is 40, which
        // leaves a travel of 160 and puts a half-way value at 80.
        const double knob = std::max(16.0, length / 5);
        const double travel = std::max(0.0, length - knob);
        const double at = travel * fraction;
        const QRectF k = horiz ? QRectF(at + 2, 2, knob - 4, across - 4) : QRectF(2, at + 2, across - 4, knob - 4);
        p.setBrush(active ? QColor(160, 160, 160) : QColor(200, 200, 200));
        p.setPen(Qt::NoPen);
        // The knob's length is at least 12 after the inset, so this fails only when the control is
        // 4 pixels or less across.
        if (k.width() > 0 && k.height() > 0)
            p.drawRoundedRect(k, std::min(k.width(), k.height()) / 2, std::min(k.width(), k.height()) / 2);
        break;
    }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

void ifkSlider::drawTickMarks(QPainter& p, const TrackDrawInfo& info, int count) {
    const bool horiz = info.attributes & 1;
    const double t = GetThumbWidth();
    const double length = horiz ? info.bounds.width : info.bounds.height;
    const double across = horiz ? info.bounds.height : info.bounds.width;
    const double travel = std::max(0.0, length - t);
    const bool after = info.thumbDir == 2; // a thumb pointing down has its marks below
    // The marks are 4 long and leave one pixel between themselves and the thumb on either side.
    const double base = after ? across / 2 + t / 2 + 1 : across / 2 - t / 2 - 5;
    p.setPen(QPen(QColor(info.enableState == 0 ? 110 : 170, 110, 110), 1));
    if (info.enableState != 0) p.setPen(QPen(QColor(170, 170, 170), 1));
    for (int i = 0; i < count; ++i) {
        // Marks span the travel of the thumb's centre, not the full length. With a thumb of 20, a
        // travel of 200 and 5 marks they fall at 10, 60, 110, 160 and 210. A single mark goes in
        // the middle, which also avoids dividing by 0.
        const double at = t / 2 + (count > 1 ? travel * i / (count - 1) : travel / 2);
        if (horiz)
            p.drawLine(QPointF(at, base), QPointF(at, base + 4));
        else
            p.drawLine(QPointF(base, at), QPointF(base + 4, at));
    }
}

void ifkSlider::mousePressEvent(QMouseEvent* e) {
    e->accept(); // the press is claimed, so the drag and release follow
    if (!isEnabled() || e->button() != Qt::LeftButton) return;
    const int x = int(e->position().x());
    const int y = int(e->position().y());
    // Makes the value at the press the one to compare with, so pressing where the value already
    // stands reports no change.
    prevValue = mValue;
    if (LiveScroll)
        setValue(GetValueFromCoords(x, y));
    else
        ghostValue = GetValueFromCoords(x, y);
    ThumbPressed = true;
    QWidget::update();
    // Sent last, so with LiveScroll a listener can receive ValueChanged before DraggingStarted.
    emit DraggingStarted();
}

void ifkSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!isEnabled() || !(e->buttons() & Qt::LeftButton)) return;
    const int n = GetValueFromCoords(int(e->position().x()), int(e->position().y()));
    if (LiveScroll) {
        if (n != mValue) setValue(n);
    } else if (n != ghostValue) {
        // Only the ghost moves here; the value and its listeners stay untouched until the release.
        ghostValue = n;
        QWidget::update();
    }
}

void ifkSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Cleared before the value is set and even when the control was disabled during the drag, so
    // the ghost does not stay behind.
    ThumbPressed = false;
    if (isEnabled()) {
        if (!LiveScroll) setValue(GetValueFromCoords(int(e->position().x()), int(e->position().y())));
        // Follows setValue, so listeners already have the final value when the drag is reported as
        // over.
        emit DraggingStopped();
    }
    QWidget::update();
}

void ifkSlider::keyPressEvent(QKeyEvent* e) {
    int step = 10;
    if (NumTickMarks != 0) {
        // With tick marks one key press covers the range divided by their number: 0 to 100 with 5
        // marks gives 20. A result below 1, as when both bounds are equal, would leave the arrows
        // without effect, so 10 is used.
        step = framework::toInt32Saturating((double(Maximum) - double(Minimum)) / NumTickMarks);
        if (step < 1) step = 10;
    }
    // Shift turns the step into 1 for fine movement. It counts if either the current keyboard
    // state or the event reports it.
    const bool shift = QApplication::queryKeyboardModifiers() & Qt::ShiftModifier || e->modifiers() & Qt::ShiftModifier;
    // A step past the 32-bit range stops at its end; the setter then clamps to the bounds.
    auto moved = [this](int64_t delta) {
        return int32_t(std::clamp<int64_t>(int64_t(mValue) + delta, INT32_MIN, INT32_MAX));
    };
    switch (e->key()) {
    // Up and Down jump to the ends of the range; only Left and Right move by steps.
    case Qt::Key_Up: setValue(Maximum); break;
    case Qt::Key_Down: setValue(Minimum); break;
    case Qt::Key_Left: setValue(moved(shift ? -1 : -int64_t(step))); break;
    case Qt::Key_Right: setValue(moved(shift ? 1 : step)); break;
    default: break;
    }
    e->ignore(); // keys are passed on
}

void ifkSlider::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    hasFocus = true;
    QWidget::update();
}

void ifkSlider::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    hasFocus = false;
    QWidget::update();
}

void ifkSlider::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    QWidget::update();
}

void ifkSlider::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    QWidget::update();
}

void ifkSlider::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_opened) return;
    m_opened = true;
    // Takes the value the control is first shown with as already reported, so setting that same
    // value again in an Open handler signals nothing.
    prevValue = mValue;
    emit Open();
}

void ifkSlider::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The drawing state follows the window's activation and the control's enabled state.
    if (e->type() == QEvent::EnabledChange) QWidget::update();
}

bool ifkSlider::event(QEvent* e) {
    // The drawing state follows the activation of the window.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) QWidget::update();
    return QWidget::event(e);
}
