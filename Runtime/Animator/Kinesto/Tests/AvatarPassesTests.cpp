#include "Runtime/Animator/Kinesto/AvatarPasses.h"
#include "Runtime/Animator/Kinesto/Tests/KinestoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kinesto;

namespace
{
// A three-node chain Root → Body → Motion held here, with the records one avatar constant
// points into: a human (its skeleton the same chain) or a root-motion skeleton.
struct Chain
{
    std::vector<kinesto::Node> nodes{{-1, -1}, {0, -1}, {1, -1}};
    std::vector<uint32_t> ids{0, 11, 12};
    std::vector<xform> reference{xform(), xform(), xform()};
    std::vector<int32_t> identity{0, 1, 2};
    Skeleton skeleton;
    SkeletonPose referencePose;
    Human human;
    AvatarConstant avatar;
    memory::KinestoAllocator heap{kMemAnimation};

    Chain()
    {
        skeleton.m_Count = skeleton.m_IDCount = 3;
        skeleton.m_Node.Set(nodes.data());
        skeleton.m_ID.Set(ids.data());
        referencePose.m_Count = 3;
        referencePose.m_X.Set(reference.data());
        avatar.m_AvatarSkeleton.Set(&skeleton);
        avatar.m_AvatarSkeletonPose.Set(&referencePose);
    }
    void MakeHuman(float scale, float spacing)
    {
        human.m_Skeleton.Set(&skeleton);
        human.m_Scale = scale;
        human.m_FeetSpacing = spacing;
        avatar.m_Human.Set(&human);
    }
    void MakeRootMotion()
    {
        avatar.m_RootMotionBoneIndex = 2;
        avatar.m_RootMotionSkeleton.Set(&skeleton);
        avatar.m_RootMotionSkeletonIndexCount = 3;
        avatar.m_RootMotionSkeletonIndexArray.Set(identity.data());
    }
};

float4 QuatY(float degrees)
{
    const float h = degrees * 3.14159265f / 360.0f;
    return float4(0, std::sin(h), 0, std::cos(h));
}
} // namespace

// A foot goal turned on: both weights 1, and the spacing offset along the goal's own z, so that a
// goal turned a quarter about y moves it along x instead; a spacing of 0 leaves the goal alone.
TEST(AvatarPasses, FootIKMovesTheGoalSidewaysByTheFeetSpacing)
{
    const struct
    {
        float spacing, scale, turn;
        bool left;
        float4 moved; // expected goal translation from (1, 0, 2)
    } cases[] = {
        {0.0f, 1.0f, 0.0f, true, {1, 0, 2, 0}},
        {0.1f, 1.0f, 0.0f, false, {1, 0, 2.1f, 0}},
        {0.1f, 2.0f, 0.0f, true, {1, 0, 1.8f, 0}},
        {0.1f, 1.0f, 90.0f, false, {1.1f, 0, 2, 0}},
        {0.1f, 1.0f, 90.0f, true, {0.9f, 0, 2, 0}},
    };
    for (const auto& c : cases)
    {
        Chain chain;
        chain.MakeHuman(c.scale, c.spacing);
        AvatarMemory memory;
        AvatarOutput output;
        HumanPose pose;
        output.m_HumanPoseOutput = &pose;
        HumanGoal& goal = pose.m_GoalArray[c.left ? 0 : 1];
        goal.m_X.t = float4(1, 0, 2, 0);
        goal.m_X.q = QuatY(c.turn);
        FootIK(c.left, chain.avatar, memory, output);
        EXPECT_EQ(goal.m_WeightT, 1.0f);
        EXPECT_EQ(goal.m_WeightR, 1.0f);
        ExpectNear(goal.m_X.t, c.moved, 1e-5f, "goal");
        EXPECT_EQ(pose.m_GoalArray[c.left ? 1 : 0].m_WeightT, 0.0f) << "the other foot is left alone";
    }
}

// Root motion moves the avatar in its own frame: a humanoid's by m_Scale, a root-motion avatar's
// as it stands, anything else not at all.
TEST(AvatarPasses, RootMotionMovesTheAvatarInItsFrame)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        Chain chain;
        if (kind == 0)
            chain.MakeHuman(2.0f, 0.0f);
        else if (kind == 1)
            chain.MakeRootMotion();
        MotionOutput motion;
        motion.m_DX.t = float4(0, 0, 0.5f, 0);
        motion.m_DX.q = QuatY(10);
        AvatarOutput output;
        output.m_MotionOutput = &motion;
        AvatarMemory memory;
        memory.m_AvatarX.t = float4(1, 0, 0, 0);
        memory.m_AvatarX.q = QuatY(90);
        ApplyRootMotion(chain.avatar, output, memory);
        const float step = kind == 0 ? 1.0f : (kind == 1 ? 0.5f : 0.0f);
        // Forward (z) in a frame turned a quarter about y is +x.
        ExpectNear(memory.m_AvatarX.t, float4(1 + step, 0, 0, 0), 1e-5f, "position");
        ExpectNear(memory.m_AvatarX.q, kind == 2 ? QuatY(90) : QuatY(100), 1e-5f, "rotation");
    }
}

