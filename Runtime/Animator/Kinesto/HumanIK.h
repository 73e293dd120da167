// The humanoid IK pass over a human skeleton pose: the spine, chest, neck, head and eyes turn
// toward the look-at target, each limb's end is pulled toward its goal position by limb stretch
// and a two-bone solve, and each end bone turns toward its goal rotation. In place on the
// caller's poses, without allocating.
#pragma once

#include "Runtime/Animator/Kinesto/HumanSkeleton.h"

namespace kinesto
{
// The rotation a goal's orientation is given in relative to its bone's axes.
float4 GoalOrientationOffset(int goal);
float4 BoneAxesRotation(const Human& human, int32_t node, float4 globalRotation);
float4 BoneRotationFromAxes(const Human& human, int32_t node, float4 axesRotation);
// The turn, scaled by the third lane of `weights`, that points the bone at `bone` so that the
// point `length` back along `axis` from the eye point `eye` looks at `target`; the identity when
// the target is at the eye point or the bone sits on the look line's point.
float4 LookAtRotation(const xform& bone, float4 eye, float4 axesRotation, float4 axis, float4 target, float4 weights);
// The end bone of goal `goal` takes global rotation `rotation`; the middle bone takes its twist.
void SetEndBoneRotation(const Human& human, float4 rotation, int goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch);
// The whole pass; `global` must be current with `local` on entry.
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch);
} // namespace kinesto
