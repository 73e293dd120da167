// What a muscle clip gives besides its curve values: the transforms its motion, root and goal
// slots assemble, the humanoid pose its sampled values (or stored start values) describe, and,
// for avatars with a root-motion bone, the root motion between the previous and the current time
// with the clip's loop and placement settings applied.
#pragma once

#include "Runtime/Animator/Kinesto/ClipEvaluation.h"
#include "Runtime/Animator/Kinesto/ClipMuscle.h"
#include "Runtime/Animator/Kinesto/MotionOutput.h"

namespace kinesto
{
// One clip entry of a state as the layer evaluation samples it.
struct ClipMotionInput
{
    float m_Time = 0;
    float m_PreviousTime = 0;
    int32_t m_TargetIndex = 0;
    float m_TargetTime = 1;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

// The clip's own curve count: streamed, dense and constant.
uint32_t GetClipCurveCount(const ClipMuscleConstant& clip);

// The pose from one value per curve, or from each curve's stored start value; slots the clip
// lacks read 0 (1 for a rotation's w). Look-at, goal scales and weights and the hands' other
// fields keep what the pose held.
void ClipValuesToHumanPose(const ClipMuscleConstant& clip, const float* values, HumanPose& pose);
void ClipValueDeltasToHumanPose(const ClipMuscleConstant& clip, const ValueDelta* deltas, HumanPose& pose);
void HumanPoseFromClipValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose);
void HumanPoseFromClipStartValues(const ClipMuscleConstant& clip, const ValueDelta* deltas, HumanPose& pose);

// The transform of slots 0-6 (motion), 7-13 (root) or 14 + 7g (goal g) at a clip time.
xform GetClipMotionX(const ClipMuscleConstant& clip, ClipMemory& memory, float time);
xform GetClipRootX(const ClipMuscleConstant& clip, ClipMemory& memory, float time);
xform GetClipGoalX(const ClipMuscleConstant& clip, ClipMemory& memory, float time, int goal);

// The rotation's turn about the vertical axis.
float4 QuatYaw(float4 q);

// Root motion of a clip for an avatar with a root-motion bone: `m_DX`, `m_MotionX`,
// `m_MotionStartX` and `m_MotionStopX`.
void EvaluateClipGenericRootMotion(const ClipMuscleConstant& clip, const ClipMotionInput& input, MotionOutput& output, ClipMemory& memory);
// a ∘ inverse(b). A zero scale lane of b inverts to 0 (not infinity), so that no transform built
// from it becomes not a number.
xform XformMulInv(const xform& a, const xform& b);
// A humanoid clip's pose with its root and goals relative to the character's motion, and the
// motion fields of its slot: `m_DX`, `m_MotionX`, `m_TargetX` and the previous feet (read after
// EvaluateClipPreviousRootAndFeet filled them). `values` holds one sampled value per curve.
void EvaluateClipHumanRootMotion(const ClipMuscleConstant& clip, const ClipMotionInput& input, const float* values, MotionOutput& output,
                                 HumanPose& pose, ClipMemory& memory);
// A humanoid clip's root and feet at the previous time: `m_PrevRootX`, `m_PrevLeftFootX`,
// `m_PrevRightFootX`.
void EvaluateClipPreviousRootAndFeet(const ClipMuscleConstant& clip, const ClipMotionInput& input, MotionOutput& output, ClipMemory& memory);
} // namespace kinesto
