#include "Runtime/Animator/Kinesto/HumanPose.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace kinesto;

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
        if (i > 0)
            EXPECT_LT(index[i - 1].hash, index[i].hash);
        slots.insert(index[i].slot);
        const char* name = MuscleClipValueName(int(index[i].slot));
        EXPECT_EQ(index[i].hash, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)))));
        EXPECT_EQ(FindMuscleClipValueSlot(index[i].hash), int(index[i].slot));
    }
    EXPECT_EQ(slots.size(), size_t(kMuscleClipValueCount));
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
        for (int i = 1; i < 5; ++i)
            nodes[i].m_ParentId = i == 4 ? 0 : i - 1;
        axes[0].m_PreQ = QuatNormalize(float4(0.2f, 0, 0, 1));
        axes[0].m_PostQ = QuatNormalize(float4(0, 0.3f, 0, 1));
        axes[0].m_Limit.m_Min = float4(-1, -1, -1, 0);
        axes[0].m_Limit.m_Max = float4(1, 1, 1, 0);
        nodes[4].m_AxesId = 0;
        skeleton.m_Count = skeleton.m_IDCount = 5;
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
    pose.m_DoFArray[1] = 0.7f;
    HandPoseToSkeletonPose(none.hand, none.skeleton, pose, none.pose);
    for (const xform& x : none.local)
        EXPECT_EQ(x.q, float4(0.5f, 0.5f, 0.5f, 0.5f)) << "no finger bones: nothing moves";

    HandRig zero;
    zero.hand.m_HandBoneIndex[0] = 1;  // thumb, proximal
    zero.hand.m_HandBoneIndex[1] = 2;  // thumb, intermediate
    zero.hand.m_HandBoneIndex[3] = 4;  // index, proximal
    HandPose rest;
    HandPoseToSkeletonPose(zero.hand, zero.skeleton, rest, zero.pose);
    EXPECT_EQ(zero.local[1].q, float4(0, 0, 0, 1)) << "no axes: identity";
    const float4 expected = QuatNormalize(QuatMul(zero.axes[0].m_PreQ, QuatConj(zero.axes[0].m_PostQ)));
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(zero.local[4].q[lane], expected[lane], 1e-6f);
    EXPECT_EQ(zero.local[3].q, float4(0.5f, 0.5f, 0.5f, 0.5f)) << "the thumb's distal bone is missing";

    // The spread moves the proximal phalanx only; each phalanx takes its own stretch.
    HandPose spread;
    spread.m_DoFArray[1] = 0.5f; // thumb spread
    spread.m_DoFArray[2] = 0.25f; // thumb second stretch
    HandPoseToSkeletonPose(zero.hand, zero.skeleton, spread, zero.pose);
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
