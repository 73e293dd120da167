/*
 * Tests the human pose code from the names of clip value slots, through finger bones, to the
 * operations on whole poses. HandRig supplies a tiny skeleton for the finger tests, and
 * SomePose(k) makes poses that differ by k, so a result can be traced to the pose it came from.
 * The pose operations are checked against such poses, either bit for bit with SameBits, where
 * nothing may change, or lane by lane with ExpectNear. Several tests start from a filled output
 * pose, so that values left over from before would show.
 */
#include "Runtime/Animator/Kinesto/HumanPose.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace kinesto;

// Slots run in blocks: 0-6 motion, 7-13 root, 14-41 four goals of seven values each, 42-93
// muscles, then twenty finger values for each hand. Slot 24 is 14 + 7 + 3, the second goal's
// fourth value, hence RightFootQ.x; slot 78 is 42 + 36, so it has the name of muscle 36.
TEST(HumanNames, ClipValueNamesBySlot)
{
    const struct
    {
        int slot;
        const char* name;
    } cases[] = {
        {0, "MotionT.x"},
        {6, "MotionQ.w"},
        {13, "RootQ.w"},
        {14, "LeftFootT.x"},
        {24, "RightFootQ.x"},
        {41, "RightHandQ.w"},
        {42, "Spine Front-Back"},
        {78, "Left Arm Down-Up"},
        {93, "Right Hand In-Out"},
        {94, "LeftHand.Thumb.1 Stretched"},
        {95, "LeftHand.Thumb.Spread"},
        {113, "LeftHand.Little.3 Stretched"},
        {114, "RightHand.Thumb.1 Stretched"},
        {133, "RightHand.Little.3 Stretched"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MuscleClipValueName(c.slot), c.name) << c.slot;
    // One past the last slot gives an empty string, not a null pointer.
    EXPECT_STREQ(MuscleClipValueName(134), "");
    EXPECT_STREQ(HumanBoneName(17), "LeftHand");
    EXPECT_STREQ(HumanBoneName(23), "Jaw");
    EXPECT_STREQ(MuscleName(36), "Left Arm Down-Up");
    EXPECT_STREQ(HandFingerName(4), "Little");
    EXPECT_STREQ(HandFingerDoFName(1), "Spread");
}

// The index is sorted by hash and finds every slot by its name's CRC-32.
TEST(HumanNames, TheIndexIsSortedByHash)
{
    const MuscleClipValueEntry* index = GetMuscleClipValueIndex();
    EXPECT_EQ(index[0].slot, 92u) << "Right Hand Down-Up";
    EXPECT_EQ(index[1].slot, 0u);
    EXPECT_EQ(index[1].hash, 0x0934FEA1u) << "MotionT.x";
    EXPECT_EQ(index[2].slot, 34u) << "LeftHandQ.w";
    std::set<uint32_t> slots;
    for (int i = 0; i < kMuscleClipValueCount; ++i)
    {
        // Strictly less also proves that no two names share a hash, so a hash can stand for one
        // slot only.
        if (i > 0)
            EXPECT_LT(index[i - 1].hash, index[i].hash);
        slots.insert(index[i].slot);
        const char* name = MuscleClipValueName(int(index[i].slot));
        // The hash covers the characters of the name without the terminating zero.
        EXPECT_EQ(index[i].hash, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)))));
        EXPECT_EQ(FindMuscleClipValueSlot(index[i].hash), int(index[i].slot));
    }
    // As many different slots as entries means that no slot is listed twice.
    EXPECT_EQ(slots.size(), size_t(kMuscleClipValueCount));
    // One above the hash of MotionT.x: a hash that belongs to no name gives -1, not the nearest
    // entry.
    EXPECT_EQ(FindMuscleClipValueSlot(0x0934FEA2u), -1);
}

namespace
{
// A hand skeleton: the root, then three phalanges of the thumb and one of the index finger; the
// index finger's bone has axes with pre and post rotations.
struct HandRig
{
    kinesto::Node nodes[5];
    uint32_t ids[5] = {1, 2, 3, 4, 5};
    Axes axes[1];
    xform local[5];
    Skeleton skeleton;
    SkeletonPose pose;
    Hand hand;

