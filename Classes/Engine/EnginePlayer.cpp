#include "Classes/Engine/EnginePlayer.h"
#include "Classes/Quarn/AdBanner.h"
#include "Classes/Quarn/GameCenter.h"
#include "Classes/Quarn/HardwareStatistics.h"
#include "Classes/Quarn/ShellBridge.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/WWW.h"
#include "Classes/Quarn/URLServices.h"

#include "Classes/Engine/EngineBindings.h"
#include "Classes/Engine/EngineCleanup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"
#include "Runtime/Textures/LowerResBlit.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Classes/Engine/EngineScripting.h"
#include "Classes/Engine/ScreenshotServices.h"
#include "Classes/Engine/TestRunnerHooks.h"
#include "Classes/Quarn/ShellBridge.h"
#include "Classes/QuarnAppController.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Export/Screenshot.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/UnloadUnusedAssets.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Streaming/WebStream.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/LegacyParticleUpdate.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Registration/RegisterAllClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Export/Bindings/ApplicationBindings.h"
#include "Runtime/Export/Bindings/DisplayBindings.h"
#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/WebCamTexture.h"
#include "Runtime/Substance/SubstanceSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Quarn
{
namespace
{
// The start-up whose run-in-background setting scripts read and write.
PlayerStartup* g_ScriptedStartup = nullptr;

// The colour every frame is cleared to.
constexpr float kClearColor[4] = {0.125f, 0.25f, 0.5f, 1.0f};
// The first data file: the settings managers, the global managers and the first level.
constexpr const char* kMainData = "mainData";

InputManager* GlobalInputManager() { return GetInputManager(); }
TimeManager* GlobalTimeManager() { return static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager)); }
::PlayerSettings* GlobalPlayerSettings() { return static_cast<::PlayerSettings*>(GetGlobalManagerPointer(kPlayerSettings)); }

// The settings accessors of the engine's units follow the global manager slots.
void PublishSettingsManagers()
{
    SetPlayerSettingsPtr(GlobalPlayerSettings());
    SetBuildSettingsPtr(static_cast<BuildSettings*>(GetGlobalManagerPointer(kBuildSettings)));
    SetQualitySettingsPtr(static_cast<QualitySettings*>(GetGlobalManagerPointer(kQualitySettings)));
}

void WithdrawSettingsManagers()
{
    SetPlayerSettingsPtr(nullptr);
    SetBuildSettingsPtr(nullptr);
    SetQualitySettingsPtr(nullptr);
}

// The global-manager loader's error arrives framed as "PlayerLoadGlobalManagers: <text>\n"; the
// start-up step frames the bare text itself.
std::string BareLoaderError(std::string text)
{
    const std::string prefix = "PlayerLoadGlobalManagers: ";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The frame being drawn, as it will be presented (with the native views over it).
std::vector<uint8_t> ReadFramePixels(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Saved frames show the native views, as what is presented does.
    BlendNativeViewsOverFrame(pixels.data(), width, height);
    return pixels;
}

bool WriteFramePng(const std::vector<uint8_t>& pixels, int width, int height, const std::string& path, const char* what)
{
    std::string error;
    if (!WriteScreenshotPng(path, pixels.data(), width, height, error))
    {
        std::fprintf(stderr, "Could not save the screenshot: %s\n", error.c_str());
        return false;
    }
    std::error_code ec;
    const std::filesystem::path shown = std::filesystem::absolute(path, ec);
    std::printf("Saved %s to %s\n", what, ec ? path.c_str() : shown.c_str());
    return true;
}
} // namespace

::InputManager& GlobalManagerInput::Target() const
{
    InputManager* input = GlobalInputManager();
    return input ? *input : m_StandIn;
}

void GlobalManagerInput::GetMousePosition(float& x, float& y) const
{
    x = Target().GetMousePositionX();
    y = Target().GetMousePositionY();
}

void GlobalManagerInput::GetMouseDelta(float& dx, float& dy, float& dz) const
{
    const float* d = Target().GetMouseDelta();
    dx = d[0], dy = d[1], dz = d[2];
}

std::vector<EmulatedMouseEvent> GlobalManagerInput::TakeMouseEvents()
{
    std::vector<EmulatedMouseEvent> events;
    events.swap(m_Events);
    return events;
}

EnginePlayer::EnginePlayer(EnginePlayerOptions options) : m_Options(std::move(options)), m_Startup(MakeHooks())
{
    SetActivePlayerStartup(&m_Startup);
}

EnginePlayer::~EnginePlayer()
{
    WriteReadFrames();
    SetActivePlayerStartup(nullptr);
    if (g_ScriptedStartup == &m_Startup)
    {
        g_ScriptedStartup = nullptr;
        SetApplicationBindingHooks(ApplicationBindingHooks());
    }
}

