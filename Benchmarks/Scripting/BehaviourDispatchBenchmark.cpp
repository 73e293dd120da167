// The cost of the per-frame Update dispatch of script components: 10,000 script components
// whose script has an Update, called once per frame through the behaviour manager, against
// a direct call of the same method on the same instances through its unmanaged thunk.
// Both report nanoseconds per call. Run from build/release/Benchmarks/.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameCodePlayerLoop.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Sets both how many components Start builds and how many calls ReportPerCall counts per
// iteration, so the per-call figures stay right if it changes.
constexpr int kComponentCount = 10000;

MonoManager* s_Manager = nullptr;
// Raw pointers to managed objects, in creation order. They are usable only while the components
// that pin them exist; nothing here destroys those before the process ends.
std::vector<MonoObject*> s_Instances;
MonoMethod* s_Update = nullptr;

// Classes are registered before the first object is created. The manager table is initialised
// before its delayed-call slot is filled, and Start relies on both when it adds components and
// runs delayed calls.
void StartScriptObjectModel()
{
    ::StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_GameObject();
        RegisterClassCallbacks_Component();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_Transform();
        RegisterClassCallbacks_Behaviour();
        RegisterClassCallbacks_GameManager();
        RegisterClassCallbacks_LevelGameManager();
        RegisterClassCallbacks_GlobalGameManager();
        RegisterClassCallbacks_TagManager();
        RegisterClassCallbacks_DelayedCallManager();
        RegisterClassCallbacks_TextAsset();
        RegisterClassCallbacks_MonoScript();
        RegisterClassCallbacks_MonoManager();
        RegisterClassCallbacks_MonoBehaviour();
    });
    InitializeGlobalManagerTable();
    SetGlobalManager(kDelayedCallManager, Object::CreateByClassID(98, 0, kMemBaseObject, kCreateObjectDefault));
}

// Builds everything both benchmarks share and returns false at the first step that fails; main
// then exits, so no benchmark runs on a half-filled s_Instances.
bool Start()
{
    StartScriptObjectModel();
    // Only an unset variable falls back to the built-in path; one set to an empty string is used
    // as it is.
    const char* env = std::getenv("QUARN_DATA");
    const std::string data = env ? env : QUARN_DATA_PATH;
    std::string error;
    // The place in this list, counted from 0, is the index asked for below: 2 is
    // BehaviourFixtures.dll. The || keeps s_Manager from being used when the start failed.
    if (!StartScriptingWithAssemblies(data, {"QuarnEngine.dll", "", "BehaviourFixtures.dll"}, &RegisterAllInternalCalls_QuarnEngine,
                                      s_Manager, error) ||
        !s_Manager->GetAssemblyImage(2))
        return false;
    MonoClass* klass = s_Manager->GetScriptingClass("QuarnTests.Behaviours", "Updater");
    // A missing class and a missing method both end as null here, so one test covers them. The 0
    // asks for the overload without parameters.
    s_Update = klass ? mono_class_get_method_from_name(klass, "Update", 0) : nullptr;
    if (!s_Update)
        return false;
    MonoScript* script = CreateMonoScriptForClass(klass);
    for (int i = 0; i < kComponentCount; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithHideFlags("Updater", true, 0, {"Transform"});
        std::string error;
        auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(*go, MonoBehaviour::kClassID, script, &error));
        // A component without an instance would put a null into the list that the thunk loop calls
        // through, so one failure stops the whole set-up.
        if (!behaviour || !behaviour->GetInstance())
            return false;
        s_Instances.push_back(behaviour->GetInstance()); // pinned by the component's handle
    }
    // The first frame starts every component; later frames only update.
    RunDelayedCalls(kRunStartupFrame);
    RunUpdateBehaviours();
    return true;
}

// Seconds per call, shown with an SI prefix (n = nanoseconds).
void ReportPerCall(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kComponentCount);
    // The rate is calls per second, and inverting it gives seconds per call: 10,000 calls in an
    // iteration of 200 us are 50,000,000 per second, shown as 20n.
    state.counters["per_call"] =
        benchmark::Counter(double(kComponentCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One iteration is a whole frame, so the time column covers 10,000 updates and per_call covers
// one.
void BM_UpdateThroughBehaviourManager(benchmark::State& state)
{
    for (auto _ : state)
        RunUpdateBehaviours();
    ReportPerCall(state);
}
BENCHMARK(BM_UpdateThroughBehaviourManager)->Unit(benchmark::kMicrosecond);

void BM_UpdateThroughUnmanagedThunk(benchmark::State& state)
{
    using Thunk = void (*)(MonoObject*, MonoException**);
    // Fetched once, outside the timed loop. The signature is the instance, then the exception
    // slot, with nothing between because Update takes no arguments.
    Thunk thunk = reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(s_Update));
    for (auto _ : state)
        for (MonoObject* instance : s_Instances)
        {
            // The thunk hands a managed exception back through this pointer; clearing it each time
            // keeps one call's result out of the next.
            MonoException* exception = nullptr;
            thunk(instance, &exception);
            benchmark::DoNotOptimize(exception);
        }
    ReportPerCall(state);
}
BENCHMARK(BM_UpdateThroughUnmanagedThunk)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Runs before the benchmark library reads its arguments, so set-up is never timed and a
    // failure gives exit code 1.
    if (!Start())
    {
        std::fprintf(stderr, "the managed runtime could not start on the built bundle\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
