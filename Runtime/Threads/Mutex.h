// The engine's mutex: recursive everywhere, so a thread may re-lock a mutex it holds (the
// allocators rely on this when a reallocation falls back to allocate-and-release).
#pragma once

#include <pthread.h>

class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();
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
    pthread_mutex_t m_Mutex;
};
