/*
 * Delivers messages to scripts by method name, finds components by type or by name, and lists the
 * loaded objects of a type. What concerns script components goes through s_Hooks, which must be
 * filled first: until then they have no instances here and receive no messages. Lookups by type
 * share ComponentSearch, and the three message functions all deliver through
 * SendMessageToGameObject. A receiver may destroy any object, so the message functions keep
 * instance ids across calls and resolve them again before going on. Results are managed objects: a
 * script component's own instance, or a wrapper for an engine object.
 */
#include "Runtime/Mono/ScriptingObjectQueries.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Transform/Transform.h"

#include <alloca.h>
#include <cstdint>
#include <vector>

using Quarn::GameObject;

namespace
{
constexpr int kTransformClassID = 4;
constexpr int kAnimationClassID = 111;
constexpr int kCameraClassID = 20;
constexpr int kCubemapClassID = 89;
constexpr int kComponentClassID = 2;
constexpr int kHideFlagsDontShow = 4;
ScriptComponentQueryHooks s_Hooks;

// The object of an instance id, loaded from its file when it is not in memory.
Object* ResolvePPtrOrLoad(int instanceID)
{
    if (Object* object = LookupInstanceIDNoLock(instanceID))
        return object;
    return LoadObjectForInstanceID(instanceID);
}

// Null also while the hooks are unfilled; callers treat that like a component whose script has no
// instance.
ScriptingObjectPtr ScriptInstance(Object* behaviour)
{
    return behaviour && s_Hooks.getInstance ? s_Hooks.getInstance(behaviour) : nullptr;
}

// Classes without subclasses are matched by equality.
bool ClassIDMatches(int classID, int requested)
{
    if (requested == kTransformClassID || requested == kAnimationClassID || requested == kCameraClassID)
        return classID == requested;
    // The derivation test lets a request for a base class, such as kComponentClassID, accept the
    // classes derived from it.
    return IsDerivedFromClassID(classID, requested);
}

bool ScriptClassMatches(Object* component, ScriptingClassPtr klass)
{
    if (!s_Hooks.getScriptClass)
        return false;
    // Asks for the class of the component's script, not of its instance, so a component can match
    // here and still have a null instance later.
    ScriptingClassPtr scriptClass = s_Hooks.getScriptClass(component);
    return scriptClass && ScriptingClassIsSubclassOf(scriptClass, klass);
}

// One search for FindComponentByClassID (an engine class id) and FindComponentByScriptClass (a
// script class, on script components only): the first match is FindFirstComponentOfClass's
// answer (GetComponentOfType), and Collect gathers every match for CollectComponentsByClassID
// and CollectComponentsByScriptClass alike.
struct ComponentSearch
{
    ScriptingClassPtr klass = nullptr;
    int classID = -1; // -1: search by script class

    explicit ComponentSearch(ScriptingClassPtr k) : klass(k)
    {
        // Without a manager classID stays -1, and the search compares script classes.
        if (ScriptingManager* manager = GetScriptingManagerPtr())
            classID = manager->ScriptingClassToClassID(k);
    }

    bool Matches(const GameObject& go, int index) const
    {
        const int componentClass = go.GetComponentClassIDAtIndex(index);
        // With an engine class id, script components too are judged by class id alone; their
        // managed class is not looked at.
        if (classID != -1)
            return ClassIDMatches(componentClass, classID);
        // The class id is tested first because the script class hook is meant for script
        // components only.
        return componentClass == kMonoBehaviourClassID && ScriptClassMatches(&go.GetComponentAtIndex(index), klass);
    }
};

// Goes depth first, an object's own components before those of its children. An inactive object
// adds nothing itself, but its children are still visited and judged by their own IsActive. The
// collected pointers are raw, so they must be used before anything can destroy a component.
void Collect(const ComponentSearch& search, GameObject& go, bool recursive, bool includeInactive, std::vector<Object*>& out)
{
    if (includeInactive || go.IsActive())
    {
        for (int i = 0; i < go.GetComponentCount(); ++i)
            if (search.Matches(go, i))
            {
                // Reserved at the first match, so a search that finds nothing allocates nothing.
                if (out.empty())
                    out.reserve(10);
                out.push_back(&go.GetComponentAtIndex(i));
            }
    }
    if (!recursive)
        return;
    if (Transform* transform = go.QueryTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChildPtr(i))
                if (GameObject* childGO = child->GetGameObjectPtr())
                    Collect(search, *childGO, true, includeInactive, out);
}
} // namespace

void SetScriptComponentQueryHooks(const ScriptComponentQueryHooks& hooks) { s_Hooks = hooks; }