    HandRig()
    {
        // Bones 1, 2 and 3 form a chain below the root, 0; bone 4 hangs from the root directly.
        for (int i = 1; i < 5; ++i)
            nodes[i].m_ParentId = i == 4 ? 0 : i - 1;
        axes[0].m_PreQ = QuatNormalize(float4(0.2f, 0, 0, 1));
        axes[0].m_PostQ = QuatNormalize(float4(0, 0.3f, 0, 1));
        axes[0].m_Limit.m_Min = float4(-1, -1, -1, 0);
        axes[0].m_Limit.m_Max = float4(1, 1, 1, 0);
        // Only bone 4 is given axes; the thumb bones keep the node's default and are posed without
        // any.
        nodes[4].m_AxesId = 0;
        skeleton.m_Count = skeleton.m_IDCount = 5;
        // The skeleton and the pose point into the rig's own arrays, so they are valid only as
        // long as the rig is.
        skeleton.m_Node.Set(nodes);
        skeleton.m_ID.Set(ids);
        skeleton.m_AxesCount = 1;
        skeleton.m_AxesArray.Set(axes);
        pose.m_Count = 5;
        pose.m_X.Set(local);
        for (xform& x : local)
            x.q = float4(0.5f, 0.5f, 0.5f, 0.5f); // a marker: untouched bones keep it
    }
};
} // namespace

TEST(HandPoses, FingerMusclesPoseThePresentBones)
{
    HandRig none;
    HandPose pose;
    // A muscle that is not zero, so a bone moved by mistake would lose its marker.
    pose.m_DoFArray[1] = 0.7f;
    HandPoseToSkeletonPose(none.hand, none.skeleton, pose, none.pose);
    for (const xform& x : none.local)
        EXPECT_EQ(x.q, float4(0.5f, 0.5f, 0.5f, 0.5f)) << "no finger bones: nothing moves";

    HandRig zero;
    // The bone index array holds three phalanges per finger: 0 and 1 are the thumb's first two,
    // and 3 is 1 * 3 + 0, the index finger's first. Entries not set here stay at -1, a missing
    // bone.
    zero.hand.m_HandBoneIndex[0] = 1;  // thumb, proximal
    zero.hand.m_HandBoneIndex[1] = 2;  // thumb, intermediate
    zero.hand.m_HandBoneIndex[3] = 4;  // index, proximal
    HandPose rest;
    HandPoseToSkeletonPose(zero.hand, zero.skeleton, rest, zero.pose);
    EXPECT_EQ(zero.local[1].q, float4(0, 0, 0, 1)) << "no axes: identity";
    // With all muscles at zero a bone with axes does not rest at the identity but at its pre
    // rotation times the inverse of its post rotation.
    const float4 expected = QuatNormalize(QuatMul(zero.axes[0].m_PreQ, QuatConj(zero.axes[0].m_PostQ)));
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(zero.local[4].q[lane], expected[lane], 1e-6f);
    EXPECT_EQ(zero.local[3].q, float4(0.5f, 0.5f, 0.5f, 0.5f)) << "the thumb's distal bone is missing";

    // The spread moves the proximal phalanx only; each phalanx takes its own stretch.
    HandPose spread;
    // Each finger has four values: first stretch, spread, second stretch, third stretch. The
    // thumb's start at 0, so its spread is 1 and its second stretch 2.
    spread.m_DoFArray[1] = 0.5f; // thumb spread
    spread.m_DoFArray[2] = 0.25f; // thumb second stretch
    HandPoseToSkeletonPose(zero.hand, zero.skeleton, spread, zero.pose);
    // Spread turns about y and stretch about z, with the muscle value put in beside a w of 1 and
    // then normalized: (0, 0.5, 0, 1) has length sqrt(1.25), so y is about 0.447.
    EXPECT_NEAR(zero.local[1].q.y, 0.5f / std::sqrt(1.25f), 1e-6f);
    EXPECT_EQ(zero.local[1].q.z, 0.0f);
    EXPECT_EQ(zero.local[2].q.y, 0.0f);
    EXPECT_NEAR(zero.local[2].q.z, 0.25f / std::sqrt(1.0625f), 1e-6f);

    HandPose copy;
    copy.m_Grab = 3;
    HandPoseCopyDoF(spread, copy);
    EXPECT_EQ(copy.m_DoFArray[2], 0.25f);
    EXPECT_EQ(copy.m_Grab, 3.0f) << "the values only";
    InitHandPose(copy);
    EXPECT_EQ(copy.m_Grab, 0.0f);
    EXPECT_EQ(copy.m_GrabX.q, float4(0, 0, 0, 1));
    InitHand(zero.hand);
    EXPECT_EQ(zero.hand.m_HandBoneIndex[3], -1);
}

