/*
 * Checks how blob records are serialized: counted arrays, offset pointers, fixed-size vectors and
 * path tables. Records are written to bytes with Write, read back with Read, and compared, with
 * some streams edited by hand in between to stand for odd or damaged data. The edits use fixed
 * byte offsets, so they depend on the order of the calls in each Transfer method. Another test
 * walks a record into a type tree and checks the names and types found there.
 */
#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Animator/Kinesto/Math.h"
#include "Runtime/Animator/Kinesto/Tests/BlobTransferSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kinesto;

namespace
{
struct Leaf
{
    float4 value{1, 2, 3, 4};
    static const char* GetTypeString() { return "Leaf"; }
    template <typename T>
    void Transfer(T& t)
    {
        t.Transfer(value, "value");
    }
};

// One member of each blob form. The order in Transfer fixes the layout: with empty arrays the word
// count is at byte 0, the leaf count at 4, the single leaf at 8, the fixed array at 24 and the
// flag at 44, 48 bytes in all.
struct Record
{
    uint32_t m_WordCount = 0;
    OffsetPtr<uint32_t> m_Words;
    uint32_t m_LeafCount = 0;
    OffsetPtr<Leaf> m_Leaves;
    OffsetPtr<Leaf> m_Single;
    staticvector<int32_t, 4> m_Fixed;
    bool m_Flag = false;
    static const char* GetTypeString() { return "Record"; }
    template <typename T>
    void Transfer(T& t)
    {
        TransferBlobArray(t, m_WordCount, m_Words, "m_Words");
        TransferBlobArray(t, m_LeafCount, m_Leaves, "m_Leaves");
        t.Transfer(m_Single, "m_Single");
        t.Transfer(m_Fixed, "m_Fixed");
        t.Transfer(m_Flag, "m_Flag");
        // Pads the one-byte flag to four bytes, so the record ends on a word boundary.
        t.Align();
    }
};

// Overwrites four bytes in place and never grows the array, so `at + 4` must not exceed its size.
// Copying bytes avoids any need for alignment.
void Put(ByteArray& bytes, size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); }
} // namespace

TEST(BlobTransfer, ArraysPointersAndStaticVectorsRoundTrip)
{
    memory::ChainedAllocator blob(1024);
    Record* r = blob.Construct<Record>();
    uint32_t* words = blob.ConstructArray<uint32_t>(3);
    words[0] = 7, words[1] = 8, words[2] = 9;
    r->m_Words.Set(words);
    r->m_WordCount = 3;
    for (int i = 0; i < 4; ++i)
        r->m_Fixed[i] = 10 + i;
    r->m_Flag = true;
    // The single pointer is null: writing gives it a default record from the allocator.
    const ByteArray bytes = Write(*r, &blob);
    ASSERT_FALSE(r->m_Single.IsNull());
    EXPECT_EQ(r->m_Single->value, float4(1, 2, 3, 4));
    // 4+12 words, 4 no leaves, 16 the single leaf, 4+16 fixed, 1 flag + 3 align.
    EXPECT_EQ(bytes.size(), 16u + 4 + 16 + 20 + 4);

    // A separate allocator, so the arrays of the copy cannot share storage with the source record.
    memory::ChainedAllocator other(64);
    Record& copy = *other.Construct<Record>();
    ASSERT_TRUE(Read(copy, bytes, &other));
    ASSERT_EQ(copy.m_WordCount, 3u);
    EXPECT_EQ(copy.m_Words[2], 9u);
    EXPECT_EQ(copy.m_LeafCount, 0u);
    EXPECT_TRUE(copy.m_Leaves.IsNull()) << "an empty array has no storage";
    EXPECT_EQ(copy.m_Fixed[3], 13);
    EXPECT_TRUE(copy.m_Flag);
}

