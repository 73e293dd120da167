#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
struct Pair
{
    int32_t a = 0;
    int32_t b = 0;
    template <typename T>
    void Transfer(T& t)
    {
        t.Transfer(a, "a");
        t.Transfer(b, "b");
    }
    static const char* GetTypeString() { return "Pair"; }
};

// A record with every kind of field, the alignment after a byte, a hideable field and an
// array of records.
struct Record
{
    Pair pair;
    uint8_t flag = 0;
    float value = 0;
    std::string text;
    dynamic_array<Pair> pairs;
    std::vector<uint16_t> shorts;
    int32_t hidden = 0;
    template <typename T>
    void Transfer(T& t)
    {
        t.Transfer(pair, "pair", MetaFlag_StrongReference);
        t.Transfer(flag, "flag", MetaFlag_TruthValue);
        t.Align();
        t.Transfer(value, "value");
        t.Transfer(text, "text");
        t.Transfer(pairs, "pairs");
        t.Transfer(shorts, "shorts");
        t.Transfer(hidden, "hidden", MetaFlag_Hideable);
    }
    static const char* GetTypeString() { return "Record"; }
};

TypeTree TreeOf(Record& r, uint32_t options = 0)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, options, &r, sizeof(r));
    transfer.Transfer(r, "Base");
    return tree;
}

ByteArray Write(Record& r)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    transfer.Transfer(r, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

size_t Read(Record& r, const ByteArray& bytes)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    transfer.Transfer(r, "Base");
    return transfer.GetCachedReader().Finish();
}
} // namespace

TEST(TypeTree, NodesCarrySizesArraysAlignmentAndInheritedFlags)
{
    Record r;
    const TypeTree tree = TreeOf(r);
    EXPECT_EQ(tree.m_Type, "Record");
    EXPECT_EQ(tree.m_Index, 0);
    EXPECT_EQ(tree.m_ByteSize, -1); // arrays make every ancestor variable

    const TypeTree* pair = FindTypeTreeNode(tree, "pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_ByteSize, 8);
    EXPECT_EQ(pair->m_Index, 1);
    EXPECT_EQ(FindTypeTreeNode(tree, "pair.b")->m_MetaFlag, uint32_t(MetaFlag_StrongReference)); // inherited
    EXPECT_EQ(FindTypeTreeNode(tree, "pair.b")->m_ByteOffset, int(offsetof(Record, pair) + offsetof(Pair, b)));

    // Align after "flag" marks it and its father; the father's 0x8000 is not inherited.
    const TypeTree* flag = FindTypeTreeNode(tree, "flag");
    EXPECT_EQ(flag->m_MetaFlag, uint32_t(MetaFlag_TruthValue | MetaFlag_AlignAfter));
    EXPECT_TRUE(tree.m_MetaFlag & MetaFlag_ChildAligns);
    EXPECT_FALSE(FindTypeTreeNode(tree, "value")->m_MetaFlag & MetaFlag_ChildAligns);

    // A string: an array of chars, aligned after it; the 0x8000 travels up from the string.
    const TypeTree* text = FindTypeTreeNode(tree, "text");
    EXPECT_EQ(text->m_Type, "string");
    EXPECT_TRUE(text->m_MetaFlag & MetaFlag_ChildAligns);
    EXPECT_TRUE(FindTypeTreeNode(tree, "text.Array")->m_MetaFlag & MetaFlag_AlignAfter);
    EXPECT_EQ(FindTypeTreeNode(tree, "text.Array.data")->m_Type, "char");

    const TypeTree* array = FindTypeTreeNode(tree, "pairs.Array");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->m_IsArray, 1);
    EXPECT_EQ(array->m_ByteSize, -1);
    ASSERT_EQ(array->m_Children.size(), 2u);
    EXPECT_EQ(array->m_Children.front().m_Name, "size");
    EXPECT_EQ(array->m_Children.front().m_Type, "int");
    EXPECT_EQ(array->m_Children.front().m_ByteSize, 4);
    EXPECT_EQ(array->m_Children.back().m_Type, "Pair");
    EXPECT_EQ(array->m_Children.back().m_ByteOffset, -1); // a temporary outside the record
    EXPECT_NE(array->m_Children.back().m_DirectPtr, nullptr);
    EXPECT_EQ(FindTypeTreeNode(tree, "pairs")->m_ByteSize, -1);
    EXPECT_EQ(FindTypeTreeNode(tree, "shorts.Array.data")->m_Type, "UInt16");
    EXPECT_EQ(FindTypeTreeNode(tree, "pairs.nothing"), nullptr);
    EXPECT_EQ(FindTypeTreeNode(tree, ""), nullptr);
}

