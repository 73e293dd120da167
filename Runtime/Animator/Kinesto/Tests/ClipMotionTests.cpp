#include "Runtime/Animator/Kinesto/ClipMotion.h"
#include "Runtime/Animator/Kinesto/Tests/KinestoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinesto;

namespace
{
// A looping one-second clip whose motion transform travels from 0 to `end` (no turn), its
// seven motion curves on slots 0-6; the start and stop frames are stored as the clip's.
struct MotionClip
{
    memory::ChainedAllocator arena{1 << 16};
    ClipMuscleConstant* clip = nullptr;
    ClipMemory* memory = nullptr;

    explicit MotionClip(float4 end, bool loop = true)
    {
        std::vector<std::vector<float>> frames;
        for (int f = 0; f <= 10; ++f)
        {
            const float t = float(f) / 10.0f;
            frames.push_back({end.x * t, end.y * t, end.z * t, 0, 0, 0, 1});
        }
        clip = MakeDenseMuscleClip(arena, {kFloatType, kFloatType, kFloatType, kFloatType, kFloatType, kFloatType, kFloatType}, frames, 10, 1, loop);
        for (int k = 0; k < 7; ++k)
            clip->m_IndexArray[size_t(k)] = k;
        clip->m_MotionStopX.t = end;
        clip->m_KeepOriginalPositionY = false;
        memory = CreateClipMemory(*clip->m_Clip, int32_t(GetClipCurveCount(*clip)), arena);
    }
    MotionOutput Run(float previous, float current)
    {
        ClipMotionInput input;
        input.m_PreviousTime = previous;
        input.m_Time = current;
        MotionOutput out;
        EvaluateClipGenericRootMotion(*clip, input, out, *memory);
        return out;
    }
};

void ExpectT(const xform& x, float4 t)
{
    for (int lane = 0; lane < 3; ++lane)
        EXPECT_NEAR(x.t[lane], t[lane], 1e-5f) << lane;
}
} // namespace

TEST(ClipRootMotion, DeltasAcrossTheLoop)
{
    MotionClip m(float4(0, 0, 1, 0));
    const struct
    {
        float previous, current, dz;
    } cases[] = {
        {0.5f, 0.6f, 0.1f},   // within the cycle
        {0.9f, 1.1f, 0.2f},   // wrapped past the end
        {1.1f, 0.9f, -0.2f},  // wrapped back past the start
        {0.3f, 0.3f, 0.0f},   // no time passed
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.previous << " to " << c.current);
        const MotionOutput out = m.Run(c.previous, c.current);
        ExpectT(out.m_DX, float4(0, 0, c.dz, 0));
        EXPECT_EQ(out.m_DX.q, float4(0, 0, 0, 1));
        EXPECT_EQ(out.m_DX.s, float4(1, 1, 1, 1));
    }
    // Without looping, equal times give no motion, but the frames are still written.
    MotionClip once(float4(0, 0, 1, 0), false);
    const MotionOutput still = once.Run(0.5f, 0.5f);
    EXPECT_EQ(still.m_DX.t, float4(0, 0, 0, 0));
    ExpectT(still.m_MotionX, float4(0, 0, 0.5f, 0));
    ExpectT(still.m_MotionStopX, float4(0, 0, 1, 0));
}