TEST(BlobTransfer, StaticVectorsKeepTheirCapacityAndDropTheStreamsSurplus)
{
    memory::ChainedAllocator blob(1024);
    Record& r = *blob.Construct<Record>();
    ByteArray bytes = Write(r, &blob);
    // Rewrite the fixed array's part: 6 entries instead of 4, then the flag.
    const size_t fixedAt = 4 + 4 + 16;
    // Keeps the first 24 bytes, which are the two zero counts and the single leaf, and drops the
    // rest.
    bytes.resize_initialized(fixedAt);
    // The count 6, six entries, then a word whose first byte is the flag and whose other three are
    // padding. Entries 5 and 6 do not fit the capacity of 4, but must still be consumed to reach
    // the flag.
    const int32_t stream[] = {6, 1, 2, 3, 4, 5, 6, 0x01};
    for (int32_t v : stream)
    {
        bytes.resize_initialized(bytes.size() + 4);
        Put(bytes, bytes.size() - 4, v);
    }
    Record& copy = *blob.Construct<Record>();
    ASSERT_TRUE(Read(copy, bytes, &blob));
    EXPECT_EQ(copy.m_Fixed[3], 4);
    EXPECT_TRUE(copy.m_Flag) << "the stream goes on after the dropped entries";

    // Fewer entries than the capacity: the rest keep their defaults.
    bytes.resize_initialized(fixedAt);
    const int32_t shorter[] = {2, 5, 6, 0};
    for (int32_t v : shorter)
    {
        bytes.resize_initialized(bytes.size() + 4);
        Put(bytes, bytes.size() - 4, v);
    }
    Record& fresh = *blob.Construct<Record>();
    // A value unlike the default shows that the read leaves slots past the stream's two entries
    // untouched.
    fresh.m_Fixed[2] = -1;
    ASSERT_TRUE(Read(fresh, bytes, &blob));
    EXPECT_EQ(fresh.m_Fixed[1], 6);
    EXPECT_EQ(fresh.m_Fixed[2], -1);
}

TEST(BlobTransfer, DamagedCountsAreRefusedBeforeAllocating)
{
    memory::ChainedAllocator blob(256);
    Record& r = *blob.Construct<Record>();
    const ByteArray good = Write(r, &blob);
    // As an unsigned count -1 is huge, 0x40000000 words of 4 bytes make 2^32, which wraps to 0 in
    // 32 bits, and 1000 is simply more than 48 bytes can hold.
    const int32_t counts[] = {-1, 0x40000000, 1000};
    // The counts of the words, the leaves and the fixed array.
    const size_t places[] = {0, 4, 24};
    for (size_t place : places)
        for (int32_t count : counts)
        {
            ByteArray bytes = good;
            Put(bytes, place, count);
            memory::ChainedAllocator target(256);
            Record& copy = *target.Construct<Record>();
            EXPECT_FALSE(Read(copy, bytes, &target)) << place << " " << count;
            // The one block allowed is the one holding the record itself.
            EXPECT_LE(target.GetBlockCount(), 1u) << "no block was opened for the damaged count";
        }
}

TEST(BlobTransfer, TypeTreeNamesTheBlobForms)
{
    Record r;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &r, sizeof(r));
    transfer.Transfer(r, "Base");
    const TypeTree* words = FindTypeTreeNode(tree, "m_Words");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->m_Type, "vector");
    const TypeTree* single = FindTypeTreeNode(tree, "m_Single");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->m_Type, "OffsetPtr");
    // m_Single is null here, yet its target type is described all the way down to a single float.
    const TypeTree* data = FindTypeTreeNode(tree, "m_Single.data.value.w");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "float");
    const TypeTree* fixed = FindTypeTreeNode(tree, "m_Fixed");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->m_Type, "staticvector");
}

namespace
{
struct Table
{
    PathTable m_TOS;
    static const char* GetTypeString() { return "Table"; }
    template <typename T>
    void Transfer(T& t)
    {
        TransferPathTable(t, m_TOS, "m_TOS");
    }
};
} // namespace

TEST(BlobTransfer, PathTablesAreWrittenByKeyAndKeepTheFirstTextOfAKey)
{
    Table table;
    // Deliberately out of key order, since the bytes must come out sorted by key.
    table.m_TOS = {{30, "b/c"}, {5, "a"}, {0, ""}};
    ByteArray bytes = Write(table, nullptr);
    // count, then key 0 "", key 5 "a" (+3 pad), key 30 "b/c" (+1 pad).
    ASSERT_EQ(bytes.size(), 4u + 8 + 12 + 12);
    uint32_t firstKey = 1;
    // Skips the entry count. Starting from 1 means the check for 0 cannot pass without the copy.
    std::memcpy(&firstKey, &bytes[4], 4);
    EXPECT_EQ(firstKey, 0u);
    // Make the third key repeat the second.
    Put(bytes, 4 + 8 + 12, 5);
    Table copy;
    // The stale entry must vanish, because reading replaces the table instead of adding to it.
    copy.m_TOS = {{99, "stale"}};
    ASSERT_TRUE(Read(copy, bytes, nullptr));
    EXPECT_EQ(copy.m_TOS, (PathTable{{0, ""}, {5, "a"}}));
}
