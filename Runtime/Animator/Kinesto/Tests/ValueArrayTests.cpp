/*
 * Checks value arrays, which keep each kind of value in its own section, reached through a layout.
 * The blending and copying tests build several Values objects, fill sections by hand and run an
 * operation into another object under a mask. The expected numbers fix the rules per kind: floats
 * and positions combine by sums, scales by products of powers, rotations as quaternions, and ints
 * by picking one source. Outputs are changed in place, so within a test later calls start from
 * what earlier ones left unless a value is reset.
 */
#include "Runtime/Animator/Kinesto/ValueArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <zlib.h>

using namespace kinesto;

namespace
{
// The inner call with Z_NULL gives zlib's starting value. strlen leaves the terminating zero out
// of the hash.
uint32_t Crc(const char* name) { return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)))); }

// A layout of the given kinds, with its values and a mask selecting everything.
struct Values
{
    // The layout comes first because both the values and the mask are sized from it. The mask
    // starts fully set, so a test that passes it unchanged restricts nothing.
    explicit Values(std::initializer_list<uint32_t> types) : allocator(kMemAnimation)
    {
        std::vector<uint32_t> v(types);
        layout = CreateValueArrayConstantFromTypes(v.data(), uint32_t(v.size()), allocator);
        values = CreateValueArray(*layout, allocator);
        mask = CreateValueArrayMask(*layout, allocator);
        ValueArrayMaskSet(*mask, true);
    }
    // Releases in the reverse order of creation, through the allocator that made the records; as a
    // member, it is still alive while this body runs.
    ~Values()
    {
        DestroyValueArrayMask(mask, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(layout, allocator);
    }
    memory::KinestoAllocator allocator;
    ValueArrayConstant* layout = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;
};
} // namespace

TEST(ValueArray, LayoutsIndexEachKindOnItsOwn)
{
    Values v({kFloatType, kPositionType, kFloatType, kTriggerType, kBoolType, kQuaternionType, 99});
    // Each entry counts earlier entries of the same section. The second float gets 1, and the bool
    // also gets 1 because the trigger before it took slot 0 of the shared section. The unknown
    // type 99 is accepted and gets 0.
    const uint32_t expected[] = {0, 0, 1, 0, 1, 0, 0};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(v.layout->m_ValueArray[i].m_Index, expected[i]) << i;
    EXPECT_EQ(v.values->m_FloatCount, 2u);
    EXPECT_EQ(v.values->m_BoolCount, 2u) << "bools and triggers share a section";
    EXPECT_EQ(v.values->m_PositionCount, 1u);
    // New rotations start as the identity, not as four zeros, so an array nobody has written still
    // holds valid rotations.
    EXPECT_EQ(v.values->m_QuaternionValues[0], float4(0, 0, 0, 1));
    EXPECT_EQ(v.values->m_PositionValues[0], float4(0, 0, 0, 0));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.values->m_PositionValues.Get()) % 16, 0u);
    EXPECT_EQ(v.mask->m_BoolCount, 0u) << "masks never select bools";
    EXPECT_EQ(v.mask->m_FloatCount, 2u);

    memory::KinestoAllocator a(kMemAnimation);
    ValueArrayConstant* same = CreateValueArrayConstantFrom(kScaleType, 3, a);
    EXPECT_EQ(same->m_ValueArray[2].m_Index, 2u);
    EXPECT_EQ(same->m_ValueArray[2].m_Type, uint32_t(kScaleType));
    // The second argument limits the copy to the leading entries, here 2 of 7.
    ValueArrayConstant* copy = CopyValueArrayConstant(*v.layout, 2, a);
    EXPECT_EQ(copy->m_Count, 2u);
    EXPECT_EQ(copy->m_ValueArray[1].m_Type, uint32_t(kPositionType));
    DestroyValueArrayConstant(copy, a);
    DestroyValueArrayConstant(same, a);
    // Destroying null is allowed, so cleanup code needs no check of its own.
    DestroyValueArrayConstant(nullptr, a);
    DestroyValueArray(nullptr, a);
}

TEST(ValueArray, LookupsAndTheBuiltInNames)
{
    Values v({kFloatType, kFloatType, kInt32Type});
    v.layout->m_ValueArray[0].m_ID = 7;
    v.layout->m_ValueArray[1].m_ID = 9;
    v.layout->m_ValueArray[2].m_ID = 9;
    EXPECT_EQ(FindValueIndex(v.layout, 9), 1) << "the first of two";
    EXPECT_EQ(FindValueIndex(v.layout, 8), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 7), -1);
    EXPECT_EQ(GetValueTypeNameID(kGravityWeightValueName), 0x7d7fbe84u);
    EXPECT_STREQ(GetValueNameTable()[kGravityWeightValueName].name, "GravityWeight");
    // The function takes a position in the built-in name table and returns the CRC-32 of the name
    // there. The three positions sampled guard against entries being inserted or reordered.
    EXPECT_EQ(GetValueTypeNameID(0), Crc("T"));
    EXPECT_EQ(GetValueTypeNameID(102), Crc("DynamicCurve"));
    EXPECT_EQ(GetValueTypeNameID(67), Crc("LeftFoot.WeightT"));
}

