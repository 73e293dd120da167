#include "Runtime/Misc/PlayerLoop.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/TimeManager.h"

#include <cmath>

namespace
{
FrameHookTable gFrameHooks;
PlayerLoopContext gContext;
PlayerLoopPhases gNoPhases;
bool gInPlayerLoop = false; // guards against re-entry on the main thread
unsigned gFrameCounter = 0;
int gTargetFrameRate = -1;
FrameIntervalListener gFrameIntervalListener = nullptr;

// Without a graphics device (running without graphics) the state is always usable and the
// frame operations do nothing.
class NullDevice final : public PlayerLoopDevice
{
public:
    bool StateIsUsable() override { return true; }
    bool TryRecoverState() override { return true; }
    // Reporting an open frame keeps PlayerRender from starting one, and the usable state ends its
    // retry loop on the first pass.
    bool IsInsideFrame() override { return true; }
    void StartFrame() override {}
    void FinishFrame() override {}
    void PresentRenderedFrame() override {}
    void ClearFrameCounters() override {}
} gNullDevice;

inline void Call(FrameHookTable::Hook hook)
{
    if (hook)
        hook();
}

PlayerLoopDevice& Device()
{
    return gContext.device ? *gContext.device : gNullDevice;
}

PlayerLoopPhases& Phases()
{
    return gContext.phases ? *gContext.phases : gNoPhases;
}

// State machines and animation advance before the physics steps, and the animator evaluates after
// them. Interpolation happens once per frame, after the last step, so its reset is needed only
// before the first: three steps in a frame mean one reset and three physics steps.
void RunFixedStep(bool firstStepOfFrame)
{
    PlayerLoopPhases& phases = Phases();
    const FrameHookTable& hooks = gFrameHooks;
    if (firstStepOfFrame)
    {
        Call(hooks.physicsResetInterpolations);
        Call(hooks.physics2DResetInterpolations);
    }
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
    phases.FixedUpdateBehaviours();
    Call(hooks.animatorFixedStateMachines);
    Call(hooks.animationUpdate);
    Call(hooks.physicsFixedStep);
    Call(hooks.physics2DFixedStep);
    Call(hooks.animatorFixedEvaluate);
    phases.UpdateDelayedCalls(kRunFixedFrameRate);
}
} // namespace

FrameHookTable& GetFrameHooks()
{
    return gFrameHooks;
}

void SetPlayerLoopContext(const PlayerLoopContext& context)
{
    // Copies the pointers only; the objects stay with their owners and must outlive their use by
    // the loop.
    gContext = context;
}

const PlayerLoopContext& GetPlayerLoopContext()
{
    return gContext;
}

unsigned GetFrameCounter()
{
    return gFrameCounter;
}

void UpdateMouseInsideScreen()
{
    InputManager& input = *gContext.input;
    ScreenManager& screen = *gContext.screen;
    const float x = input.GetMousePositionX();
    const float y = input.GetMousePositionY();
    const bool inside = x >= 0.0f && x <= static_cast<float>(screen.GetWidth()) && y >= 0.0f && y <= static_cast<float>(screen.GetHeight());
    screen.SetCursorInside(inside);
}

bool PlayerRender()
{
    PlayerLoopDevice& device = Device();
    // A successful recovery goes round again, so a frame is started if the device is now outside
    // one, and the state is tested afresh before anything is drawn. The loop ends when the state
    // is usable or recovery fails.
    for (;;)
    {
        if (!device.IsInsideFrame())
            device.StartFrame();
        if (device.StateIsUsable())
            break;
        if (!device.TryRecoverState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return false;
        }
    }
    PlayerLoopPhases& phases = Phases();
    phases.RenderOffscreenCameras();
    phases.RenderCameras();
    phases.RepaintGUI();
    return true;
}

void PlayerBeginFrameStatistics() { Device().PresentRenderedFrame(); }