TEST(TypeTree, HideableFieldsGetNoIndexUnderTheOption)
{
    Record r;
    const TypeTree plain = TreeOf(r);
    const TypeTree hidden = TreeOf(r, TransferOption_HideFlaggedFields);
    EXPECT_GE(FindTypeTreeNode(plain, "hidden")->m_Index, 0);
    EXPECT_EQ(FindTypeTreeNode(hidden, "hidden")->m_Index, -1);
    EXPECT_EQ(FindTypeTreeNode(hidden, "shorts")->m_Index, FindTypeTreeNode(plain, "shorts")->m_Index);
}

TEST(TypeTree, ComparisonIgnoresIndicesButNotTheAlignBit)
{
    Record r;
    const TypeTree a = TreeOf(r);
    TypeTree b = a; // deep copy
    EXPECT_TRUE(CompareTypeTrees(a, b));
    TypeTree* node = const_cast<TypeTree*>(FindTypeTreeNode(b, "value"));
    node->m_Index = 99;
    node->m_IsArray = 1;
    node->m_MetaFlag |= MetaFlag_StrongReference;
    EXPECT_TRUE(CompareTypeTrees(a, b));
    node->m_MetaFlag |= MetaFlag_AlignAfter;
    EXPECT_FALSE(CompareTypeTrees(a, b));
    node->m_MetaFlag &= ~uint32_t(MetaFlag_AlignAfter);
    node->m_Name = "valuE";
    EXPECT_FALSE(CompareTypeTrees(a, b));
}

TEST(BinaryTransfer, RoundTripFollowsTheStreamConventions)
{
    Record out;
    out.pair = {1, 2};
    out.flag = 1;
    out.value = 2.5f;
    out.text = "hello";
    out.pairs.push_back({3, 4});
    out.shorts = {7, 8, 9};
    out.hidden = -5;
    const ByteArray bytes = Write(out);
    // pair 8, flag 1 + 3 padding, value 4, text 4 + 5 + 3, pairs 4 + 8, shorts 4 + 6, hidden 4
    // (no padding before it: alignment only where asked).
    ASSERT_EQ(bytes.size(), 8u + 4 + 4 + 12 + 12 + 10 + 4);
    EXPECT_EQ(bytes[9], 0);
    Record in;
    EXPECT_EQ(Read(in, bytes), bytes.size());
    EXPECT_EQ(in.pair.b, 2);
    EXPECT_EQ(in.flag, 1);
    EXPECT_EQ(in.value, 2.5f);
    EXPECT_EQ(in.text, "hello");
    ASSERT_EQ(in.pairs.size(), 1u);
    EXPECT_EQ(in.pairs[0].a, 3);
    EXPECT_EQ(in.shorts, (std::vector<uint16_t>{7, 8, 9}));
    EXPECT_EQ(in.hidden, -5);
}

