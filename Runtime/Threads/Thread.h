// The engine's threads. Every engine thread (job workers, the loading thread, download and
// cache threads) is started through `Thread`, which gives it a name, its per-thread memory
// (a scratch stack for TempAlloc, set up before the entry function and released after it)
// and a priority on the engine's scale.
//
// Priorities on Linux: the engine's scale (0 lowest, 1 below normal, 2 normal, 3 above
// normal, 4 highest) is mapped onto the static priority range of the thread's scheduling
// policy. Ordinary threads run under SCHED_OTHER, whose range is 0..0, so every value maps
// to 0 and a priority has no effect there; the mapping takes effect only for threads that
// run under SCHED_FIFO or SCHED_RR (which needs privileges). Nice values are not touched.
// The processor number given to `Run` is kept and never applied (no binding).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <pthread.h>

using ThreadEntryFunction = uint32_t (*)(void* userData);

enum ThreadPriority : int
{
    kLowestThreadPriority = 0,
    kBelowNormalThreadPriority = 1,
    kNormalThreadPriority = 2,
    kAboveNormalThreadPriority = 3,
    kHighestThreadPriority = 4,
};

// The scheduling priority for an engine priority, within the policy's range [lowest,
// highest] and given the thread's priority at creation (the normal one): 4 and above the
// highest; 3 halfway from normal up to the highest; 2 normal; 1 halfway from the lowest up
// to normal; 0 and below the lowest (halves rounded towards normal's side by integer division).
// Priority 3 ("above normal") is not mapped to the lowest priority as 0 is: a thread asked to
// run above normal would otherwise run below every other.
int MapThreadPriority(int enginePriority, int lowest, int normal, int highest);

// How `Thread::Sleep` splits a duration: whole seconds of the value taken in single
// precision (rounded down), then the rest in whole microseconds. Negative and non-finite
// durations give no sleep.
timespec SplitSleepDuration(double seconds);

class Thread;

// The system thread behind a `Thread`.
class PlatformThread
{
public:
    // Starts `thread` on its wrapper; a stack size of 0 means the system default.
    bool Create(Thread* thread, size_t stackSize, int processor);
    void UpdatePriority(const Thread& thread);
    // Waits for the thread to end and forgets it; answers false (keeping the handle) when
    // the calling thread is the thread itself, which cannot wait for its own end.
    bool Join(const Thread& thread);

    bool HasThread() const { return m_HasThread; }
    // True on the system thread itself (once it has started).
    bool IsCurrentThread() const { return m_HasSelf.load() && pthread_equal(m_Self.load(), pthread_self()); }
    int GetProcessor() const { return m_Processor; }

private:
    friend class Thread;
    pthread_t m_Thread{}; // the owner's handle: read and written by the owning thread only
    std::atomic<pthread_t> m_Self{};   // written by the thread itself when it starts
    std::atomic<bool> m_HasSelf{false};
    bool m_HasThread = false;
    int m_DefaultPriority = 0; // the thread's scheduling priority at creation
    int m_Processor = -1;
};

class Thread
{
public:
    Thread() = default;
    // A thread that is still running is asked to quit and waited for, so that it never
    // outlives its `Thread` object.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts `entry` (userData) on a new thread; a stack size of 0 means the system
    // default; the processor number is stored only. False when the system thread could not be
    // made (the entry never runs, so whatever `userData` owns stays the caller's).
    bool Run(ThreadEntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // Sets the quit flag first when asked and the thread runs; then joins it. Called on the
    // thread itself it is refused with an error and changes nothing.
    void WaitForExit(bool signalQuit = true);

    bool IsRunning() const { return m_Running.load(); }
    // Polled by entry functions that run until asked to stop.
    bool IsQuitSignaled() const { return m_Quit.load(); }
    void SignalQuit() { m_Quit.store(true); }

    // Applies only to a running thread; on an idle thread the value is not stored.
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }

    // The name is not copied: it must outlive the thread. Applied to the system thread
    // (first 15 characters) when it starts.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    int GetProcessor() const { return m_Platform.GetProcessor(); }

    static void Sleep(double seconds);

private:
    friend class PlatformThread;
    static void* RunThreadWrapper(void* self);

    PlatformThread m_Platform;
    void* m_UserData = nullptr;
    ThreadEntryFunction m_Entry = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Quit{false};
    int m_Priority = kNormalThreadPriority;
    const char* m_Name = nullptr;
};
