// The person picker and the person editor over a large database: the picker lists every person,
// a three-letter search refills it, and OK in the editor saves a person of the people list
// (writing back the form, the row, and the list's entries of that person).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench_util.h"
#include "editors/winEinstaklingur.h"
#include "editors/winLeit.h"
#include "generator.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSearchField.h"

namespace {

int g_persons = 100000;

// One accepted search in a shown picker, with the grid's visible rows painted.
void pickerSearch(benchmark::State& state, const QString& text, const QString& between) {
    winLeit w;
    w.show();
    QApplication::processEvents();
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.ifkSearchField1->setText(between); // the grid holds another result before each search
        w.ifkSearchField1_TextChanged();
        QApplication::processEvents();
        w.ifkSearchField1->setText(text);
        state.ResumeTiming();
        w.ifkSearchField1_TextChanged();
        w.folkGrid->viewport()->repaint();
        rows += w.folkGrid->rowCount();
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}

void BM_PickerListsEveryone(benchmark::State& state) { pickerSearch(state, "%", "Zzq"); }
BENCHMARK(BM_PickerListsEveryone)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PickerThreeLetters(benchmark::State& state) { pickerSearch(state, "Jon", "%"); }
BENCHMARK(BM_PickerThreeLetters)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PickerThreeLettersWide(benchmark::State& state) { pickerSearch(state, "son", "%"); }
BENCHMARK(BM_PickerThreeLettersWide)->Unit(benchmark::kMillisecond)->Iterations(10);

// OK in the editor of a listed person whose nickname was changed.
void BM_EditorSave(benchmark::State& state) {
    auto list = Module1::personulisti();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int position = 1 + (n * 7919) % list->count();
        // The person as the main window hands it over: read anew, not the listed object.
        auto listed = list->get(position);
        EtPersonuListi fresh(QStringLiteral("select * from person where id = ?"), {listed->getId()});
        auto person = fresh.get(1);
        winEinstaklingur w;
        w.person = person;
        w.fillForm(*person);
        w.efNickname->setText("Nick " + QString::number(++n));
        state.ResumeTiming();
        w.pbOK_Action();
        state.PauseTiming();
        if (!w.ok || list->get(position) != person) state.SkipWithError("not saved into the list");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_persons = benchutil::personsToGenerate(g_persons);
    QApplication app(argc, argv);
    benchutil::QuietUi ui;
    framework::setUi(&ui);
    const benchgen::Summary made =
        benchutil::generateDatabaseOrSay(benchutil::scratch().filePath("bench.eyk"), g_persons);
    if (!made.ok) return 1;
    Module1::setPersonulisti(std::make_shared<EtPersonuListi>(QStringLiteral("select * from person order by f_nafn")));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Module1::setPersonulisti(nullptr);
    framework::setUi(nullptr);
    return ui.messages > 0 ? 1 : 0;
}
