/*
 * Reads, checks and hands out one avatar constant, which lives in the avatar's own allocator.
 * Transfer makes the constant, fills it from the stream and drops it when the check fails;
 * AwakeAfterLoad then tells the dependents. CheckConsistency can put a fresh human index map into
 * it. Dropping or replacing a constant only changes m_Avatar: the memory stays in the allocator
 * until that is reset.
 */
#include "Runtime/Animator/Avatar.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>

Avatar::Avatar(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Dependents(this, kMemAnimation) {}

Avatar::~Avatar()
{
    // Animators drop their records over the constant before its memory goes.
    NotifyDependents();
    m_Dependents.Clear();
    m_TOS.clear();
    // The constant lies in m_Allocator, so the pointer goes before Reset frees what it points at.
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

template <typename TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferKind kind = TransferFunction::kKind;
    // The blob holds no object references.
    if constexpr (kind == TransferKind::RemapPPtr)
        return;
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (kind == TransferKind::TypeTree)
    {
        // Only the field layout is wanted here, so a default constant on the stack supplies it and
        // m_Avatar stays untouched.
        kinesto::AvatarConstant layout;
        transfer.Transfer(layout, "m_Avatar");
    }
    else
    {
        if (!m_Avatar)
        {
            // The stored size is only a hint: never reserve more than the object has left.
            size_t reserve = m_AvatarSize;
            // A stored size of 1000000 with 5000 bytes left reserves 5000.
            if constexpr (kind == TransferKind::BinaryRead)
                reserve = std::min(reserve, transfer.BytesLeft());
            m_Allocator.Reserve(reserve);
            m_Avatar = m_Allocator.Construct<kinesto::AvatarConstant>(16);
        }
        kinesto::BlobAllocatorScope scope(&m_Allocator);
        if (m_Avatar)
            transfer.Transfer(*m_Avatar, "m_Avatar");
        else
        {
            // Without memory for the constant its data still passes through a throwaway one, so
            // that m_TOS is read from its right place; m_Avatar stays null.
            kinesto::AvatarConstant fallback;
            transfer.Transfer(fallback, "m_Avatar");
        }
    }
    kinesto::TransferPathTable(transfer, m_TOS, "m_TOS");
    if constexpr (kind == TransferKind::BinaryRead)
    {
        // A constant from a file is checked once, before any Animator indexes through it.
        std::string why;
        // HasFailed comes first, so data cut short never reaches the check. Every failed check
        // fills `why`, so an empty one means that the reader failed.
        if (m_Avatar && (transfer.GetCachedReader().HasFailed() || !kinesto::CheckAvatarConstant(*m_Avatar, &why)))
        {
            if (why.empty())
                why = "its data ends early";
            char message[512];
            std::snprintf(message, sizeof(message), "The Avatar '%s' holds a damaged avatar (%s); its Animators use the default avatar.", GetName(),
                          why.c_str());
            ErrorStringInstanceID(message, GetInstanceID());
            m_Avatar = nullptr;
        }
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(Avatar)

void Avatar::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NotifyDependents();
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    kinesto::Human* human = m_Avatar ? m_Avatar->m_Human.Get() : nullptr;
    const kinesto::Skeleton* skeleton = human ? human->m_Skeleton.Get() : nullptr;
    // With 25 human nodes, a map of 20 entries is replaced by one of 25; a map of 25 is kept as it
    // is.
    if (!skeleton || skeleton->m_Count == 0 || m_Avatar->m_HumanSkeletonIndexCount == skeleton->m_Count)
        return;
    // The earlier map stays in the allocator until the blob goes.
    int32_t* map = m_Allocator.ConstructArray<int32_t>(skeleton->m_Count, 4);
    // The old map and its count stay together when the allocator fails.
    if (!map)
        return;
    kinesto::SkeletonBuildIndexArray(map, *skeleton, m_Avatar->m_AvatarSkeleton.Get());
    m_Avatar->m_HumanSkeletonIndexArray.Set(map);
    m_Avatar->m_HumanSkeletonIndexCount = skeleton->m_Count;
}

void Avatar::NotifyDependents() { m_Dependents.SendMessageToAll(kDidModifyAvatar); }

void Avatar::SetAvatarConstant(kinesto::AvatarConstant* constant, uint32_t size)
{
    // Both fields change before the dependents are told, so one that asks for the constant then
    // gets the new one.
    m_Avatar = constant;
    m_AvatarSize = size;
    NotifyDependents();
}

void RegisterClassCallbacks_Avatar()
{
    RegisterClassCallbacks(Avatar::kClassID, [] { RegisterObjectClass<Avatar>(); }, nullptr, nullptr, nullptr);
}
