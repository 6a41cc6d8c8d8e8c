#pragma once
// Waiting on the test thread's events: the emulator's roles and the programs
// under test answer through the event loop, so a test processes events until
// what it waits for has happened or the time is up.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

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

} // namespace eventwait
