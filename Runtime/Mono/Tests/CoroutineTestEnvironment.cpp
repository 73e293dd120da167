/*
 * Starts one scripting runtime and player loop for the test process and gives the tests helpers to
 * build scripted objects, step frames and read back what happened. RunFrame stores the hooks,
 * moves the clock and calls PlayerLoop, which enters MarkingPhases; its update phases write a
 * marker to the managed journal, run their hook and then do the real work. JournalTake and TakeLog
 * empty what they read, so a result covers just the time since the previous take. The shared state
 * sits in globals that SetUp fills before the first test and TearDown takes apart, so the helpers
 * work only between those two.
 */
#include "Runtime/Mono/Tests/CoroutineTestEnvironment.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Tests/HierarchyTestSupport.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameCodePlayerLoop.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/TimeSource.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace CoroutineTest
{
namespace
{
// Time stands still until RunFrame adds to it, so the outcome of a frame does not depend on how
// fast the machine runs.
class SteppedClock final : public TimeSource
{
public:
    double GetTimeSinceStartup() override { return now; }
    double now = 100.0;
};

std::vector<std::string> g_Log;

// Keeps the mode, the instance ID and the message, and leaves the by-reference arguments
// unchanged. A message "failed" with mode 1 and no object is stored as "1|0|failed".
void RecordLog(const std::string& message, std::string&, std::string&, int, std::string&, int&, int mode, int instanceID)
{
    g_Log.push_back(std::to_string(mode) + "|" + std::to_string(instanceID) + "|" + message);
}

// The hooks of the frame in progress. They are empty between frames, which is why each phase tests
// its hook before calling it.
FrameHooks g_Hooks;

// The order inside an update phase is marker, hook, base call. A coroutine started from a hook
// therefore writes after the marker but ahead of the behaviours' own pass. RenderCameras leaves
// out the base call: it marks its place and draws nothing.
class MarkingPhases final : public GameCodePlayerLoopPhases
{
public:
    void FixedUpdateBehaviours() override
    {
        JournalAdd("FX");
        if (g_Hooks.fixedUpdate)
            g_Hooks.fixedUpdate();
        GameCodePlayerLoopPhases::FixedUpdateBehaviours();
    }
    void UpdateBehaviours() override
    {
        JournalAdd("U");
        if (g_Hooks.update)
            g_Hooks.update();
        GameCodePlayerLoopPhases::UpdateBehaviours();
    }
    void LateUpdateBehaviours() override
    {
        JournalAdd("L");
        if (g_Hooks.lateUpdate)
            g_Hooks.lateUpdate();
        GameCodePlayerLoopPhases::LateUpdateBehaviours();
    }
    void RenderCameras() override { JournalAdd("R"); }
};

// The clock is declared ahead of the time manager, which takes its address on construction.
// Members are destroyed in reverse order, so the clock also outlives its user.
struct Loop
{
    SteppedClock clock;
    TimeManager time{&clock};
    InputManager input;
    ScreenManagerIPhone screen;
    MarkingPhases phases;
};
Loop* g_Loop = nullptr;
DelayedCallManager* g_DelayedCalls = nullptr;
// Maps a class to the instance ID of its script asset. An ID can be looked up again after the
// asset is destroyed, whereas a stored pointer would dangle.
std::map<MonoClass*, int> g_Scripts;

class CoroutineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        {
            LogCapture quiet;
            StartObjectModel([] {
                RegisterClassCallbacks_Object();
                RegisterClassCallbacks_EditorExtension();
                RegisterClassCallbacks_GameObject();
                RegisterClassCallbacks_Component();
                RegisterClassCallbacks_NamedObject();
                RegisterClassCallbacks_Transform();
                RegisterClassCallbacks_TextAsset();
                RegisterClassCallbacks_MonoScript();
                RegisterClassCallbacks_Behaviour();
                RegisterClassCallbacks_GameManager();
                RegisterClassCallbacks_LevelGameManager();
                RegisterClassCallbacks_GlobalGameManager();
                RegisterClassCallbacks_DelayedCallManager();
                RegisterClassCallbacks_MonoManager();
                RegisterClassCallbacks_MonoBehaviour();
                RegisterClassCallbacks_AssetBundle();
            });
            InitializeGlobalManagerTable();
        }
        std::string error;
        // A failed ASSERT returns from SetUp at once, so the loop below is not built without a
        // runtime. The position in the list is the image index, hence the fixtures are checked at
        // 2.
        ASSERT_TRUE(StartScriptingWithAssemblies(QUARN_DATA_PATH, {"QuarnEngine.dll", "", "CoroutineFixtures.dll"}, &RegisterAllInternalCalls_QuarnEngine, m_Manager, error))
            << error;
        ASSERT_NE(m_Manager->GetAssemblyImage(2), nullptr);

        CreateBehaviourManagers();
        g_DelayedCalls = static_cast<DelayedCallManager*>(Object::CreateByClassID(98, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kDelayedCallManager, g_DelayedCalls);
        g_Loop = new Loop;
        g_Loop->screen.SetPixelSize(320, 480);
        // The context keeps plain pointers into g_Loop, so g_Loop has to stay alive until the
        // context is cleared.
        SetPlayerLoopContext({&g_Loop->time, &g_Loop->input, &g_Loop->screen, nullptr, &g_Loop->phases});
        // Past the start-up frames, which do not advance the game clock.
        for (int i = 0; i < 3; ++i)
            RunFrame();
        // Throws away the markers of the warm-up frames. The log callback comes last for a similar
        // reason: start-up messages stay out of g_Log.
        JournalTake();
        SetPreLogCallback(&RecordLog);
    }

    // Users go before what they use. The log callback and the loop context are cleared before the
    // objects behind them are deleted, the runtime stops after the managers are gone, and the
    // class table is cleaned up once the objects have been destroyed.
    void TearDown() override
    {
        SetPreLogCallback(nullptr);
        SetPlayerLoopContext({});
        DestroySingleObject(g_DelayedCalls);
        delete g_Loop;
        DestroyBehaviourManagers();
        StopScriptingWithAssemblies(m_Manager);
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }

private:
    MonoManager* m_Manager = nullptr;
};

// Registers the environment during static initialisation, so no main function has to mention it.
// GoogleTest takes ownership of the object and deletes it.
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new CoroutineEnvironment);

