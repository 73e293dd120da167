/*
 * Remembers the provider's answers in two maps, one keyed by names and one by runtime class. The
 * lock is held across both the search and the provider call, so two threads missing on one key ask
 * only once.
 */
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

ScriptingTypePtr ScriptingTypeRegistry::GetType(const char* namespaze, const char* name)
{
    Mutex::AutoLock lock(m_Mutex);
    // Null names become empty strings, because std::string cannot be built from null.
    auto key = std::make_pair(std::string(namespaze ? namespaze : ""), std::string(name ? name : ""));
    auto it = m_ByName.find(key);
    if (it != m_ByName.end())
        return it->second;
    ScriptingTypePtr type = m_Provider.ClassFromType(m_Provider.GetScriptingClass(key.first.c_str(), key.second.c_str()));
    m_ByName.emplace(std::move(key), type);
    return type;
}

ScriptingTypePtr ScriptingTypeRegistry::GetTypeFromNativeType(ScriptingClassPtr nativeClass)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_ByNativeType.find(nativeClass);
    if (it != m_ByNativeType.end())
        return it->second;
    ScriptingTypePtr type = m_Provider.ClassFromType(nativeClass);
    m_ByNativeType.emplace(nativeClass, type);
    return type;
}

void ScriptingTypeRegistry::Clear()
{
    Mutex::AutoLock lock(m_Mutex);
    m_ByName.clear();
    m_ByNativeType.clear();
}
