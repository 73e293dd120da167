/*
 * The paths kept out of the inline Lock and Unlock: sleeping and waking through the futex word,
 * and a try-lock that IsLocked uses as its probe.
 */
#include "Runtime/Threads/Mutex.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
void FutexWait(std::atomic<int>* word, int value)
{
    // The kernel sleeps only if the word still equals value, so an unlock just before this call is
    // not missed.
    syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void FutexWake(std::atomic<int>* word, int count)
{
    syscall(SYS_futex, reinterpret_cast<int*>(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}
} // namespace

void Mutex::LockContended()
{
    // Mark the mutex as waited for, then sleep until an unlock hands it over.
    int state = m_State.exchange(2, std::memory_order_acquire);
    while (state != 0)
    {
        FutexWait(&m_State, 2);
        // Taking the mutex as 2, not 1, keeps other sleepers accounted for, at the cost of perhaps
        // one needless wake.
        state = m_State.exchange(2, std::memory_order_acquire);
    }
}

void Mutex::WakeOne() { FutexWake(&m_State, 1); }

bool Mutex::TryLock()
{
    const uintptr_t self = CurrentToken();
    if (m_Owner.load(std::memory_order_relaxed) == self)
    {
        ++m_Depth;
        return true;
    }
    int expected = 0;
    if (!m_State.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    m_Owner.store(self, std::memory_order_relaxed);
    m_Depth = 1;
    return true;
}

bool Mutex::IsLocked()
{
    if (!TryLock())
        return true;
    Unlock();
    return false;
}
