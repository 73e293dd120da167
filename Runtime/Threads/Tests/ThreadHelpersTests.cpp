#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

#include <gtest/gtest.h>
#include <thread>

TEST(ThreadHelpers, OnlyTheRecordedThreadIsTheMainThread)
{
    InitializeMainThreadID();
    EXPECT_TRUE(CurrentThreadIsMainThread());
    EXPECT_TRUE(pthread_equal(GetMainThreadID(), CurrentThreadID()));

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
