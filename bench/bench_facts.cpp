// A person's facts as the fact panes read them: the marriages, residences, sources, information
// items, media items and picture tags of one person, each loaded into its record list with the
// pane's own select, on a generated file of 100,000 persons with about 300,000 rows in each fact
// table. Each iteration reads the facts of another person, spread over the whole file.
//
// BM_PersonFacts/<table>/1 runs on the file as the program opens it (with its indexes);
// BM_PersonFacts/<table>/0 on a copy whose fact indexes were dropped, for comparison.
#include <benchmark/benchmark.h>

#include <QFile>
#include <functional>

#include "bench_util.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "generator.h"
#include "model/EtBuseta.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtMidill.h"
#include "model/EtPersonaIMynd.h"
#include "resources/Module1.h"

namespace {

constexpr int kPersons = 100000;

benchutil::QuietUi g_ui;
QString g_indexed, g_bare;
benchgen::Summary g_made;

void makeFiles() {
    framework::setUi(&g_ui);
    g_indexed = benchutil::scratch().filePath(QStringLiteral("facts.eyk"));
    g_made = benchgen::generateDatabase(g_indexed, kPersons, 1);
    if (!g_made.ok) qFatal("generator failed: %s", qPrintable(g_made.error));
    Module1::db->close();
    Module1::db.reset();
    Module1::dbfile.reset();

    // The copy without the fact indexes is opened straight through the database class, so the
    // facade's schema step does not make them again.
    g_bare = benchutil::scratch().filePath(QStringLiteral("facts-bare.eyk"));
    QFile::copy(g_indexed, g_bare);
    framework::Database bare(g_bare);
    bare.connect();
    for (const char* index : {"idx_giftingar_person", "idx_giftingar_maki", "idx_buseta_persid", "idx_heimildir_persid",
                              "idx_upplysingar_persid", "idx_midill_perstengsl", "idx_personinpicture_personid",
                              "idx_personinpicture_mediaid"})
        bare.execute(QStringLiteral("drop index ") + QString::fromLatin1(index));
    bare.close();
}

void useFile(bool indexed) {
    const QString& path = indexed ? g_indexed : g_bare;
    if (Module1::db && Module1::db->isConnected() && Module1::dbfile && Module1::dbfile->path() == path) return;
    if (Module1::db) Module1::db->close();
    auto file = std::make_shared<framework::FolderItem>(path);
    if (indexed) {
        Module1::lndvdb = file;
        EtDB connect;
        return;
    }
    Module1::db = std::make_shared<framework::Database>(path);
    Module1::db->connect();
    Module1::dbfile = Module1::lndvdb = file;
}

// The pane's list of one kind for the person `id`; returns its count.
struct Kind {
    const char* name;
    std::function<int(const QString& id)> load;
};

const Kind kKinds[] = {
    {"marriages",
     [](const QString& id) {
         return EtGiftingaListi("select * from giftingar where person = " + id + " or maki = " + id).count();
     }},
    {"residences", [](const QString& id) { return EtBusetuListi("select * from buseta where persid=" + id).count(); }},
    {"sources",
     [](const QString& id) { return EtHeimildaListi("select * from heimildir where persid=" + id).count(); }},
    {"information",
     [](const QString& id) { return EtInformationList("select * from upplysingar where persid=" + id).count(); }},
    {"media",
     [](const QString& id) {
         return EtMidlalisti("select * from midill where perstengsl = " + id + " order by tegund").count();
     }},
    {"tags",
     [](const QString& id) {
         return EtPersonaIMyndListi("select * from personinpicture where personid=" + id).count();
     }},
};

void BM_PersonFacts(benchmark::State& state) {
    const Kind& kind = kKinds[state.range(0)];
    useFile(state.range(1) == 1);
    state.SetLabel(kind.name);
    int id = 1;
    long rows = 0;
    for (auto _ : state) {
        rows += kind.load(QString::number(id));
        id = (id + 7919) % kPersons + 1; // a prime step visits persons all over the file
    }
    if (rows == 0) state.SkipWithError("no rows read");
    state.counters["rows/person"] = benchmark::Counter(double(rows) / double(state.iterations()));
}
BENCHMARK(BM_PersonFacts)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1}})
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"table", "indexed"});
BENCHMARK(BM_PersonFacts)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0}})
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"table", "indexed"})
    ->Iterations(20);

// All six lists of one person, as a pane switch after a click in the people grid might read them.
void BM_AllFactsOfAPerson(benchmark::State& state) {
    useFile(true);
    int id = 1;
    for (auto _ : state) {
        const QString n = QString::number(id);
        int rows = 0;
        for (const Kind& kind : kKinds) rows += kind.load(n);
        benchmark::DoNotOptimize(rows);
        id = (id + 7919) % kPersons + 1;
    }
}
BENCHMARK(BM_AllFactsOfAPerson)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return benchutil::runGuiBenchmarks(
        argc, argv,
        [] {
            makeFiles();
            std::printf(
                "file of %d persons: %d marriages, %d residences, %d sources, %d information items, "
                "%d media items, %d picture tags\n",
                g_made.persons, g_made.marriages, g_made.residences, g_made.sources, g_made.information, g_made.media,
                g_made.tags);
        },
        [] {
            if (Module1::db) Module1::db->close();
            Module1::db.reset();
            framework::setUi(nullptr);
        });
}
