// Script components over the real runtime and object model: the engine module as entry 0 and
// the behaviour fixtures as entry 2; the scripts note every call in a journal through an
// internal call of this program.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Animation/AnimationCurveBinding.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameCodePlayerLoop.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <signal.h>
#include <vector>

using Quarn::GameObject;

namespace
{
// The calls noted by scripts since the last TakeJournal, in call order. Scripts reach it through
// HostNote.
std::vector<std::string> g_Journal;
// One script asset per class name, made at first use and shared by all tests. Because a class maps
// to a single MonoScript, tests can compare script pointers with what ScriptFor returns.
std::map<std::string, MonoScript*> g_Scripts;
// Instance IDs of every object made by Spawn, including those that scripts spawn. IDs are kept
// instead of pointers because many tests destroy their objects: a stale ID looks up to null, a
// stale pointer would dangle.
std::vector<int> g_GameObjects;

// Finds the fixture class by its short name in the fixtures' namespace and wraps it in a script
// asset on the first request. Later requests return the same asset without asking the runtime
// again.
MonoScript* ScriptFor(const std::string& className)
{
    auto it = g_Scripts.find(className);
    if (it != g_Scripts.end())
        return it->second;
    MonoClass* klass = GetMonoManager().GetScriptingClass("QuarnTests.Behaviours", className.c_str());
    EXPECT_NE(klass, nullptr) << className;
    MonoScript* script = CreateMonoScriptForClass(klass);
    g_Scripts[className] = script;
    return script;
}

// Goes from the managed instance to its native component, checked against the class ID. The host
// calls below test the result for null before using it, since a script can call in after its
// component is gone.
MonoBehaviour* BehaviourOf(MonoObject* instance)
{
    return static_cast<MonoBehaviour*>(ScriptingWrapperGetCheckedCachedPtr(instance, MonoBehaviour::kClassID));
}

// A game object with a transform; with a script component of the class unless empty.
GameObject* Spawn(const std::string& name, const std::string& scriptClass, bool active = true)
{
    // The object gets its active state before the script component is added. For an active object
    // Awake and OnEnable therefore run inside AddComponent, and their journal entries exist by the
    // time Spawn returns; an inactive object gets neither.
    GameObject* go = CreateGameObjectWithHideFlags(name.c_str(), active, 0, {"Transform"});
    // Recorded before the component is added, so cleanup knows the object whatever the script's
    // Awake does.
    g_GameObjects.push_back(go->GetInstanceID());
    if (!scriptClass.empty())
    {
        std::string error;
        // A null result counts as a failure here, so a script whose Awake destroys its own object
        // can't be spawned this way; the test for that case calls AddComponent itself.
        EXPECT_NE(AddComponent(*go, MonoBehaviour::kClassID, ScriptFor(scriptClass), &error), nullptr) << error;
    }
    return go;
}

// Spawn adds at most one script component, so the exact-class search has one candidate. The cast
// relies on the class ID that was searched for.
MonoBehaviour* ScriptOf(GameObject& go)
{
    return static_cast<MonoBehaviour*>(go.FindComponentExact(MonoBehaviour::kClassID));
}

// --- The host's internal calls -----------------------------------------------------------
void HostNote(MonoString* entry) { g_Journal.push_back(ScriptingStringToCpp(entry)); }
// Runs nested inside the script's own call: the new object has been through Awake and OnEnable
// before control returns to the script that asked for it. The class name also serves as the
// object's name.
void HostSpawn(MonoString* scriptClass)
{
    const std::string name = ScriptingStringToCpp(scriptClass);
    Spawn(name, name);
}
// Destroys the object at once, in the middle of the calling script's method. When control returns
// to the engine's dispatch, the component that was being called may no longer exist; several tests
// below depend on exactly this.
void HostDestroyGameObject(MonoObject* behaviour)
{
    if (MonoBehaviour* b = BehaviourOf(behaviour))
        DestroyObjectChecked(b->GetGameObjectPtr(), false);
}
// The managed boolean is a byte and is turned into a C++ bool by comparison with zero. Switching
// off may call the script's OnDisable before this returns.
void HostSetEnabled(MonoObject* behaviour, MonoBoolean enabled)
{
    if (MonoBehaviour* b = BehaviourOf(behaviour))
        b->SetEnabled(enabled != 0);
}

int32_t HostTagIndex(MonoString* tag) { return TagNameToIndex(ScriptingStringToCpp(tag)); }

// As the generated boundary of every internal call does: a raise leaves the body through a
// C++ exception, with the managed exception already pending.
void HostInvoke(MonoObject* behaviour, MonoString* method, float delay, float repeatRate)
{
    try
    {
        // A refused repeat rate is one such raise. The catch has nothing to do, since the pending
        // managed exception reaches the script once the call returns, as the InvokePingRepeating
        // test shows.
        if (MonoBehaviour* b = BehaviourOf(behaviour))
            InvokeDelayed(*b, method, delay, repeatRate);
    }
    catch (const ScriptingPendingException&)
    {
    }
}

// Reads the event the GUI manager is dispatching at this moment, so it has a meaning inside an
// OnGUI call.
int32_t HostGUIEventType() { return GetGUIState().GetEvent().type; }
void HostUseGUIEvent() { GetGUIState().GetEvent().Use(); }

// Registers the engine's calls and then those of the fixtures. Each string has to match the
// managed namespace, class and method, and each function the managed signature: the cast to a
// plain pointer removes any check by the compiler, so a changed parameter must be changed on both
// sides.
void RegisterInternalCalls()
{
    RegisterAllInternalCalls_QuarnEngine();
    mono_add_internal_call("QuarnTests.Behaviours.Host::Note", reinterpret_cast<const void*>(&HostNote));
    mono_add_internal_call("QuarnTests.Behaviours.Host::Spawn", reinterpret_cast<const void*>(&HostSpawn));
    mono_add_internal_call("QuarnTests.Behaviours.Host::DestroyGameObject", reinterpret_cast<const void*>(&HostDestroyGameObject));
    mono_add_internal_call("QuarnTests.Behaviours.Host::SetEnabled", reinterpret_cast<const void*>(&HostSetEnabled));
    mono_add_internal_call("QuarnTests.Behaviours.Host::TagIndex", reinterpret_cast<const void*>(&HostTagIndex));
    mono_add_internal_call("QuarnTests.Behaviours.Host::Invoke", reinterpret_cast<const void*>(&HostInvoke));
    mono_add_internal_call("QuarnTests.Behaviours.Host::GUIEventType", reinterpret_cast<const void*>(&HostGUIEventType));
    mono_add_internal_call("QuarnTests.Behaviours.Host::UseGUIEvent", reinterpret_cast<const void*>(&HostUseGUIEvent));
}

// Starts the object model and the scripting runtime once for the whole program; all tests share
// the loaded assemblies. State that belongs to one test is kept in the ScriptComponents fixture
// instead.
class BehaviourEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Classes that the tests create, by ID or by name, are registered here together with their
        // base classes. A test that needs another native class has to add it to this list.
        StartObjectModel([] {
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
        // Sets up the table into which the fixture later puts its DelayedCallManager.
        InitializeGlobalManagerTable();

        std::string error;
        // The position in the list is the assembly's entry number. The empty name keeps entry 1
        // free, so that the fixtures land at entry 2, which the next check confirms.
        ASSERT_TRUE(StartScriptingWithAssemblies(QUARN_DATA_PATH, {"QuarnEngine.dll", "", "BehaviourFixtures.dll"}, &RegisterInternalCalls, m_Manager, error))
            << error;
        ASSERT_NE(m_Manager->GetAssemblyImage(2), nullptr);
    }

    void TearDown() override
    {
        // Scripting goes first, while the native classes its components belong to are still
        // registered; the static shutdown callbacks run last.
        StopScriptingWithAssemblies(m_Manager);
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }

private:
    // Set when scripting starts and handed back to stop it.
    MonoManager* m_Manager = nullptr;
};

// Initialising this variable registers the environment before main runs the tests. Nothing reads
// it, hence the attribute; googletest owns the object and deletes it.
[[maybe_unused]] const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new BehaviourEnvironment);

