// The liveness walk over managed object graphs of the field fixtures (namespace
// QuarnTests.Liveness); the runtime is started by the stored-field tests' environment.
#include "Runtime/Mono/MonoLiveness.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWorldStop.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
MonoClass* LiveClass(const char* name)
{
    MonoClass* klass = GetMonoManager().GetScriptingClass("QuarnTests.Liveness", name);
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

void CallStatic(const char* className, const char* method, int argument = -1)
{
    MonoMethod* m = mono_class_get_method_from_name(LiveClass(className), method, argument < 0 ? 0 : 1);
    ASSERT_NE(m, nullptr) << method;
    void* args[] = {&argument};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(m, nullptr, argument < 0 ? nullptr : args, &exception);
    ASSERT_EQ(exception, nullptr);
}

MonoClassField* StaticField(const char* className, const char* name)
{
    MonoClassField* f = mono_class_get_field_from_name(LiveClass(className), name);
    EXPECT_NE(f, nullptr) << name;
    return f;
}

void SetStatic(const char* className, const char* name, void* value)
{
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), LiveClass(className)), StaticField(className, name), value);
}

template <typename T>
T GetStatic(const char* className, const char* name)
{
    T value{};
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), LiveClass(className)), StaticField(className, name), &value);
    return value;
}

MonoObject* New(const char* className)
{
    MonoObject* o = mono_object_new(mono_domain_get(), LiveClass(className));
    mono_runtime_object_init(o);
    return o;
}

void SetReferenceField(MonoObject* o, const char* name, MonoObject* value)
{
    mono_field_set_value(o, mono_class_get_field_from_name(mono_object_get_class(o), name), value);
}

struct Reports
{
    std::vector<int> batches;
    std::vector<MonoObject*> objects;
};

void Collect(ScriptingObjectPtr* objects, int count, void* userData)
{
    auto* r = static_cast<Reports*>(userData);
    r->batches.push_back(count);
    r->objects.insert(r->objects.end(), objects, objects + count);
}

// Calls a fixture's static method that answers an array of the objects it made.
std::vector<MonoObject*> TrackedMadeBy(const char* className, const char* method)
{
    std::vector<MonoObject*> made;
    MonoMethod* m = mono_class_get_method_from_name(LiveClass(className), method, 0);
    EXPECT_NE(m, nullptr) << method;
    if (!m)
        return made;
    MonoObject* exception = nullptr;
    auto* array = reinterpret_cast<MonoArray*>(mono_runtime_invoke(m, nullptr, nullptr, &exception));
    EXPECT_EQ(exception, nullptr) << method;
    if (exception || !array)
        return made;
    for (uintptr_t i = 0; i < mono_array_length(array); ++i)
        made.push_back(mono_array_get(array, MonoObject*, i));
    return made;
}

// A script component of a liveness fixture class, on a game object of its own.
MonoBehaviour* AddLiveScript(const char* className)
{
    Quarn::GameObject* go = CreateGameObjectWithHideFlags(className, true, 0, {"Transform"});
    std::string error;
    auto* behaviour =
        static_cast<MonoBehaviour*>(AddComponent(*go, MonoBehaviour::kClassID, CreateMonoScriptForClass(LiveClass(className)), &error));
    EXPECT_NE(behaviour, nullptr) << error;
    return behaviour;
}

class Liveness : public ::testing::Test
{
protected:
    void SetUp() override { CallStatic("Statics", "Reset"); }
    void TearDown() override { CallStatic("Statics", "Reset"); }
};
} // namespace

TEST_F(Liveness, SixtyFiveReachableObjectsArriveAsBatchesOfSixtyFourAndOne)
{
    CallStatic("Statics", "Fill", 65);
    Reports reports;
    LivenessState* state = LivenessState::Create(LiveClass("Tracked"), 10, &Collect, &reports);
    state->WalkFromStatics();
    LivenessState::Finalize(state);
    int total = 0;
    for (int b : reports.batches)
    {
        EXPECT_GE(b, 1);
        EXPECT_LE(b, 64);
        total += b;
    }
    EXPECT_EQ(reports.batches.front(), 64);
    EXPECT_EQ(total, 65);
}

