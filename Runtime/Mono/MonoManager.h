// The project-wide manager of the scripting host on Mono: loads the managed assemblies in
// entry order, keeps the runtime image of each, answers class lookups by name and is the
// type provider of the scripting host.
//
// Assembly entries: entry i of the assembly names is the file "Managed/<name>" relative
// to the data folder (the scripting current directory). Entry 0 is the engine module
// (namespace QuarnEngine) and loads first; entry 1 is never loaded; entries from 2 on are
// loaded when their file exists.
//
// The engine-object side (global manager slot 5, serialization of the script list and the
// assembly names, the script assets, the wrapper vtables by class id, dropping managed
// instances before a reload) joins with the object model; the hooks are named below.
#pragma once

#include "Runtime/Scripting/ScriptingManager.h"

#include <chrono>
#include <set>
#include <string>
#include <vector>

class MonoScript;

class MonoManager : public ScriptingManager, public IScriptingTypeProvider
{
public:
    explicit MonoManager(std::vector<std::string> assemblyNames = {});
    ~MonoManager() override;

    void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }

    // Loads the engine module, then every other available assembly, and rebuilds the
    // tables. False when the engine module failed to load (nothing else is loaded then).
    bool ReloadAssembly();

    using AssemblyMask = std::vector<bool>;
    // One bit per entry: bit 0, and bit i >= 2 when the file of entry i exists.
    AssemblyMask GetAvailableAssemblyMask() const;
    // True when any requested assembly failed to load.
    bool LoadAssemblies(AssemblyMask mask);
    std::string GetAssemblyPath(size_t index) const; // "Managed/<name>"

    // IScriptingTypeProvider: the core library first, then the loaded images in entry order.
    ScriptingTypePtr GetScriptingClass(const char* namespaze, const char* name) override;
    ScriptingClassPtr GetClassFromAssembly(const char* className, const char* namespaze, const char* assemblyName);
    int GetAssemblyIndexForName(const char* assemblyName) const;
    int GetAssemblyIndexForImage(MonoImage* image) const;
    MonoImage* GetAssemblyImage(size_t index) const { return index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr; }
    MonoImage* GetEngineImage() const { return GetAssemblyImage(0); }
    // The class of that name in namespace QuarnEngine of the engine module; logs
    // "Mono Class %s couldn't be found! ..." when missing and not optional.
    ScriptingClassPtr GetEngineClass(const char* name, bool optional = false);
    // The class in QuarnEngine, QuarnEditor, then QuarnEditorInternal; the method by name
    // with any parameter count.
    MonoMethod* FindStaticMethodByClassName(const char* className, const char* methodName);
    // Passes a runtime stack-trace text through StackTraceUtility.PostprocessStacktrace;
    // `out` stays unchanged when that is missing or throws.
    void PostprocessStackTrace(const char* text, std::string& out);
    void SetProjectFolderAndCommonClasses();

    // The script assets the manager knows, by instance id.
    void AddScript(int scriptInstanceID) { m_Scripts.insert(scriptInstanceID); }
    const std::set<int>& GetScripts() const { return m_Scripts; }
    // The first script (in instance-id order) whose class name is `className`; scripts that
    // no longer exist leave the set on the way.
    MonoScript* FindMonoScriptByName(const char* className);

    // The class-id tables, then one runtime vtable per class id whose managed class exists.
    void RebuildClassIDToScriptingClass() override;
    // A new, unconnected wrapper of the class id's managed class; null for a class id
    // without one or outside the table.
    ScriptingObjectPtr InstantiateScriptingWrapperForClassID(int classID) const;

private:
    int BeginReloadAssembly();
    bool EndReloadAssembly(AssemblyMask mask);

    std::vector<std::string> m_AssemblyNames;
    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<MonoVTable*> m_WrapperVTables;
    std::set<int> m_Scripts;
    std::chrono::steady_clock::time_point m_ReloadStart;
};

bool IsMonoManagerCreated();
MonoManager& GetMonoManager();
