// The runtime and the object model together, once per process (one runtime per process):
// the engine module as entry 0 and the script-class fixtures as entry 2, the object model's
// own classes plus record-only stand-ins for engine classes of other areas.
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Mono/Tests/ScriptObjectTestEnvironment.h"
#include "Runtime/BaseClasses/Tests/HierarchyTestSupport.h"

#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Runtime/Utilities/Tests/LogCapture.h"


namespace
{
// Enters a class with ids, name and abstract flag only. No C++ type is handed over, so ids 20, 27,
// 28 and 84 serve questions of ancestry and naming: 28 leads to 27, and 27 to 130.
void RegisterRecord(int classID, int baseClassID, const char* name, bool isAbstract)
{
    Object::RegisterClass(classID, baseClassID, name, 64, nullptr, isAbstract);
}

// The cast is unchecked, so the caller must already know that the object was made under class id
// 114.
ScriptTest::MonoBehaviour* AsScript(Object* o) { return static_cast<ScriptTest::MonoBehaviour*>(o); }

void InstallScriptComponentHooks()
{
    ScriptComponentQueryHooks hooks;
    hooks.getInstance = [](Object* o) { return AsScript(o)->instance; };
    // A component whose script class was null has no instance, and mono_object_get_class must not
    // be given null.
    hooks.getScriptClass = [](Object* o) { return AsScript(o)->instance ? mono_object_get_class(AsScript(o)->instance) : nullptr; };
    hooks.getScriptType = [](Object* o) { return AsScript(o)->scriptType; };
    // The search starts at the runtime class of the instance, so a component needs its instance
    // before a message is looked up on it.
    hooks.findMethod = [](Object* o, const char* name) {
        return GetMonoManager().GetScriptingMethodRegistry().FindMethod(mono_object_get_class(AsScript(o)->instance), name);
    };
    // Journals the call before making it, so messages that the method itself triggers stand after
    // their cause. A method Start of PlainStart on object "A" gives "A.PlainStart.Start". The
    // coroutine argument is ignored and no arguments are passed on, so only methods without
    // parameters fit.
    hooks.callMethodAndStartCoroutine = [](Object* o, ScriptingMethodPtr method, ScriptingObjectPtr) {
        ScriptTest::MonoBehaviour* script = AsScript(o);
        Quarn::GameObject* go = script->GetGameObjectPtr();
        ScriptTest::MessageJournal().push_back(std::string(go->GetName()) + "." + mono_class_get_name(mono_object_get_class(script->instance)) +
                                               "." + mono_method_get_name(method->monoMethod));
        // With a place to store it, Mono hands a managed exception back here instead of treating
        // it as unhandled. The check then fails the test but lets the rest of the hook run.
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method->monoMethod, script->instance, nullptr, &exception);
        EXPECT_EQ(exception, nullptr);
        // Has to stay the last step: the hierarchy contains this very script, so neither script
        // nor go may be used once it is destroyed.
        if (script->destroyGameObjectOnMessage)
            ScriptTest::DestroyGameObjectHierarchy(go);
    };
    SetScriptComponentQueryHooks(hooks);
}

class ScriptObjectEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        {
            // The inner block ends the capture as soon as the object model is up, so it does not
            // cover the start of the scripting runtime below.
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
                RegisterClassCallbacks_GameManager();
                RegisterClassCallbacks_GlobalGameManager();
                RegisterClassCallbacks_MonoManager();
                RegisterClassCallbacks_CharacterController();
                // Ids 8 and 114 get real C++ types, unlike the records around them, because
                // MakeGameObject creates script components by class id and then casts them.
                RegisterClassCallbacks(8, [] { RegisterObjectClass<ScriptTest::Behaviour>(); }, nullptr, nullptr, nullptr);
                RegisterClassCallbacks(20, [] { RegisterRecord(20, 8, "Camera", false); }, nullptr, nullptr, nullptr);
                RegisterClassCallbacks(114, [] { RegisterObjectClass<ScriptTest::MonoBehaviour>(); }, nullptr, nullptr, nullptr);
                // Bases register first, as the engine's classes do.
                RegisterClassCallbacks(27, [] { RegisterObjectClass<NamedObject>(); RegisterRecord(27, 130, "Texture", true); },
                                       nullptr, nullptr, nullptr);
                RegisterClassCallbacks(28, [] { RegisterRecord(28, 27, "Texture2D", false); }, nullptr, nullptr, nullptr);
                RegisterClassCallbacks(84, [] { RegisterRecord(84, 27, "RenderTexture", false); }, nullptr, nullptr, nullptr);
            });
        }
        InstallScriptComponentHooks();
        std::string error;
        // The place in the list is the entry number: the fixtures come third, which is why
        // GetAssemblyImage(2) must find them. The call also fills m_Manager, which the next check
        // and TearDown use.
        ASSERT_TRUE(StartScriptingWithAssemblies(QUARN_DATA_PATH, {"QuarnEngine.dll", "", "ScriptClassFixtures.dll"}, &RegisterAllInternalCalls_QuarnEngine, m_Manager, error))
            << error;
        ASSERT_NE(m_Manager->GetAssemblyImage(2), nullptr);
    }

    void TearDown() override
    {
        // Undoes SetUp from the end backwards. The hooks go first because they call into Mono, and
        // scripting stops before the class cleanup because MonoManager is itself one of the
        // registered classes.
        SetScriptComponentQueryHooks(ScriptComponentQueryHooks());
        StopScriptingWithAssemblies(m_Manager);
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }

private:
    MonoManager* m_Manager = nullptr;
};

// The initializer runs before main, which is early enough for RUN_ALL_TESTS to see the
// environment. GoogleTest owns the object from then on, so nothing here may delete it.
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ScriptObjectEnvironment);
} // namespace

MonoClass* ScriptClass(const char* name) { return GetMonoManager().GetScriptingClass("QuarnTests.Scripts", name); }
MonoClass* EngineClass(const char* name) { return GetMonoManager().GetEngineClass(name, true); }

namespace ScriptTest
{
// A handle of 0 means that no instance was made. Any other value must be given back, or it would
// keep the managed object reachable after its component is gone.
MonoBehaviour::~MonoBehaviour()
{
    if (handle)
        ScriptingGCHandleFree(handle);
}

// Expects a component that holds no handle yet, since both fields are overwritten. With a null
// class the instance is null and the handle 0, a state that the destructor and the class hook
// accept.
void MonoBehaviour::SetScript(MonoClass* klass, int type)
{
    scriptType = type;
    instance = klass ? ScriptingObjectNew(klass) : nullptr;
    // The collector does not look into native fields, so the instance pointer stays valid only
    // because of this handle.
    handle = instance ? ScriptingGCHandleNew(instance) : 0;
}

// One journal for the whole process, made on first use. It is returned by reference so that tests
// can empty it; entries otherwise carry over into the next test.
std::vector<std::string>& MessageJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

// Builds the object in the order Transform, engine components, scripts, and only then wakes it. A
// null entry in scripts still adds a script component, but one without an instance: {K, null}
// gives two components and one instance. The caller must destroy the result.
Quarn::GameObject* MakeGameObject(const char* name, std::initializer_list<MonoClass*> scripts, bool active,
                                  std::initializer_list<int> engineComponents)
{
    auto* go = static_cast<Quarn::GameObject*>(Object::CreateByClassID(1, 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    // The id must name a class derived from Component, because the cast does not check it. Reset
    // comes before the component joins the object.
    auto add = [go](int classID) {
        auto* component = static_cast<Quarn::Component*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        go->AddComponentToVector(component);
        return component;
    };
    add(Transform::kClassID);
    for (int classID : engineComponents)
        add(classID);
    // The instance is made here, ahead of AwakeAfterLoad and Activate, so that it exists by the
    // time messages are looked up on it.
    for (MonoClass* klass : scripts)
        static_cast<MonoBehaviour*>(add(MonoBehaviour::kClassID))->SetScript(klass);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (active)
        go->Activate();
    return go;
}

void DestroyGameObjectHierarchy(Quarn::GameObject* go) { DestroyTestHierarchy(go); }
} // namespace ScriptTest