TEST_F(Liveness, StaticsAreReadWithoutRunningAStaticConstructor)
{
    Reports reports;
    LivenessState* state = LivenessState::Create(LiveClass("Tracked"), 0, &Collect, &reports);
    state->WalkFromStatics();
    LivenessState::Finalize(state);
    EXPECT_FALSE(GetStatic<MonoBoolean>("Statics", "cctorRan"));
    EXPECT_TRUE(reports.objects.empty());
}

TEST_F(Liveness, AValueTypeStaticKeepsItsReferenceAndThreadStaticsAndStringsAreNotFollowed)
{
    MonoObject* inPair = New("Tracked");
    MonoObject* threadOnly = New("Tracked");
    struct
    {
        MonoObject* a;
        int32_t x;
    } pair{inPair, 7};
    SetStatic("Statics", "pair", &pair);
    SetStatic("Statics", "threadOnly", threadOnly);
    MonoString* text = mono_string_new(mono_domain_get(), "kept?");
    SetStatic("Statics", "text", text);
    MonoObject* node = New("Node");
    mono_field_set_value(node, mono_class_get_field_from_name(LiveClass("Node"), "text"), text);
    SetStatic("Statics", "node", node);

    Reports reports;
    // No filter: every visited object is reported.
    LivenessState* state = LivenessState::Create(nullptr, 0, &Collect, &reports);
    state->WalkFromStatics();
    LivenessState::Finalize(state);
    auto reported = [&](MonoObject* o) { return std::find(reports.objects.begin(), reports.objects.end(), o) != reports.objects.end(); };
    EXPECT_TRUE(reported(inPair));
    EXPECT_TRUE(reported(node));
    EXPECT_FALSE(reported(threadOnly));
    EXPECT_FALSE(reported(reinterpret_cast<MonoObject*>(text)));
}

// Every class with static storage counts, not only those of the assemblies the Mono manager
// lists: here one of an assembly loaded after the scripts.
TEST_F(Liveness, StaticsOfAnAssemblyTheManagerDoesNotListKeepTheirReferences)
{
    MonoDomain* domain = mono_domain_get();
    MonoAssembly* assembly = mono_domain_assembly_open(domain, (std::string(QUARN_DATA_PATH) + "/Managed/ScriptingHostFixtures.dll").c_str());
    ASSERT_NE(assembly, nullptr);
    ASSERT_EQ(GetMonoManager().GetAssemblyIndexForImage(mono_assembly_get_image(assembly)), -1);
    MonoClass* holder = mono_class_from_name(mono_assembly_get_image(assembly), "QuarnTests.Host", "StaticHolder");
    ASSERT_NE(holder, nullptr);
    MonoObject* kept = New("Tracked");
    mono_field_static_set_value(mono_class_vtable(domain, holder), mono_class_get_field_from_name(holder, "held"), kept);

    Reports reports;
    LivenessState* state = LivenessState::Create(LiveClass("Tracked"), 0, &Collect, &reports);
    state->WalkFromStatics();
    LivenessState::Finalize(state);
    EXPECT_EQ(reports.objects, (std::vector<MonoObject*>{kept}));
}

// The walks of one state see the heap of one instant: a reference moved, between two walks,
// from a part the first had not reached to one it had passed is still found (here the test
// moves it, as another thread could).
TEST_F(Liveness, AReferenceMovedBetweenTwoWalksIsStillFound)
{
    MonoBehaviour* first = AddLiveScript("Holding");
    MonoBehaviour* second = AddLiveScript("Holding");
    ASSERT_TRUE(first && second && first->GetInstance() && second->GetInstance());
    MonoObject* box = New("Node");
    SetReferenceField(first->GetInstance(), "box", box);
    SetReferenceField(box, "back", second->GetInstance());
    MonoObject* walkedFirst = New("Node");
    SetStatic("Statics", "node", walkedFirst);

    std::vector<int> reached;
    void* walk = BeginScriptHeapWalk(0, [](int id, void* data) { static_cast<std::vector<int>*>(data)->push_back(id); }, &reached);
    ASSERT_NE(walk, nullptr);
    WalkScriptHeapFromStatics(walk);
    SetReferenceField(walkedFirst, "back", second->GetInstance());
    SetReferenceField(box, "back", nullptr);
    WalkScriptHeapFromScript(walk, *first);
    EndScriptHeapWalk(walk);
    EXPECT_NE(std::find(reached.begin(), reached.end(), second->GetInstanceID()), reached.end());
    EXPECT_EQ(std::find(reached.begin(), reached.end(), first->GetInstanceID()), reached.end()) << "a root is not reported";
}

