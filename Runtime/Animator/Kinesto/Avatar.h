// The avatar constant: the skeleton an Animator drives (nodes, their path IDs, reference poses),
// the root-motion bone and, for humanoid characters, the human description. A constant lives in
// its avatar's allocator and is read by the Animator's jobs without locks. Animators without an
// avatar get a default constant with no skeleton: they animate generic values only.
#pragma once

#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Animator/Kinesto/Math.h"

#include <cstdint>
#include <string>

namespace kinesto
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

struct alignas(16) Limit
{
    float4 m_Min{0, 0, 0, 0};
    float4 m_Max{0, 0, 0, 0};

    static const char* GetTypeString() { return "Limit"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

// The muscle frame of a node: where it sits between parent and node, the signs and limits of
// its three angles, the bone's length and how twist and swing compose.
struct alignas(16) Axes
{
    float4 m_PreQ{0, 0, 0, 1};
    float4 m_PostQ{0, 0, 0, 1};
    float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 0;

    static const char* GetTypeString() { return "Axes"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

// Node 0 is the root and every node comes after its parent; `m_ID` holds each node's path hash.
// The node and ID arrays are stored with a count each; a read keeps both so that the check can
// refuse a skeleton whose two disagree.
struct Skeleton
{
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    uint32_t m_IDCount = 0;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    static const char* GetTypeString() { return "Skeleton"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_Node, "m_Node");
        TransferBlobArray(transfer, m_IDCount, m_ID, "m_ID");
        TransferBlobArray(transfer, m_AxesCount, m_AxesArray, "m_AxesArray");
    }
};

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_X, "m_X");
    }
};

enum
{
    kHumanBoneCount = 24,
    kHandBoneCount = 15,
};

// Per finger bone, its human skeleton node (-1 for none).
struct Hand
{
    staticvector<int32_t, kHandBoneCount> m_HandBoneIndex;

    Hand()
    {
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }
    static const char* GetTypeString() { return "Hand"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_HandBoneIndex, "m_HandBoneIndex");
    }
};

struct alignas(16) Handle
{
    xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

// A body part's collision volume as the avatar describes it.
struct alignas(16) Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0;
    float m_MaxLimitX = 0;
    float m_MaxLimitY = 0;
    float m_MaxLimitZ = 0;

    static const char* GetTypeString() { return "Collider"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

// The share of the body's mass of each human bone when the avatar gives none.
extern const float kDefaultHumanBoneMass[kHumanBoneCount];

// The humanoid description; a human counts only when its skeleton has nodes.
struct alignas(16) Human
{
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    staticvector<int32_t, kHumanBoneCount> m_HumanBoneIndex;
    staticvector<float, kHumanBoneCount> m_HumanBoneMass;
    staticvector<int32_t, kHumanBoneCount> m_ColliderIndex;
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    Human()
    {
        for (int i = 0; i < kHumanBoneCount; ++i)
        {
            m_HumanBoneIndex[size_t(i)] = -1;
            m_ColliderIndex[size_t(i)] = -1;
            m_HumanBoneMass[size_t(i)] = kDefaultHumanBoneMass[i];
        }
    }
    static const char* GetTypeString() { return "Human"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_LeftHand, "m_LeftHand");
        transfer.Transfer(m_RightHand, "m_RightHand");
        TransferBlobArray(transfer, m_HandlesCount, m_Handles, "m_Handles");
        TransferBlobArray(transfer, m_ColliderCount, m_ColliderArray, "m_ColliderArray");
        transfer.Transfer(m_HumanBoneIndex, "m_HumanBoneIndex");
        transfer.Transfer(m_HumanBoneMass, "m_HumanBoneMass");
        transfer.Transfer(m_ColliderIndex, "m_ColliderIndex");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Align();
    }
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

    static const char* GetTypeString() { return "AvatarConstant"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(m_DefaultPose, "m_DefaultPose");
        TransferBlobArray(transfer, m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
        transfer.Transfer(m_Human, "m_Human");
        TransferBlobArray(transfer, m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray");
        TransferBlobArray(transfer, m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        TransferBlobArray(transfer, m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
    }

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

// For each node i of `from`, destination[i] = the first node of `to` with i's ID, or -1.
void SkeletonBuildIndexArray(int32_t* destination, const Skeleton& from, const Skeleton* to);
// One -1 per node of `to`, then destination[map[i]] = i for i < count with map[i] != -1 (a later
// i wins).
void SkeletonBuildReverseIndexArray(int32_t* destination, const int32_t* map, uint32_t count, const Skeleton& to);

// Checks a constant read from outside before anything indexes through it: every skeleton's node
// and ID counts agree, parents come before their children, axes and every bone, hand, index-map
// and root-motion index lie inside their skeleton or table, and every pose has its skeleton's
// node count. False (with the broken rule in `why`) when it fails.
bool CheckAvatarConstant(const AvatarConstant& constant, std::string* why);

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
