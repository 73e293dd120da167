// Motion and controllers, device information, the screen manager, orientation rules, surface
// re-creation plans and the start-up helpers.
#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/MD5.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/MotionInput.h"
#include "Classes/Quarn/Orientation.h"
#include "Classes/Quarn/ShellScreenManager.h"
#include "Classes/Quarn/TouchInput.h"
#include "Platform/CoreMotion/MotionManager.h"
#include "Classes/QuarnAppController.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace
{
using namespace Quarn;

// ---- motion and controllers -------------------------------------------------------------

struct MotionFixture : ::testing::Test
{
    // The members are built in this order and depend on it: touches keeps a pointer to input, and
    // motion keeps pointers to both. The orientation is read through a callback, so a test can
    // change the field between two calls.
    InputState input;
    TouchInput touches{TouchInput::Host{&input, nullptr, [](int& w, int& h) { w = 480, h = 320; }, nullptr}};
    int orientation = 1;
    MotionInput motion{MotionInput::Host{&touches, &input, [this] { return orientation; }}};

    // The registered source is polled again at each joystick update, so a test changes the
    // controllers by assigning states before the next update.
    struct Controllers : IGameControllerSource
    {
        std::vector<GameControllerState> states;
        std::vector<GameControllerState> Poll() override { return states; }
    } controllers;

    bool Key(const std::string& name) const { return input.GetKey(input.GetKeyCodeByName(name)); }
};

TEST_F(MotionFixture, AccelerationIsTurnedToTheInterfaceOrientation)
{
    struct Case
    {
        int orientation;
        float x, y;
    };
    // The sample is always (1, 0, 0.5). Orientation 3 turns its x into +y, 4 into -y, and 2
    // negates it; the unknown value 0 behaves like 1. The z part never changes.
    const Case cases[] = {{1, 1, 0}, {3, 0, 1}, {4, 0, -1}, {2, -1, 0}, {0, 1, 0}};
    for (const Case& c : cases)
    {
        orientation = c.orientation;
        motion.OnAccelerometerSample(1, 0, 0.5f, 1.0);
        float a[3];
        touches.GetAcceleration(a);
        EXPECT_FLOAT_EQ(a[0], c.x) << c.orientation;
        EXPECT_FLOAT_EQ(a[1], c.y) << c.orientation;
        EXPECT_FLOAT_EQ(a[2], 0.5f) << c.orientation;
    }
}

TEST_F(MotionFixture, MissingOrAllZeroAttitudeIsHandedOnAsTheIdentityRotation)
{
    const float zero[4] = {0, 0, 0, 0};
    const float some[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    struct Case
    {
        int orientation;
        const float* attitude;
        float expected[4];
    };
    // Components are x, y, z, w. The last row is the attitude times a half turn about z, (0, 0, 1,
    // 0), in that order; the opposite order would give (-0.5, 0.5, 0.5, -0.5).
    const Case cases[] = {
        {3, nullptr, {0, 0, 0.70710677f, -0.70710677f}}, // no device motion: the orientation's quaternion itself
        {3, zero, {0, 0, 0.70710677f, -0.70710677f}},    // an attitude of all zeros is no rotation
        {1, zero, {0, 0, 0, 1}},
        {1, some, {0.5f, 0.5f, 0.5f, 0.5f}},
        {2, some, {0.5f, -0.5f, 0.5f, -0.5f}},
    };
    for (const Case& c : cases)
    {
        orientation = c.orientation;
        motion.UpdateMotionWithAttitude(c.attitude);
        float q[4];
        touches.GetGyroAttitude(q);
        // Compared component by component, so the sign counts too, although a quaternion and its
        // negative describe the same rotation.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], c.expected[i], 1e-6) << "orientation " << c.orientation << " component " << i;
        // A rotation has length 1: for orientation 3 the parts give 0.5 + 0.5. An attitude of
        // zeros handed on unchanged would give 0.
        const float norm = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
        EXPECT_NEAR(norm, 1.0f, 1e-5);
    }
}

TEST_F(MotionFixture, HeadingsFollowTheOrientation)
{
    // A reading of 10 degrees gets 0, 180, 90 or 270 added for orientations 1, 2, 3 and 4, so 4
    // gives 280.
    const std::pair<int, float> cases[] = {{4, 280}, {1, 10}, {2, 190}, {3, 100}};
    for (auto [o, expected] : cases)
    {
        orientation = o;
        motion.DidUpdateHeading(10, 10, 1, 0, 0, 5.0);
        EXPECT_FLOAT_EQ(motion.Location().magneticHeading, expected) << o;
        EXPECT_EQ(motion.Location().headingStatus, 2);
    }
    // With the compensation off, readings pass unchanged.
    SetOrientationCompensation(false);
    orientation = 4;
    motion.DidUpdateHeading(10, 10, 1, 0, 0, 5.0);
    EXPECT_FLOAT_EQ(motion.Location().magneticHeading, 10);
    EXPECT_FLOAT_EQ(motion.Location().rawX, 1);
    // The switch is not part of the fixture, so it is turned back on here; otherwise tests that
    // run later would see uncorrected headings.
    SetOrientationCompensation(true);
    EXPECT_FALSE(MotionInput::ShouldDisplayHeadingCalibration());
    motion.DidFailLocation();
    // One failure marks the location and the heading as failed together.
    EXPECT_EQ(motion.Location().locationStatus, 3);
    EXPECT_EQ(motion.Location().headingStatus, 3);
}

TEST_F(MotionFixture, OneControllerNeverMasksAnothersButton)
{
    motion.QuarnProbeGameController(&controllers);
    GameControllerState first, second;
    // This button is reported as button 14, both under the controller's own number and under the
    // name without a number.
    first.a = true;
    first.leftY = 0.5f;
    controllers.states = {first, second};
    motion.QuarnUpdateJoysticks();
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_FALSE(Key("joystick 2 button 14"));
    EXPECT_TRUE(Key("joystick button 14")); // held while any controller holds it
    // The vertical axis is negated on its way into the input state: 0.5 on the stick reads as
    // -0.5.
    EXPECT_FLOAT_EQ(input.JoystickPosition(1, 1), -0.5f);
    // The order of the controllers does not matter.
    controllers.states = {second, first};
    motion.QuarnUpdateJoysticks();
    EXPECT_TRUE(Key("joystick button 14"));
    // Both controllers stay connected but nothing is pressed, so the shared button must be
    // released as well.
    controllers.states = {second, second};
    motion.QuarnUpdateJoysticks();
    EXPECT_FALSE(Key("joystick button 14"));
}

TEST_F(MotionFixture, PausePressShowsAsButtonZeroForOnePollOnControllersOneToFour)
{
    motion.QuarnProbeGameController(&controllers);
    std::vector<GameControllerState> states(5);
    states[0].pausePresses = 1;
    states[4].pausePresses = 1; // the fifth controller has no pause flag
    controllers.states = states;
    motion.QuarnUpdateJoysticks();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    EXPECT_TRUE(Key("joystick button 0"));
    // Pause arrives as a number of presses, not as a held state, so a poll without a new press
    // must release button 0 again.
    controllers.states = std::vector<GameControllerState>(5);
    motion.QuarnUpdateJoysticks();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    EXPECT_FALSE(Key("joystick button 0"));
}

TEST_F(MotionFixture, NoAccelerometerUpdatesWithoutAManagerOrFrequency)
{
    motion.QuarnInitMotion(0, nullptr);
    EXPECT_FALSE(motion.AccelerometerRunning());
    motion.QuarnUpdateMotion(1.0); // the attitude still reaches the input state
    float q[4];
    touches.GetGyroAttitude(q);
    // Orientation 1 without an attitude gives the identity rotation, whose w is 1.
    EXPECT_FLOAT_EQ(q[3], 1.0f);
}

// ---- device information -----------------------------------------------------------------

TEST(DeviceInfo, GenerationsDensitiesAndLanguages)
{
    // The number after the comma can decide: iPad2,4 and iPad2,5 are different generations. Models
    // newer than the table fall back to 10001, 10002 or 10003 by family, and a name of no family
    // gives 0.
    const std::pair<const char*, int> models[] = {
        {"iPhone2,1", 3},  {"iPhone3,3", 8},  {"iPhone5,2", 13}, {"iPhone5,3", 17}, {"iPad2,4", 10},  {"iPad2,5", 15},
        {"iPad3,3", 12},   {"iPad3,4", 16},   {"iPad4,3", 19},   {"iPad4,4", 20},   {"iPod5,1", 14},  {"iPad1,1", 7},
        {"iPhone9,1", 10001}, {"iPad9,1", 10002}, {"iPod9,1", 10003}, {"x86_64", 0},
    };
    for (auto [model, generation] : models)
        EXPECT_EQ(DeviceGenerationForModel(model), generation) << model;
    // The same second argument gives 326 or 260 depending on the model, so the density cannot be
    // derived from that argument alone.
    EXPECT_FLOAT_EQ(ScreenDPIForModel("iPad2,5", 2), 326);
    EXPECT_FLOAT_EQ(ScreenDPIForModel("iPad2,4", 2), 260);
    EXPECT_FLOAT_EQ(ScreenDPIForModel("x86_64", 1), 160);
    // Case and anything after the language are ignored, so "EN_us.UTF-8" is 10. Codes that are too
    // short, unknown or three letters long give 40; "gsw" must not be matched by its first two
    // letters.
    const std::pair<const char*, int> languages[] = {
        {"zh-Hans", 6}, {"pt-PT", 28}, {"hr", 31}, {"sr", 31}, {"EN_us.UTF-8", 10}, {"nb", 26}, {"xx", 40}, {"", 40}, {"e", 40},
        {"iw", 17},     {"es-419", 34}, {"gsw", 40},
    };
    for (auto [code, number] : languages)
        EXPECT_EQ(LanguageNumberForCode(code), number) << code;
    // The lower bound is included and the upper one is not, so 5.0 lies outside 4.3 to 5.0. Parts
    // compare as numbers, since as text "10.1" would sort before "9.0", and a suffix such as
    // "-18-amd64" does no harm.
    const std::tuple<const char*, const char*, const char*, bool> ranges[] = {
        {"4.3.5", "4.3", "5.0", true}, {"5.0", "4.3", "5.0", false}, {"10.1", "9.0", "11", true}, {"6.1.0-18-amd64", "6.0", "7.0", true},
    };
    for (auto [version, low, high, in] : ranges)
        EXPECT_EQ(IsVersionInRange(version, low, high), in) << version;
}

TEST(DeviceInfo, IdentifierIsCreatedOnceAndKeptAcrossRuns)
{
    // The process id keeps parallel runs apart. Two folder levels are missing at first, so the
    // call has to create both.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quarn-id-" + std::to_string(::getpid())) / "nested";
    const std::string first = LoadOrCreateDeviceIdentifier(folder.string());
    // 36 characters are the text form of a UUID: 32 digits and 4 hyphens.
    ASSERT_EQ(first.size(), 36u);
    EXPECT_EQ(LoadOrCreateDeviceIdentifier(folder.string()), first);
    // A damaged file is replaced by a fresh identifier.
    std::ofstream(folder / "device-id") << "not a uuid\n";
    const std::string replaced = LoadOrCreateDeviceIdentifier(folder.string());
    EXPECT_EQ(replaced.size(), 36u);
    EXPECT_NE(replaced, first);
    // No folder can be created under /proc. The failure shows as an empty identifier, not as one
    // that would change with each run.
    EXPECT_EQ(LoadOrCreateDeviceIdentifier("/proc/no-such-folder"), "");
    // Removes the parent, which holds the nested folder and the identifier file.
    std::filesystem::remove_all(folder.parent_path());
}

// ---- screen manager ---------------------------------------------------------------------

TEST(ScreenManager, ResolutionFollowsOrientationAndNpotSupport)
{
    // Captured by reference, so the test can switch the support off later without building a
    // second manager.
    bool npot = true;
    int rectW = 0, rectH = 0;
    ShellScreenManager screen(ShellScreenManager::Host{[&] { return npot; }, [&](int w, int h) { rectW = w, rectH = h; }, nullptr,
                                                       nullptr, nullptr, [] { return 4096; }});
    screen.SetNativeResolution(768, 1024);
    screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_TRUE(screen.SetResolution(768, 1024, true, 60));
    // The sides are swapped to fit the orientation: 768 x 1024 asked for in landscape becomes 1024
    // x 768.
    EXPECT_EQ(screen.GetWidth(), 1024);
    EXPECT_EQ(screen.GetHeight(), 768);
    EXPECT_EQ(rectW, 1024);
    EXPECT_EQ(rectH, 768);
    screen.SetScreenOrientation(kPortrait);
    // Turning the screen swaps the current size by itself, without another SetResolution.
    EXPECT_EQ(screen.GetWidth(), 768);
    EXPECT_EQ(screen.GetHeight(), 1024);
    // Unchanged or out-of-range orientations change nothing.
    for (int o : {int(kPortrait), 6, -1, std::numeric_limits<int>::min()})
    {
        // Zero serves as a marker: if it is still there afterwards, the size callback did not run.
        rectW = 0;
        screen.SetScreenOrientation(o);
        EXPECT_EQ(rectW, 0) << o;
        EXPECT_EQ(screen.GetScreenOrientation(), kPortrait) << o;
    }
    // A size that is no screen, or larger than the device renders, is refused.
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, -5}, std::pair{4097, 100}, std::pair{100, std::numeric_limits<int>::max()}})
    {
        rectW = 0;
        ::testing::internal::CaptureStdout();
        // The limit callback answers 4096, so 4097 is refused by one pixel. Each refusal also has
        // to leave the current size and the size callback untouched.
        EXPECT_FALSE(screen.SetResolution(w, h, true, 60)) << w << "x" << h;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "SetResolution: " + std::to_string(w) + "x" + std::to_string(h) + " cannot be rendered: ignoring SetResolution\n");
        EXPECT_EQ(rectW, 0);
        EXPECT_EQ(screen.GetWidth(), 768);
    }
    // Without non-power-of-two render textures only the native size is accepted.
    npot = false;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(screen.SetResolution(300, 200, true, 60));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "NPOT RTs are not supported: ignoring SetResolution\n");
    EXPECT_EQ(screen.GetWidth(), 768);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(screen.SetResolution(1024, 768, true, 60)); // swapped is not the native size
    ::testing::internal::GetCapturedStdout();
    // The native size is compared in the current portrait order, so 768 x 1024 passes where the
    // swapped pair was refused.
    EXPECT_TRUE(screen.SetResolution(768, 1024, true, 60));
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);
}

