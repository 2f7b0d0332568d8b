/*
 * Shows messages through Qt widgets when a QApplication exists and on standard error otherwise,
 * and picks the window a dialog belongs to. Two window pointers are shared: the main window, set
 * by setMainWindowForTitle(), and the asking window, swapped in and out by AskingWindow;
 * dialogOwner() reads both. They are QPointers, so a destroyed window reads as null.
 */
#include "WidgetUi.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace framework {

namespace {

QPointer<QWidget>& registeredMainWindow() {
    static QPointer<QWidget> w;
    return w;
}

// The window of the innermost AskingWindow.
QPointer<QWidget>& askingWindow() {
    static QPointer<QWidget> w;
    return w;
}

// Also false while there is no application object yet, since qobject_cast of null gives null.
bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

class WidgetUi : public UiServices {
public:
    void messageBox(const QString& text) override {
        if (!haveWidgets()) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            std::fflush(stderr);
            return;
        }
        QString title = QGuiApplication::applicationDisplayName();
        if (title.isEmpty()) title = QCoreApplication::applicationName();
        QMessageBox::information(dialogOwner(), title, text);
    }

    void beep() override {
        if (haveWidgets()) QApplication::beep();
    }

    void quit() override { quitEventLoops(); }
    void quitWithFailure() override { quitEventLoops(1); }

    void setMainWindowTitle(const QString& title) override {
        if (title == m_title) return;
        // Kept even with no window registered; windowRegistered() applies it later.
        m_title = title;
        if (QWidget* w = registeredMainWindow()) w->setWindowTitle(title);
    }

    QString mainWindowTitle() const override { return m_title; }

    void windowRegistered(QWidget* w) {
        // With no title set yet, the window keeps its own caption.
        if (w && !m_title.isEmpty()) w->setWindowTitle(m_title);
    }

private:
    QString m_title;
};

WidgetUi& theWidgetUi() {
    static WidgetUi d;
    return d;
}

} // namespace

UiServices& widgetUi() { return theWidgetUi(); }

QWidget* dialogOwner(QWidget* asking) {
    if (!haveWidgets()) return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    // A hidden asking window is passed over, and the search goes on to the next candidate.
    if (QWidget* scoped = askingWindow(); scoped && scoped->window()->isVisible()) return scoped->window();
    if (asking && asking->window()->isVisible()) return asking->window();
    QWidget* main = registeredMainWindow();
    return main && main->isVisible() ? main : nullptr;
}

AskingWindow::AskingWindow(QWidget* window) : m_previous(askingWindow()) { askingWindow() = window; }

// Puts back what the constructor found, so scopes must end in the reverse order of their creation.
AskingWindow::~AskingWindow() { askingWindow() = m_previous; }

void setMainWindowForTitle(QWidget* window) {
    registeredMainWindow() = window;
    theWidgetUi().windowRegistered(window);
}

} // namespace framework
