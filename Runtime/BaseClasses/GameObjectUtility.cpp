/*
 * Creates game objects with their components, broadcasts messages to active game objects, and
 * finds objects and components by tag, class or hierarchy. Creation runs through one helper that
 * names and awakens the object; the callers then activate it if wanted and add components last.
 * The script entry points turn a failed add into a log entry and a successful one into a managed
 * wrapper. Tag searches and the broadcast read the shared active-object lists, while hierarchy
 * searches follow transforms. Script classes are reached through optional hooks, each tested
 * before it is called.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

using Quarn::Component;
using Quarn::GameObject;

namespace
{
ScriptErrorHook g_ScriptErrorHook = nullptr;
constexpr int kCameraClassID = 20;

GameObject* NewGameObject(const char* name, int hideFlags)
{
    // The name is set before AwakeAfterLoad so that awakening already sees it. Activation is left
    // to the callers.
    auto* go = static_cast<GameObject*>(Object::CreateByClassID(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (hideFlags)
        go->SetHideFlags(hideFlags);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return go;
}

// Visits tagged objects, then untagged ones. The next link is read after the visitor returns, so a
// visitor must not unlink or destroy the object it is given.
template <typename Visit>
void ForEachActiveGameObject(Visit visit)
{
    Quarn::ActiveGameObjectLists& lists = Quarn::GetActiveGameObjectLists();
    for (const Quarn::GameObjectList* list : {&lists.tagged, &lists.untagged})
        for (const Quarn::GameObjectListNode* n = list->First(); n != list->End(); n = n->next)
            visit(*n->owner);
}
} // namespace

GameObject* CreateGameObjectWithComponents(const char* name, const std::vector<std::string>& componentNames)
{
    GameObject* go = NewGameObject(name, 0);
    // Activation comes first, so the components are added to a game object that has already been
    // activated.
    go->Activate();
    AddComponentsByName(*go, componentNames);
    return go;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, const std::vector<std::string>& componentNames)
{
    GameObject* go = NewGameObject(name, hideFlags);
    if (activate)
        go->Activate();
    AddComponentsByName(*go, componentNames);
    return go;
}

GameObject* CreateGameObjectWithTransform(const char* name)
{
    return CreateGameObjectWithComponents(name ? name : "New Game Object", {"Transform"});
}

namespace
{
ScriptingObjectPtr WrapperOrLog(Component* component, const std::string& error, int gameObjectID)
{
    if (!component)
    {
        // The ID is looked up again because the game object may be gone by now; the entry is then
        // logged against 0.
        QUARN_LOG_REPORT(error, kLogModeLog, LookupInstanceID(gameObjectID) ? gameObjectID : 0);
        return nullptr;
    }
    const ScriptComponentHooks& h = GetScriptComponentHooks();
    return h.getOrCreateScriptingWrapper ? h.getOrCreateScriptingWrapper(*component) : nullptr;
}
} // namespace

ScriptingObjectPtr AddComponentByNameForScript(GameObject& go, const char* className)
{
    std::string error;
    const int id = go.GetInstanceID();
    // The error goes in by reference, so the text written by the add is seen whichever argument is
    // evaluated first. The ID was read beforehand, so the game object is not touched after the
    // add.
    return WrapperOrLog(AddComponentByName(go, className, &error), error, id);
}

ScriptingObjectPtr AddComponentByScriptType(GameObject& go, void* managedClass, bool alwaysNewScript)
{
    if (!managedClass)
        return nullptr;
    const ScriptComponentHooks& h = GetScriptComponentHooks();
    int classID = -1;
    Object* script = nullptr;
    // A script behaviour needs a script object besides its class ID: an existing one is reused
    // unless alwaysNewScript is set, and one is created when none was found. Other managed classes
    // map to a class ID by name; without the className hook, -1 is passed on.
    if (h.isScriptBehaviourClass && h.isScriptBehaviourClass(managedClass))
    {
        classID = kMonoBehaviourClassID;
        if (!alwaysNewScript && h.findScriptByClass)
            script = h.findScriptByClass(managedClass);
        if (!script && h.createScriptForClass)
            script = h.createScriptForClass(managedClass);
    }
    else if (h.className)
        classID = Object::ClassIDForName(h.className(managedClass));
    std::string error;
    const int id = go.GetInstanceID();
    Component* component = AddComponent(go, classID, script, &error);
    return WrapperOrLog(component, error, id);
}

void ResetObjectAndAwake(Object& object)
{
    // Awakening comes last so that it works on the reset state.
    object.Reset();
    object.ResetForNewComponent();
    object.AwakeAfterLoad(kDefaultAwakeFromLoad);
}

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data)
{
    // Handlers may destroy, deactivate or create objects, so IDs are collected first and each is
    // looked up again before sending. With IDs 30, -4 and 12 the order is -4, 12, 30; if the
    // handler on -4 deactivates 12, then 12 is skipped. Objects activated during the broadcast do
    // not get the message.
    std::vector<int> ids;
    ForEachActiveGameObject([&](GameObject& go) { ids.push_back(go.GetInstanceID()); });
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
        if (GameObject* go = DynamicCast<GameObject>(LookupInstanceID(id)))
            if (go->IsActive())
                go->SendMessageAny(message, data);
}

// Objects in the untagged list are never found. Tags are unsigned 16-bit values, so the -1 that
// TagNameToIndex gives for an unknown name matches nothing.
GameObject* FindActiveGameObjectWithTag(int tag)
{
    const Quarn::GameObjectList& list = Quarn::GetActiveGameObjectLists().tagged;
    for (const Quarn::GameObjectListNode* n = list.First(); n != list.End(); n = n->next)
        if (n->owner->GetTag() == tag)
            return n->owner;
    return nullptr;
}

// Appends in list order; earlier contents of the output are kept.
void FindActiveGameObjectsWithTag(int tag, std::vector<GameObject*>& out)
{
    const Quarn::GameObjectList& list = Quarn::GetActiveGameObjectLists().tagged;
    for (const Quarn::GameObjectListNode* n = list.First(); n != list.End(); n = n->next)
        if (n->owner->GetTag() == tag)
            out.push_back(n->owner);
}

Component* FindMainCamera()
{
    const Quarn::GameObjectList& list = Quarn::GetActiveGameObjectLists().tagged;
    for (const Quarn::GameObjectListNode* n = list.First(); n != list.End(); n = n->next)
    {
        // A tagged object whose camera is absent or disabled does not end the search; the next one
        // is tried.
        if (n->owner->GetTag() != kMainCameraTag)
            continue;
        Behaviour* camera = static_cast<Behaviour*>(n->owner->FindComponentExact(kCameraClassID));
        if (camera && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

void SetScriptErrorHook(ScriptErrorHook hook) { g_ScriptErrorHook = hook; }

int TagNameToIndex(const std::string& name)
{
    const int tag = StringToTag(name);
    // Without a hook the unknown name is reported only by the -1 result.
    if (tag == -1 && g_ScriptErrorHook)
        g_ScriptErrorHook("Tag: " + name + " is not defined!");
    return tag;
}

Component* GameObject::FindComponentOrScript(int classID, Object* script) const
{
    // Only the script behaviour class ID itself takes the script path; other IDs ignore the script
    // argument. On that path a null script finds nothing, rather than matching any script
    // component.
    if (classID != kMonoBehaviourClassID)
        return FindComponentDerived(classID);
    const ScriptComponentHooks& h = GetScriptComponentHooks();
    ComponentRuleClassPtr klass = script && h.scriptClass ? h.scriptClass(script) : nullptr;
    if (!klass || !h.isSubclassOrSame)
        return nullptr;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (!IsDerivedFromClassID(GetComponentClassIDAtIndex(i), kMonoBehaviourClassID))
            continue;
        Component& component = GetComponentAtIndex(i);
        ComponentRuleClassPtr own = GetComponentScriptClass(component);
        // A component whose script class derives from the wanted one also matches, and the first
        // in component order wins.
        if (own && h.isSubclassOrSame(own, klass))
            return &component;
    }
    return nullptr;
}

void GameObject::GetComponentsDerived(bool includeInactive, int classID, dynamic_array<Component*>& out) const
{
    // The activity test covers this object's own components only. The walk goes on to the children
    // either way, and each child makes its own test.
    if (includeInactive || IsActive())
        for (int i = 0; i < GetComponentCount(); ++i)
            if (IsDerivedFromClassID(GetComponentClassIDAtIndex(i), classID))
                if (Component* component = m_Component[size_t(i)].second)
                    out.push_back(component);
    if (Transform* transform = QueryTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChildPtr(i))
                if (GameObject* go = child->GetGameObjectPtr())
                    go->GetComponentsDerived(includeInactive, classID, out);
}

// Starts at the object itself, so the nearest match wins. The class must match exactly, and
// inactive objects count too. The climb ends at a missing transform, parent or game object.
Component* FindComponentInParents(GameObject& go, int classID)
{
    for (GameObject* current = &go; current;)
    {
        if (Component* found = current->FindComponentExact(classID))
            return found;
        Transform* transform = current->QueryTransform();
        Transform* parent = transform ? transform->GetParent() : nullptr;
        current = parent ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

void ObjectToDescription(std::string& out, Object* object)
{
    if (!object)
    {
        out = "null";
        return;
    }
    std::string type;
    const ScriptComponentHooks& h = GetScriptComponentHooks();
    if (object->GetClassID() == kMonoBehaviourClassID)
    {
        // The class ID check above makes this cast valid. With no script class or name hook the
        // type stays empty, so an object named Door reads "Door ()".
        ComponentRuleClassPtr klass = GetComponentScriptClass(*static_cast<Component*>(object));
        type = klass && h.classFullName ? h.classFullName(klass) : std::string();
    }
    else
        type = "QuarnEngine." + Object::ClassName(object);
    // "%s (%s)": the name, then the type.
    out = std::string(object->GetName()) + " (" + type + ")";
}
