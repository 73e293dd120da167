/*
 * Exercises the thread wrapper and the semaphore: sleep and priority arithmetic through tables,
 * then real threads through start, quit, join and destruction. Thread functions receive a small
 * struct that holds the thread's own pointer where they need to query it, and that pointer is set
 * before Run because the worker may read it at once. Results come back through atomics or are read
 * after the join. Gates and polling loops keep a worker alive while the test acts on it.
 */
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

TEST(Thread, SleepSplitsIntoWholeSecondsAndMicroseconds)
{
    struct Case
    {
        double seconds;
        long wholeSeconds;
        long nanoseconds;
    };
    // Durations are cut to whole microseconds, so half a microsecond gives 0. Negative, NaN and
    // infinite inputs must all give a zero duration.
    const Case cases[] = {
        {0.25, 0, 250000000},
        {1.5, 1, 500000000},
        {0.2, 0, 200000000},       // 0.2f is a little above 0.2: the extra is below a microsecond
        {2.0000001, 2, 0},         // single precision rounds the value to 2
        {0.0000005, 0, 0},         // below a microsecond
        {0.0, 0, 0},
        {-1.0, 0, 0},              // negative durations do not sleep
        {std::nan(""), 0, 0},
        {INFINITY, 0, 0},
    };
    for (const Case& c : cases)
    {
        const timespec t = SplitSleepDuration(c.seconds);
        EXPECT_EQ(t.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(t.tv_nsec, c.nanoseconds) << c.seconds;
    }
}

TEST(Thread, PrioritiesMapOntoThePolicyRangeInOrder)
{
    struct Case
    {
        int priority, lowest, normal, highest, expected;
    };
    // 25 and 74 are the midpoints 25.5 and 74.5 of the lower and upper halves with the fraction
    // dropped. Priorities outside 0 to 4 are clamped to the ends, as -1 and 9 show.
    const Case cases[] = {
        // A real-time policy's range 1..99 with a thread created at 50.
        {0, 1, 50, 99, 1},
        {1, 1, 50, 99, 25},
        {2, 1, 50, 99, 50},
        {3, 1, 50, 99, 74}, // above normal lies above normal, never at the bottom
        {4, 1, 50, 99, 99},
        {-1, 1, 50, 99, 1},
        {9, 1, 50, 99, 99},
        // SCHED_OTHER: one priority, so the scale has no effect.
        {0, 0, 0, 0, 0},
        {3, 0, 0, 0, 0},
        {4, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapThreadPriority(c.priority, c.lowest, c.normal, c.highest), c.expected) << c.priority;

    // Strict growth can be asked only of a range this wide; with 0, 0, 0 every step maps to the
    // same value.
    for (int p = 0; p < 4; ++p)
        EXPECT_LT(MapThreadPriority(p, 1, 50, 99), MapThreadPriority(p + 1, 1, 50, 99)) << p;
}

namespace
{
struct PollingWork
{
    Thread* thread = nullptr;
    std::atomic<int> iterations{0};
    std::atomic<bool> sawQuit{false};
};

// Polls until asked to quit. The iteration count tells the test that the loop has been entered,
// and sawQuit that it ended through the flag.
uint32_t PollUntilQuit(void* data)
{
    PollingWork* work = static_cast<PollingWork*>(data);
    while (!work->thread->IsQuitSignaled())
    {
        work->iterations.fetch_add(1);
        Thread::Sleep(0.001);
    }
    work->sawQuit.store(true);
    return 7;
}

// Holds a worker at a semaphore until the test lets it go. quitAtEnd starts as true, so reading
// false proves that the worker ran and found the quit flag clear.
struct GatedWork
{
    Thread* thread = nullptr;
    Semaphore gate;
    std::atomic<bool> quitAtEnd{true};
};

uint32_t WaitForGate(void* data)
{
    GatedWork* work = static_cast<GatedWork*>(data);
    work->gate.WaitForSignal();
    work->quitAtEnd.store(work->thread->IsQuitSignaled());
    return 0;
}
} // namespace

TEST(Thread, WaitForExitAsksToQuitAndJoins)
{
    Thread thread;
    PollingWork work;
    work.thread = &thread;
    thread.Run(&PollUntilQuit, &work);
    EXPECT_TRUE(thread.IsRunning());
    // Waits for a first iteration, so that the quit request reaches a thread already in its loop.
    while (work.iterations.load() == 0)
        Thread::Sleep(0.001);
    thread.WaitForExit(true);
    EXPECT_TRUE(work.sawQuit.load());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, WaitForExitWithoutQuitLeavesTheFlagClear)
{
    Thread thread;
    GatedWork work;
    work.thread = &thread;
    thread.Run(&WaitForGate, &work);
    // The worker may not have reached the gate yet; the semaphore keeps the signal until it does.
    work.gate.Signal();
    thread.WaitForExit(false);
    EXPECT_FALSE(work.quitAtEnd.load());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, RunClearsTheQuitFlagOfAnEarlierRun)
{
    Thread thread;
    PollingWork first;
    first.thread = &thread;
    thread.Run(&PollUntilQuit, &first);
    thread.WaitForExit(true);
    // The flag outlives the join, so without a reset in Run the second worker would see it set.
    EXPECT_TRUE(thread.IsQuitSignaled());

    GatedWork second;
    second.thread = &thread;
    thread.Run(&WaitForGate, &second);
    second.gate.Signal();
    thread.WaitForExit(false);
    EXPECT_FALSE(second.quitAtEnd.load());
}

TEST(Thread, PriorityOfAThreadThatDoesNotRunIsNotStored)
{
    Thread thread;
    thread.SetPriority(kHighestThreadPriority);
    EXPECT_EQ(thread.GetPriority(), kNormalThreadPriority);

    GatedWork work;
    work.thread = &thread;
    thread.Run(&WaitForGate, &work);
    // The worker is still held at its gate, so the thread counts as running and the priority is
    // stored.
    thread.SetPriority(kLowestThreadPriority);
    EXPECT_EQ(thread.GetPriority(), kLowestThreadPriority);
    work.gate.Signal();
    thread.WaitForExit(false);
}

namespace
{
struct NameProbe
{
    // Linux needs room for at least 16 bytes here, 15 characters and the terminator.
    char name[32] = {};
};

uint32_t ReadOwnName(void* data)
{
    NameProbe* probe = static_cast<NameProbe*>(data);
    pthread_getname_np(pthread_self(), probe->name, sizeof(probe->name));
    return 0;
}
} // namespace

TEST(Thread, NameIsGivenToTheSystemThread)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"QuarnWorker", "QuarnWorker"},
        {"AVeryLongThreadNameIndeed", "AVeryLongThread"}, // the system keeps 15 characters
    };
    for (const Case& c : cases)
    {
        Thread thread;
        NameProbe probe;
        thread.SetName(c.name);
        thread.Run(&ReadOwnName, &probe);
        thread.WaitForExit(false);
        EXPECT_STREQ(probe.name, c.expected);
    }
}

