/*
 * Tests an allocator that hands out memory by moving forward through a block and starts another
 * block when a request does not fit. Single allocations are not released; a reset takes them all
 * back at once, keeping the oldest block or, when passed true, none. Block counts and address
 * differences show where each request landed.
 */
#include "Runtime/Utilities/ForwardBlockAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(ForwardBlockAllocator, ThirtySevenRecordsOf220BytesFillOneBlockOf8192)
{
    ForwardBlockAllocator allocator(8192, kMemTempAlloc);
    char* first = static_cast<char*>(allocator.Allocate(220, 4));
    // 37 records take 37 * 220 = 8140 bytes, which leaves 52 of 8192, too few for another. As 220
    // is a multiple of 4, no padding comes between them.
    for (int i = 1; i < 37; ++i)
    {
        char* p = static_cast<char*>(allocator.Allocate(220, 4));
        EXPECT_EQ(p, first + 220 * i) << i;
        std::memset(p, 0xAB, 220); // the whole record is writable
    }
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    allocator.Allocate(220, 4);
    EXPECT_EQ(allocator.GetBlockCount(), 2u) << "the 38th starts a second block";
}

TEST(ForwardBlockAllocator, ALargeRequestGetsABlockOfItsOwnSizeAndTheNextOneAnother)
{
    ForwardBlockAllocator allocator(8192, kMemTempAlloc);
    allocator.Allocate(16, 16);
    char* big = static_cast<char*>(allocator.Allocate(10000, 16));
    std::memset(big, 1, 10000);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    allocator.Allocate(1, 1);
    EXPECT_EQ(allocator.GetBlockCount(), 3u) << "the large block has no room left";
}

TEST(ForwardBlockAllocator, AResetReusesTheOldestBlockFromItsStart)
{
    ForwardBlockAllocator allocator(256, kMemTempAlloc);
    char* first = static_cast<char*>(allocator.Allocate(200, 8));
    // Only 56 of the 256 bytes remain after the first request, so this one opens a second block,
    // and the 1000 bytes need a larger third.
    allocator.Allocate(200, 8);
    allocator.Allocate(1000, 8);
    EXPECT_EQ(allocator.GetBlockCount(), 3u);
    allocator.Reset(false);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(allocator.Allocate(8, 8), first);
    allocator.Reset(true);
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    allocator.Reset(false); // nothing to do
    EXPECT_NE(allocator.Allocate(8, 8), nullptr);
}

TEST(ForwardBlockAllocator, AnAlignmentGapPastTheEndStartsANewAlignedBlock)
{
    ForwardBlockAllocator allocator(64, kMemTempAlloc);
    allocator.Allocate(49, 1); // 15 bytes left, 15 of them before the next 16-byte boundary
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    // Offset 49 rounds up to 64, the very end of the block, so the 8 bytes cannot fit there.
    void* p = allocator.Allocate(8, 16);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    void* q = allocator.Allocate(8, 16);
    // The first request ends 8 bytes after p, and the alignment moves the second on to 16.
    EXPECT_EQ(static_cast<char*>(q), static_cast<char*>(p) + 16);
}