TEST(ScreenManager, PendingRequestsApplyAtUpdateAndSleepTimeoutFollowsTheIdleTimer)
{
    bool allowSleep = true;
    // Most callbacks are null here, so the manager has to work without them. The two that are set
    // read and write the same flag, like a real idle timer.
    ShellScreenManager screen(ShellScreenManager::Host{nullptr, nullptr, [&] { return allowSleep; },
                                                       [&](bool allow) { allowSleep = allow; }, nullptr, nullptr});
    screen.SetNativeResolution(480, 320);
    screen.SetScreenOrientation(kLandscapeRight);
    screen.RequestResolution(240, 160, true, -1);
    // A request is only remembered; the old size stays in force until Update.
    EXPECT_EQ(screen.GetWidth(), 480);
    screen.Update();
    EXPECT_EQ(screen.GetWidth(), 240);
    EXPECT_EQ(screen.GetHeight(), 160);
    // An orientation change applies a pending request for the new orientation.
    screen.RequestResolution(200, 300, true, -1);
    screen.SetScreenOrientation(kLandscapeLeft);
    // The pending 200 x 300 is turned to landscape and applied by the orientation change itself,
    // with no Update in between.
    EXPECT_EQ(screen.GetWidth(), 300);
    EXPECT_EQ(screen.GetHeight(), 200);
    screen.SetIdleTimeout(-1);
    EXPECT_EQ(screen.GetIdleTimeout(), -1);
    // A timeout of -1 means never sleep, so the idle timer is switched off through the callback.
    EXPECT_FALSE(allowSleep);
    screen.SetIdleTimeout(30);
    // The exact time is not kept: 30 reads back as 15.
    EXPECT_EQ(screen.GetIdleTimeout(), 15);
    // Settings 2 and 3 map crosswise, to orientations 4 and 3, so the numbers cannot simply be
    // shifted by one.
    const std::pair<int, int> settings[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}};
    for (auto [setting, o] : settings)
    {
        screen.SetRequestedOrientationFromDefault(setting);
        EXPECT_EQ(screen.GetRequestedOrientation(), o);
    }
    screen.SetRequestedOrientationFromDefault(9);
    // A setting outside the table reads back as 3, the value that the last valid setting left.
    EXPECT_EQ(screen.GetRequestedOrientation(), 3);
    screen.ClearOrientationSettingsChanged();
    // The mask has one bit per orientation, 1 << (orientation - 1), so 1 allows only orientation 1
    // and bit 8 stays refused.
    screen.SetAllowedAutorotateMask(1);
    EXPECT_TRUE(screen.GetOrientationSettingsChanged());
    EXPECT_TRUE(screen.IsOrientationAllowed(1));
    EXPECT_FALSE(screen.IsOrientationAllowed(8));
    screen.ClearOrientationSettingsChanged();
    screen.SetAllowedAutorotateMask(1);
    EXPECT_FALSE(screen.GetOrientationSettingsChanged()); // the same set: no change
}

