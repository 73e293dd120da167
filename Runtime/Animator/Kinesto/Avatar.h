// The avatar constant: the skeleton an Animator drives (nodes, their path IDs, reference poses),
// the root-motion bone and, for humanoid characters, the human description. A constant lives in
// its avatar's allocator and is read by the Animator's jobs without locks. Animators without an
// avatar get a default constant with no skeleton: they animate generic values only.
#pragma once

#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Animator/Kinesto/Math.h"

#include <cstdint>

namespace kinesto
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
};

// Node 0 is the root; `m_ID` holds each node's path hash.
struct Skeleton
{
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
};

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;
};

// The humanoid description; a human counts only when its skeleton has nodes.
struct alignas(16) Human
{
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    float m_Scale = 1.0f;
};

struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    bool IsHuman() const
    {
        const Human* human = m_Human.Get();
        const Skeleton* skeleton = human ? human->m_Skeleton.Get() : nullptr;
        return skeleton && skeleton->m_Count > 0;
    }
    bool HasRootMotionBone() const { return m_RootMotionBoneIndex != -1; }
};

// The index of the first node whose ID is `id`; -1 when none (or no skeleton).
int SkeletonFindNodeIndex(const Skeleton* skeleton, uint32_t id);

// Stores the given parts (any may be null) and builds the index maps: with a human, its
// skeleton's nodes to the avatar skeleton's and back; otherwise, with a root-motion bone and
// skeleton, the root-motion skeleton's nodes into the avatar skeleton (-1 for unmatched nodes).
// The parts stay owned by the caller; null when the allocator fails.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose, Human* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                     memory::Allocator& allocator);
// Frees the constant and its index maps, not the parts it was given.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
} // namespace kinesto
