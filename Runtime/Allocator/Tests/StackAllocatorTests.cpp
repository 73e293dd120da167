#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/Tests/CapturedLog.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr size_t k64K = 65536;

ptrdiff_t Offset(const StackAllocator& s, const void* p) { return static_cast<const char*>(p) - s.Block(); }
} // namespace

TEST(StackAllocator, HeaderRoomIsTheHeaderRoundedToTheAlignment)
{
    EXPECT_EQ(StackAllocator::kHeaderSize, 24u);
    const std::pair<size_t, size_t> cases[] = {{16, 32}, {32, 32}, {64, 64}, {128, 128}};
    for (const auto& [alignment, room] : cases)
        EXPECT_EQ(StackAllocator::HeaderRoom(alignment), room) << alignment;
}

TEST(StackAllocator, AllocationsStackUpBehindTheirHeaderRoom)
{
    StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
    EXPECT_EQ(s.ReservedBytes(), k64K);
    void* a = s.Allocate(100, 16);
    EXPECT_EQ(Offset(s, a), 32);
    // The free position is 132, rounded to 144 for the next request of alignment 16.
    void* b = s.Allocate(8, 16);
    EXPECT_EQ(Offset(s, b), 144 + 32);
    void* c = s.Allocate(1, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 64, 0u);
    EXPECT_EQ(s.AllocatedBytes(), 109u);
    EXPECT_EQ(s.UsedBytesWithOverhead(), 109u + 3 * 24);
    EXPECT_EQ(s.BlockSize(a), 100u);
    EXPECT_EQ(s.Top(), c);
    s.Deallocate(c);
    s.Deallocate(b);
    s.Deallocate(a);
    EXPECT_EQ(s.Top(), nullptr);
    EXPECT_EQ(s.AllocatedBytes(), 0u);
}

// Releasing the top puts the free position back at the end of the allocation below it, not at
// the released region's aligned start: what follows is placed as if the released one had
// never been there, whatever the alignments, also after the allocation below shrank in place.
TEST(StackAllocator, ReleasingTheTopGivesBackTheFreePositionAtTheEndBelow)
{
    struct Case
    {
        const char* what;
        size_t belowSize, belowAlignment, topSize, topAlignment, shrinkBelowTo, nextAlignment;
    };
    const Case cases[] = {
        {"same alignment", 100, 16, 8, 16, 0, 16},
        {"the top was aligned further", 100, 16, 8, 256, 0, 16},
        {"the next asks less than the top did", 100, 16, 8, 64, 0, 8},
        {"the allocation below shrank meanwhile", 1000, 16, 8, 16, 40, 16},
        {"it shrank under a far-aligned top", 1000, 16, 8, 1024, 40, 8},
    };
    for (const Case& c : cases)
    {
        StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
        char* below = static_cast<char*>(s.Allocate(c.belowSize, c.belowAlignment));
        void* top = s.Allocate(c.topSize, c.topAlignment);
        size_t end = c.belowSize;
        if (c.shrinkBelowTo)
        {
            ASSERT_EQ(s.Reallocate(below, c.shrinkBelowTo, c.belowAlignment), below) << c.what;
            end = c.shrinkBelowTo;
        }
        s.Deallocate(top);
        EXPECT_EQ(s.Top(), below) << c.what;
        const uintptr_t free = reinterpret_cast<uintptr_t>(below) + end;
        const uintptr_t expected = (free + c.nextAlignment - 1) / c.nextAlignment * c.nextAlignment + StackAllocator::HeaderRoom(c.nextAlignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s.Allocate(4, c.nextAlignment)), expected) << c.what;
    }
}

