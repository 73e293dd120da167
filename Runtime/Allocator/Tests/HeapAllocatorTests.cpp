// The dynamic heap (TLSF pools), the default allocator (page map) and the new/delete
// allocator, each exercised directly.
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/AsanPoison.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/PageMap.h"
#include "Runtime/Allocator/QuarnDefaultAllocator.h"
#include "Runtime/Allocator/Tests/CapturedLog.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using DynamicHeap = DynamicHeapAllocator<LowLevelAllocator>;
using DefaultAllocator = QuarnDefaultAllocator<LowLevelAllocator>;

namespace
{
// A quarter of this, 262144, is the threshold the sizes below are chosen around: 250000 stays
// under it and 300000 is over.
constexpr size_t kPool = 1048576;

// Each call builds a new heap, so the counters a test reads start from zero.
std::unique_ptr<DynamicHeap> MakeFallbackHeap() { return std::make_unique<DynamicHeap>(kPool, 0, true, "ALLOC_FALLBACK"); }

uint64_t HeaderWord(const void* block) { return AllocationHeader::Word(block); }
} // namespace

TEST(DynamicHeapAllocator, RawRequestIsRoundedToItsSecondLevelClass)
{
    // The step is 1/32 of the power of two below the size: 65 rounds in steps of 2 to 66, 129 in
    // steps of 4 to 132, 1000 in steps of 16 to 1008. Under 64 nothing changes. This differs from
    // the TLSF mapping, which is linear up to 256.
    const std::pair<size_t, size_t> cases[] = {{20, 20}, {32, 32},     {33, 33},     {63, 63},     {64, 64},
                                               {65, 66}, {127, 128},   {128, 128},   {129, 132},   {1000, 1008},
                                               {5000, 5120}, {5120, 5120}, {1048577, 1081344}};
    for (const auto& [n, rounded] : cases)
        EXPECT_EQ(DynamicHeap::RoundRequestSize(n), rounded) << n;
}

