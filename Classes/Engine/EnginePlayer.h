// The engine behind the shell: the player's start-up and shut-down sequence filled with the
// engine's routines (runtime set-up, scripting, classes and managers, the settings and global
// managers from "mainData", the first level, the frame loop over the global managers, pausing
// and the orderly clean-up of every object).
#pragma once

#include "Classes/Engine/EngineScriptMessages.h"
#include "Classes/Quarn/EngineHooks.h"
#include "Classes/Quarn/PlayerStartup.h"
#include "Classes/Quarn/ScriptMessages.h"
#include "Runtime/GameCode/GameCodePlayerLoop.h"
#include "Runtime/Misc/TimeSource.h"

#include <chrono>
#include <string>
#include <vector>

namespace Quarn
{
struct EnginePlayerOptions
{
    int frames = -1;          // rendered frames after which the player quits; -1: no limit
    std::string screenshot;   // where the last of those frames is saved; empty: nowhere
    std::string scene;        // the scene of the scene list to start in; empty: the first
    bool scripting = true;    // start the managed runtime (in-process tests run without it)
    // A managed test run: this test assembly (in the Managed folder) is loaded after the game's,
    // its QuarnTests.TestRunner component runs its tests over frames of a fixed 1/60 s, and the
    // process ends with the runner's exit code. Empty: a normal run.
    std::string testAssembly;
    // A board simulation: these arguments go to the game assembly's static
    // BoardSimulation.Main(string[]) once the first level is loaded; frames then last a fixed
    // 1/60 s and the process ends with the exit code the managed code sets. Empty: none.
    std::vector<std::string> boardSimulation;
    // Load the bundle's first scene (or `scene`) before the frames start. A board simulation
    // that draws nothing plays on a board of its own and quits when its runs end, so it loads
    // none: the scene would only be read and its scripts started (a play-tester's worker
    // reaches its first run that much sooner).
    bool loadFirstScene = true;
    // A level to start the game straight into (the game assembly's DisplaySetup.Play is given
    // it after start-up); 0: none.
    int playLevel = 0;
    // Frames last a fixed 1/60 s of game time whatever they take (a headless run, whose frames
    // follow no display), so the same run draws the same frames.
    bool fixedFrameTime = false;
    // The process ends once the shut-down has reached everything outside it: the scripts'
    // OnApplicationQuit, the network hooks, the loading thread stopped, the preferences written,
    // the platform input shut down. The engine's objects, the managed runtime and the static
    // state are then left to the process's end instead of being destroyed one by one (a board
    // simulation that draws nothing: a play-tester's worker, started hundreds of times a
    // series, whose output is all it leaves). The shell then flushes the output and ends the
    // process at once (LeftForQuickExit).
    bool quickExit = false;
    // Registers classes beyond the build's class list, right after it (tests that load scenes
    // of a module whose classes the player does not register); null: none.
    void (*registerMoreClasses)() = nullptr;
    // The moment the process started, for the start-up timings.
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// Seconds from the process start to the end of each start-up stage (0 until it ends).
struct StartupTimings
{
    double runtime = 0;     // runtime set-up and scripting start (root domain, internal calls)
    double engine = 0;      // engine without and with graphics (with the graphics device and the assemblies)
    double firstLevel = 0;  // first level loaded
    double firstFrame = 0;  // first frame presented
};

// The shell's input, delivered to the engine's input manager of global slot 1 (before the
// engine has one, and after it is gone, to a stand-in).
class GlobalManagerInput : public IInputManager
{
public:
    explicit GlobalManagerInput(::InputManager& standIn) : m_StandIn(standIn) {}
    ::InputManager& Target() const;

    void SetKeyState(int key, bool down) override { Target().SetKeyState(key, down); }
    bool GetKey(int key) const override { return Target().GetKey(key); }
    bool GetKeyDown(int key) const override { return Target().GetKeyDown(key); }
    bool GetKeyUp(int key) const override { return Target().GetKeyUp(key); }
    void SetMousePosition(float x, float y) override { Target().SetMousePosition(x, y); }
    void GetMousePosition(float& x, float& y) const override;
    void SetMouseDelta(float dx, float dy, float dz) override { Target().SetMouseDelta(dx, dy, dz); }
    void GetMouseDelta(float& dx, float& dy, float& dz) const override;
    void QueueMouseEvent(const EmulatedMouseEvent& event) override { m_Events.push_back(event); }
    void SetJoystickPosition(int joystick, int axis, float value) override { Target().SetJoystickPosition(joystick, axis, value); }
    int GetKeyCodeByName(const std::string& name) const override { return ::InputManager::GetKeyCodeByName(name); }
    void EndFrame() override { Target().InputEndFrame(); }

    std::vector<EmulatedMouseEvent> TakeMouseEvents();

private:
    ::InputManager& m_StandIn;
    std::vector<EmulatedMouseEvent> m_Events;
};

class EnginePlayer : public IEngineHooks, private PlayerLoopDevice, private GameCodePlayerLoopPhases
{
public:
    explicit EnginePlayer(EnginePlayerOptions options = {});
    ~EnginePlayer() override;

