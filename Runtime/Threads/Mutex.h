// The engine's mutex: recursive everywhere, so a thread may re-lock a mutex it holds (the
// allocators rely on this when a reallocation falls back to allocate-and-release).
//
// A futex word (0 free, 1 locked, 2 locked with waiters) with an owner and a depth, in place
// of a pthread_mutex_t of the recursive type with the same behaviour: an uncontended lock and
// unlock cost one atomic exchange each, a re-lock by the holder none.
// While the process has a single thread (the C library's own flag, cleared for good when a
// second thread is created) nobody can contend, so the word is written without atomic
// read-modify-writes, as the C library's allocator does; a thread created while the mutex
// is held finds it locked, and the holder's unlock then takes the atomic path.
#pragma once

#include <atomic>
#include <cstdint>
#include <sys/single_threaded.h>

class Mutex
{
public:
    Mutex() = default;
    ~Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock()
    {
        const uintptr_t self = CurrentToken();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return;
        }
        if (__libc_single_threaded)
            m_State.store(1, std::memory_order_relaxed);
        else
        {
            int expected = 0;
            if (!m_State.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
                LockContended();
        }
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    void Unlock()
    {
        if (--m_Depth != 0)
            return;
        m_Owner.store(0, std::memory_order_relaxed);
        if (__libc_single_threaded)
            m_State.store(0, std::memory_order_relaxed);
        else if (m_State.exchange(0, std::memory_order_release) == 2)
            WakeOne();
    }

    bool TryLock();
    bool IsHeldByCurrentThread() const { return m_Owner.load(std::memory_order_relaxed) == CurrentToken(); }
    // Releases every level the holder took (answers how many), and takes them all again.
    int UnlockFully()
    {
        const int depth = m_Depth;
        m_Depth = 1;
        Unlock();
        return depth;
    }
    void RelockFully(int depth)
    {
        Lock();
        m_Depth = depth;
    }
    // True when another thread holds the mutex. The holder itself gets false: the mutex
    // is recursive, so its try-lock succeeds (and is undone at once).
    bool IsLocked();

    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& m) : m_Mutex(m) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    // A value unique to the calling thread while it lives (never 0).
    static uintptr_t CurrentToken()
    {
        static thread_local __attribute__((tls_model("initial-exec"))) char token;
        return reinterpret_cast<uintptr_t>(&token);
    }
    void LockContended();
    void WakeOne();

    std::atomic<int> m_State{0};
    std::atomic<uintptr_t> m_Owner{0};
    int m_Depth = 0;
};
