// The find, trace, birthday, statistics and outline windows over large databases:
// - a generated file of 100,000 persons (eyk_gendb FILE 100000 1): find with two criteria (the row
//   count checked against SQL's own), the birthday list, the statistics computed and painted;
// - the same file with two persons of 10,000 ancestors each added, whose only common ancestor is the
//   last one the first person's walk meets: the whole trace (both ancestries, the common ancestor,
//   the lines of descent), and the trace window's run;
// - a file of one founder with 100,000 descendants: the family tree window builds and expands the
//   outline of every generation on its thread; the longest time the event loop waited meanwhile and
//   the process's peak memory are reported.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <cmath>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <deque>

#include "bench_util.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "generator.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "search/AgeChart.h"
#include "search/FamilyWalks.h"
#include "search/FindStatement.h"
#include "search/PersonOutlineModel.h"
#include "search/winAfmaeli.h"
#include "search/winRekjaNytt.h"
#include "search/winTre.h"
#include "widgets/CGridSort.h"

namespace {

// The generated file's size and also the number of descendants given to the founder, so the
// outline has to place kPersons + 1 persons, the founder included.
constexpr int kPersons = 100000;
// Counts the parents made for each side, not the person they belong to: a complete walk therefore
// holds 10,001 persons.
constexpr int kAncestors = 10000;
QString g_folder;
QString g_generated;

// Makes `path` the current database. The path has to be set before the EtDB is constructed, and
// callers use Module1::db right afterwards. Every benchmark that queries calls this first, because
// an earlier one may have left another file open.
void useFile(const QString& path) {
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
    EtDB connect;
}

// Peak resident memory of the process in MB (VmHWM).
double peakMegabytes() {
    // Exists on Linux only; where it can't be opened, the figure is reported as 0.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The line reads like "VmHWM:   204800 kB": mid(6) drops the label, the first word left is the
    // number in kB, and dividing by 1024 gives 200 MB.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Inserts persons (id, father, mother, first name, birth year) in one transaction.
struct Inserter {
    // The transaction lasts as long as the object, so the enclosing block decides when the rows
    // are committed. Don't call useFile while one is alive: the commit would go to a different
    // database from the begin.
    Inserter() { Module1::db->begin(); }
    ~Inserter() { Module1::db->commit(); }
    // A parent id of 0 means no parent. Day and month come from the id: 30 gives day 3 (1 + 30 %
    // 28) and month 7 (1 + 30 % 12). The day never exceeds 28, so it exists in every month.
    void add(int id, int father, int mother, const QString& name, int year) {
        Module1::db->execute(QStringLiteral("insert into person (id, f_nafn, s_nafn, f_dagur, f_manudur, f_ar, fadir, "
                                            "modir) values (?, ?, 'Bench', ?, ?, ?, ?, ?)"),
                             {id, name, QString::number(1 + id % 28), QString::number(1 + id % 12),
                              QString::number(year), father, mother});
    }
};

// Two persons with kAncestors ancestors each (parents handed out generation by generation), their
// only common ancestor the last one the first person's walk meets. Gives the two ids.
std::pair<int, int> addDistantCousins() {
    // The persons are added once per process. New ids start above the largest one in the file, so
    // a first id of 0 means not made yet. Later calls return before useFile, which is why callers
    // select the file themselves.
    static std::pair<int, int> pair;
    if (pair.first) return pair;
    useFile(g_generated);
    int next = int(Module1::db->select("select max(id) from person")->fieldInt(1)) + 1;
    std::vector<int> roots;
    {
        // This block ends before the ancestries are walked, so both sides are committed by then.
        Inserter ins;
        for (int side = 0; side < 2; ++side) {
            struct Slot {
                int id, year;
            };
            const int root = next++;
            // A first-in, first-out queue: parents join at the back, so one generation is finished
            // before the next gets its parents.
            std::deque<Slot> open{{root, 2000}};
            std::vector<std::tuple<int, int, int, int>> rows; // id, father, mother, year
            int made = 0;
            while (!open.empty()) {
                const Slot s = open.front();
                open.pop_front();
                int father = 0, mother = 0;
                // The limit is tested before each parent, not once per couple, so exactly
                // kAncestors are made even if that number is odd. With 10,000, the first 5,000
                // persons taken from the queue get both parents and the remaining 5,001 get none.
                if (made < kAncestors) {
                    father = next++;
                    open.push_back({father, s.year - 30});
                    ++made;
                }
                if (made < kAncestors) {
                    mother = next++;
                    open.push_back({mother, s.year - 28});
                    ++made;
                }
                // Persons taken after the limit is reached are still recorded, with both parents
                // 0; otherwise their children would refer to ids that have no row.
                rows.emplace_back(s.id, father, mother, s.year);
            }
            for (const auto& [id, father, mother, year] : rows)
                ins.add(id, father, mother, QStringLiteral("Side%1").arg(side), year);
            roots.push_back(root);
        }
    }
    search::DatabaseFamily family;
    const search::Ancestry first = search::ancestryOf(family, roots[0]);
    const search::Ancestry second = search::ancestryOf(family, roots[1]);
    // A person of the second side without parents gets the first walk's last person as father.
    int leaf = 0;
    // Searches from the end of the second walk and stops at the first person without a father, so
    // the link replaces no existing parent.
    for (auto it = second.order.rbegin(); it != second.order.rend() && !leaf; ++it) {
        search::FamilyRow r;
        if (family.person(*it, r) && r.father == 0) leaf = *it;
    }
    // This single link joins two otherwise separate sides. It has to follow both walks, since it
    // needs the last person of one and a fatherless person of the other.
    Module1::db->execute("update person set fadir = ? where id = ?", {first.order.back(), leaf});
    pair = {roots[0], roots[1]};
    return pair;
}

void BM_Find_TwoCriteria(benchmark::State& state) {
    useFile(g_generated);
    const search::FindStatement s = search::findStatement({{2, "son"}, {3, "18"}});
    // An independent count for the same two criteria, taken before the loop so that it is not
    // timed.
    const qint64 expected =
        Module1::db
            ->select(
                "select count(*) from person where (f_nafn like '%son%' or s_nafn like '%son%') and f_ar like '%18%'")
            ->fieldInt(1);
    int rows = 0;
    for (auto _ : state) {
        EtPersonuListi found(s.sql, s.params);
        rows = found.count();
    }
    if (rows != expected) state.SkipWithError("the row count differs from SQL's");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Find_TwoCriteria)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Find_Everything(benchmark::State& state) {
    useFile(g_generated);
    const search::FindStatement s = search::findStatement({{7, "vik"}});
    int rows = 0;
    // The list is a temporary, so each timed pass includes releasing it as well as loading it.
    for (auto _ : state) rows = EtPersonuListi(s.sql, s.params).count();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Find_Everything)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Birthdays_Fill(benchmark::State& state) {
    useFile(g_generated);
    auto* w = new winAfmaeli;
    w->init();
    for (auto _ : state) w->redrawGrid();
    state.counters["rows"] = w->birthdayGrid->rowCount();
    w->close();
    // No event loop is running here to carry out deferred deletions, so those already posted are
    // delivered by hand. The row count has to be read before this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_Birthdays_Fill)->Unit(benchmark::kMillisecond)->Iterations(5);

// Loads the list on the first call and shares it afterwards. Only that first call switches the
// current database.
std::shared_ptr<EtPersonuListi> everyone() {
    static std::shared_ptr<EtPersonuListi> all;
    if (!all) {
        useFile(g_generated);
        all = std::make_shared<EtPersonuListi>("select * from person order by f_nafn");
    }
    return all;
}

void BM_Statistics_Compute(benchmark::State& state) {
    const auto all = everyone();
    search::AgeStatistics s;
    for (auto _ : state) s = search::AgeStatistics::of(all.get(), QDate::currentDate());
    state.counters["points"] = s.listi.count();
    state.counters["places"] = double(s.places.size());
}
BENCHMARK(BM_Statistics_Compute)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Statistics_PaintBothCharts(benchmark::State& state) {
    // Computed before the loop, so that only the painting is timed.
    const search::AgeStatistics s = search::AgeStatistics::of(everyone().get(), QDate::currentDate());
    QImage img(333, 239, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        search::drawAgeScatter(p, img.size(), s);
        search::drawAgeHistogram(p, img.size(), s);
    }
}
BENCHMARK(BM_Statistics_PaintBothCharts)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Trace_TenThousandAncestorsEach(benchmark::State& state) {
    const auto [a, b] = addDistantCousins();
    // Needed although addDistantCousins also selects this file: when the pair already exists, it
    // returns without doing so.
    useFile(g_generated);
    size_t nodes = 0;
    for (auto _ : state) {
        // A new object for each pass, so nothing it holds carries over to the next one.
        search::DatabaseFamily family;
        const search::Ancestry first = search::ancestryOf(family, a), second = search::ancestryOf(family, b);
        const int common = search::firstCommon(first, second);
        nodes = search::descentLines(family, common, first, second, a, b, true).nodes.size();
        // A common ancestor of 0 means none was found. The size test also catches a walk that
        // stopped early: the person and 10,000 ancestors make 10,001 entries.
        if (!common || first.order.size() <= size_t(kAncestors)) state.SkipWithError("no common ancestor");
    }
    state.counters["lines_nodes"] = double(nodes);
}
BENCHMARK(BM_Trace_TenThousandAncestorsEach)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs the event loop until `done`, giving the longest time between two passes in ms.
double runMeasuringGaps(const std::function<bool()>& done) {
    // `clock` limits the whole wait to 120 seconds, after which the function returns even if
    // `done` is still false; `gap` restarts at every tick.
    QElapsedTimer clock, gap;
    clock.start();
    gap.start();
    qint64 longest = 0;
    QTimer ticker;
    // The tick can only fire when the event loop gets control. If a handler keeps it busy for 40
    // ms, the next tick finds a gap of about 40 ms; an idle loop shows roughly the 1 ms interval.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed());
        gap.restart();
    });
    ticker.start(1);
    while (!done() && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(longest) / 1e6;
}

void BM_TraceWindow_Run(benchmark::State& state) {
    const auto [a, b] = addDistantCousins();
    useFile(g_generated);
    winRekjaNytt w;
    w.setPersons(EtPersonuListi("select * from person where id=?", {a}).get(1),
                 EtPersonuListi("select * from person where id=?", {b}).get(1));
    w.show();
    double gapMs = 0;
    for (auto _ : state) {
        // The trace goes on after this call returns, so the event loop has to run until
        // isTracing() turns false.
        w.pbRekja_Action();
        gapMs = std::max(gapMs, runMeasuringGaps([&] { return !w.isTracing(); }));
        if (!w.commonAncestor) state.SkipWithError("no common ancestor");
    }
    // The worst wait of all passes, not an average.
    state.counters["longest_wait_ms"] = gapMs;
}
BENCHMARK(BM_TraceWindow_Run)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Outline_FounderWithAHundredThousandDescendants(benchmark::State& state) {
    static QString file;
    if (file.isEmpty()) {
        file = g_folder + "/founder.eyk";
        useFile(file);
        // Commits at the end of this block, before the file is selected again below. The father
        // follows from the id: 2, 3 and 4 get (id - 2) / 3 + 1 = 1, the founder, and 5, 6 and 7
        // get person 2. Fathers thus always have lower ids than their children.
        Inserter ins;
        ins.add(1, 0, 0, "Founder", 1500);
        // Three children each, generation by generation.
        for (int id = 2; id <= kPersons + 1; ++id)
            ins.add(id, (id - 2) / 3 + 1, 0, "D", 1500 + 25 * int(std::log(id) / std::log(3)));
    }
    useFile(file);
    winTre w;
    w.prepare(EtPersonuListi("select * from person where id=1").get(1), 1);
    // If the combo box is not editable, setCurrentText has no effect unless the text is among its
    // choices.
    w.max->setCurrentText("100");
    w.show();
    double gapMs = 0;
    for (auto _ : state) {
        w.runMe();
        gapMs = std::max(gapMs, runMeasuringGaps([&] { return !w.thradur->isRunning(); }));
    }
    // Checks the count shown after the last pass.
    if (w.persiTre->text().toInt() != kPersons + 1) state.SkipWithError("not every descendant was placed");
    state.counters["persons"] = w.persiTre->text().toDouble();
    state.counters["longest_wait_ms"] = gapMs;
    // The peak covers the process's whole life, so making the databases and any benchmarks run
    // earlier count too. For the outline alone, run this benchmark by itself with a filter.
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_Outline_FounderWithAHundredThousandDescendants)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// The order matters: the environment is set before QApplication reads the platform choice and
// before the preferences are created, so both use the scratch home. The database is generated
// before any benchmark runs and is therefore never timed. The directory is static, so it is
// removed only after main has returned.
int main(int argc, char** argv) {
    static QTemporaryDir home;
    g_folder = home.path();
    QDir().mkpath(home.path() + "/Documents");
    QDir().mkpath(home.path() + "/.config");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toLocal8Bit());
    // A platform chosen by the caller is kept, so the windows can also be watched on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchutil::QuietUi ui;
    framework::setUi(&ui);
    Module1::preferences = std::make_shared<EtPreferences>();
    g_generated = home.path() + "/Documents/generated.eyk";
    const benchgen::Summary made = benchgen::generateDatabase(g_generated, kPersons, 1);
    if (!made.ok) {
        std::fprintf(stderr, "cannot make the database: %s\n", qPrintable(made.error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Releases the database while the application and `ui` still exist. The framework's pointer to
    // `ui` is then cleared before that local object is destroyed.
    Module1::db.reset();
    framework::setUi(nullptr);
    return 0;
}