TEST(BinaryTransfer, DamagedArrayCountsReadNoElements)
{
    for (int32_t count : {-1, 1000000, 0x7FFFFFFF})
    {
        ByteArray bytes;
        bytes.resize_initialized(8, 0);
        std::memcpy(bytes.data(), &count, 4);
        MemoryCacheReader cacher(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
        std::vector<int32_t> values = {1};
        LogCapture log;
        transfer.Transfer(values, "values");
        EXPECT_TRUE(values.empty()) << count;
        EXPECT_TRUE(log.Contains("is corrupted")) << count;
        EXPECT_TRUE(transfer.GetCachedReader().HasFailed());
    }
}

TEST(BinaryTransfer, TypelessDataOfSizeZeroReadsNothing)
{
    ByteArray bytes;
    bytes.resize_initialized(12, 0xAB);
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    uint8_t one;
    transfer.TransferBasicData(one);
    transfer.TransferTypelessData(0, nullptr);
    EXPECT_EQ(transfer.GetCachedReader().GetPosition(), 1u); // not even aligned
    transfer.TransferTypelessData(2, nullptr);                // skipped, then aligned
    EXPECT_EQ(transfer.GetCachedReader().GetPosition(), 4u);
}

TEST(TransferUtility, ObjectsWithoutFieldsSerializeToNothing)
{
    Object* texture = Object::CreateByClassID(TestClasses::Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault);
    texture->SetName("Atlas");
    ByteArray bytes;
    bytes.resize_initialized(3, 1);
    LogCapture log;
    SerializeObjectToBuffer(*texture, bytes, 0);
    EXPECT_EQ(bytes.size(), 12u); // the name: length, "Atlas", padding
    Object* copy = Object::CreateByClassID(TestClasses::Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault);
    TestClasses::Journal().clear();
    CopyObjectSerialized(*texture, *copy);
    EXPECT_STREQ(copy->GetName(), "Atlas");
    EXPECT_EQ(TestClasses::Journal(), std::vector<std::string>{"texture#" + std::to_string(copy->GetInstanceID())});
    EXPECT_EQ(log.Text(), "");

    Object* other = Object::CreateByClassID(TestClasses::MeshFilter::kClassID, 0, kMemTexture, kCreateObjectDefault);
    {
        LogCapture mismatch;
        CopyObjectSerialized(*texture, *other);
        EXPECT_TRUE(mismatch.Contains("Source and Destination Types do not match"));
    }
    Object* empty = Object::CreateByClassID(TestClasses::MeshFilter::kClassID, 0, kMemTexture, kCreateObjectDefault);
    SerializeObjectToBuffer(*empty, bytes, TransferOption_SkipObjectLinks);
    EXPECT_EQ(bytes.size(), 0u);
    for (Object* o : {texture, copy, other, empty})
        DestroySingleObject(o);
}

TEST(Renames, TypeRenamesKeepOrderAndFieldRenamesAreUnique)
{
    ClearRenameRegistries();
    RegisterBuiltinTypeRenames();
    std::list<const char*> names;
    GetTypeRenames("Generic Mono", names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_STREQ(names.front(), "GUIStyle");
    EXPECT_STREQ(names.back(), "GUIStyleState");
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    std::list<const char*> fields;
    GetFieldRenames("MeshFilter", "m_Mesh", fields);
    EXPECT_EQ(fields.size(), 1u);
    ClearRenameRegistries();
    names.clear();
    GetTypeRenames("Generic Mono", names);
    EXPECT_TRUE(names.empty());
}

namespace
{
struct Truths
{
    bool single = false;
    dynamic_array<bool> many;
    template <typename T>
    void Transfer(T& t)
    {
        t.Transfer(single, "single");
        t.Align();
        t.Transfer(many, "many");
    }
    static const char* GetTypeString() { return "Truths"; }
};
} // namespace

// Any non-zero stored byte is true, in a single field and in an array, in either byte order;
// written back, true is 1. (Loading 160 into a bool as it stands is undefined behaviour.)
TEST(BinaryTransfer, StoredTruthBytesOtherThanOneReadAsTrue)
{
    const ByteArray stored({160, 0, 0, 0, 4, 0, 0, 0, 0, 1, 2, 255}, kMemTempAlloc);
    for (uint32_t options : {0u, uint32_t(TransferOption_SwapEndianness)})
    {
        ByteArray bytes = stored;
        if (options)
            std::swap(bytes[4], bytes[7]); // the count in the other byte order
        Truths t;
        MemoryCacheReader cacher(bytes);
        BinaryReadTransfer transfer(options);
        transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
        transfer.Transfer(t, "Base");
        EXPECT_EQ(transfer.GetCachedReader().Finish(), bytes.size());
        EXPECT_TRUE(t.single);
        ASSERT_EQ(t.many.size(), 4u);
        EXPECT_FALSE(t.many[0]);
        EXPECT_TRUE(t.many[1]);
        EXPECT_TRUE(t.many[2]);
        EXPECT_TRUE(t.many[3]);

        ByteArray written;
        MemoryCacheWriter writer(written);
        BinaryWriteTransfer write;
        write.Initialize(0).InitWrite(writer);
        write.Transfer(t, "Base");
        write.GetCachedWriter().CompleteWriting();
        const std::vector<uint8_t> expected = {1, 0, 0, 0, 4, 0, 0, 0, 0, 1, 1, 1};
        EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected);
    }
}
