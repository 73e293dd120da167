#include "Runtime/Jobs/JobScheduler.h"

#include "Platform/Foundation/SystemInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <ctime>
#include <new>
#include <sched.h>

namespace
{
int64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// Rounds of CPU pauses before a spinner starts yielding its core.
constexpr int kPauseRounds = 64;
constexpr int kPausesPerRound = 16;
} // namespace

int JobWorkerCountForProcessors(int processorCount)
{
    const int workers = processorCount - 1;
    if (workers <= 0)
        return 0;
    return workers < kMaxJobWorkers ? workers : kMaxJobWorkers;
}

JobScheduler::JobScheduler(int workerCount, int groupCount, int firstProcessor, int spinMicroseconds)
    : m_GroupCount(groupCount < 1 ? 1 : (groupCount > kJobGroupCount ? kJobGroupCount : groupCount))
    , m_WorkerCount(workerCount > 0 ? (workerCount < kMaxJobWorkers ? workerCount : kMaxJobWorkers) : 0)
    , m_SpinNanoseconds(spinMicroseconds > 0 ? int64_t(spinMicroseconds) * 1000 : 0)
{
    if (m_WorkerCount == 0)
        return;
    m_Threads = static_cast<Thread*>(QUARN_MALLOC(kMemThread, sizeof(Thread) * size_t(m_WorkerCount)));
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        Thread* thread = new (m_Threads + i) Thread();
        thread->SetName("QuarnWorker");
        thread->Run(&JobScheduler::WorkLoopEntry, this, 0, firstProcessor >= 0 ? firstProcessor + i : -1);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount == 0)
        return;
    m_Quit.store(true);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_WakeSemaphore.Signal();
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Threads[i].WaitForExit(true);
        m_Threads[i].~Thread();
    }
    QUARN_FREE(kMemThread, m_Threads);
}

int JobScheduler::BeginGroup(int maxJobs)
{
    if (maxJobs < 0)
        maxJobs = 0;
    m_Lock.Lock();
    int taken = -1;
    for (int i = 0; i < m_GroupCount && taken < 0; ++i)
        if (m_Groups[i].pending.load() == -1 && m_Groups[i].workerCount == 0)
            taken = i;
    for (int i = 0; i < m_GroupCount && taken < 0; ++i)
        if (m_Groups[i].pending.load() == -1)
            taken = i;
    if (taken < 0)
    {
        m_Lock.Unlock();
        ErrorString("JobScheduler: too many job groups");
        return -1;
    }

    JobGroup& group = m_Groups[taken];
    group.pending.store(1);
    // Workers still counted on this group may read its job array: let them leave first.
    while (group.workerCount != 0)
    {
        m_Lock.Unlock();
        sched_yield();
        m_Lock.Lock();
    }
    group.jobCount.store(0);
    group.claimIndex.store(0);
    const size_t rounded = (size_t(maxJobs) + 255) / 256 * 256;
    group.jobs.reserve(rounded);
    group.jobs.resize_uninitialized(size_t(maxJobs));
    m_Lock.Unlock();
    return taken;
}

bool JobScheduler::SubmitJob(int group, JobFunction function, void* userData, uint32_t* result)
{
    if (m_WorkerCount == 0)
    {
        const uint32_t value = function(userData);
        if (result)
            *result = value;
        return true;
    }
    if (!IsValidGroup(group) || m_Groups[group].pending.load() < 0)
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    JobGroup& g = m_Groups[group];
    const int index = g.jobCount.load();
    if (size_t(index) >= g.jobs.size())
    {
        ErrorString("JobScheduler: too many jobs submitted to the job group");
        return false;
    }
    g.pending.fetch_add(1);
    // The record is complete before the job count makes it claimable.
    g.jobs[size_t(index)] = JobInfo{function, userData, result};
    g.jobCount.fetch_add(1);
    AwakeIdleWorkers(index + 1 - g.claimIndex.load());
    return true;
}

bool JobScheduler::FetchJobInGroup(int group, JobInfo& job)
{
    JobGroup& g = m_Groups[group];
    int claim = g.claimIndex.load();
    for (;;)
    {
        if (claim >= g.jobCount.load())
            return false;
        if (g.claimIndex.compare_exchange_weak(claim, claim + 1))
        {
            job = g.jobs[size_t(claim)];
            return true;
        }
    }
}

bool JobScheduler::FetchNextJob(int& currentGroup, JobInfo& job, bool waitForLock)
{
    const int preferred = m_PreferredGroup.load(std::memory_order_relaxed);
    if (currentGroup >= 0 && currentGroup == preferred && FetchJobInGroup(currentGroup, job))
        return true;

    if (waitForLock)
        m_Lock.Lock();
    else if (!m_Lock.TryLock())
        return false;
    struct Release
    {
        CountingLock& lock;
        ~Release() { lock.Unlock(); }
    } release{m_Lock};
    if (currentGroup >= 0)
        --m_Groups[currentGroup].workerCount;
    for (int k = 0; k < m_GroupCount; ++k)
    {
        const int g = (preferred + k) % m_GroupCount;
        if (FetchJobInGroup(g, job))
        {
            ++m_Groups[g].workerCount;
            m_PreferredGroup.store(g, std::memory_order_relaxed);
            currentGroup = g;
            return true;
        }
    }
    currentGroup = -1;
    return false;
}

