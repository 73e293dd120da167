// Stored script fields: the binary write and read of 1,000 script components of 20 mixed
// fields, against a native record that stores the same bytes with the same transfers (ns per
// object; the goal is at most 10 times the native cost). And the liveness walk from the
// statics over 100,000 reachable objects (ns per object). Run from build/release/Benchmarks/.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptFields.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Sizes both s_Instances and s_Native, and is the loop length of WriteAll and ReadAll, so index i
// is valid on either side.
constexpr int kObjectCount = 1000;
// Used three times in the liveness benchmark: as the argument of the managed Fill, as the count
// given to LivenessState::Create, and as the divisor of the reported time.
constexpr int kLiveObjectCount = 100000;

MonoManager* s_Manager = nullptr;
std::vector<MonoObject*> s_Instances;
MonoClass* s_Class = nullptr;

// The same bytes as the script class Mixed20, stored by a native record.
struct Mixed20
{
    // The members add up to the 20 fields: five ints, five floats, three single bytes, two
    // strings, two vectors, a colour, a quaternion and a double.
    int32_t i[5] = {1, 2, 3, 4, 5};
    float f[5] = {1, 2, 3, 4, 5};
    uint8_t b0 = 1, b1 = 0, y0 = 7;
    std::string s0 = "alpha", s1 = "beta";
    Vector3f v0{1, 2, 3}, v1{4, 5, 6};
    ColorRGBAf c0{1, 0, 0, 1};
    Quaternionf q0{0, 0, 0, 1};
    double d0 = 2.5;
    static const char* GetTypeString() { return "Mixed20"; }
    // Serves both directions, since T is the write or the read transfer. The order of the calls is
    // the order of the bytes, so a field that is added, moved or given other flags here has to
    // change in the script class too, or the two sides no longer store the same data.
    template <typename T>
    void Transfer(T& t)
    {
        static const char* const in[] = {"i0", "i1", "i2", "i3", "i4"};
        static const char* const fn[] = {"f0", "f1", "f2", "f3", "f4"};
        for (int k = 0; k < 5; ++k)
            t.Transfer(i[k], in[k], 0x800);
        for (int k = 0; k < 5; ++k)
            t.Transfer(f[k], fn[k], 0x800);
        // Each one-byte field is followed by its own Align, so b0, b1 and y0 are padded separately
        // and not packed together.
        t.Transfer(b0, "b0", 0x900);
        t.Align();
        t.Transfer(b1, "b1", 0x900);
        t.Align();
        t.Transfer(y0, "y0", 0x800);
        t.Align();
        t.Transfer(s0, "s0", 0x800);
        t.Transfer(s1, "s1", 0x800);
        t.Transfer(v0, "v0", 0x800);
        t.Transfer(v1, "v1", 0x800);
        t.Transfer(c0, "c0", 0x800);
        t.Transfer(q0, "q0", 0x800);
        t.Transfer(d0, "d0", 0x800);
    }
};
// Also the target of the read benchmark, which puts back the values these records already hold, so
// the contents stay the same from pass to pass.
std::vector<Mixed20> s_Native(kObjectCount);

