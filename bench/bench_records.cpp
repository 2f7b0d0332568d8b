// The database facade and the fact records: the cost of one EtDB per data operation, loading
// large residence, source and information lists, and saving records alone or grouped.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "model/EtBuseta.h"
#include "model/EtDB.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "resources/Module1.h"

namespace {

constexpr int kRows = 100000;

// One database with kRows rows in each of buseta, heimildir and upplysingar, connected once.
void connectOnce() {
    static QTemporaryDir dir;
    if (Module1::db) return;
    Module1::lndvdb = std::make_shared<framework::FolderItem>(dir.filePath("records.eyk"));
    EtDB db;
    EtDB::Transaction tx;
    const QStringList places{"Reykjavik", "Akureyri", "Isafjordur", "Bergen", "Winnipeg"};
    const QStringList kinds{"Education", "Job", "Baptism", "Burial", "Confirmation"};
    for (int i = 1; i <= kRows; ++i) {
        Module1::db->execute(
            "insert into buseta (persid, stadur, fra, til, memo) values (?, ?, ?, ?, ?)",
            {i, places[i % places.size()], QString::number(1900 + i % 100), QString::number(1950 + i % 50), QString()});
        Module1::db->execute("insert into heimildir (persid, heimild, areydanleiki) values (?, ?, ?)",
                             {i, "Parish register, volume " + QString::number(i % 300), QString::number(i % 101)});
        Module1::db->execute(
            "insert into upplysingar (persid, info, texti, fDagur, fManudur, fAr, tDagur, "
            "tManudur, tAr) values (?, ?, ?, ?, ?, ?, 0, 0, 0)",
            {i, kinds[i % kinds.size()], "Some text " + QString::number(i), 1 + i % 28, 1 + i % 12, 1900 + i % 100});
    }
    tx.commit();
}

void BM_EtDBConstruct(benchmark::State& state) {
    connectOnce();
    for (auto _ : state) {
        EtDB db;
        benchmark::DoNotOptimize(&db);
    }
}
BENCHMARK(BM_EtDBConstruct);

// Loads a whole table of kRows rows into a list of type List.
template <class List>
void loadWholeTable(benchmark::State& state, const char* sql) {
    connectOnce();
    for (auto _ : state) {
        List list(sql);
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LoadResidences(benchmark::State& state) { loadWholeTable<EtBusetuListi>(state, "select * from buseta"); }
BENCHMARK(BM_LoadResidences)->Unit(benchmark::kMillisecond);

void BM_LoadSources(benchmark::State& state) { loadWholeTable<EtHeimildaListi>(state, "select * from heimildir"); }
BENCHMARK(BM_LoadSources)->Unit(benchmark::kMillisecond);

void BM_LoadInformation(benchmark::State& state) {
    loadWholeTable<EtInformationList>(state, "select * from upplysingar");
}
BENCHMARK(BM_LoadInformation)->Unit(benchmark::kMillisecond);

void BM_InformationTypes(benchmark::State& state) {
    connectOnce();
    EtInformationList list;
    for (auto _ : state) benchmark::DoNotOptimize(list.getListi("o").size());
}
BENCHMARK(BM_InformationTypes)->Unit(benchmark::kMillisecond);

// Saving one source: delete + insert in a transaction of its own (range 0) or inside a bulk
// transaction around 1000 saves (range 1).
void BM_SaveSource(benchmark::State& state) {
    connectOnce();
    const bool grouped = state.range(0) == 1;
    auto h = std::make_shared<EtHeimild>();
    h->setPersId(1);
    h->setTexti("Benchmark source");
    for (auto _ : state) {
        std::unique_ptr<EtDB::Transaction> tx;
        if (grouped) tx = std::make_unique<EtDB::Transaction>();
        for (int i = 0; i < 1000; ++i) {
            h->areydanleiki = i % 101;
            h->save();
        }
        if (tx) tx->commit();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SaveSource)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Module1::db.reset();
    return 0;
}