double EnginePlayer::SinceStart() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Options.processStart).count();
}

PlayerStartupHooks EnginePlayer::MakeHooks()
{
    PlayerStartupHooks h;
    h.recordMainThread = InitializeMainThreadID;
    h.initializeThreadMemory = InitializeThreadMemory;
    h.runStaticInitCallbacks = RunStaticInitCallbacks;
    h.runStaticDestroyCallbacks = RunStaticShutdownCallbacks;
    h.clearCurrentDirectory = [] { SetCurrentDirectoryString(""); };
    h.frameMaintenanceCleanup = [] { GetMemoryLabelManager().FrameMaintenance(true); };
    h.cleanupThreadMemory = CleanupThreadMemory;
    h.registerAtExit = [](void (*f)()) { std::atexit(f); };

    h.fileExists = [](const std::string& path) { return FileExists(path); };
    h.createPersistentManager = [] { new PathNamePersistentManager(); }; // owned by the process, see DestroyPersistentManager
    h.setCurrentDirectory = [](const std::string& folder) { SetCurrentDirectoryString(folder); };
    h.setPathRemap = [](const std::string& from, const std::string& to) { GetPersistentManager().SetPathRemap(from, to); };
    h.initializeEngine = [this] { InitializeEngine(); };
    h.preloadSettingsManagers = [] {
        const std::string error = PreloadGlobalManagers(kMainData);
        PublishSettingsManagers();
        return error;
    };

    h.initializeEngineGraphics = [this] { InitializeEngineGraphics(); };
    h.loadGlobalManagers = [] {
        const std::string error = PlayerLoadGlobalManagers(kMainData);
        PublishSettingsManagers();
        return BareLoaderError(error);
    };

    h.hasBuildSettings = [] { return GetGlobalManagerPointer(kBuildSettings) != nullptr; };
    h.setAudioPause = [](bool paused) {
        if (IAudio* audio = GetIAudio())
            audio->SetPause(paused);
    };
    h.markTimeSecondFrame = [] {
        if (TimeManager* time = GlobalTimeManager())
            time->SetPausedFlag();
    };
    h.releaseCursorForPause = [] {
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            screen->SetCursorInside(false);
            screen->SetCursorLockPermitted(false);
        }
    };
    h.sendApplicationPause = [](bool paused) {
        MessageData data(kMessageValueBool, paused ? 1 : 0);
        SendMessageToAllActiveGameObjects(kApplicationPause, data);
    };

    h.hasPlayerSettings = [] { return GlobalPlayerSettings() != nullptr; };
    h.setShouldQuit = [] {
        if (InputManager* input = GlobalInputManager())
            input->SetShouldQuit(true);
    };
    h.sendApplicationQuit = [] {
        MessageData data;
        SendMessageToAllActiveGameObjects(kApplicationQuit, data);
    };
    h.stopVideoTextures = [] {
        if (IAudio* audio = GetIAudio())
            audio->StopVideoTextures();
    };
    h.shutdownNetworkManagers = [] {
        for (int slot : {kNetworkManager, kMasterServerInterface})
            if (Object* manager = GetGlobalManagerPointer(slot))
                static_cast<GameManager*>(manager)->OnShutdownHook();
    };
    h.resetCursor = [] {
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            screen->SetCursorVisible(true);
            screen->SetCursorInside(false);
            screen->SetCursorLocked(false);
            screen->SetCursorLockPermitted(false);
        }
    };
    h.syncPlayerPrefs = [] {
        // A save held for the first frame is written now, when no frame was shown.
        PlayerPrefs::EndSyncHold();
        PlayerPrefs::Sync();
    };
    h.shutdownPlatformInput = [] {
        if (QuarnAppController* controller = QuarnAppController::Shared())
            controller->Touches().ShutdownTouchInput(); // touch slots and the acceleration queue
    };
    h.cleanupEngine = [this] { CleanupEngine(); };
    h.cleanupScripting = [this] {
        if (m_ScriptingStarted && ManagedRun())
            m_TestExitCode = GetManagedExitCode();
        if (m_ScriptingStarted)
            StopPlayerScripting();
        m_ScriptingStarted = false;
    };
    h.destroyPersistentManager = DestroyPersistentManager;

    h.getRunInBackgroundSetting = [] { return GlobalPlayerSettings() && GlobalPlayerSettings()->runInBackground; };
    h.setRunInBackgroundSetting = [](bool value) {
        if (::PlayerSettings* settings = GlobalPlayerSettings())
            settings->runInBackground = value;
    };
    return h;
}

void EnginePlayer::InitializeRuntimeOnce()
{
    m_Startup.InitializeRuntimeOnce();
    m_Timings.runtime = SinceStart();
}

