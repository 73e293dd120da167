// The engine behind the shell, in-process on the sample bundle (without the managed runtime):
// the first level after start-up, input reaching the global input manager, pause and quit
// messages reaching the scene, the order of the final teardown, and a quit ending the shell's
// run after its frame.
#include "Classes/Engine/EngineCleanup.h"
#include "Classes/Engine/EnginePlayer.h"
#include "Classes/QuarnAppController.h"
#include "Classes/Quarn/ShellBridge.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Logging/LogAssert.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Quarn;

std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// The scene's transforms note the application messages they receive.
void NoteMessage(Object* receiver, int messageID, MessageData& data)
{
    const auto& transform = *static_cast<Transform*>(receiver);
    std::string entry = std::string(GetMessageHandler().GetMessageName(messageID)) + " " + transform.GetGameObject().GetName();
    if (data.type == kMessageValueBool)
        entry += data.GetInt() ? " true" : " false";
    Journal().push_back(entry);
}

void NoteDestruction(void*, Object* sender, int eventType)
{
    if (eventType == kWillDestroyEvent)
        Journal().push_back(std::string("destroyed ") + Object::ClassName(sender) + " " + sender->GetName());
}

std::map<std::string, Quarn::GameObject*> LiveGameObjects()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(Quarn::GameObject::kClassID, &all, true);
    std::map<std::string, Quarn::GameObject*> out;
    for (Object* o : all)
        out[o->GetName()] = static_cast<Quarn::GameObject*>(o);
    return out;
}

size_t IndexOf(const std::string& entry)
{
    const auto& j = Journal();
    return static_cast<size_t>(std::find(j.begin(), j.end(), entry) - j.begin());
}

// The engine started through the shell's steps on the sample bundle, without the shell.
class EngineStart : public testing::Test
{
protected:
    static EnginePlayerOptions Options()
    {
        EnginePlayerOptions o;
        o.scripting = false;
        return o;
    }
    void SetUp() override
    {
        Journal().clear();
        const char* data = std::getenv("QUARN_DATA");
        ASSERT_NE(data, nullptr);
        m_Data = data;
        engine.InitializeRuntimeOnce();
        ASSERT_TRUE(engine.InitializeScripting(m_Data + "/Managed"));
        ASSERT_TRUE(engine.PlayerInitEngineNoGraphics(m_Data, m_Data + "/.."));
        // Between the class start and the message tables: the transforms take the application messages.
        RegisterMessageCallback(Transform::kClassID, kApplicationPause, NoteMessage, kMessageValueBool);
        RegisterMessageCallback(Transform::kClassID, kApplicationQuit, NoteMessage, 0);
        ASSERT_TRUE(engine.PlayerInitEngineGraphics());
        engine.LoadFirstLevel();
    }
    void TearDown() override
    {
        if (!m_CleanedUp)
            engine.PlayerCleanup();
        engine.CleanupRuntimeOnce();
    }
    void Cleanup()
    {
        engine.PlayerCleanup();
        m_CleanedUp = true;
    }

    EnginePlayer engine{Options()};
    std::string m_Data;
    bool m_CleanedUp = false;
};