// ---- orientation ------------------------------------------------------------------------

TEST(Orientation, ConversionsAndControllerRules)
{
    int bit = 0;
    EXPECT_EQ(InterfaceToEngineOrientation(3, &bit), 3);
    // The bit is 1 << (orientation - 1), so 4 for orientation 3. An unknown value falls back to
    // orientation 1 and its bit 1.
    EXPECT_EQ(bit, 4);
    EXPECT_EQ(InterfaceToEngineOrientation(9, &bit), 1);
    EXPECT_EQ(bit, 1);
    EXPECT_EQ(EngineToInterfaceOrientation(5), 1);
    const Rect r = OrientationBounds(4, {0, 0, 320, 480});
    // Landscape swaps the sides of the portrait bounds.
    EXPECT_EQ(r.width, 480);
    EXPECT_EQ(r.height, 320);
    EXPECT_FLOAT_EQ(OrientationRotation(2), 3.1415927f);
    // supportedInterfaceOrientations: (requested, allowed) -> mask
    const std::tuple<int, int, int> masks[] = {{0, 15, 2}, {5, 15, 30}, {5, 4 | 8, 24}, {3, 15, 8}, {1, 0, 2}, {6, 15, 2}};
    // Requested 5 means automatic and shifts the allowed bits up by one: 15 becomes 30 and 4 | 8
    // becomes 24. A fixed request ignores the allowed set, so 3 gives 1 << 3 = 8, and the values 0
    // and 6 give 2 like orientation 1.
    for (auto [requested, allowed, mask] : masks)
        EXPECT_EQ(SupportedInterfaceOrientations(requested, allowed), mask) << requested << "/" << allowed;
    // In automatic mode the bit of the orientation decides: 4 has bit 8, which is allowed, while 3
    // has bit 4, which is not. With a fixed request only equality counts, so an empty allowed set
    // does no harm.
    EXPECT_TRUE(ShouldAutorotateToInterfaceOrientation(4, 5, 8));
    EXPECT_FALSE(ShouldAutorotateToInterfaceOrientation(3, 5, 8));
    EXPECT_TRUE(ShouldAutorotateToInterfaceOrientation(3, 3, 0));
    EXPECT_TRUE(ShouldAutorotate(5));
    EXPECT_FALSE(ShouldAutorotate(3));
}

