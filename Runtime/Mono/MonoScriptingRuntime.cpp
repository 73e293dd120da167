#include "Runtime/Mono/MonoScriptingRuntime.h"

#include <cstdlib>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoAotImages.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/ScriptingWorldStop.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Threads/Mutex.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/profiler.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>

// The runtime's profiler record for the perf map below.
struct _MonoProfiler
{
    FILE* map = nullptr;
};

// This runtime exports its JIT defaults without declaring them in its headers.
extern "C" void mono_set_defaults(int verbose_level, uint32_t opts);
extern "C" uint32_t mono_parse_default_optimizations(const char* p);

namespace
{
// The Mono paths given to InitializeScripting (PlatformAssemblyPaths), read by
// IsPlatformAssemblyPath until CleanupScripting.
std::vector<std::string>* s_PlatformAssemblyPaths = nullptr;
std::atomic<int64_t> s_ScriptingStartTime{0};
std::atomic<int64_t> s_FirstScriptAwakeTime{0};

int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
MonoDomain* s_RootDomain = nullptr;
bool s_Cleaned = false;

// The threads attached through ScriptingThreadAttach: exactly 4 entries of thread id (0 = free)
// and attach count, under one recursive mutex. The runtime's thread object is not kept in an
// entry: it is a managed object, and a collection may move or reuse it while only native memory
// points at it, so the last detach asks the runtime for the thread's current one.
struct AttachedThread
{
    unsigned long threadID = 0;
    int count = 0;
};
struct AttachedThreadTable
{
    Mutex mutex;
    AttachedThread entries[kMaxAttachedScriptingThreads];
};
AttachedThreadTable& GetAttachedThreadTable()
{
    static AttachedThreadTable table;
    return table;
}

// The open call scopes and whether a walk holds them. A walk may be released on another
// thread than the one that held it, so this is a count under a mutex, not a lock with an owner.
struct ScriptingCallGate
{
    std::mutex mutex;
    std::condition_variable changed;
    int open = 0;
    bool held = false;
};
ScriptingCallGate& CallGate()
{
    static ScriptingCallGate gate;
    return gate;
}
// The scopes open on this thread: a walk begun inside one does not wait for itself.
thread_local int t_OpenCallScopes = 0;

// With QUARN_PERF_MAP set, the address range and name of every method the JIT compiles and of
// the runtime's own code pieces (trampolines, wrappers) go to /tmp/perf-PID.map, where perf
// looks for the symbols of code without a file (`perf record` then `perf report`).
MonoProfiler s_PerfMap;

void WritePerfMapMethod(MonoProfiler* profiler, MonoMethod* method, MonoJitInfo* info)
{
    char* name = mono_method_full_name(method, true);
    std::fprintf(profiler->map, "%lx %x %s\n", reinterpret_cast<unsigned long>(mono_jit_info_get_code_start(info)),
                 unsigned(mono_jit_info_get_code_size(info)), name ? name : "?");
    std::fflush(profiler->map);
    mono_free(name);
}

void WritePerfMapCode(MonoProfiler* profiler, const mono_byte* buffer, uint64_t size, MonoProfilerCodeBufferType type, const void*)
{
    // Methods are named by the callback above.
    if (type == MONO_PROFILER_CODE_BUFFER_METHOD)
        return;
    std::fprintf(profiler->map, "%lx %lx runtime code (kind %d)\n", reinterpret_cast<unsigned long>(buffer),
                 static_cast<unsigned long>(size), int(type));
    std::fflush(profiler->map);
}

void StartPerfMap()
{
    char path[64];
    std::snprintf(path, sizeof path, "/tmp/perf-%d.map", int(getpid()));
    s_PerfMap.map = std::fopen(path, "w");
    if (!s_PerfMap.map)
        return;
    MonoProfilerHandle handle = mono_profiler_create(&s_PerfMap);
    mono_profiler_set_jit_done_callback(handle, WritePerfMapMethod);
    mono_profiler_set_jit_code_buffer_callback(handle, WritePerfMapCode);
}

// Prints the unhandled exceptions of runtime threads (the engine's own calls catch theirs).
void OnUnhandledException(MonoObject* exception, void*)
{
    mono_print_unhandled_exception(exception);
}

struct sigaction s_RuntimeAbortAction;

// The runtime's abort handler writes a crash report and ends the process by the signal, but
// on a thread it does not know (the engine's job and mixer threads, or any thread never
// attached) the report trips over its own thread check and the process exits with status 0:
// a crash that reads as success. Such a thread takes the default action instead; an attached
// thread keeps the runtime's report with its managed stack.
void OnAbortSignal(int signal, siginfo_t* info, void* context)
{
    if (mono_domain_get() != nullptr)
    {
        if (s_RuntimeAbortAction.sa_flags & SA_SIGINFO)
        {
            s_RuntimeAbortAction.sa_sigaction(signal, info, context);
            return;
        }
        if (s_RuntimeAbortAction.sa_handler != SIG_DFL && s_RuntimeAbortAction.sa_handler != SIG_IGN)
        {
            s_RuntimeAbortAction.sa_handler(signal);
            return;
        }
    }
    static const char kMessage[] = "Aborted on a thread that is not attached to the scripting runtime\n";
    ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)written;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGABRT, &fallback, nullptr);
    // Blocked while this handler runs: it ends the process as the handler returns.
    raise(SIGABRT);
}

