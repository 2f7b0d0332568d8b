// The parts of one large people search, each timed on its own over a database of 100,000 persons
// (EYK_BENCH_PERSONS to change): the select into a record set, the people list built from the same
// statement, releasing that list, building the people grid's rows and releasing them. The statement
// is the surname search "son", which matches about half of the persons, and the whole-list reload.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <memory>
#include <vector>

#include "bench_util.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/StyleGrid.h"
#include "generator.h"
#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/PersonRowCache.h"
#include "resources/Module1.h"

namespace {

benchutil::QuietUi g_ui;

const char* const kSearch = "select * from person where s_nafn like ? order by f_nafn";
const char* const kAll = "select * from person order by s_nafn";

struct Query {
    QString sql;
    QVariantList params;
};

Query query(int which) {
    if (which == 0) return {QString::fromLatin1(kSearch), {QStringLiteral("%son%")}};
    return {QString::fromLatin1(kAll), {}};
}

void useDatabase() {
    static bool made = false;
    if (made) return;
    int persons = 100000;
    if (qEnvironmentVariableIsSet("EYK_BENCH_PERSONS")) persons = qEnvironmentVariableIntValue("EYK_BENCH_PERSONS");
    const QString path = benchutil::scratch().filePath(QStringLiteral("phases.eyk"));
    auto s = benchgen::generateDatabase(path, persons, 1);
    if (!s.ok) qFatal("generator failed: %s", qPrintable(s.error));
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
    EtDB connect;
    made = true;
}

void label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "search son" : "all persons"); }

void BM_Select(benchmark::State& state) {
    useDatabase();
    const Query q = query(int(state.range(0)));
    long rows = 0;
    for (auto _ : state) {
        auto rs = Module1::db->select(q.sql, q.params);
        rows = rs->recordCount();
    }
    state.counters["rows"] = double(rows);
    label(state);
}
BENCHMARK(BM_Select)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// Building the list, and releasing it, timed apart.
void BM_ListLoadAndRelease(benchmark::State& state) {
    useDatabase();
    const Query q = query(int(state.range(0)));
    double load = 0, release = 0;
    long rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto list = std::make_shared<EtPersonuListi>(q.sql, q.params);
        load += double(t.nsecsElapsed());
        rows = list->count();
        t.restart();
        list.reset();
        release += double(t.nsecsElapsed());
    }
    state.counters["rows"] = double(rows);
    state.counters["load_ms"] = load / 1e6 / double(state.iterations());
    state.counters["release_ms"] = release / 1e6 / double(state.iterations());
    label(state);
}
BENCHMARK(BM_ListLoadAndRelease)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same lists read from the file, with no person rows in memory: the first list after the file
// was opened, or after another program wrote to it.
void BM_ListLoadFromFile(benchmark::State& state) {
    useDatabase();
    const Query q = query(int(state.range(0)));
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PersonRowCache::instance().clear();
        state.ResumeTiming();
        auto list = std::make_shared<EtPersonuListi>(q.sql, q.params);
        rows = list->count();
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    label(state);
}
BENCHMARK(BM_ListLoadFromFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The people grid's rows for every person of the list, handed to the grid, and released again.
void BM_GridRowsBuildAndRelease(benchmark::State& state) {
    useDatabase();
    const Query q = query(int(state.range(0)));
    EtPersonuListi list(q.sql, q.params);
    framework::StyleGrid grid;
    grid.setColumnCount(2);
    double build = 0, release = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::vector<framework::StyleGridRowPtr> rows;
        rows.reserve(size_t(list.count()));
        const auto style = EtPerson::PeopleGridStyle::current();
        for (int i = 1; i <= list.count(); ++i) rows.push_back(list.get(i)->getNafnFArCells(&grid, style));
        grid.setRows(std::move(rows));
        build += double(t.nsecsElapsed());
        t.restart();
        grid.removeAllRows();
        release += double(t.nsecsElapsed());
    }
    state.counters["rows"] = double(list.count());
    state.counters["build_ms"] = build / 1e6 / double(state.iterations());
    state.counters["release_ms"] = release / 1e6 / double(state.iterations());
    label(state);
}
BENCHMARK(BM_GridRowsBuildAndRelease)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The small lists a walk over the family asks for, one person after another: the children of a
// person, and the same children sorted by name.
void BM_ChildrenOfOnePerson(benchmark::State& state) {
    useDatabase();
    const QString sql = state.range(0) == 0
                            ? QStringLiteral("select * from person where fadir = ? or modir = ?")
                            : QStringLiteral("select * from person where fadir = ? or modir = ? order by f_nafn");
    int id = 1;
    long persons = 0;
    for (auto _ : state) {
        EtPersonuListi children(sql, {id, id});
        persons += children.count();
        id = id % 1000 + 1;
    }
    state.counters["children"] = double(persons) / double(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "unsorted" : "by first name");
}
BENCHMARK(BM_ChildrenOfOnePerson)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return benchutil::runGuiBenchmarks(
        argc, argv, [] { framework::setUi(&g_ui); },
        [] {
            if (Module1::db) Module1::db->close();
            framework::setUi(nullptr);
        });
}