TEST(Orientation, LaunchImageNames)
{
    struct Case
    {
        LaunchImageQuery q;
        const char* name;
    };
    const Case cases[] = {
        {{false, 1, true, false, 568, 2}, "Default-568h@2x"},
        {{false, 3, true, true, 480, 2}, "Default@2x"},
        {{false, 1, true, false, 480, 1}, "Default"},
        {{true, 1, false, true, 1024, 2}, "Default-Landscape@2x"}, // only landscape listed: landscape even upright
        {{true, 3, true, true, 1024, 1}, "Default-Landscape"},
        {{true, 3, true, false, 1024, 1}, "Default-Portrait"},
        {{true, 2, true, true, 1024, 2}, "Default-Portrait@2x"},
    };
    // When the first flag is false, the name depends on height and scale alone: orientation 3
    // still gives "Default@2x". When it is true, the name also carries the orientation.
    for (const Case& c : cases)
        EXPECT_EQ(LaunchImageName(c.q), c.name);
}

TEST(Orientation, RepaintForcesRequestedAndPendingOrientationsOnce)
{
    std::vector<int> forced;
    int rotations = 0;
    // Both callbacks only record, so the test can tell a forced orientation from a request to
    // rotate.
    OrientationState state(OrientationState::Host{[&](int o) { forced.push_back(o); }, [&] { ++rotations; }});
    ShellScreenManager screen;
    state.SetContentOrientation(1);
    screen.SetRequestedOrientation(3);
    // The first call forces 3 and makes it the content orientation, so the second finds nothing
    // left to do.
    state.ApplyRequestedOrientation(screen);
    state.ApplyRequestedOrientation(screen);
    EXPECT_EQ(forced, (std::vector<int>{3}));
    // A pending orientation equal to the content orientation is cleared without forcing.
    state.SetPendingOrientation(3);
    state.ApplyRequestedOrientation(screen);
    EXPECT_EQ(forced.size(), 1u);
    // Automatic rotation: a changed allowed set asks the platform to rotate, once.
    screen.SetRequestedOrientation(5);
    // The mark is used up by the first of the two calls below, which is why only one rotation is
    // counted.
    state.MarkAutorotationChanged();
    state.ApplyRequestedOrientation(screen);
    state.ApplyRequestedOrientation(screen);
    EXPECT_EQ(rotations, 1);
    // An unset request forces nothing.
    screen.SetRequestedOrientation(0);
    state.ApplyRequestedOrientation(screen);
    EXPECT_EQ(forced.size(), 1u);
    EXPECT_EQ(state.GetContentOrientation(), 3);

    LoadingIndicator indicator;
    UIView parent;
    parent.bounds = {0, 0, 200, 100};
    indicator.PresentLoadingIndicator(&parent, -1);
    // Style -1 means no indicator, so the call must not show one.
    EXPECT_FALSE(indicator.Visible());
    indicator.PresentLoadingIndicator(&parent, 0);
    indicator.PresentLoadingIndicator(&parent, 2);
    EXPECT_EQ(indicator.Style(), 0); // started twice: still the first indicator
    float x, y;
    indicator.Centre(x, y);
    // The indicator sits in the middle of its parent: half of 200 x 100.
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(y, 50);
    indicator.DismissLoadingIndicator();
    // Dismissing an indicator that is already gone must be harmless.
    indicator.DismissLoadingIndicator();
    EXPECT_FALSE(indicator.Visible());
}