void EnginePlayer::CleanupRuntimeOnce()
{
    // After a quick shut-down the engine's objects still live: the static destruction would
    // free what they use. The process ends without it.
    if (!m_LeftForQuickExit)
        m_Startup.CleanupRuntimeOnce();
}

bool EnginePlayer::InitializeScripting(const std::string& managedPath)
{
    if (!m_Options.scripting)
        return true;
    const std::string dataDir = managedPath.substr(0, managedPath.rfind('/'));
    std::string error;
    m_DataPath = dataDir;
    m_ScriptingStarted = true;
    if (!StartPlayerScripting(dataDir, error))
    {
        std::printf("QuarnPlayer: the Mono runtime could not start: %s\n", error.c_str());
        StopPlayerScripting();
        m_ScriptingStarted = false;
        return false;
    }
    std::printf("Mono runtime started\n");
    g_ScriptedStartup = &m_Startup;
    ApplicationBindingHooks application;
    application.getRunInBackground = [] { return g_ScriptedStartup && g_ScriptedStartup->GetRunInBackground(); };
    application.setRunInBackground = [](bool value) {
        if (g_ScriptedStartup)
            g_ScriptedStartup->SetRunInBackground(value);
    };
    application.getSystemLanguage = QuerySystemLanguage; // GetSystemLanguage
    application.getInternetReachability = GetInternetReachability;
    application.openURL = [](const char* url) { OpenURL(url); };
    SetApplicationBindingHooks(application);
    if (!m_Options.testAssembly.empty())
        SetExtraAssemblyNames({m_Options.testAssembly});
    if (ManagedRun())
        SetManagedExitCode(1);
    // The game's start saves its state (the launch count) before its first frame; that write
    // and its flushes wait until the frame is shown. Test runs and board simulations write at
    // once.
    if (m_Options.loadFirstScene && !ManagedRun())
        PlayerPrefs::HoldSyncs();
    m_Timings.runtime = SinceStart();
    return true;
}

bool EnginePlayer::PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath)
{
    if (!m_Startup.PlayerInitEngineNoGraphics(dataPath, applicationPath))
        return false;
    // Right after the engine starts, the scripts' display list is rebuilt from the shell's
    // available screens.
    if (m_ScriptingStarted)
        QuarnUpdateDisplayList(RecreateScriptDisplayList);
    return true;
}

namespace
{
// Where the current quality level goes: the texture limits and the LOD group manager.
class PlayerQualitySettingsTarget final : public QualitySettingsTarget
{
public:
    void SetGlobalAnisoLimit(int mode) override { Texture::SetGlobalAnisoLimit(mode); }
    void SetTextureQualityLimit(int mipLevelsToSkip, bool reload) override { Texture::SetTextureQualityLimit(mipLevelsToSkip, reload); }
    bool HasLODGroupManager() override { return GetLODGroupManager() != nullptr; }
    void SetLODBias(float bias) override { GetLODGroupManager()->SetLODBias(bias); }
    void SetMaximumLODLevel(int level) override { GetLODGroupManager()->SetMaximumLODLevel(level); }
    bool IsPlayModeActive() override { return ::IsPlayModeActive(); }
};

PlayerQualitySettingsTarget g_QualitySettingsTarget;
} // namespace

void EnginePlayer::InitializeEngine()
{
    // Before the settings managers are read: the quality level is pushed as it awakes.
    SetQualitySettingsTarget(&g_QualitySettingsTarget);
    InstallRenderManagerHooks();
    RegisterAllClasses();
    // The camera texture belongs to the shell, over its capture devices.
    RegisterClassCallbacks_WebCamTexture();
    if (m_Options.registerMoreClasses)
        m_Options.registerMoreClasses();
    RunExtraClassRegistrations();
    InitializeAllClasses();
    CreateMessageHandler();
    InitializeGlobalManagerTable();
    EnsureShellScreenManager();
    CallInitializeClassCallbacks();
}

namespace
{
// The hardware report's request, kept from the graphics start-up to the clean-up.
WWW* g_HardwareStatisticsRequest = nullptr;

// The text of the program settings asset of the resources index (empty without one).
std::string ProgramSettingsText()
{
    ResourceManager* resources = GetResourceManagerPtr();
    if (!resources)
        return std::string();
    const ResourceManager::range entries = resources->GetPathRange("settings");
    for (auto it = entries.first; it != entries.second; ++it)
        if (const auto* text = dynamic_cast<const TextAsset*>(static_cast<Object*>(it->second)))
            return text->GetScript();
    return std::string();
}
} // namespace

