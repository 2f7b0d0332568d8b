// Start-up with a large database: from process start until the main window shows every person in
// its people grid, and the in-process part of it (preferences, loading the list, the window and its
// grid fill).
//
// The process-level figure re-runs this program in a child mode that does what the program does at
// start (application object, plug-ins, file types, the application's open event) and exits as soon
// as the grid is filled and the window shown; the parent times the child from spawn to exit.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench_util.h"
#include "framework/FolderItem.h"
#include "framework/PluginHost.h"
#include "generator.h"
#include "mainwindow/App.h"
#include "mainwindow/MainUiServices.h"
#include "mainwindow/Window1.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "widgets/CGridSort.h"

namespace {

QString g_home; // scratch HOME holding Documents/lindvar.eyk
QString g_self; // this program
int g_persons = 100000;

void resetProgram() {
    Window1::destroyInstance();
    QApplication::processEvents();
    Module1::activePerson = nullptr;
    Module1::setPersonulisti(nullptr);
    Module1::db = nullptr;
    Module1::dbfile = nullptr;
    Module1::lndvdb = nullptr;
    Module1::preferences = nullptr;
    Module1::cachecontrol = nullptr;
}

// In process: the application's open event until the window shows the filled grid.
void BM_OpenEventToFilledGrid(benchmark::State& state) {
    MainUiServices ui;
    framework::setUi(&ui);
    for (auto _ : state) {
        state.PauseTiming();
        resetProgram();
        state.ResumeTiming();
        App app;
        app.Event_Open();
        QApplication::processEvents();
        Window1* w = Window1::existing();
        if (!w || !w->isVisible() || w->folkGrid->rowCount() != g_persons) {
            state.SkipWithError("the grid does not show every person");
            break;
        }
    }
    resetProgram();
    framework::setUi(nullptr);
}
BENCHMARK(BM_OpenEventToFilledGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

// Whole process: spawn, start-up, window with the filled grid, exit.
void BM_ProcessStartToFilledGrid(benchmark::State& state) {
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", g_home);
        env.insert("XDG_CONFIG_HOME", g_home + "/.config");
        env.insert("XDG_DOCUMENTS_DIR", g_home + "/Documents");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        child.start(g_self, {"--startup-child"});
        child.waitForFinished(60000);
        const double seconds = t.nsecsElapsed() / 1e9;
        const QByteArray out = child.readAllStandardOutput().trimmed();
        if (child.exitCode() != 0 || out != QByteArray::number(g_persons)) {
            state.SkipWithError("the child did not show every person");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProcessStartToFilledGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The child: what main() does, then report the row count and leave.
int runStartupChild(int argc, char** argv) {
    QApplication application(argc, argv);
    framework::loadPlugins();
    FileTypes::registerTypes();
    MainUiServices ui;
    framework::setUi(&ui);
    App app;
    app.Event_Open();
    QApplication::processEvents();
    Window1* w = Window1::existing();
    const int rows = w && w->isVisible() ? w->folkGrid->rowCount() : -1;
    std::printf("%d\n", rows);
    std::fflush(stdout);
    std::_Exit(0); // the figure ends at the shown window, not at the teardown
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--startup-child") return runStartupChild(argc, argv);

    static QTemporaryDir home;
    g_home = home.path();
    QDir().mkpath(g_home + "/Documents");
    QDir().mkpath(g_home + "/.config");
    qputenv("HOME", g_home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (g_home + "/.config").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (g_home + "/Documents").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_persons = benchutil::personsToGenerate(g_persons);

    QApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    framework::loadPlugins();
    FileTypes::registerTypes();

    const QString db = g_home + "/Documents/lindvar.eyk";
    const benchgen::Summary made = benchutil::generateDatabaseOrSay(db, g_persons);
    if (!made.ok) return 1;
    resetProgram();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