// Generic classes have static storage per instantiation, made when first used; one of them is
// made by reflection, so no image's metadata names it.
TEST_F(Liveness, StaticsOfGenericClassesInstantiatedAtRunTimeKeepTheirReferences)
{
    std::vector<MonoObject*> expected = TrackedMadeBy("Generics", "Fill");
    ASSERT_EQ(expected.size(), 3u);

    Reports reports;
    LivenessState* state = LivenessState::Create(LiveClass("Tracked"), 0, &Collect, &reports);
    state->WalkFromStatics();
    LivenessState::Finalize(state);
    std::sort(reports.objects.begin(), reports.objects.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reports.objects, expected);
}

// Every place a reference can sit: a base class's field, a value embedded in a value, an
// array of values with empty slots, a generic dictionary's entries.
TEST_F(Liveness, ReferencesInBaseFieldsEmbeddedValuesValueArraysAndDictionariesAreEachReportedOnce)
{
    std::vector<MonoObject*> expected = TrackedMadeBy("Statics", "FillShapes");
    ASSERT_EQ(expected.size(), 8u);

    // Twice over one state: a second walk of the same statics reports nothing new.
    Reports reports;
    LivenessState* state = LivenessState::Create(LiveClass("Tracked"), 0, &Collect, &reports);
    state->WalkFromStatics();
    const size_t first = reports.objects.size();
    state->WalkFromStatics();
    LivenessState::Finalize(state);
    EXPECT_EQ(reports.objects.size(), first);
    std::vector<MonoObject*> reported = reports.objects;
    std::sort(reported.begin(), reported.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reported, expected);
}

TEST_F(Liveness, TheRootIsReportedOnlyThroughACycleAndEachObjectOncePerState)
{
    MonoObject* root = New("Tracked");
    MonoObject* child = New("Tracked");
    SetReferenceField(root, "next", child);
    Reports reports;
    LivenessState* state = LivenessState::Create(LiveClass("Tracked"), 0, &Collect, &reports);
    state->WalkFromRoot(root);
    EXPECT_EQ(reports.objects, (std::vector<MonoObject*>{child}));

    // A later walk that reaches the child again reports nothing: each object once per state.
    SetReferenceField(child, "next", root);
    MonoObject* holder = New("Node");
    SetReferenceField(holder, "child", child);
    reports.objects.clear();
    state->WalkFromRoot(holder);
    EXPECT_TRUE(reports.objects.empty());
    LivenessState::Finalize(state);

    Reports fresh;
    state = LivenessState::Create(LiveClass("Tracked"), 0, &Collect, &fresh);
    state->WalkFromRoot(root);
    LivenessState::Finalize(state);
    EXPECT_EQ(fresh.objects, (std::vector<MonoObject*>{child, root}));
}

// Visited objects are pinned while the state lives and released by Finalize: an object only
// the walk still holds is collected after it.
// Visited objects are pinned while the state lives and released by Finalize: an object only
// the walk still holds is collected after it. The graph is made and walked on a thread of its
// own, so that no stale slot of this thread's stack keeps it (the collector scans stacks
// conservatively).
TEST_F(Liveness, FinalizeLeavesNoHandle)
{
    Reports reports;
    LivenessState* state = nullptr;
    uint32_t weak = 0;
    MonoDomain* domain = mono_domain_get();
    std::thread walker([&] {
        mono_thread_attach(domain);
        CallStatic("Statics", "Fill", 3);
        MonoArray* many = GetStatic<MonoArray*>("Statics", "many");
        weak = mono_gchandle_new_weakref(mono_array_get(many, MonoObject*, 0), false);
        state = LivenessState::Create(LiveClass("Tracked"), 0, &Collect, &reports);
        state->WalkFromStatics();
        reports.objects.clear();
        CallStatic("Statics", "Reset");
        mono_thread_detach(mono_thread_current());
    });
    walker.join();
    // Asked on another thread too: the answer would put the object's address on this stack.
    auto collectedAndAlive = [&] {
        mono_gc_collect(mono_gc_max_generation());
        bool alive = false;
        std::thread asker([&] {
            mono_thread_attach(domain);
            alive = mono_gchandle_get_target(weak) != nullptr;
            mono_thread_detach(mono_thread_current());
        });
        asker.join();
        return alive;
    };
    EXPECT_TRUE(collectedAndAlive());
    LivenessState::Finalize(state);
    EXPECT_FALSE(collectedAndAlive());
    mono_gchandle_free(weak);
}