TEST_F(EngineStart, TheFirstLevelAndTheGlobalManagersComeFromMainData)
{
    auto live = LiveGameObjects();
    const std::vector<DescribedGameObject> scene = DescribedSceneGameObjects(SampleBundleFile("mainData"));
    ASSERT_FALSE(scene.empty());
    for (const DescribedGameObject& d : scene)
    {
        ASSERT_TRUE(live.count(d.name)) << d.name;
        Quarn::GameObject* go = live[d.name];
        EXPECT_TRUE(go->IsActive()) << d.name;
        Transform* parent = go->QueryTransform()->GetParent();
        EXPECT_EQ(parent ? parent->GetGameObject().GetName() : std::string(), d.parent) << d.name;
    }
    EXPECT_EQ(GetLoadedLevel(), 0);
    for (int slot : {kPlayerSettings, kInputManager, kTagManager, kMonoManager, kGraphicsSettings, kTimeManager, kDelayedCallManager,
                     kBuildSettings, kQualitySettings})
        EXPECT_NE(GetGlobalManagerPointer(slot), nullptr) << GetGlobalManagerSlotName(slot);
    // Each manager exists once: loading the first scene from the same file leaves them alone.
    for (int classID : {129, 13, 141, 30, 47, 5, 78, 116})
        EXPECT_EQ(Object::FindInstanceIDsOfType(classID, nullptr, false), 1) << Object::ClassNameForID(classID);
    EXPECT_EQ(GetBuildSettingsPtr(), GetGlobalManagerPointer(kBuildSettings)) << "the settings accessors follow the slots";
    // The class list registers its classes and their bases, and nothing else: the 76 classes
    // of the object model and the modules' lists, then the controllers, the volume texture and
    // the procedural textures.
    std::vector<int> registered;
    for (int classID = 0; classID < kClassCount; ++classID)
        if (Object::FindClassRecord(classID))
            registered.push_back(classID);
    const std::vector<int> expected = {0,   1,   2,   3,   4,   5,   6,   8,   9,   11,  13,  18,  19,  20,  21,  23,  25,  27,
                                       28,  29,  30,  33,  43,  47,  48,  49,  50,  53,  54,  55,  56,  62,  64,  74,  78,  81,
                                       82,  83,  84,  89,  90,  92,  94,  95,  96,  98,  102, 104, 108, 111, 114, 115, 116, 124,
                                       126, 127, 128, 129, 130, 132, 133, 137, 141, 142, 147, 150, 155, 157, 158, 180, 196, 198,
                                       199, 205, 207, 230, 91,  93,  117, 184, 185, 186, 221};
    std::vector<int> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(registered, sortedExpected);
    EXPECT_EQ(GetBuildSettings().GetLevelName(0), SampleBundleFile("mainData").FindObject("BuildSettings")->fields["levels"][0]);

    // Frames run over the global managers (no display: the render phase has nothing to clear).
    auto* time = static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager));
    const int before = time->GetFrameCount();
    engine.PlayerLoop();
    engine.PlayerLoop();
    EXPECT_EQ(time->GetFrameCount(), before + 2);
}

// The shell's settings come from the loaded player and quality settings, so a change in the
// data reaches the shell.
TEST_F(EngineStart, TheShellReadsTheLoadedSettings)
{
    auto* player = static_cast<::PlayerSettings*>(GetGlobalManagerPointer(kPlayerSettings));
    EXPECT_EQ(engine.PlayerSettings().defaultScreenOrientation,
              SampleBundleFile("mainData").FindObject("PlayerSettings")->fields["defaultScreenOrientation"]);
    EXPECT_EQ(engine.PlayerSettings().allowedAutorotateMask, 15);
    player->defaultScreenOrientation = 4;
    player->allowedAutorotateToPortraitUpsideDown = false;
    player->allowedAutorotateToLandscapeRight = false;
    player->iosShowActivityIndicatorOnLoading = 2;
    const ShellPlayerSettings shell = engine.PlayerSettings();
    EXPECT_EQ(shell.defaultScreenOrientation, 4);
    EXPECT_EQ(shell.allowedAutorotateMask, ScreenManager::kAutorotateToPortrait | ScreenManager::kAutorotateToLandscapeLeft);
    EXPECT_EQ(shell.iosShowActivityIndicatorOnLoading, 2);

    bool hasQuality = false;
    auto* quality = static_cast<QualitySettings*>(GetGlobalManagerPointer(kQualitySettings));
    const int expected = quality->GetCurrent().antiAliasing;
    EXPECT_EQ(engine.QualityAntiAliasing(hasQuality), expected);
    EXPECT_TRUE(hasQuality);
}

