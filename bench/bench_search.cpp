// One keystroke in the people search over a large database: the field's text event runs the query
// of the current scope and refills the people grid, which is then painted. The text goes back and
// forth between two searchable texts, one key at a time (a letter typed, then erased).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

#include "framework/PluginHost.h"
#include "generator.h"
#include "mainwindow/App.h"
#include "mainwindow/MainUiServices.h"
#include "mainwindow/Window1.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSearchField.h"

namespace {

int g_persons = 100000;
Window1* g_window = nullptr;

// A key typed into a widget as the user types it: press and release.
void key(QWidget* w, int code, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) key(w, c.toUpper().unicode(), QString(c));
}

void chooseScope(const QString& caption) {
    for (QAction* a : g_window->ifkSearchField1->Menu()->actions())
        if (a->text() == caption) g_window->ifkSearchField1_MenuAction(a);
}

void setText(const QString& text) {
    QLineEdit* edit = g_window->ifkSearchField1->editField();
    edit->setFocus();
    while (!edit->text().isEmpty()) key(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

// Alternates "<base>" and "<base><extra>": every timed step is one key. With `betweenKeys`, that
// runs untimed before each key (an edit the user makes between two searches).
void keystrokes(benchmark::State& state, const QString& scope, const QString& base, QChar extra,
                const std::function<void()>& betweenKeys = {}) {
    chooseScope(scope);
    setText(base);
    QLineEdit* edit = g_window->ifkSearchField1->editField();
    bool typed = false;
    long rows = 0;
    double idle = 0;
    for (auto _ : state) {
        if (betweenKeys) {
            state.PauseTiming();
            betweenKeys();
            state.ResumeTiming();
        }
        if (typed)
            key(edit, Qt::Key_Backspace);
        else
            typeText(edit, QString(extra));
        // The grid as the user then sees it: its visible rows painted.
        g_window->folkGrid->viewport()->repaint();
        typed = !typed;
        rows += g_window->folkGrid->rowCount();
        // What the event loop does next, before the user's next key (e.g. freeing the replaced
        // list): timed apart, since the user already sees the result.
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        QApplication::processEvents();
        idle += double(t.nsecsElapsed());
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.counters["idle_ms"] = idle / 1e6 / double(state.iterations());
    setText(QString());
}

void BM_KeystrokeFirstName(benchmark::State& state) {
    keystrokes(state, Tungumal::kFirstName(), "Jo", 'n'); // "Jo" / "Jon"
}
BENCHMARK(BM_KeystrokeFirstName)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_KeystrokeShortText(benchmark::State& state) {
    keystrokes(state, Tungumal::kFirstName(), "a", 'n'); // "a" (no search) / "an": the widest result
}
BENCHMARK(BM_KeystrokeShortText)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_KeystrokeLastName(benchmark::State& state) {
    keystrokes(state, Tungumal::kLastName(), "so", 'n'); // "so" / "son": about half of all persons
}
BENCHMARK(BM_KeystrokeLastName)->Unit(benchmark::kMillisecond)->Iterations(20);

// A person of the list is changed and saved before each key, as an editor does.
void BM_KeystrokeLastNameAfterSave(benchmark::State& state) {
    int n = 0;
    keystrokes(state, Tungumal::kLastName(), "so", 'n', [&n] {
        auto list = Module1::personulisti();
        if (!list || list->count() == 0) return;
        auto person = list->get(1 + (n * 7919) % list->count());
        person->setMemo("Changed " + QString::number(++n));
        person->save();
    });
}
BENCHMARK(BM_KeystrokeLastNameAfterSave)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_KeystrokeEverything(benchmark::State& state) { keystrokes(state, Tungumal::kFindEverything(), "Hel", 'g'); }
BENCHMARK(BM_KeystrokeEverything)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EmptiedFieldReloadsAll(benchmark::State& state) {
    chooseScope(Tungumal::kFirstName());
    QLineEdit* edit = g_window->ifkSearchField1->editField();
    for (auto _ : state) {
        state.PauseTiming();
        setText("Jon");
        state.ResumeTiming();
        while (!edit->text().isEmpty()) key(edit, Qt::Key_Backspace);
        g_window->folkGrid->viewport()->repaint();
    }
    state.counters["rows"] = g_window->folkGrid->rowCount();
}
BENCHMARK(BM_EmptiedFieldReloadsAll)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    static QTemporaryDir home;
    QDir().mkpath(home.path() + "/Documents");
    QDir().mkpath(home.path() + "/.config");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsSet("EYK_BENCH_PERSONS")) g_persons = qEnvironmentVariableIntValue("EYK_BENCH_PERSONS");

    QApplication app(argc, argv);
    framework::loadPlugins();
    FileTypes::registerTypes();
    const benchgen::Summary made = benchgen::generateDatabase(home.path() + "/Documents/lindvar.eyk", g_persons);
    if (!made.ok) {
        std::fprintf(stderr, "cannot make the database: %s\n", qPrintable(made.error));
        return 1;
    }
    Module1::db = nullptr;
    Module1::dbfile = nullptr;
    Module1::lndvdb = nullptr;

    MainUiServices ui;
    framework::setUi(&ui);
    App application;
    application.Event_Open();
    QApplication::processEvents();
    g_window = Window1::existing();
    if (!g_window || g_window->folkGrid->rowCount() != g_persons) {
        std::fprintf(stderr, "the main window does not show the database\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window1::destroyInstance();
    framework::setUi(nullptr);
    return 0;
}