namespace
{
// A pose with every part set apart from the defaults.
HumanPose SomePose(float k)
{
    HumanPose p;
    // The values scale with k, so SomePose(1) and SomePose(2) differ in translation, muscles and
    // fingers.
    p.m_RootX.t = float4(k, 2 * k, -k, 0);
    p.m_RootX.q = QuatNormalize(float4(0.1f * k, 0.2f, -0.3f, 1));
    // One scale lane is negative so that the tests see how each operation treats the sign.
    p.m_RootX.s = float4(1, -2, 1, 1);
    for (size_t g = 0; g < kGoalCount; ++g)
    {
        p.m_GoalArray[g].m_X.t = float4(float(g) + k, 1, 0.5f, 0);
        p.m_GoalArray[g].m_X.q = QuatNormalize(float4(0.3f, -0.1f * float(g), 0.2f * k, 1));
        p.m_GoalArray[g].m_WeightT = 0.25f;
    }
    // Muscles run through both signs: with k = 1, muscle 10 is -1/3 and muscle 50 is 1.
    for (size_t m = 0; m < kHumanDoFCount; ++m)
        p.m_DoFArray[m] = k * (float(m) - 20.0f) / 30.0f;
    for (size_t d = 0; d < kHandDoFCount; ++d)
    {
        p.m_LeftHandPose.m_DoFArray[d] = 0.01f * float(d) * k;
        p.m_RightHandPose.m_DoFArray[d] = -0.02f * float(d) * k;
    }
    // Look-at weight and grab are set so the tests can tell which operations leave them alone.
    p.m_LookAtWeight = float4(1, 2, 3, 4);
    p.m_LeftHandPose.m_Grab = 7;
    return p;
}

// Field by field, bit for bit (the records have padding).
template <typename T>
bool Bits(const T& a, const T& b)
{
    // Comparing bytes is stricter than ==, since 0 and -0 differ. It suits only types without
    // padding, whose bytes would be arbitrary.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
bool SameHand(const HandPose& a, const HandPose& b)
{
    return Bits(a.m_GrabX, b.m_GrabX) && Bits(a.m_DoFArray, b.m_DoFArray) && a.m_Override == b.m_Override && a.m_CloseOpen == b.m_CloseOpen &&
           a.m_InOut == b.m_InOut && a.m_Grab == b.m_Grab;
}
bool SameBits(const HumanPose& a, const HumanPose& b)
{
    bool same = Bits(a.m_RootX, b.m_RootX) && Bits(a.m_LookAtPosition, b.m_LookAtPosition) && Bits(a.m_LookAtWeight, b.m_LookAtWeight) &&
                Bits(a.m_DoFArray, b.m_DoFArray) && SameHand(a.m_LeftHandPose, b.m_LeftHandPose) && SameHand(a.m_RightHandPose, b.m_RightHandPose);
    for (size_t g = 0; g < kGoalCount; ++g)
        same = same && Bits(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X) && Bits(a.m_GoalArray[g].m_WeightT, b.m_GoalArray[g].m_WeightT) &&
               Bits(a.m_GoalArray[g].m_WeightR, b.m_GoalArray[g].m_WeightR);
    return same;
}

// Rotations are compared lane by lane, so q and -q count as different here although they turn the
// same way. A tolerance of 0 asks for equal values.
void ExpectNear(const xform& a, const xform& b, float tolerance)
{
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_NEAR(a.t[lane], b.t[lane], tolerance) << "t " << lane;
        EXPECT_NEAR(a.q[lane], b.q[lane], tolerance) << "q " << lane;
        EXPECT_NEAR(a.s[lane], b.s[lane], tolerance) << "s " << lane;
    }
}

// Bits 0-31 go to word0 and higher ones to word1, less 32: bit 35 becomes bit 3 of word1. Shifting
// by the full number would be undefined from 32 up.
HumanPoseMask Mask(std::initializer_list<int> bits)
{
    HumanPoseMask mask;
    for (int bit : bits)
        (bit < 32 ? mask.word0 : mask.word1) |= 1u << (bit < 32 ? bit : bit - 32);
    return mask;
}
} // namespace