TEST(ValueArray, BlendsWeighFloatsWithoutNormalising)
{
    Values a({kFloatType}), b({kFloatType}), d({kFloatType}), out({kFloatType});
    a.values->m_FloatValues[0] = 3.0f;
    b.values->m_FloatValues[0] = 1.0f;
    d.values->m_FloatValues[0] = -1.0f;
    const ValueArray* sources[] = {a.values, b.values};
    const struct
    {
        float w0, w1;
        bool defaults;
        // With weights 0.3 and 0.5 the sum is 0.9 + 0.5 = 1.4. Defaults take the missing 0.2 of
        // weight: 1.4 + 0.2 * -1 = 1.2. Weights of 0.6 each already exceed 1, so no default is
        // mixed in, and 1.8 + 0.6 = 2.4 is not scaled back.
        float expected;
    } cases[] = {{0.3f, 0.5f, true, 1.2f}, {0.3f, 0.5f, false, 1.4f}, {0.6f, 0.6f, true, 2.4f}};
    for (const auto& c : cases)
    {
        const float weights[] = {c.w0, c.w1};
        ValueArrayBlend(c.defaults ? d.values : nullptr, *out.values, sources, weights, 2, *out.mask);
        EXPECT_NEAR(out.values->m_FloatValues[0], c.expected, 1e-6f) << c.w0 << " " << c.defaults;
    }
}

TEST(ValueArray, BlendsOfScalesRotationsAndInts)
{
    Values a({kScaleType, kQuaternionType, kInt32Type}), b({kScaleType, kQuaternionType, kInt32Type}), out({kScaleType, kQuaternionType, kInt32Type});
    a.values->m_ScaleValues[0] = float4(2, -4, 8, 1);
    b.values->m_ScaleValues[0] = float4(-3, 3, -3, 1);
    const float half = std::sqrt(0.5f);
    a.values->m_QuaternionValues[0] = float4(0, 0, half, half);
    b.values->m_QuaternionValues[0] = float4(0, 0, -half, -half); // the same rotation, other hemisphere
    a.values->m_IntValues[0] = 4;
    b.values->m_IntValues[0] = 5;
    const ValueArray* sources[] = {a.values, b.values};
    const float weights[] = {0.6f, 0.6f};
    // The rotations are q and -q with equal weights, so a plain weighted sum would cancel to zero.
    // The blend must bring them into one hemisphere first.
    ValueArrayBlend(nullptr, *out.values, sources, weights, 2, *out.mask);
    const float4 s = out.values->m_ScaleValues[0];
    // Magnitudes and signs are handled apart, since a fractional power of a negative number is not
    // real. The magnitude is 2^0.6 * 3^0.6, and the signs (-, +, -) match b, the last source.
    EXPECT_LT(s.x, 0);
    EXPECT_GT(s.y, 0);
    EXPECT_LT(s.z, 0) << "the signs are the last factor's";
    EXPECT_NEAR(std::fabs(s.x), std::pow(2.0f, 0.6f) * std::pow(3.0f, 0.6f), 1e-4f);
    const float4 q = out.values->m_QuaternionValues[0];
    // Absolute values, because q and -q are the same rotation and either may come out.
    EXPECT_NEAR(std::fabs(q.z), half, 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), half, 1e-5f);
    EXPECT_EQ(out.values->m_IntValues[0], 4) << "equal weights: the earlier source";

    // No weight at all: the rest goes to the identity.
    const float none[] = {0.0f, 0.0f};
    // With zero weight the result is a valid pose and not a collapsed one: a scale of 1 and the
    // identity rotation, even though no defaults were passed.
    ValueArrayBlend(nullptr, *out.values, sources, none, 2, *out.mask);
    EXPECT_EQ(out.values->m_QuaternionValues[0], float4(0, 0, 0, 1));
    EXPECT_EQ(out.values->m_ScaleValues[0], float4(1, 1, 1, 1));
}