// ---- surfaces ---------------------------------------------------------------------------

TEST(Surfaces, RecreationRebuildsOnlyWhatChanged)
{
    // One request and the rebuilds it should cause, judged against the surface as the previous
    // step left it.
    struct Step
    {
        RenderingSurfaceParams p;
        float screenW, screenH;
        bool system, target, depth, surfacesOnly;
        unsigned targetW;
    };
    RenderingSurfaceParams base;
    RenderingSurfaceParams depth16 = base;
    depth16.use24bitDepth = false;
    RenderingSurfaceParams half = base;
    half.targetW = 240;
    half.targetH = 160;
    RenderingSurfaceParams color16 = base;
    color16.use32bitColor = false;
    RenderingSurfaceParams msaa = color16;
    msaa.msaaSamples = 4;
    const Step steps[] = {
        {base, 480, 320, true, true, true, false, 480},       // first build: everything
        {base, 480, 320, false, false, false, false, 480},    // unchanged: nothing
        {depth16, 480, 320, false, false, true, false, 480},  // depth only
        {half, 480, 320, false, true, true, false, 240},      // smaller target
        {half, 480, 320, false, false, false, false, 240},    // the same again: nothing
        {base, 480, 320, false, true, true, false, 480},      // -1: target back to the layer size
        {color16, 480, 320, true, true, false, false, 480},   // colour depth: layer and target, then the surfaces
        {msaa, 480, 320, false, false, false, false, 480},    // multisampling unsupported: nothing
        {msaa, 640, 480, true, true, true, false, 640},       // the layer grew
    };
    // The same surface goes through all steps, so their order matters: "unchanged" and "the same
    // again" only make sense after the row before them.
    QuarnRenderingSurface s;
    int i = 0;
    for (const Step& st : steps)
    {
        SCOPED_TRACE("step " + std::to_string(i++));
        // The last argument says that multisampling is unsupported. A request for 4 samples is
        // then stored as 0 and does not count as a change.
        const SurfaceRebuild r = PlanSurfaceRecreate(s, st.p, st.screenW, st.screenH, false);
        // Set here in place of the code that would really build the surface. Without it the second
        // step could not expect that nothing needs rebuilding.
        s.systemBuilt = true;
        EXPECT_EQ(r.system, st.system);
        EXPECT_EQ(r.target, st.target);
        EXPECT_EQ(r.depth, st.depth);
        // The engine's surfaces are rebuilt on their own only when the layer or target changed but
        // the depth did not, as in the step that changes the colour depth.
        EXPECT_EQ(r.engineSurfaces, !st.depth && (st.system || st.target));
        EXPECT_EQ(s.targetW, st.targetW);
        EXPECT_EQ(s.msaaSamples, 0);
    }
    EXPECT_TRUE(HasGLExtension("GL_OES_a GL_OES_packed_depth_stencil", "GL_OES_packed_depth_stencil"));
    // The name has to match a whole word of the list; being the start of a longer name is not
    // enough.
    EXPECT_FALSE(HasGLExtension("GL_OES_packed_depth_stencil_x", "GL_OES_packed_depth_stencil"));
}

