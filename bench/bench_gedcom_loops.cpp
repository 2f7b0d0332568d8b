// Parent loops in a GEDCOM import: a chain of fathers (each person the father of the next, no loop)
// against rings of the same persons (the chain closed by making the last person the father of the
// first, or the links running the other way, each person the son of the next), 100,000 and 250,000
// persons. BM_GedcomLoopsImport runs the whole import as eyk_gedimport does (reading and saving
// pass on their threads, into a new database); BM_GedcomLoopsPass only the pass that leaves the
// loop links out, on a staging read once. Aim: a ring costs what a chain of the same size costs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <map>

#include "bench_util.h"
#include "imports/GedcomImportJob.h"
#include "imports/GedcomReader.h"
#include "resources/Module1.h"

namespace {

benchutil::QuietUi g_ui;

enum Shape { kChain, kRing, kRingOtherWay };
const char* const kShapeNames[] = {"chain", "ring", "ring the other way"};

// The GEDCOM file of `persons` persons linked as `shape` says, written once per run.
QString loopFile(Shape shape, int persons) {
    static std::map<std::pair<int, int>, QString> made;
    const auto key = std::pair{int(shape), persons};
    if (auto it = made.find(key); it != made.end()) return it->second;
    const QString path = benchutil::scratch().filePath(QStringLiteral("loops-%1-%2.ged").arg(int(shape)).arg(persons));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    QByteArray text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= persons; ++i)
        text += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME P" + QByteArray::number(i) + " /Ring/\n1 SEX M\n";
    int family = 0;
    auto father = [&](int husband, int child) {
        text += "0 @F" + QByteArray::number(++family) + "@ FAM\n1 HUSB @I" + QByteArray::number(husband) +
                "@\n1 CHIL @I" + QByteArray::number(child) + "@\n";
    };
    for (int i = 1; i <= persons; ++i) {
        if (shape == kRingOtherWay)
            father(i < persons ? i + 1 : 1, i);
        else if (i > 1)
            father(i - 1, i);
        else if (shape == kRing)
            father(persons, 1);
    }
    text += "0 TRLR\n";
    f.write(text);
    made.emplace(key, path);
    return path;
}

class Done : public GedcomImportView {
public:
    void importDone(bool ok, const QString& error) override {
        finished = true;
        this->ok = ok;
        this->error = error;
    }
    bool finished = false, ok = false;
    QString error;
};

void BM_GedcomLoopsImport(benchmark::State& state) {
    framework::setUi(&g_ui);
    const auto shape = Shape(state.range(0));
    const int persons = int(state.range(1));
    const QString gedcom = loopFile(shape, persons);
    int left = 0;
    for (auto _ : state) {
        const QString target = benchutil::scratch().filePath("loops.eyk");
        QFile::remove(target);
        Done done;
        {
            GedcomImportJob job(&done);
            job.start(gedcom, target, GedcomCharsets::Encoding::UTF8);
            while (!done.finished && job.running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            state.SetIterationTime(job.seconds());
            left = job.staging().parentLoops;
        }
        if (!done.ok) state.SkipWithError(qPrintable(done.error));
        if (Module1::db) Module1::db->close();
        Module1::db.reset();
        Module1::dbfile.reset();
    }
    state.SetLabel(kShapeNames[shape]);
    state.counters["persons"] = persons;
    state.counters["links_left_out"] = left;
}
BENCHMARK(BM_GedcomLoopsImport)
    ->ArgsProduct({{kChain, kRing, kRingOtherWay}, {100000, 250000}})
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_GedcomLoopsPass(benchmark::State& state) {
    const auto shape = Shape(state.range(0));
    const int persons = int(state.range(1));
    GedcomStaging read;
    GedcomReader reader(read);
    if (!reader.readFile(loopFile(shape, persons), GedcomCharsets::Encoding::UTF8, nullptr)) {
        state.SkipWithError("cannot read the file");
        return;
    }
    // The links as read, put back before every pass.
    std::vector<std::pair<int, int>> links;
    for (int i = 1; i <= persons; ++i) links.push_back({read.persons->get(i)->fadir, read.persons->get(i)->modir});
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i <= persons; ++i) {
            read.persons->get(i)->fadir = links[size_t(i - 1)].first;
            read.persons->get(i)->modir = links[size_t(i - 1)].second;
        }
        state.ResumeTiming();
        left = read.dropParentLoops();
    }
    state.SetLabel(kShapeNames[shape]);
    state.counters["links_left_out"] = left;
    state.SetItemsProcessed(state.iterations() * persons);
}
BENCHMARK(BM_GedcomLoopsPass)
    ->ArgsProduct({{kChain, kRing, kRingOtherWay}, {100000, 250000}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchutil::runGuiBenchmarks(argc, argv); }
