// CPU seconds for the ratio benchmarks, which time ours and the baseline
// alternately in one loop: CPU time keeps other load on the machine out.
#pragma once

#include <ctime>

namespace cpuclock {

inline double Seconds(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Both sides run on the calling thread.
inline double Thread()
{
    return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

// A side spreads work over threads of its own.
inline double Process()
{
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

} // namespace cpuclock
