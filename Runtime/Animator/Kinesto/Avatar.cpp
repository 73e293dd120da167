/*
 * Builds, checks and frees avatar constants, and makes the index maps that link the nodes of two
 * skeletons by their IDs. CreateAvatarConstant stores parts the caller owns and allocates just the
 * constant and its maps, which is also all that DestroyAvatarConstant frees. CheckAvatarConstant
 * covers constants that come from a file: it goes through skeletons, poses, maps and bone indices
 * and stops at the first broken rule. A null skeleton counts as one with no nodes throughout, and
 * -1 stands for "no node" in every map.
 */
#include "Runtime/Animator/Kinesto/Avatar.h"

namespace kinesto
{
// 12, 10, 10, 4, ... over their sum, 82.5.
const float kDefaultHumanBoneMass[kHumanBoneCount] = {
    12 / 82.5f, 10 / 82.5f, 10 / 82.5f, 4 / 82.5f, 4 / 82.5f, 0.8f / 82.5f, 0.8f / 82.5f, 2.5f / 82.5f,
    24 / 82.5f, 1 / 82.5f,  4 / 82.5f,  0.5f / 82.5f, 0.5f / 82.5f, 2 / 82.5f, 2 / 82.5f, 1.5f / 82.5f,
    1.5f / 82.5f, 0.5f / 82.5f, 0.5f / 82.5f, 0.2f / 82.5f, 0.2f / 82.5f, 0, 0, 0};

namespace
{
// Per node of `from`, the node of `to` with the same ID (-1 for none); null for an empty map.
int32_t* BuildIndexArray(const Skeleton& from, const Skeleton* to, uint32_t& count, memory::Allocator& allocator, bool& failed)
{
    // Set first, so that a null map goes with a count of 0 on both early returns.
    count = 0;
    if (from.m_Count == 0)
        return nullptr;
    int32_t* map = allocator.ConstructArray<int32_t>(from.m_Count, 4);
    if (!map)
    {
        // An empty skeleton gives null too, so the flag is what tells a failed allocation apart.
        // It is never cleared here, which lets one flag serve several calls.
        failed = true;
        return nullptr;
    }
    SkeletonBuildIndexArray(map, from, to);
    count = from.m_Count;
    return map;
}

// With null counted as 0, an absent skeleton and an absent pose agree in CheckPose.
uint32_t NodeCount(const Skeleton* skeleton) { return skeleton ? skeleton->m_Count : 0; }

// The false result lets a check report its rule and leave in one statement; `why` may be null when
// the caller wants no text.
bool Fail(std::string* why, const std::string& rule)
{
    if (why)
        *why = rule;
    return false;
}

// -1, or an index below `count`.
bool IndexOrNone(int32_t index, uint32_t count) { return index == -1 || (index >= 0 && uint32_t(index) < count); }

// With n = 0 the array is not touched, so it may then be null.
bool IndicesOrNone(const int32_t* indices, uint32_t n, uint32_t count)
{
    for (uint32_t i = 0; i < n; ++i)
        if (!IndexOrNone(indices[i], count))
            return false;
    return true;
}

bool CheckSkeleton(const Skeleton* skeleton, const char* name, std::string* why)
{
    // An absent skeleton breaks no rule; poses and indices that refer to it are tested against 0
    // nodes.
    if (!skeleton)
        return true;
    if (skeleton->m_Count != skeleton->m_IDCount)
        return Fail(why, std::string(name) + " has " + std::to_string(skeleton->m_Count) + " nodes but " + std::to_string(skeleton->m_IDCount) + " IDs");
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
    {
        // Parents -1, 0, 1, 1 pass, while a node 2 with parent 3 fails. As each step to a parent
        // lowers the index, a walk up the chain cannot loop and ends at node 0.
        const Node& node = skeleton->m_Node[i];
        // The root has no parent; every other node's parent comes before it.
        const bool parentOk = i == 0 ? node.m_ParentId == -1 : node.m_ParentId >= 0 && uint32_t(node.m_ParentId) < i;
        if (!parentOk)
            return Fail(why, std::string(name) + " node " + std::to_string(i) + " has parent " + std::to_string(node.m_ParentId));
        if (!IndexOrNone(node.m_AxesId, skeleton->m_AxesCount))
            return Fail(why, std::string(name) + " node " + std::to_string(i) + " has axes " + std::to_string(node.m_AxesId));
    }
    return true;
}

// A null pose has 0 transforms, so it passes only when its skeleton is absent or empty.
bool CheckPose(const SkeletonPose* pose, const Skeleton* skeleton, const char* name, std::string* why)
{
    const uint32_t count = pose ? pose->m_Count : 0;
    if (count != NodeCount(skeleton))
        return Fail(why, std::string(name) + " has " + std::to_string(count) + " transforms for " + std::to_string(NodeCount(skeleton)) + " nodes");
    return true;
}
} // namespace

// `destination` needs room for from.m_Count entries. Each entry is a linear search, so the cost
// grows with the product of both node counts.
void SkeletonBuildIndexArray(int32_t* destination, const Skeleton& from, const Skeleton* to)
{
    for (uint32_t i = 0; i < from.m_Count; ++i)
        destination[i] = SkeletonFindNodeIndex(to, from.m_ID[i]);
}

void SkeletonBuildReverseIndexArray(int32_t* destination, const int32_t* map, uint32_t count, const Skeleton& to)
{
    // Nodes that no map entry reaches keep this -1. A map {2, -1, 0} onto 4 nodes gives {2, -1, 0,
    // -1}.
    for (uint32_t i = 0; i < to.m_Count; ++i)
        destination[i] = -1;
    for (uint32_t i = 0; i < count; ++i)
        if (map[i] >= 0 && uint32_t(map[i]) < to.m_Count)
            destination[map[i]] = int32_t(i);
}

bool CheckAvatarConstant(const AvatarConstant& c, std::string* why)
{
    const Skeleton* avatar = c.m_AvatarSkeleton.Get();
    const Human* human = c.m_Human.Get();
    const Skeleton* humanSkeleton = human ? human->m_Skeleton.Get() : nullptr;
    const Skeleton* rootMotion = c.m_RootMotionSkeleton.Get();
    // The skeletons go first because their node counts are the limits for everything below.
    if (!CheckSkeleton(avatar, "the avatar skeleton", why) || !CheckSkeleton(humanSkeleton, "the human skeleton", why) ||
        !CheckSkeleton(rootMotion, "the root-motion skeleton", why))
        return false;
    const uint32_t avatarNodes = NodeCount(avatar), humanNodes = NodeCount(humanSkeleton);
    if (!CheckPose(c.m_AvatarSkeletonPose.Get(), avatar, "the avatar skeleton pose", why) ||
        !CheckPose(c.m_DefaultPose.Get(), avatar, "the default pose", why))
        return false;
    // Only the entries are tested, not their number: Avatar::CheckConsistency rebuilds a map whose
    // length differs from the human node count.
    if (!IndicesOrNone(c.m_HumanSkeletonIndexArray.Get(), c.m_HumanSkeletonIndexCount, avatarNodes))
        return Fail(why, "a human skeleton node maps outside the avatar skeleton");
    if (!IndicesOrNone(c.m_HumanSkeletonReverseIndexArray.Get(), c.m_HumanSkeletonReverseIndexCount, humanNodes))
        return Fail(why, "an avatar skeleton node maps outside the human skeleton");
    // The reverse map is looked up by avatar node, so with a human it is either empty or has one
    // entry for each of them.
    if (humanNodes > 0 && c.m_HumanSkeletonReverseIndexCount != 0 && c.m_HumanSkeletonReverseIndexCount != avatarNodes)
        return Fail(why, "the reverse human index map has " + std::to_string(c.m_HumanSkeletonReverseIndexCount) + " entries for " +
                             std::to_string(avatarNodes) + " avatar nodes");
    if (human)
    {
        // For a human without a skeleton humanNodes is 0, so the pose must be empty and every bone
        // index -1.
        if (!CheckPose(human->m_SkeletonPose.Get(), humanSkeleton, "the human skeleton pose", why))
            return false;
        for (size_t b = 0; b < kHumanBoneCount; ++b)
        {
            if (!IndexOrNone(human->m_HumanBoneIndex[b], humanNodes))
                return Fail(why, "human bone " + std::to_string(b) + " is node " + std::to_string(human->m_HumanBoneIndex[b]));
            if (!IndexOrNone(human->m_ColliderIndex[b], human->m_ColliderCount))
                return Fail(why, "human bone " + std::to_string(b) + " has collider " + std::to_string(human->m_ColliderIndex[b]));
        }
        // Either hand may be null; its finger bones index the human skeleton, not the avatar's.
        for (const Hand* hand : {human->m_LeftHand.Get(), human->m_RightHand.Get()})
            if (hand)
                for (size_t f = 0; f < kHandBoneCount; ++f)
                    if (!IndexOrNone(hand->m_HandBoneIndex[f], humanNodes))
                        return Fail(why, "hand bone " + std::to_string(f) + " is node " + std::to_string(hand->m_HandBoneIndex[f]));
    }
    if (!IndexOrNone(c.m_RootMotionBoneIndex, avatarNodes))
        return Fail(why, "the root-motion bone is node " + std::to_string(c.m_RootMotionBoneIndex));
    if (!CheckPose(c.m_RootMotionSkeletonPose.Get(), rootMotion, "the root-motion skeleton pose", why))
        return false;
    if (!IndicesOrNone(c.m_RootMotionSkeletonIndexArray.Get(), c.m_RootMotionSkeletonIndexCount, avatarNodes))
        return Fail(why, "a root-motion skeleton node maps outside the avatar skeleton");
    // SetRootBoneX reads map entries from the last root-motion node up to the root, so 3 nodes
    // need exactly 3 entries. Without a root-motion bone the length is not tested.
    if (c.m_RootMotionBoneIndex != -1 && c.m_RootMotionSkeletonIndexCount != NodeCount(rootMotion))
        return Fail(why, "the root-motion index map has " + std::to_string(c.m_RootMotionSkeletonIndexCount) + " entries for " +
                             std::to_string(NodeCount(rootMotion)) + " nodes");
    return true;
}

int SkeletonFindNodeIndex(const Skeleton* skeleton, uint32_t id)
{
    // Without IDs nothing can match, so every entry of a map built against such a skeleton becomes
    // -1.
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
    // 16 is the alignment AvatarConstant declares with alignas.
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
        // Each direction is searched on its own, so with a repeated ID the maps are not inverses.
        // If avatar nodes 2 and 5 share the ID of human node 1, human node 1 maps to 2, but 2 and
        // 5 both map back to 1.
        constant->m_HumanSkeletonIndexArray.Set(BuildIndexArray(*humanSkeleton, skeleton, constant->m_HumanSkeletonIndexCount, allocator, failed));
        if (skeleton)
            constant->m_HumanSkeletonReverseIndexArray.Set(
                BuildIndexArray(*skeleton, humanSkeleton, constant->m_HumanSkeletonReverseIndexCount, allocator, failed));
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton)
        constant->m_RootMotionSkeletonIndexArray.Set(
            BuildIndexArray(*rootMotionSkeleton, skeleton, constant->m_RootMotionSkeletonIndexCount, allocator, failed));
    // Tested once after all maps were tried. The constant by then holds whichever map did succeed,
    // so destroying it frees that one as well.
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
    // The maps go before the constant, since the pointers to them are stored inside it.
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    allocator.Deallocate(constant);
}
} // namespace kinesto
