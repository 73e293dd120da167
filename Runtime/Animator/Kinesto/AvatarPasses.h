// The avatar steps around the layer pass: the root motion that moves the character, and the
// evaluation steps that turn the avatar output into a skeleton pose. For a humanoid the human
// pose is retargeted onto its skeleton, the foot goals are switched on, the IK passes run and
// the avatar skeleton pose is rebuilt from the human one; without a Transform hierarchy the
// pose comes from the animated values. Each step works on one Animator's records and reads the
// shared avatar constant; none allocates.
#pragma once

#include "Runtime/Animator/Kinesto/RuntimeRecords.h"

namespace kinesto
{
// m_AvatarX moves by the frame's root motion (the motion output's m_DX, its translation scaled
// by the human's m_Scale for a humanoid). Nothing for an avatar without human or root-motion bone.
void ApplyRootMotion(const AvatarConstant& avatar, const AvatarOutput& output, AvatarMemory& memory);

// The first evaluation step: the human pose onto the human skeleton (local and global
// workspace poses), the second output pose into the avatar's frame, then the foot goals when a
// state asks for foot IK. Nothing without a controller or a human skeleton.
void EvaluateHumanPose(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory, AvatarWorkspace& workspace,
                       const ControllerConstant* controller);
// Turns one foot goal of the second output pose on, moved sideways by the feet spacing.
void FootIK(bool left, const AvatarConstant& avatar, const AvatarMemory& memory, AvatarOutput& output);

// One IK pass over the human skeleton: the goals and look-at of the second output pose (if any
// is weighted), the feet remembered, then every weight cleared for the next pass.
void EvaluateIKPass(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace, bool hasController);
// The human skeleton pose (with limb twist) into the output skeleton pose of the avatar.
void EvaluateSkeletonPose(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory, AvatarWorkspace& workspace);

// Nodes from `first` on, skipping those `reverse` gives to the human (when given): each channel
// from the values through the node's (position, rotation, scale) index triple, or from the
// default pose where the index is -1.
void SkeletonPoseFromValues(const Skeleton& skeleton, const SkeletonPose& defaults, const ValueArray& values, const int32_t* tqs, SkeletonPose& pose,
                            const int32_t* reverse, uint32_t first);
// The pose's channels into the values their index triples name; -1 is skipped.
void ValuesFromSkeletonPose(uint32_t count, const SkeletonPose& pose, const int32_t* tqs, ValueArray& values);

// The root-motion bone's values re-expressed with the avatar's root at `x`: the bone keeps its
// placement, so the motion `x` carries is taken out of it. Uses the two root-motion workspace
// poses.
void SetRootBoneX(const AvatarConstant& avatar, const int32_t* tqs, const xform& x, ValueArray& values, AvatarWorkspace& workspace);
// SetRootBoneX with a clip's motion start, stop and current transforms into its start, stop and
// sampled values.
void WriteRootMotionToValues(const AvatarConstant& avatar, const int32_t* tqs, const MotionOutput& motion, ValueArray& start, ValueArray& stop,
                             ValueArray& values, AvatarWorkspace& workspace);
} // namespace kinesto
