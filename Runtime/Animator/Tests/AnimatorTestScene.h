// The Animator scene in one object model: Root (with the Animator and a script component that
// receives events) and its children A, B and C; C carries a float property of a stand-in
// custom binding. The clips: Idle holds A at 0; Walk moves A.x by t (event "Stepped" at 0.5 s);
// Sprint by 3t; Turn holds B at a quarter turn about z and C's value at 4.
#pragma once

#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace animator_test
{
using Quarn::GameObject;

constexpr int kValueCustomType = 21;
constexpr int kMeshRendererClassID = 23;
constexpr float kQuarter = 0.70710678f;

// A float property on MeshRenderers, kept here.
class FakeValue final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundProperty& b) const override { return values[b.targetObject]; }
    void SetFloatValue(const BoundProperty& b, float v) const override
    {
        values[b.targetObject] = v;
        ++writes;
        if (onSet)
            onSet();
    }
    void SetPPtrValue(const BoundProperty&, int) const override {}
    int GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string&, bool, GenericBinding&) const override { return false; }
    int BindValue(Object* target, const GenericBinding&, BoundProperty& out) const override
    {
        out.targetObject = target;
        return kBindingValueFloat;
    }
    mutable std::map<Object*, float> values;
    mutable int writes = 0;
    std::function<void()> onSet; // what a script woken by the write would do
};

// What the stand-in script call saw.
struct EventLog
{
    std::vector<std::string> names;
    std::function<void(AnimationEvent&)> onCall;
};
inline EventLog*& CurrentEventLog()
{
    static EventLog* log = nullptr;
    return log;
}
inline void RecordEvent(Object&, AnimationEvent& event, AnimationState*)
{
    if (EventLog* log = CurrentEventLog())
    {
        log->names.push_back(event.functionName);
        if (log->onCall)
            log->onCall(event);
    }
}

struct SceneClips
{
    std::vector<AnimationClip*> clips;
    ~SceneClips()
    {
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
    }
    AnimationClip* operator[](size_t i) const { return clips[i]; }
};

inline void MakeSceneClips(SceneClips& out)
{
    AnimationEvent stepped;
    stepped.time = 0.5f;
    stepped.functionName = "Stepped";
    out.clips = {MakeClip("Idle", {ConstantValue(TransformCurveBinding("A", 1), {0, 0, 0})}, 1, 1, true),
                 MakeClip("Walk", {LineX("A", 0, 1)}, 1, 1, true, {stepped}),
                 MakeClip("Sprint", {LineX("A", 0, 3)}, 1, 1, true),
                 MakeClip("Turn",
                          {ConstantValue(TransformCurveBinding("B", 2), {0, 0, kQuarter, kQuarter}),
                           ConstantValue(FloatBinding("C", kMeshRendererClassID, "value", kValueCustomType), {4})},
                          1, 1, true)};
}

// One character of the scene.
struct Character
{
    GameObject* root = nullptr;
    Transform* a = nullptr;
    Transform* b = nullptr;
    Transform* c = nullptr;
    Animator* animator = nullptr;
    int rootID = 0;

    Character(const char* name, RuntimeAnimatorController* controller, int cullingMode = 0)
    {
        root = CreateGameObjectWithComponents(name, {"Transform", "Animator"});
        rootID = root->GetInstanceID();
        // A script component without a script: the stand-in script call plays its methods.
        root->AddComponentInternal(static_cast<Quarn::Component*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault)));
        auto child = [this](const char* childName, std::vector<std::string> components) {
            GameObject* go = CreateGameObjectWithComponents(childName, components);
            go->QueryTransform()->SetParent(root->QueryTransform());
            return go->QueryTransform();
        };
        a = child("A", {"Transform"});
        b = child("B", {"Transform"});
        c = child("C", {"Transform", "MeshRenderer"});
        animator = static_cast<Animator*>(root->FindComponentDerived(Animator::kClassID));
        animator->SetCullingMode(cullingMode);
        animator->SetRuntimeAnimatorController(controller);
    }
    ~Character()
    {
        if (auto* go = DynamicCast<GameObject>(LookupInstanceID(rootID)))
            DestroyGameObjectHierarchy(*go);
    }
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;
    float AX() const { return a->GetLocalPosition().x; }
};

class AnimatorSceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetAnimationBindingRegistry().RegisterBinding(kMeshRendererClassID, kValueCustomType, &fake);
        CurrentEventLog() = &events;
        SetAnimationEventScriptCall(&RecordEvent);
        MakeSceneClips(clips);
        controller = MakeSceneController(clips.clips);
    }
    void TearDown() override
    {
        characters.clear();
        if (controller)
            DestroySingleObject(controller);
        SetAnimationEventScriptCall(nullptr);
        CurrentEventLog() = nullptr;
        GetAnimationBindingRegistry().RegisterBinding(kMeshRendererClassID, kValueCustomType, nullptr);
    }
    Character& Add(const char* name, int cullingMode = 0, RuntimeAnimatorController* with = nullptr)
    {
        characters.emplace_back(std::make_unique<Character>(name, with ? with : controller, cullingMode));
        return *characters.back();
    }
    // One frame of the per-frame list: the state-machine pass, then the evaluation pass.
    static void Frame(float dt)
    {
        AnimatorManager& manager = *GetAnimatorManager();
        const std::vector<Animator*> list = manager.GetFrameList();
        manager.UpdateAnimators(list.data(), list.size(), dt, true, false);
        const std::vector<Animator*> again = manager.GetFrameList();
        manager.UpdateAnimators(again.data(), again.size(), dt, false, true);
    }
    float Value(const Character& who) const { return fake.values[who.c->GetGameObject().FindComponentDerived(kMeshRendererClassID)]; }
    int Count(const char* name) const { return int(std::count(events.names.begin(), events.names.end(), name)); }

    FakeValue fake;
    EventLog events;
    SceneClips clips;
    AnimatorController* controller = nullptr;
    std::vector<std::unique_ptr<Character>> characters;
};
} // namespace animator_test
