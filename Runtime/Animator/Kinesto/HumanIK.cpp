/*
 * Turns and bends a human pose in place, first the look-at from the spine up to the eyes, then the
 * limb positions, then the end bone rotations. Two copies of the pose are kept in step: a look-at
 * turns a bone in the global pose and stores the result back to the local one, and the bones below
 * it stay stale in the global pose until the chain is refreshed. Most of the ordering in
 * SolveHumanIK comes from that, since a step that reads a bone needs its chain refreshed after
 * changes higher up.
 */
#include "Runtime/Animator/Kinesto/HumanIK.h"

#include "Runtime/Animator/Kinesto/SkeletonPose.h"

#include <cmath>

namespace kinesto
{
namespace
{
// Holds human bone numbers, not skeleton nodes; they go through m_HumanBoneIndex before use. The
// flag picks the leg or the arm stretch.
struct Limb
{
    int end, upper, middle;
    bool leg;
};
// Indexed by goal number, so the order must match the goal array of HumanPose: left foot, right
// foot, left hand, right hand.
const Limb kLimbs[kGoalCount] = {
    {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, true},
    {kRightFoot, kRightUpperLeg, kRightLowerLeg, true},
    {kLeftHand, kLeftUpperArm, kLeftLowerArm, false},
    {kRightHand, kRightUpperArm, kRightLowerArm, false},
};

// A NaN fails both comparisons and comes back as it is; the "> 0" tests on the weights then skip
// that step.
float Clamp01(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }

// An IK pass over one human skeleton: nodes by human bone, refreshes and stores as the steps need.
struct Pass
{
    const Human& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;

    // Negative when the rig lacks the bone. Check Has before calling G, because the cast there
    // would turn -1 into a huge index.
    int32_t Node(int bone) const { return human.m_HumanBoneIndex[size_t(bone)]; }
    bool Has(int bone) const { return Node(bone) >= 0; }
    xform& G(int bone) { return global.m_X[uint32_t(Node(bone))]; }
    // Recomputes global transforms from `from` down to `bone`, so `from` must be the bone itself
    // or one of its ancestors.
    void Refresh(int bone, int from) { SkeletonPoseComputeGlobalChain(skeleton, local, global, Node(bone), Node(from)); }
    void Store(int bone) { SkeletonPoseComputeLocalQChain(skeleton, global, local, Node(bone), Node(bone)); }

    // Where the head looks from: between the eyes of the reference pose, carried by the head.
    float4 HeadEyePoint()
    {
        const xform& head = G(kHead);
        const SkeletonPose* reference = human.m_SkeletonPose.Get();
        if (!Has(kLeftEye) || !Has(kRightEye) || !reference)
            return head.t;
        // The eyes' reference translations serve as offsets from the head, so they are scaled and
        // rotated by it. Eyes at x = -0.03 and 0.03 give a middle at x = 0.
        const float4 middle = (reference->m_X[uint32_t(Node(kLeftEye))].t + reference->m_X[uint32_t(Node(kRightEye))].t) * 0.5f;
        return head.t + QuatMulVec(head.q, head.s * middle);
    }

    void LookAt(int bone, float4 eye, int axesBone, float4 axis, float4 target, float weight)
    {
        // The looking direction may come from another bone than the one turned: the spine turns so
        // that the head looks at the target.
        const float4 axes = BoneAxesRotation(human, Node(axesBone), G(axesBone).q);
        const float4 r = LookAtRotation(G(bone), eye, axes, axis, target, float4(0, 0, weight, 0));
        G(bone).q = QuatNormalize(QuatMul(r, G(bone).q));
        Store(bone);
    }
};
} // namespace

float4 GoalOrientationOffset(int goal)
{
    // Feet share one offset, while the hands differ. Any number other than 0, 1 and 2 gets the
    // right hand's value.
    switch (goal)
    {
    case 0:
    case 1:
        return {0.5f, -0.5f, 0.5f, 0.5f};
    case 2:
        return {0.707107f, 0, 0.707107f, 0};
    default:
        return {0, 0.707107f, 0, 0.707107f};
    }
}

// Appends the node's m_PostQ, going from the bone's frame to that of its axes. A node without axes
// counts as having an identity offset. The node must be a valid index.
float4 BoneAxesRotation(const Human& human, int32_t node, float4 globalRotation)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    const float4 post = axes >= 0 && uint32_t(axes) < skeleton.m_AxesCount ? skeleton.m_AxesArray[uint32_t(axes)].m_PostQ : QuatIdentity();
    return QuatNormalize(QuatMul(globalRotation, post));
}