bool SendMessageToGameObject(GameObject& go, const char* name, ScriptingObjectPtr value)
{
    if (!go.IsActive())
        return false;
    // Taken before any script runs, since the object may be gone after a call and could not be
    // asked then.
    const int goInstanceID = go.GetInstanceID();
    bool found = false;
    // The list is re-read at every step: a receiver may add or remove components.
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (go.GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
            continue;
        Object* behaviour = &go.GetComponentAtIndex(i);
        if (!ScriptInstance(behaviour) || !s_Hooks.findMethod || !s_Hooks.callMethodAndStartCoroutine)
            continue;
        ScriptingMethodPtr method = s_Hooks.findMethod(behaviour, name);
        if (!method)
            continue;
        // Delivery does not stop at the first receiver: each script component that has the method
        // is called.
        s_Hooks.callMethodAndStartCoroutine(behaviour, method, value);
        found = true;
        // Once the receiver has destroyed the game object, go must not be touched again, not even
        // by the loop's condition. The answer is true because a method was called.
        if (!ResolvePPtrOrLoad(goInstanceID))
            return true;
    }
    return found;
}

bool BroadcastMessageToHierarchy(GameObject& go, const char* name, ScriptingObjectPtr value)
{
    const int goInstanceID = go.GetInstanceID();
    // The object itself comes before its children. Its transform is fetched only after this call,
    // when the object is known to have survived.
    bool found = SendMessageToGameObject(go, name, value);
    if (!ResolvePPtrOrLoad(goInstanceID))
        return found;
    Transform* transform = go.QueryTransform();
    if (!transform)
        return found;
    const int transformID = transform->GetInstanceID();
    // The transform is resolved before each look at its child count, because a receiver in the
    // previous child may have destroyed this branch. The |= below always makes the recursive call;
    // a short-circuiting || would stop the broadcast after the first child that answers.
    for (int i = 0; ResolvePPtrOrLoad(transformID) && i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChildPtr(i))
            if (GameObject* childGO = child->GetGameObjectPtr())
                found |= BroadcastMessageToHierarchy(*childGO, name, value);
    return found;
}

bool SendMessageUpwardsToHierarchy(GameObject& go, const char* name, ScriptingObjectPtr value)
{
    // The whole chain is noted before the first message, so a receiver that changes parents does
    // not change who is addressed. For C under B under A it holds the ids of C, B, A, in that
    // order.
    std::vector<int> chain;
    chain.push_back(go.GetInstanceID());
    if (Transform* transform = go.QueryTransform())
        for (Transform* parent = transform->GetParent(); parent; parent = parent->GetParent())
            chain.push_back(parent->GetGameObjectInstanceID());
    // Ancestors are named by instance id, so a receiver that destroys one is not a dangling
    // pointer for the next step.
    bool found = false;
    // An ancestor that an earlier receiver destroyed is skipped, and those above it still get the
    // message.
    for (int id : chain)
        if (GameObject* target = DynamicCast<GameObject>(ResolvePPtrOrLoad(id)))
            found |= SendMessageToGameObject(*target, name, value);
    return found;
}

ScriptingObjectPtr GetComponentOfType(GameObject& go, ScriptingSystemTypeObjectPtr type)
{
    // Here a null type raises, while a type without a class answers null.
    if (!type)
        RaiseArgumentException("Type can not be null.");
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->ClassFromType(type) : nullptr;
    if (!klass)
        return nullptr;
    const ComponentSearch search(klass);
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (search.Matches(go, i))
        {
            Object* component = &go.GetComponentAtIndex(i);
            // The first match decides: if it is a script component without an instance, the answer
            // is null and later components are not tried.
            if (component->GetCachedClassID() == kMonoBehaviourClassID)
                return ScriptInstance(component);
            return GetOrCreateScriptingWrapper(component);
        }
    return nullptr;
}

ScriptingObjectPtr GetComponentByName(GameObject& go, const char* name)
{
    const int classID = Object::ClassIDForNameCStr(name);
    // Engine classes come first, so a script that shares its name with an engine component is not
    // reached. A name of an engine class that is not a component falls through to the scripts.
    if (classID >= 0 && IsDerivedFromClassID(classID, kComponentClassID))
        return GetOrCreateScriptingWrapper(go.FindComponentDerived(classID));
    MonoScript* script = IsMonoManagerCreated() ? GetMonoManager().FindMonoScriptByName(name) : nullptr;
    ScriptingClassPtr klass = script ? script->GetScriptClass() : nullptr;
    if (!klass)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (!IsDerivedFromClassID(go.GetComponentClassIDAtIndex(i), kMonoBehaviourClassID))
            continue;
        ScriptingObjectPtr instance = ScriptInstance(&go.GetComponentAtIndex(i));
        // Tests the class of the live instance, so components without one are passed over and the
        // search continues.
        if (instance && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), klass))
            return instance;
    }
    return nullptr;
}

