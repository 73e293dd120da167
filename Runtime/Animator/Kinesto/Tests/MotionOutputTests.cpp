/*
 * Checks how motion records are blended, copied, overridden, added and cleared, and which parts
 * the two flags and the human mask let through. Records come from a generator that gives the same
 * bits for the same argument, so calling it again yields the untouched state to compare with.
 * Plain blends rebuild the output from nothing, while the layer operations work on a record that
 * already holds values.
 */
#include "Runtime/Animator/Kinesto/HumanPose.h"
#include "Runtime/Animator/Kinesto/MotionOutput.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kinesto;

namespace
{
MotionOutput SomeMotion(float k)
{
    MotionOutput m;
    xform* all[] = {&m.m_DX, &m.m_MotionX, &m.m_MotionStartX, &m.m_MotionStopX, &m.m_PrevRootX, &m.m_PrevLeftFootX, &m.m_PrevRightFootX, &m.m_TargetX};
    for (int i = 0; i < 8; ++i)
    {
        // The index varies the transforms within a record, so mixing up two members shows: for k =
        // 2 the first translation is (2, -2, 1) and the second (3, -2, 1).
        all[i]->t = float4(k + float(i), -k, 0.5f * k, 0);
        all[i]->q = QuatNormalize(float4(0.1f * k, 0.05f * float(i), 0.2f, 1));
        // The negative z lane lets the layer test below see which record's sign wins.
        all[i]->s = float4(1, 2, -1, 1);
    }
    m.m_GravityWeight = k;
    return m;
}

HumanPoseMask FullMask()
{
    HumanPoseMask mask;
    FullBodyMask(mask);
    return mask;
}

// Byte equality, stricter than ==: an untouched transform has to keep its exact bits.
bool Same(const xform& a, const xform& b) { return std::memcmp(&a, &b, sizeof(xform)) == 0; }
} // namespace

TEST(MotionOutputs, BlendsWeighTheSelectedParts)
{
    MotionOutput out = SomeMotion(3);
    // With a count of zero the null arrays have nothing to supply, and the old contents of `out`
    // must give way to the identity.
    MotionOutputBlend(out, nullptr, nullptr, 0, true, true, FullMask());
    EXPECT_EQ(out.m_DX.q, float4(0, 0, 0, 1));
    EXPECT_EQ(out.m_TargetX.t, float4(0, 0, 0, 0));
    EXPECT_EQ(out.m_GravityWeight, 0.0f);

    // q and -q are one rotation.
    MotionOutput a = SomeMotion(1), b = a;
    // Half of q plus half of -q cancels to zero unless one is flipped first.
    b.m_DX.q = -a.m_DX.q;
    const MotionOutput* pair[] = {&a, &b};
    const float halves[] = {0.5f, 0.5f};
    MotionOutputBlend(out, pair, halves, 2, true, false, FullMask());
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(out.m_DX.q[lane], a.m_DX.q[lane], 1e-6f);
    EXPECT_EQ(out.m_DX.s, float4(1, 1, 1, 1)) << "scales are not blended";
    // An unselected part is not kept by this blend: it ends as four zero lanes, which is not a
    // usable rotation.
    EXPECT_EQ(out.m_PrevRootX.q, float4(0, 0, 0, 0)) << "not selected without a human";

    // The missing weight pulls toward the identity; translations are not renormalised.
    MotionOutput c = SomeMotion(1), d = SomeMotion(2);
    c.m_GravityWeight = 1;
    d.m_GravityWeight = 0;
    const MotionOutput* light[] = {&c, &d};
    const float fifths[] = {0.2f, 0.2f};
    MotionOutputBlend(out, light, fifths, 2, true, false, FullMask());
    // The gravity weight is divided by the total weight: (0.2 * 1 + 0.2 * 0) / 0.4 = 0.5.
    EXPECT_NEAR(out.m_GravityWeight, 0.5f, 1e-6f);
    // Translations are left as the bare weighted sum: 0.2 * 2 + 0.2 * 3 = 1, not 2.5.
    EXPECT_NEAR(out.m_MotionX.t.x, 0.2f * c.m_MotionX.t.x + 0.2f * d.m_MotionX.t.x, 1e-6f);
    // The weights add up to 0.4, so the identity gets the remaining 0.6 before normalising.
    const float4 sum = c.m_MotionX.q * 0.2f + d.m_MotionX.q * 0.2f + float4(0, 0, 0, 0.6f);
    const float4 expected = QuatNormalize(sum);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(out.m_MotionX.q[lane], expected[lane], 1e-6f);
}

