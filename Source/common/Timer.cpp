/*
 * Splits a steady clock's count into whole seconds and microseconds and takes elapsed time as the
 * difference of two such splits, so a timer must be started before it is asked.
 */
#include "Timer.h"

#include <chrono>

namespace {

constexpr int64_t kFrequency = 1000000000; // steady_clock read in nanoseconds

int64_t counterNow()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void TimerStart(TimerData* timer)
{
    if (!timer)
        return;
    timer->frequency = kFrequency;
    int s = 0, us = 0;
    TimerGetTime(timer, &s, &us);
    timer->startSeconds = s;
    timer->startMicroseconds = us;
}

void TimerGetTime(TimerData* timer, int* seconds, int* microseconds)
{
    const int64_t freq = (timer && timer->frequency > 0) ? timer->frequency : kFrequency;
    const int64_t count = counterNow();
    if (seconds)
        *seconds = static_cast<int>(count / freq);
    if (microseconds)
        *microseconds = static_cast<int>((count % freq) * 1000000 / freq);
}

int TimerElapsedMs(TimerData* timer)
{
    if (!timer)
        return 0;
    int s = 0, us = 0;
    TimerGetTime(timer, &s, &us);
    // The microsecond difference can be negative: from 5 s 900000 us to 7 s 100000 us gives 2000 -
    // 800 = 1200 ms.
    return (s - timer->startSeconds) * 1000 + (us - timer->startMicroseconds) / 1000;
}
