// Record-model figures on synthetic databases:
//  - loading the people list against a bare SQLite select of the same rows into plain structs
//    (side by side in one run; the "ratio" counter of BM_LoadRatio is list time / bare time),
//  - building the people-grid rows,
//  - saving persons one by one, each save its own transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <map>
#include <memory>
#include <vector>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/StyleGrid.h"
#include "framework/UiServices.h"
#include "bench_util.h"
#include "generator.h"
#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"

namespace {

const char* const kSelect = "select * from person order by s_nafn";

benchutil::QuietUi g_ui;
using benchutil::scratch;

// The plain-struct baseline: the same rows, every column read as text, into a vector of structs.
struct PlainPerson {
    int id = 0, fadir = 0, modir = 0, sex = 0;
    QString f_nafn, s_nafn, f_dagur, f_manudur, f_ar, d_dagur, d_manudur, d_ar, f_stadur, d_stadur, memo, nobilitytitle,
        nickname, maidenname, suffix, emailprivate, emailwork, phonenumber, gsmnumber, pagernumber;
};

std::vector<PlainPerson> bareSelect() {
    std::vector<PlainPerson> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(Module1::db->handle(), kSelect, -1, &st, nullptr);
    auto text = [&](int c) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, c)) : QString();
    };
    // Columns by name once, as the list does.
    std::map<std::string, int> col;
    for (int c = 0; c < sqlite3_column_count(st); ++c) col[sqlite3_column_name(st, c)] = c;
    while (sqlite3_step(st) == SQLITE_ROW) {
        PlainPerson p;
        p.id = sqlite3_column_int(st, col["id"]);
        p.fadir = sqlite3_column_int(st, col["fadir"]);
        p.modir = sqlite3_column_int(st, col["modir"]);
        p.sex = sqlite3_column_int(st, col["sex"]);
        p.f_nafn = text(col["f_nafn"]);
        p.s_nafn = text(col["s_nafn"]);
        p.f_dagur = text(col["f_dagur"]);
        p.f_manudur = text(col["f_manudur"]);
        p.f_ar = text(col["f_ar"]);
        p.d_dagur = text(col["d_dagur"]);
        p.d_manudur = text(col["d_manudur"]);
        p.d_ar = text(col["d_ar"]);
        p.f_stadur = text(col["f_stadur"]);
        p.d_stadur = text(col["d_stadur"]);
        p.memo = text(col["memo"]);
        p.nobilitytitle = text(col["nobilitytitle"]);
        p.nickname = text(col["nickname"]);
        p.maidenname = text(col["maidenname"]);
        p.suffix = text(col["suffix"]);
        p.emailprivate = text(col["emailprivate"]);
        p.emailwork = text(col["emailwork"]);
        p.phonenumber = text(col["phonenumber"]);
        p.gsmnumber = text(col["gsmnumber"]);
        p.pagernumber = text(col["pagernumber"]);
        out.push_back(std::move(p));
    }
    sqlite3_finalize(st);
    return out;
}

void BM_BareSelectIntoStructs(benchmark::State& state) {
    benchutil::useGeneratedDatabase(int(state.range(0)));
    for (auto _ : state) {
        auto rows = bareSelect();
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareSelectIntoStructs)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadPeopleList(benchmark::State& state) {
    benchutil::useGeneratedDatabase(int(state.range(0)));
    for (auto _ : state) {
        EtPersonuListi list(QString::fromLatin1(kSelect));
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadPeopleList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Both loads in every iteration, alternating, so they share the same cache and machine state.
void BM_LoadRatio(benchmark::State& state) {
    benchutil::useGeneratedDatabase(int(state.range(0)));
    double bare = 0, list = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto rows = bareSelect();
        bare += double(t.nsecsElapsed());
        benchmark::DoNotOptimize(rows.data());
        t.restart();
        EtPersonuListi l(QString::fromLatin1(kSelect));
        list += double(t.nsecsElapsed());
        benchmark::DoNotOptimize(l.count());
    }
    state.counters["bare_ms"] = bare / 1e6 / double(state.iterations());
    state.counters["list_ms"] = list / 1e6 / double(state.iterations());
    state.counters["ratio"] = list / bare;
}
BENCHMARK(BM_LoadRatio)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The people grid's rows (full name and birth year or place) for every person of the list.
void BM_PeopleGridRows(benchmark::State& state) {
    benchutil::useGeneratedDatabase(int(state.range(0)));
    EtPersonuListi list(QString::fromLatin1(kSelect));
    framework::StyleGrid grid;
    for (auto _ : state) {
        std::vector<framework::StyleGridRowPtr> rows;
        rows.reserve(size_t(list.count()));
        for (int i = 1; i <= list.count(); ++i) rows.push_back(list.get(i)->getNafnFArCells(&grid));
        grid.gridModel()->setRows(std::move(rows));
        benchmark::DoNotOptimize(grid.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * list.count());
}
BENCHMARK(BM_PeopleGridRows)->Arg(100000)->Unit(benchmark::kMillisecond);

// Saving persons one by one into a database of 1,000, each save its own transaction (delete,
// insert, commit); half are new persons, half replace existing rows.
void BM_SavePersonsOneByOne(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = scratch().filePath(QStringLiteral("save.eyk"));
        benchgen::generateDatabase(path, 1000, 3);
        std::vector<EtPersonPtr> persons;
        for (int i = 0; i < n; ++i) {
            auto p = std::make_shared<EtPerson>();
            if (i % 2 == 1) p->setId(1 + (i % 1000));
            p->setFNafn(QStringLiteral("Saved"));
            p->setSNafn(QStringLiteral("Person %1").arg(i));
            p->setFAr(QString::number(1900 + i % 100));
            persons.push_back(p);
        }
        state.ResumeTiming();
        for (const auto& p : persons) p->save();
    }
    state.counters["messages"] = g_ui.messages;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SavePersonsOneByOne)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Saving persons read from the file, as an editor saves them, one by one in a database of 1,000:
// each save first makes sure no other program changed the person's row since it was read. With
// range 1 another program writes to the file before each round, so every stored row is compared
// with the row as read.
void BM_SaveReadPersonsOneByOne(benchmark::State& state) {
    const bool othersWrote = state.range(0) == 1;
    const QString path = scratch().filePath(QStringLiteral("saveread.eyk"));
    benchgen::generateDatabase(path, 1000, 3);
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
    EtPersonuListi list(QStringLiteral("select * from person"));
    int n = 0;
    for (auto _ : state) {
        if (othersWrote) {
            state.PauseTiming();
            sqlite3* other = nullptr;
            sqlite3_open(path.toUtf8().constData(), &other);
            sqlite3_exec(other, "update person set memo = 'theirs' where id = 1", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            state.ResumeTiming();
        }
        for (int i = 2; i <= list.count(); ++i) {
            list.get(i)->setMemo(QStringLiteral("Saved %1").arg(++n));
            list.get(i)->save();
        }
    }
    state.counters["messages"] = g_ui.messages;
    state.SetItemsProcessed(state.iterations() * (list.count() - 1));
}
BENCHMARK(BM_SaveReadPersonsOneByOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchutil::runGuiBenchmarks(
        argc, argv, [] { framework::setUi(&g_ui); },
        [] {
            if (Module1::db) Module1::db->close();
            framework::setUi(nullptr);
        });
}
