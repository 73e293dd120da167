/*
 * Tests two allocators that reuse what was released last: a pool of equal-sized elements cut from
 * larger blocks, and a list that hands out integer ids. The pool tests follow its block count,
 * which stays at zero until the first allocation, grows when a block is full and returns to zero
 * when all blocks are freed. Refused requests must be logged and must leave the allocator usable.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/FixedSizeAllocator.h"
#include "Runtime/Utilities/IndexFreeList.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <vector>

TEST(FixedSizeAllocator, ElementsAreAtLeastPointerSizedAndFillWholeBlocks)
{
    struct Case
    {
        size_t elementSize, blockSize, expectedElementSize, perBlock;
    };
    // Elements per block is the whole quotient: 4096 / 12 gives 341 with 4 bytes left over, and
    // 32768 / 24 gives 1365 with 8 left over. The 2-byte element is raised to pointer size, so its
    // block holds 512 where pointers have 8 bytes.
    const Case cases[] = {
        {2, 4096, sizeof(void*), 4096 / sizeof(void*)}, // room for the free-list link
        {12, 4096, 12, 341},
        {16, 16384, 16, 1024},
        {24, 32768, 24, 1365},
    };
    for (const Case& c : cases)
    {
        FixedSizeAllocator pool(false, "test", c.elementSize, c.blockSize, kMemPoolAlloc);
        EXPECT_EQ(pool.GetElementSize(), c.expectedElementSize);
        EXPECT_EQ(pool.GetElementsPerBlock(), c.perBlock);
        EXPECT_EQ(pool.GetBlockCount(), 0u) << "no memory before the first allocation";

        std::set<uintptr_t> seen;
        uintptr_t previous = 0;
        for (size_t i = 0; i < c.perBlock; ++i)
        {
            void* p = pool.Allocate();
            ASSERT_NE(p, nullptr);
            std::memset(p, 0xA5, c.expectedElementSize); // must stay inside the block
            const uintptr_t address = reinterpret_cast<uintptr_t>(p);
            if (i > 0)
            {
                EXPECT_EQ(address, previous + c.expectedElementSize) << "address order";
            }
            previous = address;
            seen.insert(address);
        }
        EXPECT_EQ(pool.GetBlockCount(), 1u);
        ASSERT_NE(pool.Allocate(), nullptr);
        EXPECT_EQ(pool.GetBlockCount(), 2u) << "the element after a full block takes a second block";
        // The set drops duplicates, so a full count proves that no address was handed out twice.
        EXPECT_EQ(seen.size(), c.perBlock);
    }
}

TEST(FixedSizeAllocator, ReleasedElementIsHandedOutNext)
{
    FixedSizeAllocator pool(false, "test", 12, 4096, kMemPoolAlloc);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Deallocate(a);
    pool.Deallocate(nullptr); // ignored
    EXPECT_EQ(pool.Allocate(), a);
    // Releasing b and then a puts a on top, so the next two allocations give a first and b second.
    pool.Deallocate(b);
    pool.Deallocate(a);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.Allocate(), b);
}

TEST(FixedSizeAllocator, RefusesRequestsLargerThanAnElement)
{
    FixedSizeAllocator pool(false, "test", 12, 4096, kMemPoolAlloc);
    LogCapture log;
    EXPECT_EQ(pool.AllocateSize(13), nullptr);
    EXPECT_NE(pool.AllocateSize(12), nullptr);
    EXPECT_TRUE(log.Contains("requested larger amount than block size! requested: 13, blocksize: 12"));
}

TEST(FixedSizeAllocator, BlockSmallerThanAnElementHandsOutNothing)
{
    FixedSizeAllocator pool(false, "test", 64, 32, kMemPoolAlloc);
    LogCapture log;
    // 32 / 64 leaves room for no element, so the pool must refuse without taking a block it could
    // never use.
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBlockCount(), 0u);
    EXPECT_FALSE(log.Text().empty());
}

TEST(FixedSizeAllocator, FreeAllBlocksStartsOver)
{
    FixedSizeAllocator pool(false, "test", 32, 256, kMemPoolAlloc);
    for (int i = 0; i < 20; ++i)
        pool.Allocate();
    // A block holds 256 / 32 = 8 elements, so 20 allocations fill two blocks and use 4 places of a
    // third.
    EXPECT_EQ(pool.GetBlockCount(), 3u);
    pool.FreeAllBlocks();
    EXPECT_EQ(pool.GetBlockCount(), 0u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
}

TEST(IndexFreeList, HandsOutFromOneAndReusesTheLastReleasedFirst)
{
    IndexFreeList ids;
    EXPECT_EQ(ids.Allocate(), 1u);
    EXPECT_EQ(ids.Allocate(), 2u);
    EXPECT_EQ(ids.Allocate(), 3u);
    ids.Release(2);
    ids.Release(1);
    EXPECT_EQ(ids.Allocate(), 1u);
    EXPECT_EQ(ids.Allocate(), 2u);
    // Id 3 is still held and both released ids are in use again, so the next one is new.
    EXPECT_EQ(ids.Allocate(), 4u);

    LogCapture log;
    // Neither id can be released: numbering starts at 1, and the highest id given out so far is 4.
    ids.Release(0);
    ids.Release(99);
    EXPECT_FALSE(log.Text().empty());
    EXPECT_EQ(ids.Allocate(), 5u) << "refused releases leave the list intact";
}
