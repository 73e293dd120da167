// The object API's hot calls from C# against the native calls they wrap, on the same game
// object, in one run: transform.position get and set, GetComponent<T>() of a script and
// SetActive (alternating false and true, so every call activates or deactivates). Each C#
// figure is one managed loop of many calls, entered once per batch through its unmanaged
// thunk; the items/s counters give the time per call. Run from build/release/Benchmarks/.
#include "Classes/Engine/EngineScripting.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Passed to the managed loops as their single argument and used as the native loop length, so the
// cost of entering a thunk is spread over 10,000 calls. It has to stay even for the SetActive loop
// below.
constexpr int kBatch = 10000;

MonoClass* s_Loops = nullptr;
Quarn::GameObject* s_Object = nullptr;
Transform* s_Transform = nullptr;
ScriptingSystemTypeObjectPtr s_ProbeType = nullptr;
uint32_t s_Handle = 0;

// A false return makes main exit before a benchmark runs, so the benchmarks use these statics
// without checking them.
bool Start()
{
    const char* env = std::getenv("QUARN_DATA");
    const std::string data = env ? env : QUARN_DATA_PATH;
    std::string error;
    if (!Quarn::StartTestScripting(data, {"QuarnEngine.dll", "", "QuarnEngineTests.dll"}, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    // Index 2 is the position of QuarnEngineTests.dll in the list given to StartTestScripting.
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    s_Loops = image ? mono_class_from_name(image, "QuarnTests", "ObjectApiBenchmarkLoops") : nullptr;
    MonoClass* probe = image ? mono_class_from_name(image, "QuarnTests", "Probe") : nullptr;
    if (!s_Loops || !probe)
        return false;
    MonoObject* exception = nullptr;
    // Setup is invoked without an instance or arguments and returns the managed wrapper of the
    // test object. An exception thrown in it arrives in the last argument, and either that or a
    // null result ends the start.
    MonoObject* wrapper = mono_runtime_invoke(mono_class_get_method_from_name(s_Loops, "Setup", 0), nullptr, nullptr, &exception);
    if (!wrapper || exception)
        return false;
    // Once Start returns, this handle is the only hold the native side has on the wrapper;
    // s_Object is just the native pointer read out of it.
    s_Handle = ScriptingGCHandleNew(wrapper);
    s_Object = static_cast<Quarn::GameObject*>(ScriptingWrapperGetCachedPtr(wrapper));
    // A null cached pointer leaves s_Transform null as well, so the final return catches both
    // cases.
    s_Transform = s_Object ? s_Object->QueryTransform() : nullptr;
    s_ProbeType = reinterpret_cast<ScriptingSystemTypeObjectPtr>(mono_type_get_object(mono_domain_get(), mono_class_get_type(probe)));
    return s_Transform && s_ProbeType;
}

// Result must match the return type of the managed method, because the cast is unchecked: the
// position loops return float, the other two int. The thunk is looked up once, outside the timed
// loop.
template <typename Result>
void RunManagedLoop(benchmark::State& state, const char* name)
{
    using Thunk = Result (*)(int, MonoException**);
    Thunk thunk = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(mono_class_get_method_from_name(s_Loops, name, 1)));
    for (auto _ : state)
    {
        MonoException* exception = nullptr;
        benchmark::DoNotOptimize(thunk(kBatch, &exception));
    }
    // Items are single calls, not batches: 200 iterations count as 2,000,000 items.
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_CSharp_TransformPositionGet(benchmark::State& state) { RunManagedLoop<float>(state, "GetPosition"); }
BENCHMARK(BM_CSharp_TransformPositionGet);

void BM_Native_TransformPositionGet(benchmark::State& state)
{
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kBatch; ++i)
        {
            // Makes the compiler assume the pointer may have changed, so the position is fetched
            // on each pass instead of once before the loop.
            benchmark::DoNotOptimize(s_Transform);
            sum += s_Transform->GetPosition().x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Native_TransformPositionGet);

void BM_CSharp_TransformPositionSet(benchmark::State& state) { RunManagedLoop<float>(state, "SetPosition"); }
BENCHMARK(BM_CSharp_TransformPositionSet);

void BM_Native_TransformPositionSet(benchmark::State& state)
{
    for (auto _ : state)
    {
        Vector3f p(0, 2, 3);
        for (int i = 0; i < kBatch; ++i)
        {
            // No set repeats the value before it, not even between batches, where x goes from
            // 9,999 back to 0.
            p.x = float(i);
            s_Transform->SetPosition(p);
        }
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Native_TransformPositionSet);

void BM_CSharp_GetComponentOfT(benchmark::State& state) { RunManagedLoop<int>(state, "GetComponentOfT"); }
BENCHMARK(BM_CSharp_GetComponentOfT);

void BM_Native_GetComponentOfType(benchmark::State& state)
{
    for (auto _ : state)
    {
        int found = 0;
        for (int i = 0; i < kBatch; ++i)
            found += GetComponentOfType(*s_Object, s_ProbeType) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Native_GetComponentOfType);

void BM_CSharp_SetActive(benchmark::State& state) { RunManagedLoop<int>(state, "SetActive"); }
BENCHMARK(BM_CSharp_SetActive);

void BM_Native_SetActive(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A batch starts with false at i = 0 and ends with true at i = 9,999, so the next batch
        // again starts with a real change. With an odd kBatch, a batch would end on false and the
        // first call of the next would change nothing.
        for (int i = 0; i < kBatch; ++i)
            s_Object->SetActive((i & 1) != 0);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Native_SetActive);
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
    // The handle belongs to the managed runtime, so it is freed while that still runs.
    ScriptingGCHandleFree(s_Handle);
    Quarn::StopTestScripting();
    return 0;
}