TEST(HumanPoseOps, LayerBlendsTouchOnlyTheMaskAndNothingAtZeroWeight)
{
    const HumanPose layer = SomePose(2);
    HumanPoseMask full;
    FullBodyMask(full);
    // Bits 32 to 58 are in use, 59 in all: one for the root, four goals, 52 muscles and two hands.
    EXPECT_EQ(full.word1, (1u << 27) - 1);
    const HumanPoseMask some = Mask({kMaskRootBit, kMaskMuscleBit + 3, kMaskGoalBit + 2, kMaskLeftHandBit});
    for (float w : {0.0f, -1.0f})
    {
        HumanPose a = SomePose(1), b = a;
        HumanPoseBlendOverride(a, layer, w, full);
        HumanPoseBlendAdditive(b, layer, w, full);
        EXPECT_TRUE(SameBits(a, SomePose(1)));
        EXPECT_TRUE(SameBits(b, SomePose(1)));
    }
    HumanPose over = SomePose(1);
    // A weight above 1 acts as 1, so the masked parts equal the layer exactly instead of
    // overshooting it.
    HumanPoseBlendOverride(over, layer, 1.5f, some);
    EXPECT_EQ(over.m_DoFArray[3], layer.m_DoFArray[3]);
    EXPECT_EQ(over.m_DoFArray[4], SomePose(1).m_DoFArray[4]) << "outside the mask";
    EXPECT_EQ(over.m_LeftHandPose.m_DoFArray[5], layer.m_LeftHandPose.m_DoFArray[5]);
    EXPECT_EQ(over.m_RightHandPose.m_DoFArray[5], SomePose(1).m_RightHandPose.m_DoFArray[5]);
    EXPECT_EQ(over.m_GoalArray[2].m_X.t, layer.m_GoalArray[2].m_X.t);
    EXPECT_EQ(over.m_GoalArray[1].m_X.t, SomePose(1).m_GoalArray[1].m_X.t);
    EXPECT_EQ(over.m_RootX.q, layer.m_RootX.q);

    // Halfway: values linearly, and a negative scale lane takes its sign from the layer only past 0.5.
    HumanPose half = SomePose(1);
    // The scales now disagree in sign in both directions: x is 1 in the pose and -1 in the layer,
    // y is -2 and 2.
    HumanPose flipped = layer;
    flipped.m_RootX.s = float4(-1, 2, 1, 1);
    HumanPoseBlendOverride(half, flipped, 0.5f, some);
    // With numbers: muscle 3 is -17/30 in the pose and -34/30 in the layer, so halfway is -0.85.
    EXPECT_NEAR(half.m_DoFArray[3], 0.5f * (SomePose(1).m_DoFArray[3] + layer.m_DoFArray[3]), 1e-6f);
    EXPECT_GT(half.m_RootX.s.x, 0) << "the accumulated sign at 0.5";
    EXPECT_LT(half.m_RootX.s.y, 0);
    HumanPose most = SomePose(1);
    HumanPoseBlendOverride(most, flipped, 0.75f, some);
    EXPECT_LT(most.m_RootX.s.x, 0);
    EXPECT_GT(most.m_RootX.s.y, 0);

    // Additive: values add w times the layer's; transforms compose with the weighted layer.
    HumanPose add = SomePose(1);
    HumanPoseBlendAdditive(add, layer, 0.5f, some);
    EXPECT_NEAR(add.m_DoFArray[3], SomePose(1).m_DoFArray[3] + 0.5f * layer.m_DoFArray[3], 1e-6f);
    // The accumulated root is on the left of the product; the order matters, as transforms do not
    // commute.
    ExpectNear(add.m_RootX, XformMul(SomePose(1).m_RootX, xformWeight(layer.m_RootX, 0.5f)), 1e-6f);
    EXPECT_EQ(add.m_DoFArray[4], SomePose(1).m_DoFArray[4]);
}

