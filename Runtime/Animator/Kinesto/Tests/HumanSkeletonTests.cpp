/*
 * Builds a twenty-node figure in memory and runs the human pose, limb twist and IK functions on
 * it, checking the results against values worked out by hand or reached by a second route. Muscle
 * values go into the figure's local transforms, and SkeletonPoseComputeGlobal turns those into
 * globals. Globals do not follow a local edit by themselves, so they have to be recomputed before
 * they are read or handed to a solver. The poses passed to the functions are views onto the
 * figure's own vectors, which is why the tests read localX and globalX for what was written
 * through local and global.
 */
#include "Runtime/Animator/Kinesto/HumanIK.h"
#include "Runtime/Animator/Kinesto/HumanSkeleton.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"
#include "Runtime/Animator/Kinesto/Tests/KinestoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kinesto;

namespace
{
// A box figure standing upright, arms out: the skeleton root, then the human bones (each with
// axes of the given type, limits of one radian, the feet 0.1 long) in records held here.
struct BoxFigure
{
    struct Bone
    {
        // Index into m_HumanBoneIndex, or -1 for the skeleton root, which stands for no human
        // bone.
        int human;
        int parent; // node
        // Offset from the parent node. The reference pose sets no rotations, so a global position
        // is the plain sum of offsets: the head is at 1 + 0.1 + 0.2 + 0.25 + 0.1 = 1.65 high.
        float4 t;
    };
    std::vector<kinesto::Node> nodes;
    std::vector<uint32_t> ids;
    std::vector<Axes> axes;
    std::vector<xform> reference, localX, globalX;
    Skeleton skeleton;
    SkeletonPose referencePose, local, global;
    Human human;

    // A bone listed in `missing` keeps its node, axes and transform and loses only its entry in
    // m_HumanBoneIndex, so the figure has the same shape with or without it.
    explicit BoxFigure(uint32_t type = 1, std::vector<int> missing = {})
    {
        // Row i becomes node i, and the parent column refers to these row numbers. Parents stand
        // before their children, so inserting a row means renumbering the parents after it.
        const Bone bones[] = {
            {-1, -1, {0, 0, 0, 0}},
            {kHips, 0, {0, 1, 0, 0}},
            {kLeftUpperLeg, 1, {-0.1f, 0, 0, 0}},  {kLeftLowerLeg, 2, {0, -0.45f, 0, 0}},  {kLeftFoot, 3, {0, -0.45f, 0, 0}},
            {kRightUpperLeg, 1, {0.1f, 0, 0, 0}},  {kRightLowerLeg, 5, {0, -0.45f, 0, 0}}, {kRightFoot, 6, {0, -0.45f, 0, 0}},
            {kSpine, 1, {0, 0.1f, 0, 0}},          {kChest, 8, {0, 0.2f, 0, 0}},           {kNeck, 9, {0, 0.25f, 0, 0}},
            {kHead, 10, {0, 0.1f, 0, 0}},          {kLeftShoulder, 9, {-0.05f, 0.2f, 0, 0}}, {kLeftUpperArm, 12, {-0.1f, 0, 0, 0}},
            {kLeftLowerArm, 13, {-0.25f, 0, 0, 0}}, {kLeftHand, 14, {-0.25f, 0, 0, 0}},   {kRightShoulder, 9, {0.05f, 0.2f, 0, 0}},
            {kRightUpperArm, 16, {0.1f, 0, 0, 0}},  {kRightLowerArm, 17, {0.25f, 0, 0, 0}}, {kRightHand, 18, {0.25f, 0, 0, 0}},
        };
        const size_t count = sizeof(bones) / sizeof(bones[0]);
        nodes.resize(count);
        ids.resize(count);
        reference.resize(count);
        localX.resize(count);
        globalX.resize(count);
        axes.resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            nodes[i].m_ParentId = bones[i].parent;
            ids[i] = uint32_t(i + 1);
            reference[i].t = bones[i].t;
            // The root gets neither an axes index nor limits; both stay at their defaults.
            if (bones[i].human < 0)
                continue;
            bool present = true;
            for (int m : missing)
                present = present && m != bones[i].human;
            if (present)
                human.m_HumanBoneIndex[size_t(bones[i].human)] = int32_t(i);
            axes[i].m_Type = type;
            axes[i].m_Limit.m_Min = float4(-1, -1, -1, 0);
            axes[i].m_Limit.m_Max = float4(1, 1, 1, 0);
            axes[i].m_Length = bones[i].human == kLeftFoot || bones[i].human == kRightFoot ? 0.1f : 0.25f;
            // Axes are stored under the node's own number, so axes[0] is an unused slot that keeps
            // the two arrays parallel.
            nodes[i].m_AxesId = int32_t(i);
        }
        skeleton.m_Count = skeleton.m_IDCount = skeleton.m_AxesCount = uint32_t(count);
        skeleton.m_Node.Set(nodes.data());
        skeleton.m_ID.Set(ids.data());
        skeleton.m_AxesArray.Set(axes.data());
        // The three poses point into the vectors' storage, so this has to come after the resizes:
        // a later reallocation would leave the pointers behind.
        for (auto [pose, x] : {std::pair{&referencePose, &reference}, std::pair{&local, &localX}, std::pair{&global, &globalX}})
        {
            pose->m_Count = uint32_t(count);
            pose->m_X.Set(x->data());
        }
        human.m_Skeleton.Set(&skeleton);
        human.m_SkeletonPose.Set(&referencePose);
    }
    // A copied figure would have its own vectors, but its offset pointers would not lead to them,
    // so copying is ruled out.
    BoxFigure(const BoxFigure&) = delete;
    int32_t Node(int bone) const { return human.m_HumanBoneIndex[size_t(bone)]; }
};

