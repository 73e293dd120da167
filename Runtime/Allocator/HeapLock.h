// The lock of the TLSF pool heap: recursive, like the engine's mutex (a reallocation that
// falls back to allocate-and-release re-enters it), but built for critical sections of a few
// dozen instructions: taking it is one compare-and-swap and giving it back one plain store,
// where a sleeping lock needs an atomic exchange on release too (to learn whether to wake a
// sleeper). A thread that finds it taken spins briefly, then yields its processor until it
// is free; nobody sleeps on it. While the process has a single thread nobody can contend,
// so it is taken without an atomic instruction at all.
#pragma once

#include <atomic>
#include <cstdint>
#include <sys/single_threaded.h>

class HeapLock
{
public:
    HeapLock() = default;
    HeapLock(const HeapLock&) = delete;
    HeapLock& operator=(const HeapLock&) = delete;

    void Lock()
    {
        const uintptr_t self = CurrentToken();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return;
        }
        uintptr_t expected = 0;
        // A thread created while the lock is held finds it taken and waits for the holder's
        // release store.
        if (__libc_single_threaded && m_Owner.load(std::memory_order_relaxed) == 0)
            m_Owner.store(self, std::memory_order_relaxed);
        else if (!m_Owner.compare_exchange_strong(expected, self, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended(self);
        m_Depth = 1;
    }

    void Unlock()
    {
        if (--m_Depth != 0)
            return;
        m_Owner.store(0, std::memory_order_release);
    }

private:
    // A value unique to the calling thread while it lives (never 0).
    static uintptr_t CurrentToken()
    {
        static thread_local __attribute__((tls_model("initial-exec"))) char token;
        return reinterpret_cast<uintptr_t>(&token);
    }
    void LockContended(uintptr_t self);

    std::atomic<uintptr_t> m_Owner{0};
    int m_Depth = 0;
};
