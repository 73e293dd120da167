#include "Runtime/Threads/CountingLock.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <gtest/gtest.h>

namespace
{
struct Contender
{
    CountingLock* lock = nullptr;
    std::atomic<bool> entered{false};
};

uint32_t TakeLockOnce(void* data)
{
    Contender* c = static_cast<Contender*>(data);
    c->lock->Lock();
    c->entered.store(true);
    c->lock->Unlock();
    return 0;
}
} // namespace

// The second thread blocks until the first unlocks. Uncontended use beforehand must leave
// nothing behind in the semaphore, or the contended Lock would pass straight through.
TEST(CountingLock, ContenderWaitsUntilTheHolderUnlocks)
{
    CountingLock lock;
    for (int i = 0; i < 1000; ++i)
    {
        lock.Lock();
        lock.Unlock();
    }
    for (int round = 0; round < 20; ++round)
    {
        Contender contender;
        contender.lock = &lock;
        lock.Lock();
        Thread thread;
        thread.Run(&TakeLockOnce, &contender);
        Thread::Sleep(0.002);
        EXPECT_FALSE(contender.entered.load()) << round;
        lock.Unlock();
        thread.WaitForExit(false);
        EXPECT_TRUE(contender.entered.load()) << round;
    }
}

namespace
{
constexpr int kIncrements = 20000;

struct SharedCounter
{
    CountingLock lock;
    long value = 0; // guarded by the lock only
};

uint32_t IncrementUnderLock(void* data)
{
    SharedCounter* counter = static_cast<SharedCounter*>(data);
    for (int i = 0; i < kIncrements; ++i)
    {
        CountingLock::AutoLock hold(counter->lock);
        ++counter->value;
    }
    return 0;
}
} // namespace

// Heavy contention: every increment survives and no waiter is left behind (a lost wake-up
// would hang the test).
TEST(CountingLock, ExcludesOtherThreadsUnderContention)
{
    constexpr int kThreads = 4;
    SharedCounter counter;
    Thread threads[kThreads];
    for (Thread& t : threads)
        t.Run(&IncrementUnderLock, &counter);
    for (Thread& t : threads)
        t.WaitForExit(false);
    EXPECT_EQ(counter.value, long(kThreads) * kIncrements);
}
