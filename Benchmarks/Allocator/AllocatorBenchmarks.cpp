// Allocation speed of the engine's heaps against the C library, in one run:
//  - the TLSF pool heap, built with locking on as the memory manager builds its fallback
//    heap, against malloc/free for blocks of 16-256 bytes;
//  - a thread's scratch stack (allocate, then release in reverse order) against malloc/free.
// Scratch memory is measured twice: with blocks of 16-256 bytes (the C library's best case)
// and with temporary arrays of 256 bytes to 16 KB, as a frame's scratch work asks for.
// Compare the items-per-second figures of the pairs.
//
// While a process has one thread, the C library's allocator and the engine's mutex both
// skip atomic instructions. "--with-idle-thread" keeps a second thread alive for the whole
// run, so that both take their multi-threaded paths.
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int kBatch = 256;

// The request sizes of one batch: 16-256 bytes, the same for every contender.
const std::vector<size_t>& SmallSizes()
{
    static const std::vector<size_t> sizes = [] {
        std::mt19937 random(42);
        std::vector<size_t> s(kBatch);
        for (size_t& v : s)
            v = 16 + random() % 241;
        return s;
    }();
    return sizes;
}

// Release order of a batch: a fixed shuffle, so neither side gets pure LIFO.
const std::vector<int>& ReleaseOrder()
{
    static const std::vector<int> order = [] {
        std::vector<int> o(kBatch);
        for (int i = 0; i < kBatch; ++i)
            o[static_cast<size_t>(i)] = i;
        std::shuffle(o.begin(), o.end(), std::mt19937(7));
        return o;
    }();
    return order;
}

void BM_TlsfHeap_Small(benchmark::State& state)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(MemoryLabelManager::kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    void* keep = heap.Allocate(64, 16); // the pool stays, as it does in a running program
    const std::vector<size_t>& sizes = SmallSizes();
    const std::vector<int>& order = ReleaseOrder();
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = heap.Allocate(sizes[static_cast<size_t>(i)], 16);
        benchmark::ClobberMemory();
        for (int i : order)
            heap.Deallocate(blocks[i]);
    }
    heap.Deallocate(keep);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_TlsfHeap_Small);

void BM_Malloc_Small(benchmark::State& state)
{
    void* keep = std::malloc(64);
    const std::vector<size_t>& sizes = SmallSizes();
    const std::vector<int>& order = ReleaseOrder();
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = std::malloc(sizes[static_cast<size_t>(i)]);
        benchmark::ClobberMemory();
        for (int i : order)
            std::free(blocks[i]);
    }
    std::free(keep);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Malloc_Small);

// Scratch memory: nested allocations of one call, released in reverse order.
constexpr int kScratchDepth = 8;

// Temporary arrays of one frame: 256 bytes to 16 KB.
const std::vector<size_t>& ArraySizes()
{
    static const std::vector<size_t> sizes = [] {
        std::mt19937 random(99);
        std::vector<size_t> s(kScratchDepth);
        for (size_t& v : s)
            v = 256 + random() % (16384 - 256 + 1);
        return s;
    }();
    return sizes;
}

void StackScratch(benchmark::State& state, const std::vector<size_t>& sizes)
{
    StackAllocator stack(MemoryLabelManager::kThreadStackSize, "ALLOC_TEMP_THREAD");
    void* blocks[kScratchDepth];
    for (auto _ : state)
    {
        for (int i = 0; i < kScratchDepth; ++i)
            blocks[i] = stack.Allocate(sizes[static_cast<size_t>(i)], 16);
        benchmark::ClobberMemory();
        for (int i = kScratchDepth - 1; i >= 0; --i)
            stack.Deallocate(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kScratchDepth);
}

// The same through the labelled calls of the set-up memory manager (label TempAlloc on
// the calling thread's stack), as engine code asks for scratch memory.
void LabelScratch(benchmark::State& state, const std::vector<size_t>& sizes)
{
    static bool setUp = [] {
        InitializeMainThreadID();
        InitializeThreadMemory();
        return true;
    }();
    (void)setUp;
    void* blocks[kScratchDepth];
    for (auto _ : state)
    {
        for (int i = 0; i < kScratchDepth; ++i)
            blocks[i] = QUARN_MALLOC(kMemTempAlloc, sizes[static_cast<size_t>(i)]);
        benchmark::ClobberMemory();
        for (int i = kScratchDepth - 1; i >= 0; --i)
            QUARN_FREE(kMemTempAlloc, blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kScratchDepth);
}

void MallocScratch(benchmark::State& state, const std::vector<size_t>& sizes)
{
    void* blocks[kScratchDepth];
    for (auto _ : state)
    {
        for (int i = 0; i < kScratchDepth; ++i)
            blocks[i] = std::malloc(sizes[static_cast<size_t>(i)]);
        benchmark::ClobberMemory();
        for (int i = kScratchDepth - 1; i >= 0; --i)
            std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kScratchDepth);
}

void BM_StackAllocator_Scratch(benchmark::State& state) { StackScratch(state, SmallSizes()); }
void BM_TempAllocLabel_Scratch(benchmark::State& state) { LabelScratch(state, SmallSizes()); }
void BM_Malloc_Scratch(benchmark::State& state) { MallocScratch(state, SmallSizes()); }
void BM_StackAllocator_ScratchArrays(benchmark::State& state) { StackScratch(state, ArraySizes()); }
void BM_TempAllocLabel_ScratchArrays(benchmark::State& state) { LabelScratch(state, ArraySizes()); }
void BM_Malloc_ScratchArrays(benchmark::State& state) { MallocScratch(state, ArraySizes()); }
BENCHMARK(BM_StackAllocator_Scratch);
BENCHMARK(BM_TempAllocLabel_Scratch);
BENCHMARK(BM_Malloc_Scratch);
BENCHMARK(BM_StackAllocator_ScratchArrays);
BENCHMARK(BM_TempAllocLabel_ScratchArrays);
BENCHMARK(BM_Malloc_ScratchArrays);
} // namespace

int main(int argc, char** argv)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread idle;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--with-idle-thread") == 0)
        {
            idle = std::thread([&] {
                std::unique_lock<std::mutex> lock(mutex);
                finished.wait(lock, [&] { return done; });
            });
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (idle.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        finished.notify_one();
        idle.join();
    }
    return 0;
}
