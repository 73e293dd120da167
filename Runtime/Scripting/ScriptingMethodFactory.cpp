/*
 * Finds managed methods by name and wraps them in ScriptingMethod records. The lookup by names
 * goes from the manager's type registry to its method registry, while the factory scans a class
 * and allocates the record, whose fast call is still undecided.
 */
#include "Runtime/Scripting/ScriptingMethodFactory.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"

#include <cstring>

ScriptingMethod::ScriptingMethod(MonoMethod* method) : monoMethod(method)
{
    MonoMethodSignature* sig = method ? mono_method_signature(method) : nullptr;
    isInstance = sig && mono_signature_is_instance(sig);
}

// Flags add up: 0 accepts any method that has a signature, while static-only together with
// instance-only accepts none.
bool ScriptingMethodMatchesFlags(MonoMethod* method, int flags)
{
    MonoMethodSignature* sig = mono_method_signature(method);
    if (!sig)
        return false;
    const bool instance = mono_signature_is_instance(sig);
    if ((flags & kScriptingMethodStaticOnly) && instance)
        return false;
    if ((flags & kScriptingMethodInstanceOnly) && !instance)
        return false;
    if ((flags & kScriptingMethodWithoutArguments) && mono_signature_get_param_count(sig) != 0)
        return false;
    return true;
}

ScriptingMethodPtr ScriptingMethodFactory_Mono::FindMethod(ScriptingClassPtr klass, const char* name, int flags)
{
    if (!klass || !name)
        return nullptr;
    void* iter = nullptr;
    // Walks the methods declared by klass itself, not inherited ones. The first match wins, so
    // overloads that the flags do not separate are decided by the runtime's order.
    while (MonoMethod* m = mono_class_get_methods(klass, &iter))
    {
        if (std::strcmp(mono_method_get_name(m), name) == 0 && ScriptingMethodMatchesFlags(m, flags))
            return Produce(m);
    }
    return nullptr;
}

ScriptingMethodPtr ScriptingMethodFactory_Mono::Produce(MonoMethod* method)
{
    // Each call allocates a new record, which has to go back through Release, where the same
    // memory label is used.
    return QUARN_NEW(ScriptingMethod, kMemScriptManager)(method);
}

void ScriptingMethodFactory_Mono::Release(ScriptingMethodPtr method)
{
    QUARN_DELETE(method, kMemScriptManager);
}

ScriptingMethodPtr ScriptingMethodFactory_FindMethodByNames(const char* namespaze, const char* className,
                                                            const char* methodName, int flags)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager)
        return nullptr;
    ScriptingClassPtr klass = manager->GetScriptingTypeRegistry().GetType(namespaze, className);
    if (!klass)
        return nullptr;
    return manager->GetScriptingMethodRegistry().FindMethod(klass, methodName, flags);
}
