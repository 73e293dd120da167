// The avatar asset (class 90): the skeleton an Animator drives (nodes and their path IDs,
// reference poses, the root-motion bone and, for humanoids, the human description), one blob read
// into the avatar's own chained allocator. A constant read from a file is checked once before
// anything indexes through it; one that fails is dropped with an error naming the avatar, whose
// Animators then play through the default avatar. Animators register as dependents and are told
// "OnDidModifyAvatar" when it is read again or goes.
#pragma once

#include "Runtime/Animator/Kinesto/Avatar.h"
#include "Runtime/BaseClasses/ListenerList.h"
#include "Runtime/BaseClasses/NamedObject.h"

class Avatar : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Avatar, NamedObject, 90, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Avatar(MemLabelId label, ObjectCreationMode mode);
    ~Avatar() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // A human whose index map does not have one entry per human node gets it built again.
    void CheckConsistency() override;

    const kinesto::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    bool IsHuman() const { return m_Avatar && m_Avatar->IsHuman(); }
    bool HasRootMotionBone() const { return m_Avatar && m_Avatar->HasRootMotionBone(); }

    ListenerList& GetDependents() { return m_Dependents; }
    // "OnDidModifyAvatar" to every dependent, last first.
    void NotifyDependents();

    // Builders hand over a constant made in the avatar's allocator.
    kinesto::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetAvatarConstant(kinesto::AvatarConstant* constant, uint32_t size);
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    kinesto::PathTable& GetNames() { return m_TOS; }

private:
    kinesto::memory::ChainedAllocator m_Allocator{4096};
    kinesto::AvatarConstant* m_Avatar = nullptr;
    kinesto::PathTable m_TOS;
    ListenerList m_Dependents;
    uint32_t m_AvatarSize = 0;
};

void RegisterClassCallbacks_Avatar();
