// Drawing costs of the widget kit: a full paint of the main window's nine-segment pane switcher
// and of the icon bar under the people grid (icons through the engraved filters on every paint),
// the icon filters themselves, decoding a stored icon, and a themed slider's paint.
#include <QWidget>
#include <benchmark/benchmark.h>

#include "bench_util.h"
#include "widgets/InterfaceKitSupport.h"
#include "widgets/ifkSegmentView.h"
#include "widgets/ifkSlider.h"

namespace IKS = InterfaceKitSupport;

namespace {

void BM_SegmentPaneSwitcherPaint(benchmark::State& state) {
    QWidget window;
    window.resize(700, 60);
    // The window owns the view as its parent and deletes it on leaving the function.
    auto* v = new ifkSegmentView(&window);
    v->setGeometry(10, 10, 660, 24);
    v->setStyle(1);
    v->setSize(1);
    for (const char* c :
         {"Family", "Parents", "Generations", "Text", "Media", "Residence", "Sources", "Information", "Time line"})
        v->AddSegment(c);
    // Selecting needs the segments to exist, so it follows the loop. The paint then covers a
    // selected segment beside eight unselected ones.
    v->Segment[0]->Selected = true;
    window.show();
    benchutil::renderEachIteration(state, *v);
}
BENCHMARK(BM_SegmentPaneSwitcherPaint)->Unit(benchmark::kMicrosecond);

void BM_SegmentIconBarPaint(benchmark::State& state) {
    QWidget window;
    window.resize(400, 60);
    auto* v = new ifkSegmentView(&window);
    v->setGeometry(10, 10, 300, 24);
    v->setStyle(2);
    v->Mode = 2;
    for (int id : {IKS::Add, IKS::Remove, IKS::Action}) {
        v->AddSegment(QString(), IKS::buttonIcon(id), id);
        // back() is the segment just added. Three icons at 24 pixels take 72 of the bar's 300; the
        // caption added after them gets no width here.
        v->Segment.back()->Width = 24;
    }
    v->AddSegment("100,000 persons");
    window.show();
    benchutil::renderEachIteration(state, *v);
}
BENCHMARK(BM_SegmentIconBarPaint)->Unit(benchmark::kMicrosecond);

void BM_IconFilters(benchmark::State& state) {
    // Fetched once, outside the loop, so the decoding is not counted. One iteration is the four
    // filters together, and the reported time is their sum.
    const framework::PicturePtr icon = IKS::buttonIcon(IKS::Gear);
    for (auto _ : state) {
        benchmark::DoNotOptimize(IKS::AsDisabledIcon(icon));
        benchmark::DoNotOptimize(IKS::AsPressedIcon(icon));
        benchmark::DoNotOptimize(IKS::AsEngraved(icon));
        benchmark::DoNotOptimize(IKS::AsEngravedInversed(icon));
    }
}
BENCHMARK(BM_IconFilters)->Unit(benchmark::kMicrosecond);

void BM_StoredIconDecode(benchmark::State& state) {
    // Here the fetch is inside the loop, being the thing measured. DoNotOptimize keeps the unused
    // result from being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(IKS::buttonIcon(IKS::FullScreen));
}
BENCHMARK(BM_StoredIconDecode)->Unit(benchmark::kMicrosecond);

void BM_SliderPaint(benchmark::State& state) {
    QWidget window;
    window.resize(300, 60);
    auto* s = new ifkSlider(&window);
    s->setGeometry(10, 10, 266, 27);
    // The maximum is set before the value, so 40 is not above it when it arrives.
    s->Maximum = 100;
    s->NumTickMarks = 5;
    s->setValue(40);
    window.show();
    benchutil::renderEachIteration(state, *s);
}
BENCHMARK(BM_SliderPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchutil::runGuiBenchmarks(argc, argv); }