// Undoes BoneAxesRotation by multiplying with the conjugate, which is the inverse as long as
// m_PostQ has unit length.
float4 BoneRotationFromAxes(const Human& human, int32_t node, float4 axesRotation)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    const float4 post = axes >= 0 && uint32_t(axes) < skeleton.m_AxesCount ? skeleton.m_AxesArray[uint32_t(axes)].m_PostQ : QuatIdentity();
    return QuatNormalize(QuatMul(axesRotation, QuatConj(post)));
}

float4 LookAtRotation(const xform& bone, float4 eye, float4 axesRotation, float4 axis, float4 target, float4 weights)
{
    const float length = Length3(target - eye);
    // The look runs against `axis`. Taking the point at the target's own distance lets one turn
    // about the bone's origin carry a toward b.
    const float4 a = eye - QuatMulVec(axesRotation, axis * length) - bone.t;
    const float4 b = target - bone.t;
    // A target at the eye point, or a bone on either end of the look, has no direction to turn to.
    if (!(length > 0) || !(Dot3(a, a) > 0) || !(Dot3(b, b) > 0))
        return QuatIdentity();
    const float4 r = QuatFromTo(a, b);
    const float w = weights.z;
    // Scaling only the vector part and normalizing shortens the turn, though not in proportion: a
    // 90 degree turn at weight 0.5 becomes about 53 degrees. Weight 1 keeps it whole.
    return QuatNormalize(float4(r.x * w, r.y * w, r.z * w, r.w));
}