// The delayed calls' time and frame number. They stand still until RunFrame moves them, so no test
// depends on real time.
double g_Time = 0.0;
int g_Frame = 0;

// Gives each test a fresh clock, a fresh DelayedCallManager and an empty journal, and destroys the
// spawned objects afterwards. Most tests follow one pattern: spawn, run frames or single phases,
// then compare the journal with the exact list of calls.
class ScriptComponents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Time = 1.0;
        g_Frame = 1;
        // The clock's functions read the globals above, so a change to g_Time is seen by the next
        // delayed pass without installing the clock again.
        SetDelayedCallClock({[] { return g_Time; }, [] { return g_Frame; }});
        // A new manager per test means that no scheduled Start, Invoke or destruction carries over
        // from the test before.
        m_DelayedCalls = static_cast<DelayedCallManager*>(Object::CreateByClassID(98, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kDelayedCallManager, m_DelayedCalls);
        g_Journal.clear();
    }

    void TearDown() override
    {
        {
            // Destruction calls OnDisable and OnDestroy, and whatever these log is swallowed here,
            // since it belongs to no assertion.
            LogCapture quiet;
            // Objects that a test or a destroyed parent already took away look up to null and are
            // skipped. The walk needs the list to stay as it is, so a fixture script must not
            // spawn objects from OnDisable or OnDestroy.
            for (int id : g_GameObjects)
                if (auto* go = DynamicCast<GameObject>(LookupInstanceID(id)))
                    DestroyObjectChecked(go, false);
        }
        g_GameObjects.clear();
        // The manager goes after the game objects, so it outlives the components whose calls it
        // may still hold.
        DestroySingleObject(m_DelayedCalls);
        SetDelayedCallClock({});
        g_Journal.clear();
    }

    // One frame of the player loop's game-code phases.
    static void RunFrame()
    {
        // The startup pass runs the Start calls scheduled since the last frame, so a component
        // spawned between frames gets Start before its first Update.
        RunDelayedCalls(kRunStartupFrame);
        RunDelayedCalls(kRunFixedFrameRate);
        RunFixedUpdateBehaviours();
        RunUpdateBehaviours();
        // Picks up components added during the update phase: with SpawnsInUpdate, Child.Start
        // comes from this pass in the same frame, and Child.Update follows in the next frame.
        RunDelayedCalls(kRunDynamicFrameRate);
        RunLateUpdateBehaviours();
        RunDelayedCalls(kRunDynamicFrameRate);
        // Time moves at the end, so all phases of a frame see the same value: the first frame runs
        // at 1.0, the second at 1.02.
        g_Time += 0.02;
        ++g_Frame;
    }

    static std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> out;
        // The swap empties the journal, so each comparison covers just the calls since the
        // previous one. Calling this and ignoring the result discards the entries of a test's
        // preparation.
        out.swap(g_Journal);
        return out;
    }

    DelayedCallManager* m_DelayedCalls = nullptr;
};

using Journal = std::vector<std::string>;

// Child is spawned from inside Spawner.Awake, so its Awake and OnEnable are nested there and
// finish before Spawner.OnEnable. Starts and updates then follow the order Spawner, Child.
TEST_F(ScriptComponents, ObjectsCreatedInAwakeAreAwokenAndEnabledBeforeTheirCreatorIsEnabled)
{
    Spawn("Spawner", "Spawner");
    EXPECT_EQ(TakeJournal(), (Journal{"Spawner.Awake", "Child.Awake", "Child.OnEnable", "Spawner.OnEnable"}));
    RunFrame();
    // Start runs in the first delayed pass, in the order the starts were scheduled, before Update.
    EXPECT_EQ(TakeJournal(), (Journal{"Spawner.Start", "Child.Start", "Spawner.Update", "Child.Update"}));
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"Spawner.Update", "Child.Update"}));
}

// The second frame has no further Child.Start: the pass after the first Update has already done
// it.
TEST_F(ScriptComponents, AComponentAddedDuringUpdateStartsAfterUpdateAndUpdatesFromTheNextFrame)
{
    Spawn("Spawner", "SpawnsInUpdate");
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"SpawnsInUpdate.Update", "Child.Awake", "Child.OnEnable", "Child.Start"}));
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"SpawnsInUpdate.Update", "Child.Update"}));
}

// Thrower notes its Update before it throws, so two frames give two entries each for Thrower and
// Counter. This proves both that the walk goes on past the exception and that the thrower stays
// listed for the next frame.
TEST_F(ScriptComponents, AnExceptionInUpdateIsLoggedWithItsStackTraceAndTheNextComponentStillRuns)
{
    Spawn("Thrower", "Thrower");
    GameObject* counter = Spawn("Counter", "Counter");
    LogCapture log;
    RunFrame();
    RunFrame();
    const std::string text = log.Text();
    EXPECT_NE(text.find("InvalidOperationException: Update failed on purpose"), std::string::npos) << text;
    // Fail and Update must both appear: the trace covers the frame that threw and its caller.
    EXPECT_NE(text.find("Thrower.Fail"), std::string::npos) << text;
    EXPECT_NE(text.find("Thrower.Update"), std::string::npos) << text;
    EXPECT_NE(text.find("Behaviours.cs:"), std::string::npos) << text; // the source position of the throwing frame
    EXPECT_EQ(TakeJournal(), (Journal{"Thrower.Update", "Counter.Update", "Thrower.Update", "Counter.Update"}));
    EXPECT_TRUE(ScriptOf(*counter)->GetEnabled());
}

// Walks through the three ways to leave the running state: the component's own flag, deactivating
// the game object, and destruction. A frame is run after the first two to show that no Update
// slips through.
TEST_F(ScriptComponents, DisablingAndDestroyingCallOnDisableThenOnDestroy)
{
    GameObject* go = Spawn("Life", "Lifecycle");
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.Awake", "Lifecycle.OnEnable", "Lifecycle.Start", "Lifecycle.Update"}));

    // The frame between the two switches adds nothing to the journal, which is why OnDisable is
    // followed directly by OnEnable below.
    ScriptOf(*go)->SetEnabled(false);
    RunFrame();
    ScriptOf(*go)->SetEnabled(true);
    RunFrame();
    // Awake and Start belong to the component: they do not run again.
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.OnDisable", "Lifecycle.OnEnable", "Lifecycle.Update"}));

    go->Deactivate(0);
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.OnDisable"}));
    go->Activate();
    // No frame runs between activation and destruction, so no Update appears between OnEnable and
    // OnDisable.
    DestroyObjectChecked(go, false);
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.OnEnable", "Lifecycle.OnDisable", "Lifecycle.OnDestroy"}));
    RunFrame();
    EXPECT_TRUE(TakeJournal().empty());
}

// Runs the update phase without the startup pass before it. The dispatch then has to start the
// component itself, and the Start still scheduled for the next frame must find that done and do
// nothing.
TEST_F(ScriptComponents, AnUpdateBeforeTheDelayedStartStartsTheComponentOnce)
{
    Spawn("Life", "Lifecycle");
    TakeJournal();
    RunUpdateBehaviours();
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.Start", "Lifecycle.Update"}));
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.Update"}));
}

