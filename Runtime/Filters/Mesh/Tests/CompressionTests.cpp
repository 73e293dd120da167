/*
 * Checks that packed mesh and animation data decode to the expected values. The first tests drive
 * the bit-packed vectors directly, with sizes and ranges where a naive formula would divide by
 * zero or overflow. Later ones send whole meshes and rotation curves through compress and
 * decompress, looking at the packed integers in between, so a change of the stored format shows up
 * even when the round trip still works.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace meshtest;

// With a range of zero, scaling by 1 / range is impossible, so every item must be stored as 0 and
// the start value alone carries the result.
TEST(PackedVectors, EqualFloatsPackToZerosAndUnpackToTheStart)
{
    const std::vector<float> values(7, 2.5f);
    PackedFloatVector packed;
    packed.PackFloats(values.data(), 1, 4, 7, 8, false);
    EXPECT_EQ(packed.m_Range, 0.0f);
    EXPECT_EQ(packed.m_Start, 2.5f);
    for (uint8_t b : packed.m_Data)
        EXPECT_EQ(b, 0);
    // Filled with -1 so that an item the unpacking misses would be noticed. The count of -1 asks
    // for all items.
    std::vector<float> out(7, -1.0f);
    packed.UnpackFloats(out.data(), 1, 4, 0, -1);
    for (float f : out)
        EXPECT_EQ(f, 2.5f);
}

// Zero bits give 2^0 - 1 = 0 steps, so the usual formula has nothing to divide by and the start
// value must be returned directly.
TEST(PackedVectors, BitSizeZeroUnpacksEveryItemToTheStart)
{
    PackedFloatVector packed;
    packed.m_NumItems = 3;
    packed.m_Range = 0.0f;
    packed.m_Start = -4.0f;
    packed.m_BitSize = 0;
    ASSERT_TRUE(packed.IsConsistent());
    std::vector<float> out(3, 1.0f);
    packed.UnpackFloats(out.data(), 1, 4, 0, -1);
    for (float f : out)
        EXPECT_EQ(f, -4.0f); // not 0 / 0

    // The largest value is 0 and needs no bits, so no data is stored. The output begins as 9 to
    // show that zeros are really written.
    const std::vector<uint32_t> zeros(5, 0);
    PackedBitVector ints;
    ints.PackInts(zeros.data(), 5);
    EXPECT_EQ(ints.m_BitSize, 0);
    EXPECT_TRUE(ints.m_Data.empty());
    std::vector<uint32_t> back(5, 9);
    ints.UnpackInts(back.data());
    EXPECT_EQ(back, zeros);
}

// Stored meshes decode to the same bits on every reader: each item is
// q / ((1 / range) x (2^B - 1)) + start, every step in single precision. The cases are ones
// where the same formula carried out in double precision ends one unit in the last place away.
TEST(PackedVectors, FloatsUnpackInSinglePrecision)
{
    // Hex literals fix the exact bits, and the comparison allows no tolerance. First case: the
    // range is about 3.7, so 35 / 255 x 3.7 - 1.25 is about -0.7422.
    const struct
    {
        float range;
        uint8_t bits;
        uint32_t q;
        float expected;
    } cases[] = {
        {0x1.d9999ap+1f, 8, 35, -0x1.7bfbfap-1f},
        {0x1.d9999ap+1f, 16, 317, -0x1.3b6b16p+0f},
        {0x1.333334p-2f, 20, 44291, -0x1.3cc18cp+0f},
    };
    for (const auto& c : cases)
    {
        PackedFloatVector packed;
        packed.m_NumItems = 1;
        packed.m_Range = c.range;
        packed.m_Start = -1.25f;
        packed.m_BitSize = c.bits;
        packed.m_Data.resize_initialized(4, 0);
        std::memcpy(packed.m_Data.data(), &c.q, 4); // little-endian: item 0 from bit 0
        ASSERT_TRUE(packed.IsConsistent());
        float out = 0.0f;
        packed.UnpackFloats(&out, 1, 4, 0, -1);
        EXPECT_EQ(out, c.expected) << int(c.bits) << " bits, q " << c.q;
    }
}

// At 32 bits the largest step, 4294967295, has no exact float; it rounds to 4294967296, which does
// not fit in a uint32_t.
TEST(PackedVectors, ThirtyTwoBitsQuantiseWithoutOverflow)
{
    const std::vector<float> values = {0.0f, 0.25f, 1.0f};
    PackedFloatVector packed;
    packed.PackFloats(values.data(), 1, 4, 3, 32, false);
    EXPECT_EQ(packed.m_BitSize, 32);
    ASSERT_EQ(packed.m_Data.size(), 12u);
    uint32_t q[3];
    std::memcpy(q, packed.m_Data.data(), 12);
    EXPECT_EQ(q[0], 0u);
    // 0.25 x 4294967295 = 1073741823.75, and the fraction is cut off, not rounded up.
    EXPECT_EQ(q[1], 1073741823u);
    EXPECT_EQ(q[2], 0xFFFFFFFFu); // clamped to 2^32 - 1, not a converted 2^32
    std::vector<float> out(3);
    packed.UnpackFloats(out.data(), 1, 4, 0, -1);
    EXPECT_EQ(out, values);

    // The same limit for integers. A mask written as (1u << 32) - 1 would be undefined in C++, so
    // the full width is worth its own check.
    const std::vector<uint32_t> ints = {0xFFFFFFFFu, 5};
    PackedBitVector bits;
    bits.PackInts(ints.data(), 2);
    EXPECT_EQ(bits.m_BitSize, 32);
    std::vector<uint32_t> backInts(2);
    bits.UnpackInts(backInts.data());
    EXPECT_EQ(backInts, ints);
}

// The largest value, 7, needs 3 bits, so five items take 15 bits and fit in 2 bytes.
TEST(PackedVectors, IntegersUseTheBitsOfTheLargestValue)
{
    const std::vector<uint32_t> values = {5, 0, 3, 7, 1};
    PackedBitVector bits;
    bits.PackInts(values.data(), 5);
    EXPECT_EQ(bits.m_BitSize, 3);
    EXPECT_EQ(bits.m_Data.size(), 2u);
    // Items are laid from the low bit up and may cross a byte: the third item, 3, starts at bit 6
    // and puts its two low bits here, giving 5 + 192 = 197. Its top bit goes to the next byte.
    EXPECT_EQ(bits.m_Data[0], uint8_t(5 | (0 << 3) | (3 << 6)));
    std::vector<uint32_t> out(5);
    bits.UnpackInts(out.data());
    EXPECT_EQ(out, values);
}

TEST(PackedVectors, AdjustedBitSizesFollowTheRange)
{
    const struct
    {
        float range;
        int bits;
    } cases[] = {{1.0f, 8}, {4.0f, 10}, {0.25f, 6}, {0.0f, 8}};
    for (const auto& c : cases)
    {
        const std::vector<float> values = {1.0f, 1.0f + c.range};
        PackedFloatVector packed;
        packed.PackFloats(values.data(), 1, 4, 2, 8, true);
        EXPECT_EQ(packed.m_BitSize, c.bits) << c.range;
    }
}

// Both quaternions describe the same rotation, but the signs matter when keys are interpolated, so
// the packing must not fold them into one. Each takes 4 bytes.
TEST(PackedVectors, AQuaternionAndItsNegationPackApartAndComeBack)
{
    const Quaternionf q = Quaternionf(0.1f, -0.7f, 0.2f, 0.6782330f);
    const Quaternionf qs[2] = {q, Quaternionf(-q.x, -q.y, -q.z, -q.w)};
    PackedQuatVector packed;
    packed.PackQuats(qs, 2);
    ASSERT_EQ(packed.m_Data.size(), 8u);
    EXPECT_NE(std::memcmp(packed.m_Data.data(), packed.m_Data.data() + 4, 4), 0);
    Quaternionf out[2];
    packed.UnpackQuats(out);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(out[i].x, qs[i].x, 0.005f);
        EXPECT_NEAR(out[i].y, qs[i].y, 0.005f);
        EXPECT_NEAR(out[i].z, qs[i].z, 0.005f);
        EXPECT_NEAR(out[i].w, qs[i].w, 0.005f);
    }
}

// Weights are stored in steps of 1/31 and the sum is held at 31, so what can be derived is left
// out. Two halves become 15 and 16, and the zeros after them are not stored. Four quarters store
// 7, 7, 7, since 0.25 x 31 = 7.75 is cut to 7, and the fourth comes back as 31 - 21 = 10. All-zero
// weights come back as full weight on the first bone.
TEST(PackedVectors, WeightsPackAsThirtyFirsts)
{
    const struct
    {
        BoneInfluence in;
        std::vector<uint32_t> weights;
        std::vector<uint32_t> bones;
        float out[4];
    } cases[] = {
        {{{0.5f, 0.5f, 0, 0}, {3, 4, 0, 0}}, {15, 16}, {3, 4}, {15 / 31.0f, 16 / 31.0f, 0, 0}},
        {{{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}}, {7, 7, 7}, {1, 2, 3, 4}, {7 / 31.0f, 7 / 31.0f, 7 / 31.0f, 10 / 31.0f}},
        {{{0, 0, 0, 0}, {6, 0, 0, 0}}, {31}, {6}, {1, 0, 0, 0}},
        {{{1, 0, 0, 0}, {2, 0, 0, 0}}, {31}, {2}, {1, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        MeshPtr mesh = NewMesh();
        const Vector3f p(0, 0, 0);
        mesh->SetVertices(&p, 1);
        mesh->SetBoneWeights(&c.in, 1);
        CompressedMesh compressed;
        compressed.Compress(*mesh, 1);
        std::vector<uint32_t> w(compressed.m_Weights.m_NumItems), b(compressed.m_BoneIndices.m_NumItems);
        compressed.m_Weights.UnpackInts(w.data());
        compressed.m_BoneIndices.UnpackInts(b.data());
        EXPECT_EQ(w, c.weights);
        EXPECT_EQ(b, c.bones);
        MeshPtr back = NewMesh();
        // A null result means success; otherwise Decompress returns something to report.
        ASSERT_EQ(compressed.Decompress(*back), nullptr);
        ASSERT_EQ(back->GetSkin().size(), 1u);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(back->GetSkin()[0].weight[i], c.out[i]) << i;
    }
}

TEST(PackedVectors, NormalsComeBackWithTheirSignAndNormalisedWhenTooLong)
{
    MeshPtr mesh = NewMesh();
    const Vector3f p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(p, 3);
    const Vector3f n[3] = {{1, 0, 0}, {0.6f, 0.0f, -0.8f}, {0.7071f, 0.7071f, 0}};
    mesh->SetNormals(n, 3);
    CompressedMesh compressed;
    compressed.Compress(*mesh, 1);
    std::vector<uint32_t> signs(3);
    compressed.m_NormalSigns.UnpackInts(signs.data());
    EXPECT_EQ(signs, (std::vector<uint32_t>{0, 0, 0})); // z = 0 has sign 0
    MeshPtr back = NewMesh();
    ASSERT_EQ(compressed.Decompress(*back), nullptr);
    const auto out = back->GetVertexData().GetNormalCursor();
    EXPECT_NEAR(out[1].z, -0.8f, 0.02f);
    // Here x and y alone nearly fill the unit length, 0.7071 squared twice being 0.99998, so
    // rounding can push them past 1. Sign 0 stands for zero or negative z, hence the one-sided
    // check.
    EXPECT_LE(out[2].z, 0.0f);
    EXPECT_NEAR(Magnitude(out[2]), 1.0f, 0.02f);
}

// Losing the UVs must be reported in the log and leave the packed UVs empty, not half filled.
TEST(PackedVectors, OnlySecondUvSetIsDroppedWithAnError)
{
    MeshPtr mesh = NewQuad();
    const std::vector<Vector2f> uv(4, Vector2f(0.5f, 0.5f));
    mesh->SetUv(1, uv.data(), 4);
    LogCapture log;
    CompressedMesh compressed;
    compressed.Compress(*mesh, 2);
    EXPECT_TRUE(log.Contains("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped."));
    EXPECT_EQ(compressed.m_UV.m_NumItems, 0u);
}

// Times are stored as differences in hundredths of a second: 0, 0.5 and 1 become 0, 50, 50 and add
// up to the same floats again.
TEST(CompressedCurves, KeyTimesPackAsHundredthDifferences)
{
    QuaternionCurve curve;
    QuaternionCurve::Keyframe keys[3];
    const float times[3] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        keys[i].time = times[i];
        keys[i].value = Quaternionf(0, 0, 0, 1);
        keys[i].inSlope = keys[i].outSlope = Quaternionf(0.1f * float(i), 0, 0, 0);
    }
    // A slope unlike the others, placed in the last key, shows that in and out slopes are not
    // swapped or cut short.
    keys[2].outSlope = Quaternionf(0, 1, 0, 0);
    curve.Assign(keys, keys + 3);
    curve.m_PreInfinity = 2;
    CompressedQuaternionCurve compressed;
    ASSERT_TRUE(compressed.CompressFrom(curve));
    std::vector<uint32_t> deltas(3);
    compressed.m_Times.UnpackInts(deltas.data());
    EXPECT_EQ(deltas, (std::vector<uint32_t>{0, 50, 50}));
    // 3 keys x 2 slopes x 4 components.
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 24u);
    QuaternionCurve back;
    ASSERT_TRUE(compressed.DecompressTo(back));
    ASSERT_EQ(back.GetKeyCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.GetKey(i).time, times[i]);
    EXPECT_NEAR(back.GetKey(2).outSlope.y, 1.0f, 0.05f);
    EXPECT_EQ(back.m_PreInfinity, 2);
}

// The packed differences are unsigned, so a first time of -0.5 cannot be stored and becomes 0. The
// gap of 1.5 to the next key is kept, which moves the whole curve later by half a second.
TEST(CompressedCurves, AKeyBeforeZeroComesBackShiftedToZero)
{
    QuaternionCurve curve;
    QuaternionCurve::Keyframe keys[2];
    keys[0].time = -0.5f;
    keys[0].value = Quaternionf(0, 0, 0, 1);
    keys[1].time = 1.0f;
    keys[1].value = Quaternionf(0, 0, 0, 1);
    curve.Assign(keys, keys + 2);
    CompressedQuaternionCurve compressed;
    ASSERT_TRUE(compressed.CompressFrom(curve));
    EXPECT_EQ(compressed.m_Times.m_NumItems, 2u);
    QuaternionCurve back;
    ASSERT_TRUE(compressed.DecompressTo(back));
    ASSERT_EQ(back.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(back.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(back.GetKey(1).time, 1.5f);
}

// The times are sound, two items of 8 bits in 2 bytes, but the values hold half the bytes their
// count calls for. Decompression must refuse this before reading past the data, and leave the
// curve without keys.
TEST(CompressedCurves, InconsistentMembersAreRefused)
{
    CompressedQuaternionCurve compressed;
    compressed.m_Times.m_NumItems = 2;
    compressed.m_Times.m_BitSize = 8;
    compressed.m_Times.m_Data.resize_initialized(2);
    compressed.m_Values.m_NumItems = 2;
    compressed.m_Values.m_Data.resize_initialized(4); // 8 needed
    compressed.m_Slopes.m_NumItems = 8;
    QuaternionCurve curve;
    EXPECT_FALSE(compressed.DecompressTo(curve));
    EXPECT_EQ(curve.GetKeyCount(), 0);
}
