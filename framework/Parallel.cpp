/*
 * Splits an index range over at most four threads, counting the caller, and collects failures per
 * range so that joining comes before rethrowing.
 */
#include "Parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace framework {

void parallelRanges(size_t n, size_t minPerThread, const std::function<void(size_t, size_t)>& work) {
    const size_t wanted = minPerThread ? n / minPerThread : n;
    if (wanted <= 1) { // short work stays here, without asking how many cores there are
        if (n) work(0, n);
        return;
    }
    static const size_t cores = std::max(1u, std::thread::hardware_concurrency()); // reads a system file
    const size_t threads = std::min<size_t>({4, cores, wanted});
    if (threads <= 1) {
        if (n) work(0, n);
        return;
    }
    // Rounded up so the ranges cover all of n: 10 items on 3 threads give step 4 and ranges 0-4,
    // 4-8, 8-10. With 5 items on 4 threads the step is 2 and the last range is empty.
    const size_t step = (n + threads - 1) / threads;
    std::vector<std::exception_ptr> failures(threads);
    auto run = [&](size_t t) {
        const size_t from = std::min(n, t * step), to = std::min(n, from + step);
        if (from >= to) return;
        try {
            work(from, to);
        } catch (...) {
            // Each range writes only its own slot, so no lock is needed.
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(run, t);
        } catch (const std::system_error&) {
            run(t); // no thread to be had: this one does it
        }
    }
    run(0);
    for (auto& h : helpers) h.join();
    for (auto& f : failures)
        if (f) std::rethrow_exception(f);
}

} // namespace framework
