#pragma once
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

namespace framework {

// A cooperative thread: run() executes on its own stack on the GUI thread, and returns control to
// the event loop at its yield points once its time slice (about 10 ms) is used up. The event loop
// resumes it through a zero-interval timer. Code in run() may therefore touch widgets, globals and
// the database exactly like event handlers do, with no locks.
class Thread {
public:
    Thread();
    virtual ~Thread(); // stops and waits: never destroy a running thread from inside itself
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts run() (the next event-loop pass enters it). Does nothing while it is running.
    void Run();
    // Asks the thread to stop: its next yield point unwinds run() (a StopRequested exception
    // that the thread machinery catches). Safe to call from anywhere; returns at once.
    void stop();
    // stop(), then keeps the event loop going until the thread has ended.
    void stopAndWait();

    bool isRunning() const { return m_state != State::NotRunning; }
    bool stopRequested() const { return m_stopRequested; }

    int priority = 5;
    std::size_t stackSize = 512 * 1024;

    // The thread whose stack is running, or nullptr on the event loop's own stack.
    static Thread* current();

    // Called on the event loop's stack after run() has returned (normally or by stop).
    std::function<void()> onFinished;

protected:
    virtual void run() = 0;

private:
    friend struct ThreadScheduler;
    enum class State { NotRunning, Ready, Running, Suspended };
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    State m_state = State::NotRunning;
    bool m_stopRequested = false;
    friend void yieldToEventLoop();
    friend void yieldNow();
};

// Thrown at a yield point of a thread asked to stop; caught by the thread machinery.
struct StopRequested {};

// "Yield to the event loop": inside a Thread, returns to the event loop when the time slice is used
// (cheap otherwise: a clock read). On the event loop's own stack, processes pending non-input events
// at most every few milliseconds and never re-enters user-input handlers.
void yieldToEventLoop();
// Inside a Thread, always switch back to the event loop once (a sleep of zero).
void yieldNow();

// A thread made of a function, for code that does not want a subclass.
class FunctionThread : public Thread {
public:
    explicit FunctionThread(std::function<void()> body) : m_body(std::move(body)) {}

protected:
    void run() override { m_body(); }

private:
    std::function<void()> m_body;
};

} // namespace framework
