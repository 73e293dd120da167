/*
 * Checks the skeleton pose functions on hand-made skeletons of two to five nodes, mostly against
 * geometry with a known answer. A rig owns the nodes, axes and poses, and its skeleton points into
 * them, so a test changes the local pose in place and then calls the function. Where a function
 * has an inverse, the test goes there and back: local to global to local, or joint values set and
 * read again. The limb tests compute the global pose from the local one before they call the
 * solver, which takes both.
 */
#include "Runtime/Animator/Kinesto/SkeletonPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kinesto;

namespace
{
// A skeleton held in vectors: parents, axes per node (-1 none) and identity poses.
struct Rig
{
    std::vector<kinesto::Node> nodes;
    std::vector<uint32_t> ids;
    std::vector<Axes> axes;
    std::vector<xform> localX, globalX;
    Skeleton skeleton;
    SkeletonPose local, global;

    // axesOf gives each node its entry in axes, with -1 or a short list meaning none. The vectors
    // reach their final size before their addresses are stored; growing one later could leave the
    // skeleton or a pose pointing at freed storage.
    Rig(std::vector<int32_t> parents, std::vector<Axes> nodeAxes = {}, std::vector<int32_t> axesOf = {})
        : axes(std::move(nodeAxes))
    {
        for (size_t i = 0; i < parents.size(); ++i)
        {
            kinesto::Node n;
            n.m_ParentId = parents[i];
            n.m_AxesId = i < axesOf.size() ? axesOf[i] : -1;
            nodes.push_back(n);
            ids.push_back(uint32_t(100 + i));
        }
        localX.resize(nodes.size());
        globalX.resize(nodes.size());
        skeleton.m_Count = skeleton.m_IDCount = uint32_t(nodes.size());
        skeleton.m_Node.Set(nodes.data());
        skeleton.m_ID.Set(ids.data());
        skeleton.m_AxesCount = uint32_t(axes.size());
        skeleton.m_AxesArray.Set(axes.empty() ? nullptr : axes.data());
        local.m_Count = global.m_Count = skeleton.m_Count;
        local.m_X.Set(localX.data());
        global.m_X.Set(globalX.data());
    }
    // A copy would get vectors of its own while its skeleton and poses did not point at them.
    Rig(const Rig&) = delete;
};

float4 AboutAxis(float x, float y, float z, float angle)
{
    const float s = std::sin(0.5f * angle);
    return {x * s, y * s, z * s, std::cos(0.5f * angle)};
}

// The angle between two unit rotations (either sign).
float AngleBetween(float4 a, float4 b)
{
    // q and -q are the same rotation, hence the absolute value; the cap at 1 keeps rounding from
    // handing acos a value it answers with NaN. Near 0 the result is coarse: a dot product one
    // float step below 1 already reads as about 7e-4 radians.
    const float d = std::fabs(Dot(a, b));
    return 2.0f * std::acos(d > 1 ? 1 : d);
}

Axes Limits(float low, float high, uint32_t type)
{
    Axes a;
    a.m_Limit.m_Min = float4(low, low, low, 0);
    a.m_Limit.m_Max = float4(high, high, high, 0);
    a.m_Type = type;
    return a;
}
} // namespace

