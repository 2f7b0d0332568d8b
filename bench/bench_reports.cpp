// The web site of a generated database (2,157 and 100,000 persons) written by the pass that the
// web export dialog starts, on a fiber as there, into a new folder and over the site it wrote
// before; and the descendant report of a person with 10,000 descendants.
#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench_util.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "generator.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "reports/EtHtmlThread.h"
#include "reports/EtReportText.h"
#include "resources/Module1.h"

namespace {

// Makes (once) and opens a generated database of `persons` persons.
void useGenerated(int persons) {
    // The count is part of the name, as in gen2157.eyk, so each size keeps its own file and later
    // benchmarks reuse it.
    const QString path = benchutil::scratch().filePath(QString("gen%1.eyk").arg(persons));
    if (!QFileInfo::exists(path)) {
        const auto made = benchgen::generateDatabase(path, persons);
        if (!made.ok) std::fprintf(stderr, "cannot make the database: %s\n", qPrintable(made.error));
    }
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
    // Constructing an EtDB connects Module1::db to the file named by lndvdb, so lndvdb has to be
    // set first. The object itself is not needed afterwards.
    EtDB connect;
}

// Starts the pass and runs the event loop until onFinished ends it, which makes the asynchronous
// export look like a plain call. The callback is set before start() so that the finish cannot be
// missed. A run counts as good only if it finished, reported success and wrote the expected number
// of persons.
bool writeSiteOnce(const QString& folder, int persons) {
    EtHtmlThread writer;
    writer.onFinished = [] { QCoreApplication::exit(0); };
    writer.start(folder);
    QCoreApplication::exec();
    return writer.finished && writer.result.ok && writer.result.persons == persons;
}

// Into a new folder each time, or over the site written there before (every page the same).
void writeSite(benchmark::State& state, int persons, bool overExisting) {
    useGenerated(persons);
    const QString folder = benchutil::scratch().filePath(QString("site%1").arg(persons));
    // Both benchmarks of one size share this folder, so pages left by the other one are removed
    // first.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // This untimed pass fills the folder, so that even the first timed pass meets existing pages.
    if (overExisting && !writeSiteOnce(folder, persons)) state.SkipWithError("the site was not written");
    for (auto _ : state) {
        if (!overExisting) {
            state.PauseTiming();
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            state.ResumeTiming();
        }
        if (!writeSiteOnce(folder, persons)) state.SkipWithError("the site was not written");
    }
    state.counters["persons"] = persons;
}

void BM_WebSite2157(benchmark::State& state) { writeSite(state, 2157, false); }
// Real time includes waiting for the disk, which CPU time would leave out.
BENCHMARK(BM_WebSite2157)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_WebSite2157OverExisting(benchmark::State& state) { writeSite(state, 2157, true); }
BENCHMARK(BM_WebSite2157OverExisting)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_WebSite100000(benchmark::State& state) { writeSite(state, 100000, false); }
BENCHMARK(BM_WebSite100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_WebSite100000OverExisting(benchmark::State& state) { writeSite(state, 100000, true); }
BENCHMARK(BM_WebSite100000OverExisting)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A person whose descendants, three children to each, number 10,000 (nine generations below).
int makeDescendants(int count) {
    const QString path = benchutil::scratch().filePath("descendants.eyk");
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
    EtDB connect;
    auto& db = *Module1::db;
    // One transaction around all the inserts avoids a separate commit for each person.
    db.execute("begin");
    // Returns the new row's id, which the caller queues so that it can become the father of later
    // persons.
    auto add = [&db](int father, int n) {
        framework::DatabaseRecord r;
        r.setColumn("f_nafn", QString("Person%1").arg(n));
        r.setColumn("s_nafn", "Descendant");
        r.setColumn("f_ar", QString::number(1700 + n % 300));
        r.setIntegerColumn("fadir", father);
        r.setIntegerColumn("modir", 0);
        db.insertRecord("person", r);
        return int(db.lastRowId());
    };
    const int root = add(0, 0);
    std::vector<int> queue{root};
    int made = 0;
    // Fills the tree breadth first: queue[0] is the root and gets persons 1 to 3, queue[1] gets 4
    // to 6, and so on. For 10,000, eight full generations hold 3 + 9 + ... + 6561 = 9,840 persons
    // and the ninth takes the remaining 160. The queue grows faster than i advances, so queue[i]
    // always exists.
    for (size_t i = 0; made < count; ++i)
        for (int c = 0; c < 3 && made < count; ++c) queue.push_back(add(queue[i], ++made));
    db.execute("commit");
    return root;
}

void BM_DescendantReport10000(benchmark::State& state) {
    // The library may call this function more than once; static keeps a second tree from being
    // added to the same file.
    static const int root = makeDescendants(10000);
    // Later calls skip makeDescendants, so the file has to be selected here as well.
    Module1::lndvdb = std::make_shared<framework::FolderItem>(benchutil::scratch().filePath("descendants.eyk"));
    EtPersonuListi one(QString("select * from person where id=%1").arg(root));
    const EtPersonPtr person = one.get(1);
    qsizetype lines = 0;
    for (auto _ : state) {
        const QString text = EtReportText::descendantReport(person, 15, false);
        // Six line breaks do not belong to persons. The root and its 10,000 descendants leave
        // 10,001, the number checked below.
        lines = text.count('\n') - 6;
    }
    state.counters["persons"] = double(lines);
    if (lines != 10001) state.SkipWithError("not every descendant was reported");
}
BENCHMARK(BM_DescendantReport10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchutil::QuietUi ui;
    return benchutil::runGuiBenchmarks(
        argc, argv, [&ui] { framework::setUi(&ui); },
        [] {
            // Module1::db is null if no benchmark opened a database, for instance when a filter
            // matches none.
            if (Module1::db) Module1::db->close();
            // The global pointer must not outlive ui, which is local to main.
            framework::setUi(nullptr);
        });
}