TEST(ClipRootMotion, SettingsShapeTheMotion)
{
    // Loop blending every part leaves exactly no motion.
    MotionClip blended(float4(0.3f, 0.2f, 1, 0));
    blended.clip->m_LoopBlendOrientation = blended.clip->m_LoopBlendPositionY = blended.clip->m_LoopBlendPositionXZ = true;
    const MotionOutput none = blended.Run(0.2f, 0.7f);
    EXPECT_EQ(none.m_DX.t, float4(0, 0, 0, 0));
    EXPECT_EQ(none.m_DX.q, float4(0, 0, 0, 1));

    // A quarter-turn offset turns the frames and the delta's translation the other way.
    MotionClip turned(float4(0.33f, -0.1f, 0.625f, 0), false);
    turned.clip->m_OrientationOffsetY = 90;
    const MotionOutput out = turned.Run(0, 1);
    ExpectT(out.m_DX, float4(-0.625f, -0.1f, 0.33f, 0));
    EXPECT_NEAR(out.m_DX.q.y, 0, 1e-6f);
    EXPECT_NEAR(out.m_DX.q.w, 1, 1e-6f);
    EXPECT_NEAR(out.m_MotionX.q.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(out.m_MotionX.q.w, std::sqrt(0.5f), 1e-5f);

    // Keeping the original placement in x and z only.
    MotionClip placed(float4(0, 0, 1, 0));
    placed.clip->m_MotionStartX.t = float4(1, 2, 3, 0);
    placed.clip->m_KeepOriginalPositionXZ = true;
    placed.clip->m_Level = 0.5f;
    ExpectT(placed.Run(0.1f, 0.2f).m_MotionStartX, float4(0, 2.5f, 0, 0));

    // Without a "MotionT.x" curve there is no root motion and the frames stay.
    MotionClip bare(float4(0, 0, 1, 0));
    bare.clip->m_IndexArray[0] = -1;
    ClipMotionInput input;
    input.m_Time = 0.5f;
    MotionOutput kept;
    kept.m_MotionStartX.t = float4(9, 9, 9, 0);
    EvaluateClipGenericRootMotion(*bare.clip, input, kept, *bare.memory);
    EXPECT_EQ(kept.m_DX.t, float4(0, 0, 0, 0));
    EXPECT_EQ(kept.m_MotionX.t, float4(0, 0, 0, 0));
    EXPECT_EQ(kept.m_MotionStartX.t, float4(9, 9, 9, 0));
}

TEST(ClipRootMotion, YawKeepsTheTurnAboutTheVerticalAxis)
{
    auto about = [](float x, float y, float z, float angle) {
        const float s = std::sin(0.5f * angle);
        return float4(x * s, y * s, z * s, std::cos(0.5f * angle));
    };
    const float4 pitch = QuatYaw(about(1, 0, 0, 0.7f));
    EXPECT_NEAR(pitch.y, 0, 1e-6f);
    EXPECT_NEAR(pitch.w, 1, 1e-6f);
    const float4 yaw = QuatYaw(about(0, 1, 0, 0.7f));
    EXPECT_NEAR(yaw.y, std::sin(0.35f), 1e-5f);
    EXPECT_NEAR(yaw.w, std::cos(0.35f), 1e-5f);
    // Upside down there is no turn to keep: the identity, not a number.
    EXPECT_EQ(QuatYaw(float4(1, 0, 0, 0)), float4(0, 0, 0, 1));
    const float4 nearly = QuatYaw(about(1, 0, 0, 3.14159265f));
    EXPECT_EQ(nearly.y, 0.0f);
    EXPECT_NEAR(std::fabs(nearly.w), 1.0f, 1e-6f);
}

TEST(ClipHumanPose, SlotsTheClipLacksReadTheirDefaults)
{
    memory::ChainedAllocator arena(1 << 14);
    ClipMuscleConstant* clip = MakeDenseMuscleClip(arena, {kFloatType, kFloatType, kFloatType}, {{0.4f, 0.25f, -0.5f}}, 1, 1, false);
    clip->m_IndexArray[kRootValueSlot + 4] = 0;             // RootQ.y
    clip->m_IndexArray[kGoalValueSlot + 7 + 2] = 1;         // RightFootT.z
    clip->m_IndexArray[kMuscleValueSlot + 36] = 2;          // Left Arm Down-Up
    clip->m_IndexArray[kRightFingerValueSlot + 5] = 1;      // RightHand.Index.Spread
    const float values[] = {0.4f, 0.25f, -0.5f};
    HumanPose pose;
    pose.m_GoalArray[1].m_X.s = float4(2, 2, 2, 1);
    pose.m_GoalArray[1].m_WeightT = 0.75f;
    pose.m_LookAtWeight = float4(1, 1, 1, 1);
    HumanPoseFromClipValues(*clip, values, pose);
    EXPECT_EQ(pose.m_RootX.t, float4(0, 0, 0, 0));
    const float4 q = QuatNormalize(float4(0, 0.4f, 0, 1));
    EXPECT_EQ(pose.m_RootX.q, q);
    EXPECT_EQ(pose.m_GoalArray[1].m_X.t, float4(0, 0, 0.25f, 0));
    EXPECT_EQ(pose.m_GoalArray[1].m_X.q, float4(0, 0, 0, 1));
    EXPECT_EQ(pose.m_GoalArray[1].m_X.s, float4(2, 2, 2, 1)) << "goal scales and weights stay";
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.75f);
    EXPECT_EQ(pose.m_LookAtWeight, float4(1, 1, 1, 1));
    EXPECT_EQ(pose.m_DoFArray[36], -0.5f);
    EXPECT_EQ(pose.m_DoFArray[37], 0.0f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[5], 0.25f);

    const ValueDelta deltas[] = {{0.1f, 9}, {0.2f, 9}, {0.3f, 9}};
    HumanPoseFromClipStartValues(*clip, deltas, pose);
    EXPECT_EQ(pose.m_DoFArray[36], 0.3f) << "the start values";
    EXPECT_EQ(GetClipCurveCount(*clip), 3u);
}

namespace
{
// A looping humanoid clip: the root walks z from 0 to 1 at height 1, the left foot stands at
// x -0.2 and the right at x 0.3 (goal slots), the start and delta pose stored to match.
struct HumanClip
{
    memory::ChainedAllocator arena{1 << 16};
    ClipMuscleConstant* clip = nullptr;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;

