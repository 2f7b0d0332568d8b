/*
 * Runs several cooperative stacks on one OS thread by switching ucontexts. Run() maps a stack and
 * lists the thread with the scheduler, whose zero-interval timer starts a pass; resume() swaps to
 * the thread's stack, where entry() calls run(). The yield functions swap back through
 * switchOut(), or throw StopRequested so that run() unwinds into entry(). Once entry() has set
 * `finished`, resume() frees the stack and calls onFinished. g_current and g_sliceStart describe
 * the stack now executing; nothing is locked, so all calls belong on the GUI thread.
 */
#include "Thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace framework {

namespace {

using Clock = std::chrono::steady_clock;
// Compared only at yield points: a run() that does not yield holds up the event loop for as long
// as it works.
constexpr auto kTimeSlice = std::chrono::milliseconds(10);
constexpr auto kMainStackInterval = std::chrono::milliseconds(10);

Thread* g_current = nullptr;
Clock::time_point g_sliceStart;

// The address sanitizer must be told when execution moves to another stack; elsewhere these are
// nothing.
#if defined(__SANITIZE_ADDRESS__)
void stackSwitchStarts(void** fake, const void* bottom, std::size_t size) {
    __sanitizer_start_switch_fiber(fake, bottom, size);
}
void stackSwitchEnded(void* fake, const void** bottom, std::size_t* size) {
    __sanitizer_finish_switch_fiber(fake, bottom, size);
}
#else
void stackSwitchStarts(void**, const void*, std::size_t) {}
void stackSwitchEnded(void*, const void**, std::size_t*) {}
#endif

} // namespace

struct Thread::Impl {
    ucontext_t context{};
    ucontext_t returnContext{};
    void* stack = nullptr;
    std::size_t mappedSize = 0;
    bool finished = false;
    // For the address sanitizer: the thread's own fake stack, and the stack that resumed it.
    void* fakeStack = nullptr;
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;

    // May be called repeatedly, but not from the thread's own stack, which would vanish under the
    // call. mappedSize includes the guard page.
    void freeStack() {
        if (stack) {
            munmap(stack, mappedSize);
            stack = nullptr;
            mappedSize = 0;
        }
    }
    ~Impl() { freeStack(); }
};

// Resumes ready threads from the event loop, one pass per zero-interval timer shot.
struct ThreadScheduler {
    static ThreadScheduler& instance() {
        static ThreadScheduler s;
        return s;
    }

    std::vector<Thread*> threads; // running (started and not finished)
    bool armed = false;

    void add(Thread* t) {
        if (std::find(threads.begin(), threads.end(), t) == threads.end()) threads.push_back(t);
        arm();
    }
    void remove(Thread* t) { threads.erase(std::remove(threads.begin(), threads.end(), t), threads.end()); }

    void arm() {
        if (armed || threads.empty()) return;
        armed = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [this] {
            // Cleared before the pass, so that threads started during it, or a nested event loop
            // inside one, can schedule the next shot.
            armed = false;
            pass();
        });
    }

    // Highest priority first; each ready thread runs one time slice.
    void pass() {
        // A copy, because a resumed thread may start, end or destroy others. Each pointer is
        // looked up in `threads` again before it is used, which relies on ~Thread removing itself.
        // Priority sets only the order within a pass; equal ones keep their starting order.
        std::vector<Thread*> order = threads;
        std::stable_sort(order.begin(), order.end(),
                         [](const Thread* a, const Thread* b) { return a->priority > b->priority; });
        for (Thread* t : order) {
            if (std::find(threads.begin(), threads.end(), t) == threads.end()) continue; // ended meanwhile
            if (t->m_state == Thread::State::Running) continue; // a nested loop inside that thread
            resume(t);
        }
        arm();
    }

    // Returns when t switches out or ends. The previous thread and slice are kept on this stack
    // and put back, so one thread can resume another, as stopAndWait() does.
    static void resume(Thread* t) {
        Thread* previous = g_current;
        auto previousSlice = g_sliceStart;
        g_current = t;
        g_sliceStart = Clock::now();
        t->m_state = Thread::State::Running;
        void* fake = nullptr;
        stackSwitchStarts(&fake, t->m_impl->stackBottom, t->m_impl->stackSize);
        swapcontext(&t->m_impl->returnContext, &t->m_impl->context);
        stackSwitchEnded(fake, nullptr, nullptr);
        g_current = previous;
        g_sliceStart = previousSlice;
        if (t->m_impl->finished) {
            // Only here, off the thread's own stack, can that stack be unmapped. The state is
            // settled before onFinished, so the callback finds isRunning() false.
            instance().remove(t);
            t->m_impl->freeStack();
            t->m_state = Thread::State::NotRunning;
            if (t->onFinished) t->onFinished();
        } else {
            t->m_state = Thread::State::Suspended;
        }
    }

    // Called on t's own stack: give control back to whoever resumed it, until the next pass.
    static void switchOut(Thread* t) {
        auto& i = *t->m_impl;
        stackSwitchStarts(&i.fakeStack, i.callerBottom, i.callerSize);
        // Returns only when t is resumed, perhaps from a different stack than before, hence the
        // caller's bounds are recorded afresh.
        swapcontext(&i.context, &i.returnContext);
        stackSwitchEnded(i.fakeStack, &i.callerBottom, &i.callerSize);
    }

    static void entry(unsigned lo, unsigned hi) {
        // makecontext passes int arguments, so Run() sends the pointer as two 32-bit halves.
        auto* t = reinterpret_cast<Thread*>((std::uintptr_t(hi) << 32) | std::uintptr_t(lo));
        stackSwitchEnded(nullptr, &t->m_impl->callerBottom, &t->m_impl->callerSize);
        // No exception may leave this function: it is the bottom frame of its stack, with no
        // caller to catch it.
        try {
            if (!t->m_stopRequested) t->run();
        } catch (const StopRequested&) {
            // asked to stop: the stack has unwound to here
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Eyk: a background task ended with an error: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Eyk: a background task ended with an unknown error\n");
        }
        t->m_impl->finished = true;
        // Back to whoever resumed us; this context is never resumed again.
        stackSwitchStarts(nullptr, t->m_impl->callerBottom, t->m_impl->callerSize);
        setcontext(&t->m_impl->returnContext);
    }
};

