#include "Runtime/GameCode/Tests/SceneTestEnvironment.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

namespace SceneTest
{
// A function-local static is built on first use, so it does not depend on the initialization order
// of other source files.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

MonoBehaviour::MonoBehaviour(MemLabelId label_, ObjectCreationMode mode) : Behaviour(label_, mode) {}

// Each dispatcher gets its own list node, since the object sits in three lists at once.
// executionOrder is read here, so a later change has no effect until the behaviour is added again.
void MonoBehaviour::AddToManager()
{
    GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    GetFixedBehaviourManager().AddBehaviour(m_FixedNode, executionOrder);
    GetLateBehaviourManager().AddBehaviour(m_LateNode, executionOrder);
}

void MonoBehaviour::RemoveFromManager()
{
    GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
    GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
}

void MonoBehaviour::Run(const char* phase)
{
    // The entry is written before the action runs, so it precedes whatever the action journals. A
    // label "A" gives "A.Update".
    Journal().push_back(label + "." + phase);
    if (action)
        action(*this);
}

// The order of these transfers is the serialized layout: base data first, then value, then
// reference.
template <typename TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "value");
    transfer.Transfer(reference, "reference");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

template <typename TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

namespace
{
// userData points to a string owned by g_Names. Other event types are ignored.
void JournalDestruction(void* userData, Object*, int eventType)
{
    if (eventType == kWillDestroyEvent)
        Journal().push_back("destroyed:" + *static_cast<std::string*>(userData));
}
// Each string has its own allocation, so the raw pointers given to AddEvent stay valid when this
// vector grows.
std::vector<std::unique_ptr<std::string>> g_Names;

void JournalMessage(Object* receiver, int messageID, MessageData&)
{
    Journal().push_back(std::string(receiver->GetName()) + ":" + GetMessageHandler().GetMessageName(messageID));
}
// Runs as the class initializer of MeshFilter (33), so only objects of that class journal the
// layer change, as "name:message".
void InitializeMeshFilter() { RegisterMessageCallback(33, kLayersChanged, JournalMessage, 0); }

template <typename T>
void Register()
{
    RegisterObjectClass<T>();
}

class SceneEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The classes are registered inside the callback because StartObjectModel decides when in
        // its startup they are needed.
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
#define REGISTER(T) RegisterClassCallbacks(T::kClassID, Register<T>, nullptr, nullptr, nullptr)
            REGISTER(Renderer);
            REGISTER(MeshRenderer);
            REGISTER(SkinnedMeshRenderer);
            // Registered without the macro because it needs an initializer; the macro passes null
            // for that argument.
            RegisterClassCallbacks(MeshFilter::kClassID, Register<MeshFilter>, InitializeMeshFilter, nullptr, nullptr);
            REGISTER(Rigidbody);
            REGISTER(Collider);
            REGISTER(MeshCollider);
            REGISTER(BoxCollider);
            REGISTER(Joint);
            REGISTER(HingeJoint);
            REGISTER(FixedJoint);
            REGISTER(Rigidbody2D);
            REGISTER(TextMesh);
            REGISTER(Camera);
            REGISTER(AudioBehaviour);
            REGISTER(AudioSource);
            REGISTER(AudioListener);
            REGISTER(AudioLowPassFilter);
            REGISTER(PlayerSettings);
            REGISTER(InputManager);
            REGISTER(TimeManager);
            REGISTER(BuildSettings);
            REGISTER(GraphicsSettings);
            REGISTER(QualitySettings);
            REGISTER(RenderSettings);
            REGISTER(AssetBundle);
            REGISTER(Script);
            REGISTER(Light);
#undef REGISTER
        });
        // Comes after the model has started, when the manager classes are registered.
        InitializeGlobalManagerTable();
    }
    void TearDown() override
    {
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }
};

// Registered during static initialization, before main runs the tests. The framework takes
// ownership and deletes the environment.
[[maybe_unused]] testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new SceneEnvironment);
} // namespace

void WatchDestruction(Object& object, const std::string& name)
{
    g_Names.push_back(std::make_unique<std::string>(name));
    object.AddEvent(JournalDestruction, g_Names.back().get());
}

// Builds in a fixed order: all components are attached first, then the object and its components
// are awakened, and activation comes last, so that no component is activated before its awake
// call.
Quarn::GameObject* MakeGameObject(const char* name, std::initializer_list<int> classIDs, bool active)
{
    auto* go = static_cast<Quarn::GameObject*>(Object::CreateByClassID(1, 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    for (int classID : classIDs)
    {
        auto* component = static_cast<Quarn::Component*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        go->AddComponentToVector(component);
    }
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    for (int i = 0; i < go->GetComponentCount(); ++i)
        go->GetComponentAtIndex(i).AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (active)
        go->Activate();
    return go;
}

// Both objects need a Transform, which MakeGameObject adds only if its class ID was passed.
void SetParent(Quarn::GameObject& child, Quarn::GameObject& parent)
{
    child.QueryTransform()->SetParent(parent.QueryTransform());
}
} // namespace SceneTest
