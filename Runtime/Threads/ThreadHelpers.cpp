/*
 * Keeps the main thread's id in process-wide atomics and compares calling threads with it.
 */
#include "Runtime/Threads/ThreadHelpers.h"

#include <atomic>

namespace
{
std::atomic<ThreadId> g_MainThreadID{0};
std::atomic<bool> g_MainThreadRecorded{false};
} // namespace

ThreadId CurrentThreadID() { return pthread_self(); }

void InitializeMainThreadID()
{
    g_MainThreadID.store(pthread_self(), std::memory_order_relaxed);
    // Stored with release after the id, so a reader that acquires true also sees that id.
    g_MainThreadRecorded.store(true, std::memory_order_release);
}

ThreadId GetMainThreadID() { return g_MainThreadID.load(std::memory_order_relaxed); }

bool CurrentThreadIsMainThread()
{
    return g_MainThreadRecorded.load(std::memory_order_acquire) &&
           pthread_equal(pthread_self(), g_MainThreadID.load(std::memory_order_relaxed)) != 0;
}
