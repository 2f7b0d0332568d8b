#include "UiServices.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace framework {

namespace {

class HeadlessUi : public UiServices {
public:
    void messageBox(const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    void beep() override {}
    void quit() override { quitEventLoops(); }
    void quitWithFailure() override { quitEventLoops(1); }
    void setMainWindowTitle(const QString& title) override { m_title = title; }
    QString mainWindowTitle() const override { return m_title; }

private:
    QString m_title;
};

HeadlessUi& headlessUi() {
    static HeadlessUi h;
    return h;
}

UiServices*& installedDefault() {
    static UiServices* s = nullptr;
    return s;
}

UiServices*& installed() {
    static UiServices* s = nullptr;
    return s;
}

} // namespace

void quitEventLoops(int exitCode) {
    // Leaves every running event loop; with none running yet (a failure during start-up) the
    // program ends here, since a later exec() would otherwise run on as if nothing happened.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(exitCode);
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(exitCode);
}

UiServices& defaultUi() {
    UiServices* s = installedDefault();
    return s ? *s : headlessUi();
}

void setDefaultUi(UiServices* services) { installedDefault() = services; }

UiServices& ui() {
    UiServices* s = installed();
    return s ? *s : defaultUi();
}

void setUi(UiServices* services) { installed() = services; }

} // namespace framework
