// The application controller and the start-up sequence, run headless in-process with an
// engine whose steps record what the shell asks of them.
#include "Classes/Quarn/ShellBridge.h"
#include "Classes/Quarn/SplashScreen.h"
#include "Classes/QuarnAppController.h"
#include "Classes/Tests/LifecycleLines.h"
#include "Platform/DeferredLibraries/DeferredLibraries.h"
#include "Runtime/Export/Screenshot.h"
#include "Runtime/Utilities/Argv.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Quarn;

// An engine made of recorders. Most steps append their name to calls, so a test can compare the
// whole order, and the hooks below let it choose a step to fail, act inside a frame, or say when
// the run should end. One object serves one run, because calls and frames are not reset between
// runs.
struct FakeEngine : IEngineHooks
{
    std::vector<std::string> calls;
    // The name of the step that is to answer false. It must match the text passed to Step letter
    // for letter. Steps that return nothing are recorded but cannot fail, so naming LoadFirstLevel
    // here would change nothing.
    std::string failAt;
    int frames = 0;
    // Compared for equality with frames after it has been counted up. The default -1 never matches
    // a count that starts at 0, so such a run has to end by other means: a frame limit, a
    // lifecycle event or a window event.
    int quitAtFrame = -1;
    int targetFrameRate = -1;
    // Runs inside PlayerLoop, after the frame is counted and recorded but before it is presented.
    // A hook for frame N therefore sees the present counts and surfaces left by frame N - 1, and
    // what it changes already applies to the present of frame N.
    std::function<void(int frame)> onFrame;

    // Records first and answers second, so a failing step is still the last entry in calls. The
    // comparison is by text, since failAt is a std::string.
    bool Step(const char* name)
    {
        calls.push_back(name);
        return failAt != name;
    }
    void InitializeRuntimeOnce() override { Step("InitializeRuntimeOnce"); }
    void CleanupRuntimeOnce() override { Step("CleanupRuntimeOnce"); }
    void RegisterMonoModulesAndSymbols() override { Step("RegisterMonoModulesAndSymbols"); }
    bool InitializeScripting(const std::string&) override { return Step("InitializeScripting"); }
    bool PlayerInitEngineNoGraphics(const std::string&, const std::string&) override { return Step("PlayerInitEngineNoGraphics"); }
    // The size goes into the recorded text, so a test that compares calls checks the numbers as
    // well as the position of the call.
    void SetWindowRect(int w, int h) override { calls.push_back("SetWindowRect " + std::to_string(w) + "x" + std::to_string(h)); }
    // Step stands on the left of the && so that the call is recorded whatever API level is asked
    // for. A level other than 2 makes device creation fail even when failAt names no step.
    bool CreateGfxDevice(int api) override { return Step("CreateGfxDevice") && api == 2; }
    bool PlayerInitEngineGraphics() override { return Step("PlayerInitEngineGraphics"); }
    void LoadFirstLevel() override { Step("LoadFirstLevel"); }
    // The order matters. Counting first makes frame numbers start at 1, the hook comes before the
    // present, and the input frame ends last so that the hook still sees this frame's keys.
    // Presenting is the engine's part of the frame, which is why the fake calls the shell's entry
    // itself.
    void PlayerLoop() override
    {
        ++frames;
        calls.push_back("PlayerLoop");
        if (onFrame)
            onFrame(frames);
        QuarnPresentFrame();
        Input().EndFrame();
    }
    bool QuitRequested() override { return frames == quitAtFrame; }
    // Unlike quitAtFrame this is a threshold: once frames reaches it the answer stays true. A
    // negative value switches it off. The two also end a run differently: a quit goes straight to
    // the clean-up, while the last frame takes the way out through resign, background and
    // terminate.
    int frameLimit = -1;
    bool FrameLimitReached() override { return frameLimit >= 0 && frames >= frameLimit; }
    void PlayerCleanup() override { Step("PlayerCleanup"); }
    // Records the state and then passes it to the base class, so that GetPlayerPause answers with
    // the state the shell set. Recording alone would leave the tests' reads of the pause state
    // without that value.
    void SetPlayerPause(int state) override
    {
        calls.push_back("SetPlayerPause " + std::to_string(state));
        IEngineHooks::SetPlayerPause(state);
    }
    int GetTargetFrameRate() override { return targetFrameRate; }
    // The value counts as a quality setting when has comes back true. By default it comes back
    // false and the returned 0 is not a setting.
    int QualityAntiAliasing(bool& has) override
    {
        has = hasQuality;
        return antiAliasing;
    }
    bool hasQuality = false;
    int antiAliasing = 0;
    // Counts the waits for the GPU instead of adding them to calls, so they do not disturb the
    // expected call lists. The resize test reads the difference between two frames.
    int finishes = 0;
    void FinishRendering() override { ++finishes; }
    ShellPlayerSettings settings;
    ShellPlayerSettings PlayerSettings() override { return settings; }
};

// The exit code of the run loop and what the shell printed meanwhile. The code starts at -1, which
// no test here expects, so a run that yields no code cannot pass for 0 or 1.
struct ShellRun
{
    int code = -1;
    std::string out;
};

// The shell's tests run in a 480 x 320 window (the device held in landscape) unless they say
// otherwise.
ShellOptions SmallWindow()
{
    ShellOptions options;
    options.width = 480;
    options.height = 320;
    return options;
}

