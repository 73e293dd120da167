/*
 * Carries an avatar's motion and pose through one evaluation: root motion into the avatar
 * transform, human pose to human skeleton, IK, then the avatar skeleton, with conversions between
 * skeleton poses and value arrays. The human passes share the workspace poses: EvaluateHumanPose
 * fills them, then EvaluateIKPass and EvaluateSkeletonPose read them, so they depend on that
 * order. They do nothing when a pose or output they need is absent. In value arrays a node is
 * named by three channel indices, for position, rotation and scale, where a negative index means
 * no channel.
 */
#include "Runtime/Animator/Kinesto/AvatarPasses.h"

#include "Runtime/Animator/Kinesto/HumanIK.h"
#include "Runtime/Animator/Kinesto/HumanSkeleton.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"

namespace kinesto
{
namespace
{
// A human whose skeleton has no nodes counts as none, the same rule as AvatarConstant::IsHuman.
const Skeleton* HumanSkeleton(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    const Skeleton* skeleton = human ? human->m_Skeleton.Get() : nullptr;
    return skeleton && skeleton->m_Count > 0 ? skeleton : nullptr;
}

// The three human skeleton poses of the workspace: local, global and scratch.
bool HasHumanPoses(const AvatarWorkspace& workspace)
{
    return workspace.m_BodySkeletonPoseWs && workspace.m_GlobalSkeletonPoseWs && workspace.m_DefaultBodyPoseWs;
}

bool HasHumanOutput(const AvatarOutput& output) { return output.m_HumanPoseOutput && output.m_HumanPoseBaseOutput; }

// An index outside the array gives the fallback, so a node without a channel keeps the value it
// came with.
float4 Channel(const float4* array, uint32_t count, int32_t index, float4 fallback)
{
    return index >= 0 && uint32_t(index) < count ? array[index] : fallback;
}

// `x` comes in holding the defaults, and each part is replaced on its own. With the triple {4, -1,
// 2} the position comes from channel 4, the scale from channel 2 and the rotation stays the
// default.
void ReadNode(const ValueArray& values, const int32_t* triple, xform& x)
{
    x.t = Channel(values.m_PositionValues.Get(), values.m_PositionCount, triple[0], x.t);
    x.q = Channel(values.m_QuaternionValues.Get(), values.m_QuaternionCount, triple[1], x.q);
    x.s = Channel(values.m_ScaleValues.Get(), values.m_ScaleCount, triple[2], x.s);
}

// The counterpart of ReadNode: parts without a channel are skipped and the other values stay as
// they were.
void WriteNode(const xform& x, const int32_t* triple, ValueArray& values)
{
    if (triple[0] >= 0 && uint32_t(triple[0]) < values.m_PositionCount)
        values.m_PositionValues[triple[0]] = x.t;
    if (triple[1] >= 0 && uint32_t(triple[1]) < values.m_QuaternionCount)
        values.m_QuaternionValues[triple[1]] = x.q;
    if (triple[2] >= 0 && uint32_t(triple[2]) < values.m_ScaleCount)
        values.m_ScaleValues[triple[2]] = x.s;
}
} // namespace

void ApplyRootMotion(const AvatarConstant& avatar, const AvatarOutput& output, AvatarMemory& memory)
{
    const bool human = avatar.IsHuman();
    if ((!human && !avatar.HasRootMotionBone()) || !output.m_MotionOutput)
        return;
    xform delta = output.m_MotionOutput->m_DX;
    // A human's translation is stored relative to its size: with m_Scale 0.5 a step of 1 moves the
    // avatar by 0.5. Root motion from a bone is taken as it is.
    if (human)
        delta.t = delta.t * avatar.m_Human->m_Scale;
    // The delta is the right operand, so it counts in the avatar's own frame: a forward step
    // follows the way the avatar faces.
    xform moved = XformMul(memory.m_AvatarX, delta);
    // The result is the start of the next step, so without this rounding errors would add up and
    // the rotation would lose its unit length.
    moved.q = QuatNormalize(moved.q);
    memory.m_AvatarX = moved;
}

void FootIK(bool left, const AvatarConstant& avatar, const AvatarMemory& memory, AvatarOutput& output)
{
    const Human* human = avatar.m_Human.Get();
    if (!human || !output.m_HumanPoseOutput)
        return;
    HumanGoal& goal = output.m_HumanPoseOutput->m_GoalArray[left ? 0 : 1];
    // Full weights make EvaluateIKPass run the solver for this foot; that pass sets them back to
    // 0.
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    // The feet move apart in opposite directions: with scale 1 and spacing 0.1 the left gets -0.1
    // and the right 0.1.
    const float c = human->m_Scale * human->m_FeetSpacing * (left ? -1.0f : 1.0f);
    const float4 r = QuatMulVec(goal.m_X.q, float4(0, 0, c, 0));
    // The offset lies along the goal's own z axis, turned by its rotation. Its y part is left out,
    // so a tilted foot is not raised or lowered by the spacing.
    goal.m_X.t.x += r.x * memory.m_AvatarX.s.x;
    goal.m_X.t.z += r.z * memory.m_AvatarX.s.z;
}

void EvaluateHumanPose(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory, AvatarWorkspace& workspace,
                       const ControllerConstant* controller)
{
    if (!controller || !HumanSkeleton(avatar) || !HasHumanPoses(workspace) || !HasHumanOutput(output))
        return;
    const Human& human = *avatar.m_Human;
    // The pose of all layers supplies the goals and muscles; it is also the pose written, so the
    // step reads a copy of it.
    const HumanPose* full = nullptr;
    // With fewer than two layers the base pose is the whole pose, so `full` stays null and no copy
    // is made.
    if (controller->m_LayerCount >= 2 && workspace.m_HumanPoseWs)
    {
        *workspace.m_HumanPoseWs = *output.m_HumanPoseOutput;
        full = workspace.m_HumanPoseWs;
    }
    HumanPoseToSkeletonPose(human, *output.m_HumanPoseBaseOutput, full, memory.m_AvatarX, *output.m_HumanPoseOutput, *workspace.m_BodySkeletonPoseWs,
                            *workspace.m_GlobalSkeletonPoseWs);
    // Comes after the conversion, which writes the pose whose goals FootIK adjusts.
    if (workspace.m_IKOnFeet)
    {
        FootIK(true, avatar, memory, output);
        FootIK(false, avatar, memory, output);
    }
}

void EvaluateIKPass(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace, bool hasController)
{
    const Skeleton* skeleton = HumanSkeleton(avatar);
    if (!hasController || !skeleton || !HasHumanPoses(workspace) || !HasHumanOutput(output))
        return;
    HumanPose& pose = *output.m_HumanPoseOutput;
    // One weight above 0, of the look-at or of a goal, is enough to run the solver.
    bool needed = pose.m_LookAtWeight.x > 0 || pose.m_LookAtWeight.y > 0 || pose.m_LookAtWeight.z > 0 || pose.m_LookAtWeight.w > 0;
    for (const HumanGoal& goal : pose.m_GoalArray)
        needed = needed || goal.m_WeightT > 0 || goal.m_WeightR > 0;
    // The root is taken from the body pose even when no IK is needed, and before the solver gets
    // the pose.
    pose.m_RootX = workspace.m_BodySkeletonPoseWs->m_X[0];
    if (needed)
    {
        // The solver takes locals and globals together, so the globals are worked out again from
        // the current locals.
        SkeletonPoseComputeGlobal(*skeleton, *workspace.m_BodySkeletonPoseWs, *workspace.m_GlobalSkeletonPoseWs);
        SolveHumanIK(*avatar.m_Human, pose, *workspace.m_BodySkeletonPoseWs, *workspace.m_GlobalSkeletonPoseWs, *workspace.m_DefaultBodyPoseWs);
    }
    // The foot transforms are kept on every run, with or without a solve, and after it, so they
    // show the goals as the pass leaves them.
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    // Weights hold for one pass: unless they are set again, the next one skips the solver.
    pose.m_LookAtWeight = float4(0, 0, 0, 0);
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0.0f;
}

void EvaluateSkeletonPose(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory, AvatarWorkspace& workspace)
{
    const Skeleton* humanSkeleton = HumanSkeleton(avatar);
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* reference = avatar.m_AvatarSkeletonPose.Get();
    SkeletonPose* out = output.m_SkeletonPoseOutput;
    // Two human nodes are the least that works, because node 1, the hips, is placed separately
    // below.
    if (!humanSkeleton || !avatarSkeleton || !reference || !out || !HasHumanPoses(workspace) || avatar.m_HumanSkeletonIndexCount == 0 ||
        humanSkeleton->m_Count < 2 || out->m_Count == 0)
        return;
    // The avatar node that the human root maps to; without one there is nowhere to attach the
    // body.
    const int32_t r = avatar.m_HumanSkeletonIndexArray[0];
    if (r < 0 || uint32_t(r) >= out->m_Count)
        return;
    const Human& human = *avatar.m_Human;
    SkeletonPose& body = *workspace.m_GlobalSkeletonPoseWs;
    // The twist is spread on a copy, so the body pose keeps its locals. From here on the
    // workspace's global pose holds this copy instead of globals.
    SkeletonPoseCopy(*workspace.m_BodySkeletonPoseWs, body);
    DistributeLimbTwist(human, body, *workspace.m_DefaultBodyPoseWs);

    // Avatar nodes without a human counterpart keep this reference pose.
    SkeletonPoseCopy(*reference, *out);
    out->m_X[0] = memory.m_AvatarX;
    // The hips go under avatar node r: globals on both sides, then back to locals relative to it.
    SkeletonPoseComputeGlobalChain(*avatarSkeleton, *out, *out, r, 0);
    SkeletonPoseComputeGlobalChain(*humanSkeleton, body, body, 1, 1);
    // Node r's global transform stands in as the human root while the hips are made relative to
    // it.
    body.m_X[0] = out->m_X[r];
    SkeletonPoseComputeLocalChain(*avatarSkeleton, *out, *out, r, 0);
    SkeletonPoseComputeLocalChain(*humanSkeleton, body, body, 1, 1);
    // Human node 0 maps to r, so the copy below writes to r as well. Giving it r's own local
    // transform leaves r unchanged.
    body.m_X[0] = out->m_X[r];
    // The smaller count keeps both arrays in range: 25 human nodes with a map of 20 entries copy
    // 20.
    SkeletonPoseCopyRemapped(body, *out, humanSkeleton->m_Count < avatar.m_HumanSkeletonIndexCount ? humanSkeleton->m_Count : avatar.m_HumanSkeletonIndexCount,
                             avatar.m_HumanSkeletonIndexArray.Get());
}

void SkeletonPoseFromValues(const Skeleton& skeleton, const SkeletonPose& defaults, const ValueArray& values, const int32_t* tqs, SkeletonPose& pose,
                            const int32_t* reverse, uint32_t first)
{
    const uint32_t count = skeleton.m_Count < pose.m_Count ? skeleton.m_Count : pose.m_Count;
    for (uint32_t i = first; i < count; ++i)
    {
        // Nodes that the human skeleton drives are skipped, so they keep what the pose already
        // holds.
        if (reverse && reverse[i] != -1)
            continue;
        // Nodes beyond the defaults start from a default xform; channels then replace the parts
        // they have. Node 5 uses entries 15, 16 and 17 of `tqs`.
        xform x = i < defaults.m_Count ? defaults.m_X[i] : xform();
        if (tqs)
            ReadNode(values, tqs + 3 * i, x);
        pose.m_X[i] = x;
    }
}

void ValuesFromSkeletonPose(uint32_t count, const SkeletonPose& pose, const int32_t* tqs, ValueArray& values)
{
    for (uint32_t i = 0; i < count && i < pose.m_Count; ++i)
        WriteNode(pose.m_X[i], tqs + 3 * i, values);
}

// Takes the motion `x` out of the root-motion chain in `values`: the root ends at the default
// xform and the bone keeps its place relative to `x`. With an unmoved root, a bone at (0, 1, 5)
// and `x` at (0, 0, 5), the bone is written as (0, 1, 0).
void SetRootBoneX(const AvatarConstant& avatar, const int32_t* tqs, const xform& x, ValueArray& values, AvatarWorkspace& workspace)
{
    const Skeleton* skeleton = avatar.m_RootMotionSkeleton.Get();
    const SkeletonPose* reference = avatar.m_AvatarSkeletonPose.Get();
    const int32_t* map = avatar.m_RootMotionSkeletonIndexArray.Get();
    SkeletonPose* local = workspace.m_RootMotionSkeletonPoseWsA;
    SkeletonPose* global = workspace.m_RootMotionSkeletonPoseWsB;
    // The loops below index the map by root-motion node, so a map shorter than the skeleton ends
    // the call before any value changes.
    if (!skeleton || skeleton->m_Count == 0 || !tqs || !map || !local || !global || avatar.m_RootMotionSkeletonIndexCount < skeleton->m_Count)
        return;
    const int32_t last = int32_t(skeleton->m_Count) - 1;
    // The chain from the root-motion bone up to the root, from the values (or the reference pose).
    for (int32_t n = last; n >= 0; n = skeleton->m_Node[uint32_t(n)].m_ParentId)
    {
        const int32_t node = map[n];
        xform v = reference && node >= 0 && uint32_t(node) < reference->m_Count ? reference->m_X[uint32_t(node)] : xform();
        if (node >= 0)
            ReadNode(values, tqs + 3 * node, v);
        local->m_X[uint32_t(n)] = v;
        if (n == 0)
            break;
    }
    SkeletonPoseComputeGlobalChain(*skeleton, *local, *global, last, 0);
    // Saved before the root is replaced, since the bone has to return to this global transform.
    const xform bone = global->m_X[uint32_t(last)];
    local->m_X[0] = x;
    const int32_t parent = skeleton->m_Node[uint32_t(last)].m_ParentId;
    // When the bone is the root itself it has no parent to be made relative to, and only the reset
    // below applies.
    if (avatar.m_RootMotionBoneIndex > 0 && parent >= 0)
    {
        SkeletonPoseComputeGlobalChain(*skeleton, *local, *global, parent, 0);
        local->m_X[uint32_t(last)] = XformInvMul(global->m_X[uint32_t(parent)], bone);
    }
    // `x` served only to work out the bone; the root itself is written without motion.
    local->m_X[0] = xform();
    for (int32_t n = last; n >= 0; n = skeleton->m_Node[uint32_t(n)].m_ParentId)
    {
        if (map[n] >= 0)
            WriteNode(local->m_X[uint32_t(n)], tqs + 3 * map[n], values);
        if (n == 0)
            break;
    }
}

void WriteRootMotionToValues(const AvatarConstant& avatar, const int32_t* tqs, const MotionOutput& motion, ValueArray& start, ValueArray& stop,
                             ValueArray& values, AvatarWorkspace& workspace)
{
    // Each value set loses its own motion transform. The calls share both workspace poses, but
    // each fills the chain again before reading it, so nothing carries over from one to the next.
    SetRootBoneX(avatar, tqs, motion.m_MotionStartX, start, workspace);
    SetRootBoneX(avatar, tqs, motion.m_MotionStopX, stop, workspace);
    SetRootBoneX(avatar, tqs, motion.m_MotionX, values, workspace);
}
} // namespace kinesto