TEST(StackAllocator, ReleasesOutOfOrderCompleteWhenTheAllocationAboveGoes)
{
    struct Case
    {
        const char* what;
        int allocations;
        std::vector<int> releases; // indexes in release order
        int top;                   // index of the top afterwards, -1 empty
    };
    const Case cases[] = {
        {"B then C leaves A", 3, {1, 2}, 0},
        {"A then B empties", 2, {0, 1}, -1},
        {"A, B then D leaves C", 4, {0, 1, 3}, 2},
        {"B, A then C empties", 3, {1, 0, 2}, -1},
        {"reverse order", 3, {2, 1, 0}, -1},
        {"middle only keeps the top", 3, {1}, 2},
    };
    for (const Case& c : cases)
    {
        StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
        std::vector<void*> blocks;
        for (int i = 0; i < c.allocations; ++i)
            blocks.push_back(s.Allocate(40, 16));
        for (int r : c.releases)
            s.Deallocate(blocks[static_cast<size_t>(r)]);
        EXPECT_EQ(s.Top(), c.top < 0 ? nullptr : blocks[static_cast<size_t>(c.top)]) << c.what;
        if (c.top < 0)
        {
            // Everything went: the next request starts at the block's beginning again.
            EXPECT_EQ(Offset(s, s.Allocate(8, 16)), 32) << c.what;
        }
    }
}

TEST(StackAllocator, OutOfOrderRunsCompleteRoundAfterRoundOnOneStack)
{
    // Each round leaves marks behind the top and then releases the top: every round must
    // end empty, also after earlier rounds completed runs and after a repeated release.
    StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
    for (int round = 0; round < 3; ++round)
    {
        void* a = s.Allocate(40, 16);
        void* b = s.Allocate(40, 16);
        void* c = s.Allocate(40, 16);
        s.Deallocate(a);
        s.Deallocate(b);
        s.Deallocate(b);
        EXPECT_EQ(s.Top(), c) << round;
        s.Deallocate(c);
        EXPECT_EQ(s.Top(), nullptr) << round;
        EXPECT_EQ(s.AllocatedBytes(), 0u) << round;
        void* next = s.Allocate(8, 16);
        EXPECT_EQ(Offset(s, next), 32) << round;
        s.Deallocate(next);
    }
}