bool PlayerLoop()
{
    if (gInPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        // True keeps the refusal distinct from an unusable device. The flag stays set because the
        // outer call still owns it.
        return true;
    }
    gInPlayerLoop = true;

    PlayerLoopDevice& device = Device();
    if (!device.StateIsUsable() && !device.TryRecoverState())
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        // Without this, each later call would be refused as recursive.
        gInPlayerLoop = false;
        return false;
    }

    PlayerLoopPhases& phases = Phases();
    // A reference, so a hook installed during the frame takes effect at its next call. The
    // managers bound below stay the same for this function even if the context is replaced
    // meanwhile.
    const FrameHookTable& hooks = gFrameHooks;
    TimeManager& time = *gContext.time;
    InputManager& input = *gContext.input;
    ScreenManager& screen = *gContext.screen;

    phases.UpdateSubstances();
    UpdateMouseInsideScreen();
    time.Update();
    phases.UpdateAllWebStreams();
    phases.UpdatePreloading();
    phases.NotifyBecameInvisible();
    phases.GarbageCollectTempRenderTextures(15);
    phases.CleanupTextLayoutCache();
    // Needs the delta time of this frame, so it must come after the time update.
    input.ProcessInput(time.GetDeltaTime());
    phases.UpdateDelayedCalls(kRunStartupFrame);
    // The tolerance treats a scale such as 0.0000005 as stopped, while slow motion at 0.01 is not.
    if (std::fabs(time.GetTimeScale()) < 0.000001f)
        Call(hooks.physicsTimeStopped);
    phases.FireDisplayAndAdEvents();

    bool firstStep = true;
    // May run no step at all; then the interpolation resets are skipped, but the interpolation
    // hooks below still run.
    while (time.StepFixedTime())
    {
        RunFixedStep(firstStep);
        firstStep = false;
    }
    Call(hooks.physicsInterpolate);
    Call(hooks.physics2DInterpolate);

    // Sampled before GUI events and scripts can give a text field focus. The comparison near the
    // end reacts only to a change from off to on, so a field that stays focused does not clear the
    // axes each frame.
    const bool textFieldInputBefore = input.GetTextFieldInput();
    phases.ProcessGUIInputEvents();
    if (phases.UsesOnMouseEvents())
        phases.SendMouseEvents(phases.GUIUsedLastEvent() ? 1 : 0, 1);

    Call(hooks.navMeshUpdate);
    phases.UpdateBehaviours();
    phases.UpdateDelayedCalls(kRunDynamicFrameRate);

    // Runs after the scripts' Update, so animation sees what they changed, and before LateUpdate,
    // which can then work on the evaluated result.
    Call(hooks.animatorUpdateStateMachines);
    Call(hooks.animationUpdate);
    Call(hooks.animatorEvaluate);

    phases.NetworkFrameHooks();

    IAudio* audio = GetIAudio();
    phases.BeginParticleUpdate();
    phases.LateUpdateBehaviours();
    phases.UpdateDelayedCalls(kRunDynamicFrameRate);
    if (audio)
        audio->Update();
    phases.UpdateLegacyParticleEmitters();
    // The device may become unusable during a frame, so steps that depend on it test again and are
    // skipped singly while the rest goes on.
    if (device.StateIsUsable())
        Call(hooks.physicsRenderFrame);
    phases.EndParticleUpdate();
    phases.UpdateAllRenderers();

    if (device.StateIsUsable())
        phases.UpdateSkinnedMeshes();

    phases.SendQueuedScriptMessages();
    phases.UpdateUpdateManager();

    if (device.StateIsUsable() && audio)
        audio->UpdateVideoTextures();

    PlayerRender();
    // End-of-frame delayed calls see the rendered frame before it is presented.
    phases.UpdateDelayedCalls(kEndOfFrame);
    device.FinishFrame();
    PlayerBeginFrameStatistics();

    phases.ClearFrameIntermediateRenderers();
    screen.Update();
    input.InputEndFrame();
    // Code running within the first frame still reads 0. Skipped and refused calls return earlier
    // and do not count.
    ++gFrameCounter;

    // A text field that took keyboard focus during this frame: every key and axis starts from zero
    // while the keyboard is shown.
    if (!textFieldInputBefore && input.GetTextFieldInput())
        input.ResetInputAxes();

    phases.MemoryFrameMaintenance(false);
    phases.ProcessGameCenterCallbacks();

    device.ClearFrameCounters();
    // Cleared last, so the closing phases cannot re-enter the loop either.
    gInPlayerLoop = false;
    return true;
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    // Stored before the listener runs, so a listener that asks for the rate gets the new one. It
    // is told on each call, even when the rate is unchanged.
    gTargetFrameRate = rate;
    if (gFrameIntervalListener)
        gFrameIntervalListener(rate);
}

void SetTargetFrameRateListener(FrameIntervalListener listener)
{
    // Registering does not report the rate already stored; the listener first hears of a rate at
    // the next set.
    gFrameIntervalListener = listener;
}