// The root-motion bone keeps its placement when the root takes the motion: its local value
// loses the motion; the chain above keeps its values; channels not animated stay untouched.
TEST(AvatarPasses, SetRootBoneXTakesTheMotionOutOfTheBone)
{
    Chain chain;
    chain.MakeRootMotion();
    AvatarWorkspace workspace;
    SkeletonPose* a = CreateSkeletonPose(chain.skeleton, chain.heap);
    SkeletonPose* b = CreateSkeletonPose(chain.skeleton, chain.heap);
    workspace.m_RootMotionSkeletonPoseWsA = a;
    workspace.m_RootMotionSkeletonPoseWsB = b;
    const uint32_t types[] = {kPositionType, kPositionType, kQuaternionType};
    ValueArrayConstant* layout = CreateValueArrayConstantFromTypes(types, 3, chain.heap);
    ValueArray* values = CreateValueArray(*layout, chain.heap);
    values->m_PositionValues[0] = float4(0, 1, 0, 0);  // Body
    values->m_PositionValues[1] = float4(2, 0, 5, 0);  // Motion
    values->m_QuaternionValues[0] = QuatY(90);         // Motion
    const int32_t tqs[] = {-1, -1, -1, 0, -1, -1, 1, 0, -1};
    xform x;
    x.t = float4(0, 0, 3, 0);
    x.q = QuatY(90);
    SetRootBoneX(chain.avatar, tqs, x, *values, workspace);
    ExpectNear(values->m_PositionValues[0], float4(0, 1, 0, 0), 1e-6f, "Body keeps its value");
    // Globally the bone sat at (2, 1, 5) turned 90°: relative to a root at (0, 0, 3) turned 90°,
    // that is (-2, 1, 2) with no turn; less Body's (0, 1, 0).
    ExpectNear(values->m_PositionValues[1], float4(-2, 0, 2, 0), 1e-5f, "Motion's position");
    ExpectNear(values->m_QuaternionValues[0], float4(0, 0, 0, 1), 1e-5f, "Motion's rotation");
    DestroyValueArray(values, chain.heap);
    DestroyValueArrayConstant(layout, chain.heap);
    DestroySkeletonPose(a, chain.heap);
    DestroySkeletonPose(b, chain.heap);
}

// A pose from animated values: the nodes from the first given, each channel from its value or
// the reference pose, nodes the human owns skipped.
TEST(AvatarPasses, SkeletonPoseFromValuesSkipsHumanNodesAndFillsMissingChannels)
{
    Chain chain;
    chain.reference[2].t = float4(0, 0, 7, 0);
    chain.reference[2].s = float4(3, 3, 3, 1);
    const uint32_t types[] = {kPositionType, kPositionType};
    ValueArrayConstant* layout = CreateValueArrayConstantFromTypes(types, 2, chain.heap);
    ValueArray* values = CreateValueArray(*layout, chain.heap);
    values->m_PositionValues[0] = float4(1, 2, 3, 0);
    values->m_PositionValues[1] = float4(4, 5, 6, 0);
    const int32_t tqs[] = {-1, -1, -1, 0, -1, -1, 1, -1, -1};
    const struct
    {
        const int32_t* reverse;
        uint32_t first;
        float bodyZ, motionZ;
    } cases[] = {{nullptr, 0, 3, 6}, {nullptr, 2, -9, 6}};
    const int32_t humanOwnsBody[] = {-1, 0, -1};
    for (const auto& c : cases)
    {
        SkeletonPose* pose = CreateSkeletonPose(chain.skeleton, chain.heap);
        pose->m_X[1].t.z = -9;
        SkeletonPoseFromValues(chain.skeleton, chain.referencePose, *values, tqs, *pose, c.reverse, c.first);
        EXPECT_EQ(pose->m_X[1].t.z, c.bodyZ);
        EXPECT_EQ(pose->m_X[2].t.z, c.motionZ);
        EXPECT_EQ(pose->m_X[2].s.x, 3.0f) << "the scale is not animated: the reference pose's";
        DestroySkeletonPose(pose, chain.heap);
    }
    SkeletonPose* pose = CreateSkeletonPose(chain.skeleton, chain.heap);
    pose->m_X[1].t.z = -9;
    SkeletonPoseFromValues(chain.skeleton, chain.referencePose, *values, tqs, *pose, humanOwnsBody, 0);
    EXPECT_EQ(pose->m_X[1].t.z, -9.0f) << "the human's node is left to the human pose";
    EXPECT_EQ(pose->m_X[2].t.z, 6.0f);
    DestroySkeletonPose(pose, chain.heap);
    DestroyValueArray(values, chain.heap);
    DestroyValueArrayConstant(layout, chain.heap);
}