void JobScheduler::ProcessJob(const JobInfo& job, int group)
{
    const uint32_t value = job.function(job.userData);
    if (job.result)
        *job.result = value; // published by the decrement below
    JobGroup& g = m_Groups[group];
    if (g.pending.fetch_sub(1) - 1 == 0)
        g.done.Signal();
}

void JobScheduler::AwakeIdleWorkers(int count)
{
    for (int i = 0; i < count && m_SleepingWorkers.load() > 0; ++i)
    {
        if (m_SleepingWorkers.fetch_sub(1) - 1 < 0)
        {
            m_SleepingWorkers.fetch_add(1);
            return;
        }
        m_WakeSemaphore.Signal();
    }
}

void JobScheduler::LeaveSleepingCount()
{
    if (m_SleepingWorkers.fetch_sub(1) - 1 < 0)
    {
        m_SleepingWorkers.fetch_add(1);
        m_WakeSemaphore.WaitForSignal();
    }
}

bool JobScheduler::HasUnclaimedJob() const
{
    for (int g = 0; g < m_GroupCount; ++g)
        if (m_Groups[g].claimIndex.load(std::memory_order_relaxed) < m_Groups[g].jobCount.load(std::memory_order_acquire))
            return true;
    return false;
}

template <typename Done>
bool JobScheduler::Spin(Done done) const
{
    if (m_SpinNanoseconds == 0)
        return done();
    const int64_t end = MonotonicNanoseconds() + m_SpinNanoseconds;
    for (int round = 0;; ++round)
    {
        if (done())
            return true;
        if (m_Quit.load(std::memory_order_relaxed) || MonotonicNanoseconds() >= end)
            return false;
        if (round < kPauseRounds)
            for (int i = 0; i < kPausesPerRound; ++i)
                CpuPause();
        else
            sched_yield();
    }
}

void JobScheduler::WorkLoop()
{
    int currentGroup = -1;
    // Several spinners see the same new job: the one that takes the group lock claims it and
    // the others go back to watching instead of queueing on the lock (and so in front of the
    // submitter's next BeginGroup). Without a spin budget every look waits for the lock.
    bool waitForLock = true;
    while (!m_Quit.load())
    {
        JobInfo job;
        if (FetchNextJob(currentGroup, job, waitForLock))
        {
            ProcessJob(job, currentGroup);
            waitForLock = true;
            continue;
        }
        if (Spin([this] { return HasUnclaimedJob(); }))
        {
            waitForLock = m_SpinNanoseconds == 0;
            continue;
        }
        waitForLock = true;
        m_SleepingWorkers.fetch_add(1);
        // A job submitted after the last look saw no sleeper to wake: look once more. The job
        // runs before this worker gives its sleeping count back: when a submitter has already
        // taken that count, giving it back waits for a wake signal that another sleeper may
        // have consumed, and a worker waiting with a job in hand would leave its group
        // unfinished.
        if (FetchNextJob(currentGroup, job, true))
        {
            ProcessJob(job, currentGroup);
            LeaveSleepingCount();
            continue;
        }
        m_WakeSemaphore.WaitForSignal();
    }
}

uint32_t JobScheduler::WorkLoopEntry(void* scheduler)
{
    static_cast<JobScheduler*>(scheduler)->WorkLoop();
    return 0;
}

void JobScheduler::WaitForGroup(int group)
{
    if (!IsValidGroup(group) || m_Groups[group].pending.load() < 0)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& g = m_Groups[group];
    if (g.pending.fetch_sub(1) - 1 != 0)
    {
        // Work instead of blocking while jobs of this group are left, then wait for the
        // ones that workers are still running.
        m_PreferredGroup.store(group, std::memory_order_relaxed);
        JobInfo job;
        while (FetchJobInGroup(group, job))
            ProcessJob(job, group);
        // The last job's decrement to 0 precedes its signal, so the wait below then returns
        // without sleeping.
        Spin([&g] { return g.pending.load() == 0; });
        g.done.WaitForSignal();
    }
    g.pending.fetch_sub(1); // 0 -> -1: the group is free
}

// ---------------------------------------------------------------------------------------

namespace
{
JobScheduler* s_JobScheduler;
}

void CreateJobScheduler()
{
    if (s_JobScheduler)
        return;
    s_JobScheduler = QUARN_NEW(JobScheduler, kMemThread)(JobWorkerCountForProcessors(GetProcessorCount()), kJobGroupCount, -1,
                                                                      kDefaultJobSpinMicroseconds);
}

void CreateJobScheduler(int workerCount, int spinMicroseconds)
{
    if (s_JobScheduler)
        return;
    s_JobScheduler = QUARN_NEW(JobScheduler, kMemThread)(workerCount, kJobGroupCount, -1, spinMicroseconds);
}

void DestroyJobScheduler()
{
    QUARN_DELETE(s_JobScheduler, kMemThread);
    s_JobScheduler = nullptr;
}

JobScheduler* GetJobScheduler() { return s_JobScheduler; }