TEST(ValueArray, LayerBlendsOverrideOrAdd)
{
    Values d({kScaleType, kInt32Type, kFloatType}), src({kScaleType, kInt32Type, kFloatType}), out({kScaleType, kInt32Type, kFloatType});
    Values notWritten({kScaleType, kInt32Type, kFloatType});
    out.values->m_ScaleValues[0] = float4(3, 3, -3, 1);
    src.values->m_ScaleValues[0] = float4(2, -4, 8, 1);
    src.values->m_IntValues[0] = 9;
    out.values->m_IntValues[0] = 1;
    // A clear flag means the output already holds a value from a lower layer, so the blend starts
    // from that and not from d.
    ValueArrayMaskSet(*notWritten.mask, false);
    ValueArrayLayerBlend(*d.values, *src.values, *src.mask, 0.25f, false, *out.values, *notWritten.mask);
    const float4 s = out.values->m_ScaleValues[0];
    EXPECT_NEAR(s.x, std::pow(3.0f, 0.75f) * std::pow(2.0f, 0.25f), 1e-5f);
    EXPECT_NEAR(s.y, std::pow(3.0f, 0.75f) * std::pow(4.0f, 0.25f), 1e-5f);
    // At weight 0.25 the base in out keeps its signs, so z stays negative even though the source
    // has +8. The magnitude is 3^0.75 * 8^0.25.
    EXPECT_NEAR(s.z, -std::pow(3.0f, 0.75f) * std::pow(8.0f, 0.25f), 1e-5f);
    EXPECT_EQ(out.values->m_IntValues[0], 1);

    out.values->m_ScaleValues[0] = float4(3, 3, -3, 1);
    // The base is reset above because the previous call overwrote it. At 0.75 the signs switch to
    // the source's (+, -, +), and the int switches to 9.
    ValueArrayLayerBlend(*d.values, *src.values, *src.mask, 0.75f, false, *out.values, *notWritten.mask);
    EXPECT_GT(out.values->m_ScaleValues[0].x, 0);
    EXPECT_LT(out.values->m_ScaleValues[0].y, 0);
    EXPECT_GT(out.values->m_ScaleValues[0].z, 0) << "past half the source's signs";
    EXPECT_EQ(out.values->m_IntValues[0], 9);

    out.values->m_IntValues[0] = 1;
    ValueArrayLayerBlend(*d.values, *src.values, *src.mask, 0.5f, false, *out.values, *notWritten.mask);
    EXPECT_EQ(out.values->m_IntValues[0], 1) << "0.5 keeps the base";
    // An int cannot be mixed, so the source replaces it once the weight exceeds 0.5. Additive mode
    // follows the same rule: the result is 9, not 1 + 9.
    ValueArrayLayerBlend(*d.values, *src.values, *src.mask, 0.51f, true, *out.values, *notWritten.mask);
    EXPECT_EQ(out.values->m_IntValues[0], 9);

    // Not written yet: the base is the default; afterwards the flag is clear.
    ValueArrayMaskSet(*notWritten.mask, true);
    d.values->m_FloatValues[0] = 10;
    out.values->m_FloatValues[0] = 100;
    src.values->m_FloatValues[0] = 20;
    // With the flag set, the 100 in out is ignored and the default 10 is the base: 10 * 0.5 + 20 *
    // 0.5 = 15. Clearing the flag afterwards makes the next layer build on 15, so the additive
    // call gives 15 + 0.5 * 20 = 25.
    ValueArrayLayerBlend(*d.values, *src.values, *src.mask, 0.5f, false, *out.values, *notWritten.mask);
    EXPECT_EQ(out.values->m_FloatValues[0], 15.0f);
    EXPECT_FALSE(notWritten.mask->m_FloatValues[0]);
    ValueArrayLayerBlend(*d.values, *src.values, *src.mask, 0.5f, true, *out.values, *notWritten.mask);
    EXPECT_EQ(out.values->m_FloatValues[0], 25.0f) << "additive adds the weighted value";
}