// Local to global and back, over the whole tree and along chains.
TEST(SkeletonPose, ChainsMatchTheWholeTreeAndGiveTheLocalPoseBack)
{
    // Node 1 hangs on the root and has two children, 2 (with 3 below it) and 4. The rotations
    // share one axis, so they add up: node 3 ends at 0.3 + 0.6 + 0.9 + 1.2 = 3 radians.
    Rig rig({-1, 0, 1, 2, 1});
    for (uint32_t i = 0; i < 5; ++i)
    {
        rig.localX[i].t = float4(0.5f * float(i), 1, -0.25f * float(i), 0);
        rig.localX[i].q = AboutAxis(0.6f, 0.0f, 0.8f, 0.3f * float(i + 1));
        rig.localX[i].s = float4(1, 1, 1, 1);
    }
    std::vector<xform> whole(5), chain(5), back(5);
    SkeletonPose wholePose{5, {}}, chainPose{5, {}}, backPose{5, {}};
    wholePose.m_X.Set(whole.data());
    chainPose.m_X.Set(chain.data());
    backPose.m_X.Set(back.data());
    SkeletonPoseComputeGlobal(rig.skeleton, rig.local, wholePose);
    // The chain from the root to node 3; then node 4 with its parent already right.
    SkeletonPoseComputeGlobalChain(rig.skeleton, rig.local, chainPose, 3, -1);
    // Stopping at 4 itself computes that one node, from the parent transform left by the call
    // above, so the two calls can't be swapped.
    SkeletonPoseComputeGlobalChain(rig.skeleton, rig.local, chainPose, 4, 4);
    for (uint32_t i = 0; i < 5; ++i)
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_NEAR(chain[i].t[lane], whole[i].t[lane], 1e-5f) << i;
            EXPECT_NEAR(chain[i].q[lane], whole[i].q[lane], 1e-6f) << i;
        }
    SkeletonPoseComputeLocalChain(rig.skeleton, wholePose, backPose, 3, -1);
    for (uint32_t i = 0; i < 4; ++i)
        for (int lane = 0; lane < 3; ++lane)
        {
            EXPECT_NEAR(back[i].t[lane], rig.localX[i].t[lane], 1e-5f) << i;
            EXPECT_NEAR(back[i].q[lane], rig.localX[i].q[lane], 1e-5f) << i;
        }
    EXPECT_EQ(back[4].q, float4(0, 0, 0, 1)) << "off the chain: untouched";

    // Rotations only.
    std::vector<xform> q(5), qBack(5);
    SkeletonPose qPose{5, {}}, qBackPose{5, {}};
    qPose.m_X.Set(q.data());
    qBackPose.m_X.Set(qBack.data());
    SkeletonPoseComputeGlobalQChain(rig.skeleton, rig.local, qPose, 3, -1);
    SkeletonPoseComputeLocalQChain(rig.skeleton, qPose, qBackPose, 3, 1);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_NEAR(q[3].q[lane], whole[3].q[lane], 1e-6f);
        EXPECT_NEAR(qBack[2].q[lane], rig.localX[2].q[lane], 1e-5f);
    }
    EXPECT_EQ(q[3].t, float4(0, 0, 0, 0));
    EXPECT_EQ(qBack[0].q, float4(0, 0, 0, 1)) << "the walk ends after the stop node";
}

// 0.5 on the twist with limits of 1 is half a radian about x for types 0, 1 and 2; a limit of 2
// doubles it, a negative sign turns it the other way, and type 3 reads the value as radians.
TEST(SkeletonPose, SetDoFScalesByTheLimitsAndSigns)
{
    const struct
    {
        uint32_t type;
        float max;
        float sign;
        float angle;
    } cases[] = {
        {0, 1, 1, 0.5f}, {1, 1, 1, 0.5f}, {2, 1, 1, 0.5f}, {0, 2, 1, 1.0f}, {1, 2, 1, 1.0f},
        {2, 1, -1, -0.5f}, {0, 1, -1, -0.5f}, {3, 2, -1, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " max " << c.max << " sign " << c.sign);
        // The cases with a negative sign and types 0 to 2 have limits of -1 and 1, so they hold
        // whichever side the flipped value is scaled by. Type 3 takes 0.5 as it is, although its
        // limit is 2 and its sign -1.
        Axes axes = Limits(-1, c.max, c.type);
        axes.m_Sgn = float4(c.sign, 1, 1, 1);
        Rig rig({-1, 0}, {axes}, {-1, 0});
        SkeletonSetDoF(rig.skeleton, rig.local, float4(0.5f, 0, 0, 0), 1);
        const float4 expected = AboutAxis(1, 0, 0, c.angle);
        EXPECT_LT(AngleBetween(rig.localX[1].q, expected), 2e-3f);
    }
    // Without axes the values are the half-angle tangents.
    Rig plain({-1, 0});
    SkeletonSetDoF(plain.skeleton, plain.local, float4(std::tan(0.25f), 0, 0, 0), 1);
    EXPECT_LT(AngleBetween(plain.localX[1].q, AboutAxis(1, 0, 0, 0.5f)), 1e-5f);
}