    HumanClip()
    {
        std::vector<std::vector<float>> frames;
        for (int f = 0; f <= 10; ++f)
        {
            const float t = float(f) / 10.0f;
            frames.push_back({0, 1, t, 0, 0, 0, 1, -0.2f, 0, 0, 0, 0, 0, 1, 0.3f, 0, 0, 0, 0, 0, 1});
        }
        std::initializer_list<uint32_t> types = {kFloatType, kFloatType, kFloatType, kFloatType, kFloatType, kFloatType, kFloatType,
                                                 kFloatType, kFloatType, kFloatType, kFloatType, kFloatType, kFloatType, kFloatType,
                                                 kFloatType, kFloatType, kFloatType, kFloatType, kFloatType, kFloatType, kFloatType};
        clip = MakeDenseMuscleClip(arena, types, frames, 10, 1, true);
        for (int k = 0; k < 21; ++k)
            clip->m_IndexArray[size_t(kRootValueSlot + k)] = k;
        clip->m_StartX.t = float4(0, 1, 0, 0);
        // The end root is the start composed with the inverse of the delta.
        clip->m_DeltaPose.m_RootX.t = float4(0, 0, -1, 0);
        const uint32_t curves = GetClipCurveCount(*clip);
        memory = CreateClipMemory(*clip->m_Clip, int32_t(curves), arena);
        output = CreateClipOutput(curves, arena);
    }
    // Both steps as the layer evaluation runs them.
    MotionOutput Run(const ClipMotionInput& input, HumanPose& pose)
    {
        MotionOutput out;
        EvaluateClipPreviousRootAndFeet(*clip, input, out, *memory);
        float normalized = 0, cycles = 0;
        ClipInput at;
        at.m_Time = ComputeClipTime(input.m_Time, clip->m_StartTime, clip->m_StopTime, clip->m_CycleOffset + input.m_CycleOffset, clip->m_LoopTime,
                                    input.m_Reverse, normalized, cycles);
        EvaluateClip(*clip->m_Clip, at, *memory, *output);
        EvaluateClipHumanRootMotion(*clip, input, output->m_CurveValues, out, pose, *memory);
        return out;
    }
    MotionOutput Run(float previous, float current, int targetIndex = 0, float targetTime = 1, bool mirror = false)
    {
        ClipMotionInput input;
        input.m_PreviousTime = previous;
        input.m_Time = current;
        input.m_TargetIndex = targetIndex;
        input.m_TargetTime = targetTime;
        input.m_Mirror = mirror;
        HumanPose pose;
        return Run(input, pose);
    }
};
} // namespace

TEST(HumanClipRootMotion, DeltasWrapOnlyPastHalfACycle)
{
    HumanClip h;
    const struct
    {
        float previous, current, dz;
    } cases[] = {
        {0.2f, 0.3f, 0.1f},
        {0.9f, 1.1f, 0.2f},  // wrapped past the end: through the end and the start poses
        {0.9f, 1.4f, -0.5f}, // exactly half a cycle apart: no wrap
        {0.5f, 0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.previous << " to " << c.current);
        const MotionOutput out = h.Run(c.previous, c.current);
        ExpectNear(out.m_DX.t, float4(0, 0, c.dz, 0), 1e-5f, "delta");
        EXPECT_EQ(out.m_DX.q, float4(0, 0, 0, 1));
    }
    // The pose's root is the body relative to the motion: at height 1 above the moving root.
    HumanPose pose;
    ClipMotionInput input;
    input.m_PreviousTime = 0.2f;
    input.m_Time = 0.3f;
    const MotionOutput out = h.Run(input, pose);
    ExpectNear(pose.m_RootX.t, float4(0, 1, 0, 0), 1e-5f, "body");
    ExpectNear(out.m_MotionX.t, float4(0, 0, 0.3f, 0), 1e-5f, "motion");
    ExpectNear(pose.m_GoalArray[1].m_X.t, float4(0.3f, 1, 0, 0), 1e-5f, "right foot with the body");
}

TEST(HumanClipRootMotion, TargetsAtTheEndAndMirroredGoals)
{
    HumanClip h;
    ExpectNear(h.Run(0.2f, 0.25f, 1, 1.0f).m_TargetX.t, float4(0, 1, 0.75f, 0), 1e-5f, "target time 1: the end root");
    ExpectNear(h.Run(0.2f, 0.25f, 1, 0.5f).m_TargetX.t, float4(0, 1, 0.25f, 0), 1e-5f, "the root curves at 0.5");
    // Target index 3 is the right foot; mirrored it is the left foot, mirrored.
    EXPECT_NEAR(h.Run(0.2f, 0.25f, 3).m_TargetX.t.x, 0.3f, 1e-5f);
    EXPECT_NEAR(h.Run(0.2f, 0.25f, 3, 1.0f, true).m_TargetX.t.x, 0.2f, 1e-5f);

    // A zero scale in the delta pose leaves nothing not a number, loop pose included.
    HumanClip zero;
    zero.clip->m_DeltaPose.m_RootX.s = float4(0, 0, 0, 0);
    zero.clip->m_LoopBlend = true;
    HumanPose pose;
    ClipMotionInput input;
    input.m_PreviousTime = 0.2f;
    input.m_Time = 0.6f;
    input.m_TargetIndex = 2;
    const MotionOutput out = zero.Run(input, pose);
    for (const xform* x : std::initializer_list<const xform*>{&out.m_DX, &out.m_TargetX, &out.m_PrevLeftFootX, &pose.m_RootX, &pose.m_GoalArray[0].m_X})
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_TRUE(std::isfinite(x->t[lane]));
            EXPECT_TRUE(std::isfinite(x->q[lane]));
        }
}
