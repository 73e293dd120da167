// CPU time of the calling thread, for benchmarks that alternate two sides in one sitting:
// time the machine gives other work falls on neither side.
#pragma once

#include <ctime>

inline double ThreadCpuNanoseconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}
