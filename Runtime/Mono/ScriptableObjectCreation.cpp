/*
 * Creates ScriptableObject instances and finds the component types a script class requires. Both
 * creation paths look up the script asset first, so a refused class leaves no component behind;
 * then they make a MonoBehaviour, give it the script with SetScript and run ResetAndAwakeFromCode.
 * They differ in the managed object handed to SetScript: none for CreateInstance, the existing one
 * for an object made with new. The requirement lookup is separate: it calls a managed helper and
 * turns the returned array into native classes.
 */
#include "Runtime/Mono/ScriptableObjectCreation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

MonoScript* FindScriptForScriptableObject(ScriptingClassPtr klass)
{
    if (!klass)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    // Before the manager exists the lookup counts as finding no script, so the message below
    // covers that case too.
    MonoScript* script = IsMonoManagerCreated() ? GetMonoManager().FindMonoScriptForClass(klass) : nullptr;
    if (!script)
    {
        ErrorString(FormatString("Instance of %s couldn't be created because there is no script with that name.",
                                 ScriptingClassGetName(klass)));
        return nullptr;
    }
    const int type = script->GetScriptType();
    if (type == kScriptTypeScriptableObjectDerived || type == kScriptTypeEditorScriptableObjectDerived)
    {
        // The kind is tested before the class, so a script of the wrong kind gets the message
        // about deriving even when it has no class either.
        if (script->GetScriptClass())
            return script;
        ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                 ScriptingClassGetName(klass)));
        return nullptr;
    }
    ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                             ScriptingClassGetName(klass)));
    return nullptr;
}

void ResetAndAwakeFromCode(MonoBehaviour& behaviour)
{
    // The script must be set before this point, as both callers here do with SetScript. The awake
    // comes last, so the resets cannot undo what a script's Awake has set.
    behaviour.Reset();
    behaviour.ResetForNewComponent();
    behaviour.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

namespace
{
// Made with a new instance id (CreateByClassID assigns it): a second one would leave the first
// in the id map, pointing at the object after it is destroyed.
MonoBehaviour* NewScriptableObjectComponent()
{
    return static_cast<MonoBehaviour*>(Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingSystemTypeObjectPtr type)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager)
        return nullptr;
    ScriptingClassPtr klass = manager->ClassFromType(type);
    // A type without a class ends here with no message of its own, while a null type goes on to be
    // logged.
    if (!klass && type)
        return nullptr;
    // A null type is reported by the script lookup ("... because type was null.").
    MonoScript* script = FindScriptForScriptableObject(klass);
    if (!script)
        return nullptr;
    MonoBehaviour* behaviour = NewScriptableObjectComponent();
    if (!behaviour)
        return nullptr;
    behaviour->SetScript(PPtr<MonoScript>(script), nullptr);
    ResetAndAwakeFromCode(*behaviour);
    return behaviour->GetInstance();
}

void ConstructScriptableObjectFromScript(ScriptingObjectPtr object)
{
    // The id is tested before the warning: an object already tied to a component must get neither
    // the warning nor a second component.
    if (!object || ScriptingWrapperGetInstanceID(object) != 0)
        return; // the engine is creating it already
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    const char* namespaze = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    // The dot is written only after a non-empty namespace: class Item in Game is named
    // "Game.Item", without a namespace just "Item".
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                               namespaze, *namespaze ? "." : "", name, name));
    MonoScript* script = FindScriptForScriptableObject(klass);
    if (!script)
        return;
    MonoBehaviour* behaviour = NewScriptableObjectComponent();
    if (!behaviour)
        return;
    // Passing the object ties the component to the instance the script already holds, instead of
    // to a new one.
    behaviour->SetScript(PPtr<MonoScript>(script), object);
    ResetAndAwakeFromCode(*behaviour);
}

ScriptingArrayPtr GetRequiredComponentTypes(ScriptingClassPtr klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethodPtr method = manager ? manager->GetCommonClasses().attributeHelperEngineGetRequiredComponents : nullptr;
    if (!klass || !method)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(reinterpret_cast<ScriptingObjectPtr>(ScriptingClassToSystemType(klass)));
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    // After an exception the result is dropped, so callers see the same null as for a missing
    // class or helper.
    return exception ? nullptr : reinterpret_cast<ScriptingArrayPtr>(result);
}

ScriptingArrayPtr GetRequiredComponentTypes(MonoScript& script)
{
    return GetRequiredComponentTypes(script.GetScriptClass());
}

// Appends to out without clearing it, and classes already there count as duplicates: with A in out
// and attributes naming B, A, B, the result is A, B.
void GetRequiredComponentClasses(ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& out)
{
    ScriptingArrayPtr types = GetRequiredComponentTypes(klass);
    ScriptingManager* manager = GetScriptingManagerPtr();
    for (size_t i = 0, n = ScriptingArrayLength(types); i < n && manager; ++i)
    {
        auto* type = reinterpret_cast<ScriptingSystemTypeObjectPtr>(ScriptingArrayGetObjectElement(types, i));
        // The managed list keeps a type once per attribute that names it; each is added once.
        ScriptingClassPtr required = manager->ClassFromType(type);
        if (required && std::find(out.begin(), out.end(), required) == out.end())
            out.push_back(required);
    }
}

extern "C" ScriptingObjectPtr QuarnEngine_ScriptableObject_CreateInstanceFromType(ScriptingSystemTypeObjectPtr type)
{
    return CreateScriptableObjectFromType(type);
}

extern "C" void QuarnEngine_ScriptableObject_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    ConstructScriptableObjectFromScript(self);
}
