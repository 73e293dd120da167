// Makes and frees method records.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// Method filter flags.
enum ScriptingMethodFilter : int
{
    kScriptingMethodAny = 0,
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodWithoutArguments = 4,
    kScriptingMethodThisClassOnly = 8, // do not search the base classes
};

// Whether a runtime method passes the filter flags (bits 1 and 2 together match nothing).
bool ScriptingMethodMatchesFlags(MonoMethod* method, int flags);

class IScriptingMethodFactory
{
public:
    virtual ~IScriptingMethodFactory() = default;
    // A new record for the first method declared by the class itself (base classes are not
    // searched), in the runtime's order, named `name` and matching the flags; null when none.
    virtual ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int flags) = 0;
    virtual ScriptingMethodPtr Produce(MonoMethod* method) = 0;
    virtual void Release(ScriptingMethodPtr method) = 0;
};

class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
public:
    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int flags) override;
    ScriptingMethodPtr Produce(MonoMethod* method) override;
    void Release(ScriptingMethodPtr method) override;
};

// The registry's lookup by names: the class from the type registry, then FindMethod.
ScriptingMethodPtr ScriptingMethodFactory_FindMethodByNames(const char* namespaze, const char* className,
                                                            const char* methodName, int flags);
