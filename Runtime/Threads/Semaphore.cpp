/*
 * Wraps the POSIX calls so that a failure is logged with its errno instead of being returned.
 * WaitForSignal can therefore come back without having taken a signal.
 */
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Logging/LogAssert.h"

#include <cerrno>
#include <cstdio>

namespace
{
void ReportSemaphoreFailure(const char* what, int error)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Failed to %s a semaphore (errno:%d)\n", what, error);
    ErrorString(message);
}
} // namespace

Semaphore::Semaphore()
{
    // The first 0 shares the semaphore between the threads of this process only.
    if (sem_init(&m_Semaphore, 0, 0) != 0)
        ReportSemaphoreFailure("open", errno);
}

Semaphore::~Semaphore()
{
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno);
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", errno);
}

void Semaphore::WaitForSignal()
{
    // A signal handler interrupting the wait is not a failure: wait again.
    while (sem_wait(&m_Semaphore) != 0)
    {
        if (errno != EINTR)
        {
            ReportSemaphoreFailure("wait on", errno);
            // Returning here keeps a persistent error from logging in an endless loop.
            return;
        }
    }
}