TEST(DynamicHeapAllocator, BlocksCarryASizeHeaderAndTheirAlignment)
{
    auto heap = MakeFallbackHeap();
    for (size_t alignment : {16u, 32u, 64u, 128u, 4096u})
    {
        // Every block is released before the next request, so each one meets an empty heap: 1 and
        // 100 bytes open a pool, while 300000 goes the large route.
        for (size_t size : {1u, 100u, 300000u})
        {
            const size_t before = heap->AllocatedBytes();
            const size_t bookkeeping = heap->BookkeepingBytes();
            void* p = heap->Allocate(size, alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
            const uint64_t word = HeaderWord(p);
            // The header holds the requested size shifted left by one, and either value of the low
            // bit is accepted: 100 gives 200 or 201.
            EXPECT_TRUE(word == size * 2 || word == size * 2 + 1) << word;
            EXPECT_EQ(heap->BlockSize(p), size);
            EXPECT_EQ(heap->BlockHeader(p), p);
            EXPECT_EQ(heap->AllocatedBytes(), before + size);
            // The overhead booked per block is the same 23 bytes for every alignment, and
            // AllocatedBytes counts requested bytes without it.
            EXPECT_EQ(heap->BookkeepingBytes(), bookkeeping + 23);
            EXPECT_TRUE(heap->Contains(p));
            std::memset(p, 0x5A, size);
            heap->Deallocate(p);
            EXPECT_EQ(heap->AllocatedBytes(), before);
        }
    }
    EXPECT_EQ(heap->AllocationCount(), 0);
    EXPECT_EQ(heap->ReservedBytes(), 0u);
}

TEST(DynamicHeapAllocator, PoolsComeAndGoWithTheirBlocks)
{
    auto heap = MakeFallbackHeap();
    // At least a quarter of the pool and no front pool to serve it: a large allocation.
    void* large = heap->Allocate(300000, 16);
    EXPECT_EQ(heap->PoolCount(), 0);
    EXPECT_EQ(heap->LargeAllocationCount(), 1);
    EXPECT_EQ(heap->ReservedBytes(), 300000u);

    void* small = heap->Allocate(100, 16);
    EXPECT_EQ(heap->PoolCount(), 1);
    EXPECT_EQ(heap->ReservedBytes(), kPool + 300000);
    // The sum of the two live requests, 300000 + 100, without headers or rounding.
    EXPECT_EQ(heap->PeakAllocatedBytes(), 300100u);

    // The front pool serves three more (each 303104 raw bytes); the fourth goes large.
    void* fits[4];
    // Three blocks take 909312 bytes of the 1048576 in the pool; a fourth would need 1212416.
    // Being over a quarter of the pool, it does not open a second one.
    for (void*& p : fits)
        p = heap->Allocate(300000, 16);
    EXPECT_EQ(heap->PoolCount(), 1);
    // The first large block and the one that did not fit.
    EXPECT_EQ(heap->LargeAllocationCount(), 2);
    for (void* p : fits)
        heap->Deallocate(p);
    EXPECT_EQ(heap->LargeAllocationCount(), 1);
    EXPECT_TRUE(heap->Contains(large));
    EXPECT_FALSE(heap->Contains(static_cast<char*>(large) + 16)) << "only the block address itself";

    heap->Deallocate(large);
    EXPECT_EQ(heap->LargeAllocationCount(), 0);
    heap->Deallocate(small);
    EXPECT_EQ(heap->PoolCount(), 0);
    EXPECT_EQ(heap->ReservedBytes(), 0u);
    EXPECT_EQ(heap->AllocatedBytes(), 0u);
    EXPECT_FALSE(heap->Contains(small));
}

TEST(DynamicHeapAllocator, RequestBelowAQuarterThatTheFrontPoolCannotServeOpensAPool)
{
    // With its 23 bytes of overhead, 250000 rounds to 253952. Four of these take 1015808 bytes and
    // still fit beside the control structure; five would need 1269760.
    auto heap = MakeFallbackHeap();
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(heap->Allocate(250000, 16)); // four fit into a pool, the fifth opens another
    EXPECT_EQ(heap->PoolCount(), 2);
    EXPECT_EQ(heap->LargeAllocationCount(), 0);
    // Asked while both pools hold live blocks, so more than one pool is covered.
    EXPECT_TRUE(heap->CheckIntegrity());
    for (void* p : blocks)
        heap->Deallocate(p);
    EXPECT_EQ(heap->PoolCount(), 0);
}

TEST(DynamicHeapAllocator, ReleasedSmallBlocksServeTheNextRequestOfTheirClass)
{
    auto heap = MakeFallbackHeap();
    // Holds the pool open. Without it, releasing the only block would give the pool back, and an
    // equal address would say nothing about reuse.
    void* keep = heap->Allocate(16, 16);
    struct Case
    {
        size_t first;
        size_t second;
        bool reused;
    };
    // The class is taken after adding the 23 bytes of overhead: 100 and 90 become 123 and 113 and
    // share one, as do 40 and 34 with 63 and 57, while 24 becomes 47 and falls into the class
    // below.
    const Case cases[] = {
        {100, 100, true}, {100, 90, true}, {100, 200, false}, {40, 34, true}, {40, 24, false}, // by 16-byte class of the raw request
    };
    for (const Case& c : cases)
    {
        void* p = heap->Allocate(c.first, 16);
        heap->Deallocate(p);
        void* q = heap->Allocate(c.second, 16);
        // The released pointer is only compared, never read through.
        EXPECT_EQ(q == p, c.reused) << c.first << " then " << c.second;
        EXPECT_EQ(heap->BlockSize(q), c.second);
        heap->Deallocate(q);
    }
    EXPECT_EQ(heap->AllocatedBytes(), 16u);
    EXPECT_TRUE(heap->CheckIntegrity());
    heap->Deallocate(keep);
    EXPECT_EQ(heap->PoolCount(), 0) << "kept blocks do not hold the pool";
    EXPECT_EQ(heap->ReservedBytes(), 0u);
}

TEST(DynamicHeapAllocator, ReleasingAnUnknownBlockIsReportedAndChangesNothing)
{
    auto heap = MakeFallbackHeap();
    void* kept = heap->Allocate(64, 16);
    void* large = heap->Allocate(400000, 16);
    // Taken with both a pool block and a large allocation live, so a wrong release on either route
    // would show in the counters.
    const size_t allocated = heap->AllocatedBytes(), reserved = heap->ReservedBytes(), bookkeeping = heap->BookkeepingBytes();
    const int count = heap->AllocationCount();

    // The address passed lies 16 bytes into the array, so the bytes just in front of it are
    // readable and zero.
    alignas(16) char foreign[64] = {};
    void* unknown[] = {foreign + 16, std::malloc(32)};
    for (void* p : unknown)
    {
        // A new capture per pass clears the text, so the second report cannot be satisfied by the
        // first.
        CapturedLog log;
        heap->Deallocate(p);
        EXPECT_TRUE(log.Contains("Could not find reallocpointer in LargeAllocationlist")) << log.text();
        EXPECT_EQ(heap->AllocatedBytes(), allocated);
        EXPECT_EQ(heap->ReservedBytes(), reserved);
        EXPECT_EQ(heap->BookkeepingBytes(), bookkeeping);
        EXPECT_EQ(heap->AllocationCount(), count);
    }
    // The heap refused this block, so it still belongs to the test.
    std::free(unknown[1]);
    heap->Deallocate(large);
    heap->Deallocate(kept);
    EXPECT_EQ(heap->AllocatedBytes(), 0u);
}

TEST(DynamicHeapAllocator, ReallocateKeepsContentAcrossPoolsAndLargeAllocations)
{
    auto heap = MakeFallbackHeap();
    // The sizes grow and shrink on both sides of the quarter-pool threshold of 262144, so content
    // has to survive moves between kinds of storage as well as resizing.
    const size_t sizes[] = {10, 100, 5000, 100, 300000, 700000, 64, 3};
    auto* p = static_cast<unsigned char*>(heap->Allocate(sizes[0], 16));
    for (size_t k = 0; k < sizes[0]; ++k)
        p[k] = static_cast<unsigned char>(k);
    size_t current = sizes[0];
    for (size_t i = 1; i < std::size(sizes); ++i)
    {
        // Odd steps ask for 16 and even steps for 64, so the alignment changes together with the
        // size.
        const size_t alignment = i % 2 ? 16 : 64;
        auto* q = static_cast<unsigned char*>(heap->Reallocate(p, sizes[i], alignment));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % alignment, 0u);
        for (size_t k = 0; k < std::min(current, sizes[i]); ++k)
            ASSERT_EQ(q[k], static_cast<unsigned char>(k)) << i;
        // Extends the pattern over the newly gained bytes, so the next step can check the whole
        // block and not just the part that was there from the start.
        for (size_t k = current; k < sizes[i]; ++k)
            q[k] = static_cast<unsigned char>(k);
        EXPECT_EQ(heap->BlockSize(q), sizes[i]);
        EXPECT_EQ(heap->AllocatedBytes(), sizes[i]);
        p = q;
        current = sizes[i];
    }
    // A size that cannot be served leaves the old block as it was.
    EXPECT_EQ(heap->Reallocate(p, SIZE_MAX / 2, 16), nullptr);
    EXPECT_EQ(heap->AllocatedBytes(), current);
    // The last size is 3, so this is the final byte of the block that the failed call had to leave
    // alone.
    EXPECT_EQ(p[2], 2);
    heap->Deallocate(p);
    EXPECT_TRUE(heap->CheckIntegrity());
    EXPECT_EQ(heap->ReservedBytes(), 0u);
}

