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
// domain exists and before any script code runs. The player passes the generated
// registration; test programs pass their own.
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

// The loading thread joins the runtime's current domain when it starts and leaves it when it
// ends, so loads may create and call managed objects there; a walk of the managed heap
// (LivenessState) holds the thread between operations while it runs. Install after the runtime
// started; remove after the loading thread stopped and before the runtime ends.
void InstallLoadingThreadScriptingHooks();
void RemoveLoadingThreadScriptingHooks();