TEST(StackAllocator, RequestsThatDoNotFitOverflowUntilReleased)
{
    StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
    void* base = s.Allocate(1000, 16);
    void* big = s.Allocate(k64K, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(s.InBlock(big));
    void* small = s.Allocate(16, 16);
    EXPECT_FALSE(s.InBlock(small)) << "the free position lies outside the block while an overflow is on top";
    EXPECT_TRUE(s.Contains(big));
    EXPECT_TRUE(s.Contains(small));
    std::memset(big, 1, k64K);

    s.Deallocate(small);
    s.Deallocate(big);
    EXPECT_EQ(s.Top(), base);
    void* next = s.Allocate(16, 16);
    EXPECT_TRUE(s.InBlock(next));
    EXPECT_EQ(Offset(s, next), 1040 + 32);
    s.Deallocate(next);
    s.Deallocate(base);
}

// Byte-aligned requests after an odd size are still placed where their headers' 64-bit
// fields are aligned, and the chain through them and an overflow above them holds.
TEST(StackAllocator, ByteAlignedRequestsKeepTheirHeadersAligned)
{
    StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
    void* a = s.Allocate(3, 1);
    void* b = s.Allocate(5, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(StackAllocator::Header), 0u);
    void* over = s.Allocate(2 * k64K, 1);
    ASSERT_FALSE(s.InBlock(over));
    EXPECT_TRUE(s.Contains(b));
    s.Deallocate(over);
    EXPECT_EQ(s.Top(), b);
    s.Deallocate(a);
    EXPECT_EQ(s.Top(), b) << "a is marked";
    s.Deallocate(b);
    EXPECT_EQ(s.Top(), nullptr);
    EXPECT_EQ(Offset(s, s.Allocate(8, 16)), 32);
}

TEST(StackAllocator, ContainsTheTopItsBlockAndTheOverflowChain)
{
    StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
    int onStack = 0;
    EXPECT_FALSE(s.Contains(&onStack));
    EXPECT_FALSE(s.Contains(s.Block())) << "an empty stack contains nothing";
    void* a = s.Allocate(16, 16);
    void* over1 = s.Allocate(2 * k64K, 16);
    void* over2 = s.Allocate(8, 16);
    EXPECT_TRUE(s.Contains(a));
    EXPECT_TRUE(s.Contains(over1));
    EXPECT_TRUE(s.Contains(over2));
    EXPECT_FALSE(s.Contains(&onStack));
    EXPECT_FALSE(s.Contains(static_cast<char*>(over1) + 16));
    // Destroying the stack releases what is still in it, overflows included.
}

TEST(StackAllocator, ReallocateInPlaceOrByMoving)
{
    StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
    auto* a = static_cast<unsigned char*>(s.Allocate(64, 16));
    std::memset(a, 0xAB, 64);
    auto* b = static_cast<unsigned char*>(s.Allocate(64, 16));

    // The top grows in place.
    EXPECT_EQ(s.Reallocate(b, 1000, 16), b);
    EXPECT_EQ(s.BlockSize(b), 1000u);
    // A non-top allocation shrinks in place.
    EXPECT_EQ(s.Reallocate(a, 32, 16), a);
    EXPECT_EQ(s.BlockSize(a), 32u);
    // A non-top allocation that grows moves on top; the old one is marked released.
    auto* moved = static_cast<unsigned char*>(s.Reallocate(a, 128, 16));
    ASSERT_NE(moved, a);
    EXPECT_EQ(s.Top(), moved);
    EXPECT_EQ(moved[31], 0xAB);
    // The top grows beyond the block: it becomes an overflow allocation with its content.
    auto* over = static_cast<unsigned char*>(s.Reallocate(moved, 2 * k64K, 16));
    EXPECT_FALSE(s.InBlock(over));
    EXPECT_EQ(over[0], 0xAB);
    // An overflow top is resized by the general allocator and stays the top.
    over[2 * k64K - 1] = 0x11;
    auto* grown = static_cast<unsigned char*>(s.Reallocate(over, 4 * k64K, 16));
    EXPECT_EQ(s.Top(), grown);
    EXPECT_EQ(grown[0], 0xAB);
    EXPECT_EQ(grown[2 * k64K - 1], 0x11);

    s.Deallocate(grown);
    s.Deallocate(b);
    EXPECT_EQ(s.Top(), nullptr) << "a was marked when it moved, and goes with b";
}

TEST(StackAllocator, ReallocatingAnOverflowBelowTheTopRepairsTheChain)
{
    StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
    auto* over = static_cast<unsigned char*>(s.Allocate(k64K, 16));
    over[0] = 0x42;
    void* top = s.Allocate(16, 16);
    auto* fresh = static_cast<unsigned char*>(s.Reallocate(over, 3 * k64K, 16));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh[0], 0x42);
    EXPECT_EQ(StackAllocator::PreviousOf(top), reinterpret_cast<char*>(fresh));
    EXPECT_TRUE(s.Contains(fresh));
    s.Deallocate(top);
    EXPECT_EQ(s.Top(), fresh);
    s.Deallocate(fresh);
    EXPECT_EQ(s.Top(), nullptr);
}

TEST(StackAllocator, BrokenChainFoundWhileReallocatingIsReportedAndTheBlockKept)
{
    StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
    void* over = s.Allocate(k64K, 16); // an overflow on top
    // An overflow allocation that the chain does not lead to.
    const size_t room = StackAllocator::HeaderRoom(16);
    auto* region = static_cast<char*>(AllocateMemory(room + 64, 16, kMemTempOverflow, 0, __FILE__, __LINE__));
    char* stray = region + room;
    StackAllocator::Header* h = StackAllocator::HeaderOf(stray);
    h->sizeAndReleased = 64 * 2;
    h->previous = 0;
    h->start = region;
    std::memset(stray, 0x3C, 64);

    CapturedLog log;
    EXPECT_EQ(s.Reallocate(stray, 5000, 16), nullptr);
    EXPECT_TRUE(log.Contains("Allocation no found in temp allocation list")) << log.text();
    EXPECT_EQ(s.Top(), over) << "the chain is unchanged";
    EXPECT_EQ(h->start, region);
    EXPECT_EQ(stray[63], 0x3C) << "the old block is intact";
    FreeMemory(region, kMemTempOverflow);
    s.Deallocate(over);
}

