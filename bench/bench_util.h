#pragma once
// What the widget and model benchmarks share: a program entry that runs them under a QApplication
// (offscreen unless a platform is chosen), a scratch folder for the run with generated databases
// and a portrait, a UiServices that shows nothing, and the loop that renders one widget per
// iteration.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "framework/FolderItem.h"
#include "framework/UiServices.h"
#include "generator.h"
#include "model/EtDB.h"
#include "resources/Module1.h"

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

// How many persons the run's generated database has: EYK_BENCH_PERSONS when set, else `fallback`.
inline int personsToGenerate(int fallback) {
    return qEnvironmentVariableIsSet("EYK_BENCH_PERSONS") ? qEnvironmentVariableIntValue("EYK_BENCH_PERSONS")
                                                          : fallback;
}

// One generated database per size, made once per run; connects Module1 to it.
inline void useGeneratedDatabase(int persons) {
    static std::map<int, QString> made;
    auto it = made.find(persons);
    if (it == made.end()) {
        const QString path = scratch().filePath(QStringLiteral("gen%1.eyk").arg(persons));
        auto s = benchgen::generateDatabase(path, persons, 7);
        if (!s.ok) qFatal("generator failed: %s", qPrintable(s.error));
        it = made.emplace(persons, path).first;
    }
    if (!Module1::dbfile || Module1::dbfile->path() != it->second) {
        Module1::lndvdb = std::make_shared<framework::FolderItem>(it->second);
        EtDB connect;
    }
}

// Generates a database of `persons` persons at `path`; says on stderr why when it cannot.
inline benchgen::Summary generateDatabaseOrSay(const QString& path, int persons) {
    const benchgen::Summary made = benchgen::generateDatabase(path, persons);
    if (!made.ok) std::fprintf(stderr, "cannot make the database: %s\n", qPrintable(made.error));
    return made;
}

// A 600 by 800 JPEG portrait in the scratch folder; returns its path.
inline QString writePortrait() {
    const QString path = scratch().filePath(QStringLiteral("portrait.jpg"));
    QImage portrait(600, 800, QImage::Format_RGB32);
    portrait.fill(QColor(90, 120, 150));
    portrait.save(path, "JPEG");
    return path;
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
