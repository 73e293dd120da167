// Cache of managed classes by (namespace, name) and by runtime class, misses included.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"

#include <map>
#include <string>
#include <utility>

// Answers the registry's misses. The Mono manager implements it.
class IScriptingTypeProvider
{
public:
    virtual ~IScriptingTypeProvider() = default;
    virtual ScriptingTypePtr GetScriptingClass(const char* namespaze, const char* name) = 0;
    // The class of a type; for this runtime the type is the class.
    virtual ScriptingClassPtr ClassFromType(ScriptingTypePtr type) { return type; }
    virtual void ReleaseType(ScriptingTypePtr) {}
};

class ScriptingTypeRegistry
{
public:
    explicit ScriptingTypeRegistry(IScriptingTypeProvider& provider) : m_Provider(provider) {}

    // The class of that namespace and name, or null; a class missing once stays missing
    // until Clear.
    ScriptingTypePtr GetType(const char* namespaze, const char* name);
    ScriptingTypePtr GetTypeFromNativeType(ScriptingClassPtr nativeClass);
    void Clear();

private:
    // Lookups come from the main thread and from the loading thread (script-asset
    // rebuilds), so every access is under this lock.
    Mutex m_Mutex;
    std::map<std::pair<std::string, std::string>, ScriptingTypePtr> m_ByName;
    std::map<ScriptingClassPtr, ScriptingTypePtr> m_ByNativeType;
    IScriptingTypeProvider& m_Provider;
};
