/*
 * Exercises the TLSF heap through its public calls: the fixed sizes, pool creation limits, size
 * rounding, a long random run, and in-place or moving reallocation. The tests build a heap inside
 * a Pool, allocate from it and judge the outcome by returned pointers, block contents, TlsfCheck
 * and the block list that Walk collects. The Pool has to outlive its heap, because the heap's
 * control data and blocks lie in that memory.
 */
#include "Runtime/Allocator/TLSF.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
struct WalkedBlock
{
    size_t size;
    bool used;
};

// The callback captures nothing, so the result vector reaches it through the user argument. Blocks
// are listed in the order in which TlsfWalk reports them.
std::vector<WalkedBlock> Walk(tlsf_t heap)
{
    std::vector<WalkedBlock> blocks;
    TlsfWalk(
        heap, [](void*, size_t size, int used, void* user) { static_cast<std::vector<WalkedBlock>*>(user)->push_back({size, used != 0}); },
        &blocks);
    return blocks;
}

// A pool of memory for one heap, 16-byte aligned like the system-memory layer's blocks.
struct Pool
{
    // Rounds the storage up past the request: 6055 bytes give 379 chunks, which is 6064 bytes. The
    // heap is told the exact byte count, so odd sizes can be tested without running off the
    // buffer.
    explicit Pool(size_t bytes) : storage(bytes / 16 + 1), bytes(bytes) {}
    void* memory() { return storage.data(); }
    struct alignas(16) Chunk
    {
        unsigned char b[16];
    };
    std::vector<Chunk> storage;
    size_t bytes;
};
} // namespace

TEST(Tlsf, LayoutIsRecomputedForEightBytePointers)
{
    EXPECT_EQ(TlsfControlSize(), 6016u); // null block 32 + bitmaps 96 + 23 x 32 list heads of 8 bytes
    EXPECT_EQ(TlsfOverhead(), 6032u);    // plus the first block's size word and the sentinel's
    EXPECT_EQ(TlsfPoolMinimum(), 6056u); // plus the 24-byte minimum block
    // This is 1073747856, the upper bound quoted by the message in the next test.
    EXPECT_EQ(TlsfPoolMaximum(), 6032u + (1u << 30));
}

TEST(Tlsf, CreateChecksThePoolSize)
{
    struct Case
    {
        size_t bytes;
        bool created;
        size_t freeBlock;
    };
    // The expected free block is the pool size rounded down to 8, less the 6032 bytes of overhead:
    // 6063 becomes 6056 and leaves 24.
    const Case cases[] = {
        {6055, false, 0}, // rounds down to 6048
        {6056, true, 24},
        {6063, true, 24}, // rounds down to 6056
        {6064, true, 32},
        {65536, true, 65536 - 6032},
    };
    for (const Case& c : cases)
    {
        // The capture ends before any assertion, so that failure output is not swallowed with the
        // heap's own message.
        Pool pool(c.bytes);
        ::testing::internal::CaptureStdout();
        tlsf_t heap = tlsf_create(pool.memory(), c.bytes);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (!c.created)
        {
            EXPECT_EQ(heap, nullptr) << c.bytes;
            EXPECT_EQ(printed, "tlsf_create: Pool size must be between 6056 and 1073747856 bytes.\n");
            continue;
        }
        ASSERT_NE(heap, nullptr) << c.bytes;
        EXPECT_EQ(printed, "");
        const std::vector<WalkedBlock> blocks = Walk(heap);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].size, c.freeBlock) << c.bytes;
        EXPECT_FALSE(blocks[0].used);
        EXPECT_EQ(TlsfCheck(heap), 0);
    }
}

