/*
 * Exercises threads that share the event loop by taking turns: a body runs until it yields, and
 * the loop then goes on with other work. The tests start a thread with Run() and turn the loop
 * until a flag or isRunning() shows the state they wait for; without that turning no body would
 * start. Bodies write to plain locals of the test by reference, so those locals are declared
 * before the thread and outlive it. Stopping, destruction, exceptions, stack size and the cost of
 * yielding are covered in turn.
 */
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "Thread.h"

using framework::FunctionThread;
using framework::Thread;

namespace {

// Runs the event loop until `done` holds or the time runs out.
bool spinUntil(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more because the last pass may have fulfilled the condition just as the time ran
    // out.
    return done();
}

// Sits on a thread's stack to show whether its destructors ran: the flag turns true only when the
// scope is left, by unwinding too.
struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};

} // namespace

TEST(Thread, RunsOnItsOwnStackAndReturnsToTheEventLoopBetweenSlices) {
    int timerShots = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++timerShots; });
    ticker.start(1);

    long long sum = 0;
    bool sawItselfCurrent = false;
    bool finished = false;
    FunctionThread th([&] {
        sawItselfCurrent = Thread::current() != nullptr;
        QElapsedTimer busy;
        busy.start();
        // Long work, yielding as list loops do, until the timer has shot while it ran (a loaded
        // machine gives the thread fewer slices in the same time).
        while (timerShots < 3 && busy.elapsed() < 60000) {
            sum += 1;
            framework::yieldToEventLoop();
        }
    });
    th.onFinished = [&] { finished = true; };
    // Outside a body there is no current thread, which is how code can tell the two stacks apart.
    EXPECT_EQ(Thread::current(), nullptr);
    th.Run();
    EXPECT_TRUE(th.isRunning());
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    EXPECT_FALSE(th.isRunning());
    EXPECT_TRUE(sawItselfCurrent);
    EXPECT_GT(sum, 0);
    EXPECT_GE(timerShots, 3) << "the event loop must get control while the thread works";
}

// The body loops for ever, so the only way out is an unwinding that starts inside yieldNow(); the
// guard's flag shows that it passed through the frame.
TEST(Thread, StopUnwindsAtTheNextYieldRunningDestructors) {
    bool unwound = false;
    bool reachedEnd = false;
    bool entered = false;
    FunctionThread th([&] {
        Guard g{&unwound};
        entered = true;
        for (;;) framework::yieldNow();
        reachedEnd = true;
    });
    th.Run();
    // The body must have been entered before the stop, or the guard would never exist and its flag
    // would stay false.
    ASSERT_TRUE(spinUntil([&] { return entered; }));
    ASSERT_TRUE(th.isRunning());
    th.stopAndWait();
    EXPECT_FALSE(th.isRunning());
    EXPECT_TRUE(unwound);
    EXPECT_FALSE(reachedEnd);
}

// The loop is not turned between Run() and the stop, so the body has had no slice. onFinished is
// still called, so whoever waits for it is not left waiting.
TEST(Thread, StopBeforeFirstSliceNeverEntersTheBody) {
    bool entered = false, finished = false;
    FunctionThread th([&] { entered = true; });
    th.onFinished = [&] { finished = true; };
    th.Run();
    th.stopAndWait();
    EXPECT_FALSE(entered);
    EXPECT_TRUE(finished);
}

TEST(Thread, ThreadsInterleaveAndCanBeRunAgain) {
    std::string trace;
    FunctionThread a([&] {
        for (int i = 0; i < 3; ++i) {
            trace += 'a';
            framework::yieldNow();
        }
    });
    FunctionThread b([&] {
        for (int i = 0; i < 3; ++i) {
            trace += 'b';
            framework::yieldNow();
        }
    });
    // Unequal priorities must not starve either thread: with one letter per slice, the turns still
    // alternate strictly.
    a.priority = 8;
    b.priority = 5;
    a.Run();
    b.Run();
    ASSERT_TRUE(spinUntil([&] { return !a.isRunning() && !b.isRunning(); }));
    EXPECT_EQ(trace, "ababab");

    // The same object starts its body afresh after finishing; alone, it gives three letters in a
    // row.
    trace.clear();
    a.Run();
    ASSERT_TRUE(spinUntil([&] { return !a.isRunning(); }));
    EXPECT_EQ(trace, "aaa");
}

// Leaving the inner block destroys the thread in mid-loop. Its destructor must unwind the body
// first, while the captured flags, declared outside the block, still exist.
TEST(Thread, DestroyingARunningThreadStopsIt) {
    bool unwound = false;
    bool entered = false;
    {
        FunctionThread th([&] {
            Guard g{&unwound};
            entered = true;
            for (;;) framework::yieldNow();
        });
        th.Run();
        ASSERT_TRUE(spinUntil([&] { return entered; }));
    }
    EXPECT_TRUE(unwound);
}

// The exception must stay inside the thread: let through, it would come out of the event loop into
// this test. The end is reported as usual.
TEST(Thread, ExceptionInTheBodyEndsOnlyThatThread) {
    bool finished = false;
    FunctionThread th([&] { throw std::runtime_error("boom"); });
    th.onFinished = [&] { finished = true; };
    th.Run();
    ASSERT_TRUE(spinUntil([&] { return finished; }));
}

// 20000 levels with a 256-byte pad each need over 5 MB, well within the 32 MB set below. The pad
// is volatile so that it is not optimised away. Each level adds 1 to a base of 0, hence 20000.
TEST(Thread, DeepRecursionFitsALargeStack) {
    std::function<int(int)> depth = [&](int n) -> int {
        volatile char pad[256];
        pad[0] = char(n);
        return n == 0 ? pad[0] : 1 + depth(n - 1);
    };
    int result = 0;
    FunctionThread th([&] { result = depth(20000); });
    th.stackSize = 32u << 20;
    th.Run();
    ASSERT_TRUE(spinUntil([&] { return !th.isRunning(); }));
    EXPECT_EQ(result, 20000);
}

TEST(Thread, MainStackYieldLetsTimersRunButIsThrottled) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    long calls = 0, passes = 0;
    const auto counter =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++passes; });
    // Runs for at least 40 ms even if the timer fires at once, so that there are enough calls to
    // compare; the 60 seconds only stop a hang.
    while ((!fired || t.elapsed() < 40) && t.elapsed() < 60000) {
        framework::yieldToEventLoop();
        ++calls;
    }
    // The dispatcher outlives this test, and the lambda refers to a local counter.
    QObject::disconnect(counter);
    EXPECT_TRUE(fired);
    // With 40 passes of the dispatcher, more than 4000 calls are required; the lower bound of 1
    // keeps the limit above zero when no pass was seen.
    EXPECT_GT(calls, 100 * std::max(passes, 1L))
        << "a yield on the event loop's stack must be cheap when nothing is due: most return at once";
}
