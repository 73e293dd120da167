/*
 * Drives PlayerLoop with fakes for the device, the phases, audio and the module hooks, whose calls
 * are appended to one shared log, so a test can compare the order of a whole frame or count single
 * entries. The fixture owns the log, the clock and the managers; SetUp hands their addresses to
 * global state and TearDown takes them back. Time moves only when a test advances the fake clock,
 * which makes the number of fixed steps in a frame exact. To change state in the middle of a
 * frame, tests set the onUpdate callback of the phases.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/Tests/FakeTimeSource.h"
#include "Runtime/Misc/Tests/LogCapture.h"
#include "Runtime/Misc/TimeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Global because the hooks are lambdas without captures and cannot reach the fixture. Record
// dereferences it unchecked, so it must point at a log whenever a fake or a hook may run.
std::vector<std::string>* gLog = nullptr;

void Record(const std::string& what)
{
    gLog->push_back(what);
}

class RecordingDevice final : public PlayerLoopDevice
{
public:
    bool StateIsUsable() override { return usable; }
    // Success also makes the state usable for later checks, and failure leaves it unusable. The
    // attempt is logged, whereas the plain queries StateIsUsable and IsInsideFrame stay out of the
    // log.
    bool TryRecoverState() override
    {
        Record("device.TryRecoverState");
        usable = recovers;
        return recovers;
    }
    bool IsInsideFrame() override { return insideFrame; }
    void StartFrame() override
    {
        Record("device.StartFrame");
        insideFrame = true;
    }
    void FinishFrame() override { Record("device.FinishFrame"); }
    // Presenting ends the frame here, not finishing, so IsInsideFrame stays true between
    // FinishFrame and this call.
    void PresentRenderedFrame() override
    {
        Record("device.PresentRenderedFrame");
        insideFrame = false;
    }
    void ClearFrameCounters() override { Record("device.ClearFrameCounters"); }

    bool usable = true;
    bool recovers = false;
    bool insideFrame = false;
};

class RecordingPhases final : public PlayerLoopPhases
{
public:
    // Must be set before a frame with a fixed step, since FixedUpdateBehaviours reads the game
    // time through it.
    TimeManager* time = nullptr;
    bool usesOnMouseEvents = true;
    // Runs inside UpdateBehaviours after the entry is logged; an empty function is skipped.
    std::function<void()> onUpdate;
    std::vector<double> fixedUpdateTimes;

    void UpdateSubstances() override { Record("Substances"); }
    void UpdateAllWebStreams() override { Record("WebStreams"); }
    void UpdatePreloading() override { Record("Preloading"); }
    void NotifyBecameInvisible() override { Record("BecameInvisible"); }
    void GarbageCollectTempRenderTextures(int age) override { Record("TempRT " + std::to_string(age)); }
    void CleanupTextLayoutCache() override { Record("TextLayouts"); }
    // The mask goes into the entry so that the log tells the delayed-call passes of a frame apart.
    void UpdateDelayedCalls(int mask) override { Record("DelayedCalls " + std::to_string(mask)); }
    void FireDisplayAndAdEvents() override { Record("DisplayAndAdEvents"); }
    void FixedUpdateBehaviours() override
    {
        Record("FixedUpdate");
        // Read during the call, because the value changes once the steps are over: the ordering
        // test sees 0.04 and 0.06 here but 0.065 after the frame.
        fixedUpdateTimes.push_back(time->GetCurTime());
    }
    void ProcessGUIInputEvents() override { Record("GUIInput"); }
    bool GUIUsedLastEvent() override { return true; }
    bool UsesOnMouseEvents() override { return usesOnMouseEvents; }
    void SendMouseEvents(int used, int one) override { Record("MouseEvents " + std::to_string(used) + " " + std::to_string(one)); }
    void UpdateBehaviours() override
    {
        Record("Update");
        if (onUpdate)
            onUpdate();
    }
    void NetworkFrameHooks() override { Record("Network"); }
    void BeginParticleUpdate() override { Record("BeginParticles"); }
    void LateUpdateBehaviours() override { Record("LateUpdate"); }
    void UpdateLegacyParticleEmitters() override { Record("LegacyParticles"); }
    void EndParticleUpdate() override { Record("EndParticles"); }
    void UpdateAllRenderers() override { Record("Renderers"); }
    void UpdateSkinnedMeshes() override { Record("Skinning"); }
    void SendQueuedScriptMessages() override { Record("ScriptMessages"); }
    void UpdateUpdateManager() override { Record("UpdateManager"); }
    void RenderOffscreenCameras() override { Record("OffscreenCameras"); }
    void RenderCameras() override { Record("Cameras"); }
    void RepaintGUI() override { Record("GUIRepaint"); }
    void ClearFrameIntermediateRenderers() override { Record("ClearIntermediate"); }
    // Two spellings, so that the ordering test also shows that an ordinary frame asks for no
    // cleanup.
    void MemoryFrameMaintenance(bool cleanup) override { Record(cleanup ? "Memory cleanup" : "Memory"); }
    void ProcessGameCenterCallbacks() override { Record("GameCenter"); }
};

class RecordingAudio final : public IAudio
{
public:
    void SetPause(bool) override { Record("audio.SetPause"); }
    void FixedUpdate() override { Record("audio.FixedUpdate"); }
    void Update() override { Record("audio.Update"); }
    void StopVideoTextures() override { Record("audio.StopVideoTextures"); }
    void UpdateVideoTextures() override { Record("audio.UpdateVideoTextures"); }
    void PauseVideoTextures() override { Record("audio.PauseVideoTextures"); }
};

class LoopRecordingScreen final : public ScreenManagerIPhone
{
public:
    // Logs the call and still forwards it, so that resolution requests are handled by the real
    // screen code.
    void Update() override
    {
        Record("screen.Update");
        ScreenManagerIPhone::Update();
    }
};

// The field name becomes the log text: HOOK(physicsFixedStep) logs "hook.physicsFixedStep".
#define HOOK(name) \
    [] { Record("hook." #name); }

class PlayerLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, since everything installed below records into this log.
        gLog = &log;
        phases.time = &time;
        screen.SetPixelSize(320, 480);
        // These are pointers to members of the fixture, in use until TearDown installs an empty
        // context.
        SetPlayerLoopContext({&time, &input, &screen, &device, &phases});
        FrameHookTable& hooks = GetFrameHooks();
        hooks.animatorFixedEvaluate = HOOK(animatorFixedEvaluate);
        hooks.animatorEvaluate = HOOK(animatorEvaluate);
        hooks.animatorUpdateStateMachines = HOOK(animatorUpdateStateMachines);
        hooks.animatorFixedStateMachines = HOOK(animatorFixedStateMachines);
        hooks.physicsFixedStep = HOOK(physicsFixedStep);
        hooks.physicsInterpolate = HOOK(physicsInterpolate);
        hooks.physicsTimeStopped = HOOK(physicsTimeStopped);
        hooks.physicsRenderFrame = HOOK(physicsRenderFrame);
        hooks.physicsResetInterpolations = HOOK(physicsResetInterpolations);
        hooks.physics2DInterpolate = HOOK(physics2DInterpolate);
        hooks.physics2DFixedStep = HOOK(physics2DFixedStep);
        hooks.physics2DResetInterpolations = HOOK(physics2DResetInterpolations);
        hooks.navMeshUpdate = HOOK(navMeshUpdate);
        hooks.animationSpare = HOOK(animationSpare);
        hooks.animationUpdate = HOOK(animationUpdate);
        SetIAudio(&audio);

        // Past the two start-up frames, with the fixed clock caught up.
        time.Update();
        // Draining the steps after each update leaves the game time at 0.02 s with no step owed.
        // The tests count on this: 0.045 s more gives 0.065 s, so the steps at 0.04 and 0.06 run
        // and the one at 0.08 does not.
        while (time.StepFixedTime()) {}
        time.Update();
        while (time.StepFixedTime()) {}
    }

    // The global state outlives the fixture, so each pointer into it is dropped here. gLog goes
    // last, because a hook or fake that ran before then would still need a log.
    void TearDown() override
    {
        GetFrameHooks() = FrameHookTable();
        SetIAudio(nullptr);
        SetPlayerLoopContext({});
        gLog = nullptr;
    }

    // Compares whole entries, so counting "DelayedCalls 2" does not pick up "DelayedCalls 32".
    size_t Count(const std::string& what) const { return static_cast<size_t>(std::count(log.begin(), log.end(), what)); }

    std::vector<std::string> log;
    // Declared before time, which takes its address on construction and must be destroyed first.
    FakeTimeSource clock;
    TimeManager time{&clock};
    InputManager input;
    LoopRecordingScreen screen;
    RecordingDevice device;
    RecordingPhases phases;
    RecordingAudio audio;
};
} // namespace

TEST_F(PlayerLoopTest, AFrameRunsEveryPhaseInOrder)
{
    clock.Advance(0.045); // two fixed steps of 0.02 s
    ASSERT_TRUE(PlayerLoop());

    // One fixed step: state machines and the animation update run before physics, the animator
    // evaluation after it. The list is inserted twice for the two steps, while the reset hooks
    // stand once, ahead of the first.
    const std::vector<std::string> fixedStep = {
        "audio.FixedUpdate", "FixedUpdate", "hook.animatorFixedStateMachines", "hook.animationUpdate",
        "hook.physicsFixedStep", "hook.physics2DFixedStep", "hook.animatorFixedEvaluate", "DelayedCalls 1",
    };
    std::vector<std::string> expected = {
        "Substances", "WebStreams", "Preloading", "BecameInvisible", "TempRT 15", "TextLayouts",
        "DelayedCalls 4", "DisplayAndAdEvents",
        "hook.physicsResetInterpolations", "hook.physics2DResetInterpolations", // first step only
    };
    expected.insert(expected.end(), fixedStep.begin(), fixedStep.end());
    expected.insert(expected.end(), fixedStep.begin(), fixedStep.end());
    // Two entries come more than once in a frame: the animation update hook runs here as well as
    // in each fixed step, and delayed-call pass 2 follows both Update and LateUpdate.
    const std::vector<std::string> rest = {
        "hook.physicsInterpolate", "hook.physics2DInterpolate",
        "GUIInput", "MouseEvents 1 1",
        "hook.navMeshUpdate", "Update", "DelayedCalls 2",
        "hook.animatorUpdateStateMachines", "hook.animationUpdate", "hook.animatorEvaluate",
        "Network",
        "BeginParticles", "LateUpdate", "DelayedCalls 2", "audio.Update", "LegacyParticles",
        "hook.physicsRenderFrame", "EndParticles", "Renderers",
        "Skinning",
        "ScriptMessages", "UpdateManager",
        "audio.UpdateVideoTextures",
        "device.StartFrame", "OffscreenCameras", "Cameras", "GUIRepaint",
        "DelayedCalls 32", // end of frame: rendered, not yet presented
        "device.FinishFrame", "device.PresentRenderedFrame",
        "ClearIntermediate", "screen.Update",
        "Memory", "GameCenter", "device.ClearFrameCounters",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(log, expected);

    // Inside FixedUpdate the game time is the fixed clock; after the steps it is the frame clock.
    ASSERT_EQ(phases.fixedUpdateTimes.size(), 2u);
    EXPECT_NEAR(phases.fixedUpdateTimes[0], 0.04, 1e-6);
    EXPECT_NEAR(phases.fixedUpdateTimes[1], 0.06, 1e-6);
    EXPECT_NEAR(time.GetCurTime(), 0.065, 1e-6);
}

TEST_F(PlayerLoopTest, FrameWithoutFixedStepStillInterpolatesButSkipsTheResetHooks)
{
    // 0.02 + 0.01 = 0.03 s, short of the next fixed step at 0.04 s.
    clock.Advance(0.01);
    ASSERT_TRUE(PlayerLoop());
    EXPECT_EQ(Count("FixedUpdate"), 0u);
    EXPECT_EQ(Count("hook.physicsResetInterpolations"), 0u);
    EXPECT_EQ(Count("hook.physics2DResetInterpolations"), 0u);
    EXPECT_EQ(Count("hook.physicsInterpolate"), 1u);
    EXPECT_EQ(Count("hook.physics2DInterpolate"), 1u);
    // SetUp installs this hook, so a count of zero means that the loop did not call it.
    EXPECT_EQ(Count("hook.animationSpare"), 0u);
}

TEST_F(PlayerLoopTest, TimeScaleZeroRunsTheTimeStoppedHookEveryFrame)
{
    time.SetTimeScale(0.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        // At normal scale 0.1 s would cover several fixed steps of 0.02 s, so the missing
        // FixedUpdate entries are due to the scale alone.
        clock.Advance(0.1);
        PlayerLoop();
    }
    EXPECT_EQ(Count("hook.physicsTimeStopped"), 3u);
    EXPECT_EQ(Count("FixedUpdate"), 0u);
}

TEST_F(PlayerLoopTest, RecursiveCallIsRefusedAndTheOuterFrameFinishes)
{
    int inner = 0;
    bool innerResult = false;
    phases.onUpdate = [&] {
        ++inner;
        // The refused call returns true, just as a normal frame does, so only the logged message
        // gives it away. It returns before the first phase, which is why "Substances" is counted
        // once, and as it does not reach Update this callback is not entered again and inner stays
        // at 1.
        innerResult = PlayerLoop();
    };
    LogCapture logged;
    clock.Advance(0.02);
    EXPECT_TRUE(PlayerLoop());
    EXPECT_TRUE(innerResult);
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(logged.Contains("PlayerLoop called recursively!"));
    EXPECT_EQ(logged.Count(), 1u);
    EXPECT_EQ(Count("Substances"), 1u);
    EXPECT_EQ(Count("device.ClearFrameCounters"), 1u);

    // The outer frame cleared the flag: the next frame runs normally.
    phases.onUpdate = nullptr;
    log.clear();
    logged.Clear();
    EXPECT_TRUE(PlayerLoop());
    EXPECT_EQ(logged.Count(), 0u);
    EXPECT_EQ(Count("Update"), 1u);
}

TEST_F(PlayerLoopTest, LostDeviceSkipsTheFrameOrOnlyTheRendering)
{
    // Lost and not recoverable at the start: nothing runs, time does not advance.
    device.usable = false;
    device.recovers = false;
    const double before = time.GetCurTime();
    // The clock moves on although the frame is skipped, so an unchanged game time shows that the
    // time manager was not updated.
    clock.Advance(0.05);
    LogCapture logged;
    EXPECT_FALSE(PlayerLoop());
    EXPECT_TRUE(logged.Contains("Skipped frame because GfxDevice is in invalid state (device lost)"));
    EXPECT_EQ(time.GetCurTime(), before);
    EXPECT_EQ(log, std::vector<std::string>{"device.TryRecoverState"});

    // Recovered at the start: the frame runs.
    log.clear();
    // The fake copies recovers into usable, so this one flag brings the device back and leaves it
    // usable for the frame after.
    device.recovers = true;
    EXPECT_TRUE(PlayerLoop());
    EXPECT_EQ(Count("Cameras"), 1u);

    // Lost during the frame: the update runs, rendering is skipped, the frame still ends.
    log.clear();
    // Update runs after the device check at the start of the frame and before the one ahead of
    // rendering, so only the second check sees the loss. recovers is cleared as well, so that an
    // attempt to recover cannot bring the device back.
    phases.onUpdate = [&] {
        device.usable = false;
        device.recovers = false;
    };
    logged.Clear();
    EXPECT_TRUE(PlayerLoop());
    EXPECT_TRUE(logged.Contains("Skipped rendering frame because GfxDevice is in invalid state (device lost)"));
    EXPECT_GT(time.GetCurTime(), before);
    EXPECT_EQ(Count("Cameras"), 0u);
    EXPECT_EQ(Count("hook.physicsRenderFrame"), 0u);
    EXPECT_EQ(Count("Skinning"), 0u);
    EXPECT_EQ(Count("audio.UpdateVideoTextures"), 0u);
    EXPECT_EQ(Count("DelayedCalls 32"), 1u);
    EXPECT_EQ(Count("device.ClearFrameCounters"), 1u);
}

TEST_F(PlayerLoopTest, AbsentModulesAndMouseEventsAreSkipped)
{
    SetIAudio(nullptr);
    GetFrameHooks() = FrameHookTable();
    phases.usesOnMouseEvents = false;
    clock.Advance(0.03);
    EXPECT_TRUE(PlayerLoop());
    for (const std::string& entry : log)
    {
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(entry.rfind("audio.", 0), std::string::npos) << entry;
        EXPECT_EQ(entry.rfind("hook.", 0), std::string::npos) << entry;
        EXPECT_EQ(entry.rfind("MouseEvents", 0), std::string::npos) << entry;
    }
    // 0.02 + 0.03 = 0.05 s reaches the fixed step at 0.04 s but not the one at 0.06 s.
    EXPECT_EQ(Count("FixedUpdate"), 1u);
}

TEST_F(PlayerLoopTest, TextFieldFocusGainedDuringAFrameResetsInputAtItsEnd)
{
    const int right = GetKeyCodeByName("right");
    struct Case
    {
        bool focusBefore;
        bool focusAfter;
        bool expectReset;
    };
    const Case cases[] = {
        {false, true, true},   // gains focus: reset
        {true, true, false},   // keeps focus: no second reset
        {true, false, false},  // loses focus: nothing
        {false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.focusBefore << c.focusAfter);
        // Gives each row the same starting point, since a key or axis value left by the row before
        // would blur the result.
        input.ResetInputAxes();
        input.SetTextFieldInput(c.focusBefore);
        input.SetKeyState(right, true);
        // Captures the row by reference, which holds because the callback runs only within the
        // PlayerLoop call below, while c still exists.
        phases.onUpdate = [&] { input.SetTextFieldInput(c.focusAfter); };
        // Gives the held key time to move the axis off zero, so that an axis of zero afterwards
        // means a reset.
        clock.Advance(0.1);
        PlayerLoop();
        EXPECT_EQ(input.GetKey(right), !c.expectReset);
        EXPECT_EQ(input.GetAxis("Horizontal") == 0.0f, c.expectReset);
    }
}

TEST_F(PlayerLoopTest, MouseInsideTestIncludesTheEdgesAndScreenRequestsApplyAtFrameEnd)
{
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The screen is 320 by 480, and both 0 and the full size count as inside: (320, 480) is in,
    // although the last pixel is at 319, 479.
    const Case cases[] = {
        {0, 0, true}, {320, 480, true}, {160, 240, true}, {-0.5f, 10, false}, {10, 480.5f, false}, {321, 0, false},
    };
    for (const Case& c : cases)
    {
        input.SetMousePosition(c.x, c.y);
        // The frame works out whether the cursor is inside; setting the position is not enough to
        // read a new result.
        PlayerLoop();
        EXPECT_EQ(screen.GetCursorInside(), c.inside) << c.x << "," << c.y;
    }

    const unsigned frames = GetFrameCounter();
    phases.onUpdate = [&] { screen.RequestResolution(640, 960, true, 60); };
    PlayerLoop();
    EXPECT_EQ(screen.GetWidth(), 640);
    // A frame raises the counter by exactly one, also when the resolution changes in it.
    EXPECT_EQ(GetFrameCounter(), frames + 1);
}

TEST(PlayerLoopFrameRate, SettingTheTargetRateTellsTheShell)
{
    EXPECT_EQ(GetTargetFrameRate(), -1);
    // Static, so that a lambda without captures can write it.
    static int told = 0;
    SetTargetFrameRateListener([](int rate) { told = rate; });
    // -1 and 0 are passed on like the positive rates, with no clamping.
    for (int rate : {30, -1, 0, 120, 20})
    {
        SetTargetFrameRate(rate);
        EXPECT_EQ(told, rate);
        EXPECT_EQ(GetTargetFrameRate(), rate);
    }
    SetTargetFrameRateListener(nullptr);
    SetTargetFrameRate(-1);
    // With the listener gone the change to -1 is not reported, so told keeps 20, the last rate of
    // the loop. Going back to -1 also restores the value that the first check of this test
    // expects.
    EXPECT_EQ(told, 20);
}