TEST(DynamicHeapAllocator, LockedHeapServesManyThreadsAtOnce)
{
    auto heap = MakeFallbackHeap();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&heap, t] {
            std::vector<unsigned char*> mine;
            for (int i = 0; i < 2000; ++i)
            {
                // Gives sizes from 16 to 255, in a different sequence for each thread, so the
                // threads mix classes while competing for the same pools.
                const size_t size = 16 + static_cast<size_t>((i * 37 + t * 11) % 240);
                auto* p = static_cast<unsigned char*>(heap->Allocate(size, 16));
                p[0] = static_cast<unsigned char>(t);
                mine.push_back(p);
                // Every third step releases the thread's oldest block. That makes 666 releases
                // mixed in with the requests and leaves 1334 blocks for the loop at the end.
                if (i % 3 == 2)
                {
                    // The first byte carries the owner's number, so a block handed to two threads
                    // at once can show up as a foreign value.
                    EXPECT_EQ(mine.front()[0], t);
                    heap->Deallocate(mine.front());
                    mine.erase(mine.begin());
                }
            }
            for (unsigned char* p : mine)
                heap->Deallocate(p);
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Read after the joins, when no thread can still change the counters, so exact values may be
    // expected.
    EXPECT_EQ(heap->AllocatedBytes(), 0u);
    EXPECT_EQ(heap->AllocationCount(), 0);
    EXPECT_EQ(heap->PoolCount(), 0);
}

