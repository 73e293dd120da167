/*
 * Checks the sampling of animation clips and the validation of muscle clips. A fixture builds one
 * clip with streamed, dense and constant curves, which share one index space in that order: 0 and
 * 1 are streamed, 2 is dense, 3 and 4 are constant. Evaluation goes through a clip memory that
 * caches the read position in the stream, so the order of the requested times matters. The last
 * test breaks one field at a time and expects the check to refuse the clip.
 */
#include "Runtime/Animator/Kinesto/ClipEvaluation.h"
#include "Runtime/Animator/Kinesto/ClipMuscle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kinesto;

namespace
{
// Gives the bit pattern of a float, since times and coefficients share the stream's 32-bit words
// with counts and indices.
uint32_t Bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

// Streamed curve 0: value 1 from 0 s, then 5 + 2d from 1 s; curve 1: value 10 + d from 0 s.
std::vector<uint32_t> Stream()
{
    // Each frame is a time and a key count, followed by five words per key: the curve index and
    // four coefficients, with the linear one and the constant last. The first frame has two keys
    // and the second has one. The last has none and lies far beyond any time used here, so it
    // closes the stream.
    return {Bits(0), 2, 0, Bits(0), Bits(0), Bits(0), Bits(1), 1, Bits(0), Bits(0), Bits(1), Bits(10),
            Bits(1), 1, 0, Bits(0), Bits(0), Bits(2), Bits(5),
            Bits(1e30f), 0};
}

struct Fixture
{
    memory::ChainedAllocator blob{4096};
    memory::KinestoAllocator runtime{kMemAnimation};
    Clip* clip = nullptr;
    std::vector<uint32_t> words;

    // Two streamed curves, one dense curve of 10 frames at 30 per second (value = frame number),
    // two constants.
    Fixture(const std::vector<uint32_t>& stream = Stream())
    {
        words = stream;
        clip = blob.Construct<Clip>(16);
        uint32_t* data = blob.ConstructArray<uint32_t>(words.size());
        std::copy(words.begin(), words.end(), data);
        clip->m_StreamedClip.data.Set(data);
        // Counted in 32-bit words, whereas the read offset checked further down is in bytes.
        clip->m_StreamedClip.dataSize = uint32_t(words.size());
        clip->m_StreamedClip.curveCount = 2;
        DenseClip& dense = clip->m_DenseClip;
        dense.m_FrameCount = 10;
        dense.m_CurveCount = 1;
        dense.m_SampleRate = 30;
        float* samples = blob.ConstructArray<float>(10);
        for (int i = 0; i < 10; ++i)
            samples[i] = float(i);
        dense.m_SampleArray.Set(samples);
        dense.m_SampleArraySize = 10;
        float* constants = blob.ConstructArray<float>(2);
        constants[0] = 7;
        constants[1] = 8;
        clip->m_ConstantClip.data.Set(constants);
        clip->m_ConstantClip.curveCount = 2;
    }
};
} // namespace

