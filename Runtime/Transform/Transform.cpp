#include "Runtime/Transform/Transform.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"

Transform::Transform(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}

Transform* Transform::GetRoot()
{
    Transform* t = this;
    while (Transform* parent = t->GetParent())
        t = parent;
    return t;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (Transform* t = GetParent(); t; t = t->GetParent())
        ++depth;
    return depth;
}

bool Transform::IsChildOrSameTransform(const Transform* other) const
{
    for (const Transform* t = this; t; t = t->GetParent())
        if (t == other)
            return true;
    return false;
}

int Transform::FindChild(const Transform* child) const
{
    if (!child)
        return -1;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i].GetInstanceID() == child->GetInstanceID())
            return int(i);
    return -1;
}

void Transform::RemoveFromParent()
{
    Transform* parent = GetParent();
    if (!parent)
        return;
    TransformComList& siblings = parent->m_Children;
    // The last child is the likely one (children are usually removed in reverse).
    if (!siblings.empty() && siblings.back().GetInstanceID() == GetInstanceID())
    {
        siblings.pop_back();
        return;
    }
    const int index = parent->FindChild(this);
    if (index >= 0)
        siblings.erase(siblings.begin() + index);
}

bool Transform::SetParent(Transform* parent, int options)
{
    Quarn::GameObject* go = GetGameObjectPtr();
    Quarn::GameObject* parentGO = parent ? parent->GetGameObjectPtr() : nullptr;
    if ((go && go->IsDestroying()) || (parentGO && parentGO->IsDestroying()))
        return false;
    Transform* oldParent = GetParent();
    Quarn::GameObject* oldParentGO = oldParent ? oldParent->GetGameObjectPtr() : nullptr;
    if ((oldParentGO && oldParentGO->IsActivating()) || (parentGO && parentGO->IsActivating()))
    {
        ErrorStringInstanceID("Cannot change GameObject hierarchy while activating or deactivating the parent.", GetInstanceID());
        return false;
    }
    for (Transform* t = parent; t; t = t->GetParent())
        if (t == this)
            return false;
    if (!(options & kAllowParentingFromPrefab) && ((go && go->IsPrefab()) || (parentGO && parentGO->IsPrefab())))
    {
        ErrorString("Setting the parent of a transform which resides in a prefab is disabled to prevent data corruption.");
        return false;
    }

    RemoveFromParent();
    if (parent)
        parent->m_Children.push_back(PPtr<Transform>(this));
    m_Father = parent;

    if (!(options & kDisableTransformMessage))
        SendTransformChanged(kParentingChanged | kScaleChanged | kRotationChanged | kPositionChanged);
    InvalidateCachedMatrixRecursive();
    return true;
}

void Transform::SendTransformChanged(int mask)
{
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    if (m_HasChangeListeners)
        if (Quarn::GameObject* go = GetGameObjectPtr())
        {
            MessageData data = MessageData::FromInt(mask);
            go->SendMessageAny(kTransformChanged, data);
        }
    if (mask & kParentingChanged)
        if (Quarn::GameObject* go = GetGameObjectPtr())
            go->TransformParentChanged();
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Resolve())
            child->SendTransformChanged(mask | kPositionChanged);
}

void Transform::InvalidateCachedMatrixRecursive()
{
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i].Resolve())
            child->InvalidateCachedMatrixRecursive();
}

uint32_t Transform::GetSupportedMessages()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    return go && go->WillHandleMessage(kTransformChanged) ? kSupportsTransformChanged : 0;
}

void Transform::SupportedMessagesDidChange(uint32_t mask) { m_HasChangeListeners = (mask & kSupportsTransformChanged) ? 1 : 0; }

void Transform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    InvalidateCachedMatrixRecursive();
    if (!(mode & kDidLoadFromDisk))
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::Reset()
{
    Super::Reset();
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    if (GetGameObjectInstanceID() != 0)
        SendTransformChanged(kParentingChanged | kScaleChanged | kRotationChanged | kPositionChanged);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    Transform* father = GetParent();
    if (father && father->FindChild(this) == -1)
        father->m_Children.push_back(PPtr<Transform>(this));
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Resolve();
        if (!child)
        {
            ErrorStringInstanceID("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + ptrdiff_t(i));
            continue;
        }
        if (child->m_Father.GetInstanceID() != GetInstanceID())
        {
            ErrorStringInstanceID("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            m_Children.erase(m_Children.begin() + ptrdiff_t(i));
            continue;
        }
        bool duplicates = false;
        for (size_t j = i + 1; j < m_Children.size();)
            if (m_Children[j].GetInstanceID() == child->GetInstanceID())
            {
                m_Children.erase(m_Children.begin() + ptrdiff_t(j));
                duplicates = true;
            }
            else
                ++j;
        if (duplicates)
            ErrorStringInstanceID(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                child->GetInstanceID());
        ++i;
    }
}

template <typename TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (!transfer.SkipsObjectLinks())
    {
        transfer.Transfer(m_Children, "m_Children", kObjectLinkMetaFlags);
        transfer.Transfer(m_Father, "m_Father", 0x10001);
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Transform)

namespace
{
void RegisterTransform() { RegisterObjectClass<Transform>(); }
} // namespace

void RegisterClassCallbacks_Transform() { RegisterClassCallbacks(4, RegisterTransform, nullptr, nullptr, nullptr); }
