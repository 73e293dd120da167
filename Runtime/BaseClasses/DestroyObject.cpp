#include "Runtime/BaseClasses/DestroyObject.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transform/Transform.h"

using Quarn::Component;
using Quarn::GameObject;

namespace
{
constexpr int kAssetBundleClassID = 142;
WillDestroyGameObjectHook g_WillDestroyHook = nullptr;

const char* const kMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

// A child's game object, or none when the child is not that object's transform: a damaged file
// can list under a parent a stray transform naming a game object whose transform is another
// one, and the walk would then reach that game object twice and destroy it twice.
GameObject* ChildGameObject(Transform& transform, int index)
{
    Transform* child = transform.GetChildPtr(index);
    GameObject* go = child ? child->GetGameObjectPtr() : nullptr;
    return go && go->QueryTransform() == child ? go : nullptr;
}

void PrepareHierarchy(GameObject& go, int& objectCount)
{
    if (go.IsActivating())
    {
        ErrorStringInstanceID(kGameObjectActivating, go.GetInstanceID());
        return;
    }
    if (g_WillDestroyHook)
        g_WillDestroyHook(go);
    go.WillDestroyGameObject();
    objectCount += go.GetComponentCount() + 1;
    if (Transform* transform = go.QueryTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = ChildGameObject(*transform, i))
                PrepareHierarchy(*child, objectCount);
}

void CollectForDestruction(Object* object, DestroyList& list)
{
    if (object->IsPersistent())
        MakeObjectUnpersistent(*object);
    list.push_back(object);
}

// Children's subtrees first, then the game object's components, then the game object.
void CollectHierarchy(GameObject& go, DestroyList& list)
{
    Transform* transform = go.QueryTransform();
    if (go.IsActivating())
    {
        // It survives as a root with its descendants.
        if (transform)
            transform->RemoveFromParent();
        ErrorStringInstanceID(kGameObjectActivating, go.GetInstanceID());
        return;
    }
    if (transform)
    {
        // Survivors leave the list while it is walked: walk a copy.
        std::vector<GameObject*> children;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = ChildGameObject(*transform, i))
                children.push_back(child);
        for (GameObject* child : children)
            CollectHierarchy(*child, list);
    }
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (Component* component = go.GetComponentContainer()[size_t(i)].second)
            CollectForDestruction(component, list);
    CollectForDestruction(&go, list);
}

void DestroyComponentChecked(Component& component, bool force)
{
    const int instanceID = component.GetInstanceID();
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (component.GetClassID() == kMonoBehaviourClassID && hooks.isDestroying && hooks.isDestroying(component))
    {
        ErrorString(kMultipleTimes);
        return;
    }
    GameObject* go = component.GetGameObjectPtr();
    if (!go)
    {
        component.WillDestroyComponent();
        if (Object* alive = LookupInstanceID(instanceID))
            DestroySingleObject(alive);
        return;
    }
    if (IsImmediateDestructionDisabled())
    {
        ErrorStringInstanceID("Destroying components immediately is not permitted during physics trigger/contact, animation "
                              "event callbacks or OnValidate. You must use Destroy instead.",
                              instanceID);
        return;
    }
    if (go->IsDestroying())
    {
        ErrorString(kMultipleTimes);
        return;
    }
    if (go->IsActivating())
    {
        ErrorStringInstanceID("Cannot destroy Component while GameObject is being activated or deactivated.", go->GetInstanceID());
        return;
    }
    if (!force)
    {
        std::string error;
        if (!CanRemoveComponent(component, -1, &error))
        {
            ErrorStringInstanceID(error, instanceID);
            return;
        }
    }
    if (go->IsActive())
    {
        component.Deactivate(2);
        if (!LookupInstanceID(instanceID))
            return;
    }
    component.WillDestroyComponent();
    if (!LookupInstanceID(instanceID))
        return;
    go = component.GetGameObjectPtr();
    const int index = go ? go->IndexOfComponent(&component) : -1;
    if (index == -1)
        ErrorString("Component Removing internal failure");
    else
        go->RemoveComponentAtIndex(index);
    DestroySingleObject(&component);
}

void DestroyGameObjectChecked(GameObject& go)
{
    if (IsImmediateDestructionDisabled())
    {
        ErrorStringInstanceID("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation "
                              "event callbacks or OnValidate. You must use Destroy instead.",
                              go.GetInstanceID());
        return;
    }
    if (go.IsDestroying())
    {
        ErrorString(kMultipleTimes);
        return;
    }
    bool activating = go.IsActivating();
    if (Transform* transform = go.QueryTransform())
        if (Transform* parent = transform->GetParent())
            if (GameObject* parentGO = parent->GetGameObjectPtr())
                activating = activating || parentGO->IsActivating();
    if (activating)
    {
        ErrorStringInstanceID(kGameObjectActivating, go.GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchy(go);
}
} // namespace

void SetWillDestroyGameObjectHook(WillDestroyGameObjectHook hook) { g_WillDestroyHook = hook; }

void DestroyObjectChecked(Object* object, bool force)
{
    if (!object)
        return;
    if (Component* component = DynamicCast<Component>(object))
        DestroyComponentChecked(*component, force);
    else if (GameObject* go = DynamicCast<GameObject>(object))
        DestroyGameObjectChecked(*go);
    else if (IsDerivedFromClassID(object->GetCachedClassID(), kAssetBundleClassID))
        ErrorStringInstanceID("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset bundle.",
                              object->GetInstanceID());
    else
        DestroySingleObject(object);
}

void DestroyGameObjectHierarchy(GameObject& go)
{
    const int instanceID = go.GetInstanceID();
    go.Deactivate(3);
    if (LookupInstanceID(instanceID) != &go)
        return;
    int objectCount = 0;
    PrepareHierarchy(go, objectCount);
    if (Transform* transform = go.QueryTransform())
        transform->RemoveFromParent();
    DestroyList list;
    list.reserve(size_t(objectCount));
    CollectHierarchy(go, list);
    DestroyObjectList(list);
}

void DestroyObjectsByInstanceID(const int* instanceIDs, int count)
{
    DestroyList list;
    list.reserve(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        list.push_back(LookupInstanceID(instanceIDs[i]));
    DestroyObjectList(list);
}

void DestroyObjectList(DestroyList& list)
{
    LockObjectTable();
    for (Object* object : list)
        if (object)
        {
            object->UnregisterInstance();
            DeleteObjectWithoutUnregister(object);
        }
    UnlockObjectTable();
    list.clear();
    list.shrink_to_fit();
}