// ---- start-up helpers -------------------------------------------------------------------

TEST(StartupHelpers, RenderingResolutionVersionsAndLogRedirection)
{
    struct Case
    {
        int targetResolution, generation, w, h;
    };
    // The screen is 1000 x 750. Setting 4 gives 80 % on generation 8, 75 % on 7 and the full size
    // otherwise; setting 3 gives 60, 50 and 75 %. Fractions are cut off, so 562.5 becomes 562.
    // Settings 5 to 7 are fixed sizes whatever the screen, and 0 keeps the native one.
    const Case cases[] = {{4, 8, 800, 600}, {4, 7, 750, 562}, {4, 0, 1000, 750}, {3, 8, 600, 450}, {3, 7, 500, 375},
                          {3, 0, 750, 562}, {5, 0, 320, 480}, {6, 0, 640, 960}, {7, 0, 768, 1024}, {0, 8, 1000, 750}};
    for (const Case& c : cases)
    {
        int w = 0, h = 0;
        QueryRenderingResolution(c.targetResolution, c.generation, 1000, 750, w, h);
        EXPECT_EQ(w, c.w) << c.targetResolution << "/" << c.generation;
        EXPECT_EQ(h, c.h) << c.targetResolution << "/" << c.generation;
    }
    EXPECT_TRUE(IsVersionAtLeast("6.1.0-18-amd64", "6.0"));
    EXPECT_FALSE(IsVersionAtLeast("6.1.0", "7.0"));
    // Parts compare as numbers: 10 is more than 9, although "10.0" sorts before "9.3" as text.
    EXPECT_TRUE(IsVersionAtLeast("10.0", "9.3"));
    EXPECT_TRUE(IsVersionAtLeast("4.2", "4.2"));
    // A regular file has a position: no system log.
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(ShouldLogToSystemLog(file));
    std::fclose(file);
    // A pipe has none.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The stream takes over the write end, so closing it also closes that descriptor; only the
    // read end is left to close by hand.
    FILE* pipe = ::fdopen(fds[1], "w");
    EXPECT_TRUE(ShouldLogToSystemLog(pipe));
    std::fclose(pipe);
    ::close(fds[0]);
}
} // namespace

