// Job scheduler costs:
//   EmptyJobs/N/S     one group of N empty jobs (begin, submit, wait) with a worker per
//                     processor but one; the per-job cost is the time divided by N
//                     (reported as items per second). S = 0: workers sleep as soon as they
//                     find no job; S = 1: they spin for the process scheduler's default
//                     budget first. EmptyJobs/1/1 over EmptyJobs/1/0 is the round trip of one
//                     job to a spinning worker against one to a sleeping worker.
//   Compute/Scheduler/T a divisible computation split into 256 slices over T threads (the
//                     waiting thread and T - 1 workers; T = 0 means every processor);
//   Compute/OneThread the same computation on the calling thread alone. The speed-up is
//                     OneThread's time over Scheduler's. Run on an otherwise idle machine.
#include "Platform/Foundation/SystemInfo.h"
#include "Runtime/Jobs/JobScheduler.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
JobScheduler& Scheduler(bool spin)
{
    static JobScheduler sleeping(JobWorkerCountForProcessors(GetProcessorCount()), kJobGroupCount);
    static JobScheduler spinning(JobWorkerCountForProcessors(GetProcessorCount()), kJobGroupCount, -1, kDefaultJobSpinMicroseconds);
    return spin ? spinning : sleeping;
}

uint32_t EmptyJob(void*) { return 0; }

void EmptyJobs(benchmark::State& state)
{
    JobScheduler& scheduler = Scheduler(state.range(1) != 0);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        const int group = scheduler.BeginGroup(count);
        for (int i = 0; i < count; ++i)
            scheduler.SubmitJob(group, &EmptyJob, nullptr, nullptr);
        scheduler.WaitForGroup(group);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["workers"] = scheduler.GetWorkerCount();
    state.counters["spinUs"] = scheduler.GetSpinMicroseconds();
}
BENCHMARK(EmptyJobs)->ArgsProduct({{1, 16, 256, 4096}, {0, 1}})->UseRealTime();

constexpr int kElements = 1 << 22;
constexpr int kSlices = 256;

struct Slice
{
    const float* input;
    int begin;
    int end;
    double sum;
};

uint32_t ComputeSlice(void* data)
{
    Slice* slice = static_cast<Slice*>(data);
    double sum = 0.0;
    for (int i = slice->begin; i < slice->end; ++i)
        sum += std::sqrt(slice->input[i]) * std::sin(slice->input[i]);
    slice->sum = sum;
    return 0;
}

const std::vector<float>& Input()
{
    static const std::vector<float> input = [] {
        std::vector<float> v(kElements);
        for (int i = 0; i < kElements; ++i)
            v[size_t(i)] = float(i % 1000) * 0.01f;
        return v;
    }();
    return input;
}

std::vector<Slice> MakeSlices()
{
    std::vector<Slice> slices(kSlices);
    for (int s = 0; s < kSlices; ++s)
        slices[size_t(s)] = Slice{Input().data(), s * (kElements / kSlices), (s + 1) * (kElements / kSlices), 0.0};
    return slices;
}

void ComputeOneThread(benchmark::State& state)
{
    std::vector<Slice> slices = MakeSlices();
    for (auto _ : state)
    {
        double total = 0.0;
        for (Slice& s : slices)
        {
            ComputeSlice(&s);
            total += s.sum;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(ComputeOneThread)->Name("Compute/OneThread")->UseRealTime()->Unit(benchmark::kMillisecond);

// Argument: the threads that compute (workers plus the waiting thread); 0 means every processor.
void ComputeScheduler(benchmark::State& state)
{
    const int threads = state.range(0) > 0 ? int(state.range(0)) : GetProcessorCount();
    JobScheduler scheduler(threads - 1, kJobGroupCount);
    std::vector<Slice> slices = MakeSlices();
    for (auto _ : state)
    {
        const int group = scheduler.BeginGroup(kSlices);
        for (Slice& s : slices)
            scheduler.SubmitJob(group, &ComputeSlice, &s, nullptr);
        scheduler.WaitForGroup(group);
        double total = 0.0;
        for (const Slice& s : slices)
            total += s.sum;
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.counters["threads"] = scheduler.GetWorkerCount() + 1;
}
BENCHMARK(ComputeScheduler)->Name("Compute/Scheduler")->Arg(2)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
