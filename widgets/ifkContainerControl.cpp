/*
 * Stores the position on the first show event only; m_opened makes later shows leave BaseX and
 * BaseY as they are.
 */
#include "ifkContainerControl.h"

#include "InterfaceKitSupport.h"

ifkContainerControl::ifkContainerControl(QWidget* parent) : QWidget(parent) {}

void ifkContainerControl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_opened) {
        m_opened = true;
        handleOpen();
    }
}

void ifkContainerControl::handleOpen() {
    const QPoint p = InterfaceKitSupport::leftTop(this);
    BaseX = p.x();
    BaseY = p.y();
}