void InstallAbortHandler()
{
    struct sigaction ours = {};
    ours.sa_sigaction = OnAbortSignal;
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&ours.sa_mask);
    sigaction(SIGABRT, &ours, &s_RuntimeAbortAction);
}
} // namespace

bool InitializeScripting(const std::vector<std::string>& monoPaths, const std::string& configPath,
                         RegisterInternalCallsFunction registerInternalCalls)
{
    if (s_RootDomain || s_Cleaned || monoPaths.empty())
        return false;
    s_ScriptingStartTime = SteadyNanoseconds();
    s_PlatformAssemblyPaths = QUARN_NEW(std::vector<std::string>, kMemMono)();
    for (size_t i = 0; i < monoPaths.size(); ++i)
        PrintToConsole("Mono path[%zu] = '%s'\n", i, monoPaths[i].c_str());
    PrintToConsole("Mono config path = '%s'\n", configPath.c_str());

    // This runtime looks for its core library in the first folder given to mono_set_dirs,
    // so it keeps its own installation folders and finds the bundle's assemblies through
    // the assemblies path instead.
    mono_set_dirs(nullptr, nullptr);
    std::string joined;
    for (const std::string& p : monoPaths)
        joined += (joined.empty() ? "" : ":") + p;
    mono_set_assemblies_path(joined.c_str());
    *s_PlatformAssemblyPaths = monoPaths;
    mono_config_parse(nullptr);
    mono_set_defaults(0, mono_parse_default_optimizations(nullptr));
    // Line numbers in managed stack traces come from the assemblies' debug symbols.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);

    // Script float expressions are evaluated in double and rounded only where they are
    // stored (locals, fields, arguments, returns). This runtime's JIT computes them in
    // single precision unless its float32 optimisation is turned off before it starts;
    // embedding reads no options from the environment, so it is set here.
    // The ahead-of-time images are made with the same options (MonoAotImages.h).
    std::string optimizeOption = std::string("--optimize=") + kScriptOptimizeOptions;
    char* jitOptions[] = {optimizeOption.data()};
    mono_jit_parse_options(1, jitOptions);
    // The runtime asks for an assembly's ahead-of-time image as it loads the assembly; the
    // images of the Managed folder's assemblies are checked before it maps them.
    InstallAotImageLoader(monoPaths);
    if (std::getenv("QUARN_PERF_MAP"))
        StartPerfMap();
    // Before the runtime starts: the liveness walk must know every vtable and thread it makes.
    StartLivenessWatch();

    // Threads are stopped for a collection by a signal, wherever they are. The runtime's
    // default here ("hybrid") instead waits for each attached thread to reach a safe point and
    // expects native code to mark every blocking wait; the engine calls the runtime from
    // threads that wait natively (the loading thread, the mixer's script filters), which would
    // hold a collection forever, and its thread-state checks aborted start-up now and then
    // under load. Signals were the runtime's only way before that mode, and the engine's
    // contract with it. An explicit setting in the environment is kept.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 0);
    // This runtime's core library is that of runtime version 4 (it carries no 2.0 profile), so
    // the root domain is made for "v4.0.30319" where "v2.0.50727" once stood.
    s_RootDomain = mono_jit_init_version("Quarn Root Domain", "v4.0.30319");
    if (!s_RootDomain)
    {
        // Nothing will clean up after a runtime that never came up.
        QUARN_DELETE(s_PlatformAssemblyPaths, kMemMono);
        s_PlatformAssemblyPaths = nullptr;
        return false;
    }
    InstallAbortHandler();
    g_IsScriptingMainThread = true;
    NoteScriptingThread();
    mono_thread_set_main(mono_thread_current());
    // The legacy unhandled-exception policy (an exception that ends a runtime thread ends only
    // that thread) cannot be chosen here: this runtime exports no call for its policy. The hook
    // prints such an exception; the engine's own calls catch theirs (ScriptingInvocation).
    mono_install_unhandled_exception_hook(OnUnhandledException, nullptr);
    RegisterRuntimeAdditions();
    if (registerInternalCalls)
        registerInternalCalls();
    return true;
}