Thread::Thread() : m_impl(std::make_unique<Impl>()) {}

Thread::~Thread() {
    if (isRunning()) {
        // The stack under this call belongs to the object and cannot be freed from itself, so the
        // program aborts.
        if (g_current == this) {
            std::fprintf(stderr, "Eyk: a background task destroyed itself while running\n");
            std::abort();
        }
        stopAndWait();
    }
    ThreadScheduler::instance().remove(this);
}

Thread* Thread::current() { return g_current; }

void Thread::Run() {
    if (isRunning()) return;
    m_stopRequested = false;
    m_impl->finished = false;

    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::size_t size = std::clamp<std::size_t>(stackSize, 64 * 1024, std::size_t(256) << 20);
    // Rounds up to whole pages: with 4096-byte pages, 100000 becomes 102400. One more page is
    // mapped for the guard, so an overflow faults instead of overwriting other memory.
    size = (size + page - 1) / page * page;
    m_impl->mappedSize = size + page;
    void* mem =
        mmap(nullptr, m_impl->mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem == MAP_FAILED) {
        // The state is still NotRunning, so after a failed start isRunning() is false and
        // onFinished is not called.
        m_impl->stack = nullptr;
        std::fprintf(stderr, "Eyk: no memory for a background task\n");
        return;
    }
    mprotect(mem, page, PROT_NONE); // guard page below the stack
    m_impl->stack = mem;

    getcontext(&m_impl->context);
    m_impl->context.uc_stack.ss_sp = static_cast<char*>(mem) + page;
    m_impl->context.uc_stack.ss_size = size;
    m_impl->stackBottom = m_impl->context.uc_stack.ss_sp;
    m_impl->stackSize = size;
    // With no successor context, returning from entry() would end the OS thread; entry() leaves
    // through setcontext instead.
    m_impl->context.uc_link = nullptr;
    auto p = reinterpret_cast<std::uintptr_t>(this);
    makecontext(&m_impl->context, reinterpret_cast<void (*)()>(&ThreadScheduler::entry), 2, unsigned(p & 0xffffffffu),
                unsigned(p >> 32));
    m_state = State::Ready;
    ThreadScheduler::instance().add(this);
}

void Thread::stop() {
    if (isRunning()) m_stopRequested = true;
}

void Thread::stopAndWait() {
    stop();
    while (isRunning()) {
        if (m_state == State::Ready) {
            // never entered: nothing on its stack to unwind
            ThreadScheduler::instance().remove(this);
            m_impl->freeStack();
            m_state = State::NotRunning;
            if (onFinished) onFinished();
            break;
        }
        // Drives the thread directly, without waiting for a pass: its switchOut() returns, the
        // yield point throws, and the destructors on its stack run before entry() marks it
        // finished.
        if (g_current == nullptr || g_current != this) ThreadScheduler::resume(this);
    }
}

void yieldToEventLoop() {
    Thread* t = g_current;
    if (t) {
        if (t->m_stopRequested) throw StopRequested{};
        if (Clock::now() - g_sliceStart >= kTimeSlice) {
            ThreadScheduler::switchOut(t);
            // stop() may have been called while the thread was suspended, so the flag is read
            // again.
            if (t->m_stopRequested) throw StopRequested{};
        }
        return;
    }
    // On the event loop's own stack: let painting and timers run now and then, never user input.
    static Clock::time_point last = Clock::now();
    // Events handled below may call this function again; `inside` keeps them from nesting another
    // processEvents.
    static bool inside = false;
    auto now = Clock::now();
    if (inside || now - last < kMainStackInterval || !QCoreApplication::instance()) return;
    inside = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    inside = false;
    last = Clock::now();
}

void yieldNow() {
    Thread* t = g_current;
    if (!t) {
        yieldToEventLoop();
        return;
    }
    if (t->m_stopRequested) throw StopRequested{};
    // Unlike yieldToEventLoop(), gives way even when the slice is not used up.
    ThreadScheduler::switchOut(t);
    if (t->m_stopRequested) throw StopRequested{};
}

} // namespace framework
