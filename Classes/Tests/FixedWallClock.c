// A wall clock that stands still, preloaded into the player by tests (LD_PRELOAD) so that a run
// that seeds its boards from the date and time plays the same boards every time, without an
// option of the player's own. QUARN_FIXED_WALL_CLOCK gives the time, in whole seconds since
// 1970 (UTC); the real-time clock, gettimeofday and time answer it, every other clock answers
// as the system's does.
//
// It is called from inside the sanitizers' allocator before the program has started, so it
// never allocates and never looks a symbol up: the other clocks are read by system call.
//
// A wait until a wall-clock time (sem_timedwait, whose deadline a caller computes from the
// standing clock) would end at once, the deadline lying in the real clock's past: the managed
// runtime's wait for its finaliser thread at exit is one, and gave up before the finalisers
// ran. Such a wait runs for the same span on the monotonic clock instead.
#define _GNU_SOURCE
#include <semaphore.h>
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
    // The C library declares the argument never null; callers pass null all the same.
    struct timeval* volatile out = now;
    if (out != NULL)
    {
        out->tv_sec = (time_t)FixedSeconds();
        out->tv_usec = 0;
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

int sem_timedwait(sem_t* semaphore, const struct timespec* deadline)
{
    struct timespec now, until;
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
    const long long left = ((long long)deadline->tv_sec - FixedSeconds()) * 1000000000LL + deadline->tv_nsec;
    const long long at = (long long)now.tv_sec * 1000000000LL + now.tv_nsec + (left > 0 ? left : 0);
    until.tv_sec = (time_t)(at / 1000000000LL);
    until.tv_nsec = (long)(at % 1000000000LL);
    return sem_clockwait(semaphore, CLOCK_MONOTONIC, &until);
}
