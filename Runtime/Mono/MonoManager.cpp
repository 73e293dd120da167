/*
 * Loads the managed assemblies into the Mono runtime, drops what was tied to the previous set, and
 * serves class, script and wrapper lookups from the result. A reload has two steps:
 * BeginReloadAssembly releases component instances, cached wrappers and registries and loads entry
 * 0; EndReloadAssembly loads the other entries and rebuilds the vtables and common classes. Both
 * steps go through LoadAssemblies, which fills m_AssemblyImages by entry index, the table the name
 * lookups read. If entry 0 fails, the tables are emptied and the second step must not run.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/Mono/MonoScriptFields.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoLiveness.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingMethodFactory.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/FileUtilities.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

namespace
{
MonoManagerReloadHooks s_ReloadHooks;

constexpr int kScriptComponentClassID = 114;
constexpr int kScriptAssetClassID = 115;

// The recorded line number is the one in this function, the same for every caller, so only the
// message text tells errors apart.
void LogManagerError(const std::string& message, int mode = kLogModeError)
{
    LogMessage(message.c_str(), 0, "", __LINE__, mode, 0, 0);
}

// Ticks of the monotonic clock (nanoseconds here; GetTickNanoseconds converts).
uint64_t CurrentTicks()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The seconds are widened before the multiplication, so it runs in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

// The runtime's platform-assembly callback.
mono_bool PlatformAssemblyCallback(const char* imageName) { return IsPlatformAssemblyPath(imageName) ? 1 : 0; }

// The runtime's security options for the game's code: the platform-assembly callback is
// installed (this runtime's name for it: mono_security_set_core_clr_platform_callback) and the
// socket-security flag is switched off. This runtime exports no call for the security mode or
// the verifier mode: its security mode is "none" unless the core-CLR model is enabled, which
// nothing here does, and its verifier is off unless a command line asks for it, so both stand
// at the values (0, off) that would be set.
void SetSecurityMode()
{
    mono_security_set_core_clr_platform_callback(&PlatformAssemblyCallback);
    SetSocketSecurityEnabled(false);
}
} // namespace

void SetMonoManagerReloadHooks(const MonoManagerReloadHooks& hooks) { s_ReloadHooks = hooks; }

// The cast is unchecked: the scripting manager in place must be a MonoManager. Null stays null.
MonoManager* GetMonoManagerPtr() { return static_cast<MonoManager*>(GetScriptingManagerPtr()); }
bool IsMonoManagerCreated() { return GetMonoManagerPtr() != nullptr; }
// Dereferences without a test, so a manager must exist; IsMonoManagerCreated tells.
MonoManager& GetMonoManager() { return *GetMonoManagerPtr(); }

MonoManager* CreateMonoManagerFromCode(std::vector<std::string> assemblyNames)
{
    auto* manager = static_cast<MonoManager*>(Object::CreateByClassID(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (manager)
        manager->SetAssemblyNames(std::move(assemblyNames));
    return manager;
}

// A null manager or an empty name list gives "(none)" as the entry, so it can be called after any
// failed start.
std::string EngineModuleLoadError(const std::string& dataDir, const MonoManager* manager)
{
    const std::string name = manager && !manager->GetAssemblyNames().empty() ? manager->GetAssemblyNames()[0] : std::string("(none)");
    return "the engine module " + dataDir + "/Managed/" + name + " could not be loaded";
}

bool StartScriptingWithAssemblies(const std::string& dataDir, std::vector<std::string> assemblyNames,
                                  RegisterInternalCallsFunction registerInternalCalls, MonoManager*& manager, std::string& error)
{
    manager = nullptr;
    // Set before anything loads, because assembly entries are relative to this directory and the
    // project folder for stack traces is read from it.
    SetScriptingCurrentDirectory(dataDir);
    const std::string managed = dataDir + "/Managed";
    if (!InitializeScripting({managed}, managed, registerInternalCalls))
    {
        error = "mono intialization failed";
        return false;
    }
    InstallScriptingObjectModelHooks();
    manager = CreateMonoManagerFromCode(std::move(assemblyNames));
    // Calls ReloadAssembly directly, not through AwakeAfterLoad, so the names given to
    // SetExtraAssemblyNames are not appended on this path.
    if (!manager || !manager->ReloadAssembly())
    {
        error = EngineModuleLoadError(dataDir, manager);
        return false;
    }
    return true;
}

// Undoes the start in reverse: the manager is destroyed while the runtime and the object-model
// hooks are still there, and the runtime goes last.
void StopScriptingWithAssemblies(MonoManager* manager)
{
    if (manager)
        DestroySingleObject(manager);
    RemoveScriptingObjectModelHooks();
    CleanupScripting();
}

// The manager hands itself to its base as type provider. The base is constructed before this
// class's members, so its constructor may keep the reference but must not look up a class through
// it.
MonoManager::MonoManager(MemLabelId label, ObjectCreationMode mode)
    : ScriptingManager(label, mode, *this, QUARN_NEW(ScriptingMethodFactory_Mono, kMemManager)())
{
}

MonoManager::~MonoManager() = default;

namespace
{
std::vector<std::string>& ExtraAssemblyNames()
{
    // Built on first use, so names can be set at any point of start-up, whatever the order of
    // static initialisation.
    static std::vector<std::string> names;
    return names;
}
} // namespace

void MonoManager::AwakeAfterLoad(AwakeFromLoadMode)
{
    // Tools read the first data file without a runtime (the bundle builder and its tests):
    // there is nothing to load the assemblies into then.
    if (!IsScriptingInitialized())
        return;
    // Extra names go to the end, which keeps the indices of the stored entries, and a name already
    // present is left out, so a second awake adds no duplicate.
    for (const std::string& name : ExtraAssemblyNames())
        if (std::find(m_AssemblyNames.begin(), m_AssemblyNames.end(), name) == m_AssemblyNames.end())
            m_AssemblyNames.push_back(name);
    ReloadAssembly();
}

void SetExtraAssemblyNames(std::vector<std::string> names) { ExtraAssemblyNames() = std::move(names); }

template <typename TransferFunction>
void MonoManager::TransferScripts(TransferFunction& transfer)
{
    // Stored as a set of script references in instance-id order.
    std::vector<PPtr<MonoScript>> scripts;
    // Every kind but a binary read starts from the current set; a binary read starts with an empty
    // vector that the transfer fills.
    if constexpr (TransferFunction::kKind != TransferKind::BinaryRead)
    {
        scripts.reserve(m_Scripts.size());
        for (int id : m_Scripts)
            scripts.push_back(PPtr<MonoScript>::FromInstanceID(id));
    }
    transfer.TransferWithTypeString(scripts, "m_Scripts", "set");
    // The set is replaced only when the transfer has brought in ids: on a binary read, or on a
    // remap that writes references back. Other kinds leave it untouched.
    bool store = false;
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        store = true;
    else if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
        store = transfer.IsWritingPPtr();
    if (store)
    {
        // Inserting into the emptied set restores the id order and merges duplicates: 30, 10, 30
        // becomes 10, 30.
        m_Scripts.clear();
        for (const PPtr<MonoScript>& script : scripts)
            m_Scripts.insert(script.GetInstanceID());
    }
}

template <typename TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    // The order of these transfers is the stored layout: base data, scripts, assembly names.
    // Changing it would make existing data files unreadable.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TransferScripts(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

std::string MonoManager::GetAssemblyPath(size_t index) const { return AppendPathName("Managed", m_AssemblyNames[index]); }

// Entry 0 is set without looking for its file, so a missing engine module ends as a load failure
// rather than being passed over. With four names and no file for entry 3 the mask is 1, 0, 1, 0.
MonoManager::AssemblyMask MonoManager::GetAvailableAssemblyMask() const
{
    AssemblyMask mask(m_AssemblyNames.size(), false);
    if (!mask.empty())
        mask[0] = true;
    for (size_t i = 2; i < m_AssemblyNames.size(); ++i)
        mask[i] = FileExists(PathToAbsolutePath(GetAssemblyPath(i)));
    return mask;
}

// LoadAssemblies stops at the end of the mask, so these two bits leave entries from 2 on as they
// are.
MonoManager::AssemblyMask MonoManager::MakeEngineAssemblyMask(bool loadEngine) { return AssemblyMask{loadEngine, false}; }

bool MonoManager::ReloadAssembly()
{
    const AssemblyMask mask = GetAvailableAssemblyMask();
    AssemblyReloadRecord record;
    if (BeginReloadAssembly(record) == 2)
        return false;
    // The result is dropped: a later assembly that fails to load is logged, but the reload still
    // counts as successful.
    EndReloadAssembly(record, mask);
    return true;
}

// Releases the managed instances in ascending (execution order, instance id) and leaves the record
// in that order. Components 7, 9 and 12 with orders 100, -50 and 0 are released as 9, 12, 7.
void MonoManager::ReleaseScriptComponentInstances(AssemblyReloadRecord& record)
{
    Object::FindInstanceIDsOfType(kScriptComponentClassID, &record.scriptComponents, false);
    auto executionOrder = [](int instanceID) {
        Object* component = LookupInstanceID(instanceID);
        MonoScript* script = component && s_ReloadHooks.getComponentScript ? s_ReloadHooks.getComponentScript(component) : nullptr;
        // A component without a script, or with no hook to ask, sorts as order 0.
        return script ? script->GetExecutionOrder() : 0;
    };
    // All orders are read before the first release, since a release may destroy other components.
    std::vector<std::pair<int, int>> ordered; // (execution order, instance id)
    ordered.reserve(record.scriptComponents.size());
    for (int id : record.scriptComponents)
        ordered.emplace_back(executionOrder(id), id);
    std::sort(ordered.begin(), ordered.end());
    for (size_t i = 0; i < ordered.size(); ++i)
        record.scriptComponents[i] = ordered[i].second;

    for (int id : record.scriptComponents)
    {
        // A component destroyed by an earlier one's release is skipped.
        Object* component = LookupInstanceID(id);
        if (component && s_ReloadHooks.releaseComponentInstance)
            s_ReloadHooks.releaseComponentInstance(component);
    }
}

int MonoManager::BeginReloadAssembly(AssemblyReloadRecord& record)
{
    PrintToConsole("Begin MonoManager ReloadAssembly\n");
    // No loading-thread lookups may run while the assemblies change.
    if (s_ReloadHooks.finishBackgroundLoading)
        s_ReloadHooks.finishBackgroundLoading();
    record.startTicks = CurrentTicks();
    // Only logs; the reload goes on and replaces the images.
    if (std::any_of(m_AssemblyImages.begin(), m_AssemblyImages.end(), [](MonoImage* image) { return image != nullptr; }))
        LogManagerError("Reload Assembly may not be called multiple times in the player");

    // Instances are released first, while the wrappers, method registry and common classes they
    // may depend on are still in place.
    ReleaseScriptComponentInstances(record);
    ClearScriptFieldPlans();
    GetAnimationBindingRegistry().ClearScriptFieldTables();
    // No engine object may keep a cached wrapper whose class comes from the images about to be
    // replaced.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(0, &objects, false);
    for (Object* object : objects)
        if (object->GetCachedScriptingObject())
            object->SetCachedScriptingObject(nullptr);

    // These tables hold pointers into the old images, so they are emptied before new ones load.
    ClearCommonClasses();
    GetScriptingMethodRegistry().Clear();
    GetScriptingTypeRegistry().Clear();

    // Empties slots 0 and 1. LoadAssemblies passes over those entries while they hold an image, so
    // without this call the one below would keep the old engine module.
    LoadAssemblies(MakeEngineAssemblyMask(false));
    // Comes before the engine module loads, so the callback and the flag already apply when its
    // first code runs.
    SetSecurityMode();
    const bool failed = LoadAssemblies(MakeEngineAssemblyMask(true));
    // A full collection, run once the instances and cached wrappers above have been let go.
    mono_gc_collect(mono_gc_max_generation());
    if (failed)
    {
        // Clears every slot, also those from entry 2 on that an earlier load may have filled, so
        // lookups and wrapper creation answer null instead of using stale pointers.
        std::fill(m_AssemblyImages.begin(), m_AssemblyImages.end(), nullptr);
        ClearClassIDTables();
        m_WrapperVTables.clear();
        ClearCommonClasses();
        return 2;
    }
    return 0;
}

bool MonoManager::EndReloadAssembly(const AssemblyReloadRecord& record, AssemblyMask mask)
{
    // A failure here does not stop the step: the tables are rebuilt from whatever did load, and
    // the result is returned at the end.
    const bool failed = LoadAssemblies(std::move(mask));
    RebuildWrapperVTables();
    SetProjectFolderAndCommonClasses();
    // A reload is expected to finish with no script component or script asset in existence; this
    // and the next check only log.
    if (Object::FindInstanceIDsOfType(kScriptComponentClassID, nullptr, false) != 0)
        LogManagerError("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0");
    if (Object::FindInstanceIDsOfType(kScriptAssetClassID, nullptr, false) != 0)
        LogManagerError("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0");
    // Ticks are nanoseconds, so a difference of 1500000000 is printed as 1.500 seconds.
    const double seconds = double(GetTickNanoseconds(CurrentTicks() - record.startTicks)) * 1e-9;
    PrintToConsole("- Completed reload, in %6.3f seconds\n", static_cast<double>(static_cast<float>(seconds)));
    return failed;
}

// Handles the entries covered by both the name list and the mask. A clear bit empties the entry's
// slot; a set bit loads it, except that entries 0 and 1 are kept once loaded, while later entries
// are loaded again on each request. One failure does not stop the rest.
bool MonoManager::LoadAssemblies(AssemblyMask mask)
{
    bool anyFailed = false;
    bool registerCatcher = false;
    for (size_t i = 0; i < m_AssemblyNames.size() && i < mask.size(); ++i)
    {
        if (!mask[i])
        {
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize(i + 1, nullptr);
        if (i <= 1 && m_AssemblyImages[i])
            continue;

        const std::string path = GetAssemblyPath(i);
        // Emptied before the attempt, so a failure leaves null and not the previous image.
        m_AssemblyImages[i] = nullptr;
        const std::string absolute = PathToAbsolutePath(path);
        MonoAssembly* assembly = nullptr;
        std::string bytes;
        if (ReadStringFromFile(&bytes, absolute))
        {
            MonoImageOpenStatus status = MONO_IMAGE_OK;
            // The third argument makes the runtime copy the data, which is needed because the
            // buffer ends with this iteration.
            MonoImage* image = mono_image_open_from_data_with_name(bytes.data(), static_cast<uint32_t>(bytes.size()), 1, &status, 0,
                                                                   absolute.c_str());
            if (status != MONO_IMAGE_OK || !image)
            {
                PrintToConsole("Failed loading assembly %s\n", path.c_str());
            }
            else
            {
                PrintToConsole("Loading %s into Quarn Child Domain\n", absolute.c_str());
                assembly = mono_assembly_load_from_full(image, absolute.c_str(), &status, 0);
                // Drops the reference taken by opening the image; a loaded assembly holds its own.
                mono_image_close(image);
                if (status != MONO_IMAGE_OK || !assembly)
                {
                    assembly = nullptr;
                    PrintToConsole("Failed loading assembly '%s'\n", path.c_str());
                }
            }
        }
        // Set once entry 0 or 1 is attempted, whatever the outcome. The second step of a reload
        // finds entry 0 already loaded and skips it, so the handlers are not registered twice.
        if (i < 2)
            registerCatcher = true;
        if (assembly)
            m_AssemblyImages[i] = mono_assembly_get_image(assembly);
        // Catches all failures alike: an unreadable file, a bad image or a refused assembly.
        if (!m_AssemblyImages[i])
        {
            anyFailed = true;
            LogMessage(("Loading script assembly \"" + path + "\" failed!").c_str(), 0, "", __LINE__, 0x44, 0, GetInstanceID());
        }
    }
    if (registerCatcher)
    {
        CallStaticMethodByClassName("UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
        // Scripts' console output goes to the engine's console output from here on.
        CallStaticMethodByClassName("QuarnLogWriter", "InstallAsConsoleOutput", nullptr);
    }
    return anyFailed;
}

ScriptingTypePtr MonoManager::GetScriptingClass(const char* namespaze, const char* name)
{
    // A core library class wins over a script class with the same namespace and name.
    if (MonoClass* klass = mono_class_from_name(mono_get_corlib(), namespaze, name))
        return klass;
    for (MonoImage* image : m_AssemblyImages)
        if (image)
            if (MonoClass* klass = mono_class_from_name(image, namespaze, name))
                return klass;
    return nullptr;
}

// The whole entry must match, including any file extension: "A" does not find "A.dll".
int MonoManager::GetAssemblyIndexForName(const char* assemblyName) const
{
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (m_AssemblyNames[i] == assemblyName)
            return static_cast<int>(i);
    return -1;
}

int MonoManager::GetAssemblyIndexForImage(MonoImage* image) const
{
    // Slots of entries that are not loaded hold null, so a null image must be ruled out or it
    // would match one of them.
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (image && m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    return -1;
}

// Takes the class name before the namespace, the reverse of GetScriptingClass. A name found among
// the entries is answered from its slot alone: if that is empty the result is null, with no search
// of the runtime's assemblies.
ScriptingClassPtr MonoManager::GetClassFromAssembly(const char* className, const char* namespaze, const char* assemblyName)
{
    const int index = GetAssemblyIndexForName(assemblyName);
    MonoImage* image = nullptr;
    if (index >= 0)
    {
        image = GetAssemblyImage(static_cast<size_t>(index));
    }
    else
    {
        // Scripts made at run time store the assembly's full display name; this runtime parses
        // one with mono_assembly_name_new (its mono_assembly_name_parse is not exported).
        MonoAssemblyName* name = mono_assembly_name_new(assemblyName);
        if (name)
        {
            // Finds only an assembly the runtime has already loaded; it does not load one.
            if (MonoAssembly* assembly = mono_assembly_loaded(name))
                image = mono_assembly_get_image(assembly);
            // The first call frees the members of the name, not the structure itself, so the
            // second is needed too.
            mono_assembly_name_free(name);
            mono_free(name);
        }
    }
    return image ? mono_class_from_name(image, namespaze, className) : nullptr;
}

ScriptingClassPtr MonoManager::GetEngineClass(const char* name, bool optional)
{
    MonoImage* engine = GetEngineImage();
    MonoClass* klass = engine ? mono_class_from_name(engine, "QuarnEngine", name) : nullptr;
    if (!klass && !optional)
        LogManagerError(std::string("Mono Class ") + name + " couldn't be found! This might lead to random crashes later on!");
    return klass;
}

// A class that lacks the method does not end the search; the next namespace is tried.
MonoMethod* MonoManager::FindStaticMethodByClassName(const char* className, const char* methodName)
{
    for (const char* ns : {"QuarnEngine", "QuarnEditor", "QuarnEditorInternal"})
        if (MonoClass* klass = GetScriptingClass(ns, className))
            if (MonoMethod* method = mono_class_get_method_from_name(klass, methodName, -1))
                return method;
    return nullptr;
}

void MonoManager::PostprocessStackTrace(const char* text, std::string& out)
{
    ScriptingMethodPtr method = GetCommonClasses().stackTraceUtilityPostprocessStacktrace;
    if (!method)
        return;
    // Checked before the string is made, because a thread must be attached to the runtime to
    // allocate managed objects.
    if (!IsCurrentThreadAttachedToScripting())
    {
        LogThreadNotAttachedToScripting();
        return;
    }
    MonoBoolean strip = 1;
    // The invoke call takes references as they are and value types by address, hence the pointer
    // to the flag.
    void* args[] = {CStringToScriptingString(text), &strip};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method->monoMethod, nullptr, args, &exception);
    if (exception)
    {
        PrintToConsole("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptingStringToCpp(reinterpret_cast<MonoString*>(result));
}

// A lookup can change the set, so none may run while a caller iterates over GetScripts, and the
// predicate must not remove scripts. With 10, 20 and 30, where 10 no longer resolves and 20
// matches, 10 is erased, 20 is returned and 30 is not visited.
MonoScript* MonoManager::FindScript(const std::function<bool(MonoScript&)>& matches)
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        MonoScript* script = PPtr<MonoScript>::FromInstanceID(*it).Resolve();
        if (!script)
        {
            it = m_Scripts.erase(it);
            continue;
        }
        if (matches(*script))
            return script;
        ++it;
    }
    return nullptr;
}

MonoScript* MonoManager::FindMonoScriptByName(const char* className)
{
    return FindScript([className](MonoScript& script) { return script.GetScriptClassName() == className; });
}

// A null class matches the first script that has no class, so null does not mean "no result" here.
MonoScript* MonoManager::FindMonoScriptForClass(ScriptingClassPtr klass)
{
    return FindScript([klass](MonoScript& script) { return script.GetScriptClass() == klass; });
}

MonoScript* MonoManager::FindRuntimeScriptInfo(const char* className, const char* namespaze, const char* assemblyName)
{
    return FindScript([=](MonoScript& script) {
        return script.GetScriptClassName() == className && script.GetNameSpace() == namespaze && script.GetAssemblyName() == assemblyName;
    });
}

void MonoManager::RebuildWrapperVTables()
{
    // The qualified call is essential: this class overrides the function to call
    // RebuildWrapperVTables, so a plain call would recurse without end.
    ScriptingManager::RebuildClassIDToScriptingClass();
    // Resets every slot, so an id whose class has gone ends up null and not with an old vtable.
    m_WrapperVTables.assign(size_t(GetClassIDTableSize()), nullptr);
    for (int id = 0; id < GetClassIDTableSize(); ++id)
        if (ScriptingClassPtr klass = ClassIDToScriptingClass(id))
            m_WrapperVTables[size_t(id)] = mono_class_vtable(mono_domain_get(), klass);
}

ScriptingObjectPtr MonoManager::InstantiateScriptingWrapperForClassID(int classID) const
{
    // The unsigned conversion lets one comparison reject negative ids too: -1 becomes 4294967295,
    // beyond the table.
    if (unsigned(classID) >= m_WrapperVTables.size() || !m_WrapperVTables[size_t(classID)])
        return nullptr;
    // Only allocates; no managed constructor runs.
    return mono_object_new_alloc_specific(m_WrapperVTables[size_t(classID)]);
}

void MonoManager::SetProjectFolderAndCommonClasses()
{
    // Must come first: the wrapper layout and the method below are both read from the common
    // classes.
    InitializeCommonClasses();
    SetScriptingWrapperLayout(GetCommonClasses().object);
    ScriptingMethodPtr setProjectFolder = GetCommonClasses().stackTraceUtilitySetProjectFolder;
    if (!setProjectFolder)
        return;
    // A non-empty folder gets a trailing slash, "/game/Data" becoming "/game/Data/"; an empty one
    // is passed on empty.
    std::string folder = GetScriptingCurrentDirectory();
    if (!folder.empty())
        folder += "/";
    if (!IsCurrentThreadAttachedToScripting())
    {
        LogThreadNotAttachedToScripting();
        return;
    }
    void* args[] = {CStringToScriptingString(folder.c_str())};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setProjectFolder->monoMethod, nullptr, args, &exception);
    // An exception from the script side is logged and the reload carries on.
    if (exception)
        LogScriptingException(exception, 0, "");
}

void RegisterClassCallbacks_MonoManager()
{
    // Must have run before CreateMonoManagerFromCode, which makes the manager by its class id.
    RegisterClassCallbacks(MonoManager::kClassID, &RegisterObjectClass<MonoManager>, nullptr, nullptr, nullptr);
}
