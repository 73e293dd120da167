// The script API's hot value calls from C# against the same work in native code, in one run:
// Random.Range(int, int) and Random.value through their internal calls against the engine's
// generator, and Quaternion * Vector3 (managed) against the math library's rotation, of independent points. Each C#
// figure is one managed loop of many calls, entered once per batch through its unmanaged
// thunk; the items/s counters give the time per call. Run from build/release/Benchmarks/.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kBatch = 10000;

MonoManager* s_Manager = nullptr;
MonoMethod* s_RandomRange = nullptr;
MonoMethod* s_RandomValue = nullptr;
MonoMethod* s_Rotate = nullptr;

bool Start()
{
    const char* env = std::getenv("QUARN_DATA");
    const std::string data = env ? env : QUARN_DATA_PATH;
    InitializeMainThreadID();
    RunStaticInitCallbacks();
    RegisterClassCallbacks_MonoManager();
    InitializeAllClasses();
    SetScriptingCurrentDirectory(data);
    if (!InitializeScripting({data + "/Managed"}, data + "/Managed", &RegisterAllInternalCalls_QuarnEngine))
        return false;
    s_Manager = CreateMonoManagerFromCode({"QuarnEngine.dll", "", "QuarnEngineTests.dll"});
    if (!s_Manager || !s_Manager->ReloadAssembly() || !s_Manager->GetAssemblyImage(2))
        return false;
    MonoClass* klass = mono_class_from_name(s_Manager->GetAssemblyImage(2), "QuarnTests", "ScriptApiBenchmarkLoops");
    if (!klass)
        return false;
    s_RandomRange = mono_class_get_method_from_name(klass, "RandomRangeInt", 1);
    s_RandomValue = mono_class_get_method_from_name(klass, "RandomValue", 1);
    s_Rotate = mono_class_get_method_from_name(klass, "RotateVector", 1);
    return s_RandomRange && s_RandomValue && s_Rotate;
}

template <typename Result>
void RunManagedLoop(benchmark::State& state, MonoMethod* method)
{
    using Thunk = Result (*)(int, MonoException**);
    Thunk thunk = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(method));
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        benchmark::DoNotOptimize(thunk(kBatch, &exception));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_CSharp_RandomRangeInt(benchmark::State& state) { RunManagedLoop<int>(state, s_RandomRange); }
BENCHMARK(BM_CSharp_RandomRangeInt);

void BM_Native_RandomRangeInt(benchmark::State& state)
{
    Rand& rand = GetScriptingRand();
    for (auto _ : state)
    {
        int sum = 0;
        for (int i = 0; i < kBatch; ++i)
            sum += rand.RandomRangeInt(0, 10);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Native_RandomRangeInt);

void BM_CSharp_RandomValue(benchmark::State& state) { RunManagedLoop<float>(state, s_RandomValue); }
BENCHMARK(BM_CSharp_RandomValue);

void BM_Native_RandomValue(benchmark::State& state)
{
    Rand& rand = GetScriptingRand();
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kBatch; ++i)
            sum += rand.GetFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Native_RandomValue);

void BM_CSharp_QuaternionTimesVector3(benchmark::State& state) { RunManagedLoop<float>(state, s_Rotate); }
BENCHMARK(BM_CSharp_QuaternionTimesVector3);

void BM_Native_QuaternionTimesVector3(benchmark::State& state)
{
    Quaternionf q(0.18257418f, 0.36514837f, 0.5477226f, 0.73029673f);
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kBatch; ++i)
        {
            // A rotation per call, as from scripts: the compiler may not keep q's products.
            benchmark::DoNotOptimize(q);
            sum += RotateVectorByQuat(q, Vector3f(float(i), 2, 3)).x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Native_QuaternionTimesVector3);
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
    DestroySingleObject(s_Manager);
    CleanupScripting();
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
    return 0;
}
