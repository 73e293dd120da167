/*
 * Links engine objects to their managed twins and answers what scripts ask about the pair. Going
 * from native to managed, the wrapper cached on the object is used if there is one; otherwise one
 * is instantiated for the class id and connected under the object-table lock. Going back, the
 * wrapper's cached pointer is tried first and its instance id second, and that second step can
 * load the object from disk. The installed hooks give the object model the handle and pointer
 * functions that this linking relies on.
 */
#include "Runtime/Mono/ScriptingWrappers.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>

namespace
{
// What an object reference resolves to: the live object, else the one loaded from disk.
Object* ResolveInstanceID(int instanceID)
{
    // Id 0 is the null reference, so neither the table nor the disk is asked.
    if (!instanceID)
        return nullptr;
    if (Object* object = LookupInstanceIDNoLock(instanceID))
        return object;
    return LoadObjectForInstanceID(instanceID);
}

void SetCachedPtrHook(ScriptingObjectPtr wrapper, Object* native)
{
    ScriptingWrapperSetCachedPtr(wrapper, native);
}
} // namespace

bool NativeObjectDerivesFromClassID(void* nativeObject, int classID)
{
    if (!nativeObject)
        return false;
    // Only the flags word is read: no virtual call, so a stale or foreign address is never
    // dispatched through.
    return IsDerivedFromClassID(static_cast<Object*>(nativeObject)->GetCachedClassID(), classID);
}

void InstallScriptingObjectModelHooks()
{
    SetScriptingNativeClassTest(&NativeObjectDerivesFromClassID);
    ScriptingObjectHooks hooks;
    hooks.newGCHandle = &ScriptingGCHandleNew;
    hooks.freeGCHandle = &ScriptingGCHandleFree;
    hooks.setCachedPtr = &SetCachedPtrHook;
    SetScriptingObjectHooks(hooks);
}

void RemoveScriptingObjectModelHooks()
{
    SetScriptingNativeClassTest(nullptr);
    SetScriptingObjectHooks(ScriptingObjectHooks());
}

int ScriptingClassIsEngineObject(ScriptingClassPtr klass)
{
    // The walk begins with the class itself. A script class outside the namespace is passed over,
    // so a script deriving from MonoBehaviour ends with the id of MonoBehaviour, 114. A
    // QuarnEngine class whose name the engine does not know is passed over too, and its parent is
    // tried.
    for (; klass; klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "QuarnEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        const int id = Object::ClassIDForNameCStr(name);
        if (id >= 0)
            return id;
    }
    return -1;
}

ScriptingClassPtr ClassIDToScriptingClass(int classID)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager ? manager->ClassIDToScriptingClass(classID) : nullptr;
}

ScriptingObjectPtr InstantiateScriptingWrapperForClassID(int classID)
{
    return IsMonoManagerCreated() ? GetMonoManager().InstantiateScriptingWrapperForClassID(classID) : nullptr;
}

ScriptingObjectPtr ScriptingWrapperConnect(ScriptingObjectPtr wrapper, Object* object)
{
    // The test and the link happen under one lock, so two threads cannot both find the object
    // unlinked. The wrapper that comes second gets neither pointer nor id, which is why callers
    // must go on with the returned wrapper and not the one they passed.
    LockObjectTable();
    ScriptingObjectPtr inUse = object->GetCachedScriptingObject();
    if (!inUse)
    {
        ScriptingWrapperSetCachedPtr(wrapper, object);
        ScriptingWrapperSetInstanceID(wrapper, object->GetInstanceID());
        object->SetCachedScriptingObject(wrapper);
        inUse = wrapper;
    }
    UnlockObjectTable();
    return inUse;
}

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object)
{
    if (!object)
        return nullptr;
    // The loading thread and the main thread may both ask for the wrapper of one object: the
    // link is read and made under the object-table lock, and the first wrapper connected wins.
    LockObjectTable();
    ScriptingObjectPtr cached = object->GetCachedScriptingObject();
    // The lock is not held while the managed object is allocated. Another thread may connect a
    // wrapper in that gap, so ScriptingWrapperConnect looks again.
    UnlockObjectTable();
    if (cached)
        return cached;
    // A script component's wrapper is its script instance; none is made here.
    if (object->GetCachedClassID() == kMonoBehaviourClassID)
        return nullptr;
    ScriptingObjectPtr wrapper = InstantiateScriptingWrapperForClassID(object->GetCachedClassID());
    return wrapper ? ScriptingWrapperConnect(wrapper, object) : nullptr;
}

ScriptingObjectPtr GetScriptingWrapperForInstanceID(int instanceID)
{
    return GetOrCreateScriptingWrapper(ResolveInstanceID(instanceID));
}

bool IsNativeObjectAlive(ScriptingObjectPtr wrapper)
{
    if (!wrapper)
        return false;
    if (ScriptingWrapperGetCachedPtr(wrapper))
        return true;
    // Without a pointer the id decides, and asking may load the object. A script component found
    // only by its id does not count as alive.
    Object* object = ResolveInstanceID(ScriptingWrapperGetInstanceID(wrapper));
    return object && object->GetCachedClassID() != kMonoBehaviourClassID;
}

bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b)
{
    const bool aDead = !a || !IsNativeObjectAlive(a);
    // Against null the answer is simply whether the first wrapper is dead. Further down, dead
    // wrappers with ids 12 and 40 are equal, while a dead and a live one differ even if both carry
    // id 12.
    if (!b)
        return aDead;
    const bool bDead = !IsNativeObjectAlive(b);
    if (aDead || bDead)
        return aDead && bDead;
    return ScriptingWrapperGetInstanceID(a) == ScriptingWrapperGetInstanceID(b);
}

ScriptingObjectPtr TrackedReference::GetScriptingObject(TrackedReference* holder, ScriptingClassPtr klass)
{
    if (!holder)
        return nullptr;
    if (holder->handle)
    {
        if (ScriptingObjectPtr target = ScriptingGCHandleGetTarget(holder->handle))
            return target;
        // The handle's twin is gone. The handle is freed and zeroed before a new twin is made, so
        // it does not leak, and a failed allocation below leaves 0 for the next call to start
        // from.
        ScriptingGCHandleFree(holder->handle);
        holder->handle = 0;
    }
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (!object)
        return nullptr;
    holder->handle = ScriptingGCHandleNew(object);
    void* iterator = nullptr;
    // The null iterator makes the runtime return the first field. Its offset counts from the start
    // of the object, header included, so it is added to the object's address directly. The class
    // must therefore declare a pointer-sized instance field first, or the copy overwrites
    // something else.
    if (MonoClassField* first = mono_class_get_fields(klass, &iterator))
    {
        void* address = holder;
        std::memcpy(reinterpret_cast<char*>(object) + mono_field_get_offset(first), &address, sizeof(address));
    }
    return object;
}

void UnloadAssetFromScripting(Object* object)
{
    if (object)
        DestroyObjectWithLock(object);
}
