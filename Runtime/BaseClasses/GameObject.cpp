/*
 * Implements the game object, which holds a list of (class ID, component) pairs, and the side of
 * the component that points back to it. Activity is computed from the object's own flag and its
 * parents, cached, and pushed down the hierarchy; components are then awakened through a queue or
 * deactivated, and active objects are linked into one of two global lists by tag. Messages are
 * dispatched by the recorded class IDs. After a load, RepairAfterLoad tests the component list and
 * hands a damaged one to CheckConsistency, which restores the rules the other methods rely on.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Transform/Transform.h"

#include <cstdio>

namespace Quarn
{
namespace
{
ActiveGameObjectLists* g_ActiveLists = nullptr;
constexpr int kTransformClassID = 4;
} // namespace

ActiveGameObjectLists& GetActiveGameObjectLists() { return *g_ActiveLists; }

void CreateActiveGameObjectLists()
{
    // A second call keeps the existing lists, since game objects may already be linked into them.
    if (!g_ActiveLists)
        g_ActiveLists = QUARN_NEW(ActiveGameObjectLists, kMemBaseObject)();
}

void DestroyActiveGameObjectLists()
{
    QUARN_DELETE(g_ActiveLists, kMemBaseObject);
    g_ActiveLists = nullptr;
}

// ---- Component ----

bool Component::IsActive() const
{
    GameObject* go = GetGameObjectPtr();
    return go && go->IsActive();
}

const char* Component::GetName() const
{
    // A component has no name of its own: it answers its game object's name, or its class name
    // while unattached. SetName likewise renames the game object, and does nothing without one.
    if (GameObject* go = GetGameObjectPtr())
        return go->GetName();
    return Object::ClassNameForID(GetClassID()).c_str();
}

void Component::SetName(const char* name)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
}

void Component::AwakeAfterLoad(AwakeFromLoadMode mode) { Super::AwakeAfterLoad(mode); }

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* go = GetGameObjectPtr();
    // The link is kept on both sides, as m_GameObject here and as an entry in the game object's
    // list. If only the entry is missing, the component is attached like a new one, which also
    // awakens it and sends kDidAddComponent.
    if (go && go->IndexOfComponent(this) == -1)
    {
        char text[512];
        std::snprintf(text, sizeof(text), "CheckConsistency: GameObject does not reference component %s. Fixing.",
                      Object::ClassNameForID(GetClassID()).c_str());
        ErrorStringInstanceID(text, go->GetInstanceID());
        go->AddComponentInternal(this);
    }
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SendMessageAny(message, data);
}

void Component::SendMessageToSelf(const MessageIdentifier& message, MessageData& data) { SendMessageDirect(*this, message, data); }

// ---- GameObject ----

GameObject::GameObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
    m_ActiveGONode.owner = this;
}

// The node has to leave its list before the memory goes, or the global list would keep a pointer
// into a deleted game object.
GameObject::~GameObject() { m_ActiveGONode.RemoveFromList(); }

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name) { m_Name.Set(name, GetMemoryLabel()); }

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* c = m_Component[i].second)
            c->SetHideFlags(flags);
}

Transform* GameObject::QueryTransform() const { return static_cast<Transform*>(FindComponentDerived(kTransformClassID)); }

void GameObject::AddComponentToVector(Component* component)
{
    // Sets both sides of the link and nothing more: hide flags, awakening and messages are left to
    // the caller, as AddComponentInternal shows.
    m_Component.push_back(ComponentPair(component->GetClassID(), PPtr<Component>(component)));
    component->m_GameObject = this;
}

void GameObject::AddComponentInternal(Component* component)
{
    // Linked first, so that the awakening component and the receivers of the message can already
    // reach the game object. SendMessageAny does not consult the supported-message mask, so the
    // new component can receive kDidAddComponent although the mask is refreshed only afterwards.
    AddComponentToVector(component);
    component->SetHideFlags(GetHideFlags());
    component->AwakeAfterLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    MessageData data = MessageData::FromObject(component, Component::kClassID);
    SendMessageAny(kDidAddComponent, data);
    UpdateSupportedMessages();
}

void GameObject::RemoveComponentAtIndex(int index)
{
    // Read before the entry is erased. The component is only unlinked, not destroyed, and the
    // index has to be valid because it is not tested.
    Component* removed = m_Component[size_t(index)].second;
    m_Component.erase(m_Component.begin() + index);
    if (removed)
        removed->m_GameObject = nullptr;
    UpdateSupportedMessages();
}

Component* GameObject::FindComponentExact(int classID) const
{
    // The search trusts the class ID recorded in the entry and does not ask the object, which is
    // why CheckConsistency removes entries whose two classes differ.
    for (const ComponentPair& entry : m_Component)
        if (entry.first == classID)
            return entry.second;
    return nullptr;
}

Component* GameObject::FindComponentDerived(int classID) const
{
    for (const ComponentPair& entry : m_Component)
        if (IsDerivedFromClassID(entry.first, classID))
            return entry.second;
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
        count += IsDerivedFromClassID(entry.first, classID) ? 1 : 0;
    return count;
}

int GameObject::IndexOfComponent(const Component* component) const
{
    if (!component)
        return -1;
    // Instance IDs are compared, so no entry has to be resolved to an object.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].second.GetInstanceID() == component->GetInstanceID())
            return int(i);
    return -1;
}

void GameObject::SetLayer(uint32_t layer)
{
    // Layer 31 is the last one accepted; 32 logs an error, keeps the old layer and sends no
    // message.
    if (layer >= 32)
    {
        ErrorStringInstanceID("A game object can only be in one layer. The layer needs to be in the range [0...31]", GetInstanceID());
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageAny(kLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // Tagged and untagged objects are in separate lists, so a change between 0 and another tag has
    // to move the node.
    UpdateActiveGONode();
    MessageData data;
    SendMessageAny(kLayersChanged, data);
}

bool GameObject::IsActive() const
{
    // 255 means that the state is not computed yet; 0 and 1 are cached answers.
    if (m_IsActiveCached != 255)
        return m_IsActiveCached != 0;
    // The object's own flag is not enough: the parent has to be active too, which recurses to the
    // root and fills the cache of the ancestors it asks. With its own flag set under a parent
    // whose flag is cleared, the parent caches 0 and so does this object.
    bool active = m_IsActive && !IsPersistent() && !IsPrefab();
    if (active)
        if (Transform* transform = QueryTransform())
            if (Transform* parent = transform->GetParent())
                if (GameObject* parentGO = parent->GetGameObjectPtr())
                    active = parentGO->IsActive();
    // The answer stays until the cache is set back to 255, as ActivateAwakeRecursivelyInternal
    // does. Changing m_IsActive alone is therefore not visible here.
    m_IsActiveCached = active ? 1 : 0;
    return active;
}

void GameObject::SetActiveFlagRecursive(bool active)
{
    // Writes the flags only. The cached states stay as they were until an activation walk follows,
    // and that walk needs the old values to detect what changed.
    if (Transform* transform = QueryTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChildPtr(i))
                if (GameObject* go = child->GetGameObjectPtr())
                    go->SetActiveFlagRecursive(active);
    m_IsActive = active;
}

void GameObject::ActivateAwakeRecursivelyInternal(int deactivateMode, AwakeAfterLoadQueue& queue)
{
    // Deactivating a component runs in the middle of this walk. If that leads back to the same
    // game object, the nested call is refused and changes nothing.
    if (m_IsActivating)
    {
        ErrorStringInstanceID("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    m_IsActivating = true;

    bool state;
    bool changed;
    // A state that was never computed counts as a change, so the components are awakened or
    // deactivated whatever the result is.
    if (m_IsActiveCached == 255)
    {
        state = IsActive();
        changed = true;
    }
    else
    {
        // The old answer is saved, then recomputed from the parent, whose cache has to be current
        // already; hence each game object is recomputed before its children. If a parent goes from
        // 1 to 0, a child with its own flag set also goes from 1 to 0, while a child with its flag
        // cleared stays at 0 and its components are left alone.
        const bool old = m_IsActiveCached != 0;
        m_IsActiveCached = 255;
        state = IsActive();
        changed = old != state;
    }

    // Children come before this object's own components, so deactivation proceeds from the deepest
    // level upwards.
    if (Transform* transform = QueryTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChildPtr(i))
                if (GameObject* go = child->GetGameObjectPtr())
                    go->ActivateAwakeRecursivelyInternal(deactivateMode, queue);

    if (changed)
    {
        // The size is re-read on each turn, so a list that shrinks during Deactivate is not
        // overrun.
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].second;
            if (!component)
                continue;
            // Deactivation happens at once, but awakening is only queued, so that no component
            // awakens through the queue before the whole hierarchy has its new state.
            if (state)
            {
                component->m_GameObject = this;
                queue.Add(*component);
            }
            else
                component->Deactivate(deactivateMode);
        }
        if (state)
            UpdateActiveGONode();
        else
            m_ActiveGONode.RemoveFromList();
    }
    m_IsActivating = false;
}

void GameObject::ActivateAwakeRecursively(int deactivateMode)
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    ActivateAwakeRecursivelyInternal(deactivateMode, queue);
    // Runs after the walk, when m_IsActivating is cleared again, so a component may change the
    // activity of these game objects while it awakens.
    queue.AwakeQueuesInOrder(kActivateAwakeFromLoad);
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    // Under an inactive parent this sets the flag, but the recomputed state is still 0 and equals
    // the old one, so no component is awakened until the parent becomes active.
    m_IsActive = true;
    ActivateAwakeRecursively(0);
}

void GameObject::Deactivate(int mode)
{
    if (IsActive())
    {
        m_IsActive = false;
        ActivateAwakeRecursively(mode);
    }
    else
        m_IsActive = false;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::SetActiveRecursively(bool active)
{
    if (IsPrefab())
    {
        char text[512];
        std::snprintf(text, sizeof(text), "Prefab GameObject's can not be made active! (%s)", GetName());
        ErrorStringInstanceID(text, GetInstanceID());
        return;
    }
    // All flags are written before the single walk, so each game object changes state at most
    // once.
    SetActiveFlagRecursive(active);
    ActivateAwakeRecursively(0);
}

void GameObject::TransformParentChanged()
{
    // If the state was never computed, nothing depends on the old parent, and the first call of
    // IsActive will use the new one.
    if (m_IsActiveCached != 255)
        ActivateAwakeRecursively(0);
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    const int messageID = message.messageID;
    // Read before the loop because a receiver may delete this object, after which its members
    // can't be read. The lookup below then compares only the saved ID and the pointer value.
    const int instanceID = GetInstanceID();
    for (size_t i = 0; i < m_Component.size(); ++i) // the size is re-read after every call
    {
        const int classID = m_Component[i].first;
        if (!handler.HasMessageCallback(classID, messageID))
            continue;
        if (Component* component = m_Component[i].second)
        {
            handler.HandleMessage(component, classID, messageID, data);
            // A receiver (a script) may have destroyed this game object: stop sending.
            if (LookupInstanceIDNoLock(instanceID) != this)
                return;
        }
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].first;
        if (!handler.HasMessageCallback(classID, message.messageID))
            continue;
        // A callback registered for the class is not enough; the component itself is asked whether
        // it will handle the message.
        if (Component* component = m_Component[i].second)
            if (handler.WillHandle(component, classID, message))
                return true;
    }
    return false;
}

void GameObject::UpdateSupportedMessages()
{
    // The old mask is kept so that components are notified only when the combined mask really
    // changes. While the object is being destroyed the mask stays 0 and nobody is notified.
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].second)
            mask |= component->GetSupportedMessages();
    // Stored before the notifications, so that a component looking at the game object from its
    // callback finds the new mask.
    m_SupportedMessages = mask;
    if (mask != old)
        for (size_t i = 0; i < m_Component.size(); ++i)
            if (Component* component = m_Component[i].second)
                component->SupportedMessagesDidChange(mask);
}

void GameObject::WillDestroyGameObject()
{
    // Set before the components are told, so that a mask update triggered by one of them stops at
    // 0 instead of querying components that are going away.
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].second)
            component->WillDestroyComponent();
}

void GameObject::UpdateActiveGONode()
{
    // Unlinking first makes this usable for a move between the lists as well as for a first
    // insertion. An inactive object, or one met while the lists don't exist, ends up in neither.
    m_ActiveGONode.RemoveFromList();
    if (!g_ActiveLists || !IsActive())
        return;
    if (m_Tag != 0)
        g_ActiveLists->tagged.PushBack(m_ActiveGONode);
    else
        g_ActiveLists->untagged.PushBack(m_ActiveGONode);
}

void GameObject::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The mask and the list membership are not part of Transfer, so both are rebuilt after a load.
    UpdateSupportedMessages();
    UpdateActiveGONode();
}

bool GameObject::IsWholeAfterLoad() const
{
    // Only tests and changes nothing: unlike RepairAfterLoad it does not load a component that is
    // not live, but answers false.
    int transforms = 0;
    for (const auto& [classID, component] : m_Component)
    {
        const int instanceID = component.GetInstanceID();
        Object* object = instanceID ? LookupInstanceIDNoLock(instanceID) : nullptr;
        if (!object || object->GetClassID() != classID || !IsDerivedFromClassID(object->GetCachedClassID(), Component::kClassID) ||
            static_cast<Component*>(object)->GetGameObjectInstanceID() != GetInstanceID())
            return false;
        transforms += classID == kTransformClassID ? 1 : 0;
    }
    return transforms == 1;
}

void GameObject::RepairAfterLoad(const std::function<std::string()>& fileName)
{
    // Most loads are whole: every entry live, of its recorded class, belonging here, and one
    // transform. Only an object that fails that check pays for the full repair.
    bool whole = true;
    int transforms = 0;
    for (size_t i = 0; i < m_Component.size();)
    {
        const int instanceID = m_Component[i].second.GetInstanceID();
        Object* object = instanceID ? LookupInstanceIDNoLock(instanceID) : nullptr;
        // A component that is still in its file is loaded now, so that it can be judged by its
        // real class.
        if (!object && instanceID && IsObjectAvailable(instanceID))
            object = LoadObjectForInstanceID(instanceID);
        if (!object)
        {
            // The entry stays for the moment; clearing `whole` makes CheckConsistency run, which
            // logs and removes it.
            whole = false;
            ++i;
            continue;
        }
        if (object->GetClassID() == m_Component[i].first)
        {
            transforms += m_Component[i].first == kTransformClassID ? 1 : 0;
            whole = whole && IsDerivedFromClassID(object->GetCachedClassID(), Component::kClassID) &&
                    static_cast<Component*>(object)->GetGameObjectInstanceID() == GetInstanceID();
            ++i;
            continue;
        }
        // fileName is a function so that the name is worked out only when this message is needed.
        ErrorStringInstanceID("The component " + Object::ClassNameForID(m_Component[i].first) + " of game object \"" +
                                  m_Name.c_str() + "\" in \"" + fileName() + "\" loaded as " +
                                  Object::ClassNameForID(object->GetClassID()) + ". Removing it!",
                              GetInstanceID());
        // The index is not advanced, because erasing moves the next entry into this position.
        m_Component.erase(m_Component.begin() + ptrdiff_t(i));
        whole = false;
    }
    if (!whole || transforms != 1)
        CheckConsistency();
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    char text[512];
    // 1. Entries whose component is neither live nor in a file.
    for (size_t i = 0; i < m_Component.size();)
    {
        if (!IsObjectAvailable(m_Component[i].second.GetInstanceID()))
        {
            std::snprintf(text, sizeof(text), "Component %s could not be loaded when loading game object. Cleaning up!",
                          Object::ClassNameForID(m_Component[i].first).c_str());
            ErrorStringInstanceID(text, GetInstanceID());
            m_Component.erase(m_Component.begin() + ptrdiff_t(i));
        }
        else
            ++i;
    }
    // 2 and 3. Components that belong elsewhere, or whose link back is broken. An entry whose
    // object is not of its recorded class goes first: the transform count below, and every
    // query of the list, take the recorded class for the object's.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].second;
        const std::string& className = Object::ClassNameForID(m_Component[i].first);
        if (component && component->GetClassID() != m_Component[i].first)
        {
            ErrorStringInstanceID("The component " + className + " of game object \"" + m_Name.c_str() + "\" loaded as " +
                                      Object::ClassNameForID(component->GetClassID()) + ". Removing it!",
                                  GetInstanceID());
            m_Component.erase(m_Component.begin() + ptrdiff_t(i));
            continue;
        }
        if (component && component->GetGameObjectInstanceID() == GetInstanceID())
        {
            ++i;
            continue;
        }
        if (component && component->GetGameObjectInstanceID() == 0)
        {
            // The entry is kept at the same index and examined again: its link now holds this
            // object's ID, so the next turn passes the test above and moves on.
            component->m_GameObject = this;
            ErrorStringInstanceID("Component (" + className + ") has a broken GameObject reference. Fixing!", GetInstanceID());
            continue;
        }
        // Reached when the component can't be resolved or names another game object. Only the
        // entry goes; the component keeps its own link.
        ErrorStringInstanceID("Failed to load component (" + className + ")! Removing it!", GetInstanceID());
        if (component)
            component->SetHideFlags(13);
        m_Component.erase(m_Component.begin() + ptrdiff_t(i));
    }
    // 4. One transform only.
    int transforms = 0;
    for (size_t i = 0; i < m_Component.size();)
    {
        if (m_Component[i].first != kTransformClassID)
        {
            ++i;
            continue;
        }
        // The first transform in the list is the one that stays; those after it are surplus.
        if (++transforms == 1)
        {
            ++i;
            continue;
        }
        // A persistent game object keeps its surplus transforms and only logs them; the split
        // below is for the others.
        if (IsPersistent())
        {
            ErrorStringInstanceID("Object has multiple transform components!", GetInstanceID());
            ++i;
            continue;
        }
        Transform* extra = static_cast<Transform*>(static_cast<Component*>(m_Component[i].second));
        // Detached from its parent and erased from this list before the new game object adopts it,
        // so that it is never listed by two game objects. AddComponentInternal then redirects its
        // link.
        if (extra)
            extra->SetParent(nullptr, Transform::kWorldPositionStays);
        m_Component.erase(m_Component.begin() + ptrdiff_t(i));
        if (extra)
        {
            GameObject* orphan = static_cast<GameObject*>(Object::CreateByClassID(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            orphan->Reset();
            orphan->SetName("!! ORPHAN TRANSFORM !!");
            orphan->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            orphan->AddComponentInternal(extra);
        }
        ErrorStringInstanceID("Object has multiple transform components. Created dummy GameObject and added transform to it!",
                              GetInstanceID());
    }
    // 5. At least one transform.
    if (transforms == 0)
    {
        ErrorStringInstanceID("Transform component could not be found on game object. Adding one!", GetInstanceID());
        // Made, reset and attached here rather than through AddComponent: the component rules
        // refuse to change a persistent game object marked not editable, and a loaded game
        // object must not be left without its transform. Attaching awakens it.
        if (Object* created = Object::CreateByClassID(kTransformClassID, 0, GetMemoryLabel(), kCreateObjectDefault))
        {
            Component* transform = static_cast<Component*>(created);
            transform->Reset();
            AddComponentInternal(transform);
        }
    }
    // The steps above erase entries directly rather than through RemoveComponentAtIndex, so the
    // mask is rebuilt once here.
    UpdateSupportedMessages();
}

template <typename TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if (!transfer.SkipsObjectLinks())
        transfer.Transfer(m_Component, "m_Component", kObjectLinkMetaFlags);
    transfer.Transfer(m_Layer, "m_Layer");
    // The name holds no object reference, so the RemapPPtr pass leaves it out, and `if constexpr`
    // drops the call at compile time.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
        TransferInternedName(transfer, m_Name, "m_Name", 0, GetMemoryLabel());
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(GameObject)
QUARN_IMPLEMENT_OBJECT_SERIALIZE(Component)
} // namespace Quarn

// ---- Class-list entries ----

namespace
{
void RegisterObject() { RegisterObjectClass<Object>(); }
void RegisterEditorExtension() { RegisterObjectClass<EditorExtension>(); }
void RegisterGameObject() { RegisterObjectClass<Quarn::GameObject>(); }
void RegisterComponent() { RegisterObjectClass<Quarn::Component>(); }
void RegisterNamedObject() { RegisterObjectClass<NamedObject>(); }
// The active lists exist from the initialisation of this class until its cleanup, which also takes
// down the message handler.
void InitializeGameObjectClass() { Quarn::CreateActiveGameObjectLists(); }
void CleanupGameObjectClass()
{
    Quarn::DestroyActiveGameObjectLists();
    DestroyMessageHandler();
}
} // namespace

void RegisterClassCallbacks_Object() { RegisterClassCallbacks(0, RegisterObject, nullptr, nullptr, nullptr); }
void RegisterClassCallbacks_EditorExtension() { RegisterClassCallbacks(18, RegisterEditorExtension, nullptr, nullptr, nullptr); }
void RegisterClassCallbacks_GameObject()
{
    RegisterClassCallbacks(1, RegisterGameObject, InitializeGameObjectClass, nullptr, CleanupGameObjectClass);
}
void RegisterClassCallbacks_Component() { RegisterClassCallbacks(2, RegisterComponent, nullptr, nullptr, nullptr); }
void RegisterClassCallbacks_NamedObject() { RegisterClassCallbacks(130, RegisterNamedObject, nullptr, nullptr, nullptr); }
