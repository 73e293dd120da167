#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"

// The loading thread is attached for its whole life. It spends it in native code (reading
// files, waiting for work or for the main thread); the runtime stops it for a collection with
// a signal wherever it waits (see InitializeScripting).
namespace
{
void AttachLoadingThread(void* domain)
{
    if (domain)
        ScriptingThreadAttach(static_cast<MonoDomain*>(domain));
}

void DetachLoadingThread() { ScriptingThreadDetach(); }
} // namespace

void InstallLoadingThreadScriptingHooks()
{
    PreloadManagerHooks hooks = GetPreloadManagerHooks();
    hooks.getScriptingDomain = [] { return static_cast<void*>(mono_domain_get()); };
    hooks.attachThread = &AttachLoadingThread;
    hooks.detachThread = &DetachLoadingThread;
    SetPreloadManagerHooks(hooks);
    // A walk of the managed heap reads references the loading thread's loads may change: it
    // waits until the thread is between operations (or waits for the main thread) and keeps
    // it there until the walk ends.
    LivenessWalkGate gate;
    gate.hold = [] { GetPreloadManager().LockPreloading(); };
    gate.release = [] { GetPreloadManager().UnlockPreloading(); };
    SetLivenessWalkGate(gate);
}

void RemoveLoadingThreadScriptingHooks()
{
    SetLivenessWalkGate(LivenessWalkGate());
    PreloadManagerHooks hooks = GetPreloadManagerHooks();
    hooks.getScriptingDomain = nullptr;
    hooks.attachThread = nullptr;
    hooks.detachThread = nullptr;
    SetPreloadManagerHooks(hooks);
}