// SetDoF then GetDoF gives the values back for types 0-2 (through pre and post rotations);
// type 3 gives the angles divided by the limits.
TEST(SkeletonPose, GetDoFUndoesSetDoF)
{
    // Both signs occur, and the limits differ in size, -1.2 below against 0.9 and 1.1 above, so
    // Set and Get must choose the same side for each lane.
    const float4 v(0.3f, -0.4f, 0.6f, 0);
    for (uint32_t type : {0u, 1u, 2u})
    {
        SCOPED_TRACE(type);
        Axes axes = Limits(-1.2f, 0.9f, type);
        axes.m_Limit.m_Max.z = 1.1f;
        axes.m_PreQ = AboutAxis(0, 1, 0, 0.4f);
        axes.m_PostQ = AboutAxis(0, 0, 1, -0.7f);
        axes.m_Sgn = float4(1, -1, 1, 1);
        Rig rig({-1, 0}, {axes}, {-1, 0});
        SkeletonSetDoF(rig.skeleton, rig.local, v, 1);
        const float4 back = SkeletonGetDoF(rig.skeleton, rig.local, 1);
        for (int lane = 0; lane < 3; ++lane)
            EXPECT_NEAR(back[lane], v[lane], 2e-3f) << lane;
        EXPECT_EQ(back.w, 0.0f);
    }
    Rig euler({-1, 0}, {Limits(-2, 2, 3)}, {-1, 0});
    SkeletonSetDoF(euler.skeleton, euler.local, float4(0.3f, 0.2f, -0.1f, 0), 1);
    const float4 angles = SkeletonGetDoF(euler.skeleton, euler.local, 1);
    EXPECT_NEAR(angles.x, 0.15f, 1e-5f);
    EXPECT_NEAR(angles.y, 0.1f, 1e-5f);
    EXPECT_NEAR(angles.z, -0.05f, 1e-5f);

    // At a y angle of exactly a quarter turn the z angle folds into x.
    euler.localX[1].q = QuatMul(AboutAxis(0, 1, 0, 1.5707964f), AboutAxis(1, 0, 0, 0.3f));
    // At this angle x and z turn about the same line, so only their combined turn can be read. 2 ×
    // atan2(x, w) gives 0.3, which over the limit 2 is 0.15.
    const float4 r = euler.localX[1].q;
    const float4 folded = SkeletonGetDoF(euler.skeleton, euler.local, 1);
    EXPECT_NEAR(folded.x, 2.0f * std::atan2(r.x, r.w) / 2.0f, 1e-6f);
    EXPECT_NEAR(folded.y, 1.5707964f / 2.0f, 1e-6f);
    EXPECT_EQ(folded.z, 0.0f);

    // A zero limit gives 0.
    Rig none({-1, 0}, {Limits(0, 0, 0)}, {-1, 0});
    none.localX[1].q = AboutAxis(1, 0, 0, 0.5f);
    EXPECT_EQ(SkeletonGetDoF(none.skeleton, none.local, 1), float4(0, 0, 0, 0));
}

TEST(SkeletonPose, StretchLengthensTheLimbPastItsThreshold)
{
    const struct
    {
        float target;
        float factor;
    } cases[] = {{1.95f, 1.003125f}, {2.5f, 1.05f}, {1.9f, 1.0f}, {1.0f, 1.0f}};
    // The limb is 2 long and the setting 0.05. At 1.9, 95% of the length, nothing happens; at 1.95
    // the stretch is a slight 0.003; at 2.5 it stops at 1 + 0.05, although 2 × 1.05 = 2.1 still
    // falls short of the goal.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        Rig rig({-1, 0, 1});
        rig.localX[1].t = rig.localX[2].t = float4(0, -1, 0, 0);
        SkeletonPoseComputeGlobal(rig.skeleton, rig.local, rig.global);
        SkeletonStretchLimb(0, 1, 2, float4(0, -c.target, 0, 0), float4::Splat(0.05f), rig.local, rig.global);
        EXPECT_NEAR(rig.localX[1].t.y, -c.factor, 1e-5f);
        EXPECT_NEAR(rig.localX[2].t.y, -c.factor, 1e-5f);
    }
}

namespace
{
// A leg: hip at the root, knee 1 below, foot 1 below that; the knee bent about z by `bend`.
struct Leg : Rig
{
    // The hip, node 1, sits at the root's place, so goals can be read as offsets from it; only the
    // knee, node 2, has axes.
    explicit Leg(float bend) : Rig({-1, 0, 1, 2}, {Limits(-1, 1, 0)}, {-1, -1, 0, -1})
    {
        localX[2].t = localX[3].t = float4(0, -1, 0, 0);
        localX[2].q = AboutAxis(0, 0, 1, bend);
        SkeletonPoseComputeGlobal(skeleton, local, global);
    }
    float4 Foot()
    {
        // Recomputed so that the answer rests on the local rotations alone, whatever the solver
        // left in the global pose.
        SkeletonPoseComputeGlobal(skeleton, local, global);
        return global.m_X[3].t;
    }
};
} // namespace