TEST(TLSAllocator, ServesOnlyThreadsThatHaveAStack)
{
    MemoryLabelManager manager; // owns nothing on this thread's key until a stack is handed over
    TLSAllocator<StackAllocator> tls("ALLOC_TEMP_THREAD", &manager);
    EXPECT_FALSE(tls.IsAvailable());
    EXPECT_EQ(tls.Allocate(16, 16), nullptr);

    void* memory = manager.Allocate(sizeof(StackAllocator), 16, kMemManager, 0, __FILE__, __LINE__);
    tls.ThreadInitialize(new (memory) StackAllocator(k64K, "ALLOC_TEMP_THREAD"));
    EXPECT_TRUE(tls.IsAvailable());
    void* a = tls.Allocate(100, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(tls.Contains(a));
    EXPECT_EQ(tls.BlockSize(a), 100u);
    EXPECT_EQ(tls.AllocatedBytes(), 100u);
    EXPECT_EQ(tls.ReservedBytes(), k64K);

    bool workerAvailable = true;
    bool workerContains = true;
    void* workerBlock = &workerBlock;
    std::thread worker([&] {
        workerAvailable = tls.IsAvailable();
        workerContains = tls.Contains(a);
        workerBlock = tls.Allocate(16, 16);
    });
    worker.join();
    EXPECT_FALSE(workerAvailable);
    EXPECT_FALSE(workerContains);
    EXPECT_EQ(workerBlock, nullptr);

    void* grown = tls.Reallocate(a, 200, 16);
    EXPECT_EQ(grown, a) << "the top grows in place";
    tls.Deallocate(grown);
    tls.ThreadCleanup();
    EXPECT_FALSE(tls.IsAvailable());
    EXPECT_EQ(tls.ReservedBytes(), 0u);
}

TEST(TLSAllocator, ASecondInstanceIsReported)
{
    TLSAllocator<StackAllocator> first("ALLOC_TEMP_THREAD");
    CapturedLog log;
    TLSAllocator<StackAllocator> second("ALLOC_TEMP_THREAD");
    EXPECT_TRUE(log.Contains("Only one instance of the TLS allocator is allowed because of TLS implementation")) << log.text();
}

#if QUARN_ADDRESS_SANITIZER
// Under AddressSanitizer the stack's unused and released memory is poisoned, so scratch
// memory used after its release is reported like any heap block.
TEST(StackAllocator, ReleasedAndUnusedMemoryIsPoisoned)
{
    StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
    EXPECT_TRUE(QUARN_MEMORY_IS_POISONED(s.Block() + 100)) << "nothing allocated yet";
    auto* a = static_cast<char*>(s.Allocate(100, 16));
    auto* b = static_cast<char*>(s.Allocate(64, 16));
    auto* c = static_cast<char*>(s.Allocate(64, 16));
    EXPECT_FALSE(QUARN_MEMORY_IS_POISONED(a));
    EXPECT_FALSE(QUARN_MEMORY_IS_POISONED(a + 99));
    EXPECT_TRUE(QUARN_MEMORY_IS_POISONED(c + 64)) << "above the top";
    s.Deallocate(b); // out of order: its bytes go, its header stays
    EXPECT_TRUE(QUARN_MEMORY_IS_POISONED(b));
    EXPECT_FALSE(QUARN_MEMORY_IS_POISONED(c));
    s.Deallocate(c);
    EXPECT_TRUE(QUARN_MEMORY_IS_POISONED(c));
    EXPECT_FALSE(QUARN_MEMORY_IS_POISONED(a + 99));
    EXPECT_EQ(s.Reallocate(a, 40, 16), a);
    EXPECT_TRUE(QUARN_MEMORY_IS_POISONED(a + 40)) << "shrunk in place";
    EXPECT_EQ(s.Reallocate(a, 300, 16), a);
    EXPECT_FALSE(QUARN_MEMORY_IS_POISONED(a + 299)) << "grown in place";
    s.Deallocate(a);
    EXPECT_TRUE(QUARN_MEMORY_IS_POISONED(a));
}

TEST(StackAllocator, WritingToReleasedScratchMemoryIsReported)
{
    EXPECT_DEATH(
        {
            StackAllocator s(k64K, "ALLOC_TEMP_THREAD");
            auto* p = static_cast<volatile char*>(s.Allocate(32, 16));
            s.Deallocate(const_cast<char*>(p));
            p[0] = 1;
        },
        "use-after-poison");
}
#endif