// A turn about y as a quaternion, hence the half angle: Yaw(0.4f) is about (0, 0.199, 0, 0.980).
float4 Yaw(float angle) { return {0, std::sin(0.5f * angle), 0, std::cos(0.5f * angle)}; }
} // namespace

TEST(HumanSkeleton, MusclesOfMissingBonesMoveToTheirNeighbours)
{
    // The expected sums read as the neighbour's own value plus what it receives. Without a chest,
    // muscle 0 gets the 4 of muscle 3 and ends at 4.5. Shoulder muscles arrive scaled: on the
    // left, 36 ends at 2 + 0.15 * 1 = 2.15 and 37 at 3 + 0.28125 * 4 = 4.125. The source muscles
    // drop to zero, and with nothing missing the values stay put.
    const struct
    {
        std::vector<int> missing;
        std::vector<std::pair<int, float>> expected; // muscle, value
    } cases[] = {
        {{kNeck}, {{9, 1 + 7}, {10, 2 + 8}, {11, 3 + 9}, {6, 0}, {7, 0}, {8, 0}}},
        {{kChest}, {{0, 4 + 0.5f}, {2, 6 + 0.25f}, {3, 0}, {5, 0}}},
        {{kLeftShoulder}, {{36, 2 + 0.15f * 1}, {37, 3 + 0.28125f * 4}, {34, 0}, {35, 0}}},
        {{kRightShoulder}, {{45, 5 + 0.15f * 6}, {46, 7 + 0.28125f * 8}, {43, 0}, {44, 0}}},
        {{}, {{6, 7}, {34, 1}}},
    };
    for (const auto& c : cases)
    {
        BoxFigure figure(1, c.missing);
        HumanPose pose;
        const std::pair<int, float> values[] = {{0, 0.5f}, {2, 0.25f}, {3, 4}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 1}, {10, 2}, {11, 3},
                                                {34, 1}, {35, 4}, {36, 2}, {37, 3}, {43, 6}, {44, 8}, {45, 5}, {46, 7}};
        for (const auto& [m, v] : values)
            pose.m_DoFArray[size_t(m)] = v;
        // The pose is edited in place, so a fresh one is filled for each case.
        AdjustForMissingBones(figure.human, pose);
        for (const auto& [m, v] : c.expected)
            EXPECT_NEAR(pose.m_DoFArray[size_t(m)], v, 1e-6f) << "muscle " << m;
    }
}