// An unload asked for while the loading thread is busy walks only once the thread is idle;
// the thread starts nothing new until the walk is finalized.
TEST_F(Liveness, TheWalkWaitsUntilTheGateHoldsTheOtherThreads)
{
    static std::mutex mutex;
    static std::condition_variable changed;
    static bool busy = true;
    static bool held = false;
    static std::atomic<bool> walkedWhileBusy{false};
    LivenessWalkGate gate;
    gate.hold = [] {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [] { return !busy; });
        held = true;
    };
    gate.release = [] {
        std::lock_guard<std::mutex> lock(mutex);
        held = false;
        changed.notify_all();
    };
    SetLivenessWalkGate(gate);
    std::thread loading([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // a load in progress
        std::lock_guard<std::mutex> lock(mutex);
        busy = false;
        changed.notify_all();
    });
    CallStatic("Statics", "Fill", 1);
    Reports reports;
    LivenessState* state = LivenessState::Create(LiveClass("Tracked"), 0,
                                                 [](ScriptingObjectPtr*, int, void*) {
                                                     std::lock_guard<std::mutex> lock(mutex);
                                                     if (busy || !held)
                                                         walkedWhileBusy = true;
                                                 },
                                                 &reports);
    state->WalkFromStatics();
    LivenessState::Finalize(state);
    loading.join();
    SetLivenessWalkGate(LivenessWalkGate());
    EXPECT_FALSE(walkedWhileBusy);
    EXPECT_FALSE(held);
}

// A thread that calls scripts one call at a time (the mixer) is held by the walk: the walk
// begins only once an open call has ended, and a call begun during the walk waits for its end.
TEST_F(Liveness, TheWalkWaitsForOpenScriptCallsAndHoldsNewOnesUntilFinalize)
{
    MonoDomain* domain = mono_domain_get();
    std::mutex mutex;
    std::condition_variable changed;
    bool callOpen = false;
    std::atomic<bool> firstCallEnded{false};
    std::thread mixer([&] {
        ScriptingCallScope call(domain);
        ASSERT_TRUE(call.Usable());
        {
            std::lock_guard<std::mutex> lock(mutex);
            callOpen = true;
            changed.notify_all();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // a filter running
        firstCallEnded = true;
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return callOpen; });
    }
    Reports reports;
    LivenessState* state = LivenessState::Create(LiveClass("Tracked"), 0, &Collect, &reports);
    EXPECT_TRUE(firstCallEnded);

    std::atomic<bool> secondCallBegun{false};
    std::thread next([&] {
        ScriptingCallScope call(domain);
        secondCallBegun = true;
    });
    state->WalkFromStatics();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(secondCallBegun);
    LivenessState::Finalize(state);
    next.join();
    mixer.join();
    EXPECT_TRUE(secondCallBegun);
}

extern "C" void QuarnEngine_QuarnLogWriter_WriteStringToQuarnLog(ScriptingStringPtr text);

// Scripts' console text reaches standard output as it is: never read as a format.
TEST(ScriptConsoleOutput, TextWithPercentSignsIsWrittenUnchanged)
{
    ::testing::internal::CaptureStdout();
    QuarnEngine_QuarnLogWriter_WriteStringToQuarnLog(mono_string_new(mono_domain_get(), "100% of %s and %d\n"));
    QuarnEngine_QuarnLogWriter_WriteStringToQuarnLog(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "100% of %s and %d\n");
}

