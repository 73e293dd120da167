#include "Platform/Foundation/SystemInfo.h"

#include <sched.h>
#include <unistd.h>

int GetProcessorCount()
{
    // The processors this process may run on: a container or `taskset` gives it fewer than
    // the machine has online.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}
