/*
 * Drives the job scheduler through its public calls and checks what callers can see: return
 * values, logged errors, results and how often each job ran. Tests based on JobSchedulerTest run
 * once per pair of worker count and spin budget listed at the instantiations, each on a fresh
 * scheduler; the plain tests build the scheduler they need or go through the process-wide one. The
 * usual path is BeginGroup, SubmitJob for each job, then WaitForGroup, and results are read only
 * after the wait. Several checks fail by hanging instead of reporting, because a lost wake-up
 * leaves a thread blocked.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Platform/Foundation/SystemInfo.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <vector>

TEST(JobScheduler, WorkerCountIsOneBelowTheProcessorsAndAtMost128)
{
    struct Case
    {
        int processors, workers;
    };
    // One below the processors, capped: 200 gives min(199, 128) = 128, and 129 is the first count
    // to reach the cap. Zero and negative counts must give exactly 0, not a negative number.
    const Case cases[] = {{200, 128}, {129, 128}, {128, 127}, {8, 7}, {2, 1}, {1, 0}, {0, 0}, {-3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(JobWorkerCountForProcessors(c.processors), c.workers) << c.processors;

    // The constructor clamps by itself, without help from JobWorkerCountForProcessors: 500 workers
    // become 128 and 99 groups become 16.
    JobScheduler tooMany(500, 99);
    EXPECT_EQ(tooMany.GetWorkerCount(), kMaxJobWorkers);
    EXPECT_EQ(tooMany.GetGroupCount(), kJobGroupCount);
}

// A process pinned to fewer processors than the machine has (a container, taskset) starts
// workers for those only.
TEST(JobScheduler, ProcessSchedulerFollowsTheAffinityMask)
{
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    int first = 0;
    // The pinned processor must come from the current mask, since processor 0 may not be in it;
    // with 4 to 7 allowed, first ends as 4. A running thread has at least one processor set, so
    // the loop ends.
    while (!CPU_ISSET(first, &saved))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(GetProcessorCount(), 1);
    CreateJobScheduler();
    EXPECT_EQ(GetJobScheduler()->GetWorkerCount(), 0);
    DestroyJobScheduler();
    // Later tests in this process would otherwise stay on one processor. The checks above are
    // EXPECTs, which carry on after a failure, so this line is still reached.
    ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    EXPECT_EQ(GetProcessorCount(), CPU_COUNT(&saved));
}

TEST(JobScheduler, ProcessSchedulerIsCreatedAndDestroyedOnce)
{
    EXPECT_EQ(GetJobScheduler(), nullptr);
    CreateJobScheduler();
    JobScheduler* scheduler = GetJobScheduler();
    ASSERT_NE(scheduler, nullptr);
    // A second creation must keep the existing scheduler, or pointers already handed out would
    // dangle.
    CreateJobScheduler();
    EXPECT_EQ(GetJobScheduler(), scheduler);
    DestroyJobScheduler();
    EXPECT_EQ(GetJobScheduler(), nullptr);
}

namespace
{
uint32_t Square(void* data)
{
    const uint32_t v = *static_cast<uint32_t*>(data);
    return v * v;
}

uint32_t CountCall(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
    return 1;
}
} // namespace

TEST(JobScheduler, WithoutWorkersJobsRunAtOnce)
{
    JobScheduler scheduler(0, kJobGroupCount);
    // 32 rounds over 16 groups: if waiting did not free a group, BeginGroup would return -1 by
    // round 16.
    for (int round = 0; round < 2 * kJobGroupCount; ++round) // groups are freed again
    {
        const int group = scheduler.BeginGroup(4);
        ASSERT_GE(group, 0) << round;
        uint32_t input = 7;
        uint32_t result = 0;
        EXPECT_TRUE(scheduler.SubmitJob(group, &Square, &input, &result));
        EXPECT_EQ(result, 49u) << "written before SubmitJob returns";
        scheduler.WaitForGroup(group);
    }
}

// One parameter set of JobSchedulerTest; a spin budget of 0 makes idle workers sleep at once.
struct SchedulerSetup
{
    int workers;
    int spinMicroseconds;
};

// The scheduler lives on the heap so that the sanitizer sees any access outside it.
class JobSchedulerTest : public testing::TestWithParam<SchedulerSetup>
{
protected:
    void SetUp() override
    {
        m_Scheduler = QUARN_NEW(JobScheduler, kMemThread)(GetParam().workers, kJobGroupCount, -1, GetParam().spinMicroseconds);
    }
    void TearDown() override { QUARN_DELETE(m_Scheduler, kMemThread); }
    JobScheduler* m_Scheduler = nullptr;
};

TEST_P(JobSchedulerTest, SeventeenthGroupIsRefusedAndBadGroupsAreRejected)
{
    int groups[kJobGroupCount];
    // Opens all 16 groups and leaves them open, so the next BeginGroup has nothing to hand out.
    for (int& g : groups)
    {
        g = m_Scheduler->BeginGroup(1);
        ASSERT_GE(g, 0);
    }
    std::atomic<int> calls{0};
    {
        LogCapture log;
        const int refused = m_Scheduler->BeginGroup(1);
        EXPECT_EQ(refused, -1);
        EXPECT_TRUE(log.Contains("JobScheduler: too many job groups"));
    }
    // Only schedulers with workers are asked to refuse a bad index here; without workers a job
    // runs at once on the submitting thread.
    if (GetParam().workers > 0)
    {
        // Just below the range, the first index past its end, and one far outside.
        for (int bad : {-1, kJobGroupCount, 1000})
        {
            LogCapture log;
            EXPECT_FALSE(m_Scheduler->SubmitJob(bad, &CountCall, &calls, nullptr)) << bad;
            m_Scheduler->WaitForGroup(bad); // must not touch memory outside the groups
            EXPECT_TRUE(log.Contains("Invalid job group ID")) << bad;
        }
        EXPECT_EQ(calls.load(), 0) << "a refused job does not run";
    }
    for (int g : groups)
        m_Scheduler->WaitForGroup(g);
    {
        LogCapture log;
        m_Scheduler->WaitForGroup(groups[0]); // already free
        EXPECT_TRUE(log.Contains("Invalid job group ID"));
    }
    const int again = m_Scheduler->BeginGroup(0);
    EXPECT_GE(again, 0);
    m_Scheduler->WaitForGroup(again); // an opened group without jobs returns at once
}

TEST(JobScheduler, JobsBeyondTheGroupsMaximumAreRefused)
{
    for (int workers : {1, 3, 7})
    {
        JobScheduler* scheduler = QUARN_NEW(JobScheduler, kMemThread)(workers, kJobGroupCount);
        std::atomic<int> calls{0};
        for (int maximum : {0, 3, 256, 257})
        {
            const int group = scheduler->BeginGroup(maximum);
            ASSERT_GE(group, 0);
            for (int i = 0; i < maximum; ++i)
                EXPECT_TRUE(scheduler->SubmitJob(group, &CountCall, &calls, nullptr));
            {
                LogCapture log;
                // The limit counts submissions, not unfinished jobs: workers may already have run
                // some of them, and one more is still refused. With a maximum of 0 the very first
                // job is.
                EXPECT_FALSE(scheduler->SubmitJob(group, &CountCall, &calls, nullptr)) << maximum;
                EXPECT_TRUE(log.Contains("JobScheduler: too many jobs submitted to the job group"));
            }
            scheduler->WaitForGroup(group);
        }
        // The maximum of 0 adds nothing, so the sum is 516. Had the four refused jobs run as well,
        // it would be 520.
        EXPECT_EQ(calls.load(), 3 + 256 + 257) << workers;
        QUARN_DELETE(scheduler, kMemThread);
    }
}

namespace
{
struct CountedJob
{
    std::atomic<int> runs{0};
    uint32_t input = 0;
};

uint32_t RunCounted(void* data)
{
    CountedJob* job = static_cast<CountedJob*>(data);
    job->runs.fetch_add(1);
    // Never 0 for the inputs used here, so a result that was not stored differs from the 0 written
    // before submission; input 0 gives 1.
    return job->input * 3 + 1;
}

// What one submitting thread works with. Each has its own seed, so the threads draw different
// group sizes without sharing state.
struct Submitter
{
    JobScheduler* scheduler = nullptr;
    int rounds = 0;
    unsigned seed = 1;
    std::atomic<int> failures{0};
};

// Rounds of groups of varying size; every job must run exactly once and its result be
// visible after the wait. A lost wake-up would hang here; a missed job fails the counts.
uint32_t SubmitRounds(void* data)
{
    Submitter* s = static_cast<Submitter*>(data);
    // Sized once for the largest group and reused in every round; the scheduler holds pointers
    // into both vectors, so they must not be resized while a group is open.
    std::vector<CountedJob> jobs(64);
    std::vector<uint32_t> results(64);
    for (int round = 0; round < s->rounds; ++round)
    {
        s->seed = s->seed * 1103515245u + 12345u;
        // Gives 0 to 64 jobs, so empty groups are covered too. Starting from seed 1 the first draw
        // is 16838, and 16838 % 65 = 3 jobs.
        const int count = int((s->seed >> 16) % 65);
        const int group = s->scheduler->BeginGroup(count);
        // Each submitter has one group open at a time, so even four of them stay far below 16 and
        // a refusal counts as a failure.
        if (group < 0)
        {
            s->failures.fetch_add(1);
            continue;
        }
        for (int i = 0; i < count; ++i)
        {
            // All three are set before SubmitJob, because a worker may run the job before that
            // call returns. Round 12, job 5 has input 1205 and must yield 3616.
            jobs[size_t(i)].runs.store(0);
            jobs[size_t(i)].input = uint32_t(round * 100 + i);
            results[size_t(i)] = 0;
            if (!s->scheduler->SubmitJob(group, &RunCounted, &jobs[size_t(i)], &results[size_t(i)]))
                s->failures.fetch_add(1);
        }
        s->scheduler->WaitForGroup(group);
        // The results are plain integers, so reading them here relies on WaitForGroup making the
        // workers' writes visible.
        for (int i = 0; i < count; ++i)
            if (jobs[size_t(i)].runs.load() != 1 || results[size_t(i)] != jobs[size_t(i)].input * 3 + 1)
                s->failures.fetch_add(1);
    }
    return 0;
}
} // namespace

TEST_P(JobSchedulerTest, EveryJobRunsOnceFromOneSubmitter)
{
    Submitter submitter;
    submitter.scheduler = m_Scheduler;
    submitter.rounds = 2000;
    SubmitRounds(&submitter);
    EXPECT_EQ(submitter.failures.load(), 0);
}

TEST_P(JobSchedulerTest, EveryJobRunsOnceFromConcurrentSubmitters)
{
    constexpr int kSubmitters = 4;
    Submitter submitters[kSubmitters];
    Thread threads[kSubmitters];
    for (int i = 0; i < kSubmitters; ++i)
    {
        submitters[i].scheduler = m_Scheduler;
        submitters[i].rounds = 500;
        submitters[i].seed = unsigned(i + 1);
        threads[i].Run(&SubmitRounds, &submitters[i]);
    }
    for (int i = 0; i < kSubmitters; ++i)
    {
        // The thread must have ended before its failures are read and before the arrays it uses go
        // out of scope.
        threads[i].WaitForExit(false);
        EXPECT_EQ(submitters[i].failures.load(), 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, JobSchedulerTest, testing::Values(SchedulerSetup{0, 0}, SchedulerSetup{1, 0}, SchedulerSetup{3, 0}, SchedulerSetup{7, 0}),
                         [](const testing::TestParamInfo<SchedulerSetup>& info) { return std::to_string(info.param.workers) + "Workers"; });
// Workers that spin before they sleep: every job still runs once, with one or many submitters.
INSTANTIATE_TEST_SUITE_P(Spinning, JobSchedulerTest, testing::Values(SchedulerSetup{1, 200}, SchedulerSetup{3, 200}, SchedulerSetup{7, 50}),
                         [](const testing::TestParamInfo<SchedulerSetup>& info) {
                             // Builds names such as 7WorkersSpinning50us; test names must be
                             // unique within a suite and made of letters and digits.
                             return std::to_string(info.param.workers) + "WorkersSpinning" + std::to_string(info.param.spinMicroseconds) + "us";
                         });

// Whatever the spin budget, idle workers end up counted asleep once the last group is done.
// Can only fail by hanging.
TEST(JobScheduler, IdleWorkersFallAsleepAfterTheLastGroup)
{
    for (int spin : {0, 500, 20000})
    {
        JobScheduler* scheduler = QUARN_NEW(JobScheduler, kMemThread)(3, kJobGroupCount, -1, spin);
        EXPECT_EQ(scheduler->GetSpinMicroseconds(), spin);
        std::atomic<int> calls{0};
        for (int round = 0; round < 20; ++round)
        {
            const int group = scheduler->BeginGroup(8);
            ASSERT_GE(group, 0);
            for (int i = 0; i < 8; ++i)
                ASSERT_TRUE(scheduler->SubmitJob(group, &CountCall, &calls, nullptr));
            scheduler->WaitForGroup(group);
        }
        EXPECT_EQ(calls.load(), 160);
        // WaitForGroup returns when the jobs are done, while workers may still be spinning, so the
        // count is polled until all three are in it.
        while (scheduler->GetSleepingWorkerCount() < 3)
            Thread::Sleep(0.001);
        EXPECT_EQ(scheduler->GetSleepingWorkerCount(), 3) << spin;
        QUARN_DELETE(scheduler, kMemThread);
    }
    JobScheduler negative(1, kJobGroupCount, -1, -5);
    EXPECT_EQ(negative.GetSpinMicroseconds(), 0);
}

namespace
{
// A job that blocks until the test lets it go. Both jobs of a round share the counter and the
// gate, while ranOn records the thread that ran this one.
struct GatedJob
{
    std::atomic<int>* started = nullptr;
    Semaphore* gate = nullptr;
    std::atomic<pthread_t> ranOn{};
};

uint32_t WaitAtGate(void* data)
{
    GatedJob* job = static_cast<GatedJob*>(data);
    job->ranOn.store(pthread_self());
    // Counted after the thread is recorded and before blocking, so a count of 2 means both jobs
    // are held by running threads.
    job->started->fetch_add(1);
    job->gate->WaitForSignal();
    return 5;
}

struct GateOpener
{
    Semaphore* gate = nullptr;
    int count = 0;
};

uint32_t OpenGateLater(void* data)
{
    GateOpener* opener = static_cast<GateOpener*>(data);
    // Gives the test thread time to enter WaitForGroup while the jobs are still blocked; the
    // expected results do not depend on the delay.
    Thread::Sleep(0.02);
    // One signal per blocked job, as each signal releases one waiter.
    for (int i = 0; i < opener->count; ++i)
        opener->gate->Signal();
    return 0;
}
} // namespace

// Both jobs are claimed by the workers before the wait: the waiting thread runs nothing and
// is woken by the last job's signal.
TEST(JobScheduler, WaitForGroupWithEveryJobClaimedWaitsForTheWorkers)
{
    // Two workers are needed: each is held by one job, and with a single worker the started count
    // would stay at 1.
    JobScheduler scheduler(2, kJobGroupCount);
    for (int round = 0; round < 10; ++round)
    {
        std::atomic<int> started{0};
        Semaphore gate;
        GatedJob jobs[2];
        uint32_t results[2] = {0, 0};
        const int group = scheduler.BeginGroup(2);
        ASSERT_GE(group, 0);
        for (int i = 0; i < 2; ++i)
        {
            jobs[i].started = &started;
            jobs[i].gate = &gate;
            ASSERT_TRUE(scheduler.SubmitJob(group, &WaitAtGate, &jobs[i], &results[i]));
        }
        // Once both have started there is no unclaimed job left for WaitForGroup to run on this
        // thread.
        while (started.load() < 2)
            Thread::Sleep(0.0005);

        GateOpener opener{&gate, 2};
        Thread openerThread;
        openerThread.Run(&OpenGateLater, &opener);
        scheduler.WaitForGroup(group);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_FALSE(pthread_equal(jobs[i].ranOn.load(), pthread_self())) << round;
            EXPECT_EQ(results[i], 5u) << round;
        }
        // The opener thread uses the gate and the opener, both locals of this round, so it must
        // end before they are destroyed.
        openerThread.WaitForExit(false);
    }
}
