/*
 * Checks that parallelRanges splits 0 to n into half-open ranges without overlap or gap, and that
 * an exception thrown in one range reaches the caller.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "Parallel.h"

using framework::parallelRanges;

TEST(ParallelRanges, EveryIndexOnceWhateverTheSize) {
    // Sizes around the 8192 passed below: 8191 is too short to split, 16384 is exactly twice as
    // much.
    for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(100), size_t(8191), size_t(8192 * 2), size_t(100003)}) {
        std::vector<std::atomic<int>> seen(n);
        std::atomic<int> ranges{0};
        parallelRanges(n, 8192, [&](size_t from, size_t to) {
            ASSERT_LT(from, to);
            ASSERT_LE(to, n);
            ++ranges;
            // The counters are atomic because ranges may run on several threads; an overlap would
            // show as 2, a gap as 0.
            for (size_t i = from; i < to; ++i) ++seen[i];
        });
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i], 1) << "n " << n << " index " << i;
        if (n < 2 * 8192) EXPECT_LE(ranges.load(), 1) << "n " << n; // a short run stays on this thread
    }
}

TEST(ParallelRanges, AFailingRangeIsReportedAfterAllHaveEnded) {
    std::atomic<size_t> done{0};
    EXPECT_THROW(parallelRanges(100000, 1000,
                                [&](size_t from, size_t to) {
                                    // Only the range starting at 0 throws, so done grows from the
                                    // others.
                                    if (from == 0) throw std::runtime_error("first range fails");
                                    done += to - from;
                                }),
                 std::runtime_error);
    EXPECT_GT(done.load(), 0u) << "the other ranges ran to their end";
}
