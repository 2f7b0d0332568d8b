#pragma once
// What the widget and model benchmarks share: a program entry that runs them under a QApplication
// (offscreen unless a platform is chosen), a scratch folder for the run, a UiServices that shows
// nothing, and the loop that renders one widget per iteration.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

#include "framework/UiServices.h"

namespace benchutil {

// Counts the messages it is asked to show and keeps the title it is given.
class QuietUi : public framework::UiServices {
public:
    void messageBox(const QString& text) override {
        ++messages;
        last = text;
    }
    void beep() override {}
    void quit() override {}
    void setMainWindowTitle(const QString& t) override { title = t; }
    QString mainWindowTitle() const override { return title; }

    int messages = 0;
    QString last, title;
};

// One temporary folder for the whole run.
inline QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// Paints `widget` into an image of its size once per iteration.
inline void renderEachIteration(benchmark::State& state, QWidget& widget) {
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

// The whole main(): `setUp` runs once the application exists, `tearDown` after the last benchmark
// while it still does.
inline int runGuiBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {},
                            const std::function<void()>& tearDown = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setUp) setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown) tearDown();
    return 0;
}

} // namespace benchutil