TEST(ClipEvaluation, DenseFramesInterpolateAndClampAtTheEnds)
{
    Fixture f;
    // At 30 frames per second 0.05 s is frame 1.5, and 1 s is frame 30, held at the last frame, 9.
    // Just before the start the first slope continues, so -0.01 s gives -0.3, while -1 s gives the
    // first frame's 0.
    const struct
    {
        float t, value;
    } cases[] = {{0.05f, 1.5f}, {1.0f, 9.0f}, {-0.01f, -0.3f}, {-1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(SampleDenseClipCurve(f.clip->m_DenseClip, 0, c.t), c.value, 1e-5f) << c.t;
}

TEST(ClipEvaluation, StreamedCurvesAreReadForwardAndRewind)
{
    Fixture f;
    // 5 is the total curve count, 2 streamed + 1 dense + 2 constant.
    ClipMemory* memory = CreateClipMemory(*f.clip, 5, f.runtime);
    ClipOutput* out = CreateClipOutput(5, f.runtime);
    ClipInput input;
    input.m_Time = 0.5f;
    EvaluateClip(*f.clip, input, *memory, *out);
    // Curve 1 is 10 + 0.5. For the dense curve, 0.5 s is frame 15, beyond frame 9.
    const float atHalf[] = {1.0f, 10.5f, 9.0f, 7.0f, 8.0f}; // the dense curve is past its last frame
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(out->m_CurveValues[i], atHalf[i], 1e-5f) << i;
    input.m_Time = 1.0f; // a frame exactly at the time is applied
    EvaluateClip(*f.clip, input, *memory, *out);
    EXPECT_NEAR(out->m_CurveValues[0], 5.0f, 1e-6f);
    const uint32_t offset = memory->m_StreamedClipCache.m_ReadOffset;
    EvaluateClip(*f.clip, input, *memory, *out);
    EXPECT_EQ(memory->m_StreamedClipCache.m_ReadOffset, offset) << "the same time leaves the cache alone";
    // Curve 0 has been 5 + 2d since 1 s, so at 2 s it is 5 + 2 * 1 = 7.
    input.m_Time = 2.0f;
    EXPECT_NEAR(EvaluateClipAtIndex(*f.clip, input, *memory, 0), 7.0f, 1e-5f);
    // The frame at 1 s has already replaced curve 0's coefficients in the cache, so the earlier
    // value 1 can only come from reading the stream again.
    input.m_Time = 0.5f; // back: rewinds to the start
    EXPECT_NEAR(EvaluateClipAtIndex(*f.clip, input, *memory, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(EvaluateClipAtIndex(*f.clip, input, *memory, 3), 7.0f, 0) << "the first constant";
    // A total equal to the streamed and dense counts takes no constants.
    ClipMemory* noConstants = CreateClipMemory(*f.clip, 3, f.runtime);
    // 3 - 2 streamed - 1 dense leaves 0.
    EXPECT_EQ(noConstants->m_ConstantValueCount, 0u);
    DestroyClipMemory(noConstants, f.runtime);
    DestroyClipOutput(out, f.runtime);
    DestroyClipMemory(memory, f.runtime);
    DestroyClipMemory(nullptr, f.runtime);
}

TEST(ClipEvaluation, ADamagedStreamIsReadNoFurtherThanItsEnd)
{
    // A key of a curve that does not exist, then a frame whose key count runs past the end.
    std::vector<uint32_t> stream{Bits(0), 2, 9, Bits(1), Bits(1), Bits(1), Bits(1), 1, 0, 0, 0, Bits(3), Bits(0.5f), 1000, 0};
    // Curve 9 does not exist and its key must be skipped without losing the next one, which sets
    // curve 1 to the constant 3. The frame at 0.5 s claims 1000 keys with one word left. The
    // stream has 15 words, so the read offset may not pass 60.
    Fixture f(stream);
    ClipMemory* memory = CreateClipMemory(*f.clip, 5, f.runtime);
    ClipInput input;
    input.m_Time = 5.0f;
    EXPECT_NEAR(EvaluateClipAtIndex(*f.clip, input, *memory, 1), 3.0f, 1e-6f);
    EXPECT_LE(memory->m_StreamedClipCache.m_ReadOffset, stream.size() * 4);
    DestroyClipMemory(memory, f.runtime);
}

TEST(ClipEvaluation, AMuscleClipIsCheckedAgainstItsBinding)
{
    Fixture f;
    ClipMuscleConstant& m = *CreateClipMuscleConstant(f.blob);
    m.m_Clip.Set(f.clip);
    const uint32_t types[] = {kFloatType, kFloatType, kFloatType, kFloatType, kFloatType};
    ValueArrayConstant* binding = CreateValueArrayConstantFromTypes(types, 5, f.blob);
    f.clip->m_Binding.Set(binding);
    // The last valid curve index, as five floats make five curves.
    m.m_IndexArray[3] = 4;
    std::string why;
    EXPECT_TRUE(CheckClipMuscleConstant(m, &why)) << why;
    // Each case breaks one rule and then restores it, so the next starts from a valid clip. Index
    // 5 is past the last curve, 11 frames need more than the 10 samples, and the changed constant
    // or streamed counts no longer add up to the 5 bound curves.
    const struct
    {
        const char* what;
        void (*damage)(ClipMuscleConstant&);
        void (*undo)(ClipMuscleConstant&);
    } cases[] = {
        {"index", [](ClipMuscleConstant& k) { k.m_IndexArray[3] = 5; }, [](ClipMuscleConstant& k) { k.m_IndexArray[3] = 4; }},
        {"dense size", [](ClipMuscleConstant& k) { k.m_Clip->m_DenseClip.m_FrameCount = 11; },
         [](ClipMuscleConstant& k) { k.m_Clip->m_DenseClip.m_FrameCount = 10; }},
        {"constants", [](ClipMuscleConstant& k) { k.m_Clip->m_ConstantClip.curveCount = 1; },
         [](ClipMuscleConstant& k) { k.m_Clip->m_ConstantClip.curveCount = 2; }},
        {"streamed", [](ClipMuscleConstant& k) { k.m_Clip->m_StreamedClip.curveCount = 6; },
         [](ClipMuscleConstant& k) { k.m_Clip->m_StreamedClip.curveCount = 2; }},
    };
    for (const auto& c : cases)
    {
        c.damage(m);
        EXPECT_FALSE(CheckClipMuscleConstant(m, &why)) << c.what;
        c.undo(m);
    }
    EXPECT_TRUE(CheckClipMuscleConstant(m, &why)) << why;

    // Built-in values and value deltas go by curve: a position and a float name four curves.
    const uint32_t mixed[] = {kPositionType, kFloatType};
    // A position takes three curves and a float one. Dropping one constant keeps the clip in step:
    // 2 + 1 + 1 = 4.
    f.clip->m_Binding.Set(CreateValueArrayConstantFromTypes(mixed, 2, f.blob));
    f.clip->m_ConstantClip.curveCount = 1;
    m.m_IndexArray[3] = 3;
    EXPECT_TRUE(CheckClipMuscleConstant(m, &why)) << why;
    // There are now four curves, so index 4, valid before, is one too many.
    m.m_IndexArray[3] = 4;
    EXPECT_FALSE(CheckClipMuscleConstant(m, &why));
    m.m_IndexArray[3] = 3;
    ValueDelta* deltas = f.blob.ConstructArray<ValueDelta>(4);
    m.m_ValueArrayDelta.Set(deltas);
    m.m_ValueArrayDeltaCount = 4;
    EXPECT_TRUE(CheckClipMuscleConstant(m, &why)) << why;
    // Two matches the number of bound values but not the four curves they span.
    m.m_ValueArrayDeltaCount = 2;
    EXPECT_FALSE(CheckClipMuscleConstant(m, &why)) << "one delta per value is too few";
}