bool Start()
{
    ::StartObjectModel([] {
        // The list includes the types Start creates further down: game objects with a Transform,
        // the MonoScript, the MonoManager and the MonoBehaviour components.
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
    const char* env = std::getenv("QUARN_DATA");
    const std::string data = env ? env : QUARN_DATA_PATH;
    std::string error;
    // s_Manager is filled in by this call. The image test comes second, so the manager is
    // dereferenced only after a successful start.
    if (!StartScriptingWithAssemblies(data, {"QuarnEngine.dll", "", "FieldFixtures.dll"}, &RegisterAllInternalCalls_QuarnEngine,
                                      s_Manager, error) ||
        !s_Manager->GetAssemblyImage(2))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    s_Class = s_Manager->GetScriptingClass("QuarnTests.Fields", "Mixed20");
    if (!s_Class)
        return false;
    // One script object is shared by all the components, while each component gets its own game
    // object.
    MonoScript* script = CreateMonoScriptForClass(s_Class);
    for (int i = 0; i < kObjectCount; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithHideFlags("Mixed", true, 0, {"Transform"});
        std::string addError;
        auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(*go, MonoBehaviour::kClassID, script, &addError));
        // A component can exist without a managed instance, so both are tested; the transfers
        // later use the stored instances unchecked.
        if (!behaviour || !behaviour->GetInstance())
            return false;
        s_Instances.push_back(behaviour->GetInstance());
    }
    return true;
}

// The buffer, writer and transfer are made anew on each call, so their setup is part of the
// measured time, equally for the script and the native side.
template <typename WriteOne>
ByteArray WriteAll(WriteOne&& writeOne)
{
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    for (int i = 0; i < kObjectCount; ++i)
        writeOne(transfer, i);
    // Writing goes through a cache, so it is completed before the bytes are handed back.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Objects are read in the order WriteAll wrote them, with nothing between them to mark where one
// ends. A readOne that consumes too much or too little therefore shifts every object after it.
template <typename ReadOne>
void ReadAll(const ByteArray& bytes, ReadOne&& readOne)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    for (int i = 0; i < kObjectCount; ++i)
        readOne(transfer, i);
    transfer.GetCachedReader().Finish();
}

// These four share one shape, so the loops around them are identical and the results differ only
// by the transfer itself.
void ScriptWrite(BinaryWriteTransfer& t, int i) { TransferScriptFieldsWrite(t, s_Instances[size_t(i)], s_Class); }
void NativeWrite(BinaryWriteTransfer& t, int i) { t.Transfer(s_Native[size_t(i)], "Base"); }
void ScriptRead(BinaryReadTransfer& t, int i) { TransferScriptFieldsRead(t, s_Instances[size_t(i)], s_Class); }
void NativeRead(BinaryReadTransfer& t, int i) { t.Transfer(s_Native[size_t(i)], "Base"); }

void BM_ScriptFieldsWrite(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteAll(ScriptWrite).size());
    // The rate is objects times iterations over time, then inverted to seconds per object. For
    // example, 200 iterations in 0.1 s are 200,000 objects, or 2,000,000 per second, which inverts
    // to 0.0000005 s, that is 500 ns.
    state.counters["ns/object"] = benchmark::Counter(double(kObjectCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_NativeRecordWrite(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteAll(NativeWrite).size());
    state.counters["ns/object"] = benchmark::Counter(double(kObjectCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScriptFieldsRead(benchmark::State& state)
{
    // Written once before timing starts; each iteration then reads the same bytes.
    const ByteArray bytes = WriteAll(ScriptWrite);
    for (auto _ : state)
        ReadAll(bytes, ScriptRead);
    state.counters["ns/object"] = benchmark::Counter(double(kObjectCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_NativeRecordRead(benchmark::State& state)
{
    const ByteArray bytes = WriteAll(NativeWrite);
    for (auto _ : state)
        ReadAll(bytes, NativeRead);
    state.counters["ns/object"] = benchmark::Counter(double(kObjectCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Despite its name it adds count to a running total, the long whose address is given to
// LivenessState::Create.
void ReportNothing(ScriptingObjectPtr*, int count, void* total) { *static_cast<long*>(total) += count; }

void BM_LivenessWalkFromStatics(benchmark::State& state)
{
    MonoClass* statics = s_Manager->GetScriptingClass("QuarnTests.Liveness", "Statics");
    MonoClass* tracked = s_Manager->GetScriptingClass("QuarnTests.Liveness", "Tracked");
    MonoMethod* fill = mono_class_get_method_from_name(statics, "Fill", 1);
    int count = kLiveObjectCount;
    // mono_runtime_invoke takes a value-type argument as a pointer to the value, hence the address
    // of a local copy of the constant.
    void* args[] = {&count};
    // The object graph is built once, outside the timed loop, and stays reachable from the statics
    // for each walk.
    mono_runtime_invoke(fill, nullptr, args, nullptr);
    long reported = 0;
    for (auto _ : state)
    {
        // Each iteration creates and finalizes its own state, so the figure covers that as well as
        // the walk.
        LivenessState* walk = LivenessState::Create(tracked, kLiveObjectCount, &ReportNothing, &reported);
        walk->WalkFromStatics();
        LivenessState::Finalize(walk);
    }
    state.counters["ns/object"] = benchmark::Counter(double(kLiveObjectCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_ScriptFieldsWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeRecordWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptFieldsRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeRecordRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LivenessWalkFromStatics)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!Start())
    {
        std::fprintf(stderr, "ScriptFieldBenchmark: the runtime or the field fixtures could not be started\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // _Exit does not flush stdio buffers, so without this the end of a redirected report could be
    // lost. It also skips static destructors and atexit handlers.
    std::fflush(stdout);
    std::_Exit(0); // the runtime cannot be shut down cleanly with live script components
}
