// A lock for short critical sections that are rarely contended: an atomic counter in front
// of a semaphore. Taking a free lock costs one atomic addition; only a thread that finds
// the lock held blocks on the semaphore, and only an unlock that sees waiters signals it.
// Not recursive.
#pragma once

#include "Runtime/Threads/Semaphore.h"

#include <atomic>

class CountingLock
{
public:
    CountingLock() = default;
    CountingLock(const CountingLock&) = delete;
    CountingLock& operator=(const CountingLock&) = delete;

    void Lock()
    {
        if (m_Count.fetch_add(1) + 1 != 1)
            m_Semaphore.WaitForSignal();
    }
    // Takes the lock only when it is free; never waits.
    bool TryLock()
    {
        int expected = 0;
        return m_Count.load(std::memory_order_relaxed) == 0 && m_Count.compare_exchange_strong(expected, 1);
    }
    void Unlock()
    {
        if (m_Count.fetch_sub(1) - 1 != 0)
            m_Semaphore.Signal();
    }

    class AutoLock
    {
    public:
        explicit AutoLock(CountingLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        CountingLock& m_Lock;
    };

private:
    std::atomic<int> m_Count{0}; // holder plus waiters; 0 when free
    Semaphore m_Semaphore;
};
