#include "UtilityButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "resources/NamedPictures.h"

namespace {

constexpr int kButtonHeight = 22;
constexpr int kFallbackWidth = 19;

// A state's picture: the named picture, its mask filled from the named mask picture.
framework::PicturePtr withMask(const framework::PicturePtr& face, const framework::PicturePtr& maskPicture) {
    if (!face) return nullptr;
    framework::PicturePtr mask = face->mask(); // made when the picture has none
    if (maskPicture && mask) {
        QPainter p(&mask->image());
        p.drawImage(QPoint(0, 0), maskPicture->image());
    }
    return face;
}

} // namespace

UtilityButton::UtilityButton(QWidget* parent, int type) : QWidget(parent), Type(type) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    resize(kFallbackWidth, kButtonHeight);
}

void UtilityButton::Prepare() {
    switch (Type) {
    case 0:
        NormalPicture = withMask(x_AddImage(), x_Add_mask());
        PressedPicture = withMask(x_Add_Pressed(), x_Add_Pressed_mask());
        DisabledPicture = withMask(x_Add_Disabled(), x_Add_Disabled_mask());
        break;
    case 1:
        NormalPicture = withMask(x_RemoveImage(), x_Remove_mask());
        PressedPicture = withMask(x_Remove_Pressed(), x_Remove_Pressed_mask());
        DisabledPicture = withMask(x_Remove_Disabled(), x_Remove_Disabled_mask());
        break;
    case 2:
        NormalPicture = withMask(x_ActionImage(), x_Action_mask());
        PressedPicture = withMask(x_Action_Pressed(), x_Action_Pressed_mask());
        DisabledPicture = withMask(x_ActionImage(), x_Action_mask());
        break;
    default: return; // not a kind of button: pictures and size stay
    }
    const int w = NormalPicture && NormalPicture->width() > 0 ? NormalPicture->width() : kFallbackWidth;
    setFixedSize(w, kButtonHeight);
}

void UtilityButton::SetType(int type) {
    Type = type;
    Prepare();
    update();
}

void UtilityButton::open() {
    if (m_opened) return;
    m_opened = true;
    Prepare();
    update();
    if (Open) Open();
}

void UtilityButton::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    open();
}

framework::PicturePtr UtilityButton::currentPicture() const {
    if (!isEnabled()) return DisabledPicture;
    return Pressed && MouseIn ? PressedPicture : NormalPicture;
}

void UtilityButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (framework::PicturePtr pic = currentPicture())
        p.drawImage(QPoint(0, 0), pic->composed());
    else
        drawFallback(p);
}

// Drawn when the named picture cannot be loaded: a plain rounded button with a plus, a minus or
// a gear-like dot, so the button stays usable.
void UtilityButton::drawFallback(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool down = enabled && Pressed && MouseIn;
    p.setPen(QColor(140, 140, 140));
    p.setBrush(down ? QColor(190, 190, 190) : QColor(245, 245, 245));
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0), 3, 3);
    p.setPen(QPen(enabled ? QColor(60, 60, 60) : QColor(170, 170, 170), 2));
    const QPointF c(width() / 2.0, height() / 2.0);
    if (Type == 0 || Type == 1) p.drawLine(QPointF(c.x() - 4, c.y()), QPointF(c.x() + 4, c.y()));
    if (Type == 0) p.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x(), c.y() + 4));
    if (Type == 2) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 4, 4);
    }
}

void UtilityButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    Pressed = true;
    MouseIn = true;
    update();
}

void UtilityButton::mouseMoveEvent(QMouseEvent* e) {
    if (Pressed) {
        // While pressed, leaving and re-entering the button shows the normal and pressed faces.
        const bool in = rect().contains(e->position().toPoint());
        if (in != MouseIn) {
            MouseIn = in;
            update();
        }
        return;
    }
    MouseIn = true;
}

void UtilityButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !Pressed) return;
    Pressed = false;
    update();
    // Only a release over the button clicks it, and never while it is disabled.
    const QPoint p = e->position().toPoint();
    if (isEnabled() && rect().contains(p) && Action) Action();
}

void UtilityButton::enterEvent(QEnterEvent*) {
    MouseIn = true;
    update();
}

void UtilityButton::leaveEvent(QEvent*) {
    MouseIn = false;
    update();
}

void UtilityButton::keyPressEvent(QKeyEvent* e) { e->ignore(); }