TEST(Tlsf, RequestsAreRoundedToTheGranularityWithAMinimum)
{
    // Sizes go up to the next multiple of 8, but not below 24: 25 becomes 32, 100 becomes 104, and
    // 1 is lifted to 24.
    const std::pair<size_t, size_t> cases[] = {{1, 24}, {8, 24}, {24, 24}, {25, 32}, {100, 104}, {255, 256}, {1000, 1000}};
    Pool pool(1 << 16);
    tlsf_t heap = tlsf_create(pool.memory(), pool.bytes);
    for (const auto& [request, size] : cases)
    {
        void* p = TlsfMalloc(heap, request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        EXPECT_EQ(TlsfBlockSize(p), size) << request;
        TlsfFree(heap, p);
    }
    EXPECT_EQ(TlsfMalloc(heap, 0), nullptr);
    EXPECT_EQ(TlsfMalloc(heap, size_t(1) << 30), nullptr);
    // The pool has 65536 bytes, but after the overhead its largest block is 59504.
    EXPECT_EQ(TlsfMalloc(heap, 1 << 16), nullptr) << "larger than the pool";
    EXPECT_EQ(TlsfCheck(heap), 0);
}

TEST(Tlsf, RandomWorkKeepsContentsAndStructureAndCoalescesBackToOneBlock)
{
    Pool pool(256 * 1024);
    tlsf_t heap = tlsf_create(pool.memory(), pool.bytes);
    const size_t whole = Walk(heap)[0].size;
    // The fixed seed repeats the same sequence of operations on a rerun, so a step number in a
    // failure can be reproduced.
    std::mt19937 random(1234);
    struct Live
    {
        unsigned char* p;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 3000; ++step)
    {
        const int action = static_cast<int>(random() % 3);
        if (action == 0 || live.empty())
        {
            // Sizes run from 1 to 200, with about one in eight drawn from 1 to 4000 instead.
            const size_t size = 1 + random() % (random() % 8 == 0 ? 4000 : 200);
            auto* p = static_cast<unsigned char*>(TlsfMalloc(heap, size));
            if (!p)
                continue;
            const unsigned char fill = static_cast<unsigned char>(step);
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
        }
        else
        {
            // The contents are compared before the block is freed or resized, so a stray write
            // from another allocation shows up as a wrong byte.
            const size_t i = random() % live.size();
            Live& l = live[i];
            for (size_t k = 0; k < l.size; ++k)
            {
                ASSERT_EQ(l.p[k], l.fill) << step;
            }
            if (action == 1)
            {
                TlsfFree(heap, l.p);
                live.erase(live.begin() + static_cast<ptrdiff_t>(i));
            }
            else
            {
                const size_t size = 1 + random() % 3000;
                auto* p = static_cast<unsigned char*>(TlsfRealloc(heap, l.p, size));
                if (!p)
                    continue; // the old block stays valid
                // Reallocation keeps the shorter of the two sizes. The refill below then covers a
                // grown tail, so later checks can compare the full new size.
                for (size_t k = 0; k < std::min(size, l.size); ++k)
                {
                    ASSERT_EQ(p[k], l.fill) << step;
                }
                std::memset(p, l.fill, size);
                l.p = p;
                l.size = size;
            }
        }
        if (step % 50 == 0)
        {
            ASSERT_EQ(TlsfCheck(heap), 0) << step;
        }
    }
    for (const Live& l : live)
        TlsfFree(heap, l.p);
    EXPECT_EQ(TlsfCheck(heap), 0);
    const std::vector<WalkedBlock> blocks = Walk(heap);
    ASSERT_EQ(blocks.size(), 1u);
    // With everything released, neighbours must have merged back into the single block measured at
    // the start.
    EXPECT_EQ(blocks[0].size, whole);
}

TEST(Tlsf, ReallocGrowsInPlaceIntoAFreeNeighbourAndMovesOtherwise)
{
    Pool pool(64 * 1024);
    tlsf_t heap = tlsf_create(pool.memory(), pool.bytes);
    auto* a = static_cast<unsigned char*>(TlsfMalloc(heap, 100));
    auto* b = static_cast<unsigned char*>(TlsfMalloc(heap, 100));
    std::memset(a, 0xA5, 100);

    // b's neighbour is the free rest of the pool: b grows where it is.
    EXPECT_EQ(TlsfRealloc(heap, b, 1000), b);
    // a's neighbour is b (used): a moves and keeps its content.
    auto* moved = static_cast<unsigned char*>(TlsfRealloc(heap, a, 400));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], 0xA5);
    // Shrinking stays in place and returns the rest.
    EXPECT_EQ(TlsfRealloc(heap, b, 40), b);
    // 40 is a multiple of 8 above the minimum, so it is kept exactly.
    EXPECT_EQ(TlsfBlockSize(b), 40u);
    // A request that cannot be served leaves the block as it was.
    EXPECT_EQ(TlsfRealloc(heap, moved, 1 << 20), nullptr);
    EXPECT_EQ(moved[99], 0xA5);
    EXPECT_EQ(TlsfRealloc(heap, moved, 0), nullptr) << "a size of 0 releases";
    // The moved block is already gone, so b is the last one in use and one free block must remain.
    TlsfFree(heap, b);
    EXPECT_EQ(TlsfCheck(heap), 0);
    EXPECT_EQ(Walk(heap).size(), 1u);
}
