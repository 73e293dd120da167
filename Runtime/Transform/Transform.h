// The place of a game object in the scene: its parent and children, and (relative to the
// parent) its position, rotation and scale.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

class Transform : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Transform, Quarn::Component, 4, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    // Change-mask bits carried by "OnTransformChanged".
    enum ChangeMask : int
    {
        kPositionChanged = 1,
        kRotationChanged = 2,
        kScaleChanged = 8,
        kAnimatePhysics = 0x10,
        kParentingChanged = 0x20,
    };
    // Option flags of SetParent.
    enum SetParentOption : int
    {
        kWorldPositionStays = 1,
        kAllowParentingFromPrefab = 4,
        kDisableTransformMessage = 8,
    };
    // The bit of the supported-messages mask that asks for change notifications.
    static constexpr uint32_t kSupportsTransformChanged = 8;

    using TransformComList = dynamic_array<PPtr<Transform>>;

    Transform(MemLabelId label, ObjectCreationMode mode);

    Transform* GetParent() const { return m_Father.Resolve(); }
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform* GetChildPtr(int index) const { return m_Children[size_t(index)].Resolve(); }
    Transform& GetChild(int index) const { return *GetChildPtr(index); }
    const TransformComList& GetChildren() const { return m_Children; }
    Transform* GetRoot();
    int GetDepth() const;
    // True when `other` is this transform or one of its ancestors.
    bool IsChildOrSameTransform(const Transform* other) const;
    // Position of `child` in the children, or -1.
    int FindChild(const Transform* child) const;

    bool SetParent(Transform* parent, int options = kWorldPositionStays);
    // Takes this transform out of its parent's children (the father link is left alone).
    void RemoveFromParent();
    void SendTransformChanged(int mask);
    void InvalidateCachedMatrixRecursive();

    bool GetChangedFlag() const { return m_HasChanged != 0; }
    void SetChangedFlag(bool changed) { m_HasChanged = changed ? 1 : 0; }
    bool HasChangeListeners() const { return m_HasChangeListeners != 0; }
    bool IsMatrixCacheValid() const { return m_CachedMatrixValid != 0; }

    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CheckConsistency() override;

private:
    uint8_t m_CachedMatrixValid = 0;
    uint8_t m_HasChanged = 0;
    uint8_t m_HasChangeListeners = 0;
    TransformComList m_Children{kMemDynamicArray};
    PPtr<Transform> m_Father;
};

void RegisterClassCallbacks_Transform();
