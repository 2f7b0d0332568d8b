/*
 * Turns a ring of fading spokes with a repeating timer that runs from the show event to the hide
 * event. Each tick moves the step and asks for a repaint; painting derives the rest from the step
 * and the widget's size.
 */
#include "ProgressWheel.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

ProgressWheel::ProgressWheel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &ProgressWheel::advance);
}

void ProgressWheel::advance() {
    m_step = (m_step + 1) % kSpokes;
    update();
}

void ProgressWheel::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_timer.start();
}

void ProgressWheel::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    m_timer.stop();
}

void ProgressWheel::paintEvent(QPaintEvent*) {
    const qreal outer = std::min(width(), height()) / 2.0 - 2;
    // A side under 12 pixels leaves less than 4 here, and nothing is drawn.
    if (outer < 4) return;
    const qreal inner = outer * 0.48;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen;
    pen.setWidthF(std::max<qreal>(2, outer * 0.2));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the step is darkest; those behind it fade out.
        const int behind = (m_step - i + kSpokes) % kSpokes;
        // With 12 spokes the opacity falls from 235 at the step to 45 for the spoke 11 behind.
        pen.setColor(QColor(64, 64, 64, 235 - behind * 190 / (kSpokes - 1)));
        p.setPen(pen);
        const qreal angle = qDegreesToRadians(i * 360.0 / kSpokes - 90);
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(dir * inner, dir * outer);
    }
}
