// The tree canvas holding a laid-out tree of 100,000 boxes (placed on a grid here: 250 columns
// 450 pixels apart, 400 rows 80 pixels apart; each box joined to the one above it, every 100th box
// with a line across 50 columns; half of the boxes with a picture read when they are drawn): one
// paint at 1920 x 1080 at a scroll position not seen before (every box rendered anew), at the same
// position again (renderings kept), and while scrolling down 40 pixels a paint; the memory the
// process holds afterwards.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <random>

#include "bench_util.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "treecanvas/FrameCanvas.h"

namespace {

constexpr int kColumns = 250;
constexpr int kRows = 400;
constexpr qint64 kColumnStep = 450;
constexpr qint64 kRowStep = 80;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

int g_pictureReads = 0;

struct Tree {
    FrameCanvas canvas;
    std::shared_ptr<FrameCanvas::Boxes> boxes = std::make_shared<FrameCanvas::Boxes>();
    QImage surface{kWidth + 2, kHeight + 2, QImage::Format_ARGB32_Premultiplied};

    Tree() {
        static const char* given[] = {"Jon", "Gudrun", "Sigridur", "Olafur", "Helga", "Magnus", "Kristin", "Bjorn"};
        static const char* family[] = {"Jonsson", "Olafsdottir", "Magnusson", "Bjornsdottir", "Eyjolfsson"};
        auto photo = std::make_shared<framework::Picture>(300, 200);
        photo->image().fill(QColor(120, 90, 60));
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const int i = r * kColumns + c;
                auto b = std::make_shared<EtEinstaklingur>();
                b->x = c * kColumnStep;
                b->y = r * kRowStep;
                b->Strengur = QString("%1 %2 %3").arg(given[i % 8]).arg(given[(i / 8) % 8]).arg(family[i % 5]);
                b->texti = QString("(%1 - %2)").arg(1700 + i % 250).arg(1760 + i % 250);
                b->rautt = i % 2 == 1;
                b->graent = i % 17 == 0;
                if (r > 0) {
                    auto l = std::make_shared<EtLina>();
                    l->x1 = l->x2 = b->x + 200;
                    l->y1 = b->y - kRowStep + 45;
                    l->y2 = b->y;
                    b->linulisti->append(l);
                }
                if (i % 100 == 0) {
                    auto l = std::make_shared<EtLina>();
                    l->x1 = b->x + 400;
                    l->x2 = b->x + 50 * kColumnStep;
                    l->y1 = l->y2 = b->y + 20;
                    b->linulisti->append(l);
                }
                if (i % 2 == 0)
                    b->mainpicSource = [photo] {
                        ++g_pictureReads;
                        return photo;
                    };
                boxes->append(std::move(b));
            }
        }
        canvas.resize(kWidth, kHeight);
        canvas.setEinstaklingar(boxes);
    }

    void paint() {
        QPainter p(&surface);
        canvas.Event_Paint(p);
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

qint64 statusKilobytes(const char* field) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void BM_TreePaintNewPosition(benchmark::State& state) {
    Tree& t = tree();
    static std::mt19937 random(7); // one sequence over every run, so no position repeats
    std::uniform_int_distribution<qint64> xs(0, kColumns * kColumnStep - kWidth), ys(0, kRows * kRowStep - kHeight);
    const int readsBefore = g_pictureReads;
    for (auto _ : state) {
        t.canvas.HScrollPosition = xs(random);
        t.canvas.VScrollPosition = ys(random);
        t.paint();
        benchmark::DoNotOptimize(t.surface.bits());
    }
    state.counters["picture_reads_per_paint"] = double(g_pictureReads - readsBefore) / double(state.iterations());
    state.counters["kept_MB"] = double(t.canvas.cacheBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TreePaintNewPosition)->Unit(benchmark::kMillisecond);

void BM_TreePaintSamePosition(benchmark::State& state) {
    Tree& t = tree();
    t.canvas.HScrollPosition = 50000;
    t.canvas.VScrollPosition = 15000;
    t.paint();
    for (auto _ : state) {
        t.paint();
        benchmark::DoNotOptimize(t.surface.bits());
    }
}
BENCHMARK(BM_TreePaintSamePosition)->Unit(benchmark::kMillisecond);

void BM_TreePaintScrolling(benchmark::State& state) {
    Tree& t = tree();
    t.canvas.HScrollPosition = 20000;
    t.canvas.VScrollPosition = 0;
    for (auto _ : state) {
        t.canvas.VScrollPosition = (t.canvas.VScrollPosition + 40) % (kRows * kRowStep - kHeight);
        t.paint();
        benchmark::DoNotOptimize(t.surface.bits());
    }
}
BENCHMARK(BM_TreePaintScrolling)->Unit(benchmark::kMillisecond);

// Handing a new layout over: the index is made at the first paint.
void BM_TreeFirstPaintOfALayout(benchmark::State& state) {
    Tree& t = tree();
    for (auto _ : state) {
        t.canvas.setEinstaklingar(t.boxes);
        t.paint();
    }
}
BENCHMARK(BM_TreeFirstPaintOfALayout)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TreeResidentMemory(benchmark::State& state) {
    Tree& t = tree();
    for (auto _ : state) benchmark::DoNotOptimize(t.boxes.get());
    state.counters["boxes"] = t.boxes->count();
    state.counters["resident_MB"] = double(statusKilobytes("VmRSS:")) / 1024.0;
    state.counters["peak_resident_MB"] = double(statusKilobytes("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_TreeResidentMemory)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchutil::runGuiBenchmarks(argc, argv, [] { Module1::preferences = std::make_shared<EtPreferences>(); });
}
