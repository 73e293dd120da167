// Internal calls of Resources: objects built into the application by resource path, and
// unloading one asset or every asset nothing references.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/UnloadUnusedAssets.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

// Finds built-in objects for script by path and type, and passes unload requests to the engine.
// Load walks the entries stored under a path and returns the first wrapper that fits the wanted
// type, or a fitting component of a game object found there. Unloading unused assets creates an
// operation and hands it to script inside a wrapper's native record.
extern "C" ScriptingObjectPtr QuarnEngine_Resources_Load(ScriptingStringPtr path, ScriptingSystemTypeObjectPtr systemTypeInstance)
{
    RaiseNullExceptionIfNull(systemTypeInstance);
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr wanted = manager ? manager->ClassFromType(systemTypeInstance) : nullptr;
    ResourceManager* resources = GetResourceManagerPtr();
    // A type with no scripting class gives a null result; only a null type argument raises.
    if (!wanted || !resources)
        return nullptr;
    const ResourceManager::range entries = resources->GetPathRange(ScriptingStringToCpp(path));
    // One path can have several entries, so an entry that is missing or of another type is passed
    // over and the search goes on.
    for (auto it = entries.first; it != entries.second; ++it)
    {
        Object* object = it->second; // loaded from its file when not in memory
        if (!object)
            continue;
        resources->GetDependencies(object->GetInstanceID());
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
        if (!wrapper)
            continue;
        // Tested before the components: asking for the game object's own class returns here, while
        // asking for a component type fails this test and goes on to the lookup below.
        if (ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), wanted))
            return wrapper;
        if (auto* go = dynamic_cast<Quarn::GameObject*>(object))
            if (ScriptingObjectPtr component = GetComponentOfType(*go, systemTypeInstance))
                return component;
    }
    return nullptr;
}

extern "C" void QuarnEngine_Resources_UnloadAsset(ScriptingObjectPtr assetToUnload)
{
    // Any class (id 0); a null or destroyed object resolves to nothing and is no error.
    if (Object* object = ScriptingObjectToClassID(assetToUnload, 0))
        UnloadAssetFromScripting(object);
}

extern "C" ScriptingObjectPtr QuarnEngine_Resources_UnloadUnusedAssets()
{
    AsyncOperation* operation = CreateUnloadUnusedAssetsOperation();
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->GetCommonClasses().asyncOperation : nullptr;
    ScriptingObjectPtr wrapper = klass ? ScriptingObjectNew(klass) : nullptr;
    if (!wrapper)
    {
        // With no wrapper to hold it, the operation is released here and script receives null.
        if (operation)
            operation->Release();
        return nullptr;
    }
    // Nothing is released on this path; the operation stays reachable through the wrapper's
    // record.
    ScriptingNativeRecordSet(wrapper, operation);
    return wrapper;
}