namespace
{
TEST(PlatformHelpers, MD5MatchesTheReferenceVectors)
{
    // A null digest in the last row means that only the success of the call is checked. The
    // padding needs one byte and an 8-byte length, so 55 bytes just fill a block of 64 and 56
    // spill into the next.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"}, // padding fits one block
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"}, // padding needs a second block
        {"00:1A:2B:3C:4D:5E", nullptr},
    };
    for (const auto& [text, hex] : cases)
    {
        uint8_t digest[16];
        EXPECT_TRUE(Quarn::ComputeMD5(text.data(), text.size(), digest));
        if (!hex)
            continue;
        // 32 digits and the terminator. Each snprintf writes two digits and a terminator that the
        // next one overwrites, hence the limit of 3.
        char out[33];
        for (int i = 0; i < 16; ++i)
            std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
        EXPECT_STREQ(out, hex) << text;
    }
    Quarn::SetSystemCopyBuffer("copied");
    EXPECT_EQ(Quarn::GetSystemCopyBuffer(), "copied");
}

TEST(AppControllerEvents, UrlAndNotificationEventsArePostedWithOnlyTheKeysThatHaveValues)
{
    Quarn::IEngineHooks engine;
    Quarn::QuarnAppController controller(engine, Quarn::ShellOptions{});
    std::vector<Quarn::Notification> posted;
    auto& center = Quarn::NotificationCenter::Default();
    const int a = center.AddObserver("kQuarnOnOpenURL", [&](const Quarn::Notification& n) { posted.push_back(n); });
    const int b = center.AddObserver("kQuarnDidReceiveLocalNotification", [&](const Quarn::Notification& n) { posted.push_back(n); });
    // The null second argument must leave no entry behind, so the expected user info below has
    // just the two keys that were given.
    EXPECT_TRUE(controller.OpenURL("quarn://level/3", nullptr, "note"));
    controller.DidReceiveLocalNotification("daily bonus");
    // The observers capture a local vector by reference, while the default center outlives this
    // test. Left registered, they would write to a destroyed vector at the next such event.
    center.RemoveObserver(a);
    center.RemoveObserver(b);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].object, &controller);
    EXPECT_EQ(posted[0].userInfo, (std::map<std::string, std::string>{{"url", "quarn://level/3"}, {"annotation", "note"}}));
    EXPECT_EQ(controller.ReceivedLocalNotifications(), (std::vector<std::string>{"daily bonus"}));
    // 30 is 2 + 4 + 8 + 16, the bits 1 << orientation of all four orientations.
    EXPECT_EQ(Quarn::QuarnAppController::SupportedInterfaceOrientationsForWindow(), 30);
}
} // namespace
