#include "Classes/Engine/EngineScripting.h"
#include "Classes/Engine/EngineBindings.h"
#include "Classes/Engine/EngineGameCenter.h"
#include "Classes/Engine/EngineGameFiles.h"
#include "Classes/Engine/EngineMeshAlpha.h"
#include "Classes/Engine/EngineMeshAnimation.h"
#include "Classes/Engine/EnginePieceMotion.h"
#include "Classes/Engine/EngineStoreKit.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/WWW.h"

#include "Registration/PexlaCoreRegistration.h"
#include "Registration/PexlaIAPRegistration.h"
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/UnloadUnusedAssets.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Registration/RegisterAllClasses.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <dlfcn.h>

#include <cstdio>

namespace Quarn
{
namespace
{
MonoManager* g_TestMonoManager = nullptr;
bool g_TestObjectModel = false;

// A reload finishes the background loads and stops the loading thread, then drops every
// script component's managed instance.
void InstallReloadHooks()
{
    MonoManagerReloadHooks reload;
    FillMonoBehaviourReloadHooks(reload);
    reload.finishBackgroundLoading = [] {
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        StopPreloadManager();
    };
    SetMonoManagerReloadHooks(reload);
}

// The unused-asset collector keeps what the scripts' heap reaches, found by the liveness walk,
// and a script object it unloads is disabled first (its OnDisable runs, as on destruction).
void InstallUnloadScriptHooks()
{
    UnloadUnusedAssetsHooks hooks;
    hooks.sendDisableBeforeUnload = [](Object& scriptComponent) { static_cast<MonoBehaviour&>(scriptComponent).WillUnloadScriptableObject(); };
    hooks.beginScriptHeapWalk = &BeginScriptHeapWalk;
    hooks.walkFromStatics = &WalkScriptHeapFromStatics;
    hooks.walkFromScript = &WalkScriptHeapFromScript;
    hooks.endScriptHeapWalk = &EndScriptHeapWalk;
    SetUnloadUnusedAssetsHooks(hooks);
}

// Scripts import the binding layer's native entry points from "__Internal", which the runtime
// resolves among the executable's exported symbols: each must resolve to its own body.
void CheckNativeEntryPoints(const ScriptingNativeEntryPoint* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (dlsym(RTLD_DEFAULT, entries[i].name) != entries[i].function)
            std::printf("QuarnPlayer: the native entry point %s is not exported\n", entries[i].name);
}

} // namespace

bool StartPlayerScripting(const std::string& dataDir, std::string& error)
{
    SetScriptingCurrentDirectory(dataDir);
    const std::string managed = dataDir + "/Managed";
    // The script API's internal calls, the game's native steps, then the optional modules
    // (audio installs its IAudio).
    auto registerCalls = [] {
        RegisterAllInternalCalls_QuarnEngine();
        RegisterPieceMotionInternalCalls();
        RegisterMeshAnimationInternalCalls();
        RegisterMeshAlphaInternalCalls();
        RegisterGameFilesInternalCalls();
        InitializeRuntimeModules();
    };
    if (!InitializeScripting({managed}, managed, registerCalls))
    {
        error = "mono intialization failed";
        return false;
    }
    CheckNativeEntryPoints(kPexlaCoreNativeEntryPoints, kPexlaCoreNativeEntryPointCount);
    CheckNativeEntryPoints(kPexlaIAPNativeEntryPoints, kPexlaIAPNativeEntryPointCount);
    CheckNativeEntryPoints(kStoreKitNativeEntryPoints, kStoreKitNativeEntryPointCount);
    InstallBindingShellHooks();
    InstallScriptingObjectModelHooks();
    InstallReloadHooks();
    InstallUnloadScriptHooks();
    InstallLoadingThreadScriptingHooks();
    InstallScriptGameCenterBridge();
    InstallAudioScriptingHooks();
    return true;
}

void StopPlayerScripting()
{
    RemoveScriptGameCenterBridge();
    StopPreloadManager();
    RemoveLoadingThreadScriptingHooks();
    RemoveAudioScriptingHooks();
    SetUnloadUnusedAssetsHooks(UnloadUnusedAssetsHooks());
    SetMonoManagerReloadHooks(MonoManagerReloadHooks());
    RemoveScriptingObjectModelHooks();
    CleanupScripting();
    // Requests, operations (a level a script loaded) and coroutine records that the runtime
    // finalised on its way out queued their releases for the main thread.
    ProcessPendingWWWReleases();
    ProcessPendingAsyncOperationReleases();
    Coroutine::FreeRecordsLeftToWrappers();
}

int GetManagedExitCode() { return mono_environment_exitcode_get(); }

void SetManagedExitCode(int code) { mono_environment_exitcode_set(code); }

bool PlayerAssembliesLoaded(const std::string& dataDir, std::string& error)
{
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager && manager->GetEngineImage())
        return true;
    error = EngineModuleLoadError(dataDir, manager);
    return false;
}

bool StartTestScripting(const std::string& dataDir, std::vector<std::string> assemblyNames, std::string& error)
{
    g_TestObjectModel = true;
    StartObjectModel(RegisterAllClasses);
    InstallReloadHooks();
    InstallUnloadScriptHooks();
    return StartScriptingWithAssemblies(dataDir, std::move(assemblyNames), &RegisterAllInternalCalls_QuarnEngine, g_TestMonoManager,
                                        error);
}

void StopTestScripting()
{
    if (!g_TestObjectModel)
        return;
    g_TestObjectModel = false;
    SetUnloadUnusedAssetsHooks(UnloadUnusedAssetsHooks());
    SetMonoManagerReloadHooks(MonoManagerReloadHooks());
    StopScriptingWithAssemblies(g_TestMonoManager);
    g_TestMonoManager = nullptr;
    DestroyMessageHandler();
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
}
} // namespace Quarn