namespace
{
struct SelfJoin
{
    Thread* thread = nullptr;
    std::atomic<bool> stillRunningAfterRefusal{false};
};

uint32_t JoinSelf(void* data)
{
    SelfJoin* self = static_cast<SelfJoin*>(data);
    // Must return instead of joining, since a thread waiting for its own end would never finish.
    self->thread->WaitForExit(false);
    self->stillRunningAfterRefusal.store(self->thread->IsRunning());
    return 0;
}
} // namespace

TEST(Thread, JoiningItselfIsRefusedAndTheOwnerCanStillJoin)
{
    LogCapture log;
    // Declared outside the block so that it outlives the thread writing to it and can be checked
    // afterwards.
    SelfJoin self;
    {
        Thread thread;
        thread.SetName("Selfish");
        self.thread = &thread;
        thread.Run(&JoinSelf, &self);
        thread.WaitForExit(false);
        EXPECT_FALSE(thread.IsRunning());
    }
    EXPECT_TRUE(self.stillRunningAfterRefusal.load());
    EXPECT_TRUE(log.Contains("***Thread 'Selfish' tried to join itself!***"));
}

// No WaitForExit is called here: the destructor at the end of the block has to both set the quit
// flag and join, or the worker could still be using work.
TEST(Thread, DestroyingARunningThreadAsksItToQuitAndWaits)
{
    PollingWork work;
    {
        Thread thread;
        work.thread = &thread;
        thread.Run(&PollUntilQuit, &work);
    }
    EXPECT_TRUE(work.sawQuit.load());
}

namespace
{
constexpr int kPingPongRounds = 2000;

struct PingPong
{
    Semaphore ping;
    Semaphore pong;
};

uint32_t AnswerPings(void* data)
{
    PingPong* p = static_cast<PingPong*>(data);
    // Both sides run the same number of rounds, so each signal is matched by one wait and the
    // thread can end.
    for (int i = 0; i < kPingPongRounds; ++i)
    {
        p->ping.WaitForSignal();
        p->pong.Signal();
    }
    return 0;
}
} // namespace

// A lost wake-up would leave one side waiting for ever (the test would time out).
TEST(Semaphore, EverySignalWakesOneWaiter)
{
    PingPong p;
    Thread thread;
    thread.Run(&AnswerPings, &p);
    for (int i = 0; i < kPingPongRounds; ++i)
    {
        p.ping.Signal();
        // Waiting for the answer before the next ping keeps the two threads in step, with at most
        // one signal pending on either semaphore.
        p.pong.WaitForSignal();
    }
    thread.WaitForExit(false);

    // Signals given before anyone waits are kept, not lost.
    Semaphore s;
    for (int i = 0; i < 3; ++i)
        s.Signal();
    // The count goes from 3 back to 0 on a single thread; had one signal been dropped, the third
    // wait would block for good.
    for (int i = 0; i < 3; ++i)
        s.WaitForSignal();
}
