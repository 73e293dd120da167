/*
 * Checks the order in which the render manager culls and renders cameras, and what happens when a
 * camera is disabled, enabled, retargeted or rendered again from inside a callback. Each Cam pairs
 * a camera with a Watcher that writes its events to one shared journal and can run a hook at a
 * given stage. Frame empties the journal and renders the offscreen cameras before the onscreen
 * ones, so the checks after it see the latest frame only.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Misc/Tests/LogCapture.h"
#include "Runtime/Textures/RenderTexture.h"

#include <gtest/gtest.h>

using namespace cameratest;

namespace
{
struct Cam
{
    Quarn::GameObject* go = nullptr;
    Camera* camera = nullptr;
    Watcher* watcher = nullptr;
    Cam(const char* name, float depth)
    {
        go = CreateGameObjectWithComponents(name, {"Transform", "Camera", "Watcher"});
        camera = go->QueryComponent<Camera>();
        watcher = go->QueryComponent<Watcher>();
        watcher->wantsWillRender = false;
        camera->SetDepth(depth);
    }
    ~Cam()
    {
        if (LookupInstanceID(go->GetInstanceID()) == go)
            DestroyGameObjectHierarchy(*go);
    }
};

std::vector<std::string> Renders()
{
    std::vector<std::string> out;
    // Matches only entries that start with the word; the prefix is 7 characters long, so substr(7)
    // leaves the camera's name.
    for (const std::string& e : Watcher::Journal())
        if (e.rfind("render ", 0) == 0)
            out.push_back(e.substr(7));
    return out;
}

void Frame()
{
    Watcher::Journal().clear();
    GetRenderManager().RenderOffscreenCameras();
    GetRenderManager().RenderCameras();
}
} // namespace

TEST(RenderManager, CamerasRenderByDepthAndADepthChangeResorts)
{
    ResetRendererScene();
    Cam first("First0", 0), minus("Minus1", -1), second("Second0", 0);
    Frame();
    // First0 and Second0 share depth 0 and keep the order they were made in.
    EXPECT_EQ(Renders(), (std::vector<std::string>{"Minus1", "First0", "Second0"}));
    first.camera->SetDepth(0); // re-added: after the cameras of equal depth
    Frame();
    EXPECT_EQ(Renders(), (std::vector<std::string>{"Minus1", "Second0", "First0"}));
}

TEST(RenderManager, ACameraDisabledByItsOwnPreCullIsCulledButNotRendered)
{
    ResetRendererScene();
    Cam a("A", 0), b("B", 1);
    a.watcher->onPreCull = [](Watcher& w) { w.GetGameObject().QueryComponent<Camera>()->SetEnabled(false); };
    Frame();
    // Both cameras are culled before either is rendered, so A's hook takes effect between its own
    // two stages.
    EXPECT_EQ(Watcher::Journal(), (std::vector<std::string>{"cull A", "cull B", "render B"}));
}

TEST(RenderManager, CamerasEnabledDuringTheLoopJoinAfterIt)
{
    ResetRendererScene();
    Cam a("A", 0), late("Late", 1);
    late.camera->SetEnabled(false);
    // Late has the greater depth and would still have its turn after A, so its absence shows that
    // the running loop does not pick up new cameras.
    a.watcher->onPreCull = [&late](Watcher&) { late.camera->SetEnabled(true); };
    Frame();
    EXPECT_EQ(Renders(), (std::vector<std::string>{"A"}));
    a.watcher->onPreCull = nullptr;
    Frame();
    EXPECT_EQ(Renders(), (std::vector<std::string>{"A", "Late"}));
}

TEST(RenderManager, ATargetTextureMovesACameraToTheOffscreenList)
{
    ResetRendererScene();
    // By depth alone Screen at -5 would come before Target at 10. The expected order is the
    // reverse because offscreen cameras run first.
    Cam screen("Screen", -5), target("Target", 10);
    auto* texture = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetWidth(32);
    texture->SetHeight(16);
    target.camera->SetTargetTexture(texture);
    EXPECT_EQ(GetRenderManager().GetOffscreenCameras().size(), 1u);
    EXPECT_EQ(target.camera->GetScreenViewportRect(), Rectf(0, 0, 32, 16));
    Frame();
    EXPECT_EQ(Renders(), (std::vector<std::string>{"Target", "Screen"}));
    // The camera lets go of the texture before it is destroyed below, and goes back to the
    // onscreen list.
    target.camera->SetTargetTexture(nullptr);
    EXPECT_TRUE(GetRenderManager().GetOffscreenCameras().empty());
    DestroySingleObject(texture);
}

TEST(RenderManager, RemovingTheCurrentCameraMakesTheFirstOnscreenOneCurrent)
{
    ResetRendererScene();
    Cam a("A", 0), b("B", 1);
    Frame(); // B is the last camera rendered
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), b.camera);
    b.camera->SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), a.camera);
}

TEST(RenderManager, RenderingACameraFromInsideItsRenderIsRefused)
{
    ResetRendererScene();
    Cam a("A", 0);
    // The hook runs while its camera is still rendering, so this Render call is nested in the
    // outer one.
    a.watcher->onPostRender = [](Watcher& w) {
        CullResults results;
        w.GetGameObject().QueryComponent<Camera>()->Render(results, 0);
    };
    LogCapture log;
    Frame();
    // A second frame shows that the refused call did not leave the camera stuck in its rendering
    // state.
    Frame();
    EXPECT_TRUE(log.Contains("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if "
                             "you wish to do this."));
    EXPECT_FALSE(a.camera->IsRendering());
    EXPECT_EQ(Renders(), (std::vector<std::string>{"A"})); // the frame still completes
}
