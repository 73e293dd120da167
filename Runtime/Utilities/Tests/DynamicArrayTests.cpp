/*
 * Exercises the growable array through its capacity, its ownership of memory and its allocation
 * label. Integers and bytes stand for elements that can be copied as a block, strings for those
 * that must be moved one by one. Several tests start from an external buffer, which the array may
 * read but must replace with owned memory before it grows.
 */
#include "Runtime/Utilities/dynamic_array.h"

#include <gtest/gtest.h>
#include <string>

TEST(DynamicArray, AppendingDoublesTheCapacity)
{
    dynamic_array<int> a;
    // Capacity after each append: it changes only when the array is full, so the third append goes
    // from 2 to 4 and the ninth from 8 to 16.
    const size_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        a.push_back(static_cast<int>(i));
        EXPECT_EQ(a.capacity(), expected[i]) << i;
    }
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], static_cast<int>(i));
}

TEST(DynamicArray, ExternalBufferIsCopiedBeforeGrowingAndNeverFreed)
{
    // The buffer outlives the inner scope, so the last check runs after the array's destructor and
    // would notice a buffer that was released or altered.
    int buffer[3] = {7, 8, 9};
    {
        dynamic_array<int> a;
        a.assign_external(buffer, 3);
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(a.capacity(), 3u);
        // Size and capacity are both 3 here, so this append has to grow, and growing is what ends
        // the use of the external buffer.
        a.push_back(10);
        EXPECT_TRUE(a.owns_data());
        EXPECT_NE(a.data(), buffer);
        EXPECT_EQ(a.size(), 4u);
        EXPECT_EQ(a[0], 7);
        EXPECT_EQ(a[3], 10);
    }
    EXPECT_EQ(buffer[2], 9);
}

TEST(DynamicArray, NonTrivialElementsSurviveGrowthInsertAndErase)
{
    dynamic_array<std::string> a(kMemString);
    for (int i = 0; i < 5; ++i)
        a.emplace_back("item-with-a-long-heap-text-" + std::to_string(i));
    // The argument refers into the array's own storage, so its value must be taken before the old
    // memory goes away.
    a.push_back(a[0]); // appending one of its own elements while growing
    a.insert(a.begin() + 1, "inserted");
    // Before this the array holds 0, inserted, 1, 2, 3, 4, 0; erasing the half-open range from
    // index 2 to 4 drops items 1 and 2.
    a.erase(a.begin() + 2, a.begin() + 4);
    const char* expected[] = {"item-with-a-long-heap-text-0", "inserted", "item-with-a-long-heap-text-3",
                              "item-with-a-long-heap-text-4", "item-with-a-long-heap-text-0"};
    ASSERT_EQ(a.size(), std::size(expected));
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], expected[i]);
    EXPECT_EQ(a.label(), kMemString);
}

TEST(DynamicArray, ReserveFollowsOwnership)
{
    // Owned trivial elements: the memory is reallocated and keeps its contents.
    dynamic_array<int> owned(kMemPoolAlloc);
    for (int i = 0; i < 100; ++i)
        owned.push_back(i);
    owned.reserve(10);
    EXPECT_EQ(owned.capacity(), 128u) << "a capacity that covers the request is kept";
    owned.reserve(5000);
    EXPECT_EQ(owned.capacity(), 5000u);
    EXPECT_EQ(owned.label(), kMemPoolAlloc);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(owned[i], i);

    // An external buffer is copied into owned memory and never written or freed afterwards.
    int buffer[4] = {1, 2, 3, 4};
    dynamic_array<int> external;
    external.assign_external(buffer, 4);
    // A request equal to the external capacity needs no growth, so the buffer stays in use; the
    // request for 8 below forces the copy.
    external.reserve(4);
    EXPECT_FALSE(external.owns_data());
    external.reserve(8);
    EXPECT_TRUE(external.owns_data());
    external[0] = 99;
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(external[3], 4);
    external.clear_dealloc();
    EXPECT_EQ(external.capacity(), 0u);

    // Non-trivial elements are moved into the new memory.
    dynamic_array<std::string> strings(kMemString);
    strings.emplace_back("a text long enough to live on the heap, not inline");
    strings.reserve(64);
    EXPECT_EQ(strings[0], "a text long enough to live on the heap, not inline");
}

TEST(DynamicArray, BracesAroundALabelMakeAnEmptyLabelledArray)
{
    dynamic_array<uint8_t> bytes{kMemVertexData};
    dynamic_array<float> floats{kMemGeometry};
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(floats.empty());
    EXPECT_EQ(bytes.label(), kMemVertexData);
    // With a list in front of the label the elements are 3 and 4, unlike the label-only braces
    // above, which must not turn the label into an element.
    const dynamic_array<int> listed({3, 4}, kMemGeometry);
    EXPECT_EQ(listed.size(), 2u);
}

TEST(DynamicArray, ShrinkingKeepsTheElementsAndLabelInExactlyTheirMemory)
{
    // Trivial elements (one block copy) and non-trivial ones (moved one by one), each from
    // spare capacity to exact, and an emptied array to none.
    dynamic_array<uint8_t> bytes(kMemVertexData);
    // Doubling reaches 1024 for 1000 elements, which leaves 24 spare for the shrink to give back.
    // The values wrap modulo 256.
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(uint8_t(i * 7));
    ASSERT_EQ(bytes.capacity(), 1024u);
    bytes.shrink_to_fit();
    EXPECT_EQ(bytes.capacity(), 1000u);
    EXPECT_EQ(bytes.label(), kMemVertexData);
    ASSERT_EQ(bytes.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(bytes[i], uint8_t(i * 7)) << i;

    dynamic_array<std::string> texts(kMemString);
    for (int i = 0; i < 3; ++i)
        texts.emplace_back("a text long enough to live on the heap, number " + std::to_string(i));
    texts.shrink_to_fit();
    EXPECT_EQ(texts.capacity(), 3u);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], "a text long enough to live on the heap, number 2");

    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_EQ(bytes.capacity(), 0u);
    EXPECT_TRUE(bytes.empty());
}
