// The GEDCOM export of generated databases (1,000, 10,000 and 100,000 persons), the whole pass as
// the export window and eyk_gedexport run it, on a fiber: the families worked out, the persons
// read a batch at a time with their facts, the file streamed to a temporary file and put in place.
// Aim: 100,000 persons under 3 s.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <map>

#include "bench_util.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "generator.h"
#include "model/EtDB.h"
#include "reports/GedcomExport.h"
#include "resources/Module1.h"

namespace {

benchutil::QuietUi g_ui;
using benchutil::scratch;

void BM_GedcomExport(benchmark::State& state) {
    framework::setUi(&g_ui);
    const int persons = int(state.range(0));
    benchutil::useGeneratedDatabase(persons);
    const QString out = scratch().filePath(QStringLiteral("export%1.ged").arg(persons));
    GedcomExport::Result result;
    for (auto _ : state) {
        framework::FunctionThread fiber([&] { result = GedcomExport().run(out); });
        fiber.Run();
        while (fiber.isRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!result.ok) state.SkipWithError(qPrintable(result.error));
    }
    state.counters["persons"] = result.persons;
    state.counters["families"] = result.families;
    state.counters["MB"] = double(QFileInfo(out).size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * persons);
}
BENCHMARK(BM_GedcomExport)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (Module1::db) Module1::db->close();
    Module1::db.reset();
    framework::setUi(nullptr);
    return 0;
}