bool EnginePlayer::PlayerInitEngineGraphics()
{
    bool ok = m_Startup.PlayerInitEngineGraphics();
    // The Mono manager loaded its assemblies when it was read from "mainData"; the player
    // cannot run without the engine module.
    std::string error;
    if (ok && m_ScriptingStarted && !PlayerAssembliesLoaded(m_DataPath, error))
    {
        std::printf("QuarnPlayer: the Mono runtime could not start: %s\n", error.c_str());
        ok = false;
    }
    if (ok)
    {
        HardwareStatisticsInputs stats;
        CollectGraphicsStatistics(stats);
        if (::PlayerSettings* settings = GetPlayerSettingsPtr())
        {
            stats.enableHWStatistics = settings->enableHWStatistics;
            stats.appId = settings->iPhoneBundleIdentifier;
        }
        if (BuildSettings* build = GetBuildSettingsPtr())
        {
            stats.hasBuildSettings = true;
            stats.buildVersion = build->m_Version;
        }
        int width = 0, height = 0;
        QuarnGetRenderingSize(width, height);
        stats.screenWidth = unsigned(width);
        stats.screenHeight = unsigned(height);
        if (stats.enableHWStatistics)
            ReadHardwareStatisticsSettings(ProgramSettingsText(), stats);
        SendHardwareStatistics(g_HardwareStatisticsRequest, stats);
        StartScreenshotServices();
    }
    m_Timings.engine = SinceStart();
    return ok;
}

void EnginePlayer::InitializeEngineGraphics()
{
    CreateJobScheduler();
    Chromaton::InitializeGlobalProperties();
    CallPostInitializeClassCallbacks();
    GetMessageHandler().Initialize();
    GetBuiltinResourceManager().InitializeResources();
    SetGUIDefaultFont(nullptr);
    Shader::GetDefaultAtStartup();
    GlobalCallbackArrays(kDidInitializeGraphicsCallbacks).Invoke();
}

void EnginePlayer::LoadFirstLevel()
{
    GetLoadedLevelState().Reset(0);
    // Frames of fixed time draw the same frames on every run: a level a script loads in the
    // background is in by the next frame, however long its reading takes.
    GetPreloadManager().SetLevelLoadsCompleteNextFrame(m_Options.fixedFrameTime);
    // A replacing load ends by unloading what the old scene alone used.
    SetPostLevelLoadFunction([](bool fullCleanup) {
        // Layouts of the old scene's texts go with it.
        GetTextLayoutCache().ClearAll();
        if (fullCleanup)
        {
            UnloadUnusedAssetsImmediate();
            // Free temporary render textures go with the old scene, and no device state
            // cached from its draws is trusted by the new one.
            GetTempRenderTexturePool().GarbageCollect(0);
            if (IsGfxDeviceCreated())
                GetGfxDevice().InvalidateState();
            // One full managed collection per level switch: the old scene's garbage goes now,
            // while the switch stalls anyway, not in a collection during the new scene's frames.
            if (IsScriptingInitialized() && IsScriptingMainThread())
                mono_gc_collect(mono_gc_max_generation());
        }
        // One particle pass, so that the new scene's systems have particles and bounds before
        // its first frame is drawn.
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        ::UpdateLegacyParticleEmitters();
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->UpdateAllRenderers();
        // The settings of the physics manager reach the new scene's world again.
        if (Object* physics = GetGlobalManagerPointer(kPhysicsManager))
            physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Calls that wait for a level load run now, before the new scene's first frame.
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->Update(kAfterLoadingCompleted);
        // Textures and LOD settings the new scene made follow the quality level of the run.
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->ApplySettings();
    });
    PublishSettingsManagers();
    // Read on the loading thread; the player waits for it before the first frame.
    if (m_Options.loadFirstScene && (m_Options.scene.empty() || !LoadStartScene(m_Options.scene)))
    {
        PreloadManager& preload = GetPreloadManager();
        AsyncOperation* operation = preload.LoadLevelAsync(kMainData, "sharedassets0.assets", 0, kLevelLoadFirstScene, true);
        preload.WaitForAllAsyncOperationsToComplete();
        operation->Release();
    }
    PublishSettingsManagers();
    if (TimeManager* time = GlobalTimeManager())
    {
        if (ManagedRun() || m_Options.fixedFrameTime)
            time->SetRealClock(&m_TestClock);
        time->ResetTime();
    }
    m_Timings.firstLevel = SinceStart();
    if (!m_Options.testAssembly.empty())
        StartTestRunner();
    if (!m_Options.boardSimulation.empty())
        StartBoardSimulation();
    if (m_Options.playLevel > 0)
        StartPlayOption();
}