TEST(DynamicHeapAllocator, HistogramsCountFreeAndUsedBlocksByPowerOfTwo)
{
    auto heap = MakeFallbackHeap();
    void* a = heap->Allocate(100, 16); // a TLSF block of 128 bytes (bucket 7)
    void* b = heap->Allocate(1000, 16);
    // Filled with 9 to show that the call overwrites the counts instead of adding to them.
    int freeCounts[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    heap->FreeBlockHistogram(freeCounts, 8);
    EXPECT_EQ(freeCounts[7], 1) << "the rest of the pool, clamped into the last bucket";
    int usedCounts[12] = {};
    heap->UsedBlockHistogram(usedCounts, 12);
    EXPECT_EQ(usedCounts[7], 1);
    // 1000 plus 23 bytes of overhead rounds to 1024, which is bucket 10.
    EXPECT_EQ(usedCounts[10], 1);
    heap->Deallocate(a);
    heap->Deallocate(b);
}

// Default allocator and its page map ------------------------------------------------------

TEST(QuarnDefaultAllocator, BlockStatisticsAndHeader)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    void* p = allocator.Allocate(100, 16);
    ASSERT_NE(p, nullptr);
    const uint64_t word = HeaderWord(p);
    // Twice the requested 100, with either value of the low bit.
    EXPECT_TRUE(word == 200 || word == 201) << word;
    EXPECT_EQ(allocator.BlockSize(p), 100u);
    EXPECT_EQ(allocator.AllocatedBytes(), 100u);
    // The requested 100 plus the block's 23 bytes; the page map's nodes count as bookkeeping but
    // not as reserved memory.
    EXPECT_EQ(allocator.ReservedBytes(), 123u);
    // 23 for the block plus the page-map nodes: two inner nodes and one leaf.
    EXPECT_EQ(allocator.BookkeepingBytes(), 23u + 2 * sizeof(PageMap::Node) + sizeof(PageMap::Leaf));
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(p) + 16)) << "a pointer into the block";
    allocator.Deallocate(p);
    EXPECT_FALSE(allocator.Contains(p));
    EXPECT_EQ(allocator.AllocatedBytes(), 0u);
    EXPECT_EQ(allocator.ReservedBytes(), 0u);
    // Reaches zero only if the page map also released its nodes along with the last block.
    EXPECT_EQ(allocator.BookkeepingBytes(), 0u);
    // The peak stays after the release.
    EXPECT_EQ(allocator.PeakAllocatedBytes(), 100u);
}

TEST(QuarnDefaultAllocator, ReallocateKeepsContentWhenTheAlignmentGapChanges)
{
    DefaultAllocator allocator("ALLOC_DEFAULT");
    auto* p = static_cast<unsigned char*>(allocator.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        p[i] = static_cast<unsigned char>(i);
    // The alignment changes at every step, so the distance from the start of the underlying memory
    // to the block can change while the content must stay at the block's start.
    const std::pair<size_t, size_t> steps[] = {{200, 64}, {50, 32}, {5000, 256}, {10, 16}};
    size_t current = 100;
    for (const auto& [size, alignment] : steps)
    {
        auto* q = static_cast<unsigned char*>(allocator.Reallocate(p, size, alignment));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % alignment, 0u);
        // Only the first 100 bytes ever got the pattern, and the step to 50 keeps just half of
        // them. A step added after 5000 must not ask for more than 50 bytes, or the check would
        // compare bytes nobody wrote.
        for (size_t i = 0; i < std::min<size_t>(current, std::min<size_t>(size, 100)); ++i)
            ASSERT_EQ(q[i], static_cast<unsigned char>(i)) << size;
        EXPECT_TRUE(allocator.Contains(q));
        EXPECT_EQ(allocator.AllocatedBytes(), size);
        p = q;
        current = size;
    }
    allocator.Deallocate(p);
    EXPECT_EQ(allocator.BookkeepingBytes(), 0u);
}

