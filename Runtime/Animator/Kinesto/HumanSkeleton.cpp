/*
 * Turns a muscle pose into local bone rotations on one avatar's skeleton, and shares twist out
 * along the limbs. HumanPoseToSkeletonPose is the main path: it folds the muscles of absent bones
 * into their neighbours, applies the result to a copy of the reference pose, measures the body
 * frame that comes out and places the hips against it. The twist functions work on an already
 * posed local skeleton; each changes one bone, then rewrites a bone below it to cancel the change.
 * The bone-to-muscle table is constant, and all results go into the caller's poses.
 */
#include "Runtime/Animator/Kinesto/HumanSkeleton.h"

#include "Runtime/Animator/Kinesto/SkeletonPose.h"

namespace kinesto
{
namespace
{
// Per bone, the muscle of lanes x, y and z.
const int8_t kBoneMuscles[kHumanBoneCount][3] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23}, {-1, 32, 31}, {2, 1, 0},
    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34}, {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39},
    {49, -1, 48}, {-1, 42, 41}, {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16}};

int32_t NodeOf(const Human& human, int bone) { return human.m_HumanBoneIndex[size_t(bone)]; }
bool Has(const Human& human, int bone) { return NodeOf(human, bone) != -1; }
// A bone's global position; a bone the avatar lacks stands at the origin.
float4 P(const Human& human, const SkeletonPose& global, int bone)
{
    const int32_t node = NodeOf(human, bone);
    // An index beyond the pose's count also reads as the origin, so callers that average positions
    // must choose their bones with Has first.
    return node >= 0 && uint32_t(node) < global.m_Count ? global.m_X[uint32_t(node)].t : float4(0, 0, 0, 0);
}
float4 Mid(float4 a, float4 b) { return (a + b) * 0.5f; }

// Between the two bones, or the first alone when the second is missing.
float4 MidOrSelf(const Human& human, const SkeletonPose& global, int bone, int other)
{
    // Only `other` is tested; `bone` itself must be mapped, or the origin enters the average.
    return Has(human, other) ? Mid(P(human, global, bone), P(human, global, other)) : P(human, global, bone);
}

float4 Normalize3(float4 v)
{
    const float d = Dot3(v, v);
    // A zero-length input gives the zero vector instead of an infinite scale, so coinciding bones
    // do not spread NaNs.
    return d > 0 ? v * Rsqrt(d) : float4(0, 0, 0, 0);
}

// The product of the local rotations below `ancestor` down to `node`.
float4 PathRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t ancestor, int32_t node)
{
    float4 q = QuatIdentity();
    // Each step up multiplies on the left, so for a chain ancestor, b, c the result is b * c. The
    // ancestor's own rotation is left out, and a node equal to the ancestor gives the identity.
    for (int32_t n = node; n >= 0 && n != ancestor; n = skeleton.m_Node[uint32_t(n)].m_ParentId)
        q = QuatMul(local.m_X[uint32_t(n)].q, q);
    return q;
}

// Rewrites `node`'s local rotation so that its rotation below `ancestor`'s parent is `target`.
void KeepRelativeRotation(const Skeleton& skeleton, SkeletonPose& local, int32_t ancestor, int32_t node, float4 target)
{
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    // Includes the ancestor's own rotation as it stands now, so the ancestor must have its final
    // value before this is called. The wanted result is above * local, hence local =
    // conjugate(above) * target.
    const float4 above = QuatMul(local.m_X[uint32_t(ancestor)].q, PathRotation(skeleton, local, ancestor, parent));
    local.m_X[uint32_t(node)].q = QuatNormalize(QuatMul(QuatConj(above), target));
}
} // namespace

// Points at a static row of three entries. The index is not checked and must lie within the 24
// bones.
const int8_t* HumanBoneMuscles(int bone) { return kBoneMuscles[bone]; }

