// Test renderers and a watcher component for the render-loop tests: a concrete renderer with
// settable local bounds that counts its draws, and a component that journals the visibility
// and will-render messages its game object receives.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Transform/Transform.h"

#include <functional>
#include <string>
#include <vector>

namespace cameratest
{
class TestRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(TestRenderer, Renderer, 232, false)
public:
    TestRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) {}
    void ComputeLocalBounds() override
    {
        ++computeCalls;
        m_TransformInfo.localAABB = localBounds;
    }
    void Render(int subset, const ShaderChannelBindings&) override { draws.push_back(subset); }

    AABB localBounds{Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)};
    int computeCalls = 0;
    std::vector<int> draws;
};

// Journals "visible <name>", "invisible <name>" and "will <name>"; runs `onWillRender` from
// inside the will-render message when set.
class Watcher : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Watcher, Quarn::Component, 233, false)
public:
    Watcher(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    uint32_t GetSupportedMessages() override { return wantsWillRender ? kSupportsWillRenderObject : 0; }

    bool wantsWillRender = true;
    std::function<void(Watcher&)> onWillRender;
    std::function<void(Watcher&)> onPreCull;
    std::function<void(Watcher&)> onPostRender;
    static std::vector<std::string>& Journal()
    {
        static std::vector<std::string> journal;
        return journal;
    }
};

void RegisterTestClasses();

// A game object with a transform, a test renderer and a watcher, at a position.
struct Shown
{
    Quarn::GameObject* go = nullptr;
    TestRenderer* renderer = nullptr;
    Watcher* watcher = nullptr;
    Transform* transform = nullptr;
    explicit Shown(const char* name, Vector3f position = Vector3f(0, 0, 0));
    ~Shown();
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
};

// A fresh scene for each test (the class's scene is replaced).
void ResetRendererScene();
} // namespace cameratest
