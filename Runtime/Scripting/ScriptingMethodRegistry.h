// Hands out method records: lookups by class and name with filter flags, cached per class
// and name, and exactly one record per runtime method for enumeration.
//
// Thread safety: the registry is used on the main thread and, through script-asset
// rebuilds that fill method tables after a load, on the loading thread. Every operation
// takes the registry's (recursive) lock, so lookups from both threads and Clear never race.
// Records themselves are immutable once handed out (their fast code is filled atomically).
#pragma once

#include "Runtime/Scripting/ScriptingMethodFactory.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"

#include <map>
#include <string>
#include <vector>

class ScriptingTypeRegistry;

class ScriptingMethodRegistry
{
public:
    ScriptingMethodRegistry(IScriptingMethodFactory& factory, ScriptingTypeRegistry& typeRegistry)
        : m_Factory(factory), m_TypeRegistry(typeRegistry)
    {
    }
    ~ScriptingMethodRegistry() { Clear(); }
    ScriptingMethodRegistry(const ScriptingMethodRegistry&) = delete;
    ScriptingMethodRegistry& operator=(const ScriptingMethodRegistry&) = delete;

    // The first method named `name` of the class that matches the flags, searching the
    // base classes unless kScriptingMethodThisClassOnly; null when none. A null answer is
    // cached and answers every later lookup of that class and name.
    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int flags = 0);
    // The one enumeration record of a runtime method.
    ScriptingMethodPtr GetMethod(MonoMethod* method);
    // Appends the matching records of every method of the class, then of its bases (unless
    // kScriptingMethodThisClassOnly): a class's methods before those of its bases.
    void GetAllMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out, int flags = 0);
    // Releases every record once; records handed out before must not be used after.
    void Clear();

    ScriptingTypeRegistry& GetTypeRegistry() { return m_TypeRegistry; }

private:
    using RecordList = std::vector<ScriptingMethodPtr>;
    Mutex m_Mutex;
    std::map<ScriptingClassPtr, std::map<std::string, RecordList>> m_MethodsByClass;
    std::map<MonoMethod*, ScriptingMethodPtr> m_MethodsByRuntimeMethod;
    IScriptingMethodFactory& m_Factory;
    ScriptingTypeRegistry& m_TypeRegistry;
};
