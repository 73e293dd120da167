#include "Runtime/Mono/ScriptingWorldStop.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <mono/metadata/profiler.h>

#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <mutex>
#include <vector>

namespace
{
static_assert(sizeof(std::atomic<int>) == sizeof(int), "futex words are plain ints");

// The runtime's threads, by pthread id, as its profiler events report them. Held by a stop
// until its restart, so that the list does not change while threads are stopped: a thread that
// starts or ends meanwhile waits in its event until the restart.
std::mutex g_ThreadsMutex;
std::vector<pthread_t> g_Threads;

// Collections in progress and whether this thread runs one: a collector that is stopped while
// it stops the other threads would wait for this thread, which waits for it.
std::atomic<int> g_CollectionsInFlight{0};
__thread bool t_InCollection = false;

int g_StopSignal = 0;
// Odd while threads are stopped; a stopped thread waits until it changes.
std::atomic<int> g_Generation{0};
std::atomic<int> g_Acknowledged{0};
std::atomic<int> g_InCollectionWhenAsked{0};
bool g_Held = false;

void FutexWait(std::atomic<int>& word, int expected, long nanoseconds)
{
    timespec timeout{0, nanoseconds};
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, expected, nanoseconds > 0 ? &timeout : nullptr, nullptr, 0);
}

void FutexWakeAll(std::atomic<int>& word) { syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0); }

void Acknowledge()
{
    g_Acknowledged.fetch_add(1, std::memory_order_acq_rel);
    FutexWakeAll(g_Acknowledged);
}

// Runs on a thread asked to stop: it says so and waits in the kernel until the restart. Only
// async-signal-safe work: atomics and futex calls.
void OnStopSignal(int, siginfo_t*, void*)
{
    const int savedErrno = errno;
    const int generation = g_Generation.load(std::memory_order_acquire);
    if ((generation & 1) == 0)
    {
        // A request whose stop has ended already.
        errno = savedErrno;
        return;
    }
    if (t_InCollection)
    {
        // This thread is stopping the world itself: the stop gives way and asks again later.
        g_InCollectionWhenAsked.fetch_add(1, std::memory_order_acq_rel);
        Acknowledge();
        errno = savedErrno;
        return;
    }
    Acknowledge();
    while (g_Generation.load(std::memory_order_acquire) == generation)
        FutexWait(g_Generation, generation, 0);
    errno = savedErrno;
}

void OnThreadStarted(MonoProfiler*, uintptr_t tid)
{
    const pthread_t thread = static_cast<pthread_t>(tid);
    std::lock_guard<std::mutex> lock(g_ThreadsMutex);
    if (std::find_if(g_Threads.begin(), g_Threads.end(), [&](pthread_t t) { return pthread_equal(t, thread); }) == g_Threads.end())
        g_Threads.push_back(thread);
}

void OnThreadEnded(MonoProfiler*, uintptr_t tid)
{
    const pthread_t thread = static_cast<pthread_t>(tid);
    std::lock_guard<std::mutex> lock(g_ThreadsMutex);
    g_Threads.erase(std::remove_if(g_Threads.begin(), g_Threads.end(), [&](pthread_t t) { return pthread_equal(t, thread); }),
                    g_Threads.end());
}

void OnCollectorEvent(MonoProfiler*, MonoProfilerGCEvent event, uint32_t, mono_bool)
{
    if (event == MONO_GC_EVENT_PRE_STOP_WORLD)
    {
        t_InCollection = true;
        g_CollectionsInFlight.fetch_add(1, std::memory_order_acq_rel);
    }
    else if (event == MONO_GC_EVENT_POST_START_WORLD_UNLOCKED && t_InCollection)
    {
        t_InCollection = false;
        g_CollectionsInFlight.fetch_sub(1, std::memory_order_acq_rel);
        FutexWakeAll(g_CollectionsInFlight);
    }
}

// A real-time signal nobody handles: the runtime picks its own among them as it starts, so
// this one is taken first, from the top.
void InstallStopSignal()
{
    for (int s = SIGRTMAX; s > SIGRTMIN + 1; --s)
    {
        struct sigaction old = {};
        if (sigaction(s, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction ours = {};
        ours.sa_sigaction = OnStopSignal;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        // The collector's own suspend and restart signals must reach a stopped thread.
        sigemptyset(&ours.sa_mask);
        if (sigaction(s, &ours, nullptr) == 0)
        {
            g_StopSignal = s;
            return;
        }
    }
}
} // namespace

void StartScriptingThreadWatch()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    InstallStopSignal();
    MonoProfilerHandle handle = mono_profiler_create(nullptr);
    mono_profiler_set_thread_started_callback(handle, &OnThreadStarted);
    mono_profiler_set_thread_stopped_callback(handle, &OnThreadEnded);
    mono_profiler_set_thread_exited_callback(handle, &OnThreadEnded);
    mono_profiler_set_gc_event_callback(handle, &OnCollectorEvent);
}

void NoteScriptingThread() { OnThreadStarted(nullptr, static_cast<uintptr_t>(pthread_self())); }

int ScriptingThreadCount()
{
    std::lock_guard<std::mutex> lock(g_ThreadsMutex);
    return int(g_Threads.size());
}

bool StopScriptingWorld()
{
    if (!g_StopSignal)
        return false;
    const pthread_t self = pthread_self();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;)
    {
        // A collection on another thread first ends (it stops this thread meanwhile).
        for (int running; (running = g_CollectionsInFlight.load(std::memory_order_acquire)) > 0 && !t_InCollection;)
            FutexWait(g_CollectionsInFlight, running, 1000000);
        g_ThreadsMutex.lock();
        g_Acknowledged.store(0, std::memory_order_release);
        g_InCollectionWhenAsked.store(0, std::memory_order_release);
        g_Generation.fetch_add(1, std::memory_order_acq_rel);
        int asked = 0;
        for (pthread_t thread : g_Threads)
            if (!pthread_equal(thread, self) && pthread_kill(thread, g_StopSignal) == 0)
                ++asked;
        bool late = false;
        for (int answered; (answered = g_Acknowledged.load(std::memory_order_acquire)) < asked;)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                late = true;
                break;
            }
            FutexWait(g_Acknowledged, answered, 10000000);
        }
        if (!late && g_InCollectionWhenAsked.load(std::memory_order_acquire) == 0)
        {
            g_Held = true;
            return true;
        }
        // Everyone goes again; a collection that began meanwhile ends before the next attempt.
        g_Generation.fetch_add(1, std::memory_order_acq_rel);
        FutexWakeAll(g_Generation);
        g_ThreadsMutex.unlock();
        if (late)
        {
            LogMessage("Could not stop the scripting runtime's threads for a walk of the managed heap; it reads the heap while they run",
                       0, "", 0, kLogModeError, 0, 0);
            return false;
        }
        sched_yield();
    }
}

void RestartScriptingWorld()
{
    if (!g_Held)
        return;
    g_Held = false;
    g_Generation.fetch_add(1, std::memory_order_acq_rel);
    FutexWakeAll(g_Generation);
    g_ThreadsMutex.unlock();
}
