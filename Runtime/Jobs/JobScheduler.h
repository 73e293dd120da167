// The job scheduler spreads independent pieces of one frame's work over worker threads.
// A caller opens a job group, submits jobs into it and waits for the group; while it waits
// it runs jobs of that group itself. Workers claim jobs with an atomic counter, prefer the
// group they worked on last and sleep on a semaphore when there is nothing to do. Without
// workers (one processor) every job runs at once on the submitting thread.
//
//   int group = scheduler.BeginGroup(count);     // -1: do the work without the scheduler
//   for (...) scheduler.SubmitJob(group, &Work, &data[i], &results[i]);
//   scheduler.WaitForGroup(group);               // results may be read from here on
//
// Any thread may open, fill and wait for a group, but one group is filled and waited for
// by one thread.
//
// A worker that finds no job spins for a bounded time (CPU pauses, then yields) watching
// the groups before it counts itself asleep; once counted it looks once more, so a job
// submitted meanwhile is never left to the waiting thread alone. WaitForGroup spins likewise
// before it blocks on the group's done signal. A spin budget of 0 sleeps at once.
#pragma once

#include "Runtime/Threads/CountingLock.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

using JobFunction = uint32_t (*)(void* userData);

constexpr int kJobGroupCount = 16;
constexpr int kMaxJobWorkers = 128;
// The process scheduler's spin budget: long enough to cover the gaps between the groups of
// one frame, short against a frame, so idle workers are asleep soon after the last group.
constexpr int kDefaultJobSpinMicroseconds = 100;

// min(processors - 1, 128); 0 or less means no workers.
int JobWorkerCountForProcessors(int processorCount);

class JobScheduler
{
public:
    // Worker i is given the processor number firstProcessor + i when firstProcessor is not
    // negative (kept, not applied). The group count is clamped to 1..kJobGroupCount. Idle
    // workers and waiting threads spin for up to spinMicroseconds (negative counts as 0)
    // before they block.
    JobScheduler(int workerCount, int groupCount, int firstProcessor = -1, int spinMicroseconds = 0);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // Opens a group for at most maxJobs jobs; -1 (with an error) when every group is open.
    int BeginGroup(int maxJobs);
    // Runs function(userData) on some thread and stores its value through result (when not
    // null). False, with an error and without running the job, for a group that is not a
    // valid index or that already holds the maximum given to BeginGroup.
    bool SubmitJob(int group, JobFunction function, void* userData, uint32_t* result);
    // Returns when every job of the group has finished; the group is free afterwards.
    void WaitForGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }
    int GetSpinMicroseconds() const { return int(m_SpinNanoseconds / 1000); }
    // Workers counted asleep (blocked on, or about to block on, the wake signal).
    int GetSleepingWorkerCount() const { return m_SleepingWorkers.load(); }

private:
    struct JobInfo
    {
        JobFunction function;
        void* userData;
        uint32_t* result;
    };

    struct JobGroup
    {
        std::atomic<int> pending{-1}; // -1 free; the opener's reference plus unfinished jobs
        int workerCount = 0;          // workers whose current group this is (under m_Lock)
        std::atomic<int> claimIndex{0};
        std::atomic<int> jobCount{0};
        dynamic_array<JobInfo> jobs{kMemDynamicArray}; // sized to the group's maximum
        Semaphore done;                                // signalled when pending falls to 0
    };

    bool IsValidGroup(int group) const { return group >= 0 && group < m_GroupCount; }
    bool FetchJobInGroup(int group, JobInfo& job);
    // With waitForLock false, answers false at once when another thread holds the group lock.
    bool FetchNextJob(int& currentGroup, JobInfo& job, bool waitForLock);
    void ProcessJob(const JobInfo& job, int group);
    void AwakeIdleWorkers(int count);
    // Takes this worker out of the sleeping count after it found work once counted; when a
    // waker has already taken the count, its signal is consumed instead.
    void LeaveSleepingCount();
    bool HasUnclaimedJob() const;
    // Spins until `done` answers true or the budget is spent; answers the last `done`.
    template <typename Done>
    bool Spin(Done done) const;
    void WorkLoop();
    static uint32_t WorkLoopEntry(void* scheduler);

    JobGroup m_Groups[kJobGroupCount];
    int m_GroupCount;
    int m_WorkerCount;
    int64_t m_SpinNanoseconds;
    Thread* m_Threads = nullptr;
    std::atomic<bool> m_Quit{false};
    CountingLock m_Lock; // guards group selection
    Semaphore m_WakeSemaphore;
    std::atomic<int> m_SleepingWorkers{0};
    std::atomic<int> m_PreferredGroup{0};
};

// The process's scheduler, with JobWorkerCountForProcessors(GetProcessorCount()) workers,
// kJobGroupCount groups and the default spin budget. GetJobScheduler answers null before creation and after
// destruction.
void CreateJobScheduler();
// The process's scheduler with a given number of workers and spin budget (tests and
// benchmarks that compare worker counts).
void CreateJobScheduler(int workerCount, int spinMicroseconds);
void DestroyJobScheduler();
JobScheduler* GetJobScheduler();