// This kind has no game object, so the calls that AddComponent would cause are made by hand:
// SetScript creates the managed instance, and AwakeAfterLoad runs Awake and OnEnable.
TEST_F(ScriptComponents, AScriptableObjectKindIsAwokenAndEnabledAtItsAwakeAndDisabledBeforeItIsDestroyed)
{
    auto* behaviour = static_cast<MonoBehaviour*>(Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScript(PPtr<MonoScript>(ScriptFor("Settings")));
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(behaviour->GetScriptType(), kScriptTypeScriptableObjectDerived);
    behaviour->SetName("settings");
    EXPECT_STREQ(behaviour->GetName(), "settings");
    behaviour->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(TakeJournal(), (Journal{"Settings.Awake", "Settings.OnEnable"}));
    EXPECT_TRUE(behaviour->WillUnloadScriptableObject());
    EXPECT_EQ(TakeJournal(), (Journal{"Settings.OnDisable"}));
    DestroyObjectChecked(behaviour, false);
    // Destruction calls OnDisable again although WillUnloadScriptableObject has already called it;
    // the expected list fixes this second call.
    EXPECT_EQ(TakeJournal(), (Journal{"Settings.OnDisable", "Settings.OnDestroy"}));
}

// OnDisable and OnDestroy are the counterparts of OnEnable and Awake. Neither of those ran, so
// destruction stays silent too.
TEST_F(ScriptComponents, AGameObjectThatWasNeverActiveGetsNoCallsAtAll)
{
    GameObject* go = Spawn("Inactive", "Lifecycle", false);
    RunFrame();
    DestroyObjectChecked(go, false);
    EXPECT_TRUE(TakeJournal().empty());
}

// The component is switched off while its Start is still scheduled. The first frame must run
// neither Start nor Update; after enabling, Start comes once, followed by one Update for each of
// the two frames.
TEST_F(ScriptComponents, DisablingBeforeTheDelayedStartSkipsStartUntilEnabledAgain)
{
    GameObject* go = Spawn("Life", "Lifecycle");
    ScriptOf(*go)->SetEnabled(false);
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.Awake", "Lifecycle.OnEnable", "Lifecycle.OnDisable"}));
    ScriptOf(*go)->SetEnabled(true);
    RunFrame();
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.OnEnable", "Lifecycle.Start", "Lifecycle.Update", "Lifecycle.Update"}));
}

TEST_F(ScriptComponents, AnAwakeThatThrowsDisablesTheComponent)
{
    // Spawn runs Awake, so the capture must begin before it.
    LogCapture log;
    GameObject* go = Spawn("Fails", "AwakeThrows");
    RunFrame();
    // OnDisable appears without an OnEnable before it: the failed Awake switches the component
    // off, and no later call of the usual sequence follows.
    EXPECT_EQ(TakeJournal(), (Journal{"AwakeThrows.OnDisable"}));
    EXPECT_FALSE(ScriptOf(*go)->GetEnabled());
    EXPECT_TRUE(log.Contains("Awake failed on purpose"));
}

// The script asks for the destruction of its object while that destruction is under way. The
// nested request must be turned down with a message; carrying it out would destroy the object
// twice, and OnDestroy would be noted again.
TEST_F(ScriptComponents, DestroyingAgainFromOnDestroyIsRefused)
{
    GameObject* go = Spawn("Again", "DestroysAgain");
    LogCapture log;
    DestroyObjectChecked(go, false);
    EXPECT_EQ(TakeJournal(), (Journal{"DestroysAgain.OnDestroy"}));
    EXPECT_TRUE(log.Contains("Destroying object multiple times")) << log.Text();
}

TEST_F(ScriptComponents, AMainThatDestroysItsGameObjectStopsTheDispatch)
{
    GameObject* go = Spawn("Gone", "DestroysInStart");
    // The ID is taken beforehand, because the pointer is invalid once Main has run.
    const int id = go->GetInstanceID();
    // The per-frame call reaches the component before any delayed pass: it starts it itself.
    RunUpdateBehaviours();
    EXPECT_EQ(TakeJournal(), (Journal{"DestroysInStart.Main"}));
    EXPECT_EQ(LookupInstanceID(id), nullptr);
    RunFrame();
    EXPECT_TRUE(TakeJournal().empty());
}

// The component takes itself out of the update list while the list is being walked. Counter, the
// next entry, must still be called in that same frame: the first frame gives the first three
// entries, the second just the last.
TEST_F(ScriptComponents, AComponentDisabledInItsUpdateLeavesTheListAtOnce)
{
    GameObject* go = Spawn("Off", "DisablesInUpdate");
    Spawn("Counter", "Counter");
    RunFrame();
    RunFrame();
    EXPECT_EQ(TakeJournal(),
              (Journal{"DisablesInUpdate.Update", "DisablesInUpdate.OnDisable", "Counter.Update", "Counter.Update"}));
    EXPECT_FALSE(ScriptOf(*go)->GetEnabled());
}

// The result tells whether a receiver was found. A missing method is an ordinary false and logs
// nothing, and an inactive game object receives nothing even though its script has the method.
TEST_F(ScriptComponents, SendMessageReachesScriptComponentsThatHaveTheMethod)
{
    GameObject* go = Spawn("Receiver", "Receiver");
    GameObject* other = Spawn("Other", "Counter");
    {
        LogCapture quiet;
        EXPECT_TRUE(SendMessageToGameObject(*go, "Ping", nullptr));
        EXPECT_FALSE(SendMessageToGameObject(*other, "Ping", nullptr));
        EXPECT_FALSE(SendMessageToGameObject(*go, "NoSuchMethod", nullptr));
        EXPECT_TRUE(quiet.Text().empty()) << quiet.Text();
    }
    EXPECT_EQ(TakeJournal(), (Journal{"Ping"}));
    go->Deactivate(0);
    EXPECT_FALSE(SendMessageToGameObject(*go, "Ping", nullptr));
    EXPECT_TRUE(TakeJournal().empty());
}

// The lookup of the tag fails in native code beneath HostTagIndex. The journal entry shows that
// the failure arrived in the script as a managed exception that it could catch and print.
TEST_F(ScriptComponents, AnUnknownTagLookedUpByAScriptRaisesAQuarnException)
{
    GameObject* go = Spawn("Receiver", "Receiver");
    EXPECT_TRUE(SendMessageToGameObject(*go, "LookUpTag", nullptr));
    EXPECT_EQ(TakeJournal(), (Journal{"QuarnException Tag: NoSuchTag is not defined!"}));
}

// Copies a native value into a new managed object of the named System type. The name and the value
// must agree in size, such as "Int32" with int32_t, since the runtime copies as many bytes as the
// type has. The cast drops const because the runtime's function takes a plain pointer.
MonoObject* Box(const char* className, const void* value)
{
    MonoClass* klass = mono_class_from_name(mono_get_corlib(), "System", className);
    return mono_value_box(mono_domain_get(), klass, const_cast<void*>(value));
}

// Each row sends one boxed value to one method of Receiver and checks what arrived or what was
// logged. The rows cover numeric conversions, values passed on unchanged, and calls refused
// because the number of parameters doesn't fit.
TEST_F(ScriptComponents, TheOptionalArgumentIsConvertedToTheParameter)
{
    GameObject* go = Spawn("Receiver", "Receiver");
    const int32_t seven = 7;
    const float twoAndAHalf = 2.5f;
    const float minusTwoPointNine = -2.9f;
    const double oneAndAQuarter = 1.25;
    const float tooLarge = 3.0e9f;
    const double tooSmall = -1.0e300;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const MonoBoolean yes = 1;
    // Has the layout of the engine's Vector3, three floats in a row, so that it can be boxed as
    // one.
    struct Vec3
    {
        float x, y, z;
    } vector{1.5f, -2.0f, 0.0f};
    MonoClass* vector3 = GetMonoManager().GetEngineClass("Vector3");
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), 3);
    // A script instance from a second object, to be passed as an argument of a behaviour type.
    MonoObject* counterInstance = ScriptOf(*Spawn("Counter", "Counter"))->GetInstance();

    struct Case
    {
        const char* method;
        MonoObject* value;
        const char* noted;  // the journal entry, or null when nothing runs
        const char* logged; // part of the error, or null when nothing is logged
    };
    const Case cases[] = {
        {"TakeInt", Box("Int32", &seven), "int 7", nullptr},
        {"TakeInt", Box("Single", &minusTwoPointNine), "int -2", nullptr}, // truncated toward zero
        {"TakeInt", Box("Double", &oneAndAQuarter), "int 1", nullptr},
        // Beyond the int range: the nearest end of it; NaN: 0.
        {"TakeInt", Box("Single", &tooLarge), "int 2147483647", nullptr},
        {"TakeInt", Box("Double", &tooSmall), "int -2147483648", nullptr},
        {"TakeInt", Box("Single", &notANumber), "int 0", nullptr},
        {"TakeFloat", Box("Single", &twoAndAHalf), "float 2.5", nullptr},
        {"TakeFloat", Box("Int32", &seven), "float 7", nullptr},
        {"TakeFloat", Box("Double", &oneAndAQuarter), "float 1.25", nullptr},
        {"TakeDouble", Box("Int32", &seven), "double 7", nullptr},
        {"TakeDouble", Box("Single", &twoAndAHalf), "double 2.5", nullptr},
        {"TakeBool", Box("Boolean", &yes), "bool True", nullptr},
        {"TakeString", reinterpret_cast<MonoObject*>(mono_string_new(mono_domain_get(), "text")), "string text", nullptr},
        {"TakeObject", Box("Int32", &seven), "object 7", nullptr},
        {"TakeBehaviour", counterInstance, "behaviour Counter", nullptr},
        {"TakeVector", mono_value_box(mono_domain_get(), vector3, &vector), "vector 1.5 -2", nullptr},
        // No conversion of the engine's own: the managed side invokes it by reflection.
        {"TakeArray", reinterpret_cast<MonoObject*>(array), "array 3", nullptr},
        {"TakeInt", nullptr, nullptr, "Calling function TakeInt with no parameters but the function requires 1."},
        {"TakeTwo", Box("Int32", &seven), nullptr, "Calling function TakeTwo with 1 parameter but the function requires 2."},
        {"Ping", Box("Int32", &seven), "Ping", nullptr}, // the value of a parameterless method is ignored
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        LogCapture log;
        MonoBehaviour* behaviour = ScriptOf(*go);
        ScriptingMethodPtr method = behaviour->FindMethod(c.method);
        ASSERT_NE(method, nullptr);
        // Called directly on the component, not through SendMessageToGameObject, so the row tests
        // the conversion of the argument and its errors alone.
        behaviour->CallMethodAndStartCoroutine(method, c.value);
        // A row without an expected entry demands an empty journal, which proves that the refused
        // call never reached the script.
        EXPECT_EQ(TakeJournal(), c.noted ? Journal{c.noted} : Journal{});
        if (c.logged)
        {
            // The error has a common first part naming method and class, and a reason that differs
            // by row; both are required.
            EXPECT_TRUE(log.Contains(std::string("Failed to call function ") + c.method + " of class Receiver")) << log.Text();
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        else
            EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
}

// A call into the runtime from a thread it does not know aborts inside it, and the runtime's
// handler of that abort ends the process with status 0: the test would end as a pass. An exit
// while such a call runs is made a failure.
std::atomic<bool> g_InUnattachedCall{false};
// Runs as an exit handler and turns an exit in the middle of a marked call into status 1. It
// leaves through _Exit, because calling exit again from a handler is not allowed. The flag is
// atomic since the exit may come from the other thread.
void FailAnExitDuringTheUnattachedCall()
{
    if (g_InUnattachedCall)
    {
        std::fputs("The process ended during a call from a thread not attached to the runtime\n", stderr);
        std::_Exit(1);
    }
}

// An abort ends the process by its signal whichever thread it comes from: on a thread the
// runtime does not know, the runtime's own crash report used to exit with status 0.
TEST_F(ScriptComponents, AnAbortEndsTheProcessByItsSignalOnAThreadTheRuntimeDoesNotKnow)
{
    // The statement runs in a child process, which has to die by SIGABRT; an ordinary exit with
    // any status fails the test. The text is matched against what the child wrote to its error
    // output.
    EXPECT_EXIT(std::thread([] { std::abort(); }).join(), testing::KilledBySignal(SIGABRT),
                "not attached to the scripting runtime");
}

TEST_F(ScriptComponents, AThreadNotAttachedToTheRuntimeCallsNoMethodWithOrWithoutAValue)
{
    // A static initialiser, so the handler is registered once even if the test is repeated in one
    // process. Zero means that the registration worked.
    static const int registered = std::atexit(FailAnExitDuringTheUnattachedCall);
    ASSERT_EQ(registered, 0);
    GameObject* go = Spawn("Receiver", "Receiver");
    const int32_t seven = 7;
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), 3);
    struct Case
    {
        const char* method;
        MonoObject* value;
    };
    // No parameter, a value the engine converts, and one the managed side passes by reflection.
    const Case cases[] = {{"Ping", nullptr}, {"TakeInt", Box("Int32", &seven)}, {"TakeArray", reinterpret_cast<MonoObject*>(array)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        MonoBehaviour* behaviour = ScriptOf(*go);
        ScriptingMethodPtr method = behaviour->FindMethod(c.method);
        ASSERT_NE(method, nullptr);
        LogCapture log;
        // Starts as a non-null value that is never dereferenced. The null expected below can then
        // come from nothing but the call's return value.
        Coroutine* started = reinterpret_cast<Coroutine*>(1);
        // The flag is up for the duration of the foreign thread and no longer. The join makes sure
        // that the call has ended before the flag falls and the result is read.
        g_InUnattachedCall = true;
        std::thread([&] { started = behaviour->CallMethodAndStartCoroutine(method, c.value); }).join();
        g_InUnattachedCall = false;
        EXPECT_EQ(started, nullptr);
        EXPECT_TRUE(TakeJournal().empty());
        EXPECT_TRUE(log.Contains("Thread is not attached to scripting runtime")) << log.Text();
    }
}