// The hips are placed so that the posed body's mass centre and orientation land on the root;
// the goals come into the avatar's frame scaled by the human's scale, the feet moved back along
// their own x axis by the foot's length.
TEST(HumanSkeleton, ThePosedBodyLandsOnTheRoot)
{
    BoxFigure figure;
    figure.human.m_Scale = 2.0f;
    HumanPose root;
    root.m_RootX.t = float4(0.3f, 0.45f, -0.2f, 0);
    root.m_RootX.q = Yaw(0.4f);
    root.m_DoFArray[18] = 0.3f; // left upper leg front-back
    root.m_DoFArray[0] = -0.2f; // spine
    root.m_GoalArray[0].m_X.t = float4(-0.1f, 0.05f, 0.1f, 0);
    root.m_GoalArray[2].m_X.t = float4(-0.6f, 0.7f, 0, 0);
    xform avatar;
    avatar.t = float4(5, 0, 0, 0);
    HumanPose out;
    HumanPoseToSkeletonPose(figure.human, root, nullptr, avatar, out, figure.local, figure.global);
    // The scale applies before the avatar's offset: 0.3 * 2 + 5 = 5.6.
    ExpectNear(out.m_RootX.t, float4(5.6f, 0.9f, -0.4f, 0), 1e-5f, "root scaled, then in the avatar's frame");
    // The goal has no rotation, so its x axis is the avatar's x. The position is -0.1 * 2 + 5 =
    // 4.8, less the foot length of 0.1, which is not doubled by the scale, giving 4.7.
    ExpectNear(out.m_GoalArray[0].m_X.t, float4(5 - 0.2f - 0.1f, 0.1f, 0.2f, 0), 1e-5f, "the left foot, moved back by its length");
    ExpectNear(out.m_GoalArray[2].m_X.t, float4(5 - 1.2f, 1.4f, 0, 0), 1e-5f, "a hand is only transformed");
    EXPECT_EQ(figure.localX[0].t, out.m_RootX.t) << "the skeleton root takes the pose's root";

    // Posed in the root's frame (no avatar offset): the body frame is the pose's root.
    HumanPose unscaled = root;
    figure.human.m_Scale = 1.0f;
    HumanPoseToSkeletonPose(figure.human, unscaled, nullptr, xform(), out, figure.local, figure.global);
    // ComputeBodyXform reads globals, so they are rebuilt from the locals just posed.
    SkeletonPoseComputeGlobal(figure.skeleton, figure.local, figure.global);
    // Measuring the body on the finished pose closes the loop: with the spine and left leg moved
    // off the reference, the hips must have been shifted to compensate for the mass centre to
    // match.
    const xform body = ComputeBodyXform(figure.human, figure.global);
    ExpectNear(body.t, root.m_RootX.t, 1e-4f, "mass centre");
    ExpectNear(body.q, root.m_RootX.q, 1e-4f, "orientation");
}

// A full pose decides the bones' muscles, the root pose alone where the body goes: a layer that
// moves only an arm cannot shift the body.
TEST(HumanSkeleton, AFullPoseMovesTheBonesButNotTheBody)
{
    BoxFigure alone, layered;
    HumanPose root;
    root.m_RootX.t = float4(0, 1, 0, 0);
    HumanPose full = root;
    full.m_DoFArray[36] = 0.8f; // left arm down-up
    HumanPose out;
    // `alone` is posed from the root pose with no full pose, and gives the hips that `layered`
    // must reproduce exactly although its arm has moved.
    HumanPoseToSkeletonPose(alone.human, root, nullptr, xform(), out, alone.local, alone.global);
    HumanPoseToSkeletonPose(layered.human, root, &full, xform(), out, layered.local, layered.global);
    const int32_t hips = alone.Node(kHips), arm = alone.Node(kLeftUpperArm);
    EXPECT_EQ(layered.localX[size_t(hips)].t, alone.localX[size_t(hips)].t);
    EXPECT_EQ(layered.localX[size_t(hips)].q, alone.localX[size_t(hips)].q);
    EXPECT_EQ(out.m_DoFArray[36], 0.8f);
    // Muscle 36 is the z lane of the left upper arm's DoF. Writing it straight into the other
    // figure gives the same arm by a second route; the hips have been compared by then, so
    // changing `alone` does no harm.
    SkeletonSetDoF(alone.skeleton, alone.local, float4(0, 0, 0.8f, 0), arm);
    EXPECT_EQ(layered.localX[size_t(arm)].q, alone.localX[size_t(arm)].q) << "the arm ends in the full pose's muscle";
}