bool EnginePlayer::LoadStartScene(const std::string& name)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    const int index = build ? build->GetLevelIndexByName(name) : -1;
    if (index < 0)
    {
        std::string scenes;
        for (int i = 0; build && i < build->GetLevelCount(); ++i)
            scenes += (i ? ", " : "") + build->GetLevelName(i);
        std::printf("QuarnPlayer: the bundle has no scene \"%s\" (its scenes: %s)\n", name.c_str(), scenes.empty() ? "none" : scenes.c_str());
        m_QuitExitCode = 2;
        if (InputManager* input = GlobalInputManager())
            input->SetShouldQuit(true);
        return true;
    }
    if (index == 0)
        return false;
    // As if the game had loaded it over an empty first scene: the scene's own managers, its
    // index and name, and OnLevelWasLoaded.
    std::string levelPath, sharedAssetsPath;
    int levelIndex = -1;
    if (!ResolveLevelPaths(name, index, levelPath, sharedAssetsPath, levelIndex))
    {
        m_QuitExitCode = 2;
        if (InputManager* input = GlobalInputManager())
            input->SetShouldQuit(true);
        return true;
    }
    PreloadManager& preload = GetPreloadManager();
    AsyncOperation* operation = preload.LoadLevelAsync(levelPath, sharedAssetsPath, levelIndex, kLevelLoadReplace, true);
    preload.WaitForAllAsyncOperationsToComplete();
    operation->Release();
    return true;
}

std::vector<std::string> EnginePlayer::LoadedLevelNames() { return GetLoadedAndAddedLevelNames(); }

void EnginePlayer::StartBoardSimulation()
{
    if (!InvokeGameEntry("BoardSimulation", "Main", m_Options.boardSimulation))
        if (InputManager* input = GlobalInputManager())
            input->SetShouldQuit(true);
}

// The game's own flow, told which level to start: its start-up scene's first step hands that
// level to the loading scene instead of showing the intro.
void EnginePlayer::StartPlayOption()
{
    if (!InvokeGameEntry("DisplaySetup", "Play", {std::to_string(m_Options.playLevel)}))
    {
        m_QuitExitCode = 1;
        if (InputManager* input = GlobalInputManager())
            input->SetShouldQuit(true);
    }
}

bool EnginePlayer::InvokeGameEntry(const char* className, const char* method, const std::vector<std::string>& args)
{
    MonoManager* manager = GetMonoManagerPtr();
    const int index = manager ? manager->GetAssemblyIndexForName("Assembly-CSharp.dll") : -1;
    MonoImage* image = index >= 0 ? manager->GetAssemblyImage(size_t(index)) : nullptr;
    MonoClass* klass = image ? mono_class_from_name(image, "", className) : nullptr;
    MonoMethod* entry = klass ? mono_class_get_method_from_name(klass, method, 1) : nullptr;
    if (!entry)
    {
        std::printf("QuarnPlayer: the game assembly has no %s.%s\n", className, method);
        return false;
    }
    MonoDomain* domain = mono_domain_get();
    MonoArray* array = mono_array_new(domain, mono_get_string_class(), args.size());
    for (size_t i = 0; i < args.size(); ++i)
        mono_array_setref(array, i, mono_string_new(domain, args[i].c_str()));
    void* params[] = {array};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(entry, nullptr, params, &exception);
    if (exception)
    {
        LogScriptingException(exception, 0, (std::string(className) + "." + method + ": ").c_str());
        return false;
    }
    return true;
}

void EnginePlayer::StartTestRunner()
{
    MonoManager* manager = GetMonoManagerPtr();
    const int index = manager ? manager->GetAssemblyIndexForName(m_Options.testAssembly.c_str()) : -1;
    MonoImage* image = index >= 0 ? manager->GetAssemblyImage(size_t(index)) : nullptr;
    MonoClass* runner = image ? mono_class_from_name(image, "QuarnTests", "TestRunner") : nullptr;
    if (!runner)
    {
        std::printf("QuarnPlayer: the test assembly %s/Managed/%s %s\n", m_DataPath.c_str(), m_Options.testAssembly.c_str(),
                    image ? "has no QuarnTests.TestRunner" : "could not be loaded");
        if (InputManager* input = GlobalInputManager())
            input->SetShouldQuit(true);
        return;
    }
    RegisterTestRunnerHooks();
    // The runner lives across level loads, so tests may load levels.
    Quarn::GameObject* go = CreateGameObjectWithTransform("Managed Test Runner");
    DontDestroyOnLoad(go->GetInstanceID());
    AddComponentByScriptType(*go, runner, false);
}