namespace
{
// A thread of the runtime running a Spinner method until its flag is set.
std::thread StartSpinner(const char* method)
{
    MonoDomain* domain = mono_domain_get();
    MonoMethod* m = mono_class_get_method_from_name(LiveClass("Spinner"), method, 0);
    EXPECT_NE(m, nullptr) << method;
    return std::thread([domain, m] {
        mono_thread_attach(domain);
        MonoObject* exception = nullptr;
        mono_runtime_invoke(m, nullptr, nullptr, &exception);
        mono_thread_detach(mono_thread_current());
    });
}
} // namespace

// While the world is stopped no other thread of the runtime runs managed code, and stopping
// it while another thread collects now and then neither hangs nor fails.
TEST_F(Liveness, StoppingTheWorldHoldsEveryOtherRuntimeThreadAlsoWhileOneCollects)
{
    // Looked up before: while the world is stopped this thread only reads.
    MonoVTable* spinner = mono_class_vtable(mono_domain_get(), LiveClass("Spinner"));
    MonoClassField* stepsField = StaticField("Spinner", "steps");
    MonoClassField* stopField = StaticField("Spinner", "stop");
    auto steps = [&] {
        int32_t value = 0;
        mono_field_static_get_value(spinner, stepsField, &value);
        return value;
    };
    MonoBoolean stop = 0;
    mono_field_static_set_value(spinner, stopField, &stop);
    const int threadsBefore = ScriptingThreadCount();
    std::thread spinning = StartSpinner("Spin");
    std::thread allocating = StartSpinner("SpinAllocating");
    while (steps() < 1000 || ScriptingThreadCount() < threadsBefore + 2)
        std::this_thread::yield();

    const int collectionsBefore = mono_gc_collection_count(0);
    int moved = 0;
    // At least 100 stops, and more until the allocating thread has collected a few times.
    for (int i = 0; i < 100 || (mono_gc_collection_count(0) < collectionsBefore + 5 && i < 20000); ++i)
    {
        ASSERT_TRUE(StopScriptingWorld());
        const int before = steps();
        if (i % 10 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int after = steps();
        RestartScriptingWorld();
        moved += after != before;
        for (const int resumedFrom = steps(); steps() == resumedFrom;)
            std::this_thread::yield();
    }
    EXPECT_EQ(moved, 0) << "stops during which managed code ran";
    EXPECT_GT(mono_gc_collection_count(0), collectionsBefore) << "the allocating thread collected meanwhile";

    stop = 1;
    mono_field_static_set_value(spinner, stopField, &stop);
    spinning.join();
    allocating.join();
    EXPECT_EQ(ScriptingThreadCount(), threadsBefore);
}

// The members the host adds to the runtime's System.Environment, through a declaration of
// that class in the fixtures.
TEST(RuntimeAdditions, EnvironmentAnswersTheSocketSecurityFlagAndTheEmbeddingHostName)
{
    MonoClass* environment = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "System", "Environment");
    ASSERT_NE(environment, nullptr);
    auto call = [&](const char* name) {
        MonoMethod* method = mono_class_get_method_from_name(environment, name, 0);
        EXPECT_NE(method, nullptr) << name;
        MonoObject* exception = nullptr;
        MonoObject* result = method ? mono_runtime_invoke(method, nullptr, nullptr, &exception) : nullptr;
        EXPECT_EQ(exception, nullptr) << name;
        return result;
    };
    auto socketSecurity = [&] {
        MonoObject* boxed = call("get_SocketSecurityEnabled");
        return boxed && *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0;
    };
    EXPECT_FALSE(socketSecurity()) << "the start-up switches it off";
    SetSocketSecurityEnabled(true);
    EXPECT_TRUE(socketSecurity());
    SetSocketSecurityEnabled(false);
    EXPECT_FALSE(socketSecurity());
    MonoObject* name = call("get_EmbeddingHostName");
    EXPECT_EQ(ScriptingStringToCpp(reinterpret_cast<MonoString*>(name)), "mono");
    EXPECT_NE(call("get_EmbeddingHostName"), name) << "a new string each time";
}
