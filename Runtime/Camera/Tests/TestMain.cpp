// The camera-area tests: the object model with the classes renderers, cameras and the renderer
// scene need, plus the test renderer and watcher.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Textures/RenderTexture.h"

#include <gtest/gtest.h>

namespace cameratest
{
namespace
{
// Builds a journal entry from the event word, a space and the game object's name, so a watcher on
// "Cube" yields "visible Cube". The cast is unchecked: a callback may pass its receiver here only
// if it was registered under Watcher's class id.
void Record(Object* receiver, const char* what)
{
    auto* w = static_cast<Watcher*>(receiver);
    Watcher::Journal().push_back(std::string(what) + " " + w->GetGameObject().GetName());
}
} // namespace

// Registers the renderer without message callbacks. The watcher's are set up in its third
// argument, a separate step from registering the class itself. The lambdas capture nothing and
// find their state through the receiver, so one callback serves every watcher.
void RegisterTestClasses()
{
    RegisterClassCallbacks(TestRenderer::kClassID, [] { RegisterObjectClass<TestRenderer>(); }, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(
        Watcher::kClassID, [] { RegisterObjectClass<Watcher>(); },
        [] {
            RegisterMessageCallback(Watcher::kClassID, kBecameVisible, [](Object* r, int, MessageData&) { Record(r, "visible"); }, 0);
            RegisterMessageCallback(Watcher::kClassID, kBecameInvisible, [](Object* r, int, MessageData&) { Record(r, "invisible"); }, 0);
            RegisterMessageCallback(
                Watcher::kClassID, kPreCull,
                [](Object* r, int, MessageData&) {
                    // Journalled before the hook runs, so whatever the hook does or records comes
                    // after this entry.
                    Record(r, "cull");
                    auto* w = static_cast<Watcher*>(r);
                    if (w->onPreCull)
                        w->onPreCull(*w);
                },
                0);
            RegisterMessageCallback(Watcher::kClassID, kPreRender, [](Object* r, int, MessageData&) { Record(r, "render"); }, 0);
            // This message runs the hook but writes no journal entry, so an expected journal goes
            // from "render" straight to the next recorded event.
            RegisterMessageCallback(
                Watcher::kClassID, kPostRender,
                [](Object* r, int, MessageData&) {
                    auto* w = static_cast<Watcher*>(r);
                    if (w->onPostRender)
                        w->onPostRender(*w);
                },
                0);
            RegisterMessageCallback(
                Watcher::kClassID, kWillRenderObject,
                [](Object* r, int, MessageData&) {
                    Record(r, "will");
                    auto* w = static_cast<Watcher*>(r);
                    if (w->onWillRender)
                        w->onWillRender(*w);
                },
                0);
        },
        nullptr, nullptr);
}

Shown::Shown(const char* name, Vector3f position)
{
    // The three components are found again by type below. The pointers are plain and own nothing,
    // so they are good for as long as the game object lives.
    go = CreateGameObjectWithComponents(name, {"Transform", "TestRenderer", "Watcher"});
    renderer = go->QueryComponent<TestRenderer>();
    watcher = go->QueryComponent<Watcher>();
    transform = go->QueryComponent<Transform>();
    transform->SetPosition(position);
}

Shown::~Shown()
{
    if (go && LookupInstanceID(go->GetInstanceID()) == go)
        DestroyGameObjectHierarchy(*go);
}

void ResetRendererScene()
{
    // Pending renderer updates are worked off while the old scene still exists, before it is
    // replaced. The journal is cleared last, so entries caused by the teardown do not leak into
    // the next test.
    Renderer::ProcessUpdateList();
    DestroyRendererScene();
    CreateRendererScene();
    Watcher::Journal().clear();
}
} // namespace cameratest

namespace
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The list runs from general to specific classes: Component before Transform, Behaviour
        // before Camera, Texture before Texture2D. Keep that order when adding one. The test
        // classes come last, after the engine classes.
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_GameObject();
            RegisterClassCallbacks_Component();
            RegisterClassCallbacks_Transform();
            RegisterClassCallbacks_GameManager();
            RegisterClassCallbacks_LevelGameManager();
            RegisterClassCallbacks_Renderer();
            RegisterClassCallbacks_SceneSettings();
            RegisterClassCallbacks_LODGroup();
            RegisterClassCallbacks_Behaviour();
            RegisterClassCallbacks_Camera();
            RegisterClassCallbacks_RenderSettings();
            RegisterClassCallbacks_LightmapSettings();
            RegisterClassCallbacks_Texture();
            RegisterClassCallbacks_Texture2D();
            RegisterClassCallbacks_Cubemap();
            RegisterClassCallbacks_RenderTexture();
            RegisterClassCallbacks_QualitySettings();
            RegisterClassCallbacks_Light();
            RegisterClassCallbacks_HaloManager();
            RegisterClassCallbacks_FlareLayer();
            RegisterClassCallbacks_Flare();
            cameratest::RegisterTestClasses();
        });
        // Made once StartObjectModel has returned, with the classes registered. TearDown undoes
        // this step alone.
        CreateRenderManager();
    }
    void TearDown() override { DestroyRenderManager(); }
};
} // namespace

// GoogleTest takes ownership of both environments, sets them up in the order they were added and
// tears them down in reverse. The object model and render manager are therefore up before the
// device environment starts and outlast it at the end. InitGoogleTest comes first because it takes
// its own flags out of the arguments.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment);
    return RUN_ALL_TESTS();
}
