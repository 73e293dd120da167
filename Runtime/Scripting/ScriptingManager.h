// What the scripting host needs to go from engine terms to managed terms: the type and
// method registries with the method factory, and the common class table. The Mono manager
// derives from it.
//
// The engine-object side (global manager slot, the class-id tables over registered engine
// classes, serialization) joins with the object model: RebuildClassIDToScriptingClass is
// the hook for the class-id tables.
#pragma once

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

class IScriptingMethodFactory;

class ScriptingManager
{
public:
    // Takes ownership of the factory.
    ScriptingManager(IScriptingTypeProvider& provider, IScriptingMethodFactory* factory);
    virtual ~ScriptingManager();
    ScriptingManager(const ScriptingManager&) = delete;
    ScriptingManager& operator=(const ScriptingManager&) = delete;

    ScriptingMethodRegistry& GetScriptingMethodRegistry() { return *m_MethodRegistry; }
    ScriptingTypeRegistry& GetScriptingTypeRegistry() { return *m_TypeRegistry; }
    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }

    // Fills every entry of the common class table by its one lookup; missing required
    // entries are logged and stay null.
    void InitializeCommonClasses();
    void ClearCommonClasses();

    // Rebuilds the class-id tables; the object model fills this in.
    virtual void RebuildClassIDToScriptingClass() {}

private:
    IScriptingMethodFactory* m_MethodFactory;
    ScriptingTypeRegistry* m_TypeRegistry;
    ScriptingMethodRegistry* m_MethodRegistry;
    CommonScriptingClasses m_CommonClasses;
};

// The scripting manager of this process, or null before it is created.
ScriptingManager* GetScriptingManagerPtr();

// Lookups that log when they fail.
ScriptingClassPtr GetRequiredEngineClass(const char* name);
ScriptingMethodPtr GetRequiredEngineMethod(const char* namespaze, const char* className, const char* methodName);