// Allocates 3000 short-lived strings with a full collection after every thousand, so an instance
// held by an unprotected pointer would be lost or stale.
TEST_F(ScriptComponents, ScriptInstancesSurviveAFullCollection)
{
    GameObject* go = Spawn("Counter", "Counter");
    MonoBehaviour* behaviour = ScriptOf(*go);
    RunFrame();
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 1000; ++j)
            mono_string_new(mono_domain_get(), "garbage that moves the nursery along");
        mono_gc_collect(mono_gc_max_generation());
    }
    // The instance is asked for after the collections, since they may have moved it. The checks
    // then follow the link both ways: from instance to component, and from component to the same
    // instance without a new wrapper being made.
    MonoObject* instance = behaviour->GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(BehaviourOf(instance), behaviour);
    EXPECT_EQ(ScriptingWrapperGetInstanceID(instance), behaviour->GetInstanceID());
    EXPECT_EQ(GetOrCreateScriptingWrapper(behaviour), instance);
    RunFrame();
    MonoClassField* updates = mono_class_get_field_from_name(mono_object_get_class(instance), "updates");
    int32_t count = 0;
    mono_field_get_value(instance, updates, &count);
    // One Update before the collections and one after them. A count of 2 shows that the same
    // instance lived on; a recreated one would have counted 1.
    EXPECT_EQ(count, 2);
}

