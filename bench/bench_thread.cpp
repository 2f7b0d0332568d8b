// Cost of the cooperative-thread yield points: a yield that does not switch, and a full switch to the
// event loop and back.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include "framework/Thread.h"

namespace {

QCoreApplication* app() {
    static int argc = 1;
    static char arg0[] = "bench_thread";
    static char* argv[] = {arg0, nullptr};
    static auto* a = new QCoreApplication(argc, argv);
    return a;
}

// Inside a thread, within its time slice: only a clock read and a flag test.
void BM_YieldWithoutSwitch(benchmark::State& state) {
    app();
    bool done = false;
    framework::FunctionThread th([&] {
        for (auto _ : state) framework::yieldToEventLoop();
        done = true;
    });
    th.Run();
    while (!done) QCoreApplication::processEvents();
}
BENCHMARK(BM_YieldWithoutSwitch);

// A forced switch out of the thread, one event-loop pass, and the switch back in.
void BM_SwitchToEventLoopAndBack(benchmark::State& state) {
    app();
    bool done = false;
    framework::FunctionThread th([&] {
        for (auto _ : state) framework::yieldNow();
        done = true;
    });
    th.Run();
    while (!done) QCoreApplication::processEvents();
}
BENCHMARK(BM_SwitchToEventLoopAndBack);

// On the event loop's own stack, when no pass is due.
void BM_MainStackYield(benchmark::State& state) {
    app();
    for (auto _ : state) framework::yieldToEventLoop();
}
BENCHMARK(BM_MainStackYield);

} // namespace

BENCHMARK_MAIN();
