// The fact panes and their pickers on a generated file of 100,000 persons (about 300,000
// residences, sources and information items):
// - BM_SwitchToPane: the main window switches to a fact pane with another person active each
//   iteration (the pane made, filled and painted);
// - BM_PickerOpen: a residence or source picker made, filled with every distinct residence or
//   text (or every source row) and painted;
// - BM_PickerKeystroke: one change of the picker's search text, the list refilled and painted.
#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench_util.h"
#include "factpanes/FactPanes.h"
#include "factpanes/winBusetuLeit.h"
#include "factpanes/winHeimildaleit.h"
#include "generator.h"
#include "mainwindow/App.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSearchField.h"
#include "widgets/ifkSegmentView.h"

namespace {

constexpr int kPersons = 100000;
benchutil::QuietUi g_ui;
benchgen::Summary g_made;
Window1* g_window = nullptr; // made by the program's start in makeFile()

void makeFile() {
    framework::setUi(&g_ui);
    FileTypes::registerTypes();
    const QString path = benchutil::scratch().filePath(QStringLiteral("factpanes.eyk"));
    g_made = benchgen::generateDatabase(path, kPersons, 1);
    if (!g_made.ok) qFatal("generator failed: %s", qPrintable(g_made.error));
    registerFactPanes(window1Links());
    App app;
    app.Event_Open();
    QApplication::processEvents();
    g_window = Window1::existing();
}

// Paints a widget once, as a screen update would.
void paint(QWidget* w) {
    QPixmap target(w->size());
    w->render(&target);
    benchmark::DoNotOptimize(target.cacheKey());
}

const char* const kPaneNames[] = {"", "", "", "text", "media", "residence", "sources", "information"};

void BM_SwitchToPane(benchmark::State& state) {
    Window1* w = g_window;
    const int segment = int(state.range(0));
    state.SetLabel(kPaneNames[segment]);
    int id = 1;
    for (auto _ : state) {
        state.PauseTiming();
        EtPersonuListi one(QStringLiteral("select * from person where id = ?"), {id});
        Module1::activePerson = one.get(1);
        id = (id + 7919) % kPersons + 1; // a prime step visits persons all over the file
        // Another pane first, so each iteration makes the pane anew.
        w->ifkMenu_Action(w->ifkMenu->Segment[size_t(segment == 3 ? 7 : 3)]);
        QApplication::processEvents();
        state.ResumeTiming();
        w->ifkMenu_Action(w->ifkMenu->Segment[size_t(segment)]);
        paint(w->workContainer);
    }
}
BENCHMARK(BM_SwitchToPane)->DenseRange(3, 7)->Unit(benchmark::kMillisecond)->ArgName("segment");

// 0: residence picker, 1: source picker over distinct texts, 2: source picker over every row.
const char* const kPickerNames[] = {"residences", "source texts", "all sources"};

struct Picker {
    explicit Picker(int kind) {
        if (kind == 0) {
            auto* p = new winBusetuLeit();
            p->fill();
            window = p;
            search = p->ifkSearchField1;
            refill = [p] { p->ifkSearchField1_TextChanged(); };
        } else {
            auto* p = new winHeimildaleit();
            if (kind == 1)
                p->fillDistinct();
            else
                p->fillAll();
            window = p;
            search = p->ifkSearchField1;
            refill = [p] { p->ifkSearchField1_TextChanged(); };
        }
    }
    ~Picker() { delete window; }
    Picker(const Picker&) = delete;
    Picker& operator=(const Picker&) = delete;
    QWidget* window = nullptr;
    ifkSearchField* search = nullptr;
    std::function<void()> refill;
};

void BM_PickerOpen(benchmark::State& state) {
    state.SetLabel(kPickerNames[state.range(0)]);
    for (auto _ : state) {
        auto p = std::make_unique<Picker>(int(state.range(0)));
        paint(p->window);
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickerOpen)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->ArgName("picker");

void BM_PickerKeystroke(benchmark::State& state) {
    state.SetLabel(kPickerNames[state.range(0)]);
    Picker p(int(state.range(0)));
    // What a user types and deletes again: every step is one keystroke.
    const QStringList steps = {"r", "re", "rey", "reyk", "rey", "re", "r", "", "c", "ch", "c", ""};
    int i = 0;
    for (auto _ : state) {
        p.search->setText(steps[i++ % steps.size()]);
        p.refill();
        paint(p.window);
    }
}
BENCHMARK(BM_PickerKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->ArgName("picker");

} // namespace

int main(int argc, char** argv) {
    return benchutil::runGuiBenchmarks(
        argc, argv,
        [] {
            makeFile();
            std::printf("file of %d persons: %d residences, %d sources, %d information items, %d media items\n",
                        g_made.persons, g_made.residences, g_made.sources, g_made.information, g_made.media);
        },
        [] {
            Window1::destroyInstance();
            if (Module1::db) Module1::db->close();
            Module1::db.reset();
            framework::setUi(nullptr);
        });
}