ScriptingArrayPtr GetComponentsOfType(GameObject& go, ScriptingSystemTypeObjectPtr type, bool typed, bool recursive,
                                      bool includeInactive)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Unlike GetComponentOfType, a null type answers null here and raises nothing.
    ScriptingClassPtr klass = manager && type ? manager->ClassFromType(type) : nullptr;
    if (!klass)
        return nullptr;
    std::vector<Object*> found;
    Collect(ComponentSearch(klass), go, recursive, includeInactive, found);
    // For a Camera request the array is Camera[] when typed, otherwise Component[]; the elements
    // are the same.
    ScriptingClassPtr elementClass = typed ? klass : manager->ClassIDToScriptingClass(kComponentClassID);
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
    {
        Object* component = found[i];
        ScriptingObjectPtr wrapper = component->GetCachedClassID() == kMonoBehaviourClassID ? ScriptInstance(component)
                                                                                           : GetOrCreateScriptingWrapper(component);
        // A script component without an instance leaves a null element, as the array's length was
        // fixed from the matches.
        ScriptingArraySetObjectElement(array, i, wrapper);
    }
    return array;
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingSystemTypeObjectPtr type)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager && type ? manager->ClassFromType(type) : nullptr;
    if (!klass)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    // The search by id knows engine classes only, so for script classes it gathers too much; the
    // managed class test at the end of the loop narrows it.
    const int classID = ScriptingClassIsEngineObject(klass);
    if (classID == -1)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from QuarnEngine.Object. Type is ") +
                    ScriptingClassGetName(klass) + ".");
        return nullptr;
    }
    std::vector<int> ids;
    Object::FindInstanceIDsOfType(classID, &ids, true);

    // The wrappers wait in a buffer on the stack while it stays small, else on the heap.
    const size_t bytes = ids.size() * sizeof(ScriptingObjectPtr);
    // With 8-byte pointers, 249 ids need 1992 bytes and stay on the stack; 250 need 2000 and go to
    // the heap.
    constexpr size_t kStackLimit = 2000;
    std::vector<ScriptingObjectPtr> heap;
    ScriptingObjectPtr* buffer;
    if (bytes < kStackLimit)
    {
        // Must be called in this function, since the memory lasts until it returns. The 15 extra
        // bytes leave room to round up to a multiple of 16: an address ending in 8 moves up by 8.
        void* raw = alloca(bytes + 15);
        buffer = reinterpret_cast<ScriptingObjectPtr*>((reinterpret_cast<uintptr_t>(raw) + 15) & ~uintptr_t(15));
    }
    else
    {
        heap.resize(ids.size());
        buffer = heap.data();
    }
    size_t count = 0;
    for (int id : ids)
    {
        Object* object = ResolvePPtrOrLoad(id);
        // Skips objects that are gone, hidden by the flag, or persistent. The flag is tested as a
        // bit, so other flags beside it make no difference.
        if (!object || (object->GetHideFlags() & kHideFlagsDontShow) || object->IsPersistent())
            continue;
        const int objectClass = object->GetCachedClassID();
        if (objectClass == GameObject::kClassID)
        {
            if (!static_cast<GameObject*>(object)->IsActive())
                continue;
        }
        else if (IsDerivedFromClassID(objectClass, kComponentClassID))
        {
            // A ScriptableObject's component has no game object, so the activity test below would
            // drop it. With the getScriptType hook unfilled it is treated as an ordinary component
            // and dropped.
            const bool scriptableObject = objectClass == kMonoBehaviourClassID && s_Hooks.getScriptType &&
                                          s_Hooks.getScriptType(object) == kScriptTypeScriptableObjectDerived;
            if (!scriptableObject)
            {
                GameObject* go = static_cast<Quarn::Component*>(object)->GetGameObjectPtr();
                if (!go || !go->IsActive())
                    continue;
            }
        }
        ScriptingObjectPtr wrapper =
            objectClass == kMonoBehaviourClassID ? ScriptInstance(object) : GetOrCreateScriptingWrapper(object);
        // Dropped here, so the resulting array has no null elements, unlike that of
        // GetComponentsOfType.
        if (!wrapper)
            continue;
        // Engine class ids do not decide for script components, nor for cube maps (whose
        // engine class derives from Texture2D while their managed class does not).
        if ((IsDerivedFromClassID(objectClass, kMonoBehaviourClassID) || IsDerivedFromClassID(objectClass, kCubemapClassID)) &&
            !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            continue;
        // Needs no bounds check: the buffer has one slot per id, and each id fills at most one.
        buffer[count++] = wrapper;
    }
    // Created only after the filtering, when the exact length is known.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, count);
    for (size_t i = 0; i < count; ++i)
        ScriptingArraySetObjectElement(array, i, buffer[i]);
    return array;
}
