/*
 * Waits for a held HeapLock to become free and claims it for the caller.
 */
#include "Runtime/Allocator/HeapLock.h"

#include <sched.h>

void HeapLock::LockContended(uintptr_t self)
{
    for (int spins = 0;; ++spins)
    {
        // The plain read avoids a costly compare-and-swap while the lock is held; a spurious
        // failure of the weak exchange just loops again.
        if (m_Owner.load(std::memory_order_relaxed) == 0)
        {
            uintptr_t expected = 0;
            if (m_Owner.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed))
                return;
        }
        if (spins >= 64)
            sched_yield();
#if defined(__x86_64__) || defined(__i386__)
        else
            __builtin_ia32_pause();
#endif
    }
}