// Runs the shell in this process from the runtime start to the end of its run loop. It forces
// headless whatever the caller set and fills in a bundle path that does not exist when none is
// given, so no launch image is found by accident. The engine belongs to the caller and outlives
// the controller, so its records can be read after the return.
ShellRun RunShell(FakeEngine& engine, ShellOptions options = SmallWindow())
{
    // The hooks push events into SDL's queue, which needs the events subsystem running. It is left
    // running on return. Because it is started only when it is down, several runs in one test add
    // up to a single start.
    if (options.pollEvents && !SDL_WasInit(SDL_INIT_EVENTS))
        SDL_InitSubSystem(SDL_INIT_EVENTS);
    options.headless = true;
    if (options.bundlePath.empty())
        options.bundlePath = "/nonexistent-bundle";
    ShellRun r;
    ::testing::internal::CaptureStdout();
    {
        // The controller and the application live in an inner block, so both are destroyed before
        // the captured output is fetched, and anything printed during their destruction is in the
        // result too. The application is declared second and so goes first, while the controller
        // it ran still exists.
        QuarnAppController controller(engine, options);
        controller.QuarnInitRuntime(0, nullptr);
        Application app;
        r.code = app.Run(controller, options.pollEvents);
    }
    r.out = ::testing::internal::GetCapturedStdout();
    return r;
}

// The result is unsigned, so the tests compare it with 0u and 1u. The whole entry has to match:
// "SetPlayerPause" does not count "SetPlayerPause 2".
size_t Count(const std::vector<std::string>& calls, const std::string& what)
{
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), what));
}

// The whole call list is compared, so an added, dropped or moved engine step fails here. A quit
// asked for by the engine goes from frame 4 straight to PlayerCleanup: the list has no
// SetPlayerPause, unlike the window and signal ways out tested further down.
TEST(AppController, StartsInOrderAndAQuitEndsAfterThatFrameWithCode0)
{
    FakeEngine engine;
    engine.quitAtFrame = 4;
    const ShellRun r = RunShell(engine);
    EXPECT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "InitializeRuntimeOnce", "RegisterMonoModulesAndSymbols", "InitializeScripting", "PlayerInitEngineNoGraphics",
        "SetWindowRect 480x320", // the cameras' window is the screen before the device exists
        "CreateGfxDevice",       "PlayerInitEngineGraphics",
        "SetWindowRect 480x320", // the start's orientation sizes the screen again
        "LoadFirstLevel",
        "PlayerLoop", // the first surface's frame, not presented
        "PlayerLoop", // the start-up frame, not presented
        "PlayerLoop", // the first repaint
        "PlayerLoop", // a display-link tick; the quit comes in this fourth frame
        "PlayerCleanup", "CleanupRuntimeOnce",
    };
    EXPECT_EQ(engine.calls, expected);
    EXPECT_NE(r.out.find("-> applicationDidFinishLaunching()"), std::string::npos);
}

// Reads one RGBA pixel, with y counted from the bottom row as GL does. The framebuffer stays bound
// afterwards, so code that depends on the earlier binding has to bind it again.
std::array<uint8_t, 4> PixelOf(unsigned framebuffer, int x, int y)
{
    std::array<uint8_t, 4> p{};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// The bundle's launch image covers the window from the moment the display exists until the
// first level is loaded; the first frame finds it gone and GL at its default bindings.
// The start-up keeps the program's arguments for the engine, which reads its batch-mode and
// automated flags and its own arguments from them.
TEST(AppController, TheRuntimeStartHandsTheCommandLineToTheEngine)
{
    FakeEngine engine;
    QuarnAppController controller(engine, SmallWindow());
    // Writable arrays, because the entry takes char** as main does, and the list ends in a null
    // pointer like main's. The queries then use other capitals and no dash: "batchmode" finds
    // "-BatchMode", and "FMODDebugLevel" finds the value after "-fmoddebuglevel".
    char program[] = "QuarnPlayer", batch[] = "-BatchMode", level[] = "-fmoddebuglevel", two[] = "2";
    char* argv[] = {program, batch, level, two, nullptr};
    ::testing::internal::CaptureStderr();
    controller.QuarnInitRuntime(4, argv);
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsAutomated());
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_TRUE(HasCommandLineArgument("batchmode"));
    EXPECT_EQ(GetFirstCommandLineValue("FMODDebugLevel"), "2");
    // A second start with a count of 1 replaces the stored arguments instead of adding to them.
    // The array still holds "-BatchMode" at index 1, so this also shows that the count is
    // respected. It leaves the process-wide arguments without the batch flag for whatever runs
    // next.
    controller.QuarnInitRuntime(1, argv);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsInteractiveSession());
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
}

