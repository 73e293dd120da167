/*
 * Ties the lifetime of the type and method registries to one manager object and publishes that
 * object in a global slot, through which the free functions here reach it. After construction the
 * common class table is zeroed and the class-id tables are empty, so lookups answer null or -1
 * until InitializeCommonClasses and RebuildClassIDToScriptingClass have run. The forward table is
 * indexed by class id; the reverse one is a vector sorted by class handle and searched by
 * bisection.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>
#include <cstring>

namespace
{
void LogLookupError(const std::string& message) { LogMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0, 0); }
} // namespace

// Only the scripting manager's own constructor puts an object into slot 5, and the slot
// table places only objects of the Mono manager's class there.
ScriptingManager* GetScriptingManagerPtr() { return static_cast<ScriptingManager*>(GetGlobalManagerPointer(kMonoManager)); }
ScriptingManager& GetScriptingManager() { return *GetScriptingManagerPtr(); }

ScriptingClassPtr GetCommonScriptingClass(ScriptingClassPtr CommonScriptingClasses::*slot)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // The slot is a pointer to member, such as &CommonScriptingClasses::systemSingle; the entry it
    // selects can itself be null.
    return manager ? manager->GetCommonClasses().*slot : nullptr;
}

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode, IScriptingTypeProvider& provider,
                                   IScriptingMethodFactory* factory)
    : GlobalGameManager(label, mode), m_MethodFactory(factory)
{
    m_TypeRegistry = QUARN_NEW(ScriptingTypeRegistry, kMemScriptManager)(provider);
    m_MethodRegistry = QUARN_NEW(ScriptingMethodRegistry, kMemScriptManager)(*m_MethodFactory, *m_TypeRegistry);
    ClearCommonClasses();
    // Published last, when the registries already exist. A derived class's constructor body has
    // still to run at this point.
    SetGlobalManager(kMonoManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // Nothing reaches a manager that is going away through the slot.
    if (GetGlobalManagerPointer(kMonoManager) == this)
        SetGlobalManager(kMonoManager, nullptr);
    m_TypeRegistry->Clear();
    // The method registry goes first because it was built on references to the type registry and
    // the factory.
    QUARN_DELETE(m_MethodRegistry, kMemScriptManager);
    QUARN_DELETE(m_TypeRegistry, kMemScriptManager);
    // The factory is released under kMemManager, unlike the registries, so whoever creates it has
    // to allocate it under that label.
    QUARN_DELETE(m_MethodFactory, kMemManager);
}

// Zero bytes make the handles null, which works only while the table holds nothing but plain
// pointers.
void ScriptingManager::ClearCommonClasses() { std::memset(static_cast<void*>(&m_CommonClasses), 0, sizeof(m_CommonClasses)); }

ScriptingClassPtr ScriptingManager::ManagedClassForClassID(int classID, ScriptingClassPtr objectClass)
{
    ScriptingClassPtr klass = m_TypeRegistry->GetType("QuarnEngine", Object::ClassNameForID(classID).c_str());
    // A class that merely shares the engine class's name is rejected unless it derives from
    // objectClass. If objectClass was not found, no id gets a managed class.
    return klass && objectClass && ScriptingClassIsSubclassOf(klass, objectClass) ? klass : nullptr;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> ids;
    Object::FindAllDerivedClasses(0, ids, false);
    int largest = 0;
    for (int id : ids)
        largest = std::max(largest, id);
    // Sized by the largest id, not by the number of ids: ids 1, 4 and 20 give 21 entries, and the
    // gaps stay null.
    m_ClassIDToClass.assign(size_t(largest) + 1, nullptr);
    m_ClassToClassID.clear();
    ScriptingClassPtr objectClass = m_TypeRegistry->GetType("QuarnEngine", "Object");
    for (int id : ids)
    {
        ScriptingClassPtr klass = nullptr;
        // Starts at the class itself and climbs until a managed class turns up. If id 30 has none
        // but its base 8 does, entry 30 receives the class of 8. Id 0 ends the climb without being
        // asked for a base.
        for (int walk = id; walk >= 0 && !klass; walk = walk == 0 ? -1 : Object::BaseClassID(walk))
            klass = ManagedClassForClassID(walk, objectClass);
        m_ClassIDToClass[size_t(id)] = klass;
        // Inherited matches are left out of the reverse table; in the example above the class maps
        // back to 8, not 30.
        if (ScriptingClassPtr own = ManagedClassForClassID(id, objectClass))
        {
            // Inserting at the lower bound keeps the order that the binary search in
            // ScriptingClassToClassID depends on. If two ids share a class, the later one replaces
            // the earlier.
            auto at = std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), own,
                                       [](const auto& entry, ScriptingClassPtr k) { return entry.first < k; });
            if (at != m_ClassToClassID.end() && at->first == own)
                at->second = id;
            else
                m_ClassToClassID.insert(at, {own, id});
        }
    }
}

void ScriptingManager::ClearClassIDTables()
{
    m_ClassIDToClass.clear();
    m_ClassToClassID.clear();
}

ScriptingClassPtr ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    // The cast turns a negative id into a huge number, so -1 fails the same comparison as an id
    // past the end.
    return unsigned(classID) < m_ClassIDToClass.size() ? m_ClassIDToClass[size_t(classID)] : nullptr;
}

int ScriptingManager::ScriptingClassToClassID(ScriptingClassPtr klass) const
{
    auto at = std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), klass,
                               [](const auto& entry, ScriptingClassPtr k) { return entry.first < k; });
    return at != m_ClassToClassID.end() && at->first == klass ? at->second : -1;
}

ScriptingClassPtr ScriptingManager::ClassFromType(ScriptingSystemTypeObjectPtr type)
{
    return type ? ScriptingClassFromSystemType(type, *m_TypeRegistry) : nullptr;
}

ScriptingClassPtr GetRequiredEngineClass(const char* name)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->GetScriptingTypeRegistry().GetType("QuarnEngine", name) : nullptr;
    if (!klass)
        LogLookupError(std::string("Unable to find type QuarnEngine.") + name);
    return klass;
}

ScriptingMethodPtr GetRequiredEngineMethod(const char* namespaze, const char* className, const char* methodName)
{
    ScriptingMethodPtr method = ScriptingMethodFactory_FindMethodByNames(namespaze, className, methodName, 0);
    if (!method)
        LogLookupError(std::string("Unable to find method ") + methodName + " in " + className);
    return method;
}

namespace
{
// The table macro pastes its kind column onto this enum's name, so the enumerators must match the
// spelling used there.
enum class CommonLookupKind
{
    R,
    O,
    S,
    M,
    m,
    E,
    G,
    SystemEnum,
    FloatArray
};
} // namespace

namespace
{
// The type of the table field selects the overload: method fields come here, class fields go to
// the next one. Kind M logs a failed lookup; other kinds leave null silently.
void FillCommonSlot(ScriptingMethodPtr& slot, CommonLookupKind kind, const char* ns, const char* cls, const char* method)
{
    slot = kind == CommonLookupKind::M ? GetRequiredEngineMethod(ns, cls, method)
                                       : ScriptingMethodFactory_FindMethodByNames(ns, cls, method, 0);
}

void FillCommonSlot(ScriptingClassPtr& slot, CommonLookupKind kind, const char* ns, const char* cls, const char*)
{
    using K = CommonLookupKind;
    ScriptingManager* manager = GetScriptingManagerPtr();
    switch (kind)
    {
    case K::R: slot = GetRequiredEngineClass(cls); break;
    case K::E: slot = IsMonoManagerCreated() ? GetMonoManager().GetEngineClass(cls, false) : nullptr; break;
    case K::G: slot = IsMonoManagerCreated() ? GetMonoManager().GetScriptingClass(ns, cls) : nullptr; break;
    case K::SystemEnum: slot = mono_get_enum_class(); break;
    case K::FloatArray:
    {
        // Reads an entry filled earlier in the same pass; if that is null, the array class is null
        // too.
        ScriptingClassPtr single = manager->GetCommonClasses().systemSingle;
        slot = single ? mono_array_class_get(single, 1) : nullptr;
        break;
    }
    default: slot = manager->GetScriptingTypeRegistry().GetType(ns, cls); break;
    }
}
} // namespace

void ScriptingManager::InitializeCommonClasses()
{
    // Each entry is filled by one lookup, in index order, so entry 110 (the array of
    // System.Single) is built after entry 34.
#define QUARN_FILL_COMMON(index, kind, ns, cls, method, field) \
    FillCommonSlot(m_CommonClasses.field, CommonLookupKind::kind, ns, cls, method);
    QUARN_COMMON_SCRIPTING_CLASSES(QUARN_FILL_COMMON)
#undef QUARN_FILL_COMMON
}