TEST(PageMap, TellsBlocksSixteenBytesApartAndReleasesEmptiedNodes)
{
    struct Case
    {
        const char* what;
        std::vector<uintptr_t> blocks;
        size_t nodes;
        size_t leaves;
    };
    // The addresses are invented and serve only as keys; no memory behind them is touched.
    const uintptr_t base = uintptr_t(0x7f12) << 32;
    // One block costs two inner nodes and a leaf. The farther apart two blocks are, the higher
    // their paths part: 1 << 17 adds a leaf, 1 << 27 a node and a leaf, 1 << 37 two nodes and a
    // leaf.
    const Case cases[] = {
        {"neighbours in one leaf", {base, base + 16, base + 32}, 2, 1},
        {"two leaves under one node", {base, base + (1u << 17)}, 2, 2},
        {"two level-3 nodes", {base, base + (1u << 27)}, 3, 2},
        {"two level-2 nodes", {base, base + (uintptr_t(1) << 37)}, 4, 2},
    };
    for (const Case& c : cases)
    {
        PageMap map;
        size_t bookkeeping = 0;
        for (uintptr_t a : c.blocks)
            ASSERT_TRUE(map.Add(reinterpret_cast<void*>(a), bookkeeping)) << c.what;
        EXPECT_EQ(bookkeeping, c.nodes * sizeof(PageMap::Node) + c.leaves * sizeof(PageMap::Leaf)) << c.what;
        for (uintptr_t a : c.blocks)
        {
            EXPECT_TRUE(map.Contains(reinterpret_cast<void*>(a))) << c.what;
            // Blocks start at multiples of 16, so an address 8 bytes on must not be taken for its
            // neighbour.
            EXPECT_FALSE(map.Contains(reinterpret_cast<void*>(a + 8))) << c.what;
        }
        // A properly aligned address close to recorded ones, but never added itself.
        EXPECT_FALSE(map.Contains(reinterpret_cast<void*>(c.blocks.back() + 48))) << c.what;
        for (uintptr_t a : c.blocks)
        {
            map.Remove(reinterpret_cast<void*>(a), bookkeeping);
            EXPECT_FALSE(map.Contains(reinterpret_cast<void*>(a))) << c.what;
        }
        // The count returns to zero only if each node is released when its last entry goes.
        EXPECT_EQ(bookkeeping, 0u) << c.what;
    }
}

TEST(PageMap, AddressesOutsideTheUserSpaceAreNeverRecorded)
{
    PageMap map;
    ConcurrentBlockMap concurrent;
    size_t bookkeeping = 0;
    // In order: the first address past the lower 47-bit range, an aligned one at the very top of
    // the address space, and a low one that is not a multiple of 16.
    for (uintptr_t a : {uintptr_t(1) << 47, ~uintptr_t(0) << 4, uintptr_t(0x1008)})
    {
        EXPECT_FALSE(map.Add(reinterpret_cast<void*>(a), bookkeeping));
        EXPECT_FALSE(map.Contains(reinterpret_cast<void*>(a)));
        EXPECT_FALSE(concurrent.Add(reinterpret_cast<void*>(a)));
        EXPECT_FALSE(concurrent.Contains(reinterpret_cast<void*>(a)));
    }
    // A refused address must not leave partly built nodes on the books.
    EXPECT_EQ(bookkeeping, 0u);
}

