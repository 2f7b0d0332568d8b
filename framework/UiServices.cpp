#include "UiServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace framework {

namespace {

QPointer<QWidget>& registeredMainWindow() {
    static QPointer<QWidget> w;
    return w;
}

bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

class DefaultUi : public UiServices {
public:
    void messageBox(const QString& text) override {
        if (!haveWidgets()) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            std::fflush(stderr);
            return;
        }
        QString title = QGuiApplication::applicationDisplayName();
        if (title.isEmpty()) title = QCoreApplication::applicationName();
        QWidget* parent = registeredMainWindow();
        if (parent && !parent->isVisible()) parent = nullptr;
        QMessageBox::information(parent, title, text);
    }

    void beep() override {
        if (haveWidgets()) QApplication::beep();
    }

    void quit() override {
        // Leaves every running event loop; with none running yet (a failure during start-up) the
        // program ends here, since a later exec() would otherwise run on as if nothing happened.
        if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) {
            QCoreApplication::exit(0);
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        std::exit(0);
    }

    void setMainWindowTitle(const QString& title) override {
        if (title == m_title) return;
        m_title = title;
        if (QWidget* w = registeredMainWindow()) w->setWindowTitle(title);
    }

    QString mainWindowTitle() const override { return m_title; }

    void windowRegistered(QWidget* w) {
        if (w && !m_title.isEmpty()) w->setWindowTitle(m_title);
    }

private:
    QString m_title;
};

DefaultUi& defaultUi() {
    static DefaultUi d;
    return d;
}

UiServices*& installed() {
    static UiServices* s = nullptr;
    return s;
}

} // namespace

UiServices& ui() {
    UiServices* s = installed();
    return s ? *s : defaultUi();
}

void setUi(UiServices* services) { installed() = services; }

void setMainWindowForTitle(QWidget* window) {
    registeredMainWindow() = window;
    defaultUi().windowRegistered(window);
}

} // namespace framework