TEST(ValueArray, MasksKeepValuesAndCopiesKeepKinds)
{
    Values src({kFloatType, kInt32Type, kFloatType}), dst({kFloatType, kInt32Type, kFloatType});
    src.values->m_FloatValues[0] = 1;
    src.values->m_FloatValues[1] = 2;
    src.values->m_IntValues[0] = 3;
    ValueArrayMaskSet(*dst.mask, false);
    dst.mask->m_FloatValues[1] = true;
    ValueArrayCopyMasked(*src.values, *dst.values, *dst.mask);
    EXPECT_EQ(dst.values->m_FloatValues[0], 0.0f) << "a clear flag is never written";
    EXPECT_EQ(dst.values->m_FloatValues[1], 2.0f);
    EXPECT_EQ(dst.values->m_IntValues[0], 0);
    const ValueArray* sources[] = {src.values};
    const float weights[] = {1.0f};
    // Even a source at full weight leaves the unmasked float alone, so a blend honours the mask
    // just as the copy does.
    ValueArrayBlend(nullptr, *dst.values, sources, weights, 1, *dst.mask);
    EXPECT_EQ(dst.values->m_FloatValues[0], 0.0f);

    // Maps that link a float to an int copy nothing; matching kinds copy.
    Values other({kInt32Type, kFloatType});
    // A gather map is indexed by destination and holds source positions in the layout. Both links
    // here join different kinds, so neither writes.
    const int32_t gather[] = {0, 1};   // destination 0 (int) <- source 0 (float): refused
    ValueArrayGather(*src.layout, *src.values, *other.layout, *other.values, gather);
    EXPECT_EQ(other.values->m_IntValues[0], 0);
    EXPECT_EQ(other.values->m_FloatValues[0], 0.0f) << "source 1 is an int";
    // A remap map runs the other way: indexed by source, holding destination positions, with -1
    // for a source that goes nowhere. Both links now join equal kinds.
    const int32_t remap[] = {1, 0, -1}; // source 0 (float) -> destination 1 (float); source 1 (int) -> destination 0 (int)
    ValueArrayCopyRemapped(*src.layout, *src.values, *other.layout, *other.values, remap);
    EXPECT_EQ(other.values->m_FloatValues[0], 1.0f);
    EXPECT_EQ(other.values->m_IntValues[0], 3);

    ValueArrayMaskNot(*dst.mask);
    EXPECT_TRUE(dst.mask->m_FloatValues[0]);
    // The mask operations take the mask to change first and the operand second, the reverse of
    // ValueArrayCopyMasked, which takes the source first.
    ValueArrayMaskAnd(*dst.mask, *src.mask);
    EXPECT_TRUE(dst.mask->m_IntValues[0]);
    ValueArrayMaskSet(*src.mask, false);
    ValueArrayMaskCopy(*dst.mask, *src.mask);
    EXPECT_FALSE(dst.mask->m_FloatValues[0]);
    src.mask->m_FloatValues[1] = true;
    ValueArrayMaskOr(*dst.mask, *src.mask);
    EXPECT_TRUE(dst.mask->m_FloatValues[1]);
    EXPECT_FALSE(dst.mask->m_FloatValues[0]);
}

TEST(ValueArray, SubtractingAReferenceAndAddingItBackGivesTheValue)
{
    Values ref({kPositionType, kQuaternionType, kScaleType}), v({kPositionType, kQuaternionType, kScaleType}),
        out({kPositionType, kQuaternionType, kScaleType});
    ref.values->m_PositionValues[0] = float4(1, 2, 3, 0);
    ref.values->m_QuaternionValues[0] = QuatNormalize(float4(0.1f, 0.2f, 0.3f, 0.9f));
    ref.values->m_ScaleValues[0] = float4(2, 4, 0.5f, 1);
    v.values->m_PositionValues[0] = float4(4, 4, 4, 0);
    v.values->m_QuaternionValues[0] = QuatNormalize(float4(-0.3f, 0.1f, 0.4f, 0.8f));
    v.values->m_ScaleValues[0] = float4(6, 2, 1, 1);
    // out = ref, then add (v − ref) with weight 1: v again.
    ValueArrayCopy(*ref.values, *out.values);
    // Applies the difference between the first two arguments to out, scaled by the weight.
    // Position x is 1 + (4 - 1) = 4, and scale x is 2 * (6 / 2) = 6.
    ValueArrayAdd(*v.values, *ref.values, *out.values, 1.0f, *out.mask);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(out.values->m_PositionValues[0][c], v.values->m_PositionValues[0][c], 1e-5f);
        EXPECT_NEAR(out.values->m_ScaleValues[0][c], v.values->m_ScaleValues[0][c], 1e-5f);
    }
    // The two rotations turn about different axes, and quaternion products depend on order, so
    // this holds only if the difference is taken and applied on matching sides.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(out.values->m_QuaternionValues[0][c], v.values->m_QuaternionValues[0][c], 1e-5f);
    // Subtracts the first argument from the second in place, so v now holds the difference.
    // Positions subtract, 4 - 1 = 3, while scales divide: 6 / 2 = 3 and 1 / 0.5 = 2.
    ValueArraySub(*ref.values, *v.values, *v.mask);
    EXPECT_EQ(v.values->m_PositionValues[0], float4(3, 2, 1, 0));
    EXPECT_NEAR(v.values->m_ScaleValues[0].x, 3.0f, 1e-6f);
    EXPECT_NEAR(v.values->m_ScaleValues[0].z, 2.0f, 1e-6f);
}
