// Managed wrappers of engine objects: the link between an engine object and its twin of
// the managed QuarnEngine.Object tree, the class test of cached native pointers, the
// engine class of a managed class, and the alive test and equality that scripts use.
//
// An engine object holds its wrapper through a pinned GC handle (the moving collector may
// not relocate a wrapper that native code addresses); the wrapper holds the object's
// instance id and address.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class Object;

// Installs the object model's side of the scripting host: the class test of cached native
// pointers and the GC-handle and native-pointer hooks of Object::SetCachedScriptingObject.
void InstallScriptingObjectModelHooks();
void RemoveScriptingObjectModelHooks();

// Whether the engine object behind a cached native pointer derives from `classID`: decided
// by the class id in the object's flags word and the class registry's derivation matrix.
bool NativeObjectDerivesFromClassID(void* nativeObject, int classID);

// The class id of the nearest class up `klass`'s parents that the engine knows by name in
// the QuarnEngine namespace ("ScriptableObject" counts as "MonoBehaviour"); -1 when none.
int ScriptingClassIsEngineObject(ScriptingClassPtr klass);

// The managed wrapper class of an engine class id (the scripting manager's class-id table).
ScriptingClassPtr ClassIDToScriptingClass(int classID);
// A new, unconnected wrapper of the class id's wrapper class; null when it has none.
ScriptingObjectPtr InstantiateScriptingWrapperForClassID(int classID);

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object);
// Connects the wrapper to the object unless the object already has one; the answer is the
// wrapper in use.
ScriptingObjectPtr ScriptingWrapperConnect(ScriptingObjectPtr wrapper, Object* object);
ScriptingObjectPtr GetScriptingWrapperForInstanceID(int instanceID);
// The wrapper of the object a reference resolves to (loading it when it is on disk); null for a
// null reference or one that resolves to nothing.
template <typename T>
ScriptingObjectPtr GetScriptingWrapperForPPtr(const PPtr<T>& reference)
{
    return GetOrCreateScriptingWrapper(reference.Resolve());
}

bool IsNativeObjectAlive(ScriptingObjectPtr wrapper);
// A dead or null wrapper equals null and every other dead wrapper; live wrappers are equal
// when they name the same instance id.
bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b);

// A native holder whose first field is the GC handle of its managed twin (animation states);
// the twin's first field holds the holder's address.
struct TrackedReference
{
    uint32_t handle = 0;
    // The live twin, or a new one of `klass` (the old handle freed, a new pinned one kept).
    static ScriptingObjectPtr GetScriptingObject(TrackedReference* holder, ScriptingClassPtr klass);
};

// Resources.UnloadAsset: destroys the object under the object-table lock; null does nothing.
void UnloadAssetFromScripting(Object* object);