// Without root motion, a humanoid's mask decides: no root bit leaves the delta, gravity weight and
// target alone; a mask lacking a leg muscle leaves the previous root and feet alone.
TEST(MotionOutputs, TheSelectorsKeepUnselectedPartsAsTheyWere)
{
    HumanPoseMask noRoot = FullMask();
    // Bit 0 of the mask is the root.
    noRoot.word0 &= ~1u;
    HumanPoseMask noToe = FullMask();
    noToe.word0 &= ~(1u << (kMaskMuscleBit + 25)); // the left toes
    const MotionOutput layer = SomeMotion(2);
    // 0 copies, 1 overrides and 2 adds; the selection rules must be the same for the three.
    for (int op = 0; op < 3; ++op)
    {
        SCOPED_TRACE(op);
        MotionOutput acc = SomeMotion(1), other = SomeMotion(1);
        auto run = [&](MotionOutput& m, const HumanPoseMask& mask) {
            if (op == 0)
                MotionOutputCopy(m, layer, false, true, mask);
            else if (op == 1)
                MotionOutputBlendOverride(m, layer, 0.5f, false, true, mask);
            else
                MotionOutputBlendAdditive(m, layer, 0.5f, false, true, mask);
        };
        run(acc, noRoot);
        EXPECT_TRUE(Same(acc.m_DX, SomeMotion(1).m_DX));
        EXPECT_TRUE(Same(acc.m_TargetX, SomeMotion(1).m_TargetX));
        EXPECT_EQ(acc.m_GravityWeight, 1.0f);
        EXPECT_TRUE(Same(acc.m_MotionX, SomeMotion(1).m_MotionX)) << "no root motion: no motion frames";
        EXPECT_FALSE(Same(acc.m_PrevLeftFootX, SomeMotion(1).m_PrevLeftFootX)) << "both legs are in the mask";
        run(other, noToe);
        EXPECT_TRUE(Same(other.m_PrevRootX, SomeMotion(1).m_PrevRootX));
        // The root bit is still set in this mask, so the target is written although the leg is
        // incomplete.
        EXPECT_FALSE(Same(other.m_TargetX, SomeMotion(1).m_TargetX));
    }
}

TEST(MotionOutputs, LayerBlends)
{
    const MotionOutput layer = SomeMotion(2);
    MotionOutput copy = SomeMotion(1);
    // Blending and renormalising could change the last bits, yet at full weight the layer's bits
    // are expected unchanged.
    MotionOutputBlendOverride(copy, layer, 1.0f, true, true, FullMask());
    // Weight 1 is an exact copy.
    EXPECT_TRUE(Same(copy.m_DX, layer.m_DX) && Same(copy.m_MotionStopX, layer.m_MotionStopX) && Same(copy.m_PrevRightFootX, layer.m_PrevRightFootX) &&
                Same(copy.m_TargetX, layer.m_TargetX));
    EXPECT_EQ(copy.m_GravityWeight, layer.m_GravityWeight);

    MotionOutput acc = SomeMotion(1);
    MotionOutput flipped = layer;
    // Opposite signs to the accumulated (1, 2, -1) in x and z, so the tie at 0.5 shows whose sign
    // is kept.
    flipped.m_DX.s = float4(-1, 2, 1, 1);
    MotionOutputBlendOverride(acc, flipped, 0.5f, true, false, FullMask());
    EXPECT_GT(acc.m_DX.s.x, 0) << "at 0.5 the sign is the accumulated record's";
    EXPECT_LT(acc.m_DX.s.z, 0);
    EXPECT_NEAR(acc.m_GravityWeight, 1.5f, 1e-6f);

    MotionOutput same = SomeMotion(1);
    // A default record adds nothing: rotations may shift by rounding, but scales and the gravity
    // weight must stay exact.
    MotionOutput identity;
    MotionOutputBlendAdditive(same, identity, 0.7f, true, true, FullMask());
    const MotionOutput before = SomeMotion(1);
    for (const auto& [x, y] : {std::pair{&same.m_DX, &before.m_DX}, std::pair{&same.m_TargetX, &before.m_TargetX}})
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_NEAR(x->t[lane], y->t[lane], 1e-6f);
            EXPECT_NEAR(x->q[lane], y->q[lane], 1e-6f);
            EXPECT_EQ(x->s[lane], y->s[lane]);
        }
    EXPECT_EQ(same.m_GravityWeight, 1.0f);
    MotionOutputClear(same);
    // A cleared scale is one, not zero, so the cleared transform is the identity.
    EXPECT_EQ(same.m_TargetX.s, float4(1, 1, 1, 1));
    EXPECT_EQ(same.m_GravityWeight, 0.0f);
}