void CleanupScripting()
{
    if (!s_RootDomain)
        return;
    mono_runtime_set_shutting_down();
    // This runtime exports no calls to mark its threads as shutting down, end its thread pool
    // or suspend the other threads: its cleanup does these itself, after waiting for the
    // runtime's other foreground threads.
    mono_jit_cleanup(mono_get_root_domain());
    s_RootDomain = nullptr;
    g_IsScriptingMainThread = false;
    s_Cleaned = true;
    QUARN_DELETE(s_PlatformAssemblyPaths, kMemMono);
    s_PlatformAssemblyPaths = nullptr;
}

bool IsScriptingInitialized() { return s_RootDomain != nullptr; }

int64_t ScriptingStartTime() { return s_ScriptingStartTime.load(std::memory_order_relaxed); }
int64_t FirstScriptAwakeTime() { return s_FirstScriptAwakeTime.load(std::memory_order_relaxed); }

void NoteScriptAwake()
{
    if (s_FirstScriptAwakeTime.load(std::memory_order_relaxed) == 0)
    {
        int64_t none = 0;
        s_FirstScriptAwakeTime.compare_exchange_strong(none, SteadyNanoseconds(), std::memory_order_relaxed);
    }
}

__thread bool g_IsScriptingMainThread = false;

bool IsPlatformAssemblyPath(const char* path)
{
    std::string p = path ? path : "";
    std::replace(p.begin(), p.end(), '\\', '/');
    const std::string folder = DeleteLastPathNameComponent(p);
    const bool found = s_PlatformAssemblyPaths &&
                       std::find(s_PlatformAssemblyPaths->begin(), s_PlatformAssemblyPaths->end(), folder) != s_PlatformAssemblyPaths->end();
    PrintToConsole(found ? "Platform assembly: %s (this message is harmless)\n" : "Non platform assembly: %s (this message is harmless)\n",
                path ? path : "");
    return found;
}

unsigned long ScriptingThreadAttach(MonoDomain* domain)
{
    const unsigned long self = static_cast<unsigned long>(pthread_self());
    AttachedThreadTable& table = GetAttachedThreadTable();
    Mutex::AutoLock lock(table.mutex);
    for (AttachedThread& t : table.entries)
    {
        if (t.threadID == self)
        {
            ++t.count;
            return self;
        }
    }
    for (AttachedThread& t : table.entries)
    {
        if (t.threadID == 0)
        {
            t.threadID = self;
            mono_thread_attach(domain);
            t.count = 1;
            return self;
        }
    }
    return 0;
}

bool ScriptingThreadDetach()
{
    const unsigned long self = static_cast<unsigned long>(pthread_self());
    AttachedThreadTable& table = GetAttachedThreadTable();
    Mutex::AutoLock lock(table.mutex);
    for (AttachedThread& t : table.entries)
    {
        if (t.threadID != self)
            continue;
        if (--t.count == 0)
        {
            mono_thread_detach(mono_thread_current());
            t = AttachedThread();
        }
        return true;
    }
    return false;
}

ScriptingCallScope::ScriptingCallScope(MonoDomain* domain)
{
    if (IsScriptingMainThread())
    {
        m_Usable = true;
        return;
    }
    if (!domain)
        return;
    ScriptingCallGate& gate = CallGate();
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        // A scope inside one this thread holds open is already counted by the walk.
        if (t_OpenCallScopes == 0)
            gate.changed.wait(lock, [&] { return !gate.held; });
        ++gate.open;
    }
    ++t_OpenCallScopes;
    m_Held = true;
    if (ScriptingThreadAttach(domain) != 0)
        m_Usable = m_Attached = true;
}

ScriptingCallScope::~ScriptingCallScope()
{
    if (m_Attached)
        ScriptingThreadDetach();
    if (!m_Held)
        return;
    --t_OpenCallScopes;
    ScriptingCallGate& gate = CallGate();
    std::lock_guard<std::mutex> lock(gate.mutex);
    --gate.open;
    gate.changed.notify_all();
}

void HoldScriptingCallThreads()
{
    ScriptingCallGate& gate = CallGate();
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.changed.wait(lock, [&] { return !gate.held; });
    // Held first, so that no new scope opens while the open ones end.
    gate.held = true;
    const int own = t_OpenCallScopes;
    gate.changed.wait(lock, [&] { return gate.open == own; });
}

void ReleaseScriptingCallThreads()
{
    ScriptingCallGate& gate = CallGate();
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.held = false;
    gate.changed.notify_all();
}