TEST(HumanPoseOps, MaskedCopiesResetWhatTheMaskLeavesOut)
{
    HumanPoseMask full;
    FullBodyMask(full);
    HumanPose all;
    HumanPoseCopyMasked(all, SomePose(1), full);
    EXPECT_EQ(all.m_DoFArray[10], SomePose(1).m_DoFArray[10]);
    EXPECT_EQ(all.m_LookAtWeight, float4(0, 0, 0, 0)) << "never copied";
    // Starting from SomePose(3) shows the reset: parts outside the mask must go to zero or the
    // identity, not keep their old values.
    HumanPose part = SomePose(3);
    HumanPoseCopyMasked(part, SomePose(1), Mask({kMaskMuscleBit + 10, kMaskGoalBit + 0, kMaskRightHandBit}));
    EXPECT_EQ(part.m_DoFArray[10], SomePose(1).m_DoFArray[10]);
    EXPECT_EQ(part.m_DoFArray[11], 0.0f);
    EXPECT_EQ(part.m_LeftHandPose.m_DoFArray[3], 0.0f);
    EXPECT_EQ(part.m_RightHandPose.m_DoFArray[3], SomePose(1).m_RightHandPose.m_DoFArray[3]);
    EXPECT_EQ(part.m_GoalArray[0].m_X.t, SomePose(1).m_GoalArray[0].m_X.t);
    EXPECT_EQ(part.m_GoalArray[1].m_X.q, float4(0, 0, 0, 1));
    EXPECT_EQ(part.m_RootX.t, float4(0, 0, 0, 0));
    EXPECT_EQ(part.m_GoalArray[1].m_WeightT, 0.25f) << "weights stay";
    EXPECT_EQ(part.m_LeftHandPose.m_Grab, 7.0f);

    HumanPose cleared = SomePose(1);
    HumanPoseClear(cleared);
    EXPECT_EQ(cleared.m_DoFArray[30], 0.0f);
    EXPECT_EQ(cleared.m_RootX.s, float4(1, 1, 1, 1));
    EXPECT_EQ(cleared.m_LookAtWeight, float4(1, 2, 3, 4)) << "untouched";
    HumanPose muscles = SomePose(3);
    // With the last argument true, only the muscles are copied and the root stays that of
    // SomePose(3).
    HumanPoseCopy(muscles, SomePose(1), true);
    EXPECT_EQ(muscles.m_DoFArray[30], SomePose(1).m_DoFArray[30]);
    EXPECT_EQ(muscles.m_RootX.t, SomePose(3).m_RootX.t) << "muscles only";
    EXPECT_FALSE(MaskHasBothLegs(Mask({})));
    HumanPoseMask legs;
    FullBodyMask(legs);
    EXPECT_TRUE(MaskHasBothLegs(legs));
    // Muscle 33 lies past bit 31 of the mask, so its bit is in word1. Clearing this single one is
    // enough to make the answer false.
    legs.word1 &= ~(1u << (kMaskMuscleBit + 33 - 32));
    EXPECT_FALSE(MaskHasBothLegs(legs)) << "the right toes missing";
}

