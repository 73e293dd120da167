// Game objects and the components they hold.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/InternedName.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <functional>
#include <string>
#include <utility>

class AwakeAfterLoadQueue;
class Transform;

namespace Quarn
{
class GameObject;

class Component : public EditorExtension
{
    QUARN_DECLARE_OBJECT_CLASS(Component, EditorExtension, 2, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Component(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    // Virtual operations added by components, in slot order.
    // The mask of game-object messages this component wants (Transform answers 8 when some
    // component of its game object handles "OnTransformChanged").
    virtual uint32_t GetSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(uint32_t) {}
    virtual void WillDestroyComponent() {}
    virtual void Deactivate(int) {}

    GameObject* GetGameObjectPtr() const { return m_GameObject.Resolve(); }
    GameObject& GetGameObject() const { return *m_GameObject.Resolve(); }
    int GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    bool IsActive() const;

    const char* GetName() const override;
    void SetName(const char* name) override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    // Sends to every component of the game object; nothing when detached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    // Handles the message on this component alone.
    void SendMessageToSelf(const MessageIdentifier& message, MessageData& data);

    template <typename T>
    T* QueryComponent() const;

private:
    friend class GameObject;
    PPtr<GameObject> m_GameObject;
};

// Links of an active game object in one of the two active-object lists.
struct GameObjectListNode : ListNode<GameObjectListNode>
{
    GameObject* owner = nullptr;
};
using GameObjectList = List<GameObjectListNode>;

class GameObject : public EditorExtension
{
    QUARN_DECLARE_OBJECT_CLASS(GameObject, EditorExtension, 1, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using ComponentPair = std::pair<int32_t, PPtr<Component>>;
    using Container = dynamic_array<ComponentPair>;

    GameObject(MemLabelId label, ObjectCreationMode mode);
    ~GameObject() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    // Repairs a game object read from a file before anything of its load is awakened: an entry
    // whose object loaded as another class than the one it records is dropped (every look-up
    // and message trusts the recorded class), with the object and `fileName` named in the log;
    // then the consistency repair drops entries that did not load and adds a missing transform.
    // `fileName` is asked only when there is something to report.
    void RepairAfterLoad(const std::function<std::string()>& fileName);
    // Whether the repair above would find nothing to do: every entry live (no load from disk
    // is started), of its recorded class, belonging here, and exactly one transform.
    bool IsWholeAfterLoad() const;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Component list.
    void AddComponentInternal(Component* component);
    void AddComponentToVector(Component* component);
    void RemoveComponentAtIndex(int index);
    Component* FindComponentExact(int classID) const;
    Component* FindComponentDerived(int classID) const;
    int CountDerivedComponents(int classID) const;
    // The first component of the class (or, for script components, of the script's class).
    Component* FindComponentOrScript(int classID, Object* script) const;
    // Components derived from the class here and, depth first, below; components of
    // inactive game objects only with `includeInactive`.
    void GetComponentsDerived(bool includeInactive, int classID, dynamic_array<Component*>& out) const;
    // The first component whose class the component rules say excludes `classID`.
    Component* FindConflictingComponent(int classID) const;
    int IndexOfComponent(const Component* component) const;
    int GetComponentCount() const { return int(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[size_t(index)].second; }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[size_t(index)].first; }
    const Container& GetComponentContainer() const { return m_Component; }
    template <typename T>
    T* QueryComponent() const
    {
        return static_cast<T*>(FindComponentDerived(T::kClassID));
    }
    Transform* QueryTransform() const;

    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);

    // Activation.
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive; }
    void Activate();
    void Deactivate(int mode);
    void SetActive(bool active);
    void SetActiveRecursively(bool active);
    void SetActiveFlagRecursive(bool active);
    void ActivateAwakeRecursively(int deactivateMode);
    void ActivateAwakeRecursivelyInternal(int deactivateMode, AwakeAfterLoadQueue& queue);
    void TransformParentChanged();
    bool IsActivating() const { return m_IsActivating; }

    // Messages.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    bool WillHandleMessage(const MessageIdentifier& message);
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();

    // A game object is never static: the script API's static flags answer false and setting
    // them changes nothing.
    bool IsStatic() const { return false; }
    bool IsStaticBatchable() const { return false; }
    void SetIsStatic(bool) {}

    void WillDestroyGameObject();
    bool IsDestroying() const { return m_IsDestroying; }
    void UpdateActiveGONode();
    const GameObjectListNode& GetActiveGONode() const { return m_ActiveGONode; }

private:
    Container m_Component{kMemBaseObject};
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    mutable uint8_t m_IsActiveCached = 255;
    bool m_IsDestroying = false;
    bool m_IsActivating = false;
    uint32_t m_SupportedMessages = 0;
    InternedName m_Name;
    GameObjectListNode m_ActiveGONode;
};

template <typename T>
T* Component::QueryComponent() const
{
    GameObject* go = GetGameObjectPtr();
    return go ? go->QueryComponent<T>() : nullptr;
}

template <typename TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (!transfer.SkipsObjectLinks())
        transfer.Transfer(m_GameObject, "m_GameObject", kObjectLinkMetaFlags);
}

// The two lists of active game objects: tagged first, then untagged.
struct ActiveGameObjectLists
{
    GameObjectList tagged;
    GameObjectList untagged;
};
ActiveGameObjectLists& GetActiveGameObjectLists();
void CreateActiveGameObjectLists();
void DestroyActiveGameObjectLists();
} // namespace Quarn

// Class-list entries of the object model's own classes.
void RegisterClassCallbacks_Object();
void RegisterClassCallbacks_EditorExtension();
void RegisterClassCallbacks_GameObject();
void RegisterClassCallbacks_Component();
void RegisterClassCallbacks_NamedObject();