// A replacing load ends as the player's does: the calls waiting for a level load run, and the
// quality level is pushed again to the texture limits and the LOD group manager.
TEST_F(EngineStart, AReplacingLoadRunsTheCallsWaitingForItAndAppliesTheQualityLevel)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    ASSERT_NE(quality, nullptr);
    ASSERT_NE(GetLODGroupManager(), nullptr);
    QualitySetting& level = quality->m_QualitySettings[size_t(quality->GetCurrentIndex())];
    EXPECT_EQ(Texture::GetTextureQualityLimit(), level.textureQuality) << "pushed when the settings awoke";
    EXPECT_EQ(Texture::GetGlobalAnisoMode(), level.anisotropicTextures);
    EXPECT_EQ(GetLODGroupManager()->GetLODBias(), level.lodBias);

    const QualitySetting kept = level;
    level.textureQuality = 2;
    level.anisotropicTextures = 2;
    level.lodBias = 0.5f;
    level.maximumLODLevel = 3;
    static int calls;
    calls = 0;
    auto count = [](Object*, void*) { ++calls; };
    ScheduleDelayedCall(count, quality, 0.0f, nullptr, 0.0f, nullptr, kAfterLoadingCompleted);
    engine.PlayerLoop();
    EXPECT_EQ(calls, 0) << "a call waiting for a level load does not run in a frame";

    // Build index 1 ("Intro"), read from the data folder, the current directory.
    ASSERT_TRUE(LoadLevelObjects("level0", 1, kLevelLoadReplace));
    EXPECT_EQ(GetLoadedLevel(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Texture::GetTextureQualityLimit(), 2);
    EXPECT_EQ(Texture::GetGlobalAnisoMode(), 2);
    EXPECT_EQ(GetLODGroupManager()->GetLODBias(), 0.5f);
    EXPECT_EQ(GetLODGroupManager()->GetMaximumLODLevel(), 3);

    level = kept;
    quality->ApplySettings();
}

TEST_F(EngineStart, ShellInputReachesTheGlobalInputManager)
{
    auto* input = static_cast<InputManager*>(GetGlobalManagerPointer(kInputManager));
    ASSERT_NE(input, nullptr);
    engine.Input().SetKeyState('a', true);
    engine.Input().SetMousePosition(12.0f, 34.0f);
    EXPECT_TRUE(input->GetKey('a'));
    EXPECT_EQ(input->GetMousePositionX(), 12.0f);
    EXPECT_EQ(input->GetMousePositionY(), 34.0f);
    EXPECT_TRUE(engine.Input().GetKeyDown('a'));
    engine.Input().EndFrame();
    EXPECT_FALSE(input->GetKeyDown('a'));
    EXPECT_FALSE(engine.QuitRequested());
    input->SetShouldQuit(true);
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(EngineStart, PauseAndQuitMessagesReachTheActiveGameObjectsBeforeAnythingIsDestroyed)
{
    for (auto& [name, go] : LiveGameObjects())
        go->AddEvent(NoteDestruction, nullptr);
    engine.SetPlayerPause(2);
    engine.SetPlayerPause(2);
    engine.SetPlayerPause(0);
    Cleanup();
    for (const DescribedGameObject& d : DescribedSceneGameObjects(SampleBundleFile("mainData")))
    {
        const std::string& name = d.name;
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "OnApplicationPause " + name + " true"), 1) << name;
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "OnApplicationPause " + name + " false"), 1) << name;
        EXPECT_LT(IndexOf("OnApplicationPause " + name + " true"), IndexOf("OnApplicationPause " + name + " false")) << name;
        const size_t quit = IndexOf("OnApplicationQuit " + name);
        ASSERT_LT(quit, Journal().size()) << name;
        for (const std::string& entry : Journal())
        {
            if (entry.rfind("destroyed ", 0) == 0)
            {
                EXPECT_LT(quit, IndexOf(entry)) << name << " before " << entry;
            }
        }
    }
    EXPECT_EQ(engine.GetPlayerPause(), 2);
    EXPECT_EQ(GetGlobalManagerPointer(kInputManager), nullptr);
}

