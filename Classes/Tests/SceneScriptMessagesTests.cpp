// The shell's queued messages delivered into the scene: script components of the active object
// named by its path receive them on the main thread, in order, with managed arguments. Also the
// engine's own call into scripts as the unused-asset collector unloads them.
#include "Classes/Engine/EngineScriptMessages.h"
#include "Classes/Engine/EngineScripting.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/UnloadUnusedAssets.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Quarn;

// Shared by all tests here: each one empties it just before the step it checks, so notes left by
// set-up or by an earlier test don't count.
std::vector<std::string> g_Journal;
void HostNote(MonoString* entry) { g_Journal.push_back(ScriptingStringToCpp(entry)); }

// GoogleTest runs SetUp once before the first test and TearDown once after the last, so the tests
// share one scripting runtime and must clean up the objects they create.
class ScriptingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(StartTestScripting(QUARN_DATA_PATH, {"QuarnEngine.dll", "", "BehaviourFixtures.dll"}, error)) << error;
        // The cast drops the type check, so HostNote's parameters must match the managed
        // declaration by hand. The name must match too, since Mono finds the function by
        // namespace, class and method.
        mono_add_internal_call("QuarnTests.Behaviours.Host::Note", reinterpret_cast<const void*>(&HostNote));
        InitializeGlobalManagerTable();
        // The slot can be filled only once the table above is set up. TearDown destroys this
        // object itself, before it stops scripting.
        SetGlobalManager(kDelayedCallManager, Object::CreateByClassID(98, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        DestroySingleObject(GetGlobalManagerPointer(kDelayedCallManager));
        StopTestScripting();
    }
};
// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ScriptingEnvironment);

// Uses EXPECT because ASSERT cannot return from a function with a result: when adding the
// component fails, the object still comes back without it. The caller destroys the object.
GameObject* SpawnReceiver(const char* name)
{
    GameObject* go = CreateGameObjectWithHideFlags(name, true, 0, {"Transform"});
    MonoClass* klass = GetMonoManager().GetScriptingClass("QuarnTests.Behaviours", "Receiver");
    std::string error;
    EXPECT_NE(AddComponent(*go, MonoBehaviour::kClassID, CreateMonoScriptForClass(klass), &error), nullptr) << error;
    return go;
}

TEST(SceneScriptMessages, ArriveInOrderOnTheMainThreadWithManagedArguments)
{
    GameObject* target = SpawnReceiver("Target");
    ScriptMessageQueue& queue = GetScriptMessageQueue();
    // The messages come from another thread, yet delivery waits for SendQueuedScriptMessages on
    // the test's own thread. Joining before the next Queue call fixes the order, with "first" and
    // "second" ahead of the number 7.
    std::thread sender([] {
        QueueScriptMessage("Target", "TakeString", "first");
        QueueScriptMessage("/Target", "TakeString", "second"); // a root, named from the top
    });
    sender.join();
    queue.Queue({"Target", "TakeInt", ScriptMessageArgument::Integer(7)});
    queue.Queue({"Target", "TakeFloat", ScriptMessageArgument::Float(2.5f)});
    // The journal shows this argument as "object System.Object[]", so the test proves that a
    // managed array arrives but does not check its two elements.
    ScriptMessageArgument pair = ScriptMessageArgument::Array(2);
    pair.Element(0) = ScriptMessageArgument::Integer(1);
    pair.Element(1) = ScriptMessageArgument::String("x", 1);
    queue.Queue({"Target", "TakeObject", pair});
    g_Journal.clear();
    SceneScriptMessageReceiver receiver;
    ::testing::internal::CaptureStdout();
    SendQueuedScriptMessages(queue, receiver);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_Journal, (std::vector<std::string>{"string first", "string second", "int 7", "float 2.5", "object System.Object[]"}));
    // Delivery failures are printed to stdout, as the next test shows, so empty output means that
    // none was reported.
    EXPECT_EQ(out, "");
    // Other tests spawn an object of the same name, and messages find their target by name, so
    // this one must not outlive the test.
    DestroyObjectChecked(target, false);
}

TEST(SceneScriptMessages, AMissingObjectOrMethodIsReported)
{
    GameObject* target = SpawnReceiver("Target");
    GameObject* hidden = SpawnReceiver("Hidden");
    hidden->SetActive(false);
    ScriptMessageQueue& queue = GetScriptMessageQueue();
    QueueScriptMessage("Nobody", "TakeString", "lost");
    // Hidden carries the same Receiver as Target, whose TakeString works in the test above, so
    // being inactive is what stops this message.
    QueueScriptMessage("Hidden", "TakeString", "inactive objects are not found");
    // Here the object is found and the method is not, which gives the third, differently worded
    // report.
    QueueScriptMessage("Target", "NoSuchMethod", "");
    g_Journal.clear();
    SceneScriptMessageReceiver receiver;
    ::testing::internal::CaptureStdout();
    SendQueuedScriptMessages(queue, receiver);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(g_Journal.empty());
    EXPECT_NE(out.find("SendMessage: object Nobody not found!\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SendMessage: object Hidden not found!\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SendMessage: object Target does not have receiver for function NoSuchMethod!\n"), std::string::npos) << out;
    DestroyObjectChecked(target, false);
    DestroyObjectChecked(hidden, false);
}
// A script object (a ScriptableObject) that nothing references is unloaded by the collector,
// and is disabled before it goes; destroying it is not what happens, so no OnDestroy.
TEST(UnloadScriptObjects, AScriptObjectNothingHoldsIsDisabledThenUnloaded)
{
    MonoClass* klass = GetMonoManager().GetScriptingClass("QuarnTests.Behaviours", "Settings");
    MonoScript* script = CreateMonoScriptForClass(klass);
    ASSERT_NE(script, nullptr);
    script->SetHideFlags(4); // kept out of saving: the collector keeps the script asset itself
    auto* settings = static_cast<MonoBehaviour*>(Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->SetScript(PPtr<MonoScript>(script), nullptr);
    ResetAndAwakeFromCode(*settings);
    // Taken while the object is alive: after the collection the settings pointer may dangle, so
    // the check looks the object up by its ID instead.
    const int id = settings->GetInstanceID();
    // Drops whatever the awakening above noted, leaving only what the collection causes.
    g_Journal.clear();
    new PathNamePersistentManager();
    ::testing::internal::CaptureStdout();
    UnloadUnusedAssetsImmediate();
    const std::string out = ::testing::internal::GetCapturedStdout();
    DestroyPersistentManager();
    EXPECT_EQ(LookupInstanceID(id), nullptr) << out;
    // The whole journal is compared, so a second OnDisable or any other noted callback would fail
    // the test as well.
    EXPECT_EQ(g_Journal, std::vector<std::string>{"Settings.OnDisable"}) << out;
    // The collector left the script asset alone because of its hide flags, so the test has to
    // destroy it.
    DestroyObjectChecked(script, false);
}
} // namespace