ShellPlayerSettings EnginePlayer::PlayerSettings()
{
    ShellPlayerSettings shell;
    const ::PlayerSettings* settings = GlobalPlayerSettings();
    if (!settings)
        return shell;
    shell.defaultScreenOrientation = settings->defaultScreenOrientation;
    shell.targetResolution = settings->targetResolution;
    shell.use32BitDisplayBuffer = settings->use32BitDisplayBuffer;
    shell.use24BitDepthBuffer = settings->use24BitDepthBuffer;
    shell.useOSAutorotation = settings->useOSAutorotation;
    shell.iosShowActivityIndicatorOnLoading = settings->iosShowActivityIndicatorOnLoading;
    shell.accelerometerFrequency = settings->accelerometerFrequency;
    shell.allowedAutorotateMask = (settings->allowedAutorotateToPortrait ? ScreenManager::kAutorotateToPortrait : 0) |
                                  (settings->allowedAutorotateToPortraitUpsideDown ? ScreenManager::kAutorotateToPortraitUpsideDown : 0) |
                                  (settings->allowedAutorotateToLandscapeLeft ? ScreenManager::kAutorotateToLandscapeLeft : 0) |
                                  (settings->allowedAutorotateToLandscapeRight ? ScreenManager::kAutorotateToLandscapeRight : 0);
    return shell;
}

int EnginePlayer::QualityAntiAliasing(bool& hasQualitySettings)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    hasQualitySettings = quality != nullptr;
    return quality ? quality->GetCurrent().antiAliasing : 0;
}

void EnginePlayer::PlayerLoop()
{
    PlayerLoopContext context;
    context.time = GlobalTimeManager();
    context.input = GlobalInputManager();
    context.screen = GetScreenManagerPtr();
    context.device = this;
    context.phases = this;
    if (!context.time || !context.input || !context.screen)
        return; // the engine has not started
    m_TestClock.Advance();
    SetPlayerLoopContext(context);
    // The mouse events emulated from this frame's touches go to the GUI's event pass.
    for (const EmulatedMouseEvent& e : m_GlobalInput.TakeMouseEvents())
    {
        InputEvent event;
        event.type = e.type;
        event.button = e.button;
        event.mousePosition = Vector2f(e.mouseX, e.mouseY);
        event.delta = Vector2f(e.deltaX, e.deltaY);
        event.pressure = e.pressure;
        event.clickCount = e.clickCount;
        GetGUIManager().QueueEvent(event);
    }
    ::PlayerLoop();
}

bool EnginePlayer::UsesOnMouseEvents()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings && settings->usesOnMouseEvents;
}

void EnginePlayer::SendMouseEvents(int mouseUsed, int skipRenderTextureCameras)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethodPtr method = manager ? manager->GetCommonClasses().sendMouseEventsDoSendMouseEvents : nullptr;
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddInt(mouseUsed);
    invocation.arguments.AddInt(skipRenderTextureCameras);
    invocation.Invoke(&invocation.exception);
}

bool EnginePlayer::QuitRequested()
{
    const InputManager* input = GlobalInputManager();
    return input && input->GetShouldQuit();
}

void EnginePlayer::PlayerCleanup()
{
    std::printf("Ran %d frames\n", m_Frame);
    StopScreenshotServices();
    ReleaseHardwareStatisticsRequest(g_HardwareStatisticsRequest);
    StopPreloadManager();
    if (m_Options.quickExit)
    {
        m_Startup.PlayerShutdownForExit();
        if (m_ScriptingStarted && ManagedRun())
            m_TestExitCode = GetManagedExitCode();
        m_LeftForQuickExit = true;
        return;
    }
    m_Startup.PlayerCleanup(true, true);
}

void EnginePlayer::CleanupEngine()
{
    // The graphics device (the main display's context) finishes its work first: the device's
    // WaitForGpuIdle.
    QuarnAppController* controller = QuarnAppController::Shared();
    if (controller && controller->Displays() && controller->Displays()->MainDisplay().HasContext())
        glFinish();
    WithdrawSettingsManagers();
    SetQualitySettingsTarget(nullptr);
    DestroyPreloadManager();
    SetPostLevelLoadFunction(nullptr);
    GetTextLayoutCache().ClearAll();
    CleanupAllObjects();
    DestroyMessageHandler();
    CleanupAllClasses();
    CleanupShaders();
    TempRenderTexturePool::Destroy();
    CleanupGUIManager();
    DestroyJobScheduler();
    DestroyDefaultCursor();
    DestroyScreenManager();
    PlayerSettings::SetGraphicsDeviceCreated(false);
    PlayerSettings::SetDeviceSupportsSRGBTextures(false);
    // The logging hooks (CleanupLogHandlers): the listeners installed while the engine ran.
    CleanupLogListeners();
}

void EnginePlayer::SetWindowRect(int width, int height)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetWindowRect(Rectf(0, 0, float(width), float(height)));
}

