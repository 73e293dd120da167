// The project-wide manager of the scripting host on Mono: class 116 "MonoManager", a global
// game manager in slot 5. It is stored in the first data file with the game's script assets
// and the file names of the managed assemblies; when it is awoken it loads those assemblies
// in entry order, keeps the runtime image of each, answers class lookups by name, finds
// script assets, creates the managed wrappers of engine objects and is the type provider of
// the scripting host.
//
// Assembly entries: entry i of the assembly names is the file "Managed/<name>" relative
// to the data folder (the scripting current directory). Entry 0 is the engine module
// (namespace QuarnEngine) and loads first; entry 1 is never loaded; entries from 2 on are
// loaded when their file exists.
#pragma once

#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LabelledAllocator.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class MonoScript;

// What a reload needs from parts that live outside the scripting host: the loading thread,
// and the script components (class 114), whose managed instances must go before the
// assemblies are loaded again. Unset hooks are skipped.
struct MonoManagerReloadHooks
{
    // Waits for every background load to finish and stops the loading thread.
    void (*finishBackgroundLoading)() = nullptr;
    // The script asset of a script component (its execution order orders the release);
    // null when the component has none.
    MonoScript* (*getComponentScript)(Object* scriptComponent) = nullptr;
    // Drops the component's managed instance and its reference to the script's method table.
    void (*releaseComponentInstance)(Object* scriptComponent) = nullptr;
};
void SetMonoManagerReloadHooks(const MonoManagerReloadHooks& hooks);

class MonoManager : public ScriptingManager, public IScriptingTypeProvider
{
    QUARN_DECLARE_OBJECT_CLASS(MonoManager, GlobalGameManager, 116, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    MonoManager(MemLabelId label, ObjectCreationMode mode);
    ~MonoManager() override;

    // Loads the assemblies (ReloadAssembly); the mode is not used.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }

    // What a reload keeps between its two steps: the script components found at its start
    // (in the order they dropped their instances) and the start time in clock ticks.
    struct AssemblyReloadRecord
    {
        std::vector<int> scriptComponents;
        uint64_t startTicks = 0;
    };
    // Loads the engine module, then every other available assembly, and rebuilds the
    // tables. False when the engine module failed to load (nothing else is loaded then, and
    // the end step does not run).
    bool ReloadAssembly();
    // 0, or 2 when the engine module failed to load.
    int BeginReloadAssembly(AssemblyReloadRecord& record);
    // True when any assembly failed to load.
    bool EndReloadAssembly(const AssemblyReloadRecord& record, std::vector<bool> mask);

    // The load mask: one bit per entry; a set bit asks for that entry. A bit vector of the
    // standard library stands for the engine's DynamicBitSet (passed by value, copied alike).
    using AssemblyMask = std::vector<bool>;
    // Bit 0, and bit i >= 2 when the file of entry i exists.
    AssemblyMask GetAvailableAssemblyMask() const;
    // Two bits: entry 0 (when `loadEngine`) and entry 1 (never).
    static AssemblyMask MakeEngineAssemblyMask(bool loadEngine);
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
    // The common class table, then the project folder for managed stack traces.
    virtual void SetProjectFolderAndCommonClasses();

    // The script assets the manager knows, by instance id, in instance-id order.
    using ScriptSet = std::set<int, std::less<int>, LabelledAllocator<int, kMemScriptManager>>;
    void AddScript(int scriptInstanceID) { m_Scripts.insert(scriptInstanceID); }
    const ScriptSet& GetScripts() const { return m_Scripts; }
    // Script lookups walk the scripts in order; a reference that no longer resolves to a
    // script leaves the set on the way.
    // The first script whose class name (not its asset name) is `className`.
    MonoScript* FindMonoScriptByName(const char* className);
    // The first script whose script class is `klass`.
    MonoScript* FindMonoScriptForClass(ScriptingClassPtr klass);
    // The first script with exactly these class name, namespace and assembly name.
    MonoScript* FindRuntimeScriptInfo(const char* className, const char* namespaze, const char* assemblyName);

    // The class-id tables, then one runtime vtable per class id whose managed class exists.
    virtual void RebuildWrapperVTables();
    void RebuildClassIDToScriptingClass() override { RebuildWrapperVTables(); }
    // A new, unconnected wrapper of the class id's managed class; null for a class id
    // without one or outside the table.
    ScriptingObjectPtr InstantiateScriptingWrapperForClassID(int classID) const;

private:
    template <typename TransferFunction>
    void TransferScripts(TransferFunction& transfer);
    MonoScript* FindScript(const std::function<bool(MonoScript&)>& matches);
    void ReleaseScriptComponentInstances(AssemblyReloadRecord& record);

    ScriptSet m_Scripts;
    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<std::string> m_AssemblyNames;
    // Read through the manager (InstantiateScriptingWrapperForClassID is a member), so no
    // global copy of its data is kept.
    std::vector<MonoVTable*> m_WrapperVTables;
};

// Assembly entries a run adds after those the data file names (a managed test run adds its
// test assembly): appended, when missing, each time a Mono manager is awoken.
void SetExtraAssemblyNames(std::vector<std::string> names);

// The manager of global manager slot 5.
bool IsMonoManagerCreated();
MonoManager& GetMonoManager();
MonoManager* GetMonoManagerPtr();

// A Mono manager made from code rather than read from a data file, with these assembly
// names; it takes slot 5 but loads nothing until it is awoken (ReloadAssembly). Its class
// must be registered. Destroy it like any object (DestroySingleObject).
MonoManager* CreateMonoManagerFromCode(std::vector<std::string> assemblyNames);

// For programs that choose their own assemblies (the managed test runner, tests, benchmarks):
// starts the runtime on the data folder (assemblies in its "Managed" folder) with
// `registerInternalCalls`, installs the object-model hooks and makes a Mono manager from code
// with `assemblyNames`, then loads them. False with `error` set when the runtime or the engine
// module cannot start; `manager` is then whatever was made, for StopScriptingWithAssemblies.
bool StartScriptingWithAssemblies(const std::string& dataDir, std::vector<std::string> assemblyNames,
                                  RegisterInternalCallsFunction registerInternalCalls, MonoManager*& manager, std::string& error);
// Destroys the manager (when given), removes the object-model hooks and shuts the runtime down.
void StopScriptingWithAssemblies(MonoManager* manager);
// "the engine module <data>/Managed/<entry 0> could not be loaded".
std::string EngineModuleLoadError(const std::string& dataDir, const MonoManager* manager);

// Class 116 in the class registry: "MonoManager", created by its factory; no initialise,
// post-initialise or clean-up callbacks.
void RegisterClassCallbacks_MonoManager();
