// One whole frame of the engine, in a fixed order, on the main thread. The player's state lives
// with its owners rather than in one record: the in-loop flag here, the pause state in the
// start-up (PlayerStartup), the loaded level in LoadedLevelState, the hardware report's request
// with the shell. The loop owns no game logic:
// it calls the time manager, input, the screen manager, the optional modules (through their
// interface slots and the frame hook table) and the phases that other subsystems own (behaviour
// updates, delayed calls, rendering, ...) through PlayerLoopPhases, and it guards itself against
// re-entry and against an unusable graphics device.
#pragma once

class TimeManager;
class InputManager;
class ScreenManager;

// Per-frame hooks that optional modules fill in at start-up; null until then, and a null hook is
// skipped.
struct FrameHookTable
{
    using Hook = void (*)();
    Hook animatorFixedEvaluate = nullptr;       // each fixed step, last hook of the step
    Hook animatorEvaluate = nullptr;            // after Update, third
    Hook animatorUpdateStateMachines = nullptr; // after Update, first
    Hook animatorFixedStateMachines = nullptr;  // each fixed step, after FixedUpdate
    Hook physicsFixedStep = nullptr;            // each fixed step
    Hook physicsInterpolate = nullptr;          // after the fixed steps
    Hook physicsTimeStopped = nullptr;          // start of frame while the time scale is 0
    Hook physicsRenderFrame = nullptr;          // after the audio update
    Hook physicsResetInterpolations = nullptr;  // first fixed step of a frame
    Hook physics2DInterpolate = nullptr;        // after the fixed steps
    Hook physics2DFixedStep = nullptr;          // each fixed step
    Hook physics2DResetInterpolations = nullptr; // first fixed step of a frame
    Hook navMeshUpdate = nullptr;               // just before Update
    Hook animationSpare = nullptr;              // never called by the loop
    Hook animationUpdate = nullptr;             // each fixed step and after Update
};

FrameHookTable& GetFrameHooks();

// The graphics device as the frame loop sees it (the device's StateIsUsable, TryRecoverState,
// in-frame flag, StartFrame, FinishFrame, PresentRenderedFrame and ClearFrameCounters).
class PlayerLoopDevice
{
public:
    virtual ~PlayerLoopDevice() = default;
    virtual bool StateIsUsable() = 0;
    virtual bool TryRecoverState() = 0;
    virtual bool IsInsideFrame() = 0;
    virtual void StartFrame() = 0;
    virtual void FinishFrame() = 0;
    // Hands the rendered frame to the shell's view, which presents it.
    virtual void PresentRenderedFrame() = 0;
    virtual void ClearFrameCounters() = 0;
};

// Delayed-call kinds, as bits of the mask the delayed-call manager runs.
enum DelayedCallMode
{
    kRunFixedFrameRate = 1,      // coroutines waiting for the fixed update
    kRunDynamicFrameRate = 2,    // after Update and after LateUpdate
    kRunStartupFrame = 4,        // start of the frame
    kWaitForNextFrame = 8,
    kAfterLoadingCompleted = 16, // after a level load
    kEndOfFrame = 32,            // after rendering, before presenting
};

// The phases of a frame that other subsystems own. Each does nothing until its owner provides it.
class PlayerLoopPhases
{
public:
    virtual ~PlayerLoopPhases() = default;
    virtual void UpdateSubstances() {}                    // procedural textures
    virtual void UpdateAllWebStreams() {}                 // streamed downloads
    virtual void UpdatePreloading() {}                    // integrate background loads
    virtual void NotifyBecameInvisible() {}               // renderer scene
    virtual void GarbageCollectTempRenderTextures(int) {} // argument: maximum unused age in frames
    virtual void CleanupTextLayoutCache() {}
    virtual void UpdateDelayedCalls(int) {}               // argument: DelayedCallMode mask
    virtual void FireDisplayAndAdEvents() {}
    virtual void FixedUpdateBehaviours() {}               // scripts' FixedUpdate (the fixed behaviour manager's FixedUpdateAll)
    virtual void ProcessGUIInputEvents() {}
    virtual bool GUIUsedLastEvent() { return false; }
    virtual bool UsesOnMouseEvents() { return false; }    // the build settings' flag
    virtual void SendMouseEvents(int, int) {}             // managed mouse-event dispatch
    virtual void UpdateBehaviours() {}                    // scripts' Update
    virtual void NetworkFrameHooks() {}
    virtual void BeginParticleUpdate() {}
    virtual void LateUpdateBehaviours() {}                // scripts' LateUpdate
    virtual void UpdateLegacyParticleEmitters() {}
    virtual void EndParticleUpdate() {}
    virtual void UpdateAllRenderers() {}
    virtual void UpdateSkinnedMeshes() {}
    virtual void SendQueuedScriptMessages() {}
    virtual void UpdateUpdateManager() {}
    virtual void RenderOffscreenCameras() {}
    virtual void RenderCameras() {}
    virtual void RepaintGUI() {}
    virtual void ClearFrameIntermediateRenderers() {}
    virtual void MemoryFrameMaintenance(bool) {}
    virtual void ProcessGameCenterCallbacks() {}
};

// What the loop runs on. The managers are required; without a device the frame is rendered by
// nobody and is always usable (running without graphics); without phases those steps do nothing.
struct PlayerLoopContext
{
    TimeManager* time = nullptr;
    InputManager* input = nullptr;
    ScreenManager* screen = nullptr;
    PlayerLoopDevice* device = nullptr;
    PlayerLoopPhases* phases = nullptr;
};

void SetPlayerLoopContext(const PlayerLoopContext& context);
const PlayerLoopContext& GetPlayerLoopContext();

// Runs one frame. True when the frame ran (also when refused as recursive); false when it was
// skipped because the graphics device is unusable.
bool PlayerLoop();
// Renders the frame without presenting it; false when the device was not usable.
bool PlayerRender();
// Presents the rendered frame (the device's PresentRenderedFrame).
void PlayerBeginFrameStatistics();
// The start-of-frame test whether the mouse lies on the screen (edges included).
void UpdateMouseInsideScreen();

// Incremented once per frame.
unsigned GetFrameCounter();

// The application's target frame rate (-1 at start). Setting it stores the rate and tells the
// shell (its display link's frame interval, SetDisplayLinkFrameInterval) through the listener
// the shell registers.
int GetTargetFrameRate();
void SetTargetFrameRate(int rate);
using FrameIntervalListener = void (*)(int targetFrameRate);
void SetTargetFrameRateListener(FrameIntervalListener listener);