TEST(HumanSkeleton, AnUprightFigureFacesForward)
{
    BoxFigure figure;
    SkeletonPoseComputeGlobal(figure.skeleton, figure.referencePose, figure.global);
    ExpectNear(ComputeBodyOrientation(figure.human, figure.global), float4(0, 0, 0, 1), 1e-6f, "orientation");
    // The body's orientation is still the identity, so dividing by a reference yaw of 0.5 leaves a
    // yaw of -0.5.
    figure.human.m_RootX.q = Yaw(0.5f);
    ExpectNear(ComputeBodyOrientation(figure.human, figure.global), Yaw(-0.5f), 1e-6f, "the reference orientation divided out");
}

namespace
{
// Recomputes the globals on each call, so the answer reflects the latest local edits; whatever
// f.global held before is overwritten.
float4 GlobalQ(BoxFigure& f, int bone)
{
    SkeletonPoseComputeGlobal(f.skeleton, f.local, f.global);
    return f.globalX[size_t(f.Node(bone))].q;
}
// The arm bones lie along x in the reference pose, so the turned x axis is the bone's direction. A
// twist about that axis leaves it unchanged.
float4 BoneAxis(BoxFigure& f, int bone) { return QuatMulVec(GlobalQ(f, bone), float4(1, 0, 0, 0)); }
// The angle between two rotations, from the vector part of their difference (acos of the dot
// product would lose small angles to rounding).
float Angle(float4 a, float4 b)
{
    // The vector part has length sin(angle / 2). At the 1e-4 limit used below, the cosine of the
    // half angle is 1 - 1.25e-9, which a float rounds to 1, while the sine is still about 5e-5.
    // The sign of the quaternion drops out too, so q and -q are at angle 0.
    const float4 d = QuatMul(QuatConj(a), b);
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Rounding can push s just above 1, where asin would return NaN.
    return 2.0f * std::asin(s > 1 ? 1 : s);
}
} // namespace

// Twist moves between a bone and its child; the child's global rotation and the bone's direction
// stay, and for types 1 and 3 the bone's other muscles too.
TEST(LimbTwist, ScaleBoneTwistKeepsTheChildAndTheBonesDirection)
{
    for (uint32_t type : {1u, 2u, 3u})
    {
        SCOPED_TRACE(type);
        BoxFigure f(type);
        SkeletonPoseCopy(f.referencePose, f.local);
        SkeletonSetDoF(f.skeleton, f.local, float4(0.6f, 0.2f, -0.3f, 0), f.Node(kLeftLowerArm));
        SkeletonSetDoF(f.skeleton, f.local, float4(0.1f, 0.1f, 0.2f, 0), f.Node(kLeftHand));
        // Taken after both bones are set and before the twist is scaled, as the state that has to
        // survive.
        const float4 hand = GlobalQ(f, kLeftHand), axis = BoneAxis(f, kLeftLowerArm);
        const float4 muscles = SkeletonGetDoF(f.skeleton, f.local, f.Node(kLeftLowerArm));
        ScaleBoneTwist(f.human, f.local, f.global, kLeftLowerArm, kLeftHand, float4::Splat(0.5f));
        EXPECT_LT(Angle(GlobalQ(f, kLeftHand), hand), 1e-4f);
        ExpectNear(BoneAxis(f, kLeftLowerArm), axis, 1e-4f, "bone axis");
        const float4 after = SkeletonGetDoF(f.skeleton, f.local, f.Node(kLeftLowerArm));
        // The x lane is the twist. This check keeps a call that does nothing from passing, since
        // the checks above would hold for it as well.
        EXPECT_NE(after.x, muscles.x);
        if (type != 2)
        {
            EXPECT_NEAR(after.y, muscles.y, 2e-3f);
            EXPECT_NEAR(after.z, muscles.z, 2e-3f);
        }
    }
}

