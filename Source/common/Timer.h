#pragma once
// Stopwatch on a monotonic clock. Each algorithm run keeps one on its stack:
//
//   TimerData timer;
//   TimerStart(&timer);
//   ...
//   m_nExecTime = TimerElapsedMs(&timer);

#include <cstdint>

struct TimerData
{
    int64_t frequency = 0;   // counts per second of the clock
    int32_t startMicroseconds = 0;
    int32_t startSeconds = 0;
};

// Reads the frequency and stores the current time as the start.
void TimerStart(TimerData* timer);

// Current time as whole seconds and the microseconds part.
void TimerGetTime(TimerData* timer, int* seconds, int* microseconds);

// Whole milliseconds since the start (truncated toward zero).
int TimerElapsedMs(TimerData* timer);
