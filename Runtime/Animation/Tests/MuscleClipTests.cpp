/*
 * Checks that a clip's muscle data, a block of linked records in the clip's own allocator,
 * survives saving and loading, keeps its byte layout, and is dropped when it is damaged or
 * outdated. A helper fills a clip with distinct values; tests serialise it to a buffer, sometimes
 * after altering it, and load the bytes into a second clip. Others search the bytes for marker
 * values or write one record alone.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kinesto;

namespace
{
// The clip starts without muscle data: GetMuscleClip gives null until SetMuscleClip or a load
// fills it.
AnimationClip* NewMuscleClip(const char* name = "clip")
{
    auto* clip = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName(name);
    return clip;
}

// Allocates the items in the blob, aligned as blob data, and sets pointer and count together, so
// that the two can't disagree.
template <typename T>
T* Array(memory::Allocator& a, uint32_t& count, OffsetPtr<T>& field, std::initializer_list<T> values)
{
    T* items = a.ConstructArray<T>(values.size(), BlobAlignment<T>());
    std::copy(values.begin(), values.end(), items);
    field.Set(items);
    count = uint32_t(values.size());
    return items;
}

// A muscle clip with one value of each clip form and two generic bindings.
AnimationClip* ClipWithMuscleClip()
{
    AnimationClip* clip = NewMuscleClip("Walk");
    clip->SetAnimationType(2);
    // Records come from the clip's own allocator, so they last as long as the clip holds them and
    // go when it drops its blocks.
    memory::ChainedAllocator& a = clip->GetClipAllocator();
    ClipMuscleConstant* m = CreateClipMuscleConstant(a);
    Clip* c = a.Construct<Clip>(16);
    m->m_Clip.Set(c);
    Array<uint32_t>(a, c->m_StreamedClip.dataSize, c->m_StreamedClip.data, {1, 2, 3});
    c->m_StreamedClip.curveCount = 1;
    // Frames times curves must match the stored samples: 2 * 1 = 2 here. Loading rejects the block
    // otherwise.
    c->m_DenseClip.m_FrameCount = 2;
    c->m_DenseClip.m_CurveCount = 1;
    c->m_DenseClip.m_SampleRate = 30;
    c->m_DenseClip.m_BeginTime = 0.5f;
    Array<float>(a, c->m_DenseClip.m_SampleArraySize, c->m_DenseClip.m_SampleArray, {0.25f, 0.75f});
    Array<float>(a, c->m_ConstantClip.curveCount, c->m_ConstantClip.data, {9.0f});
    ValueArrayConstant* binding = a.Construct<ValueArrayConstant>();
    c->m_Binding.Set(binding);
    ValueConstant values[3];
    // One streamed, one dense and one constant curve make three values, so there are three
    // bindings and three deltas.
    for (uint32_t i = 0; i < 3; ++i)
        values[i] = ValueConstant{0x1000u + i, 0, kFloatType, i};
    Array<ValueConstant>(a, binding->m_Count, binding->m_ValueArray, {values[0], values[1], values[2]});
    Array<ValueDelta>(a, m->m_ValueArrayDeltaCount, m->m_ValueArrayDelta, {ValueDelta{1, 2}, ValueDelta{3, 4}, ValueDelta{5, 6}});
    m->m_StopTime = 2.5f;
    m->m_IndexArray[7] = 2;
    m->m_LoopTime = true;
    m->m_DeltaPose.m_GoalArray[3].m_WeightR = 0.5f;
    m->m_DeltaPose.m_RightHandPose.m_DoFArray[19] = -1.5f;
    m->m_StartX.t = float4(1, 2, 3, 0);
    // 4096 is a recorded size, passed in by the caller, not measured from the records.
    clip->SetMuscleClip(m, 4096);

    // Two bindings with different numbers in their fields, so that a swapped or shifted field
    // shows after loading. The second also sets customType and isPPtrCurve, which the first leaves
    // at 0.
    GenericBinding position;
    position.path = 0xCAFEu;
    position.attribute = 1;
    position.classID = 4;
    GenericBinding field;
    field.path = 0xBEEFu;
    field.attribute = 0x12345678u;
    field.classID = 114;
    field.customType = 24;
    field.isPPtrCurve = 1;
    clip->GetBindingConstant().genericBindings = {position, field};
    return clip;
}

// Writes one record without a clip around it. The scope names the blob allocator for the length of
// the write, because writing creates an empty Clip and binding where the pointers are null. The
// cached writer is completed before the bytes are returned, so that nothing stays behind in its
// cache.
ByteArray WriteRecord(ClipMuscleConstant& m, memory::Allocator* allocator)
{
    BlobAllocatorScope scope(allocator);
    ByteArray bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    transfer.Transfer(m, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

int32_t IntAt(const ByteArray& bytes, size_t at)
{
    int32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
}

// Tries each byte offset and returns the first match, or size_t(-1). Searched values should be
// rare enough not to turn up earlier by chance. Writing i + 4 on the left keeps arrays shorter
// than four bytes from wrapping the unsigned size.
size_t Find(const ByteArray& bytes, uint32_t value)
{
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (uint32_t(IntAt(bytes, i)) == value)
            return i;
    return size_t(-1);
}
} // namespace

TEST(MuscleClip, ADefaultConstantWritesEveryFixedArrayWhole)
{
    memory::ChainedAllocator blob(4096);
    ClipMuscleConstant* m = CreateClipMuscleConstant(blob);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_StopTime, 1.0f);
    EXPECT_TRUE(m->m_KeepOriginalPositionY);
    EXPECT_FALSE(m->m_LoopTime || m->m_Mirror || m->m_HeightFromFeet || m->m_KeepOriginalPositionXZ);
    const ByteArray bytes = WriteRecord(*m, &blob);
    // Human pose 816 bytes, five xforms 240, speed 16, an empty Clip 36, six floats 24, the
    // index array 540, no deltas 4, ten bools and the alignment 12.
    ASSERT_EQ(bytes.size(), 1688u);
    EXPECT_EQ(IntAt(bytes, 80), 4) << "the goal count";
    // 816 + 240 + 16 + 36 + 24 = 1132 bytes come first. The count takes four, so 134 entries run
    // from 1136 to 1672, and 1672 + 4 + 12 = 1688.
    EXPECT_EQ(IntAt(bytes, 1132), 134) << "the index array count";
    for (int i = 0; i < 134; ++i)
        ASSERT_EQ(IntAt(bytes, 1136 + 4 * size_t(i)), -1) << i;
    // Writing added the empty Clip and its empty binding to the blob.
    ASSERT_FALSE(m->m_Clip.IsNull());
    EXPECT_FALSE(m->m_Clip->m_Binding.IsNull());
    EXPECT_EQ(m->m_Clip->m_Binding->m_Count, 0u);
}

TEST(MuscleClip, TheClipCarriesItsMuscleClipAndBindingsThroughAFile)
{
    AnimationClip* source = ClipWithMuscleClip();
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*source, bytes);
    AnimationClip* copy = NewMuscleClip("other");
    EXPECT_EQ(copy->GetMuscleClip(), nullptr);
    DeserializeObjectFromBuffer(*copy, bytes);
    const ClipMuscleConstant* m = copy->GetMuscleClip();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(copy->GetMuscleClipSize(), 4096u);
    // The stored size is honoured up to what the object has left: the blob takes the reserved
    // block and at most one more.
    EXPECT_LE(copy->GetClipAllocator().GetBlockCount(), 2u);
    EXPECT_EQ(m->m_StopTime, 2.5f);
    EXPECT_TRUE(m->m_LoopTime);
    // Slot 7 was set and its neighbour 8 kept the default -1, so a shift by one would show.
    EXPECT_EQ(m->m_IndexArray[7], 2);
    EXPECT_EQ(m->m_IndexArray[8], -1);
    EXPECT_EQ(m->m_DeltaPose.m_GoalArray[3].m_WeightR, 0.5f);
    EXPECT_EQ(m->m_DeltaPose.m_RightHandPose.m_DoFArray[19], -1.5f);
    EXPECT_EQ(m->m_StartX.t, float4(1, 2, 3, 0));
    ASSERT_EQ(m->m_ValueArrayDeltaCount, 3u);
    EXPECT_EQ(m->m_ValueArrayDelta[2].m_Stop, 6.0f);
    const Clip& c = *m->m_Clip;
    ASSERT_EQ(c.m_StreamedClip.dataSize, 3u);
    EXPECT_EQ(c.m_StreamedClip.data[2], 3u);
    EXPECT_EQ(c.m_DenseClip.m_FrameCount, 2);
    EXPECT_EQ(c.m_DenseClip.m_BeginTime, 0.5f);
    ASSERT_EQ(c.m_DenseClip.m_SampleArraySize, 2u);
    EXPECT_EQ(c.m_DenseClip.m_SampleArray[1], 0.75f);
    ASSERT_EQ(c.m_ConstantClip.curveCount, 1u);
    EXPECT_EQ(c.m_ConstantClip.data[0], 9.0f);
    ASSERT_EQ(c.m_Binding->m_Count, 3u);
    EXPECT_EQ(c.m_Binding->m_ValueArray[2].m_ID, 0x1002u);
    EXPECT_EQ(c.m_Binding->m_ValueArray[2].m_Index, 2u);
    const auto& bindings = copy->GetBindingConstant().genericBindings;
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].path, 0xCAFEu);
    EXPECT_EQ(bindings[0].classID, 4);
    EXPECT_EQ(bindings[1].attribute, 0x12345678u);
    EXPECT_EQ(bindings[1].customType, 24);
    EXPECT_EQ(bindings[1].isPPtrCurve, 1);
    DestroySingleObject(copy);
    DestroySingleObject(source);
}

TEST(MuscleClip, ADamagedMuscleClipIsDroppedWithAnErrorNamingTheClip)
{
    AnimationClip* source = ClipWithMuscleClip();
    // Three dense frames of one curve, but only two samples stored.
    const_cast<ClipMuscleConstant*>(source->GetMuscleClip())->m_Clip->m_DenseClip.m_FrameCount = 3;
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*source, bytes);
    static std::vector<std::string> messages;
    messages.clear();
    SetLogEntryHandler([](const char* message, const char*, LogType) { messages.push_back(message); }, false);
    AnimationClip* copy = NewMuscleClip("Walk");
    DeserializeObjectFromBuffer(*copy, bytes);
    SetLogEntryHandler(nullptr, false);
    EXPECT_EQ(copy->GetMuscleClip(), nullptr);
    // One bad count costs the whole muscle clip and its bindings, with one message, while the clip
    // object itself remains.
    EXPECT_TRUE(copy->GetBindingConstant().genericBindings.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("'Walk'"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("dense"), std::string::npos) << messages[0];
    DestroySingleObject(copy);
    DestroySingleObject(source);
}

TEST(MuscleClip, AGenericBindingIsTwentyBytes)
{
    AnimationClip* source = ClipWithMuscleClip();
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*source, bytes);
    // A binding begins with its path, so the marker's offset is the start of the first record. The
    // class, custom type and reference flag share the last four bytes, 16 to 19.
    const size_t first = Find(bytes, 0xCAFEu);
    ASSERT_NE(first, size_t(-1));
    EXPECT_EQ(IntAt(bytes, first - 4), 2) << "the binding count";
    EXPECT_EQ(uint32_t(IntAt(bytes, first + 20)), 0xBEEFu) << "the second binding 20 bytes on";
    const uint8_t classBytes[4] = {4, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&bytes[first + 16], classBytes, 4), 0) << "class 4, custom type 0, not a reference curve";
    DestroySingleObject(source);
}

TEST(MuscleClip, TheStoredSizeReservesNoMoreThanTheBytesLeft)
{
    AnimationClip* source = ClipWithMuscleClip();
    // An unusual size is set first so that its place can be found in the bytes, then overwritten
    // with nearly 4 GB. Loading has to treat the number as a hint: capacity stays within the
    // buffer's size plus 4096, and the content still arrives.
    source->SetMuscleClip(const_cast<ClipMuscleConstant*>(source->GetMuscleClip()), 0x5EED1234u);
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*source, bytes);
    const size_t at = Find(bytes, 0x5EED1234u);
    ASSERT_NE(at, size_t(-1));
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(&bytes[at], &huge, 4);
    AnimationClip* copy = NewMuscleClip();
    DeserializeObjectFromBuffer(*copy, bytes);
    ASSERT_NE(copy->GetMuscleClip(), nullptr);
    EXPECT_LE(copy->GetClipAllocator().GetTotalCapacity(), bytes.size() + 4096);
    EXPECT_EQ(copy->GetMuscleClip()->m_StopTime, 2.5f);
    DestroySingleObject(copy);
    DestroySingleObject(source);
}

TEST(MuscleClip, EditingOrAWrongTypeDropsTheMuscleClip)
{
    AnimationClip* clip = ClipWithMuscleClip();
    ASSERT_NE(clip->GetMuscleClip(), nullptr);
    // The argument tells a load notice, false, from a real edit, true. An edit gives up the blocks
    // and clears size and bindings along with the muscle clip.
    clip->ClipWasModified(false);
    EXPECT_NE(clip->GetMuscleClip(), nullptr) << "a load notice keeps it";
    clip->ClipWasModified(true);
    EXPECT_EQ(clip->GetMuscleClip(), nullptr);
    EXPECT_EQ(clip->GetMuscleClipSize(), 0u);
    EXPECT_EQ(clip->GetClipAllocator().GetBlockCount(), 0u);
    EXPECT_TRUE(clip->GetBindingConstant().genericBindings.empty());
    DestroySingleObject(clip);

    AnimationClip* odd = ClipWithMuscleClip();
    // 7 is not accepted as an animation type: the check sets it to 1 and the muscle clip goes with
    // it.
    odd->SetAnimationType(7);
    odd->CheckConsistency();
    EXPECT_EQ(odd->GetAnimationType(), 1);
    EXPECT_EQ(odd->GetMuscleClip(), nullptr);
    DestroySingleObject(odd);
}

TEST(MuscleClip, TheTypeTreeDescribesTheBlob)
{
    AnimationClip* clip = NewMuscleClip();
    // The tree comes from a clip without muscle data, so the nodes behind the OffsetPtr fields
    // have to appear even though nothing is there to point at. A path steps through such a pointer
    // with .data.
    TypeTree tree;
    GenerateTypeTree(*clip, tree);
    const struct
    {
        const char* path;
        const char* type;
    } nodes[] = {
        {"m_MuscleClip", "ClipMuscleConstant"},
        {"m_MuscleClip.m_DeltaPose", "HumanPose"},
        {"m_MuscleClip.m_DeltaPose.m_GoalArray", "staticvector"},
        {"m_MuscleClip.m_StartX.q.w", "float"},
        {"m_MuscleClip.m_Clip", "OffsetPtr"},
        {"m_MuscleClip.m_Clip.data", "Clip"},
        {"m_MuscleClip.m_Clip.data.m_StreamedClip.data", "vector"},
        {"m_MuscleClip.m_Clip.data.m_Binding.data.m_ValueArray", "vector"},
        {"m_MuscleClip.m_IndexArray", "staticvector"},
        {"m_MuscleClip.m_ValueArrayDelta", "vector"},
        {"m_MuscleClip.m_HeightFromFeet", "bool"},
        {"m_ClipBindingConstant.genericBindings", "vector"},
        {"m_ClipBindingConstant.pptrCurveMapping", "vector"},
    };
    for (const auto& n : nodes)
    {
        const TypeTree* node = FindTypeTreeNode(tree, n.path);
        ASSERT_NE(node, nullptr) << n.path;
        EXPECT_EQ(node->m_Type, n.type) << n.path;
    }
    EXPECT_EQ(FindTypeTreeNode(tree, "m_MuscleClip")->m_Version, 2);
    DestroySingleObject(clip);
}
