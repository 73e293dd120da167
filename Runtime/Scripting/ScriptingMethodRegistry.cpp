/*
 * Answers method lookups from two caches under one recursive lock, and asks the factory only on a
 * miss. Records found by name and records made per runtime method live in separate maps, so the
 * same MonoMethod can have a record in each; compare monoMethod, not record pointers. Enumeration
 * walks the classes and gets its records through GetMethod, and Clear frees what both maps hold.
 */
#include "Runtime/Scripting/ScriptingMethodRegistry.h"

#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>
#include <set>

ScriptingMethodPtr ScriptingMethodRegistry::FindMethod(ScriptingClassPtr klass, const char* name, int flags)
{
    if (!klass || !name)
        return nullptr;
    Mutex::AutoLock lock(m_Mutex);

    auto classIt = m_MethodsByClass.find(klass);
    if (classIt != m_MethodsByClass.end())
    {
        auto nameIt = classIt->second.find(name);
        if (nameIt != classIt->second.end())
        {
            for (ScriptingMethodPtr record : nameIt->second)
                if (!record || ScriptingMethodMatchesFlags(record->monoMethod, flags))
                    return record;
        }
    }

    ScriptingMethodPtr record = m_Factory.FindMethod(klass, name, flags);
    if (!record && !(flags & kScriptingMethodThisClassOnly))
    {
        // The recursive call takes m_Mutex again and stores its answer under the parent too. A
        // method declared by a base and looked up on a derived class therefore ends as one record
        // in two lists.
        if (ScriptingClassPtr parent = mono_class_get_parent(klass))
            record = FindMethod(parent, name, flags);
    }

    RecordList& list = m_MethodsByClass[klass][name];
    if (list.empty())
        list.push_back(record);
    else if (record && std::find(list.begin(), list.end(), record) == list.end())
    {
        // The stored record did not match these flags. Keeping the new one beside it makes
        // the next lookup with these flags a map lookup and lets Clear release it: a record
        // that is handed out but stored nowhere would never be freed.
        list.push_back(record);
    }
    return record;
}

ScriptingMethodPtr ScriptingMethodRegistry::GetMethod(MonoMethod* method)
{
    if (!method)
        return nullptr;
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_MethodsByRuntimeMethod.find(method);
    if (it != m_MethodsByRuntimeMethod.end())
        return it->second;
    ScriptingMethodPtr record = m_Factory.Produce(method);
    // A null from the factory is stored as well, so Produce is not asked again for this method.
    m_MethodsByRuntimeMethod.emplace(method, record);
    return record;
}

void ScriptingMethodRegistry::GetAllMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out, int flags)
{
    Mutex::AutoLock lock(m_Mutex);
    for (ScriptingClassPtr k = klass; k; k = mono_class_get_parent(k))
    {
        std::vector<ScriptingMethodPtr> own;
        ScriptingClassGetMethods(k, *this, own);
        for (ScriptingMethodPtr record : own)
            if (ScriptingMethodMatchesFlags(record->monoMethod, flags))
                out.push_back(record);
        if (flags & kScriptingMethodThisClassOnly)
            break;
    }
}

void ScriptingMethodRegistry::Clear()
{
    Mutex::AutoLock lock(m_Mutex);
    // The set makes one entry of a record that several lists share; releasing it list by list
    // would free it twice.
    std::set<ScriptingMethodPtr> records;
    for (auto& [klass, names] : m_MethodsByClass)
        for (auto& [name, list] : names)
            for (ScriptingMethodPtr record : list)
                if (record)
                    records.insert(record);
    for (auto& [method, record] : m_MethodsByRuntimeMethod)
        if (record)
            records.insert(record);
    for (ScriptingMethodPtr record : records)
        m_Factory.Release(record);
    // Emptied under the same lock as the releases, so no lookup can return a freed record.
    m_MethodsByClass.clear();
    m_MethodsByRuntimeMethod.clear();
}