TEST(SkeletonPose, TwoBoneIKReachesTheGoalAtFullWeight)
{
    // About 1.59 from the hip, within the 2 that the bones span, so the foot can reach it.
    const float4 goal(0.5f, -1.5f, 0.2f, 0);
    Leg still(0.4f);
    const float4 hip = still.localX[1].q, knee = still.localX[2].q;
    SkeletonTwoBoneIK(still.skeleton, 1, 2, 3, goal, 0.0f, still.local, still.global);
    EXPECT_LT(AngleBetween(still.localX[1].q, hip), 1e-6f) << "weight 0 leaves the hip";
    EXPECT_LT(AngleBetween(still.localX[2].q, knee), 1e-6f) << "and the knee";

    Leg reach(0.4f);
    SkeletonTwoBoneIK(reach.skeleton, 1, 2, 3, goal, 1.0f, reach.local, reach.global);
    const float4 foot = reach.Foot();
    for (int lane = 0; lane < 3; ++lane)
        EXPECT_NEAR(foot[lane], goal[lane], 2e-3f) << lane;

    // A straight leg has no bend direction: the knee is left, the hip still turns to the goal,
    // and nothing becomes not a number.
    Leg straight(0.0f);
    SkeletonTwoBoneIK(straight.skeleton, 1, 2, 3, float4(0, -1.5f, 0.5f, 0), 1.0f, straight.local, straight.global);
    const float4 end = straight.Foot();
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_TRUE(std::isfinite(straight.localX[1].q[lane]));
        EXPECT_TRUE(std::isfinite(straight.localX[2].q[lane]));
    }
    // The leg stays 2 long while the goal is 1.58 away, so the foot overshoots and only the
    // direction can match.
    EXPECT_NEAR(end.y / end.z, -1.5f / 0.5f, 1e-3f) << "the hip points the leg at the goal";
}

TEST(SkeletonPose, AlignTakesTheReferencesDirectionAndKeepsTheTwist)
{
    Axes axes;
    axes.m_PostQ = AboutAxis(0, 0, 1, 0.3f);
    Rig rig({-1, 0}, {axes}, {-1, 0});
    const float4 reference = AboutAxis(0, 1, 0, 0.8f);
    float4 rotation = QuatMul(AboutAxis(1, 0, 0, 0.5f), AboutAxis(0, 0, 1, -0.6f));
    SkeletonAlign(rig.skeleton, reference, rotation, 1);
    // The direction aligned is the x axis seen through m_PostQ; the two rotations may still differ
    // by a twist about it, so they aren't compared whole.
    const float4 a = QuatMulVec(QuatMul(rotation, axes.m_PostQ), float4(1, 0, 0, 0));
    const float4 b = QuatMulVec(QuatMul(reference, axes.m_PostQ), float4(1, 0, 0, 0));
    for (int lane = 0; lane < 3; ++lane)
        EXPECT_NEAR(a[lane], b[lane], 1e-5f);
    float4 unchanged = AboutAxis(1, 0, 0, 0.5f);
    SkeletonAlign(rig.skeleton, reference, unchanged, 0);
    EXPECT_EQ(unchanged, AboutAxis(1, 0, 0, 0.5f)) << "a node without axes";
}

TEST(SkeletonPose, CopiesAndIndexMaps)
{
    Rig a({-1, 0, 0}), b({-1, 0, 0, 1});
    // Replaced with the same count, since skeleton.m_ID points at this vector's storage. By id,
    // a's 100, 101 and 102 are found at b's nodes 0, 3 and 1.
    b.ids = {100, 102, 999, 101};
    for (uint32_t i = 0; i < 3; ++i)
        a.localX[i].t = float4(float(i + 1), 0, 0, 0);
    int32_t map[3];
    SkeletonBuildIndexArray(map, a.skeleton, &b.skeleton);
    EXPECT_EQ(std::vector<int32_t>(map, map + 3), (std::vector<int32_t>{0, 3, 1}));
    SkeletonPoseCopyRemapped(a.local, b.local, 3, map);
    EXPECT_EQ(b.localX[3].t.x, 2.0f);
    EXPECT_EQ(b.localX[2].t.x, 0.0f) << "no node maps there";
    int32_t reverse[4];
    // Entries 0 and 2 both name node 1, and the later index, 2, is kept; nodes that no entry names
    // get -1. The result has one entry per node of b, hence four.
    const int32_t twice[3] = {1, -1, 1};
    SkeletonBuildReverseIndexArray(reverse, twice, 3, b.skeleton);
    EXPECT_EQ(std::vector<int32_t>(reverse, reverse + 4), (std::vector<int32_t>{-1, 2, -1, -1})) << "a later entry wins";
    // As many as the shorter pose holds: b's first three.
    SkeletonPoseCopy(b.local, a.local);
    // The remap gave b's node 1 the 3 from a and its node 2 nothing, so this copy changes a's node
    // 2 from 3 to 0.
    EXPECT_EQ(a.localX[1].t.x, 3.0f);
    EXPECT_EQ(a.localX[2].t.x, 0.0f);
}
