// The object model set up once per test program as the player does it, with the real
// behaviour, manager, tag and delayed-call classes and small stand-ins for the component
// classes of other areas under their class IDs.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Transform/Transform.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace SceneTest
{
std::vector<std::string>& Journal();

#define SCENE_TEST_COMPONENT(Name, Base, ID, Abstract)          \
    class Name : public Base                                    \
    {                                                           \
        QUARN_DECLARE_OBJECT_CLASS(Name, Base, ID, Abstract)    \
    public:                                                     \
        using Super::Super;                                     \
    };

#define SCENE_TEST_BEHAVIOUR(Name, Base, ID)                   \
    class Name : public Base                                   \
    {                                                          \
        QUARN_DECLARE_OBJECT_CLASS(Name, Base, ID, false)      \
    public:                                                    \
        using Super::Super;                                    \
        void AddToManager() override {}                        \
        void RemoveFromManager() override {}                   \
    };

SCENE_TEST_COMPONENT(Renderer, Quarn::Component, 25, true)
SCENE_TEST_COMPONENT(MeshRenderer, Renderer, 23, false)
SCENE_TEST_COMPONENT(SkinnedMeshRenderer, Renderer, 137, false)
SCENE_TEST_COMPONENT(MeshFilter, Quarn::Component, 33, false)
SCENE_TEST_COMPONENT(Rigidbody, Quarn::Component, 54, false)
SCENE_TEST_COMPONENT(Collider, Quarn::Component, 56, true)
SCENE_TEST_COMPONENT(MeshCollider, Collider, 64, false)
SCENE_TEST_COMPONENT(BoxCollider, Collider, 65, false)
SCENE_TEST_COMPONENT(Joint, Quarn::Component, 57, true)
SCENE_TEST_COMPONENT(HingeJoint, Joint, 59, false)
SCENE_TEST_COMPONENT(FixedJoint, Joint, 138, false)
SCENE_TEST_COMPONENT(Rigidbody2D, Quarn::Component, 50, false)
SCENE_TEST_COMPONENT(TextMesh, Quarn::Component, 102, false)
SCENE_TEST_BEHAVIOUR(Camera, Behaviour, 20)
SCENE_TEST_COMPONENT(AudioBehaviour, Behaviour, 180, true)
SCENE_TEST_BEHAVIOUR(AudioSource, AudioBehaviour, 82)
SCENE_TEST_BEHAVIOUR(AudioListener, AudioBehaviour, 81)
SCENE_TEST_BEHAVIOUR(AudioLowPassFilter, Behaviour, 169)

SCENE_TEST_COMPONENT(PlayerSettings, GlobalGameManager, 129, false)
SCENE_TEST_COMPONENT(InputManager, GlobalGameManager, 13, false)
SCENE_TEST_COMPONENT(TimeManager, GlobalGameManager, 5, false)
SCENE_TEST_COMPONENT(BuildSettings, GlobalGameManager, 141, false)
SCENE_TEST_COMPONENT(GraphicsSettings, GlobalGameManager, 30, false)
SCENE_TEST_COMPONENT(QualitySettings, GlobalGameManager, 47, false)
SCENE_TEST_COMPONENT(RenderSettings, LevelGameManager, 104, false)
class AssetBundle : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject, 142, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using NamedObject::NamedObject;
};

// A script stand-in: registered with the three dispatchers while enabled; each pass it
// journals "<name>.<phase>" and runs its action. Serialized: a value and a reference.
class MonoBehaviour : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);
    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override { Run("Update"); }
    void FixedUpdate() override { Run("FixedUpdate"); }
    void LateUpdate() override { Run("LateUpdate"); }

    std::string label;
    int executionOrder = 0;
    std::function<void(MonoBehaviour&)> action;
    int value = 0;
    PPtr<Object> reference;

private:
    void Run(const char* phase);
    BehaviourListNode m_UpdateNode{this};
    BehaviourListNode m_FixedNode{this};
    BehaviourListNode m_LateNode{this};
};

using Script = MonoBehaviour;

// Runs the test's hooks from its deactivation and its will-destroy operation.
class Light : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Light, Behaviour, 108, false)
public:
    using Behaviour::Behaviour;
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void Deactivate(int mode) override
    {
        Behaviour::Deactivate(mode);
        if (onDeactivate)
            onDeactivate(*this);
    }
    void WillDestroyComponent() override
    {
        if (onWillDestroy)
            onWillDestroy(*this);
    }
    static inline std::function<void(Light&)> onDeactivate;
    static inline std::function<void(Light&)> onWillDestroy;
};

// Journals "destroyed:<name>" when the object is deleted.
void WatchDestruction(Object& object, const std::string& name);
// A game object built directly (components by class ID, awakened, active unless told).
Quarn::GameObject* MakeGameObject(const char* name, std::initializer_list<int> classIDs, bool active = true);
void SetParent(Quarn::GameObject& child, Quarn::GameObject& parent);
} // namespace SceneTest
