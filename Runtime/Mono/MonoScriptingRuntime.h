// Starting and stopping the embedded runtime, and the threads that enter managed code.
//
// One runtime per process: CleanupScripting (mono_jit_cleanup) is final, so nothing can
// start the runtime again afterwards.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Internal calls and native entry points known to the runtime; called once, after the root
// domain exists and before any script code runs. The player passes the steps of
// RegisterAllInternalCallsAndModules (the generated registration, the game's native calls,
// then the runtime modules); test programs pass their own.
using RegisterInternalCallsFunction = void (*)();

// Creates the root domain "Quarn Root Domain" on the given folders (the bundle's
// Data/Managed), makes the calling thread the runtime's main thread and registers the
// internal calls. False only when the root domain cannot be created.
bool InitializeScripting(const std::vector<std::string>& monoPaths, const std::string& configPath,
                         RegisterInternalCallsFunction registerInternalCalls);
// Monotonic clock readings (steady_clock nanoseconds) of the start of InitializeScripting and of
// the first script Awake call, for the start-up timings; 0 until they happen.
int64_t ScriptingStartTime();
int64_t FirstScriptAwakeTime();
// Called by the script component before each Awake: only the first is kept.
void NoteScriptAwake();
// Shuts the runtime down. Final.
void CleanupScripting();
bool IsScriptingInitialized();

// The runtime's platform-assembly answer: whether the file lies directly in one of the
// Mono paths ("\" separators are compared as "/").
bool IsPlatformAssemblyPath(const char* path);

// Whether the calling thread is the one that started the runtime: a per-thread flag, read in
// line by every per-frame call.
extern __thread bool g_IsScriptingMainThread;
inline bool IsScriptingMainThread() { return g_IsScriptingMainThread; }

// Attach and detach threads other than the main thread (at most 4 at a time). Attach
// answers the calling thread's id, 0 when the table is full; attaching twice needs two
// detaches. Detach answers whether the thread had an entry.
constexpr int kMaxAttachedScriptingThreads = 4;
unsigned long ScriptingThreadAttach(MonoDomain* domain);
bool ScriptingThreadDetach();

// One call into managed code from an engine thread other than the runtime's main thread (the
// mixer's script filters and script-made clips), the engine's attach-if-not-main pairing of
// ScriptingThreadAttach and ScriptingThreadDetach: attaches the thread for the scope, and keeps
// the call out of a walk of the managed heap. A scope begun while a walk holds the threads
// waits until the walk ends; a walk waits until every scope begun before it has ended. On the
// main thread the scope does nothing (the walk runs there). Every engine thread that runs
// managed code either calls through a scope or is held by the walk's gate (the loading
// thread, see InstallLoadingThreadScriptingHooks).
class ScriptingCallScope
{
public:
    explicit ScriptingCallScope(MonoDomain* domain);
    ~ScriptingCallScope();
    ScriptingCallScope(const ScriptingCallScope&) = delete;
    ScriptingCallScope& operator=(const ScriptingCallScope&) = delete;
    // False when the thread could not be attached: no managed code may run on it then.
    bool Usable() const { return m_Usable; }

private:
    bool m_Usable = false;
    bool m_Attached = false;
    bool m_Held = false;
};
// Waits until no scope is open on another thread and keeps new ones waiting until
// ReleaseScriptingCallThreads, which may be called on another thread. A second hold waits for
// the first to be released.
void HoldScriptingCallThreads();
void ReleaseScriptingCallThreads();

// The loading thread joins the runtime's current domain when it starts and leaves it when it
// ends, so loads may create and call managed objects there; a walk of the managed heap
// (LivenessState) holds the thread between operations while it runs. Install after the runtime
// started; remove after the loading thread stopped and before the runtime ends.
void InstallLoadingThreadScriptingHooks();
void RemoveLoadingThreadScriptingHooks();