TEST(AppController, TheSplashShowsUntilTheFirstLevelIsLoaded)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path bundle = fs::temp_directory_path() / ("shell-splash-" + std::to_string(::getpid()));
    fs::create_directories(bundle);
    // A portrait phone image: red top half, blue bottom half.
    const int w = 320, h = 480;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            const bool top = y < h / 2;
            p[0] = top ? 255 : 0, p[1] = 0, p[2] = top ? 0 : 255, p[3] = 255;
        }
    std::string error;
    // The writer takes rows bottom first, as GL reads them.
    std::vector<uint8_t> flipped(rgba.size());
    // Turns the rows over: output row 0 is copied from row 479, which is blue, and output row 479
    // from row 0, which is red. The picture in the file then has red at the top again.
    for (int y = 0; y < h; ++y)
        std::copy_n(&rgba[size_t(h - 1 - y) * w * 4], size_t(w) * 4, &flipped[size_t(y) * w * 4]);
    ASSERT_TRUE(WriteScreenshotPng((bundle / "Default.png").string(), flipped.data(), w, h, error)) << error;

    // These start with values that the expectations below reject: no splash at level load, a
    // splash still there at the first frame, and -1 for the GL names. If one of the hooks were not
    // reached, the test would fail instead of passing unnoticed.
    bool splashAtLevelLoad = false;
    std::array<uint8_t, 4> left{}, right{};
    GLint program = -1, texture = -1;
    bool splashAtFirstFrame = true;
    // The splash has to be looked at while the first level loads, which comes before the first
    // frame, so onFrame would be too late. This engine adds a hook to that one step and keeps the
    // base class's recording.
    struct Engine : FakeEngine
    {
        std::function<void()> onLoad;
        void LoadFirstLevel() override
        {
            FakeEngine::LoadFirstLevel();
            onLoad();
        }
    } withLoad;
    withLoad.quitAtFrame = 1;
    withLoad.onLoad = [&] {
        splashAtLevelLoad = SplashScreen::Instance() && SplashScreen::Instance()->HasImage();
        // Read from the system framebuffer, the one the window shows. Turned a quarter, the 320 x
        // 480 image fills the 480 x 320 window exactly, and its 240 red rows become the columns 0
        // to 239. The samples at x = 60 and x = 420 lie well away from that seam, so the colours
        // can be compared exactly.
        const unsigned fb = QuarnAppController::Shared()->Displays()->MainDisplay().Surface().systemFB;
        // A portrait image in the landscape window lies a quarter turned: its top along the left.
        left = PixelOf(fb, 60, 160);
        right = PixelOf(fb, 420, 160);
    };
    withLoad.onFrame = [&](int) {
        splashAtFirstFrame = SplashScreen::Instance() != nullptr;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    };
    ShellOptions options = SmallWindow();
    options.bundlePath = bundle.string();
    const ShellRun r = RunShell(withLoad, options);
    fs::remove_all(bundle);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(splashAtLevelLoad);
    EXPECT_EQ(left, (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(right, (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_FALSE(splashAtFirstFrame);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(texture, 0);
}

TEST(AppController, EachFailingStartStepPrintsItsLineAndExitsWithCode1)
{
    // The right-hand texts are searched for in the output letter by letter, with their leading
    // spaces and line end, so a change to a message in the shell has to be made here as well.
    const std::pair<const char*, const char*> cases[] = {
        {"InitializeScripting", "   mono intialization failed\n"},
        {"PlayerInitEngineNoGraphics", "   engine intialization failed\n"},
        {"CreateGfxDevice", "   gfx device intialization failed\n"},
        {"PlayerInitEngineGraphics", "   gfx intialization failed\n"},
    };
    for (auto [step, line] : cases)
    {
        FakeEngine engine;
        engine.failAt = step;
        const ShellRun r = RunShell(engine);
        EXPECT_EQ(r.code, 1) << step;
        EXPECT_NE(r.out.find(line), std::string::npos) << step << ": " << r.out;
        // The failing step being the last entry also rules out CleanupRuntimeOnce, not only later
        // start steps and frames.
        EXPECT_EQ(engine.calls.back(), step) << "nothing runs after the failing step";
        EXPECT_EQ(Count(engine.calls, "PlayerCleanup"), 0u) << "no partial state is cleaned up";
    }
}

TEST(AppController, WhileResignedNeitherInputNorFramesRunAndBecomingActiveResumes)
{
    FakeEngine engine;
    engine.quitAtFrame = 6;
    uint32_t inputAtPause = 0;
    int turnsWhilePaused = 0;
    int framesWhilePaused = -1;
    uint32_t inputWhilePaused = 0;
    // Declared outside the frame hook because the function posts itself again and runs after the
    // hook has returned. A local of the hook would be gone by then.
    std::function<void()> turn;
    engine.onFrame = [&](int frame) {
        if (frame != 3)
            return;
        Application* app = Application::Shared();
        QuarnAppController* shell = QuarnAppController::Shared();
        // Dispatched from inside frame 3, so the pause takes hold while a frame is under way. That
        // frame still finishes, which is why the count stays at 3 and not 2.
        app->Dispatch(LifecycleEvent::kResignActive);
        inputAtPause = shell->Touches().FrameCounter();
        // Let the run loop turn (and the display link tick) a few times while paused.
        turn = [&, app, shell] {
            if (++turnsWhilePaused < 5)
            {
                app->PostNextTurn(turn);
                return;
            }
            framesWhilePaused = engine.frames;
            inputWhilePaused = shell->Touches().FrameCounter();
            EXPECT_EQ(engine.GetPlayerPause(), 2);
            // A tick arriving directly also does nothing while the pause state is 2.
            shell->QuarnUpdateInputState();
            shell->QuarnPlayerLoop();
            EXPECT_EQ(engine.frames, framesWhilePaused);
            // Without this the run would stay paused with no frame to reach quitAtFrame, and the
            // run loop would not end.
            app->Dispatch(LifecycleEvent::kBecomeActive);
        };
        app->PostNextTurn(turn);
    };
    const ShellRun r = RunShell(engine);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(turnsWhilePaused, 5);
    EXPECT_EQ(framesWhilePaused, 3);
    EXPECT_EQ(inputWhilePaused, inputAtPause);
    EXPECT_EQ(engine.frames, 6);
    EXPECT_EQ(Count(engine.calls, "SetPlayerPause 2"), 1u);
    EXPECT_EQ(Count(engine.calls, "SetPlayerPause 0"), 1u);
    EXPECT_NE(r.out.find("-> applicationWillResignActive()\n"), std::string::npos);
    EXPECT_NE(r.out.find("-> applicationDidBecomeActive()\n"), std::string::npos);
}

TEST(AppController, TerminateCleansUpOnceAndTheStartupFrameIsNotPresented)
{
    FakeEngine engine;
    int presentedAtFrame2 = -1;
    engine.onFrame = [&](int frame) {
        QuarnAppController* shell = QuarnAppController::Shared();
        if (frame == 1)
        {
            EXPECT_TRUE(shell->PresentSuppressed());
        }
        // The hook runs before frame 2 is presented, so the count read here covers frame 1 alone.
        if (frame == 2)
            presentedAtFrame2 = shell->PresentedFrames();
        // This is what ends the run: quitAtFrame and frameLimit keep their defaults. The event
        // arrives in the middle of a frame and the run loop still has to wind down after it, so
        // the counts of 1 below show that the clean-up is not repeated.
        if (frame == 3)
            Application::Shared()->Dispatch(LifecycleEvent::kTerminate);
    };
    const ShellRun r = RunShell(engine);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(presentedAtFrame2, 0); // frame 1 was not presented
    EXPECT_EQ(Count(engine.calls, "PlayerCleanup"), 1u);
    EXPECT_EQ(Count(engine.calls, "CleanupRuntimeOnce"), 1u);
    EXPECT_NE(r.out.find("-> applicationWillTerminate()\n"), std::string::npos);
}

TEST(AppController, DisplayLinkIntervalFollowsTheTargetFrameRate)
{
    // rate at start -> interval; then a script sets -1: every refresh.
    const std::pair<int, int> cases[] = {{-1, 2}, {0, 2}, {45, 1}, {61, 1}, {20, 3}};
    for (auto [rate, interval] : cases)
    {
        FakeEngine engine;
        engine.targetFrameRate = rate;
        engine.quitAtFrame = 4;
        int seen = -1, afterScript = -1, clamped = -1;
        engine.onFrame = [&](int frame) {
            QuarnAppController* shell = QuarnAppController::Shared();
            if (frame == 4) // the first display-link frame
            {
                seen = shell->Link()->FrameInterval();
                clamped = shell->QuarnGetTargetFrameRate();
                UpdateDisplayLinkInterval(-1);
                afterScript = shell->Link()->FrameInterval();
            }
        };
        RunShell(engine);
        EXPECT_EQ(seen, interval) << rate;
        EXPECT_EQ(clamped, rate <= 0 ? 30 : std::min(rate, 60)) << rate;
        EXPECT_EQ(afterScript, 1) << rate;
    }
}

// A script's resolution request sizes the screen by the window's orientation and gives the
// cameras' window that size at once, not only when the next frame renders.
TEST(AppController, AResolutionRequestGivesTheCamerasItsWindowAtOnce)
{
    FakeEngine engine;
    engine.quitAtFrame = 4;
    bool accepted = false;
    size_t before = 0;
    engine.onFrame = [&](int frame) {
        if (frame != 4)
            return;
        // PlayerLoop of frame 4 is already recorded here, so the entry at this index is the first
        // call after the request. Frame 4 is also the last one: if the rectangle were set only at
        // the next frame, PlayerCleanup would stand at this index.
        before = engine.calls.size();
        accepted = QuarnAppController::Shared()->Screen().SetResolution(200, 300, true, 60);
    };
    RunShell(engine);
    EXPECT_TRUE(accepted);
    ASSERT_GT(engine.calls.size(), before);
    EXPECT_EQ(engine.calls[before], "SetWindowRect 300x200") << "landscape: the longer side across";
}

// Global because the recorder is a plain function that takes the place of the driver's entry and
// has no object to write to. Tests must clear it before the frame they want to look at.
std::vector<std::string> g_Discards;

// Writes a call as hexadecimal text, for example "8d40: 1801 1802" for the depth and stencil of
// GL_FRAMEBUFFER. The hex setting stays on the stream, so it covers the attachments as well as the
// target. The order of attachments is part of the text.
std::string DiscardText(unsigned target, int count, const unsigned* attachments)
{
    std::ostringstream s;
    s << std::hex << target << ":";
    for (int i = 0; i < count; ++i)
        s << " " << attachments[i];
    return s.str();
}

// Builds the expected text through the same function that formats the recorded calls, so the two
// cannot differ in format.
std::string DiscardCall(unsigned target, std::initializer_list<unsigned> attachments)
{
    return DiscardText(target, static_cast<int>(attachments.size()), attachments.begin());
}

void RecordDiscard(unsigned target, int count, const unsigned* attachments) { g_Discards.push_back(DiscardText(target, count, attachments)); }

// The render delegate is told the main display's surface before its first build, the two steps
// of each re-creation, and each resolved frame of the main display once it is presented.
TEST(AppController, TheRenderDelegateHearsTheSurfaceItsRecreationsAndEachResolvedFrame)
{
    struct Recorder : RenderPluginDelegate
    {
        std::vector<std::string> calls;
        bool respondsToSelector(ListenerSelector) const override { return true; }
        void mainDisplayInited(QuarnRenderingSurface* surface) override
        {
            // Tells the two situations apart in the text: the surface is handed over while
            // systemBuilt is still false, or it is missing or already built. The test expects the
            // former.
            calls.push_back(surface && !surface->systemBuilt ? "inited before the first surface" : "inited");
        }
        void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) override { calls.push_back("before"); }
        void onAfterMainDisplaySurfaceRecreate() override { calls.push_back("after"); }
        void onFrameResolved() override { calls.push_back("frame"); }
    };
    struct Engine : FakeEngine
    {
        Recorder* recorder = nullptr;
        bool InitializeScripting(const std::string& path) override
        {
            // The controller is made inside RunShell, so the test cannot reach it beforehand. This
            // step runs before the display is set up, early enough for the delegate to hear
            // mainDisplayInited.
            QuarnAppController::Shared()->setRenderDelegate(recorder);
            return FakeEngine::InitializeScripting(path);
        }
    };
    // Declared before the engine and outside the run, because the controller does not own its
    // delegate and the pointer has to stay valid until the controller is gone.
    Recorder recorder;
    Engine engine;
    engine.recorder = &recorder;
    engine.quitAtFrame = 4;
    const ShellRun r = RunShell(engine);
    EXPECT_EQ(r.code, 0) << r.out;
    // Frames 1 and 2 are not presented (the surface's frame and the start-up frame).
    const std::vector<std::string> expected = {"inited before the first surface", "before", "after", "before", "after", "frame", "frame"};
    EXPECT_EQ(recorder.calls, expected);
}

// Presenting a frame asks the driver, where it can, to drop what is not shown: the layer's
// depth and stencil (named as the default framebuffer's), and the whole target and
// multisampled framebuffers when the engine renders into them.
TEST(AppController, PresentingDiscardsWhatIsNotShownWhereTheDriverCan)
{
    const std::string all = DiscardCall(GL_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
    const std::string layer = DiscardCall(GL_FRAMEBUFFER, {GL_DEPTH_EXT, GL_STENCIL_EXT});
    const std::string resolved = DiscardCall(GL_READ_FRAMEBUFFER_APPLE, {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
    // The expected calls follow the order of presenting: the multisampled framebuffer once it is
    // resolved, then the target once it is drawn to the layer, then the layer's own depth and
    // stencil. The last case has a target but no discard support, and expects no call at all.
    struct Case
    {
        bool discard, lowerResolution, multisampled;
        std::vector<std::string> present;
    } cases[] = {
        {true, false, false, {layer}},
        {true, true, false, {all, layer}},
        {true, true, true, {resolved, all, layer}},
        {false, true, false, {}},
    };
    for (const Case& c : cases)
    {
        FakeEngine engine;
        engine.quitAtFrame = 5;
        GLESFeatures detected;
        DiscardFramebufferFunc driver = nullptr;
        std::vector<std::string> seen;
        bool hasTarget = false;
        engine.onFrame = [&](int frame) {
            QuarnRenderingSurface& surface = QuarnAppController::Shared()->Displays()->MainDisplay().Surface();
            // Asked for in frame 1 so that the surface has been rebuilt with its own target
            // framebuffer by frame 4. The window stays 480 x 320, and 240 x 160 is smaller, so the
            // engine no longer draws straight into the layer.
            if (frame == 1 && c.lowerResolution)
            {
                QuarnRequestRenderingResolution(240, 160);
                QuarnAppController::Shared()->Screen().Update();
            }
            if (frame == 4)
            {
                // The detected features are kept and only the discard flag is changed, so the rest
                // of the present path behaves as it does on this driver.
                detected = GetGLESFeatures();
                GLESFeatures forced = detected;
                forced.discard = c.discard;
                SetGLESFeaturesForTests(forced);
                driver = SetDiscardFramebufferForTests(RecordDiscard);
                g_Discards.clear();
                hasTarget = surface.targetFB != 0;
                surface.msaaFB = c.multisampled ? 7 : 0;
            }
            if (frame == 5)
            {
                // Cleared in the hook of frame 4 and read in the hook of frame 5, before that
                // frame presents, so the list holds the calls of exactly one present.
                seen = g_Discards;
                surface.msaaFB = 0;
            }
        };
        const ShellRun r = RunShell(engine);
        // The features and the discard function are set for the whole process and outlast the
        // controller, so they are put back after each case. Otherwise the next case would take the
        // forced flag for the detected one.
        SetGLESFeaturesForTests(detected);
        SetDiscardFramebufferForTests(driver);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(hasTarget, c.lowerResolution);
        EXPECT_EQ(seen, c.present) << "discard " << c.discard << ", lower resolution " << c.lowerResolution << ", multisampled "
                                   << c.multisampled;
    }
}

TEST(AppController, ScriptedInputReachesTheTouchesFrameByFrame)
{
    InputTimeline timeline;
    std::string error;
    // Timeline frames count the frames that read input, not the engine's own. As engine frames 1
    // and 2 read none, the press of timeline frame 1 shows up in engine frame 3.
    ASSERT_TRUE(timeline.Parse("1 down 0 100 100\n2 move 0 140 100\n3 up 0 140 100\n", error)) << error;
    FakeEngine engine;
    engine.quitAtFrame = 6;
    std::vector<std::string> seen;
    engine.onFrame = [&](int) {
        QuarnAppController* shell = QuarnAppController::Shared();
        Touch t;
        std::string s;
        // Walks the touches until GetTouch answers false. Positions count from the bottom while
        // the timeline counts from the top, so y = 100 in the 320 high window reads as 220. An
        // ended touch is reported for one frame with phase 3 and is gone in the next.
        for (unsigned i = 0; shell->Touches().GetTouch(i, t); ++i)
            s += std::to_string(t.phase) + "@" + std::to_string(static_cast<int>(t.positionX)) + "," +
                 std::to_string(static_cast<int>(t.positionY));
        s += shell->Engine().Input().GetKey(kKeyMouse0) ? " held" : "";
        seen.push_back(s);
    };
    ShellOptions options = SmallWindow();
    options.timeline = &timeline;
    const ShellRun r = RunShell(engine, options);
    EXPECT_EQ(r.code, 0);
    // Frames 1 and 2 read no input (the surface re-creation's frame and the start-up frame);
    // the window is 480 x 320 points.
    const std::vector<std::string> expected = {"", "", "0@100,220 held", "1@140,220 held", "3@140,220", ""};
    EXPECT_EQ(seen, expected);
}

TEST(ShellBridge, AnswersFromTheRunningShellAndNeutralValuesWithoutOne)
{
    int w = -1, h = -1;
    // No controller exists at this point: the size comes back as 0 x 0, overwriting the -1 values,
    // and the sample count follows from the argument alone, 8 being cut to 4 and -1 raised to 0.
    QuarnGetRenderingSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(QuarnGetAntiAliasingSamples(8), 4);
    EXPECT_EQ(QuarnGetAntiAliasingSamples(-1), 0);

    // quality anti-aliasing -> samples
    const std::pair<int, int> cases[] = {{8, 4}, {-1, 0}, {2, 2}};
    for (auto [aa, samples] : cases)
    {
        FakeEngine engine;
        engine.hasQuality = true;
        engine.antiAliasing = aa;
        engine.quitAtFrame = 4;
        int seen = -1;
        engine.onFrame = [&](int frame) {
            if (frame == 4)
                seen = QuarnGetAntiAliasingSamples(1);
        };
        RunShell(engine);
        EXPECT_EQ(seen, samples) << aa;
    }

    FakeEngine engine;
    engine.quitAtFrame = 5;
    std::vector<intptr_t> list;
    unsigned sw = 0, sh = 0;
    int rw = 0, rh = 0, afterUpdateW = 0;
    std::string printed;
    engine.onFrame = [&](int frame) {
        QuarnAppController* shell = QuarnAppController::Shared();
        if (frame == 4)
        {
            QuarnUpdateDisplayList([&](const std::vector<intptr_t>& screens) { list = screens; });
            // Both sizes are read before the resolution request, so they show the window's 480 x
            // 320. The request takes effect for scripts at the screen manager's Update, which is
            // why the width is read after it, still within frame 4.
            GetDisplaySurfaceSize(0, sw, sh);
            QuarnGetRenderingSize(rw, rh);
            QuarnRequestRenderingResolution(240, 160);
            shell->Screen().Update();
            afterUpdateW = shell->Screen().GetWidth();
            QuarnSetKeyState(27, true);
        }
        if (frame == 5)
        {
            // Joystick buttons come in blocks of 20 key codes: 330 + 40 + 3 = 373 for button 3 of
            // joystick 2.
            EXPECT_EQ(QuarnGetKeyCodeByName("joystick 2 button 3"), 330 + 2 * 20 + 3);
        }
    };
    const ShellRun r = RunShell(engine);
    EXPECT_EQ(list, (std::vector<intptr_t>{0})); // one main screen
    EXPECT_TRUE(GetPendingScriptEvents().displaysUpdated);
    EXPECT_EQ(sw, 480u);
    EXPECT_EQ(sh, 320u);
    EXPECT_EQ(rw, 480);
    EXPECT_EQ(rh, 320);
    EXPECT_EQ(afterUpdateW, 240);
    EXPECT_NE(r.out.find("Requesting Resolution: 240x160\n"), std::string::npos);
    EXPECT_TRUE(QuarnIsGLESAPISupported(2));
    EXPECT_FALSE(QuarnIsGLESAPISupported(3));
    EXPECT_EQ(ShellLevelLoadHook(7), 7);
}

TEST(AppController, SdlMouseFingerAndKeyEventsBecomeTouchesAndKeys)
{
    FakeEngine engine;
    engine.quitAtFrame = 9;
    std::vector<std::string> seen;
    // SDL copies the event into its queue, so the argument may go out of scope at once. The hook
    // clears e between two pushes because the event is a union, and fields of the first kind would
    // otherwise be read as fields of the second.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    engine.onFrame = [&](int frame) {
        QuarnAppController* shell = QuarnAppController::Shared();
        Touch t;
        std::string s;
        for (unsigned i = 0; shell->Touches().GetTouch(i, t); ++i)
            s += std::to_string(t.phase) + "@" + std::to_string(static_cast<int>(t.positionX)) + "," +
                 std::to_string(static_cast<int>(t.positionY)) + " ";
        s += shell->Engine().Input().GetKey('a') ? "a" : "";
        seen.push_back(s);
        SDL_Event e{};
        switch (frame)
        {
        case 4:
            // The mouse event gives pixels from the top left, so y = 100 becomes 320 - 100 = 220.
            // The finger event gives fractions of the window, so 0.5 and 0.5 become 240 and 160.
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 100;
            e.button.y = 100;
            push(e);
            e = SDL_Event{};
            e.type = SDL_FINGERDOWN;
            e.tfinger.fingerId = 5;
            e.tfinger.x = 0.5f; // of the 480 x 320 window
            e.tfinger.y = 0.5f;
            push(e);
            break;
        case 5:
            e.type = SDL_MOUSEMOTION;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = 120;
            e.motion.y = 100;
            push(e);
            e = SDL_Event{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_a;
            push(e);
            break;
        case 6:
            e.type = SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 120;
            e.button.y = 100;
            push(e);
            e = SDL_Event{};
            e.type = SDL_FINGERUP;
            e.tfinger.fingerId = 5;
            e.tfinger.x = 0.5f;
            e.tfinger.y = 0.5f;
            push(e);
            e = SDL_Event{};
            e.type = SDL_KEYUP;
            e.key.keysym.sym = SDLK_a;
            push(e);
            break;
        default:
            break;
        }
    };
    ShellOptions options = SmallWindow();
    options.pollEvents = true;
    const ShellRun r = RunShell(engine, options);
    EXPECT_EQ(r.code, 0);
    const std::vector<std::string> expected = {
        // Events pushed in frame N are read before frame N + 1.
        "", "", "", "",
        "0@100,220 0@240,160 ",   // frame 5: both touches began
        "1@120,220 2@240,160 a",  // frame 6: the mouse moved, the finger stayed; key a held
        "3@120,220 3@240,160 ",   // frame 7: both ended
        "", "",
    };
    EXPECT_EQ(seen, expected);
}

// Fills in the kind of event and leaves everything else zero, which is enough for close, focus,
// minimise and restore. A size change needs its two data fields and is built by the resize test
// itself.
SDL_Event WindowEventOf(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A run asked to end in its frame 4 ends as the device ends an application: resign active,
// background, then terminate, each once, paused before the clean-up and no frame after it.
void ExpectTheDevicesWayOutAfterFrame4(const FakeEngine& engine, const ShellRun& r)
{
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(engine.frames, 4) << "the run ends after the frame in which it was asked to";
    const std::vector<std::string> expected = {"-> applicationWillResignActive()", "-> applicationDidEnterBackground()",
                                               "-> applicationWillTerminate()"};
    EXPECT_EQ(LifecycleLines(r.out), expected) << r.out;
    const auto paused = std::find(engine.calls.begin(), engine.calls.end(), "SetPlayerPause 2");
    const auto cleanup = std::find(engine.calls.begin(), engine.calls.end(), "PlayerCleanup");
    ASSERT_NE(paused, engine.calls.end());
    EXPECT_LT(paused, cleanup) << "paused before the clean-up";
    EXPECT_EQ(std::find(paused, engine.calls.end(), "PlayerLoop"), engine.calls.end()) << "no frame after the pause";
    EXPECT_EQ(Count(engine.calls, "PlayerCleanup"), 1u);
}

// Every way a run ends on the desktop goes as the device ends an application: resign active
// (the player paused, so the game saves what a pause saves), background, then terminate, each
// once and nothing run after the pause.
TEST(AppController, EveryWayOutResignsGoesToTheBackgroundThenTerminates)
{
    struct Case
    {
        const char* name;
        std::function<void()> end; // called in frame 4
        int frameLimit;
    };
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    // A case without a function ends through its frame limit of 4; the others leave the limit off
    // at -1. The signal cases also need the signal to be caught, since an uncaught SIGTERM or
    // SIGINT would end the whole test program.
    const Case cases[] = {
        {"window closed", [&] { push(WindowEventOf(SDL_WINDOWEVENT_CLOSE)); }, -1},
        {"quit event", [&] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             push(e);
         }, -1},
        {"quit key", [&] {
             SDL_Event e{};
             e.type = SDL_KEYDOWN;
             e.key.keysym.sym = SDLK_q;
             e.key.keysym.mod = KMOD_LCTRL;
             push(e);
         }, -1},
        {"SIGTERM", [] { std::raise(SIGTERM); }, -1},
        {"SIGINT", [] { std::raise(SIGINT); }, -1},
        {"last frame", nullptr, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeEngine engine;
        // Ends a run that ignores the request, so the test fails on the frame count of 4 instead
        // of hanging.
        engine.quitAtFrame = 40; // a watchdog
        engine.frameLimit = c.frameLimit;
        engine.onFrame = [&](int frame) {
            if (frame == 4 && c.end)
                c.end();
        };
        ShellOptions options = SmallWindow();
        options.pollEvents = true;
        ExpectTheDevicesWayOutAfterFrame4(engine, RunShell(engine, options));
    }
    // One call is enough for all six runs, because RunShell starts the events subsystem only when
    // it is not already running.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Whether a library whose file name starts with `prefix` is mapped into this process.
bool LibraryMapped(const char* prefix)
{
    struct Search
    {
        const char* prefix;
        bool found;
    } search{prefix, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const char* slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
            const char* file = slash ? slash + 1 : info->dlpi_name;
            if (file && std::strncmp(file, s->prefix, std::strlen(s->prefix)) == 0)
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

// A headless run reads no SDL queue and never opens SDL or Xlib (nor what they pull in): it
// catches SIGINT and SIGTERM itself and ends through the same way out as a closed window.
TEST(AppController, AHeadlessRunEndsOnATerminateSignalWithoutOpeningSDLOrXlib)
{
    // These need a process into which nothing has loaded either library yet. They stop the test at
    // once, as the checks at the end would otherwise say nothing about this run.
    ASSERT_FALSE(LibraryMapped("libSDL2")) << "no program of ours needs SDL at its start";
    ASSERT_FALSE(LibraryMapped("libX11.so")) << "no program of ours needs Xlib at its start";
    // Must come before the first raise: with no SDL in the process, the default action of both
    // signals would end the test program. One call serves both runs.
    Application::CatchTerminateSignals();
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        FakeEngine engine;
        engine.quitAtFrame = 40; // a watchdog
        engine.onFrame = [&](int frame) {
            if (frame == 4)
                std::raise(signal);
        };
        ShellOptions options = SmallWindow();
        options.pollEvents = false;
        ExpectTheDevicesWayOutAfterFrame4(engine, RunShell(engine, options));
    }
    EXPECT_FALSE(SDLLibraryOpened());
    EXPECT_FALSE(XlibLibraryOpened());
    EXPECT_FALSE(LibraryMapped("libSDL2"));
    EXPECT_FALSE(LibraryMapped("libX11.so"));
}

// Window events while running: focus lost pauses (no frame runs), focus back resumes; a
// minimised window goes to the background and comes back through the foreground.
TEST(AppController, FocusAndMinimiseEventsPauseAndResumeThePlayer)
{
    FakeEngine engine;
    engine.frameLimit = 12;
    int framesAtFocusLost = -1, framesAtMinimise = -1;
    int turns = 0;
    std::function<void()> afterTurns;
    // Posted work runs while paused (the display link's ticks do nothing then).
    std::function<void(int, std::function<void()>)> later = [&](int n, std::function<void()> then) {
        Application::Shared()->PostNextTurn([&, n, then] {
            ++turns;
            if (n > 1)
                later(n - 1, then);
            else
                then();
        });
    };
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    engine.onFrame = [&](int frame) {
        if (frame == 4)
        {
            push(WindowEventOf(SDL_WINDOWEVENT_FOCUS_LOST));
            // Six turns give the run loop time to take the event from the queue and show that no
            // frame follows. The frame count is read before the event that resumes the player is
            // pushed, so it still belongs to the pause.
            later(6, [&] {
                framesAtFocusLost = engine.frames;
                push(WindowEventOf(SDL_WINDOWEVENT_FOCUS_GAINED));
            });
        }
        if (frame == 7)
        {
            push(WindowEventOf(SDL_WINDOWEVENT_MINIMIZED));
            later(6, [&] {
                framesAtMinimise = engine.frames;
                push(WindowEventOf(SDL_WINDOWEVENT_RESTORED));
            });
        }
    };
    ShellOptions options = SmallWindow();
    options.pollEvents = true;
    const ShellRun r = RunShell(engine, options);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(framesAtFocusLost, 4) << "no frame runs while inactive";
    EXPECT_EQ(framesAtMinimise, 7) << "nor in the background";
    EXPECT_EQ(engine.frames, 12);
    const std::vector<std::string> expected = {
        "-> applicationWillResignActive()",  "-> applicationDidBecomeActive()",   "-> applicationWillResignActive()",
        "-> applicationDidEnterBackground()", "-> applicationWillEnterForeground()", "-> applicationDidBecomeActive()",
        "-> applicationWillResignActive()",  "-> applicationDidEnterBackground()", "-> applicationWillTerminate()",
    };
    EXPECT_EQ(LifecycleLines(r.out), expected) << r.out;
    // Focus lost and minimise account for two pauses and two resumes. The third pause belongs to
    // the way out after frame 12 and has no resume.
    EXPECT_EQ(Count(engine.calls, "SetPlayerPause 2"), 3u);
    EXPECT_EQ(Count(engine.calls, "SetPlayerPause 0"), 2u);
}

// A resized window is a new screen: from the first frame after the resize the scripts see its
// size, a window wider than tall is held in landscape, and the surface is built for it; a
// change of the height alone counts as well.
TEST(AppController, AResizedWindowGivesTheScreenItsSizeOrientationAndSurfaceByTheNextFrame)
{
    FakeEngine engine;
    engine.settings.defaultScreenOrientation = 4; // automatic, as the game's settings say
    engine.frameLimit = 11;
    std::vector<std::string> seen;
    int finishesBefore = 0, finishesAtRotation = -1;
    auto resize = [](int w, int h) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = w;
        e.window.data2 = h;
        SDL_PushEvent(&e);
    };
    engine.onFrame = [&](int frame) {
        QuarnAppController* shell = QuarnAppController::Shared();
        const QuarnRenderingSurface& s = shell->Displays()->MainDisplay().Surface();
        const int o = shell->Screen().GetScreenOrientation();
        // Puts three views of the size into one text: what scripts see, what the surface was built
        // for, and the orientation. A frame in which they disagree would show up as a mismatch.
        // Either landscape direction counts as landscape.
        seen.push_back(std::to_string(shell->Screen().GetWidth()) + "x" + std::to_string(shell->Screen().GetHeight()) + " " +
                       std::to_string(int(s.targetW)) + "x" + std::to_string(int(s.targetH)) +
                       (o == ShellScreenManager::kLandscapeRight || o == ShellScreenManager::kLandscapeLeft ? " landscape" : " portrait"));
        if (frame == 4)
        {
            // Pushed during frame 4, so the new size is due in frame 5. The later steps change the
            // height alone, 640 to 500, and then go back to portrait.
            resize(1136, 640);
            finishesBefore = engine.finishes;
        }
        if (frame == 5) // the re-created surface's frame, after the orientation was forced
            finishesAtRotation = engine.finishes - finishesBefore;
        if (frame == 7)
            resize(1136, 500);
        if (frame == 9)
            resize(640, 1136);
    };
    ShellOptions options = SmallWindow();
    options.width = 640;
    options.height = 1136;
    options.pollEvents = true;
    const ShellRun r = RunShell(engine, options);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(r.code, 0);
    const std::vector<std::string> expected = {
        "640x1136 640x1136 portrait",  "640x1136 640x1136 portrait",  "640x1136 640x1136 portrait",  "640x1136 640x1136 portrait",
        "1136x640 1136x640 landscape", "1136x640 1136x640 landscape", "1136x640 1136x640 landscape", "1136x500 1136x500 landscape",
        "1136x500 1136x500 landscape",  "640x1136 640x1136 portrait",  "640x1136 640x1136 portrait",
    };
    EXPECT_EQ(seen, expected);
    // Forcing the new orientation waited for the GPU's queued work first.
    EXPECT_EQ(finishesAtRotation, 1);
}
} // namespace