// Changes the pose in place, and must run before ApplyMuscles, which skips unmapped bones and
// would drop their muscles.
void AdjustForMissingBones(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray.begin();
    // Emptying the source makes a second pass over the same pose harmless. With no chest, muscle 3
    // at 0.4 and muscle 0 at 0.2 end as 0 and 0.6; the sum is not limited here.
    auto move = [m](int from, int to, float share) {
        m[to] += share * m[from];
        m[from] = 0;
    };
    if (!Has(human, kNeck))
        for (int k = 0; k < 3; ++k)
            move(6 + k, 9 + k, 1.0f);
    if (!Has(human, kChest))
        for (int k = 0; k < 3; ++k)
            move(3 + k, 0 + k, 1.0f);
    // An upper arm takes only part of its shoulder's z and y muscles: muscle 34 at 1.0 adds 0.15
    // to muscle 36, and muscle 35 at 1.0 adds 0.28125 to muscle 37.
    if (!Has(human, kLeftShoulder))
    {
        move(34, 36, 0.15f);
        move(35, 37, 0.28125f);
    }
    if (!Has(human, kRightShoulder))
    {
        move(43, 45, 0.15f);
        move(44, 46, 0.28125f);
    }
}

void ApplyBoneMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, int bone)
{
    const int32_t node = NodeOf(human, bone);
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (node < 0 || !skeleton)
        return;
    // A lane without a muscle is set to 0. The left lower leg's row {22, -1, 21} gives x from
    // muscle 22, y 0 and z from muscle 21.
    float4 dof;
    for (int lane = 0; lane < 3; ++lane)
        dof[lane] = kBoneMuscles[bone][lane] >= 0 ? pose.m_DoFArray[size_t(kBoneMuscles[bone][lane])] : 0.0f;
    SkeletonSetDoF(*skeleton, local, dof, node);
}

void ApplyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    // Starts at 1 because the hips have no muscles; HumanPoseToSkeletonPose places them from the
    // body frame.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        ApplyBoneMuscles(human, pose, local, bone);
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (!skeleton)
        return;
    if (human.m_HasLeftHand && human.m_LeftHand.Get())
        HandPoseToSkeletonPose(*human.m_LeftHand, *skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand && human.m_RightHand.Get())
        HandPoseToSkeletonPose(*human.m_RightHand, *skeleton, pose.m_RightHandPose, local);
}