TEST(LimbTwist, TheMiddleBoneTakesTheEndsTwist)
{
    BoxFigure f(1);
    SkeletonPoseCopy(f.referencePose, f.local);
    SkeletonSetDoF(f.skeleton, f.local, float4(0.1f, 0.2f, 0.3f, 0), f.Node(kLeftLowerArm));
    SkeletonSetDoF(f.skeleton, f.local, float4(0.7f, 0.1f, -0.2f, 0), f.Node(kLeftHand));
    const float4 hand = GlobalQ(f, kLeftHand), axis = BoneAxis(f, kLeftLowerArm);
    const float4 before = SkeletonGetDoF(f.skeleton, f.local, f.Node(kLeftLowerArm));
    TransferEndTwist(f.human, f.local, f.global, kLeftLowerArm, kLeftHand);
    EXPECT_LT(Angle(GlobalQ(f, kLeftHand), hand), 1e-4f) << "the hand keeps its global rotation";
    ExpectNear(BoneAxis(f, kLeftLowerArm), axis, 1e-4f, "the forearm keeps its direction");
    const float4 after = SkeletonGetDoF(f.skeleton, f.local, f.Node(kLeftLowerArm));
    // The hand starts with a twist of 0.7 and the forearm with 0.1, so there is plenty to hand
    // over.
    EXPECT_GT(std::fabs(after.x - before.x), 0.1f) << "the twist moved";
    EXPECT_NEAR(after.y, before.y, 2e-3f);
    EXPECT_NEAR(after.z, before.z, 2e-3f);

    // The eight pairs keep every end where it was.
    BoxFigure all(1);
    SkeletonPoseCopy(all.referencePose, all.local);
    // Both bones above each checked end carry twist, so the pairs along that limb have something
    // to move.
    for (int bone : {kLeftUpperArm, kLeftLowerArm, kRightUpperLeg, kRightLowerLeg})
        SkeletonSetDoF(all.skeleton, all.local, float4(0.5f, 0.1f, 0.1f, 0), all.Node(bone));
    const float4 leftHand = GlobalQ(all, kLeftHand), rightFoot = GlobalQ(all, kRightFoot);
    DistributeLimbTwist(all.human, all.local, all.global);
    EXPECT_LT(Angle(GlobalQ(all, kLeftHand), leftHand), 1e-4f);
    EXPECT_LT(Angle(GlobalQ(all, kRightFoot), rightFoot), 1e-4f);
}

namespace
{
// The figure at its reference pose with its globals current, the left knee bent forward.
void StandReady(BoxFigure& f)
{
    // The order matters: the copy would wipe out the knee's bend if it came later, and the globals
    // have to be computed from the final locals.
    SkeletonPoseCopy(f.referencePose, f.local);
    f.human.m_LegStretch = f.human.m_ArmStretch = 0;
    // A straight leg defines no plane to bend in; a bent one does.
    SkeletonSetDoF(f.skeleton, f.local, float4(0, 0, 0.5f, 0), f.Node(kLeftLowerLeg));
    SkeletonPoseComputeGlobal(f.skeleton, f.local, f.global);
}
} // namespace

