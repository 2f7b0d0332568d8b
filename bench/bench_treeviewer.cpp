// The graphic tree of a person with 10,000 descendants (three children to each, every parent with
// a spouse from outside the family): the descendant layout, checked against the recursive count
// of descendants in SQL; repainting that tree while scrolling at zoom 1, 5, 7, 8 and 20 (the canvas at
// zoom 1, the zoomed pictures through the painter's transform); its export as picture tiles
// at zoom 20 with the memory the process took at its peak; the parts of one tile (rendering,
// PNG and JPEG encoding) and the PNG tiles a long save writes per second; and how long the event
// loop waits at most while a save or a print runs on the window's output thread, also on the tree of a
// person with 50,000 children.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/JpegCodec.h"
#include "framework/PluginHost.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "treecanvas/FrameCanvas.h"
#include "treeviewer/TreeLayout.h"
#include "treeviewer/TreePicture.h"
#include "treeviewer/winNidjarGrafik.h"
#include "widgets/cSlider.h"

namespace {

constexpr int kDescendants = 10000;
constexpr int kLargeDescendants = 100000;
constexpr int kWideChildren = 50000;
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// The run's database, made at its first use.
framework::Database& runDatabase() {
    if (!Module1::db) {
        Module1::lndvdb = std::make_shared<framework::FolderItem>(benchutil::scratch().filePath("tree.eyk"));
        EtDB connect;
    }
    return *Module1::db;
}

// Adds a person born in 1700 + n % 300; returns the person's id.
int addPerson(const QString& first, const QString& last, int father, int mother, int n) {
    auto& db = runDatabase();
    framework::DatabaseRecord r;
    r.setColumn("f_nafn", first);
    r.setColumn("s_nafn", last);
    r.setColumn("f_ar", QString::number(1700 + n % 300));
    r.setColumn("d_ar", QString::number(1760 + n % 300));
    r.setIntegerColumn("fadir", father);
    r.setIntegerColumn("modir", mother);
    db.insertRecord("person", r);
    return int(db.lastRowId());
}

// Adds a person with `descendants` descendants (three children to each, every parent with a spouse
// from outside the family) to the run's database; returns the person's id.
int makeFamily(int descendants) {
    auto& db = runDatabase();
    db.execute("begin");
    const int root = addPerson("Root", "Ancestor", 0, 0, 0);
    std::vector<int> queue{root};
    int made = 0;
    for (size_t i = 0; made < descendants; ++i) {
        const int spouse = addPerson(QString("Spouse%1").arg(i), "Outside", 0, 0, int(i));
        for (int c = 0; c < 3 && made < descendants; ++c) {
            const int n = ++made;
            queue.push_back(addPerson(QString("Person%1").arg(n), "Descendant", queue[i], spouse, n));
        }
    }
    db.execute("commit");
    return root;
}

// Adds a person with `children` children (all with one spouse) to the run's database; returns the
// person's id.
int makeWideFamily(int children) {
    auto& db = runDatabase();
    db.execute("begin");
    const int root = addPerson("Parent", "Wide", 0, 0, 0);
    const int spouse = addPerson("Spouse", "Outside", 0, 0, 0);
    for (int n = 1; n <= children; ++n) addPerson(QString("Child%1").arg(n), "Wide", root, spouse, n);
    db.execute("commit");
    return root;
}

EtPersonPtr personWithId(int id) {
    EtPersonuListi one(QString("select * from person where id=%1").arg(id));
    return one.get(1);
}

EtPersonPtr rootPerson() {
    static const int root = makeFamily(kDescendants);
    return personWithId(root);
}

qint64 descendantsInSql(int id) {
    auto rs = Module1::db->select(
        "with recursive d(id) as (select ? union select p.id from person p join d on "
        "p.fadir = d.id or p.modir = d.id) select count(*) - 1 as n from d",
        {id});
    return rs && rs->recordCount() > 0 ? rs->field("n").toLongLong() : -1;
}

// The descendant tree of `person`, all generations.
TreeLayout descendantTree(const EtPersonPtr& person) {
    TreeLayout t;
    t.run(TreeLayout::kDescendants, person, 100);
    return t;
}

// The laid-out tree, made once for the paint benchmarks.
TreeLayout& laidOutTree() {
    static TreeLayout layout = descendantTree(rootPerson());
    return layout;
}

// The descendant tree of a person with 100,000 descendants, made once.
TreeLayout& largeTree() {
    static TreeLayout layout = descendantTree(personWithId(makeFamily(kLargeDescendants)));
    return layout;
}

// The descendant tree of a person with 50,000 children, made once: the person's box holds a line
// across to each child and a line up from each child, a fan that crosses every tile of its column.
TreeLayout& wideTree() {
    static TreeLayout layout = descendantTree(personWithId(makeWideFamily(kWideChildren)));
    return layout;
}

void BM_DescendantLayout10000(benchmark::State& state) {
    const EtPersonPtr root = rootPerson();
    int boxes = 0;
    for (auto _ : state) {
        TreeLayout t;
        t.run(TreeLayout::kDescendants, root, 100);
        boxes = t.einstaklingar->count();
    }
    const qint64 inSql = descendantsInSql(root->getId());
    state.counters["boxes"] = boxes;
    state.counters["descendants"] = double(inSql);
    if (boxes != inSql + 1) state.SkipWithError("the boxes are not the person and every descendant");
}
BENCHMARK(BM_DescendantLayout10000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// One repaint per iteration, the view moved down by a fifth of its height each time (and back up
// from the top once the end is reached), the renderings of boxes kept between paints as on screen.
void BM_ScrollRepaint(benchmark::State& state) {
    const int zoom = int(state.range(0));
    TreeLayout& t = laidOutTree();
    FrameCanvas canvas;
    canvas.resize(kWidth, kHeight);
    canvas.setEinstaklingar(t.einstaklingar);
    QImage surface(kWidth + 2, kHeight + 2, QImage::Format_ARGB32_Premultiplied);
    const qint64 step = qint64(kHeight) * zoom / 5;
    qint64 top = 0;
    auto paint = [&] {
        QPainter p(&surface);
        if (zoom == 1) {
            canvas.VScrollPosition = top;
            canvas.Event_Paint(p);
        } else {
            treepicture::draw(p, canvas, t.einstaklingar, 0, top, kWidth, kHeight, zoom);
        }
    };
    paint(); // the first view
    for (auto _ : state) {
        top += step;
        if (top > t.maxY) top = 0;
        paint();
        benchmark::DoNotOptimize(surface.bits());
    }
    state.counters["boxes"] = t.einstaklingar->count();
}
BENCHMARK(BM_ScrollRepaint)->Arg(1)->Arg(5)->Arg(7)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_TilesAtZoom20(benchmark::State& state) {
    TreeLayout& t = laidOutTree();
    const QString folder = benchutil::scratch().filePath("tiles");
    QDir().mkpath(folder);
    int tiles = 0;
    for (auto _ : state) {
        auto* w = new winNidjarGrafik;
        w->layout.einstaklingar = t.einstaklingar;
        w->layout.maxX = t.maxX;
        w->layout.maxY = t.maxY;
        w->deildun = 20;
        tiles = w->saveTiles(winNidjarGrafik::TileFormat::Png, QDir(folder).filePath("Tree.png"));
        delete w;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["tiles"] = tiles;
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["treeHeight"] = double(t.maxY);
}
BENCHMARK(BM_TilesAtZoom20)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The parts of one picture tile of the tree, from the middle of the tree: its rendering at zoom 1,
// 5, 7, 8 and 20 and its PNG encoding. A save in progress honours Stop between such steps.
void BM_OneTileRender(benchmark::State& state) {
    const int zoom = int(state.range(0));
    TreeLayout& t = laidOutTree();
    FrameCanvas renderer;
    QImage tile(treepicture::kTileSize, treepicture::kTileSize, QImage::Format_RGB32);
    qint64 top = t.maxY / 2;
    for (auto _ : state) {
        QPainter p(&tile);
        treepicture::draw(p, renderer, t.einstaklingar, 0, top, tile.width(), tile.height(), zoom);
        top = (top + qint64(treepicture::kTileSize) * zoom) % std::max<qint64>(1, t.maxY);
        benchmark::DoNotOptimize(tile.bits());
    }
}
BENCHMARK(BM_OneTileRender)->Arg(1)->Arg(5)->Arg(7)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OneTilePngEncode(benchmark::State& state) {
    TreeLayout& t = laidOutTree();
    FrameCanvas renderer;
    QImage tile(treepicture::kTileSize, treepicture::kTileSize, QImage::Format_RGB32);
    {
        QPainter p(&tile);
        treepicture::draw(p, renderer, t.einstaklingar, 0, t.maxY / 2, tile.width(), tile.height(), 1);
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        bytes = data.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_OneTilePngEncode)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OneTileJpegEncode(benchmark::State& state) {
    if (framework::loadPlugins() == 0) {
        state.SkipWithError("no JPEG plug-in");
        return;
    }
    TreeLayout& t = laidOutTree();
    FrameCanvas renderer;
    auto tile = std::make_shared<framework::Picture>(treepicture::kTileSize, treepicture::kTileSize, 32);
    {
        QPainter p(&tile->image());
        treepicture::draw(p, renderer, t.einstaklingar, 0, t.maxY / 2, tile->width(), tile->height(), 1);
    }
    framework::JpegExporter exporter;
    qint64 bytes = 0;
    for (auto _ : state) bytes = exporter.SaveToString(tile).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_OneTileJpegEncode)->Unit(benchmark::kMillisecond)->Iterations(10);

// PNG tiles of the tree's first 40,000 pixels at zoom 1: the tiles per second of a long save, here
// (argument 0) and as the Save as PNG command writes them, on the window's output thread with its
// progress panel while the event loop runs (argument 1).
void BM_PngTilesPerSecond(benchmark::State& state) {
    const bool background = state.range(0) == 1;
    TreeLayout& t = laidOutTree();
    const QString folder = benchutil::scratch().filePath("band");
    QDir().mkpath(folder);
    qint64 tiles = 0;
    for (auto _ : state) {
        auto* w = new winNidjarGrafik;
        w->layout.einstaklingar = t.einstaklingar;
        w->layout.maxX = t.maxX;
        w->layout.maxY = std::min<qint64>(t.maxY, 40000);
        if (background) {
            w->saveTiles(winNidjarGrafik::TileFormat::Png, QDir(folder).filePath("Band.png"),
                         winNidjarGrafik::OutputRun::Background);
            while (w->outputRunning()) QApplication::processEvents(QEventLoop::AllEvents, 5);
            tiles += w->outputDone();
        } else {
            tiles += w->saveTiles(winNidjarGrafik::TileFormat::Png, QDir(folder).filePath("Band.png"));
        }
        delete w;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    state.counters["tiles_per_s"] = benchmark::Counter(double(tiles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PngTilesPerSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The 90th percentile of `values` (nearest rank), 0 for none.
double percentile90(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(0.9 * double(values.size())))];
}

// Calls the event loop from another thread every 20 ms, as a screen reader calls a window, and
// keeps how long each call waited for the event loop to take it.
class PeriodicCalls {
public:
    PeriodicCalls()
        : m_caller([this] {
              while (!m_stop.load()) {
                  const auto sent = std::chrono::steady_clock::now();
                  QMetaObject::invokeMethod(
                      &m_receiver,
                      [this, sent] {
                          m_waits.push_back(
                              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                                  .count());
                      },
                      Qt::QueuedConnection);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    // Stops calling; the calls still queued are taken.
    std::vector<double> stop() {
        m_stop = true;
        m_caller.join();
        QCoreApplication::sendPostedEvents(&m_receiver);
        return m_waits;
    }

private:
    QObject m_receiver;
    std::vector<double> m_waits;
    std::atomic<bool> m_stop{false};
    std::thread m_caller;
};

// The longest stretch between two passes of the event loop while the tree window saves tiles or
// prints on its output thread: how long a click, a repaint or Stop may wait then. A zero-interval
// timer marks every pass; a call from another thread every 20 ms gives the 90th percentile of how
// long a call waits. First argument: what runs (PNG tiles at zoom 1, JPEG tiles at zoom 1, PNG
// tiles at zoom 5 and at zoom 20 of the tree's first 20,000 pixels down; a print to a PDF file on
// A4 pages without margins of the first 10,000 pixels at the slider's 1 and of the first 100,000 at
// its 5). Second: the tree (0 the descendant tree of 100,000 persons, 1 the tree of a person with
// 50,000 children, whose box has 100,000 lines).
void BM_LongestStretch(benchmark::State& state) {
    enum Kind { Png, Jpeg, PngZoom5, PngZoom20, Print, PrintZoom5 };
    struct Run {
        int zoom;
        qint64 height;
    };
    static const Run runs[] = {{1, 20000}, {1, 20000}, {5, 20000}, {20, 20000}, {1, 10000}, {5, 100000}};
    const Kind kind = Kind(state.range(0));
    const Run& run = runs[kind];
    framework::loadPlugins();
    if (kind == Jpeg && !framework::JpegExporter().isAvailable()) {
        state.SkipWithError("no JPEG plug-in");
        return;
    }
    TreeLayout& t = state.range(1) == 1 ? wideTree() : largeTree();
    const QString folder = benchutil::scratch().filePath("stretch");
    double longest = 0;
    std::vector<double> waits;
    qint64 pieces = 0;
    for (auto _ : state) {
        QDir().mkpath(folder);
        auto* w = new winNidjarGrafik;
        w->layout.einstaklingar = t.einstaklingar;
        w->layout.maxX = t.maxX;
        w->layout.maxY = std::min<qint64>(t.maxY, run.height);
        QPrinter printer(QPrinter::HighResolution);
        if (kind == Print || kind == PrintZoom5) {
            w->cSlider1->setValue(run.zoom);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QDir(folder).filePath("tree.pdf"));
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            w->printTree(printer, winNidjarGrafik::OutputRun::Background);
        } else {
            w->deildun = run.zoom;
            w->saveTiles(kind == Jpeg ? winNidjarGrafik::TileFormat::Jpeg : winNidjarGrafik::TileFormat::Png,
                         QDir(folder).filePath(kind == Jpeg ? "Tree.jpeg" : "Tree.png"),
                         winNidjarGrafik::OutputRun::Background);
        }
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        QTimer pass;
        pass.setInterval(0);
        QObject::connect(&pass, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, double(now - last) / 1e6);
            last = now;
        });
        pass.start();
        PeriodicCalls calls;
        while (w->outputRunning()) QApplication::processEvents(QEventLoop::AllEvents, 5);
        const std::vector<double> taken = calls.stop();
        waits.insert(waits.end(), taken.begin(), taken.end());
        pieces += w->outputDone();
        delete w;
        QDir(folder).removeRecursively();
    }
    state.counters["longest_ms"] = longest;
    state.counters["call_p90_ms"] = percentile90(waits);
    state.counters["calls"] = double(waits.size());
    state.counters["pieces"] = double(pieces);
    state.counters["boxes"] = t.einstaklingar->count();
}
BENCHMARK(BM_LongestStretch)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchutil::QuietUi ui;
    return benchutil::runGuiBenchmarks(
        argc, argv, [&ui] { framework::setUi(&ui); },
        [] {
            if (Module1::db) Module1::db->close();
            framework::setUi(nullptr);
        });
}