TEST(ConcurrentBlockMap, ThreadsRecordAndForgetNeighbouringBlocksAtOnce)
{
    ConcurrentBlockMap map;
    const uintptr_t base = uintptr_t(0x5500) << 24;
    constexpr int kThreads = 4, kBlocks = 4096;
    std::vector<std::thread> threads;
    // Thread t owns every fourth 16-byte unit, so threads share words and nodes.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&map, t] {
            // From the second round on, the odd blocks are still recorded when they are added
            // again, so a repeated Add has to leave them present.
            for (int round = 0; round < 3; ++round)
            {
                for (int i = 0; i < kBlocks; ++i)
                    map.Add(reinterpret_cast<void*>(base + 16 * uintptr_t(i * kThreads + t)));
                for (int i = 0; i < kBlocks; i += 2)
                    map.Remove(reinterpret_cast<void*>(base + 16 * uintptr_t(i * kThreads + t)));
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Unit u belongs to block i = u / kThreads of its thread, and only even i were removed: unit 5
    // is block 1 and stays, unit 2 is block 0 and is gone.
    for (int u = 0; u < kBlocks * kThreads; ++u)
        ASSERT_EQ(map.Contains(reinterpret_cast<void*>(base + 16 * uintptr_t(u))), (u / kThreads) % 2 == 1) << u;
}

// New/delete allocator ----------------------------------------------------------------------

TEST(IphoneNewLabelAllocator, AnswersOnlyForItsOwnLiveBlocks)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    DefaultAllocator other("ALLOC_DEFAULT");
    void* own = allocator.Allocate(24, 16);
    void* aligned = allocator.Allocate(100, 64);
    void* otherBlock = other.Allocate(24, 16);
    void* foreign = std::malloc(24);
    int onStack = 0;

    EXPECT_TRUE(allocator.Contains(own));
    EXPECT_TRUE(allocator.Contains(aligned));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    // A lower bound, since the allocator may report more usable bytes than were requested.
    EXPECT_GE(allocator.BlockSize(own), 24u);
    // A block of another allocator, one straight from malloc, a stack address and null: for each
    // of them the size must come back as 0.
    const void* notOwned[] = {otherBlock, foreign, &onStack, nullptr};
    for (const void* p : notOwned)
    {
        EXPECT_FALSE(allocator.Contains(p));
        EXPECT_EQ(allocator.BlockSize(p), 0u);
    }

    std::memset(own, 7, 24);
    void* grown = allocator.Reallocate(own, 4096, 16);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(allocator.Contains(grown));
    // Byte 23 is the last of the old 24, so the whole content was carried over.
    EXPECT_EQ(static_cast<unsigned char*>(grown)[23], 7);
    // If the block grew in place, the old address is still a live block and Contains rightly
    // answers true.
    if (grown != own)
    {
        EXPECT_FALSE(allocator.Contains(own));
    }

    allocator.Deallocate(grown);
    allocator.Deallocate(aligned);
    EXPECT_FALSE(allocator.Contains(grown));
    EXPECT_FALSE(allocator.Contains(aligned));
    other.Deallocate(otherBlock);
    std::free(foreign);
}

#if QUARN_ADDRESS_SANITIZER
// Under AddressSanitizer a pool block's slack and released small blocks kept for reuse are
// poisoned: overruns and use after release inside the TLSF pools are reported.
TEST(DynamicHeapAllocator, SlackAndKeptBlocksArePoisoned)
{
    auto heap = MakeFallbackHeap();
    void* keep = heap->Allocate(16, 16); // the pool keeps a live block
    auto* p = static_cast<char*>(heap->Allocate(100, 16));
    EXPECT_FALSE(QUARN_MEMORY_IS_POISONED(p + 99));
    EXPECT_TRUE(QUARN_MEMORY_IS_POISONED(p + 100)) << "behind the requested bytes";
    heap->Deallocate(p);
    EXPECT_TRUE(QUARN_MEMORY_IS_POISONED(p + 8)) << "kept for reuse";
    auto* again = static_cast<char*>(heap->Allocate(100, 16));
    EXPECT_EQ(again, p) << "the kept block serves the next request of its class";
    EXPECT_FALSE(QUARN_MEMORY_IS_POISONED(again + 99));
    // Writes the full request: under AddressSanitizer this would abort if any byte of the reused
    // block were still poisoned.
    std::memset(again, 0, 100);
    auto* grown = static_cast<char*>(heap->Reallocate(again, 150, 16));
    // The boundary has to move with the new size: byte 149 is now usable and byte 150 is the first
    // one behind the request.
    EXPECT_FALSE(QUARN_MEMORY_IS_POISONED(grown + 149));
    EXPECT_TRUE(QUARN_MEMORY_IS_POISONED(grown + 150));
    heap->Deallocate(grown);
    EXPECT_TRUE(heap->CheckIntegrity()) << "kept blocks go back to TLSF unpoisoned";
    heap->Deallocate(keep);
}

TEST(DynamicHeapAllocator, OverrunIntoTheSlackIsReported)
{
    // The statement runs in a child process, so the heap is built inside it and the abort does not
    // end the test run. The volatile pointer keeps the compiler from dropping the store. Byte 40
    // is the first past the request, and the expected text is the name AddressSanitizer gives to
    // an access to manually poisoned memory.
    EXPECT_DEATH(
        {
            DynamicHeap heap(kPool, 0, true, "ALLOC_FALLBACK");
            auto* p = static_cast<volatile char*>(heap.Allocate(40, 16));
            p[40] = 1;
        },
        "use-after-poison");
}
#endif