// A parameter count of -1 matches a method of this name with any number of parameters.
MonoMethod* StaticMethod(MonoClass* klass, const char* name, int parameters)
{
    MonoMethod* method = mono_class_get_method_from_name(klass, name, parameters);
    EXPECT_NE(method, nullptr) << name;
    return method;
}
} // namespace

MonoClass* FixtureClass(const char* name) { return GetMonoManager().GetScriptingClass("QuarnTests.Coroutines", name); }
MonoClass* GlobalFixtureClass(const char* name) { return GetMonoManager().GetScriptingClass("", name); }

// Reuses the cached asset while its ID still resolves to a MonoScript. Otherwise it makes a new
// one and overwrites the stale entry.
MonoScript* ScriptFor(MonoClass* klass)
{
    auto it = g_Scripts.find(klass);
    if (it != g_Scripts.end())
        if (auto* script = DynamicCast<MonoScript>(LookupInstanceIDNoLock(it->second)))
            return script;
    MonoScript* script = CreateMonoScriptForClass(klass);
    g_Scripts[klass] = script->GetInstanceID();
    return script;
}

// Builds the object in the order the engine needs: components first, each script set on its
// component, then the awake call, and activation last. A caller that passes false gets an object
// that has been through the awake call but was not activated.
Quarn::GameObject* MakeGameObject(const char* name, std::initializer_list<MonoClass*> scripts, bool active)
{
    auto* go = static_cast<Quarn::GameObject*>(Object::CreateByClassID(1, 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    auto add = [go](int classID) {
        auto* component = static_cast<Quarn::Component*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        go->AddComponentToVector(component);
        return component;
    };
    add(Transform::kClassID);
    for (MonoClass* klass : scripts)
        static_cast<MonoBehaviour*>(add(MonoBehaviour::kClassID))->SetScript(PPtr<MonoScript>(ScriptFor(klass)));
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (active)
        go->Activate();
    return go;
}

// The index counts script components and skips the others. With a transform at position 0 and one
// script at position 1, index 0 gives the component at position 1 and index 1 gives null.
MonoBehaviour* ScriptComponent(Quarn::GameObject& go, int index)
{
    int seen = 0;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (auto* behaviour = DynamicCast<MonoBehaviour>(&go.GetComponentAtIndex(i)))
            if (seen++ == index)
                return behaviour;
    return nullptr;
}

void DestroyGameObject(Quarn::GameObject* go) { DestroyTestHierarchy(go); }

// A managed string is a reference type, so the argument slot holds the object pointer itself and
// not the address of a variable.
void JournalAdd(const char* entry)
{
    void* arguments[] = {CStringToScriptingString(entry)};
    CallStatic(FixtureClass("Journal"), "Add", arguments);
}

std::string JournalTake() { return ScriptingStringToCpp(reinterpret_cast<MonoString*>(CallStatic(FixtureClass("Journal"), "Take"))); }

// The clock moves before the loop runs, so the frame already sees the new time. The hooks are
// cleared afterwards because they often capture a test's locals by reference and must not run in a
// later frame.
void RunFrame(double seconds, const FrameHooks& hooks)
{
    g_Hooks = hooks;
    g_Loop->clock.now += seconds;
    PlayerLoop();
    g_Hooks = {};
}

// The journal is taken after each frame to keep the frames apart. Text written before the call and
// not yet taken ends up in the first entry.
std::vector<std::string> RunFrames(int count, double seconds)
{
    std::vector<std::string> frames;
    for (int i = 0; i < count; ++i)
    {
        RunFrame(seconds);
        frames.push_back(JournalTake());
    }
    return frames;
}

// For a C# iterator method this just creates the enumerator. Its body does not run until something
// steps it.
ScriptingObjectPtr CallForResult(MonoBehaviour& behaviour, const char* method)
{
    ScriptingMethodPtr m = GetMonoManager().GetScriptingMethodRegistry().FindMethod(behaviour.GetScriptClass(), method);
    EXPECT_NE(m, nullptr) << method;
    ScriptingInvocation invocation(m);
    invocation.object = behaviour.GetInstance();
    return invocation.InvokeNoException();
}

// Passing the method along with the result ties the coroutine to a name that StopCoroutine can
// match. The answer is null if the coroutine ends within its first step.
Coroutine* StartMethod(MonoBehaviour& behaviour, const char* method)
{
    ScriptingMethodPtr m = GetMonoManager().GetScriptingMethodRegistry().FindMethod(behaviour.GetScriptClass(), method);
    EXPECT_NE(m, nullptr) << method;
    ScriptingInvocation invocation(m);
    invocation.object = behaviour.GetInstance();
    ScriptingObjectPtr result = invocation.InvokeNoException();
    return behaviour.TryCreateCoroutine(m, result);
}

// For a field of reference type Mono expects the object pointer itself, so null clears the field.
// SetFloatField passes an address instead, as value types require.
void SetField(MonoBehaviour& behaviour, const char* field, ScriptingObjectPtr value)
{
    MonoClassField* f = mono_class_get_field_from_name(behaviour.GetScriptClass(), field);
    ASSERT_NE(f, nullptr) << field;
    mono_field_set_value(behaviour.GetInstance(), f, value);
}

void SetFloatField(MonoBehaviour& behaviour, const char* field, float value)
{
    MonoClassField* f = mono_class_get_field_from_name(behaviour.GetScriptClass(), field);
    ASSERT_NE(f, nullptr) << field;
    mono_field_set_value(behaviour.GetInstance(), f, &value);
}

// A caller that passes an exception slot receives the exception and judges it alone. Without one,
// a thrown exception fails the test.
ScriptingObjectPtr CallStatic(MonoClass* klass, const char* method, void** arguments, ScriptingObjectPtr* exception)
{
    MonoMethod* m = StaticMethod(klass, method, -1);
    ScriptingObjectPtr local = nullptr;
    ScriptingObjectPtr* slot = exception ? exception : &local;
    ScriptingObjectPtr result = mono_runtime_invoke(m, nullptr, arguments, slot);
    if (!exception)
    {
        EXPECT_EQ(local, nullptr) << method;
    }
    return result;
}

// Swapping with an empty vector returns the entries and clears the buffer in one step.
std::vector<std::string> TakeLog()
{
    std::vector<std::string> log;
    log.swap(g_Log);
    return log;
}
} // namespace CoroutineTest