// Estimates where a bone's mass sits from joint positions alone, usually halfway to the next
// joint. Expects `bone` to be mapped, as ComputeBodyXform ensures.
float4 BoneMassCentre(const Human& human, const SkeletonPose& global, int bone)
{
    auto p = [&](int b) { return P(human, global, b); };
    switch (bone)
    {
    case kHips:
        return (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * (1.0f / 3.0f);
    case kLeftUpperLeg:
        return MidOrSelf(human, global, kLeftUpperLeg, kLeftLowerLeg);
    case kRightUpperLeg:
        return MidOrSelf(human, global, kRightUpperLeg, kRightLowerLeg);
    case kLeftLowerLeg:
        return MidOrSelf(human, global, kLeftLowerLeg, kLeftFoot);
    case kRightLowerLeg:
        return MidOrSelf(human, global, kRightLowerLeg, kRightFoot);
    case kSpine:
        // Without a chest the spine stands for the whole trunk, so the upper arms dominate; the
        // weights 0.1 + 0.45 + 0.45 still sum to 1.
        return Has(human, kChest) ? Mid(p(kSpine), p(kChest)) : p(kSpine) * 0.1f + (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.45f;
    case kChest:
        // The four-point average needs the neck and both shoulders. If one is absent its origin
        // position would drag the centre away, so the upper arms are used instead.
        if (!Has(human, kNeck) || !Has(human, kLeftShoulder) || !Has(human, kRightShoulder))
            return (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * (1.0f / 3.0f);
        return (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * 0.25f;
    case kNeck:
        return MidOrSelf(human, global, kNeck, kHead);
    case kLeftShoulder:
        return MidOrSelf(human, global, kLeftShoulder, kLeftUpperArm);
    case kRightShoulder:
        return MidOrSelf(human, global, kRightShoulder, kRightUpperArm);
    case kLeftUpperArm:
        return MidOrSelf(human, global, kLeftUpperArm, kLeftLowerArm);
    case kRightUpperArm:
        return MidOrSelf(human, global, kRightUpperArm, kRightLowerArm);
    case kLeftLowerArm:
        // Kept as the data is made: from the upper arm to the hand.
        return Has(human, kLeftUpperArm) ? MidOrSelf(human, global, kLeftUpperArm, kLeftHand) : p(kLeftLowerArm);
    case kRightLowerArm:
        return MidOrSelf(human, global, kRightLowerArm, kRightHand);
    default:
        return p(bone);
    }
}

float4 ComputeBodyOrientation(const Human& human, const SkeletonPose& global)
{
    auto p = [&](int b) { return P(human, global, b); };
    // Hips and shoulders both contribute to the sideways axis, so twisting the trunk turns the
    // body by a blend of the two.
    const float4 x = Normalize3((p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm)));
    const float4 y = Normalize3(Mid(p(kLeftUpperArm), p(kRightUpperArm)) - Mid(p(kLeftUpperLeg), p(kRightUpperLeg)));
    const float4 z = Cross(x, y);
    // Removes from x the part along y, so the up axis is kept exactly and the sideways axis gives
    // way.
    const float4 xp = Cross(y, z);
    const float m00 = xp.x, m10 = xp.y, m20 = xp.z, m01 = y.x, m11 = y.y, m21 = y.z, m02 = z.x, m12 = z.y, m22 = z.z;
    float4 q;
    // Picks the quaternion form whose leading component is at least 1, so normalising never
    // divides by a value near zero. Identity axes give (0, 0, 0, 4), and all-zero axes give (0, 0,
    // 0, 1); both normalise to the identity.
    if (m00 >= 0)
        q = m11 + m22 >= 0 ? float4(m21 - m12, m02 - m20, m10 - m01, 1 + m00 + m11 + m22) : float4(1 + m00 - m11 - m22, m10 + m01, m02 + m20, m21 - m12);
    else
        q = m11 - m22 >= 0 ? float4(m10 + m01, 1 - m00 + m11 - m22, m21 + m12, m02 - m20) : float4(m02 + m20, m21 + m12, 1 - m00 - m11 + m22, m10 - m01);
    // Taking off the human's own root rotation expresses the result relative to that stored frame.
    return QuatNormalize(QuatMul(QuatNormalize(q), QuatConj(human.m_RootX.q)));
}

xform ComputeBodyXform(const Human& human, const SkeletonPose& global)
{
    float4 sum(0, 0, 0, 0);
    float mass = 0;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        if (Has(human, bone))
        {
            sum = sum + BoneMassCentre(human, global, bone) * human.m_HumanBoneMass[size_t(bone)];
            mass += human.m_HumanBoneMass[size_t(bone)];
        }
    xform body;
    // Dividing by the mass actually gathered keeps the centre right when the avatar lacks bones.
    body.t = sum * RcpEstimate(mass);
    body.t.w = 0;
    body.q = ComputeBodyOrientation(human, global);
    return body;
}

void HumanPoseToSkeletonPose(const Human& human, const HumanPose& root, const HumanPose* full, const xform& avatarX, HumanPose& output,
                             SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const SkeletonPose* reference = human.m_SkeletonPose.Get();
    // Returns before anything is written, so all three output poses keep their earlier contents.
    if (!skeleton || !reference || skeleton->m_Count == 0 || !Has(human, kHips))
        return;
    HumanPoseCopy(output, root, false);
    // Pose translations are in units of the human's scale, so they are scaled before the avatar's
    // transform is applied; the goals below follow the same order.
    output.m_RootX.t = output.m_RootX.t * human.m_Scale;
    output.m_RootX = XformMul(avatarX, output.m_RootX);
    const HumanPose& goals = full ? *full : root;
    for (size_t g = 0; g < kGoalCount; ++g)
    {
        xform x = goals.m_GoalArray[g].m_X;
        x.t = x.t * human.m_Scale;
        x = XformMul(avatarX, x);
        if (g < 2)
        {
            // A foot goal sits at the ankle: moved back along its own x axis by the foot's length.
            const int32_t node = NodeOf(human, g == 0 ? kLeftFoot : kRightFoot);
            const int32_t axes = node >= 0 ? skeleton->m_Node[uint32_t(node)].m_AxesId : -1;
            const float length = axes >= 0 && uint32_t(axes) < skeleton->m_AxesCount ? skeleton->m_AxesArray[uint32_t(axes)].m_Length : 0.0f;
            x.t = x.t + QuatMulVec(x.q, float4(-length * x.s.x, 0, 0, 0));
        }
        output.m_GoalArray[g].m_X = x;
    }
    // Starting from the reference gives bones without muscles a defined rotation and fixes where
    // the body frame is measured.
    SkeletonPoseCopy(*reference, local);
    AdjustForMissingBones(human, output);
    ApplyMuscles(human, output, local);
    SkeletonPoseComputeGlobal(*skeleton, local, global);
    const xform body = ComputeBodyXform(human, global);
    const uint32_t hips = uint32_t(NodeOf(human, kHips));
    const xform hipsX = global.m_X[hips];
    // Stores the hips relative to the measured body frame. Writing the root into node 0 at the end
    // then puts that frame on the root, provided no node between node 0 and the hips adds a
    // transform.
    const float4 inverse = QuatConj(body.q);
    local.m_X[hips].t = QuatMulVec(inverse, hipsX.t - body.t);
    local.m_X[hips].q = QuatNormalize(QuatMul(inverse, hipsX.q));
    local.m_X[hips].s = hipsX.s;
    if (full)
    {
        // Replaces the muscles after the body has been placed, so `full` moves the limbs without
        // shifting the hips. The root in `output` must survive this copy, as it is read below.
        // Fresh muscles also need the missing-bone adjustment again.
        HumanPoseCopy(output, *full, true);
        AdjustForMissingBones(human, output);
        const xform placed = local.m_X[hips];
        ApplyMuscles(human, output, local);
        local.m_X[hips] = placed;
    }
    local.m_X[0] = output.m_RootX;
}

void ScaleBoneTwist(const Human& human, SkeletonPose& local, SkeletonPose&, int bone, int child, float4 share)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int32_t b = NodeOf(human, bone), c = NodeOf(human, child);
    if (!skeleton || b < 0 || c < 0)
        return;
    const float4 before = local.m_X[uint32_t(b)].q;
    // The child's rotation below the bone's parent, kept through the change.
    const float4 childBelowParent = QuatMul(before, PathRotation(*skeleton, local, b, c));
    float4 dof = SkeletonGetDoF(*skeleton, local, b);
    // Only the x lane, the twist, is scaled: 0.8 with a share of 0.25 leaves 0.2 on the bone.
    dof.x *= share.x;
    SkeletonSetDoF(*skeleton, local, dof, b);
    // The old rotation serves as the reference for the bone's direction. The child is rewritten
    // last because its new local rotation depends on the bone's final one.
    SkeletonAlign(*skeleton, before, local.m_X[uint32_t(b)].q, b);
    KeepRelativeRotation(*skeleton, local, b, c, childBelowParent);
}

void TransferEndTwist(const Human& human, SkeletonPose& local, SkeletonPose&, int middle, int end)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int32_t m = NodeOf(human, middle), e = NodeOf(human, end);
    if (!skeleton || m < 0 || e < 0)
        return;
    const float4 before = local.m_X[uint32_t(m)].q;
    const float4 endBelowMiddle = PathRotation(*skeleton, local, m, e);
    const int32_t axes = skeleton->m_Node[uint32_t(e)].m_AxesId;
    const Axes* endAxes = axes >= 0 && uint32_t(axes) < skeleton->m_AxesCount ? &skeleton->m_AxesArray[uint32_t(axes)] : nullptr;
    // The end bone's local rotation given by its axes' pre- and post-rotation alone.
    const float4 zero = endAxes ? QuatNormalize(QuatMul(endAxes->m_PreQ, QuatConj(endAxes->m_PostQ))) : QuatIdentity();
    // Solves turned * zero = before * endBelowMiddle, the middle rotation that would leave the end
    // bone at `zero`. Aligning it with the old direction then leaves the twist as the change.
    float4 turned = QuatNormalize(QuatMul(QuatMul(before, endBelowMiddle), QuatConj(zero)));
    SkeletonAlign(*skeleton, before, turned, m);
    local.m_X[uint32_t(m)].q = turned;
    KeepRelativeRotation(*skeleton, local, m, e, QuatMul(before, endBelowMiddle));
}

void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    const struct
    {
        int bone, child;
        float share;
    } pairs[] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},    {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist},  {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},        {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},      {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    // The lower bone of each limb must go first. Otherwise the twist handed down by the upper bone
    // would be on the lower one when its turn came, and part of it would be passed on again to the
    // hand or foot.
    for (const auto& pair : pairs)
        ScaleBoneTwist(human, local, scratch, pair.bone, pair.child, float4::Splat(pair.share));
}
} // namespace kinesto
