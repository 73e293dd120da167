/*
 * Checks thread identity, per-thread values and the recursive mutex by comparing what the test's
 * thread sees with what a worker sees. Workers write their findings to captured locals, which are
 * read after join, so those locals need no lock of their own.
 */
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

TEST(ThreadHelpers, OnlyTheRecordedThreadIsTheMainThread)
{
    InitializeMainThreadID();
    EXPECT_TRUE(CurrentThreadIsMainThread());
    EXPECT_TRUE(pthread_equal(GetMainThreadID(), CurrentThreadID()));

    // Both start as true, so the expectations below hold only if the worker really overwrote them.
    bool workerIsMain = true;
    bool workerSeesSameId = true;
    std::thread worker([&] {
        workerIsMain = CurrentThreadIsMainThread();
        workerSeesSameId = pthread_equal(CurrentThreadID(), GetMainThreadID()) != 0;
    });
    worker.join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_FALSE(workerSeesSameId);
}

TEST(Mutex, IsLockedAnswersForOtherThreadsOnly)
{
    Mutex m;
    EXPECT_FALSE(m.IsLocked());
    m.Lock();
    m.Lock(); // recursive
    // The probe's TryLock raises the depth from 2 to 3 and its Unlock restores 2, so the mutex
    // stays held.
    EXPECT_FALSE(m.IsLocked()) << "the holder sees it free";
    bool lockedForWorker = false;
    bool workerGotIt = true;
    std::thread worker([&] {
        lockedForWorker = m.IsLocked();
        workerGotIt = m.TryLock();
    });
    worker.join();
    EXPECT_TRUE(lockedForWorker);
    EXPECT_FALSE(workerGotIt);
    // Two locks need two unlocks: the first only lowers the depth to 1, the second frees the word.
    m.Unlock();
    m.Unlock();
    std::thread after([&] { lockedForWorker = m.IsLocked(); });
    after.join();
    EXPECT_FALSE(lockedForWorker);
}

TEST(ThreadSpecificValue, EachThreadSeesItsOwnValue)
{
    ThreadSpecificValue value;
    int mine = 1, theirs = 2;
    value.SetValue(&mine);
    // Starts non-null so that the null expected later must come from GetValue.
    void* seenByWorkerAtStart = &mine;
    void* seenByWorkerAfterSet = nullptr;
    std::thread worker([&] {
        seenByWorkerAtStart = value.GetValue();
        value.SetValue(&theirs);
        seenByWorkerAfterSet = value.GetValue();
    });
    worker.join();
    EXPECT_EQ(seenByWorkerAtStart, nullptr);
    EXPECT_EQ(seenByWorkerAfterSet, &theirs);
    EXPECT_EQ(value.GetValue(), &mine);
}

// A mutex taken while the process has one thread must still hold off a thread started
// afterwards, and hand over to it on unlock. Run in a fresh child process, which has no
// other thread yet.
TEST(Mutex, HeldAcrossTheStartOfASecondThread)
{
    // This style runs the test binary again for the child instead of merely forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Mutex m;
            m.Lock();
            std::atomic<bool> acquired{false};
            std::thread worker([&] {
                // If the holder's state is still 1, the exchange fails and LockContended changes
                // it to 2, which tells the holder's Unlock to wake this thread.
                m.Lock();
                acquired = true;
                m.Unlock();
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const bool heldOff = !acquired;
            m.Unlock();
            worker.join();
            std::exit(heldOff && acquired ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Mutex, ContendedCountingStaysExact)
{
    Mutex m;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                Mutex::AutoLock outer(m);
                // Destroyed before outer, taking the depth from 2 to 1; the mutex is freed only
                // when outer goes.
                Mutex::AutoLock inner(m); // recursive
                ++counter;
            }
        });
    for (std::thread& t : threads)
        t.join();
    // 4 threads x 20000 rounds; the counter is a plain long, so overlapping increments could lose
    // some.
    EXPECT_EQ(counter, 80000);
}
