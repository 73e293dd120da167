// Allocation speed of the engine's heaps against the C library, in one run:
//  - the TLSF pool heap, built with locking on as the memory manager builds its fallback
//    heap, against malloc/free for blocks of 16-256 bytes;
//  - a thread's scratch stack (allocate, then release in reverse order) against malloc/free.
// Compare the items-per-second figures of the pairs.
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>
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

void BM_StackAllocator_Scratch(benchmark::State& state)
{
    StackAllocator stack(MemoryLabelManager::kThreadStackSize, "ALLOC_TEMP_THREAD");
    const std::vector<size_t>& sizes = SmallSizes();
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
BENCHMARK(BM_StackAllocator_Scratch);

// The same through the labelled calls of the set-up memory manager (label TempAlloc on
// the calling thread's stack).
void BM_TempAllocLabel_Scratch(benchmark::State& state)
{
    static bool setUp = [] {
        InitializeMainThreadID();
        InitializeThreadMemory();
        return true;
    }();
    (void)setUp;
    const std::vector<size_t>& sizes = SmallSizes();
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
BENCHMARK(BM_TempAllocLabel_Scratch);

void BM_Malloc_Scratch(benchmark::State& state)
{
    const std::vector<size_t>& sizes = SmallSizes();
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
BENCHMARK(BM_Malloc_Scratch);
} // namespace

BENCHMARK_MAIN();