void SetEndBoneRotation(const Human& human, float4 rotation, int goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const Limb& limb = kLimbs[goal];
    const int32_t end = human.m_HumanBoneIndex[size_t(limb.end)];
    const int32_t parent = skeleton.m_Node[uint32_t(end)].m_ParentId;
    // Only the parent's global rotation is read, so that one must be current. The end bone's own
    // global entry is not updated here.
    local.m_X[uint32_t(end)].q = QuatNormalize(QuatMul(QuatConj(global.m_X[uint32_t(parent)].q), rotation));
    TransferEndTwist(human, local, scratch, limb.middle, limb.end);
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (!skeleton)
        return;
    Pass p{human, *skeleton, local, global};
    // Without any one of these the whole pass is skipped, limbs included.
    for (int bone : {kHips, kSpine, kHead})
        if (!p.Has(bone))
            return;
    // A look runs against its axis, so the head looks along -y of its axes frame and the eyes
    // along +x of theirs.
    const float4 up(0, 1, 0, 0), side(-1, 0, 0, 0);
    const float cw = Clamp01(pose.m_LookAtWeight.x), bw = Clamp01(pose.m_LookAtWeight.y), hw = Clamp01(pose.m_LookAtWeight.z),
                ew = Clamp01(pose.m_LookAtWeight.w);
    float4 target = pose.m_LookAtPosition;

    if (cw > 0)
    {
        // Targets beyond (1 - cw) of a half turn from the look direction are brought back to it.
        const float4 eye = p.HeadEyePoint();
        const float d = Length3(target - eye);
        const float4 v = QuatMulVec(BoneAxesRotation(human, p.Node(kHead), p.G(kHead).q), float4(0, -d, 0, 0));
        if (d > 0)
        {
            float4 r = QuatFromTo(v, target - eye);
            // Both signs are the same rotation. With w not negative it is the cosine of half the
            // shorter angle, which the comparison with c needs. A clamp weight of 0.5 allows 90
            // degrees, so c is about 0.707.
            if (r.w < 0)
                r = -r;
            const float c = std::cos((1.0f - cw) * 180.0f * 0.01745329f * 0.5f);
            if (c > r.w)
            {
                // s is about 1 at the limit and 0 straight behind, where rw becomes 1 and the
                // target ends up straight ahead. The correction thus fades out instead of flipping
                // from one side to the other.
                const float s = r.w * RcpEstimate(c);
                const float4 rv(r.x * s, r.y * s, r.z * s, 0);
                const float rw = c + (1.0f - s) * (1.0f - c);
                target = eye + Cross(rv, v) * (2.0f * rw) + rv * (2.0f * Dot3(rv, v)) + v * (2.0f * rw * rw - 1.0f);
                target.w = 0;
            }
        }
    }
    if (bw > 0)
    {
        if (p.Has(kChest))
        {
            p.LookAt(kSpine, p.G(kHead).t, kHead, up, target, bw * 0.5f);
            // The chest step reads the head and chest globals, which the spine's turn has just
            // made stale. The chest then takes the full weight on what the spine's half left over.
            p.Refresh(kHead, kSpine);
            p.LookAt(kChest, p.G(kHead).t, kHead, up, target, bw);
        }
        else
            p.LookAt(kSpine, p.G(kHead).t, kHead, up, target, bw);
    }
    if (hw > 0)
    {
        p.Refresh(kHead, kSpine);
        if (p.Has(kNeck))
            p.LookAt(kNeck, p.HeadEyePoint(), kHead, up, target, hw * 0.5f);
        // Turning the head also moves the eye point, so one step does not land exactly. Each of
        // the three steps works from the refreshed head.
        for (int step = 0; step < 3; ++step)
        {
            p.LookAt(kHead, p.HeadEyePoint(), kHead, up, target, hw * hw);
            p.Refresh(kHead, kHead);
        }
    }
    if (ew > 0)
        for (int eye : {kLeftEye, kRightEye})
            if (p.Has(eye))
            {
                p.Refresh(eye, kSpine);
                p.LookAt(eye, p.G(eye).t, eye, side, target, ew);
            }

    for (int g = 0; g < kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[size_t(g)];
        const float wT = Clamp01(goal.m_WeightT);
        const Limb& limb = kLimbs[g];
        if (!(wT > 0) || !p.Has(limb.end) || !p.Has(limb.upper) || !p.Has(limb.middle))
            continue;
        // Starts at the hips because the look-at may have moved the spine that carries the arms.
        p.Refresh(limb.end, kHips);
        const float4 t = p.G(limb.end).t;
        const float4 aim = t + (goal.m_X.t - t) * wT;
        const float stretch = (limb.leg ? human.m_LegStretch : human.m_ArmStretch) * wT;
        // Stretch works toward the weighted aim, while the two-bone solve gets the full goal along
        // with the weight, so the weight is not applied twice. The refresh between them lets the
        // solve see the stretched limb.
        SkeletonStretchLimb(p.Node(limb.upper), p.Node(limb.middle), p.Node(limb.end), aim, float4::Splat(stretch), local, global);
        p.Refresh(limb.end, limb.upper);
        SkeletonTwoBoneIK(*skeleton, p.Node(limb.upper), p.Node(limb.middle), p.Node(limb.end), goal.m_X.t, wT, local, global);
    }
    // A second loop, since the position solve changes the parents that an end bone's local
    // rotation is computed against.
    for (int g = 0; g < kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[size_t(g)];
        const float wR = Clamp01(goal.m_WeightR);
        const Limb& limb = kLimbs[g];
        if (!(wR > 0) || !p.Has(limb.end) || !p.Has(limb.middle))
            continue;
        p.Refresh(limb.end, kHips);
        // Goal rotations are given in the axes frame, so the current rotation is taken there,
        // blended, and converted back.
        const float4 a = BoneAxesRotation(human, p.Node(limb.end), p.G(limb.end).q);
        const float4 r = QuatLerp(a, goal.m_X.q, wR);
        SetEndBoneRotation(human, BoneRotationFromAxes(human, p.Node(limb.end), r), g, local, global, scratch);
    }
}
} // namespace kinesto