// Objects with hide flag 4 outlive the other game objects through the checked passes; the
// managers go last, from the highest slot down, the player settings (slot 0) at the very end.
TEST_F(EngineStart, CleanupDestroysTheSceneFirstAndTheManagersLast)
{
    Quarn::GameObject* kept = CreateGameObjectWithTransform("Kept");
    kept->SetHideFlags(4);
    CreateGameObjectWithTransform("Plain");
    // A temporary render texture still borrowed: the pool lets go of its buffers before the
    // objects are destroyed.
    ASSERT_NE(GetTempRenderTexturePool().GetTempBuffer(16, 16, 0, 0, 0, 0, 1), nullptr);
    std::vector<Object*> all;
    Object::FindObjectsOfType(Object::kClassID, &all, true);
    for (Object* o : all)
        o->AddEvent(NoteDestruction, nullptr);
    std::vector<std::string> managersInSlotOrder;
    for (int slot = kManagerCount - 1; slot >= 0; --slot)
        if (Object* m = GetGlobalManagerPointer(slot))
            managersInSlotOrder.push_back(std::string("destroyed ") + Object::ClassName(m) + " " + m->GetName());

    CleanupAllObjects();
    EXPECT_EQ(Object::FindInstanceIDsOfType(Object::kClassID, nullptr, false), 0) << "nothing is left";
    ASSERT_NE(GetTempRenderTexturePoolPtr(), nullptr);
    EXPECT_EQ(GetTempRenderTexturePoolPtr()->GetTakenCount() + GetTempRenderTexturePoolPtr()->GetFreeCount(), 0u);

    const size_t keptAt = IndexOf("destroyed GameObject Kept");
    ASSERT_LT(keptAt, Journal().size());
    for (const DescribedGameObject& d : DescribedSceneGameObjects(SampleBundleFile("mainData")))
        EXPECT_LT(IndexOf("destroyed GameObject " + d.name), keptAt) << d.name;
    EXPECT_LT(IndexOf("destroyed GameObject Plain"), keptAt);

    // The managers: in slot order from the top, after every other object.
    ASSERT_GE(Journal().size(), managersInSlotOrder.size());
    const std::vector<std::string> tail(Journal().end() - static_cast<long>(managersInSlotOrder.size()), Journal().end());
    EXPECT_EQ(tail, managersInSlotOrder);
    EXPECT_EQ(tail.back(), "destroyed PlayerSettings PlayerSettings");
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetGlobalManagerPointer(slot), nullptr) << slot;
}

// The engine's clean-up also releases what lives beside the objects: the default-cursor record
// and the log listeners installed while it ran.
TEST_F(EngineStart, TheCleanupReleasesTheCursorRecordAndTheLogListeners)
{
    SetDefaultCursor(nullptr, 0.0f, 0.0f);
    ASSERT_NE(GetDefaultCursor(), nullptr);
    static int heard;
    heard = 0;
    ASSERT_TRUE(AddLogListener([](LogType, const char*, va_list) { ++heard; }));
    Cleanup();
    EXPECT_EQ(GetDefaultCursor(), nullptr);
    ::testing::internal::CaptureStdout();
    LogString("after the clean-up");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(heard, 0);
}

// Runs `engine` through a headless shell over the game bundle until its frame limit, with
// the shell's output captured; the shell's presented-frame count goes to `presented`.
struct EngineShellRun
{
    int code = -1;
    int presented = 0;
    std::string out;
};
EngineShellRun RunHeadlessShell(EnginePlayer& engine)
{
    EngineShellRun run;
    const char* data = std::getenv("QUARN_DATA");
    if (!data)
    {
        ADD_FAILURE() << "QUARN_DATA is not set";
        return run;
    }
    ShellOptions shell;
    shell.headless = true;
    shell.bundlePath = std::string(data) + "/..";
    shell.dataPath = data;
    ::testing::internal::CaptureStdout();
    {
        QuarnAppController controller(engine, shell);
        controller.QuarnInitRuntime(0, nullptr);
        Application app;
        run.code = app.Run(controller, false);
        run.presented = controller.PresentedFrames();
    }
    run.out = ::testing::internal::GetCapturedStdout();
    return run;
}