TEST_F(ScriptComponents, DestroyingTheComponentDisconnectsItsInstance)
{
    GameObject* go = Spawn("Counter", "Counter");
    MonoBehaviour* behaviour = ScriptOf(*go);
    // The handle keeps the managed instance alive, without pinning it, after the component has let
    // go of it. Without the handle there might be nothing left to examine.
    const uint32_t handle = mono_gchandle_new(behaviour->GetInstance(), false);
    DestroyObjectChecked(behaviour, false);
    MonoObject* instance = mono_gchandle_get_target(handle);
    // The managed object outlives its native half and must show it: no native pointer, instance ID
    // 0, and not alive for scripts that still hold it.
    EXPECT_EQ(ScriptingWrapperGetCachedPtr(instance), nullptr);
    EXPECT_EQ(ScriptingWrapperGetInstanceID(instance), 0);
    EXPECT_FALSE(IsNativeObjectAlive(instance));
    mono_gchandle_free(handle);
}

TEST_F(ScriptComponents, AnAssemblyReloadDropsEveryScriptInstance)
{
    GameObject* a = Spawn("A", "Counter");
    GameObject* b = Spawn("B", "Lifecycle");
    MonoObject* instance = ScriptOf(*a)->GetInstance();
    // The reload makes the components drop their instances, so the handle is what lets the test
    // look at the old one afterwards.
    const uint32_t handle = mono_gchandle_new(instance, false);
    MonoManagerReloadHooks hooks;
    FillMonoBehaviourReloadHooks(hooks);
    EXPECT_EQ(hooks.getComponentScript(ScriptOf(*b)), ScriptFor("Lifecycle"));
    // The hooks tell the manager how to deal with script components during a reload. They are
    // installed for this one call and replaced by empty ones right after it, so that other tests
    // don't inherit them.
    SetMonoManagerReloadHooks(hooks);
    {
        LogCapture log; // a second load in one process is reported
        EXPECT_TRUE(GetMonoManager().ReloadAssembly());
    }
    SetMonoManagerReloadHooks(MonoManagerReloadHooks());
    EXPECT_EQ(ScriptOf(*a)->GetInstance(), nullptr);
    EXPECT_EQ(ScriptOf(*b)->GetInstance(), nullptr);
    // The old managed object is cut off from its component as well, not just the other way round.
    EXPECT_EQ(ScriptingWrapperGetCachedPtr(mono_gchandle_get_target(handle)), nullptr);
    mono_gchandle_free(handle);
    // Drops whatever the reload itself made the scripts note; the checks that follow concern the
    // frame and the destruction after it.
    TakeJournal();
    RunFrame();
    DestroyObjectChecked(b, false);
    EXPECT_TRUE(TakeJournal().empty()); // unbound components call nothing
}

