/*
 * Starts, names, prioritises and joins threads on top of pthreads. Run stores the entry and its
 * argument, then creates a system thread on RunThreadWrapper, which publishes its own id, applies
 * the name, sets up the thread memory, calls the entry and clears m_Running. The running and quit
 * flags and the id are atomics because both threads use them; the join handle belongs to the
 * owner. Quitting is cooperative: WaitForExit raises the quit flag and then blocks until the entry
 * returns.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sched.h>

int MapThreadPriority(int enginePriority, int lowest, int normal, int highest)
{
    if (enginePriority >= kHighestThreadPriority)
        return highest;
    switch (enginePriority)
    {
    case kAboveNormalThreadPriority:
        // With lowest 1, normal 50 and highest 99 this gives 50 + 49 / 2 = 74; the below-normal
        // case gives 1 + 49 / 2 = 25.
        return normal + (highest - normal) / 2;
    case kNormalThreadPriority:
        return normal;
    case kBelowNormalThreadPriority:
        return lowest + (normal - lowest) / 2;
    default:
        return lowest;
    }
}

timespec SplitSleepDuration(double seconds)
{
    timespec t{0, 0};
    // The negated comparison also catches NaN, for which seconds > 0.0 is false.
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return t;
    const float single = static_cast<float>(seconds);
    const double whole = std::floor(static_cast<double>(single));
    // The fraction is below 1, so this stays under 1000000 and tv_nsec within nanosleep's limit;
    // 1.25 seconds gives 1 and 250000000.
    const double microseconds = std::floor((static_cast<double>(single) - whole) * 1000000.0);
    t.tv_sec = static_cast<time_t>(whole);
    t.tv_nsec = static_cast<long>(microseconds) * 1000;
    return t;
}

// ---------------------------------------------------------------------------------------

bool PlatformThread::Create(Thread* thread, size_t stackSize, int processor)
{
    m_Processor = processor;
    // Reset before pthread_create; done later, it could wipe out the id the new thread has already
    // published.
    m_Self.store(pthread_t());
    m_HasSelf.store(false);
    int result;
    if (stackSize != 0)
    {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        const size_t minimum = static_cast<size_t>(PTHREAD_STACK_MIN);
        // pthread_attr_setstacksize rejects sizes below this minimum, which would leave the
        // default size in force.
        if (stackSize < minimum)
            stackSize = minimum;
        pthread_attr_setstacksize(&attributes, stackSize);
        result = pthread_create(&m_Thread, &attributes, &Thread::RunThreadWrapper, thread);
        pthread_attr_destroy(&attributes);
    }
    else
        result = pthread_create(&m_Thread, nullptr, &Thread::RunThreadWrapper, thread);

    if (result != 0)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Error creating thread: %d", result);
        ErrorString(message);
        m_HasThread = false;
        return false;
    }
    m_HasThread = true;

    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    // A priority set during an earlier run is still stored, and the new system thread has to be
    // given it again.
    if (thread->m_Priority != kNormalThreadPriority)
        UpdatePriority(*thread);
    return true;
}

void PlatformThread::UpdatePriority(const Thread& thread)
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
    {
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
        return;
    }
    const int target = MapThreadPriority(thread.m_Priority, sched_get_priority_min(policy), m_DefaultPriority,
                                         sched_get_priority_max(policy));
    if (target == param.sched_priority)
        return;
    param.sched_priority = target;
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

bool PlatformThread::Join(const Thread& thread)
{
    if (IsCurrentThread())
    {
        char message[256];
        std::snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***",
                      thread.m_Name ? thread.m_Name : "");
        ErrorString(message);
        // The handle is kept, so that the owner can still join the thread once it ends.
        return false;
    }
    if (!m_HasThread)
        return true;
    const int result = pthread_join(m_Thread, nullptr);
    if (result != 0)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Error joining threads: %d", result);
        ErrorString(message);
    }
    m_HasThread = false;
    return true;
}

// ---------------------------------------------------------------------------------------

Thread::~Thread()
{
    // Tests the handle rather than m_Running: a thread whose entry has returned still has to be
    // joined.
    if (m_Platform.HasThread())
        WaitForExit(true);
}

bool Thread::Run(ThreadEntryFunction entry, void* userData, size_t stackSize, int processor)
{
    m_Quit.store(false);
    m_Entry = entry;
    m_UserData = userData;
    // Set before the thread exists, so that the false stored by a short entry's wrapper is not
    // overwritten afterwards.
    m_Running.store(true);
    if (m_Platform.Create(this, stackSize, processor))
        return true;
    m_Running.store(false);
    return false;
}

void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running.load() && signalQuit)
        m_Quit.store(true);
    if (m_Platform.Join(*this))
        m_Running.store(false);
}

void Thread::SetPriority(int priority)
{
    if (!m_Running.load() || priority == m_Priority)
        return;
    m_Priority = priority;
    m_Platform.UpdatePriority(*this);
}

void Thread::Sleep(double seconds)
{
    timespec remaining = SplitSleepDuration(seconds);
    // An interrupting signal leaves the unslept time in remaining, so the loop sleeps only the
    // rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

void* Thread::RunThreadWrapper(void* self)
{
    Thread* thread = static_cast<Thread*>(self);
    thread->m_Platform.m_Self.store(pthread_self());
    thread->m_Platform.m_HasSelf.store(true);
    if (thread->m_Name)
    {
        char name[16];
        std::strncpy(name, thread->m_Name, sizeof(name) - 1);
        // strncpy writes no terminator when the name has 15 characters or more.
        name[sizeof(name) - 1] = '\0';
        pthread_setname_np(pthread_self(), name);
    }
    InitializeThreadMemory(); // the thread's 64 KB scratch stack
    const uint32_t result = thread->m_Entry(thread->m_UserData);
    thread->m_Running.store(false); // sequentially consistent: ordered after the entry's writes
    // Runs after m_Running is cleared, so IsRunning can already be false here; only a join shows
    // that the thread has ended.
    CleanupThreadMemory();
    return reinterpret_cast<void*>(static_cast<uintptr_t>(result));
}
