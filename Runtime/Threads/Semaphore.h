// A counting semaphore over a POSIX unnamed semaphore (the device used a Mach semaphore).
// It starts at 0; Signal adds one and wakes one waiter, WaitForSignal blocks until it can
// take one. Failures are logged as "Failed to <what> a semaphore (errno:<n>)" and the
// caller carries on.
#pragma once

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal();
    void WaitForSignal();

private:
    sem_t m_Semaphore;
};