// From its third frame on, a component is called from what its dispatcher slot keeps: those
// calls still log exceptions and go on, and stop when the instance goes while the component
// stays listed.
TEST_F(ScriptComponents, UpdatesFromTheDispatchSlotLogExceptionsAndStopWhenTheInstanceGoes)
{
    Spawn("Thrower", "Thrower");
    GameObject* counter = Spawn("Counter", "Counter");
    {
        LogCapture log;
        // Four frames make two calls by the ordinary path and two from the slot. All four
        // exceptions must be in the log.
        for (int frame = 0; frame < 4; ++frame)
            RunFrame();
        const std::string text = log.Text();
        size_t thrown = 0;
        // Counts the occurrences of the message; each search starts one character after the last
        // hit, which moves the loop forward.
        for (size_t at = text.find("Update failed on purpose"); at != std::string::npos; at = text.find("Update failed on purpose", at + 1))
            ++thrown;
        EXPECT_EQ(thrown, 4u) << text;
    }
    // Two scripts times four frames: the exception costs neither of them a call.
    EXPECT_EQ(TakeJournal().size(), 8u);
    EXPECT_TRUE(ScriptOf(*counter)->IsAddedToManager());
    MonoManagerReloadHooks hooks;
    FillMonoBehaviourReloadHooks(hooks);
    SetMonoManagerReloadHooks(hooks);
    {
        LogCapture log; // a second load in one process is reported
        EXPECT_TRUE(GetMonoManager().ReloadAssembly());
    }
    SetMonoManagerReloadHooks(MonoManagerReloadHooks());
    EXPECT_TRUE(ScriptOf(*counter)->IsAddedToManager()); // still listed, its instance gone
    RunFrame();
    // The slot still belongs to a listed component, so this frame would use a stale instance if
    // the slot kept one past the reload.
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(ScriptComponents, EngineMessagesCarryTheirValueAndSkipDisabledComponentsWhenAsked)
{
    GameObject* go = Spawn("Receiver", "Receiver");
    const float force = 12.5f;
    uint32_t bits;
    // A message carries its simple value as 32 raw bits, and the kind says how to read them. The
    // float's bit pattern is copied; an ordinary conversion to an integer would turn 12.5 into 12
    // and arrive as a different number.
    std::memcpy(&bits, &force, sizeof(bits));
    MessageData jointBreak(kMessageValueFloat, bits);
    go->SendMessageAny(kJointBreak, jointBreak);
    MessageData none;
    go->SendMessageAny(kWillRenderObject, none);
    EXPECT_EQ(TakeJournal(), (Journal{"OnJointBreak 12.5", "OnWillRenderObject"}));

    // An object argument must be of the parameter's class.
    MessageData hit(kMessageValueControllerColliderHit, 0);
    // For this kind the argument is a managed object, whose address travels in the extra field
    // instead of the value.
    hit.extra = reinterpret_cast<uintptr_t>(ScriptOf(*Spawn("Counter", "Counter"))->GetInstance());
    go->SendMessageAny(kControllerColliderHit, hit);
    EXPECT_EQ(TakeJournal(), (Journal{"hit Counter"}));
    {
        LogCapture log;
        // A String is a valid managed object but no Behaviour. The class check has to refuse it
        // before the script is called, or the method would run with an argument of the wrong type.
        hit.extra = reinterpret_cast<uintptr_t>(mono_string_new(mono_domain_get(), "not a behaviour"));
        go->SendMessageAny(kControllerColliderHit, hit);
        EXPECT_TRUE(log.Contains("OnControllerColliderHit couldn't be called because the expected parameter Behaviour doesn't match "
                                 "String."))
            << log.Text();
        EXPECT_TRUE(TakeJournal().empty());
    }

    ScriptOf(*go)->SetEnabled(false);
    go->SendMessageAny(kJointBreak, jointBreak);
    go->SendMessageAny(kWillRenderObject, none);
    // Both messages were sent to the disabled component. The joint message still arrives, and the
    // render message is skipped: whether a disabled component is called depends on the message.
    EXPECT_EQ(TakeJournal(), (Journal{"OnJointBreak 12.5"}));
    // The bit is reported for a disabled component too.
    EXPECT_EQ(ScriptOf(*go)->GetSupportedMessages() & 16u, 16u);
}

// The script declares its parameters as plain objects. The raw bits must be boxed as the type the
// message kind stands for, and the noted type names Single, Int32 and Boolean show that this
// happened.
TEST_F(ScriptComponents, AMessageValueTakenAsAnObjectArrivesBoxed)
{
    GameObject* go = Spawn("Receiver", "TakesMessageValuesAsObjects");
    const float force = 12.5f;
    uint32_t bits;
    std::memcpy(&bits, &force, sizeof(bits));
    const struct
    {
        MessageIdentifier& message;
        MessageData data;
        const char* noted;
    } cases[] = {
        {kJointBreak, MessageData(kMessageValueFloat, bits), "OnJointBreak Single 12.5"},
        {kLevelWasLoaded, MessageData::FromInt(-3), "OnLevelWasLoaded Int32 -3"},
        {kApplicationPause, MessageData(kMessageValueBool, 1), "OnApplicationPause Boolean True"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        // A modifiable copy for the call, as the row itself is const.
        MessageData data = c.data;
        go->SendMessageAny(c.message, data);
        EXPECT_EQ(TakeJournal(), (Journal{c.noted}));
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
}

TEST_F(ScriptComponents, TwoDContactScriptsSetTheirGameObjectsSupportedMessageBits)
{
    // The 2D contact delivery sends collision messages only to game objects with bit 256 and
    // trigger messages only to those with bit 512.
    const struct
    {
        const char* script;
        uint32_t bits;
    } cases[] = {{"TakesCollisionExit2D", 256u}, {"TakesTriggerStay2D", 512u}, {"Counter", 0u}};
    for (const auto& c : cases)
    {
        GameObject* go = Spawn(c.script, c.script);
        // The mask 768 is 256 + 512, so each row also proves that the other bit is clear: the
        // collision script must show 256 and not 768.
        EXPECT_EQ(go->GetSupportedMessages() & 768u, c.bits) << c.script;
    }
}

// AddComponent runs Awake, and this Awake destroys the game object, new component included.
// Returning the component would hand out a dangling pointer, so the result must be null. From then
// on the test uses the saved ID and not the pointer.
TEST_F(ScriptComponents, AComponentWhoseAwakeDestroysItsGameObjectIsNotHandedBack)
{
    GameObject* go = Spawn("Gone", "");
    const int id = go->GetInstanceID();
    TakeJournal();
    std::string error;
    EXPECT_EQ(AddComponent(*go, MonoBehaviour::kClassID, ScriptFor("DestroysInAwake"), &error), nullptr);
    EXPECT_EQ(LookupInstanceID(id), nullptr);
    EXPECT_EQ(TakeJournal(), (Journal{"DestroysInAwake.Awake"}));
}

// Two scripts on one object could take the message. The first destroys the object during its call,
// so the sending must stop without touching the second, which is gone as well.
TEST_F(ScriptComponents, AMessageReceiverThatDestroysItsGameObjectEndsTheSending)
{
    GameObject* go = Spawn("Gone", "DestroysOnLevelLoad");
    std::string error;
    ASSERT_NE(AddComponent(*go, MonoBehaviour::kClassID, ScriptFor("Receiver"), &error), nullptr) << error;
    const int id = go->GetInstanceID();
    TakeJournal();
    MessageData level = MessageData::FromInt(3);
    go->SendMessageAny(kLevelWasLoaded, level);
    EXPECT_EQ(LookupInstanceID(id), nullptr);
    EXPECT_EQ(TakeJournal(), (Journal{"DestroysOnLevelLoad.OnLevelWasLoaded 3"}));
}

TEST_F(ScriptComponents, SettingTheSameMissingScriptWarns)
{
    GameObject* go = Spawn("Empty", "");
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(*go, MonoBehaviour::kClassID, ScriptFor("Counter"), &error));
    ASSERT_NE(behaviour, nullptr);
    {
        LogCapture log;
        // Assigning the script that is already set is silent as long as it exists.
        behaviour->SetScript(behaviour->GetScript());
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
    {
        // A reference that resolves to no script leaves the component unbound.
        LogCapture log;
        behaviour->SetScript(PPtr<MonoScript>());
        EXPECT_TRUE(log.Contains("The referenced script on this Behaviour is missing!")) << log.Text();
        EXPECT_EQ(behaviour->GetInstance(), nullptr);
        MessageData none;
        // An unbound component has no method table to ask, so it must answer that it handles no
        // message and contribute no message bits.
        EXPECT_FALSE(MonoBehaviour::CanHandleEngineMessage(behaviour, kJointBreak.messageID, none));
        EXPECT_EQ(behaviour->GetSupportedMessages(), 0u);
    }
    {
        LogCapture log;
        // The component is already without a script, and the warning must appear again all the
        // same: an unchanged reference isn't skipped when it is missing.
        behaviour->SetScript(PPtr<MonoScript>());
        EXPECT_TRUE(log.Contains("The referenced script on this Behaviour is missing!")) << log.Text();
    }
}

// The new script's list has no Child.Awake and no Child.Start. The component had been through both
// with the old script, and they aren't repeated for the new instance, which begins with OnEnable.
TEST_F(ScriptComponents, ChangingTheScriptOfARunningComponentDisablesTheOldInstanceAndEnablesTheNew)
{
    GameObject* go = Spawn("Life", "Lifecycle");
    RunFrame();
    TakeJournal();
    MonoBehaviour* behaviour = ScriptOf(*go);
    behaviour->SetScript(PPtr<MonoScript>(ScriptFor("Child")));
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.OnDisable", "Child.OnEnable", "Child.Update"}));
}

TEST_F(ScriptComponents, InvokeCallsTheNamedMethodOnceOrRepeatedly)
{
    GameObject* go = Spawn("Receiver", "Receiver");
    MonoBehaviour* behaviour = ScriptOf(*go);
    InvokeDelayed(*behaviour, mono_string_new(mono_domain_get(), "Ping"), 0.0f, 0.0f);
    // A name without a method must not disturb the others: nothing is noted for it, and the Ping
    // scheduled before it still runs.
    InvokeDelayed(*behaviour, mono_string_new(mono_domain_get(), "NoSuchMethod"), 0.0f, 0.0f);
    RunFrame();
    RunFrame();
    EXPECT_EQ(TakeJournal(), (Journal{"Ping"}));
    // The repeat interval of 0.01 is shorter than the frame step of 0.02, so at least one call
    // falls due in each frame. The check asks for two or more and leaves the exact number open.
    InvokeDelayed(*behaviour, mono_string_new(mono_domain_get(), "Ping"), 0.0f, 0.01f);
    RunFrame();
    RunFrame();
    EXPECT_GE(TakeJournal().size(), 2u);
    CancelInvokeAll(*behaviour);
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
    RunFrame();
    EXPECT_TRUE(TakeJournal().empty());
}

// The script calls Host.Invoke and notes the exception it gets. The rate is checked before
// anything is scheduled, so the manager must hold no call afterwards.
TEST_F(ScriptComponents, ARepeatRateAtOrBelowTheMinimumRaisesAndSchedulesNothing)
{
    GameObject* go = Spawn("Receiver", "Receiver");
    EXPECT_TRUE(SendMessageToGameObject(*go, "InvokePingRepeating", nullptr));
    EXPECT_EQ(TakeJournal(), (Journal{"QuarnException Invoke repeat rate has to be larger than 0.00001F)"}));
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
}

// The GUI manager calls OnGUI once per pass: the layout pass and input in the order the
// components were enabled, repaint in reverse. The first call starts the component. An
// exception is logged and the next component is still called; ExitGUI ends a call quietly and
// its used event still counts.
TEST_F(ScriptComponents, OnGUIRunsPerEventInEnableOrderAndReversedForRepaint)
{
    Spawn("First", "GUINoter");
    Spawn("Thrower", "GUIThrower");
    Spawn("Second", "GUINoter");
    TakeJournal();
    InputEvent key;
    key.type = InputEvent::kKeyDown;
    LogCapture log;
    GetGUIManager().DispatchEvent(key, true);
    // No frame has run yet, so each GUINoter starts right before its first OnGUI. The 8 marks the
    // layout pass, the 4 the key event; Thrower fails in both passes and Second is still reached.
    EXPECT_EQ(TakeJournal(), (Journal{"First.Start", "First.OnGUI 8", "Thrower.OnGUI 8", "Second.Start", "Second.OnGUI 8", "First.OnGUI 4",
                                      "Thrower.OnGUI 4", "Second.OnGUI 4"}));
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    GetGUIManager().DispatchEvent(repaint, false);
    // The layout pass before a repaint keeps the enable order; the repaint itself, marked 7, runs
    // backwards.
    EXPECT_EQ(TakeJournal(), (Journal{"First.OnGUI 8", "Thrower.OnGUI 8", "Second.OnGUI 8", "Second.OnGUI 7", "Thrower.OnGUI 7", "First.OnGUI 7"}));
    const std::string text = log.Text();
    EXPECT_NE(text.find("InvalidOperationException: OnGUI failed on purpose"), std::string::npos) << text;
    // An OnGUI that throws must still undo the nesting it opened; the depth would otherwise grow
    // with each failing call.
    EXPECT_EQ(GetGUIState().m_OnGUIDepth, 0) << "every GUI call was closed";
}

TEST_F(ScriptComponents, ExitGUIEndsAnOnGUIQuietlyAndItsUsedEventStopsTheOthers)
{
    Spawn("Exiter", "GUIExiter");
    Spawn("Later", "GUINoter");
    TakeJournal();
    InputEvent press;
    press.type = InputEvent::kMouseDown;
    LogCapture log;
    GetGUIManager().DispatchEvent(press, true);
    // Both scripts get the layout pass, since leaving through ExitGUI ends just one call. In the
    // press, marked 0, Exiter uses the event, and Later is therefore not called.
    EXPECT_EQ(TakeJournal(), (Journal{"Exiter.OnGUI 8", "Later.Start", "Later.OnGUI 8", "Exiter.OnGUI 0"}));
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());
    EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
}

TEST(InvokeRepeatRate, OnlyZeroOrMoreThanTheMinimumIsAccepted)
{
    EXPECT_TRUE(IsValidInvokeRepeatRate(0.0f));
    EXPECT_TRUE(IsValidInvokeRepeatRate(0.5f));
    EXPECT_FALSE(IsValidInvokeRepeatRate(0.000005f));
    // The minimum itself is refused, so the comparison is strict. Zero is a special case, a single
    // call without repetition.
    EXPECT_FALSE(IsValidInvokeRepeatRate(0.00001f));
    EXPECT_FALSE(IsValidInvokeRepeatRate(-1.0f));
}

// A destruction requested by a script happens in two steps: the target and its children are
// switched off immediately, and the objects go in a later delayed pass. In between the parent
// still exists, which is why its ID can be read after the request.
TEST_F(ScriptComponents, DestroyFromScriptsSwitchesTheTargetOffAtOnce)
{
    GameObject* parent = Spawn("Parent", "Lifecycle");
    GameObject* child = Spawn("Child", "Counter");
    child->QueryTransform()->SetParent(parent->QueryTransform());
    RunFrame();
    TakeJournal();
    DestroyObjectFromScripting(PPtr<Object>(parent), 0.0f);
    EXPECT_FALSE(ScriptOf(*parent)->GetEnabled());
    EXPECT_FALSE(ScriptOf(*child)->GetEnabled());
    // Counter was switched off too, as the flag above shows, but it notes no OnDisable.
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.OnDisable"}));
    const int parentID = parent->GetInstanceID();
    RunFrame();
    EXPECT_EQ(LookupInstanceID(parentID), nullptr);
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.OnDestroy"}));
}

TEST_F(ScriptComponents, TheScriptReferenceAndTheEnabledFlagTravelThroughTheTransfers)
{
    GameObject* go = Spawn("Life", "Lifecycle");
    MonoBehaviour* source = ScriptOf(*go);
    // Spawned components begin enabled, so a copy that reads false must have got the flag from the
    // data.
    source->SetEnabled(false);
    ByteArray bytes;
    {
        MemoryCacheWriter cacher(bytes);
        BinaryWriteTransfer transfer;
        transfer.Initialize(0).InitWrite(cacher);
        source->WriteTransfer(transfer);
        // Pushes what the writer still buffers into the byte array. It has to happen before the
        // cacher leaves its scope, or the end of the data would be missing.
        transfer.GetCachedWriter().CompleteWriting();
    }
    auto* copy = static_cast<MonoBehaviour*>(Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    {
        MemoryCacheReader cacher(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
        copy->ReadTransfer(transfer);
        transfer.GetCachedReader().Finish();
    }
    EXPECT_EQ(copy->GetScript(), source->GetScript());
    // The game object is stored as a reference, so the copy names the same object as the source
    // without having been added to it.
    EXPECT_EQ(copy->GetGameObjectInstanceID(), go->GetInstanceID());
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_TRUE(copy->HasPerObjectTypeTree());
    // The copy was not made by Spawn, so the fixture's cleanup doesn't know it.
    DestroySingleObject(copy);
}

// Switching the target off calls OnDisable, and the script destroys the object there at once. The
// request must notice that its target is gone and schedule nothing; the final frame shows that no
// leftover call touches it.
TEST_F(ScriptComponents, DestroyFromScriptsCopesWithATargetThatDestroysItselfWhenDisabled)
{
    GameObject* go = Spawn("Gone", "DestroysInOnDisable");
    const int id = go->GetInstanceID();
    TakeJournal();
    DestroyObjectFromScripting(PPtr<Object>(go), 0.0f);
    EXPECT_EQ(LookupInstanceID(id), nullptr);
    EXPECT_EQ(TakeJournal(), (Journal{"DestroysInOnDisable.OnDisable", "DestroysInOnDisable.OnDestroy"}));
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
    RunFrame();
}

// --- The enabled-flag animation binding ---------------------------------------------------

TEST_F(ScriptComponents, TheEnabledCurveSwitchesTheComponent)
{
    GameObject* go = Spawn("Life", "Lifecycle");
    TakeJournal();
    IAnimationBinding* binding = GetAnimationBindingRegistry().FindBinding(MonoBehaviour::kClassID, 24);
    ASSERT_NE(binding, nullptr);
    BoundProperty bound;
    bound.targetObject = ScriptOf(*go);
    EXPECT_EQ(binding->GetFloatValue(bound), 1.0f);
    const struct
    {
        float value;
        bool enabled;
    } cases[] = {{0.0005f, false}, {0.002f, true}, {-0.0005f, false}, {-0.002f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        binding->SetFloatValue(bound, c.value);
        EXPECT_EQ(ScriptOf(*go)->GetEnabled(), c.enabled) << c.value;
        EXPECT_EQ(binding->GetFloatValue(bound), c.enabled ? 1.0f : 0.0f);
    }
    // Through the behaviour's own switch: the usual messages follow.
    EXPECT_EQ(TakeJournal(), (Journal{"Lifecycle.OnDisable", "Lifecycle.OnEnable", "Lifecycle.OnDisable", "Lifecycle.OnEnable",
                                      "Lifecycle.OnDisable"}));
}

// Animation curves on script fields keep the field's offset and find the instance at each
// write: a collection that moves the instance in between does not misdirect the write.
TEST_F(ScriptComponents, AnimatedScriptFieldsAreWrittenAfterACollection)
{
    GameObject* go = Spawn("Fields", "AnimatedFields");
    MonoBehaviour* script = ScriptOf(*go);
    ASSERT_NE(script, nullptr);
    const int scriptID = script->GetScript().GetInstanceID();
    // Builds the curve's identity for one field path. The hash is computed last, because it has to
    // cover the fields set before it.
    auto bind = [&](const char* attribute, BoundCurve& bound) {
        CurveID id;
        id.classID = MonoBehaviour::kClassID;
        id.attribute = attribute;
        id.scriptInstanceID = scriptID;
        CalculateCurveIDHash(id);
        return BindCurveToTarget(id, *go->QueryTransform(), bound);
    };
    BoundCurve speed, flag, offsetY, count;
    ASSERT_TRUE(bind("speed", speed));
    EXPECT_EQ(speed.Kind(), uint32_t(kBindFloat));
    ASSERT_TRUE(bind("flag", flag));
    EXPECT_EQ(flag.Kind(), uint32_t(kBindBool));
    ASSERT_TRUE(bind("offset.y", offsetY));
    EXPECT_FALSE(bind("count", count)) << "only float and bool fields bind";
    // The variable is reused because a failed binding leaves nothing that is needed later.
    EXPECT_FALSE(bind("missing", count));
    // Garbage, then a full collection that may move the instance.
    for (int i = 0; i < 2000; ++i)
        mono_string_new_wrapper("garbage to move the heap along");
    mono_gc_collect(mono_gc_max_generation());
    EXPECT_TRUE(SetBoundCurveFloatValue(speed, 2.5f));
    // A bool field takes the float curve by a threshold: 0.0011 is already enough for true.
    EXPECT_TRUE(SetBoundCurveFloatValue(flag, 0.0011f));
    EXPECT_TRUE(SetBoundCurveFloatValue(offsetY, -4.0f));
    // Read the instance after the writes and the collection; an address taken earlier might no
    // longer be valid.
    MonoObject* instance = script->GetInstance();
    MonoClass* klass = mono_object_get_class(instance);
    float speedValue = 0;
    mono_field_get_value(instance, mono_class_get_field_from_name(klass, "speed"), &speedValue);
    EXPECT_EQ(speedValue, 2.5f);
    MonoBoolean flagValue = 0;
    mono_field_get_value(instance, mono_class_get_field_from_name(klass, "flag"), &flagValue);
    EXPECT_EQ(flagValue, 1);
    // The Vector3 field is read as a whole. Index 1 holds the y that the curve wrote, and x must
    // still be 0, which shows that the write hit the right component.
    float offset[3] = {0, 0, 0};
    mono_field_get_value(instance, mono_class_get_field_from_name(klass, "offset"), offset);
    EXPECT_EQ(offset[1], -4.0f);
    EXPECT_EQ(offset[0], 0.0f);
}

// The animator's registry finds script fields by the hash of their path in a table built once
// per script class, keeps their offset and finds the instance again at each write.
TEST_F(ScriptComponents, TheBindingRegistryWritesScriptFieldsThroughTheirTable)
{
    GameObject* go = Spawn("Fields", "AnimatedFields");
    MonoBehaviour* script = ScriptOf(*go);
    ASSERT_NE(script, nullptr);
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    // Tables from earlier tests would spoil the counts below, so the test begins with none.
    registry.ClearScriptFieldTables();
    // Makes a binding as the animator stores it: the field is given by the hash of its path and
    // the class by its script reference, so no field name is available at binding time.
    auto binding = [&](const char* attribute) {
        GenericBinding b;
        b.classID = MonoBehaviour::kClassID;
        b.script = PPtr<Object>::FromInstanceID(script->GetScript().GetInstanceID());
        b.attribute = ComputeCRC32(attribute);
        b.path = 1;
        return b;
    };
    BoundProperty speed, flag, offsetY, count;
    // The result tells the kind of field: 100002 for a float, 100001 for a bool, and -1 where
    // nothing was bound.
    ASSERT_EQ(registry.BindGeneric(binding("speed"), *go->QueryTransform(), speed), 100002);
    EXPECT_EQ(registry.GetScriptFieldTableCount(), 1u);
    ASSERT_EQ(registry.BindGeneric(binding("flag"), *go->QueryTransform(), flag), 100001);
    ASSERT_EQ(registry.BindGeneric(binding("offset.y"), *go->QueryTransform(), offsetY), 100002);
    EXPECT_EQ(registry.GetScriptFieldTableCount(), 1u) << "one table per script class";
    EXPECT_EQ(registry.BindGeneric(binding("count"), *go->QueryTransform(), count), -1) << "only float and bool fields bind";
    GenericBinding noScript = binding("speed");
    // Without a script reference there is no class whose table could be searched, so even a valid
    // field name must fail.
    noScript.script = PPtr<Object>();
    EXPECT_EQ(registry.BindGeneric(noScript, *go->QueryTransform(), count), -1);
    for (int i = 0; i < 2000; ++i)
        mono_string_new_wrapper("garbage to move the heap along");
    mono_gc_collect(mono_gc_max_generation());
    registry.SetFloatValue(speed, 2.5f);
    // Negative this time: the threshold for true applies to the magnitude.
    registry.SetFloatValue(flag, -0.0011f);
    registry.SetFloatValue(offsetY, -4.0f);
    EXPECT_TRUE(AnimationBindingRegistry::IsFieldKind(speed));
    MonoObject* instance = script->GetInstance();
    MonoClass* klass = mono_object_get_class(instance);
    float speedValue = 0;
    mono_field_get_value(instance, mono_class_get_field_from_name(klass, "speed"), &speedValue);
    EXPECT_EQ(speedValue, 2.5f);
    MonoBoolean flagValue = 0;
    mono_field_get_value(instance, mono_class_get_field_from_name(klass, "flag"), &flagValue);
    EXPECT_EQ(flagValue, 1);
    EXPECT_EQ(registry.GetFloatValue(offsetY), -4.0f);
    // Scripts reloading drop the tables; the next binding builds its table again.
    registry.ClearScriptFieldTables();
    EXPECT_EQ(registry.GetScriptFieldTableCount(), 0u);
    // The rebuilt table finds the same field, and the value written before is still there, since
    // the tables hold offsets and no values.
    ASSERT_EQ(registry.BindGeneric(binding("speed"), *go->QueryTransform(), speed), 100002);
    EXPECT_EQ(registry.GetScriptFieldTableCount(), 1u);
    EXPECT_EQ(registry.GetFloatValue(speed), 2.5f);
}

TEST(MonoBehaviourPropertyBinding, OnlyTheEnabledFlagBindsAsAFloatCurve)
{
    MonoBehaviourPropertyBinding binding;
    GenericBinding out;
    EXPECT_TRUE(binding.GenerateBinding("m_Enabled", false, out));
    EXPECT_EQ(out.classID, 114);
    BoundProperty bound;
    // Binding succeeds without a target object: the result depends on the property alone. It is
    // reported as a bool, 100001, with kind 24, the number under which FindBinding returns this
    // binding.
    EXPECT_EQ(binding.BindValue(nullptr, out, bound), 100001);
    EXPECT_EQ(bound.kind, 24);
    // The same property is refused when the flag argument is true, and so is any name other than
    // the enabled flag, such as a script field.
    EXPECT_FALSE(binding.GenerateBinding("m_Enabled", true, out));
    EXPECT_FALSE(binding.GenerateBinding("speed", false, out));
    EXPECT_EQ(binding.GetPPtrValue(BoundProperty()), 0);
}

// After unregistering, the registry must no longer return the old binding, whose object may be
// gone.
TEST(MonoBehaviourPropertyBinding, UnregisteringLeavesNoFreedBindingInTheRegistry)
{
    ASSERT_NE(GetAnimationBindingRegistry().FindBinding(114, 24), nullptr);
    UnregisterMonoBehaviourPropertyBinding();
    EXPECT_EQ(GetAnimationBindingRegistry().FindBinding(114, 24), nullptr);
    // The registry is shared by the whole program, and the test of the enabled curve needs this
    // binding, so it is put back before the test ends.
    RegisterMonoBehaviourPropertyBinding();
    EXPECT_NE(GetAnimationBindingRegistry().FindBinding(114, 24), nullptr);
}
} // namespace
