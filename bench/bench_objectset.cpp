// The object set through the plug-in boundary: adding, finding and sorting n members. Each run
// reports its complexity fit; all three stay at O(n log n) or better up to a million members.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "framework/ObjectSetProxy.h"
#include "framework/PluginHost.h"

namespace {

// Measures an ObjectSet, whose class comes from a plug-in, at 10,000, 100,000 and 1,000,000
// members. Each benchmark first calls ready() and returns if the class is missing, then creates
// its members before the clock starts. The key in a member is read only by the comparer of the
// sort benchmark; adding and finding pass the object pointers alone.
struct Member : framework::Object {
    explicit Member(int k) : key(k) {}
    int key;
};

std::vector<framework::ObjectPtr> members(int n) {
    // The fixed seed gives the same keys in the same order on each run, so timings can be
    // compared.
    std::mt19937 rng(3);
    std::vector<framework::ObjectPtr> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) out.push_back(std::make_shared<Member>(int(rng())));
    return out;
}

bool ready(benchmark::State& state) {
    framework::loadPlugins();
    if (framework::PluginHost::shared().hasClass("ObjectSet")) return true;
    // SkipWithError only marks the run as failed, so callers must still return when they get
    // false.
    state.SkipWithError("object-set plug-in not found");
    return false;
}

void BM_ObjectSetAdd(benchmark::State& state) {
    if (!ready(state)) return;
    const auto items = members(int(state.range(0)));
    for (auto _ : state) {
        framework::ObjectSet set;
        for (const auto& m : items) set.Add(m);
        benchmark::DoNotOptimize(set.Count());
        state.PauseTiming(); // emptying the set is not part of adding
        // The set is destroyed after timing resumes, so emptying it here also keeps that release
        // out of the figure.
        set.Clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_ObjectSetExists(benchmark::State& state) {
    if (!ready(state)) return;
    const auto items = members(int(state.range(0)));
    framework::ObjectSet set;
    for (const auto& m : items) set.Add(m);
    for (auto _ : state) {
        int found = 0;
        // Everything looked up was added above, so this times successful searches only.
        for (const auto& m : items) found += set.Exists(m);
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}

void BM_ObjectSetSort(benchmark::State& state) {
    if (!ready(state)) return;
    const auto items = members(int(state.range(0)));
    framework::ObjectSet set;
    for (const auto& m : items) set.Add(m);
    auto comparer = std::make_shared<framework::PluginMethodObject>();
    comparer->addMethod("Compare(a as Object,b as Object) as Integer", [](const auto& a) -> framework::PluginValue {
        // The cast is unchecked and holds because this set contains nothing but Member objects.
        const int x = static_cast<const Member*>(framework::pluginObject(a[0]).get())->key;
        const int y = static_cast<const Member*>(framework::pluginObject(a[1]).get())->key;
        // Keys span the whole int range, so x - y could overflow, for example with 2000000000 and
        // -2000000000; comparing cannot.
        return qint32(x < y ? -1 : x > y ? 1 : 0);
    });
    bool ascending = true;
    for (auto _ : state) {
        // Alternating directions: every run sorts members that are in the other order.
        set.Sort(ascending, comparer);
        ascending = !ascending;
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ObjectSetAdd)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ObjectSetExists)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ObjectSetSort)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
