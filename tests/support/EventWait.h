#pragma once
// Waiting on the test thread's events: the emulator's roles and the programs
// under test answer through the event loop, so a test processes events until
// what it waits for has happened or the time is up.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <utility>

namespace eventwait {

inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Processes events for `ms` whatever happens.
inline void pump(int ms)
{
    waitUntil([] { return false; }, ms);
}

// Processes events until `state()` reads the same over `passes` passes in a
// row, or the time is up. Each pass delivers what the one before it posted, so
// a chain of layout requests (a widget's new size makes its parent lay out
// again) has run out before the state counts as steady, however few passes a
// loaded machine manages in a given time.
template <typename State>
bool waitUntilSteady(State state, int timeoutMs, int passes = 5)
{
    QDeadlineTimer deadline(timeoutMs);
    auto last = state();
    for (int same = 0; same < passes;) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
        auto now = state();
        same = now == last ? same + 1 : 0;
        last = std::move(now);
    }
    return true;
}

} // namespace eventwait
