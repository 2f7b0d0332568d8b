#pragma once
// Waiting in a test for what the event loop and the program's threads bring about, with a generous
// deadline: never a fixed sleep.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace testsupport {

// Runs the event loop until `done` holds or `ms` milliseconds have passed; gives whether it held.
inline bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace testsupport
