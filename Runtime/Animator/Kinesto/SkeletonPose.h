// Poses of a skeleton (one xform per node, local to the parent or global in the skeleton's root
// space) and the operations the avatar passes run on them: copies, local to global and back for
// the whole tree or along one chain, a node's rotation to and from its muscle values through the
// node's axes, and the limb helpers of the IK passes (axis alignment, limb stretch, two-bone IK).
// Everything works in place without allocating; chain operations touch only the nodes between
// the given node and the stop node.
#pragma once

#include "Runtime/Animator/Kinesto/Avatar.h"
#include "Runtime/Animator/Kinesto/ControllerConstant.h"

namespace kinesto
{
// One identity xform per node (an empty pose for no nodes); null when the allocator fails.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
// The first min(source, destination) xforms.
void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination);
// destination[map[i]] = source[i] for i < count; -1 (or a node the destination lacks) is skipped.
void SkeletonPoseCopyRemapped(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* map);

// global[0] = local[0]; global[i] = global[parent] · local[i].
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// The nodes from `stop` (or the root when `stop` is no ancestor) down to `node`, again; the
// parent of `stop` must already be right. The Q forms do the rotations only.
void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop);
void SkeletonPoseComputeGlobalQChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop);
// Local from global walking up from `node` through `stop` (or to the root).
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop);
void SkeletonPoseComputeLocalQChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop);

// A node's local rotation from its muscle values (x twist, y and z the bends; -1 and 1 the
// limits) and back. Without axes the values are the rotation's half-angle tangents.
void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& local, float4 dof, int32_t node);
float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);

// Turns `rotation` so that the node's bone points along the reference's bone, keeping its twist.
void SkeletonAlign(const Skeleton& skeleton, float4 reference, float4& rotation, int32_t node);
// Lengthens the limb's two bones (local translations of `middle` and `end`) by up to 1 + stretch
// as the target moves past 1 - stretch of the limb's length.
void SkeletonStretchLimb(int32_t top, int32_t middle, int32_t end, float4 target, float4 stretch, SkeletonPose& local, const SkeletonPose& global);
// Bends the limb so that `end` reaches `goal` at weight 1 (when within reach); weight 0 leaves the
// local rotations as they were. A straight limb has no bend direction: its bend is skipped.
void SkeletonTwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 goal, float weight, SkeletonPose& local,
                       SkeletonPose& global);

// The empty mask record and `count` zeroed elements a layer mask is read into.
SkeletonMask* CreateSkeletonMask(memory::Allocator& allocator);
SkeletonMaskElement* CreateSkeletonMaskElementArray(memory::Allocator& allocator, uint32_t count);
} // namespace kinesto