TEST(HumanIK, GoalWeightsPullEndsAndTurnThemClampedToOne)
{
    BoxFigure still;
    StandReady(still);
    const std::vector<xform> before = still.localX;
    HumanPose none;
    // The goal is far from the foot, but its weights are left at their defaults, so the locals
    // must come back exactly as they were.
    none.m_GoalArray[0].m_X.t = float4(1, 1, 1, 0);
    SolveHumanIK(still.human, none, still.local, still.global, still.global);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(still.localX[i].q, before[i].q) << "no weight, no change";

    for (float weight : {1.0f, 5.0f})
    {
        SCOPED_TRACE(weight);
        BoxFigure f;
        StandReady(f);
        std::vector<xform> scratch(f.localX.size());
        // The solver's last argument is separate storage here, whereas the other calls pass the
        // global pose twice; both ways have to work.
        SkeletonPose w{uint32_t(scratch.size()), {}};
        w.m_X.Set(scratch.data());
        const float4 hip = f.globalX[size_t(f.Node(kLeftUpperLeg))].t;
        HumanPose pose;
        // The goal lies sqrt(0.01 + 0.49 + 0.04), about 0.73, from the hip, and the leg is 0.45 +
        // 0.45 = 0.9 long, so the foot can reach it with no stretch.
        pose.m_GoalArray[0].m_X.t = hip + float4(0.1f, -0.7f, 0.2f, 0);
        // Position and rotation are weighted apart: the left foot is only pulled and the right
        // hand only turned. A weight of 5 must land on the same goals as 1 instead of
        // overshooting.
        pose.m_GoalArray[0].m_WeightT = weight;
        const float4 turned = QuatNormalize(float4(0, 0.3f, 0.2f, 1));
        pose.m_GoalArray[3].m_X.q = turned;
        pose.m_GoalArray[3].m_WeightR = weight;
        SolveHumanIK(f.human, pose, f.local, f.global, w);
        // The solver's result is in the locals, so the end positions are read after a recompute.
        SkeletonPoseComputeGlobal(f.skeleton, f.local, f.global);
        ExpectNear(f.globalX[size_t(f.Node(kLeftFoot))].t, pose.m_GoalArray[0].m_X.t, 2e-3f, "the left foot on its goal");
        ExpectNear(f.globalX[size_t(f.Node(kRightHand))].q, turned, 1e-4f, "the right hand turned to its goal");
    }
}

// The body turns toward the look-at target: with a chest the spine takes half the body weight,
// without one the whole.
TEST(HumanIK, TheSpineTakesHalfTheBodyWeightWhenThereIsAChest)
{
    for (bool chest : {true, false})
    {
        SCOPED_TRACE(chest);
        BoxFigure f(1, chest ? std::vector<int>{} : std::vector<int>{kChest});
        StandReady(f);
        const float4 target(1.5f, 2.5f, 1.0f, 0);
        // Copied before the solve, which writes its result into the same global pose.
        const xform spine = f.globalX[size_t(f.Node(kSpine))], head = f.globalX[size_t(f.Node(kHead))];
        // The expected turn aims the head from the spine with the weight in the z lane, then
        // applies it on top of the spine's old rotation. The head is at the same place in both
        // cases, since dropping the chest removes no node.
        const float4 expected = QuatNormalize(QuatMul(
            LookAtRotation(spine, head.t, BoneAxesRotation(f.human, f.Node(kHead), head.q), float4(0, 1, 0, 0), target, float4(0, 0, chest ? 0.5f : 1.0f, 0)),
            spine.q));
        HumanPose pose;
        pose.m_LookAtPosition = target;
        // The y lane is the body weight; the other lanes are zero, so they ask for nothing.
        pose.m_LookAtWeight = float4(0, 1, 0, 0);
        SolveHumanIK(f.human, pose, f.local, f.global, f.global);
        ExpectNear(f.globalX[size_t(f.Node(kSpine))].q, expected, 1e-6f, "spine");
        // Rules out a spine that never moved from its reference rotation.
        EXPECT_NE(f.localX[size_t(f.Node(kSpine))].q, f.referencePose.m_X[uint32_t(f.Node(kSpine))].q);
    }
    // A target at the eye point gives the head nothing to turn to.
    BoxFigure f;
    StandReady(f);
    HumanPose pose;
    // The direction to the target has zero length, and normalising it carelessly would spread NaN
    // through the rotations.
    pose.m_LookAtPosition = f.globalX[size_t(f.Node(kHead))].t;
    pose.m_LookAtWeight = float4(1, 1, 1, 1);
    SolveHumanIK(f.human, pose, f.local, f.global, f.global);
    for (const xform& x : f.localX)
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_TRUE(std::isfinite(x.q[lane]));
}
