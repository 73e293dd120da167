#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Animator/Kinesto/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kinesto;
using namespace kinesto::memory;

TEST(ChainedAllocator, PiecesComeFromBlocksOfTheChunkSize)
{
    ChainedAllocator a(256);
    EXPECT_EQ(a.GetBlockCount(), 0u);
    void* p = a.Allocate(16, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(a.GetBlockCount(), 1u);
    EXPECT_EQ(a.GetCurrentBlockCapacity(), 256u);
    char* q = static_cast<char*>(a.Allocate(4, 4));
    EXPECT_EQ(q, static_cast<char*>(p) + 16) << "pieces are bumped one after another";
    // Bigger than a chunk: a block of exactly that capacity.
    ASSERT_NE(a.Allocate(1000, 4), nullptr);
    EXPECT_EQ(a.GetBlockCount(), 2u);
    EXPECT_EQ(a.GetCurrentBlockCapacity(), 1000u);
    a.Reset();
    EXPECT_EQ(a.GetBlockCount(), 0u);
    a.Reset(); // an empty allocator resets to nothing
    EXPECT_EQ(a.GetBlockCount(), 0u);
}

TEST(ChainedAllocator, APieceIsJudgedWithTheWorstCasePadding)
{
    ChainedAllocator a(64);
    ASSERT_NE(a.Allocate(4, 4), nullptr); // cursor 4 bytes in: 60 left
    // 48 bytes at alignment 16 would fit after 12 bytes of padding, but 48 + 15 > 60.
    ASSERT_NE(a.Allocate(48, 16), nullptr);
    EXPECT_EQ(a.GetBlockCount(), 2u);
}

TEST(ChainedAllocator, ReserveOpensOneBlockForAWholeBlob)
{
    ChainedAllocator a(64);
    a.Reserve(0);
    EXPECT_EQ(a.GetBlockCount(), 0u);
    a.Reserve(40); // empty: exactly the size
    EXPECT_EQ(a.GetBlockCount(), 1u);
    EXPECT_EQ(a.GetCurrentBlockCapacity(), 40u);
    ASSERT_NE(a.Allocate(8, 4), nullptr);
    a.Reserve(8); // has blocks: always a new one, at least a chunk
    EXPECT_EQ(a.GetBlockCount(), 2u);
    EXPECT_EQ(a.GetCurrentBlockCapacity(), 64u);
    a.Reserve(500);
    EXPECT_EQ(a.GetBlockCount(), 3u);
    EXPECT_EQ(a.GetCurrentBlockCapacity(), 500u);
}

TEST(InPlaceAllocator, ServesTheBufferAndRefusesWhatDoesNotFit)
{
    alignas(16) unsigned char buffer[64];
    InPlaceAllocator a(buffer + 4, 60); // starts 4 past a multiple of 16
    void* p = a.Allocate(8, 16);
    EXPECT_EQ(p, buffer + 16);
    EXPECT_EQ(a.GetUsed(), 20u);
    EXPECT_EQ(a.Allocate(48, 4), nullptr);
    EXPECT_EQ(a.GetUsed(), 20u) << "a refusal keeps the cursor";
    EXPECT_EQ(a.Allocate(40, 4), buffer + 24);
    EXPECT_EQ(a.GetUsed(), 60u);
}

TEST(KinestoAllocator, AllocatesAlignedWithItsLabel)
{
    KinestoAllocator a(kMemAnimation);
    void* p = a.Allocate(100, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    a.Deallocate(p);
    a.Deallocate(nullptr);
}

namespace
{
struct Node
{
    int value = 0;
    OffsetPtr<int> next;
};
} // namespace

TEST(OffsetPtr, ResolvesRelativeToItselfSoAWholeBlobMoves)
{
    alignas(16) unsigned char blob[32] = {};
    Node* node = new (blob) Node();
    int* target = new (blob + 16) int(42);
    node->next.Set(target);
    EXPECT_EQ(node->next.GetOffset(), 16 - int(offsetof(Node, next)));
    EXPECT_EQ(*node->next, 42);
    // The stored form: the 64-bit distance alone (no pointer cache is ever written).
    int64_t stored = 0;
    std::memcpy(&stored, blob + offsetof(Node, next), 8);
    EXPECT_EQ(stored, 16 - int64_t(offsetof(Node, next)));

    alignas(16) unsigned char copy[32];
    std::memcpy(copy, blob, sizeof(blob));
    EXPECT_EQ(*reinterpret_cast<Node*>(copy)->next, 42);
    EXPECT_EQ(reinterpret_cast<Node*>(copy)->next.Get(), reinterpret_cast<int*>(copy + 16));

    // Copied alone, the pointer no longer reaches its target.
    alignas(16) unsigned char elsewhere[64] = {};
    Node* moved = new (elsewhere) Node(*node);
    EXPECT_NE(moved->next.Get(), target);
    Node none;
    EXPECT_TRUE(none.next.IsNull());
    EXPECT_EQ(none.next.Get(), nullptr);
}

// The blocks of one chained allocator are separate allocations that may lie far apart (the
// sanitizer's heap puts blocks of different sizes gigabytes apart): a pointer reaches them all.
TEST(OffsetPtr, ReachesTargetsMoreThanTwoGigabytesAway)
{
    Node node;
    for (int64_t distance : {int64_t(3) << 30, -(int64_t(5) << 30), int64_t(1) << 40})
    {
        int* far = reinterpret_cast<int*>(reinterpret_cast<uintptr_t>(&node.next) + uintptr_t(distance));
        EXPECT_TRUE(node.next.Set(far));
        EXPECT_EQ(node.next.GetOffset(), distance);
        EXPECT_EQ(node.next.Get(), far);
    }
}