TEST(HumanPoseOps, BlendsFillTheMissingWeightWithTheIdentity)
{
    const HumanPose p = SomePose(1);
    const HumanPose* one[] = {&p};
    const float half[] = {0.5f};
    HumanPose out = SomePose(5);
    // The weights sum to 0.5, and the other 0.5 goes to the identity rotation, which adds 0.5 to w
    // before normalizing. Muscles have no such partner: the missing weight counts as zero and the
    // value is halved.
    HumanPoseBlend(out, one, half, 1);
    const float4 q = p.m_RootX.q;
    const float4 expected = QuatNormalize(float4(0.5f * q.x, 0.5f * q.y, 0.5f * q.z, 0.5f * q.w + 0.5f));
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(out.m_RootX.q[lane], expected[lane], 1e-6f);
    EXPECT_NEAR(out.m_DoFArray[40], 0.5f * p.m_DoFArray[40], 1e-6f);
    // Scale blends by powers, not linearly: the size 2 at weight 0.5 gives sqrt(2), about 1.414,
    // and the sign is put back.
    EXPECT_NEAR(out.m_RootX.s.y, -std::sqrt(2.0f), 1e-5f) << "a negative scale keeps its sign";

    // Opposite signs are the same rotation; weights over 1 get nothing more.
    HumanPose negated = p;
    // Added as they stand, q and -q at equal weights would cancel to zero, so the blend has to
    // bring them to the same side first.
    negated.m_RootX.q = -p.m_RootX.q;
    const HumanPose* two[] = {&p, &negated};
    const float heavy[] = {0.75f, 0.75f};
    HumanPoseBlend(out, two, heavy, 2);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(out.m_RootX.q[lane], q[lane], 1e-6f);
    // Translations are not divided by the sum of the weights: 0.75 + 0.75 gives 1.5 times the
    // value.
    EXPECT_NEAR(out.m_RootX.t.x, 1.5f * p.m_RootX.t.x, 1e-6f);

    // With a count of 0 the arrays may be null, and the result is the neutral pose, not what out
    // held before.
    HumanPoseBlend(out, nullptr, nullptr, 0);
    EXPECT_EQ(out.m_RootX.q, float4(0, 0, 0, 1));
    EXPECT_EQ(out.m_GoalArray[3].m_X.t, float4(0, 0, 0, 0));
    EXPECT_EQ(out.m_DoFArray[7], 0.0f);
}

TEST(HumanPoseOps, MirrorTwiceSubtractAndAddGiveThePoseBack)
{
    const HumanPose p = SomePose(1);
    HumanPose m = p;
    HumanPoseMirror(m);
    EXPECT_EQ(m.m_DoFArray[1], -p.m_DoFArray[1]);
    EXPECT_EQ(m.m_DoFArray[12], p.m_DoFArray[12]) << "the eyes are not exchanged";
    // Left and right limbs swap blocks: arm muscles lie 9 apart (34 and 43), leg muscles 8 apart
    // (18 and 26).
    EXPECT_EQ(m.m_DoFArray[34], p.m_DoFArray[43]);
    EXPECT_EQ(m.m_DoFArray[26], p.m_DoFArray[18]);
    // The feet trade places and x changes sign: the right foot's x of 2 becomes -2 on the left.
    EXPECT_EQ(m.m_GoalArray[0].m_X.t.x, -p.m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(m.m_RootX.t.x, -p.m_RootX.t.x);
    EXPECT_EQ(m.m_LeftHandPose.m_DoFArray[4], p.m_RightHandPose.m_DoFArray[4]);
    EXPECT_EQ(m.m_LeftHandPose.m_Grab, 7.0f) << "only the finger values change hands";
    // Mirroring is its own inverse, so a second pass must restore the pose.
    HumanPoseMirror(m);
    for (size_t k = 0; k < kHumanDoFCount; ++k)
        EXPECT_EQ(m.m_DoFArray[k], p.m_DoFArray[k]);
    ExpectNear(m.m_RootX, p.m_RootX, 0);
    for (size_t g = 0; g < kGoalCount; ++g)
        ExpectNear(m.m_GoalArray[g].m_X, p.m_GoalArray[g].m_X, 1e-6f);

    HumanPose d, back;
    // The output comes first. A pose minus itself is the identity, in scale too, where -2 against
    // -2 gives 1.
    HumanPoseSub(d, p, p);
    ExpectNear(d.m_RootX, xform(), 1e-6f);
    EXPECT_EQ(d.m_DoFArray[20], 0.0f);
    // Adding the difference to the pose it was taken from must give that pose again.
    HumanPoseAdd(back, p, d);
    for (size_t g = 0; g < kGoalCount; ++g)
        ExpectNear(back.m_GoalArray[g].m_X, p.m_GoalArray[g].m_X, 1e-5f);
    EXPECT_EQ(back.m_DoFArray[20], p.m_DoFArray[20]);
    HumanPose weighted;
    HumanPoseWeight(weighted, p, 0.5f);
    // Weighting treats scale as a power that keeps the sign, while muscles are simply multiplied:
    // muscle 50 goes from 1 to 0.5.
    EXPECT_NEAR(weighted.m_RootX.s.y, -std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(weighted.m_DoFArray[50], 0.5f * p.m_DoFArray[50]);
}
