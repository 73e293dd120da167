/*
 * Brings the object model up once for the whole test program and gives tests a journal of what
 * their objects received. `SetUp` hands `StartObjectModel` a lambda that registers the classes,
 * and class 25's registration carries `InitializeTestClasses`, which attaches the message
 * handlers. From then on awakes, deactivations and most handled messages append text to one shared
 * journal, while `Light` stores its values in itself. Where a hook is called, it comes last, so it
 * finds the event already recorded. `MakeGameObject` builds the objects that tests send through
 * this machinery.
 */
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"
#include "Runtime/BaseClasses/Tests/HierarchyTestSupport.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

namespace TestClasses
{
// The static is built on first call, so the journal is usable however early it is reached. It is
// returned by reference and nothing here empties it: entries pile up across tests until a caller
// clears them.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

void (*g_MessageHook)(Object* receiver) = nullptr;
void (*g_AwakeHook)(Object* receiver) = nullptr;
// Filled at the end of `SetUp`, so it is empty until the environment has started.
static std::string g_SetupLog;
const std::string& SetupLog() { return g_SetupLog; }

// An object named "Box" with instance ID 12 and the text "awake" gives "Box#12:awake". The ID
// keeps objects that share a name apart.
static std::string Entry(Object* o, const char* what)
{
    return std::string(o->GetName()) + "#" + std::to_string(o->GetInstanceID()) + ":" + what;
}

void MeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The base class awakes first and the hook runs last, so a hook sees the mode, the count and
    // the journal entry already updated for this awake.
    Renderer::AwakeAfterLoad(mode);
    lastAwakeMode = mode;
    ++awakeCount;
    Journal().push_back(Entry(this, "awake"));
    if (g_AwakeHook)
        g_AwakeHook(this);
}

void MeshRenderer::Deactivate(int mode)
{
    Renderer::Deactivate(mode);
    ++deactivateCount;
    Journal().push_back(Entry(this, "deactivate"));
    // Deactivation shares the message hook rather than the awake hook, so a test that sets
    // `g_MessageHook` is called for both messages and deactivations.
    if (g_MessageHook)
        g_MessageHook(this);
}

void MonoBehaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Scripts and textures journal a fixed word and the ID without the object's name, for instance
    // "script#12", unlike the entries made by `Entry`.
    Journal().push_back("script#" + std::to_string(GetInstanceID()));
}

void Texture2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    Journal().push_back("texture#" + std::to_string(GetInstanceID()));
}

template <typename TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    // The class adds no fields of its own; its serialized data is whatever the base class
    // transfers.
    Super::Transfer(transfer);
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

namespace
{
// Appends the integer payload in parentheses, so a payload of 3 ends the entry with "(3)". The
// hook is called after the entry is written.
void Record(Object* receiver, int messageID, MessageData& data)
{
    Journal().push_back(Entry(receiver, GetMessageHandler().GetMessageName(messageID)) + "(" +
                        std::to_string(data.GetInt()) + ")");
    if (g_MessageHook)
        g_MessageHook(receiver);
}
// The "renderer-base:" part tells this handler's entries from those of `Record`, which matters
// where both are registered for the same message. It calls no hook.
void RecordRenderer(Object* receiver, int messageID, MessageData&)
{
    Journal().push_back(Entry(receiver, "renderer-base:") + GetMessageHandler().GetMessageName(messageID));
}
void RecordScript(Object* receiver, int messageID, MessageData&)
{
    Journal().push_back(Entry(receiver, "script:") + GetMessageHandler().GetMessageName(messageID));
}
// Accepts every message, so the filter given with the all-messages callback turns nothing away
// from `RecordScript`.
bool ScriptCanHandle(Object*, int, MessageData&) { return true; }
void LightTransformChanged(Object* receiver, int, MessageData& data)
{
    // The cast holds because this handler is registered for class 108 alone, which is `Light`.
    // Payloads are kept in arrival order in the light itself, not in the journal.
    static_cast<Light*>(receiver)->masks.push_back(int(data.GetInt()));
    if (g_MessageHook)
        g_MessageHook(receiver);
}

template <typename T>
void Register()
{
    RegisterObjectClass<T>();
}

void InitializeTestClasses()
{
    // Renderer handles "OnLayersChanged" for every renderer; MeshRenderer adds its own
    // "OnTransformChanged" and overrides nothing else.
    RegisterMessageCallback(25, kLayersChanged, RecordRenderer, 0);
    RegisterMessageCallback(25, kTransformChanged, RecordRenderer, 0);
    // Class 23 derives from class 25, which has its own handler for this message just above. The
    // two write different text, so the journal shows which one ran.
    RegisterMessageCallback(23, kTransformChanged, Record, kMessageValueInt);
    RegisterMessageCallback(33, kDidAddComponent, Record, 2);
    RegisterMessageCallback(108, kTransformChanged, LightTransformChanged, 0);
    // Listeners of a listener list: a component and an asset.
    RegisterMessageCallback(23, kDidModifyMotion, Record, 0);
    RegisterMessageCallback(28, kDidModifyMotion, Record, 0);
    RegisterAllMessagesCallback(114, RecordScript, ScriptCanHandle);
    // A handler whose parameter differs from the message's: reported, never delivered.
    RegisterMessageCallback(54, kLayersChanged, Record, kMessageValueFloat);
}

class ObjectEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The capture has to exist before start-up begins, and its text is copied out before it
        // goes out of scope at the end of `SetUp`.
        LogCapture log;
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_GameObject();
            RegisterClassCallbacks_Component();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_Transform();
            RegisterClassCallbacks(8, Register<Behaviour>, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(25, Register<Renderer>, InitializeTestClasses, nullptr, nullptr);
            RegisterClassCallbacks(23, Register<MeshRenderer>, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(33, Register<MeshFilter>, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(20, Register<Camera>, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(114, Register<MonoBehaviour>, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(54, Register<Rigidbody>, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(5, Register<TimeManager>, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(28, Register<Texture2D>, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(108, Register<Light>, nullptr, nullptr, nullptr);
            // Classes known only by record, as other areas register them.
            RegisterClassCallbacks(95, [] { Object::RegisterClass(95, 8, "Animator", 64, nullptr, false); }, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(230, [] { Object::RegisterClass(230, 8, "Joint2D", 64, nullptr, true); }, nullptr, nullptr, nullptr);
        });
        g_SetupLog = log.Text();
    }
    void TearDown() override
    {
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }
};

// The variable exists for its initialiser: it registers the environment during static
// initialisation, before the tests are run. GoogleTest takes ownership of the object and deletes
// it.
[[maybe_unused]] testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ObjectEnvironment);
} // namespace

Quarn::GameObject* MakeGameObject(const char* name, std::initializer_list<int> componentClassIDs, bool active)
{
    auto* go = static_cast<Quarn::GameObject*>(Object::CreateByClassID(1, 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    for (int classID : componentClassIDs)
    {
        // The cast is unchecked, so each ID has to name a component class; 23 or 33 fit, while 28
        // is a texture and does not.
        auto* component = static_cast<Quarn::Component*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        go->AddComponentToVector(component);
    }
    // The awake comes after the loop so that the game object already holds all its components.
    // With `active` false it is awakened but `Activate` is not called.
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (active)
        go->Activate();
    return go;
}

void DestroyGameObjectHierarchy(Quarn::GameObject* go) { DestroyTestHierarchy(go); }
} // namespace TestClasses
