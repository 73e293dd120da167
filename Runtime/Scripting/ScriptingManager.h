// What the scripting host needs to go from engine terms to managed terms: the type and
// method registries with the method factory, and the common class table. The Mono manager
// derives from it.
//
// The class-id tables map every registered engine class to the managed class that wraps
// it (that of its nearest engine base class with a managed counterpart) and exact managed
// wrapper classes back to their class ids. It is a global game manager: the one scripting
// manager of the process lives in global manager slot 5 (where the Mono manager's class is
// registered).
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

#include <utility>
#include <vector>

class IScriptingMethodFactory;

class ScriptingManager : public GlobalGameManager
{
public:
    // Takes ownership of the factory; the new manager takes global manager slot 5.
    ScriptingManager(MemLabelId label, ObjectCreationMode mode, IScriptingTypeProvider& provider, IScriptingMethodFactory* factory);
    ~ScriptingManager() override;

    ScriptingMethodRegistry& GetScriptingMethodRegistry() { return *m_MethodRegistry; }
    ScriptingTypeRegistry& GetScriptingTypeRegistry() { return *m_TypeRegistry; }
    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }

    // Fills every entry of the common class table by its one lookup; missing required
    // entries are logged and stay null.
    void InitializeCommonClasses();
    void ClearCommonClasses();

    // Rebuilds the class-id tables from the registered engine classes.
    virtual void RebuildClassIDToScriptingClass();
    // The managed class of the class id; null outside the table (unregistered ids).
    ScriptingClassPtr ClassIDToScriptingClass(int classID) const;
    // The class id whose own managed class is exactly `klass`; -1 when none.
    int ScriptingClassToClassID(ScriptingClassPtr klass) const;
    // The managed class of a System.Type object; null for null.
    ScriptingClassPtr ClassFromType(ScriptingSystemTypeObjectPtr type);
    int GetClassIDTableSize() const { return int(m_ClassIDToClass.size()); }

protected:
    // Empties both class-id tables (after a failed engine-module load).
    void ClearClassIDTables();

private:
    IScriptingMethodFactory* m_MethodFactory;
    ScriptingTypeRegistry* m_TypeRegistry;
    ScriptingMethodRegistry* m_MethodRegistry;
    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClassPtr> m_ClassIDToClass;
    std::vector<std::pair<ScriptingClassPtr, int>> m_ClassToClassID; // ordered by class handle

    ScriptingClassPtr ManagedClassForClassID(int classID, ScriptingClassPtr objectClass);
};

// The scripting manager of this process (global manager slot 5), or null before it is created.
ScriptingManager* GetScriptingManagerPtr();
// The same manager, for callers that run only while it exists.
ScriptingManager& GetScriptingManager();
// One of the common classes, or null while no scripting manager exists.
ScriptingClassPtr GetCommonScriptingClass(ScriptingClassPtr CommonScriptingClasses::*slot);

// Lookups that log when they fail.
ScriptingClassPtr GetRequiredEngineClass(const char* name);
ScriptingMethodPtr GetRequiredEngineMethod(const char* namespaze, const char* className, const char* methodName);
