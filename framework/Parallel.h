#pragma once
#include <cstddef>
#include <functional>

namespace framework {

// Runs work(from, to) over [0, n) in a few contiguous ranges, one per thread (this thread takes
// the first), when n is at least 2 * minPerThread; otherwise work(0, n) on this thread. Returns
// once every range is done. An exception thrown by a range is thrown again here, after all
// ranges have ended. The work must be safe to run side by side: no GUI, no database, no shared
// state written.
void parallelRanges(size_t n, size_t minPerThread, const std::function<void(size_t from, size_t to)>& work);

} // namespace framework
