// The cost of one call of a parameterless instance method from native code: through
// mono_runtime_invoke, and through the method's unmanaged thunk (its fast code), which the
// invocation layer uses for such methods. Run from build/release/Benchmarks/.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
MonoManager* s_Manager = nullptr;
// A raw managed address in native memory, which stays valid because Start pins the object.
MonoObject* s_Target = nullptr;
MonoMethod* s_Method = nullptr;

// QuarnEngineTests.dll's test class: InstanceTestsRunOnAConstructedObject is a
// parameterless instance method that returns nothing.
bool Start()
{
    const char* env = std::getenv("QUARN_DATA");
    const std::string data = env ? env : QUARN_DATA_PATH;
    InitializeMainThreadID();
    RunStaticInitCallbacks();
    // Registration comes before InitializeAllClasses so that MonoManager is among the classes it
    // initializes; the manager is created only after that.
    RegisterClassCallbacks_MonoManager();
    InitializeAllClasses();
    SetScriptingCurrentDirectory(data);
    if (!InitializeScripting({data + "/Managed"}, data + "/Managed", &RegisterAllInternalCalls_QuarnEngine))
        return false;
    s_Manager = CreateMonoManagerFromCode({"QuarnEngine.dll", "", "QuarnEngineTests.dll"});
    // Each test relies on the one before it: the image is asked for only once the assemblies are
    // loaded. Index 2 is the place of QuarnEngineTests.dll in the list above.
    if (!s_Manager || !s_Manager->ReloadAssembly() || !s_Manager->GetAssemblyImage(2))
        return false;
    MonoClass* klass = mono_class_from_name(s_Manager->GetAssemblyImage(2), "QuarnTests", "EngineModuleTests");
    s_Method = klass ? mono_class_get_method_from_name(klass, "InstanceTestsRunOnAConstructedObject", 0) : nullptr;
    if (!s_Method)
        return false;
    // mono_object_new only allocates; the constructor runs in the next call.
    s_Target = mono_object_new(mono_domain_get(), klass);
    mono_runtime_object_init(s_Target);
    // The second argument asks for a pinned handle, so the collector neither frees nor moves the
    // target while the benchmarks use its address.
    mono_gchandle_new(s_Target, 1);
    return true;
}

void BM_RuntimeInvoke(benchmark::State& state)
{
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(s_Method, s_Target, nullptr, &exception));
    }
}
BENCHMARK(BM_RuntimeInvoke);

void BM_UnmanagedThunk(benchmark::State& state)
{
    using Thunk = void (*)(MonoObject*, MonoException**);
    // The thunk takes the instance first and an exception slot last. The cast is unchecked, so
    // this type must change if another method is chosen in Start.
    Thunk thunk = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(s_Method));
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        thunk(s_Target, &exception);
        // The method returns nothing, so the exception slot is the value kept alive here.
        benchmark::DoNotOptimize(exception);
    }
}
BENCHMARK(BM_UnmanagedThunk);

// The whole invocation layer (checks, thread test, fast code).
void BM_ScriptingInvocation(benchmark::State& state)
{
    // The registry lookup and the setup of the invocation happen once, so the loop times only the
    // invoke.
    ScriptingInvocation invocation(s_Manager->GetScriptingMethodRegistry().GetMethod(s_Method));
    invocation.object = s_Target;
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.InvokeNoException());
}
BENCHMARK(BM_ScriptingInvocation);
} // namespace

int main(int argc, char** argv)
{
    if (!Start())
    {
        std::fprintf(stderr, "the managed runtime could not start on the built bundle\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Teardown runs in the reverse order of Start: manager, scripting, classes, then the static
    // callbacks.
    DestroySingleObject(s_Manager);
    CleanupScripting();
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
    return 0;
}
