#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"

// The runtime's thread-state transitions (exported by the runtime library, not in its
// installed headers). The runtime suspends threads for a collection in its hybrid mode: a
// thread in the "running" state must reach a safe point by itself, which a thread blocked in
// native code never does; a thread in a "GC safe" region is stopped with a signal wherever it
// is. The runtime's own entry points switch to "running" and back around their work.
extern "C" void* mono_threads_enter_gc_safe_region_unbalanced(void** stackdata);
extern "C" void mono_threads_exit_gc_safe_region_unbalanced(void* cookie, void** stackdata);

namespace
{
thread_local void* t_SafeRegionCookie = nullptr;
thread_local bool t_Attached = false;

// The runtime copies the stack between its own frames and the marker for its scan; the
// address sanitizer's red zones around the marker would be reported as read, so these two
// frames carry none.
__attribute__((no_sanitize("address"))) void AttachLoadingThread(void* domain)
{
    if (!domain || ScriptingThreadAttach(static_cast<MonoDomain*>(domain)) == 0)
        return;
    t_Attached = true;
    void* stackdata = nullptr;
    t_SafeRegionCookie = mono_threads_enter_gc_safe_region_unbalanced(&stackdata);
}

__attribute__((no_sanitize("address"))) void DetachLoadingThread()
{
    if (!t_Attached)
        return;
    void* stackdata = nullptr;
    mono_threads_exit_gc_safe_region_unbalanced(t_SafeRegionCookie, &stackdata);
    t_SafeRegionCookie = nullptr;
    t_Attached = false;
    ScriptingThreadDetach();
}
} // namespace

void InstallLoadingThreadScriptingHooks()
{
    PreloadManagerHooks hooks = GetPreloadManagerHooks();
    hooks.getScriptingDomain = [] { return static_cast<void*>(mono_domain_get()); };
    // The loading thread spends its life in native code (reading files, waiting for work or
    // for the main thread), so it stays in a safe region from attach to detach; a collection
    // started meanwhile stops it where it is instead of waiting for it forever.
    hooks.attachThread = &AttachLoadingThread;
    hooks.detachThread = &DetachLoadingThread;
    SetPreloadManagerHooks(hooks);
}

void RemoveLoadingThreadScriptingHooks()
{
    PreloadManagerHooks hooks = GetPreloadManagerHooks();
    hooks.getScriptingDomain = nullptr;
    hooks.attachThread = nullptr;
    hooks.detachThread = nullptr;
    SetPreloadManagerHooks(hooks);
}