bool EnginePlayer::CreateGfxDevice(int apiLevel)
{
    if (apiLevel != 2 || !(IsGfxDeviceCreated() || InitializeGfxDevice()))
        return false;
    // The player settings' colour space is linear only where the device samples sRGB textures.
    PlayerSettings::SetDeviceSupportsSRGBTextures(IsGLExtensionSupported("GL_EXT_sRGB") || IsGLExtensionSupported("GL_NV_sRGB_formats"));
    PlayerSettings::SetGraphicsDeviceCreated(true);
    // The device asks the shell's main display whether the back buffer is multisampled, and
    // for its samples when it resolves or grabs them.
    MainDisplaySurfaceQueries queries;
    queries.usesMSAA = &MainDisplayUsesMSAA;
    queries.msaaColorRenderbuffer = [](int& width, int& height) { return uint32_t(MainDisplayMSAAColorRenderbuffer(width, height)); };
    SetMainDisplaySurfaceQueries(queries);
    // The frame buffer the engine renders into (the layer's, or the target of a lower
    // resolution) is the device's back buffer from each bind on, also after a re-creation has
    // made a new one.
    if (QuarnAppController* shell = QuarnAppController::Shared())
        shell->GfxHost().setDefaultFramebuffer = [](unsigned framebuffer) {
            if (IsGfxDeviceCreated())
                static_cast<GfxDeviceGLES20&>(GetGfxDevice()).GetRenderSurfaces().SetDefaultFramebuffer(framebuffer);
        };
    return true;
}

void EnginePlayer::NotifyBecameInvisible()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->NotifyBecameInvisible();
}

void EnginePlayer::BeginParticleUpdate() { ParticleSystem::BeginUpdateAll(); }

void EnginePlayer::UpdateLegacyParticleEmitters() { ::UpdateLegacyParticleEmitters(); }

void EnginePlayer::EndParticleUpdate() { ParticleSystem::EndUpdateAll(); }

void EnginePlayer::UpdateAllRenderers()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
}

void EnginePlayer::UpdateSkinnedMeshes() { SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr); }

void EnginePlayer::UpdateSubstances()
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (!system)
        return;
    // Frames of fixed time (headless) show the same textures whatever the machine's speed, as
    // their level loads complete by the next frame: what was asked for is generated and
    // uploaded within the frame.
    if (m_Options.fixedFrameTime && !system->IsQueueIdle())
        system->WaitForAllQueued(nullptr);
    else
        system->Update(0);
}

void EnginePlayer::RenderOffscreenCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr(); manager && IsGfxDeviceCreated())
        manager->RenderOffscreenCameras();
}

void EnginePlayer::ClearFrameIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScenePtr())
        ::ClearFrameIntermediateRenderers(scene->GetIntermediateRenderers());
}

