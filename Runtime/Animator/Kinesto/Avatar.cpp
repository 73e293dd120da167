#include "Runtime/Animator/Kinesto/Avatar.h"

namespace kinesto
{
namespace
{
// Per node of `from`, the node of `to` with the same ID (-1 for none); null for an empty map.
int32_t* BuildIndexArray(const Skeleton& from, const Skeleton* to, uint32_t& count, memory::Allocator& allocator, bool& failed)
{
    count = 0;
    if (from.m_Count == 0)
        return nullptr;
    int32_t* map = allocator.ConstructArray<int32_t>(from.m_Count, 4);
    if (!map)
    {
        failed = true;
        return nullptr;
    }
    for (uint32_t i = 0; i < from.m_Count; ++i)
        map[i] = SkeletonFindNodeIndex(to, from.m_ID[i]);
    count = from.m_Count;
    return map;
}
} // namespace

int SkeletonFindNodeIndex(const Skeleton* skeleton, uint32_t id)
{
    if (!skeleton || skeleton->m_ID.IsNull())
        return -1;
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
        if (skeleton->m_ID[i] == id)
            return int(i);
    return -1;
}

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose, Human* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                     memory::Allocator& allocator)
{
    AvatarConstant* constant = allocator.Construct<AvatarConstant>(16);
    if (!constant)
        return nullptr;
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(skeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    bool failed = false;
    const Skeleton* humanSkeleton = human ? human->m_Skeleton.Get() : nullptr;
    if (humanSkeleton)
    {
        constant->m_HumanSkeletonIndexArray.Set(BuildIndexArray(*humanSkeleton, skeleton, constant->m_HumanSkeletonIndexCount, allocator, failed));
        if (skeleton)
            constant->m_HumanSkeletonReverseIndexArray.Set(
                BuildIndexArray(*skeleton, humanSkeleton, constant->m_HumanSkeletonReverseIndexCount, allocator, failed));
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton)
        constant->m_RootMotionSkeletonIndexArray.Set(
            BuildIndexArray(*rootMotionSkeleton, skeleton, constant->m_RootMotionSkeletonIndexCount, allocator, failed));
    if (failed)
    {
        DestroyAvatarConstant(constant, allocator);
        return nullptr;
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (!constant)
        return;
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    allocator.Deallocate(constant);
}
} // namespace kinesto
