// A wall clock that stands still, preloaded into the player by tests (LD_PRELOAD) so that a run
// that seeds its boards from the date and time plays the same boards every time, without an
// option of the player's own. QUARN_FIXED_WALL_CLOCK gives the time, in whole seconds since
// 1970 (UTC); the real-time clock, gettimeofday and time answer it, every other clock answers
// as the system's does.
//
// It is called from inside the sanitizers' allocator before the program has started, so it
// never allocates and never looks a symbol up: the other clocks are read by system call.
#define _GNU_SOURCE
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static long long FixedSeconds(void)
{
    static long long seconds = -1;
    if (seconds < 0)
    {
        const char* text = getenv("QUARN_FIXED_WALL_CLOCK");
        seconds = text != NULL ? atoll(text) : 0;
    }
    return seconds;
}

int clock_gettime(clockid_t clock, struct timespec* now)
{
    if (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)
    {
        now->tv_sec = (time_t)FixedSeconds();
        now->tv_nsec = 0;
        return 0;
    }
    return (int)syscall(SYS_clock_gettime, clock, now);
}

int gettimeofday(struct timeval* now, void* zone)
{
    (void)zone;
    if (now != NULL)
    {
        now->tv_sec = (time_t)FixedSeconds();
        now->tv_usec = 0;
    }
    return 0;
}

time_t time(time_t* now)
{
    const time_t t = (time_t)FixedSeconds();
    if (now != NULL)
        *now = t;
    return t;
}