void EnginePlayer::RenderCameras()
{
    QuarnAppController* controller = QuarnAppController::Shared();
    if (!controller || !controller->Displays())
        return;
    const QuarnRenderingSurface& s = controller->Displays()->MainDisplay().Surface();
    const int w = static_cast<int>(s.targetW), h = static_cast<int>(s.targetH);
    RenderManager* manager = GetRenderManagerPtr();
    if (IsGfxDeviceCreated())
        GetGfxDevice().BeginFrameDraws(!FrameIsSeen());
    if (manager && IsGfxDeviceCreated())
    {
        // The shell's surface size is the window the cameras render into.
        const Rectf window(0, 0, float(w), float(h));
        if (manager->GetWindowRect() != window)
            manager->SetWindowRect(window);
        // A frame without any on-screen camera shows the shell's clear colour rather than
        // what the buffer held.
        if (manager->GetOnscreenCameras().empty())
        {
            GfxDevice& device = GetGfxDevice();
            RenderSurfaceHandle color = device.GetBackBufferColorSurface();
            device.SetRenderTargets(1, &color, device.GetBackBufferDepthSurface(), 0, -1);
            device.SetViewport(0, 0, w, h);
            device.DisableScissor();
            GraphicsHelper::Clear(kGfxClearAll, ColorRGBAf(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]), 1.0f, 0);
        }
        manager->RenderCameras();
    }
    else if (controller->Displays()->MainDisplay().HasContext())
    {
        glViewport(0, 0, w, h);
        glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

bool EnginePlayer::IsScreenshotPending() { return ::IsScreenshotPending(); }

// A headless run with QUARN_SKIP_UNSEEN_FRAMES=1 (the test suites set it) draws only the
// frames something reads: a timeline's screenshot, the script's CaptureScreenshot, the last
// frame saved with --screenshot, and every frame of a managed test that reads pixels. The
// rest run whole but for their rasterizing, most of a software renderer's time.
bool EnginePlayer::FrameIsSeen() const
{
    static const bool skipUnseen = [] {
        const char* value = std::getenv("QUARN_SKIP_UNSEEN_FRAMES");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!skipUnseen || !m_Options.fixedFrameTime)
        return true;
    if (!m_FrameShots.empty() || ::IsScreenshotPending() || TestRunnerDrawsEveryFrame())
        return true;
    return !m_Options.screenshot.empty() && (m_Options.frames < 0 || m_Frame + 1 >= m_Options.frames);
}

void EnginePlayer::CaptureScreenshot() { CaptureScreenshotNow(); }

void EnginePlayer::ProcessGameCenterCallbacks() { GameCenterDeliverPendingCallback(); }

void EnginePlayer::FireDisplayAndAdEvents() { DeliverPendingShellEvents(); }

void EnginePlayer::UpdateAllWebStreams() { ::UpdateAllWebStreams(); }

void EnginePlayer::UpdatePreloading() { GetPreloadManager().UpdatePreloadingOrWait(); }

void EnginePlayer::CleanupTextLayoutCache() { GetTextLayoutCache().Cleanup(); }

void EnginePlayer::ProcessGUIInputEvents() { GetGUIManager().ProcessInputEvents(); }

bool EnginePlayer::GUIUsedLastEvent() { return GetGUIManager().GetMouseUsed(); }

// The GUI draws over the cameras' picture; the frame is complete after it, so the frame's
// screenshots are taken here.
void EnginePlayer::RepaintGUI()
{
    QuarnAppController* controller = QuarnAppController::Shared();
    if (!controller || !controller->Displays())
        return;
    if (IsGfxDeviceCreated())
    {
        GetGUIManager().Repaint();
        GetGfxDevice().EndFrameDraws();
    }
    const QuarnRenderingSurface& s = controller->Displays()->MainDisplay().Surface();
    const int w = static_cast<int>(s.targetW), h = static_cast<int>(s.targetH);
    ++m_Frame;
    // Frames read before and never presented are written now.
    WriteReadFrames();
    // The pixels are read now, while the frame is complete; encoding and writing them waits
    // until the frame is presented, so that a saved frame does not hold up its own showing.
    for (const std::string& path : m_FrameShots)
        m_ReadFrames.push_back({path, "frame " + std::to_string(m_Frame), w, h, ReadFramePixels(w, h)});
    m_FrameShots.clear();
    if (m_Options.frames >= 0 && m_Frame >= m_Options.frames)
    {
        if (!m_Options.screenshot.empty() && !m_FrameLimitReached)
            m_ReadFrames.push_back({m_Options.screenshot, "the last frame", w, h, ReadFramePixels(w, h)});
        m_FrameLimitReached = true;
    }
}

void EnginePlayer::WriteReadFrames()
{
    for (const ReadFrame& frame : m_ReadFrames)
        WriteFramePng(frame.pixels, frame.width, frame.height, frame.path, frame.what.c_str());
    m_ReadFrames.clear();
}

void EnginePlayer::GarbageCollectTempRenderTextures(int maximumAge) { GetTempRenderTexturePool().GarbageCollect(maximumAge); }

// The shell's QuarnBlitToBackbuffer.
void EnginePlayer::BlitToBackbuffer(unsigned glTexture, int targetWidth, int targetHeight, int systemWidth, int systemHeight)
{
    BlitLowerResTargetToBackbuffer(glTexture, targetWidth, targetHeight, systemWidth, systemHeight);
}

void EnginePlayer::SendQueuedScriptMessages() { Quarn::SendQueuedScriptMessages(GetScriptMessageQueue(), m_Receiver); }

// The device's draw counters are one frame's: cleared as the loop ends each frame.
void EnginePlayer::ClearFrameCounters()
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().ResetFrameStats();
}

void EnginePlayer::PresentRenderedFrame()
{
    QuarnPresentFrame();
    const QuarnAppController* controller = QuarnAppController::Shared();
    if (m_Timings.firstFrame == 0 && controller && controller->PresentedFrames() > 0)
    {
        m_Timings.firstFrame = SinceStart();
        // The saves of the start (the launch count) go to the disk now that the first frame is
        // shown.
        if (PlayerPrefs::SyncsHeld())
            PlayerPrefs::EndSyncHold();
    }
    WriteReadFrames();
    ReleaseShaderCompilerWhenIdle();
}

std::string EnginePlayer::FormatTimings() const
{
    // The managed part: from the runtime's start to the first script's Awake (0 when no script
    // woke).
    const int64_t started = ScriptingStartTime(), awake = FirstScriptAwakeTime();
    const double managed = started && awake > started ? double(awake - started) * 1e-6 : 0.0;
    char text[320];
    std::snprintf(text, sizeof(text),
                  "Start-up: runtime %.1f ms, engine %.1f ms, first level %.1f ms, first frame %.1f ms after the process started; "
                  "runtime start to first Awake %.1f ms",
                  m_Timings.runtime * 1000.0, m_Timings.engine * 1000.0, m_Timings.firstLevel * 1000.0, m_Timings.firstFrame * 1000.0, managed);
    return text;
}
} // namespace Quarn
