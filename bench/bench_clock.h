#pragma once

#include <chrono>
#include <ctime>

namespace vamba::bench
{
/** CPU time of the calling thread, in seconds. */
inline double thread_cpu_seconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

/** CPU time of the whole process (every thread), in seconds: on a machine shared with other work
    the wall-clock figures also count the time spent waiting for a core. */
inline double process_cpu_seconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

inline double thread_cpu_ms() { return thread_cpu_seconds() * 1000.0; }
inline double process_cpu_ms() { return process_cpu_seconds() * 1000.0; }

/** Wall-clock time since `start`, in ms. */
inline double ms_since (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace vamba::bench