    void InitializeRuntimeOnce() override;
    void CleanupRuntimeOnce() override;
    bool InitializeScripting(const std::string& managedPath) override;
    bool PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& applicationPath) override;
    // The engine's graphics device on the main display's context.
    void SetWindowRect(int width, int height) override;
    bool CreateGfxDevice(int apiLevel) override;
    bool PlayerInitEngineGraphics() override;
    void LoadFirstLevel() override;
    void PlayerLoop() override;
    void BlitToBackbuffer(unsigned glTexture, int targetWidth, int targetHeight, int systemWidth, int systemHeight) override;
    bool QuitRequested() override;
    bool FrameLimitReached() override { return m_FrameLimitReached; }
    void PlayerCleanup() override;
    int GetPlayerPause() override { return m_Startup.GetPlayerPause(); }
    void SetPlayerPause(int state) override { m_Startup.SetPlayerPause(state); }
    IInputManager& Input() override { return m_GlobalInput; }
    int QuitExitCode() override { return m_QuitExitCode; }
    std::vector<std::string> LoadedLevelNames() override;
    void SaveFrameAs(const std::string& path) override { m_FrameShots.push_back(path); }
    // A script's screenshot request, captured when the shell presents the frame.
    bool IsScreenshotPending() override;
    void CaptureScreenshot() override;
    // From the player settings and quality settings loaded from "mainData" (the shell's
    // defaults before they exist).
    ShellPlayerSettings PlayerSettings() override;
    int QualityAntiAliasing(bool& hasQualitySettings) override;

    PlayerStartup& Startup() { return m_Startup; }
    int RenderedFrames() const override { return m_Frame; }
    bool FrameIsSeen() const;
    const StartupTimings& Timings() const { return m_Timings; }
    // One line with the start-up timings in milliseconds.
    std::string FormatTimings() const;
    // The exit code a managed test run ended with: the runner's, or 1 when it never finished.
    int TestExitCode() const { return m_TestExitCode; }
    // Whether the shut-down stopped before the engine's clean-up (quickExit), so the process
    // must end at once, its output flushed, rather than return from main.
    bool LeftForQuickExit() const { return m_LeftForQuickExit; }

private:
    PlayerStartupHooks MakeHooks();
    void InitializeEngine();
    void InitializeEngineGraphics();
    void CleanupEngine();
    double SinceStart() const;

    // PlayerLoopPhases: the render phases render the cameras through the render manager (and
    // count, save and end the run at the frame limit); the renderer scene's per-frame steps;
    // queued native messages go to their game objects.
    void NotifyBecameInvisible() override;
    void BeginParticleUpdate() override;
    void UpdateLegacyParticleEmitters() override;
    void EndParticleUpdate() override;
    void UpdateAllRenderers() override;
    void UpdateSkinnedMeshes() override;
    void UpdateSubstances() override;
    void RenderOffscreenCameras() override;
    void RenderCameras() override;
    void ClearFrameIntermediateRenderers() override;
    void SendQueuedScriptMessages() override;
    void UpdateAllWebStreams() override;
    void UpdatePreloading() override;
    void CleanupTextLayoutCache() override;
    void ProcessGUIInputEvents() override;
    bool GUIUsedLastEvent() override;
    void RepaintGUI() override;
    void ProcessGameCenterCallbacks() override;
    void FireDisplayAndAdEvents() override;
    void GarbageCollectTempRenderTextures(int maximumAge) override;
    // Mouse messages to the game objects under the pointer, when the build settings use them.
    bool UsesOnMouseEvents() override;
    void SendMouseEvents(int mouseUsed, int skipRenderTextureCameras) override;

    // PlayerLoopDevice: always usable; presenting is the shell's.
    bool StateIsUsable() override { return true; }
    bool TryRecoverState() override { return true; }
    bool IsInsideFrame() override { return m_InsideFrame; }
    void StartFrame() override { m_InsideFrame = true; }
    void FinishFrame() override { m_InsideFrame = false; }
    void PresentRenderedFrame() override;
    void ClearFrameCounters() override;

    EnginePlayerOptions m_Options;
    PlayerStartup m_Startup;
    GlobalManagerInput m_GlobalInput{m_EngineInput};
    SceneScriptMessageReceiver m_Receiver;
    StartupTimings m_Timings;
    std::string m_DataPath; // the data folder the runtime started on
    bool m_ScriptingStarted = false;
    bool m_InsideFrame = false;
    int m_Frame = 0;
    bool m_FrameLimitReached = false;
    int m_QuitExitCode = 0;
    std::vector<std::string> m_FrameShots; // where the frame being run is saved once rendered
    // A rendered frame's pixels, read before it is presented and written to their file after.
    struct ReadFrame
    {
        std::string path;
        std::string what;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };
    std::vector<ReadFrame> m_ReadFrames;
    void WriteReadFrames();

    // The game clock of a managed test run or a fixed-time run: 1/60 s per frame.
    class FixedFrameClock : public TimeSource
    {
    public:
        double GetTimeSinceStartup() override { return m_Frames / 60.0; }
        void Advance() { ++m_Frames; }

    private:
        uint64_t m_Frames = 0;
    };
    void StartTestRunner();
    // Loads the named scene of the scene list in place of the first; false (and a message)
    // when the list has no scene of that name.
    bool LoadStartScene(const std::string& name);
    void StartBoardSimulation();
    void StartPlayOption();
    // Calls the game assembly's static ClassName.Method(string[]) with the arguments; false, with
    // the reason printed, when there is none or it threw.
    bool InvokeGameEntry(const char* className, const char* method, const std::vector<std::string>& args);
    bool ManagedRun() const { return !m_Options.testAssembly.empty() || !m_Options.boardSimulation.empty(); }
    FixedFrameClock m_TestClock;
    int m_TestExitCode = 1;
    bool m_LeftForQuickExit = false;
};
} // namespace Quarn