// A process that exits in the middle of a run (a library's fatal-error handler calls exit)
// still cleans the engine's runtime up from its exit handler, and that clean-up touches no
// static the exit has already destroyed.
TEST(EngineShell, AnExitInTheMiddleOfARunCleansUpWithoutTouchingDestroyedStatics)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const char* data = std::getenv("QUARN_DATA");
    ASSERT_NE(data, nullptr);
    const std::string folder = data;
    // The exit comes where a display library's fatal-error handler would call it: after the
    // engine's data is up, before the graphics start.
    EXPECT_EXIT(
        {
            EnginePlayerOptions options;
            options.scripting = false;
            EnginePlayer engine(options);
            engine.InitializeRuntimeOnce();
            if (!engine.PlayerInitEngineNoGraphics(folder, folder + "/.."))
                std::_Exit(4);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

// Through the shell: the frame whose render asks to quit is the last; the run ends with code 0.
TEST(EngineShell, AQuitRequestedInAFrameEndsTheRunAfterThatFrameWithCode0)
{
    EnginePlayerOptions options;
    options.scripting = false;
    options.frames = 4;
    EnginePlayer engine(options);
    const EngineShellRun r = RunHeadlessShell(engine);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(engine.RenderedFrames(), 4) << r.out;
    // The surface's frame and the start-up frame are not presented.
    EXPECT_EQ(r.presented, 2) << r.out;
    EXPECT_NE(r.out.find("Ran 4 frames"), std::string::npos) << r.out;
    EXPECT_GT(engine.Timings().firstFrame, 0.0);
    EXPECT_EQ(GetGlobalManagerPointer(kPlayerSettings), nullptr) << "the engine was cleaned up";
}

// A rendered frame is one frame of the shader compiler's idle count, whichever of the player's
// and the device's present paths it passes: counted twice, the compiler would be released in
// the middle of a burst of links.
TEST(EngineShell, EachRenderedFrameCountsOnceTowardsTheCompilersRelease)
{
    EnginePlayerOptions options;
    options.scripting = false;
    options.frames = 6;
    EnginePlayer engine(options);
    const EngineShellRun r = RunHeadlessShell(engine);
    ASSERT_EQ(r.code, 0) << r.out;
    // The start links its programs before its first frame, and 6 frames are fewer than the
    // idle frames of a release.
    ASSERT_GE(g_FramesSinceShaderProgramLink.load(), 0) << "the start linked a program";
    EXPECT_LE(g_FramesSinceShaderProgramLink.load(), engine.RenderedFrames());
}

// The device's draw counters are a frame's: the loop clears them as it ends each frame, so
// they never add up over a run (a few minutes of frames would carry them past int32).
TEST(EngineShell, EveryFrameEndsWithTheDrawCountersCleared)
{
    struct Engine : EnginePlayer
    {
        using EnginePlayer::EnginePlayer;
        void PlayerLoop() override
        {
            if (!IsGfxDeviceCreated())
                return EnginePlayer::PlayerLoop();
            GfxDeviceStats::Counters& counters = GetGfxDevice().GetFrameStats().counters;
            counters.drawCalls = counters.vertices = 2147483000;
            counters.drawTime = 1;
            EnginePlayer::PlayerLoop();
            ++frames;
            cleared += counters.drawCalls == 0 && counters.vertices == 0 && counters.drawTime == 0 ? 1 : 0;
        }
        int frames = 0, cleared = 0;
    };
    EnginePlayerOptions options;
    options.scripting = false;
    options.frames = 3;
    Engine engine(options);
    const EngineShellRun r = RunHeadlessShell(engine);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_GE(engine.frames, 2) << r.out;
    EXPECT_EQ(engine.cleared, engine.frames);
}

// After a lower rendering resolution gives the main display a target frame buffer, that frame
// buffer is the device's back buffer: the device binds it whenever it renders to the back
// buffer again (after a render texture), not the layer's frame buffer it began with.
TEST(EngineShell, TheDeviceRendersTheBackBufferIntoTheDisplaysTargetFrameBuffer)
{
    struct Engine : EnginePlayer
    {
        using EnginePlayer::EnginePlayer;
        void PlayerLoop() override
        {
            EnginePlayer::PlayerLoop();
            if (!IsGfxDeviceCreated() || !QuarnAppController::Shared())
                return;
            ++frames;
            const QuarnRenderingSurface& surface = QuarnAppController::Shared()->Displays()->MainDisplay().Surface();
            auto& device = static_cast<GfxDeviceGLES20&>(GetGfxDevice());
            if (frames == 2)
            {
                before = device.GetRenderSurfaces().DefaultFramebuffer();
                QuarnRequestRenderingResolution(surface.systemW / 2, surface.systemH / 2);
            }
            if (frames == 4)
            {
                target = surface.targetFB;
                recorded = device.GetRenderSurfaces().DefaultFramebuffer();
            }
        }
        int frames = 0;
        unsigned before = 99, target = 0, recorded = 0;
    };
    EnginePlayerOptions options;
    options.scripting = false;
    options.frames = 5;
    Engine engine(options);
    const EngineShellRun r = RunHeadlessShell(engine);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(engine.before, 0u); // the layer's
    EXPECT_NE(engine.target, 0u) << "a target frame buffer for the lower resolution";
    EXPECT_EQ(engine.recorded, engine.target);
}

// The graphics device asks the shell's main display whether the back buffer is multisampled
// and for its samples; this machine's driver never multisamples, so the flag is forced here.
TEST(EngineShell, TheDeviceAsksTheMainDisplayAboutItsMultisampling)
{
    struct Engine : EnginePlayer
    {
        using EnginePlayer::EnginePlayer;
        // The device exists once the first level loads.
        void LoadFirstLevel() override
        {
            auto& device = static_cast<GfxDeviceGLES20&>(GetGfxDevice());
            RenderSurfaceHandle back = device.GetBackBufferColorSurface();
            device.SetRenderTargets(1, &back, device.GetBackBufferDepthSurface(), 0, -1);
            QuarnRenderingSurface& surface = QuarnAppController::Shared()->Displays()->MainDisplay().Surface();
            const GLESFeatures detected = GetGLESFeatures();
            const QuarnRenderingSurface before = surface;
            singleSampled = !device.GetRenderSurfaces().IsActiveTargetMultisampled();

            GLESFeatures forced = detected;
            forced.multisample = true;
            SetGLESFeaturesForTests(forced);
            surface.msaaSamples = 4;
            surface.msaaFB = 7;
            surface.msaaColorRB = 9;
            multisampled = device.GetRenderSurfaces().IsActiveTargetMultisampled();
            int width = 0, height = 0;
            renderbuffer = MainDisplayMSAAColorRenderbuffer(width, height);
            sizeMatches = width == int(surface.targetW) && height == int(surface.targetH) && width > 0;

            surface = before;
            SetGLESFeaturesForTests(detected);

            // The settings' linear colour space holds where the device samples sRGB textures.
            sRGBTextures = IsGLExtensionSupported("GL_EXT_sRGB") || IsGLExtensionSupported("GL_NV_sRGB_formats");
            ::PlayerSettings& settings = GetPlayerSettings();
            const int colorSpace = settings.m_ActiveColorSpace;
            settings.m_ActiveColorSpace = 1;
            activeColorSpace = GetActiveColorSpace();
            settings.m_ActiveColorSpace = colorSpace;
            EnginePlayer::LoadFirstLevel();
        }
        bool sRGBTextures = false;
        int activeColorSpace = -1;
        bool singleSampled = false, multisampled = false, sizeMatches = false;
        unsigned renderbuffer = 0;
    };
    EnginePlayerOptions options;
    options.scripting = false;
    options.frames = 1;
    Engine engine(options);
    // A flag left from before (true): the device made in this run answers for itself.
    PlayerSettings::SetDeviceSupportsSRGBTextures(true);
    const EngineShellRun r = RunHeadlessShell(engine);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(engine.singleSampled);
    EXPECT_TRUE(engine.multisampled);
    EXPECT_EQ(engine.renderbuffer, 9u);
    EXPECT_TRUE(engine.sizeMatches);
    EXPECT_EQ(engine.activeColorSpace, engine.sRGBTextures ? 1 : 0) << "the device's extensions decide, not a value set before";
}
} // namespace
