/*
 * Computes positions for controls and windows as plain rectangle arithmetic and applies the window
 * results to live widgets. placeOnScreen and keepOnScreen both grow the client size by
 * frameMargins, pass that frame through fitInto, shrink the result back to a client size, resize
 * if needed and then move. An application-wide event filter, switched by placeWindowsOnScreen,
 * calls placeOnScreen at a window's first show and marks the window, so later shows leave it where
 * it is.
 */
#include "widgets/DesignLayout.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace DesignLayout {

// With neither R nor B locked the rectangle comes back unchanged. For left 10, width 100 and dw
// 30, L and R together give width 130, while R alone gives left 40; a dw of -150 with both stops
// at width 0.
QRect anchored(const QRect& design, int locks, int dw, int dh) {
    QRect r = design;
    if ((locks & L) && (locks & R))
        r.setWidth(std::max(0, design.width() + dw));
    else if (locks & R)
        r.moveLeft(design.left() + dw);
    if ((locks & T) && (locks & B))
        r.setHeight(std::max(0, design.height() + dh));
    else if (locks & B)
        r.moveTop(design.top() + dh);
    return r;
}

QFont systemFont(int pixels) {
    QFont f = QApplication::font();
    f.setBold(false);
    f.setItalic(false);
    return systemFont(f, pixels);
}

QFont systemFont(QFont base, int pixels) {
    base.setPixelSize(std::max(1, pixels));
    return base;
}

QRect fitInto(const QRect& frame, const QRect& area, const QSize& minimum) {
    if (area.isEmpty()) return frame;
    // The minimum is applied last, so it wins over the area's size.
    QRect r(frame.topLeft(), frame.size().boundedTo(area.size()).expandedTo(minimum));
    // Right and bottom are corrected before left and top, so the top-left corner wins for an
    // oversized frame. In an area spanning 0 to 999, a frame at 900 that is 300 wide moves to 700;
    // one 1200 wide goes to -200 and then back to 0.
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

namespace {

QMargins marginsOf(const QWidget* w) {
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

bool placedWindowType(const QWidget* w) {
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool: return true;
    default: return false;
    }
}

// Places each window when it is first shown: the show event comes before the window appears.
class WindowPlacer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && placedWindowType(w) && !w->property(kPlaced).toBool()) {
                // Marked before placing, so a show event raised during placement cannot place the
                // window again.
                w->setProperty(kPlaced, true);
                placeOnScreen(w);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char* kPlaced = "eykPlacedOnScreen";
};

} // namespace

QMargins frameMargins(const QWidget* window) {
    if (window && window->isVisible()) {
        const QMargins own = marginsOf(window);
        // All-zero margins count as no answer, and the search goes on to other windows.
        if (!own.isNull()) return own;
    }
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || !placedWindowType(w)) continue;
        const QMargins m = marginsOf(w);
        if (!m.isNull()) return m;
    }
    return {};
}

void placeOnScreen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    const QMargins m = frameMargins(window);
    QWidget* from = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    if (from == window || (from && !from->isVisible())) from = nullptr;
    const bool moved = window->testAttribute(Qt::WA_Moved);

    QScreen* screen = nullptr;
    // screenAt gives null when the centre lies on no screen; the fallbacks below then choose one.
    if (moved) screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen && from) screen = from->screen();
    if (!screen) screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();

    // For a window, pos() and move() include the frame while size() and resize() exclude it, hence
    // the margins.
    QRect frame(window->pos(), window->size().grownBy(m));
    if (!moved) frame.moveCenter(from ? from->frameGeometry().center() : area.center());
    QRect fitted = fitInto(frame, area, window->minimumSize().grownBy(m));
    const QSize client = fitted.size().shrunkBy(m);
    if (client != window->size()) {
        window->resize(client);
        // The window may keep a size of its own (a layout's minimum): place what it took.
        fitted = fitInto(QRect(fitted.topLeft(), window->size().grownBy(m)), area);
    }
    window->move(fitted.topLeft());
}

void keepOnScreen(QWidget* window) {
    if (!window || !window->isWindow() || !window->isVisible()) return;
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins m = frameMargins(window);
    const QRect frame(window->pos(), window->size().grownBy(m));
    QRect fitted = fitInto(frame, area, window->minimumSize().grownBy(m));
    if (fitted == frame) return;
    const QSize client = fitted.size().shrunkBy(m);
    if (client != window->size()) {
        window->resize(client);
        fitted = fitInto(QRect(fitted.topLeft(), window->size().grownBy(m)), area);
    }
    window->move(fitted.topLeft());
}

void placeWindowsOnScreen(bool on) {
    // The QPointer clears itself when the application deletes its child placer, so it never
    // dangles.
    static QPointer<WindowPlacer> placer;
    if (on && !placer && qApp) {
        placer = new WindowPlacer(qApp);
        qApp->installEventFilter(placer);
    } else if (!on) {
        delete placer.data();
    }
}

} // namespace DesignLayout
