/*
 * Drives the screen managers through requests and per-frame updates and checks which resolution
 * changes result. Most tests use RecordingScreen, which notes each SetResolution call and then
 * lets ScreenManagerIPhone carry it out, so both the calls and the resulting state can be checked.
 * A request only becomes a call when Update runs, which is why the tests request first, update
 * next and compare last. The remaining tests cover the base manager's refusals, pixel rounding,
 * cursor state, orientations and the idle timeout.
 */
#include "Runtime/Misc/ScreenManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records every resolution change the per-frame update makes.
class RecordingScreen : public ScreenManagerIPhone
{
public:
    struct Call
    {
        int width, height;
        bool fullscreen;
        int refreshRate;
        // Lets whole call lists be compared with EXPECT_EQ, so an extra, missing or reordered call
        // fails as well as a wrong value.
        bool operator==(const Call&) const = default;
    };

    bool SetResolution(int width, int height, bool fullscreen, int refreshRate) override
    {
        // Recorded before forwarding, so the list holds attempts whatever the base returns.
        // Forwarding is still needed: later updates compare requests with the size and full-screen
        // state that the base keeps.
        calls.push_back({width, height, fullscreen, refreshRate});
        return ScreenManagerIPhone::SetResolution(width, height, fullscreen, refreshRate);
    }

    bool GetCursorVisible() const override { return visible; }
    void SetCursorVisible(bool v) override
    {
        visible = v;
        ++visibilityCalls;
    }
    bool GetCursorLocked() const override { return locked; }
    void SetCursorLocked(bool l) override { locked = l; }

    std::vector<Call> calls;
    bool visible = true;
    // Counts calls rather than changes, so setting the value that is already in place still shows
    // up.
    int visibilityCalls = 0;
    bool locked = false;
};
} // namespace

TEST(ScreenManager, UpdateAppliesPendingRequestsOnce)
{
    using Call = RecordingScreen::Call;
    struct Case
    {
        const char* what;
        bool startFullscreen;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*request)(ScreenManager&);
        std::vector<Call> expected;
    };
    // A full-screen request alone keeps the current size, so the changed state gives 320 x 200
    // with refresh rate 0. Two size requests before one update leave a single call with the later
    // values.
    const Case cases[] = {
        {"size without full-screen passes false", true,
         [](ScreenManager& s) { s.RequestResolution(640, 480, false, 30); }, {{640, 480, false, 30}}},
        {"size with full-screen", false,
         [](ScreenManager& s) { s.RequestResolution(800, 600, true, 60); }, {{800, 600, true, 60}}},
        {"full-screen only, same state: nothing", true,
         [](ScreenManager& s) { s.SetFullscreen(true); }, {}},
        {"full-screen only, changed state", false,
         [](ScreenManager& s) { s.SetFullscreen(true); }, {{320, 200, true, 0}}},
        {"last request wins", false,
         [](ScreenManager& s) {
             s.RequestResolution(1, 2, false, 3);
             s.RequestResolution(4, 5, true, 6);
         },
         {{4, 5, true, 6}}},
        {"no request", false, [](ScreenManager&) {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingScreen screen;
        // The qualified call bypasses the recording override, so the starting state does not
        // appear in the call list.
        screen.ScreenManagerIPhone::SetResolution(320, 200, c.startFullscreen, 0);
        c.request(screen);
        screen.Update();
        EXPECT_EQ(screen.calls, c.expected);
        screen.Update(); // requests are cleared once applied
        EXPECT_EQ(screen.calls, c.expected);
    }
}

TEST(ScreenManager, BaseManagerRefusesResolutionChanges)
{
    ScreenManager screen;
    EXPECT_FALSE(screen.SetResolution(10, 10, true, 60));
    // Update has to cope with a manager that refuses the change: the size stays 0 and full screen
    // stays off.
    screen.RequestResolution(10, 10, true, 60);
    screen.Update();
    EXPECT_EQ(screen.GetWidth(), 0);
    EXPECT_FALSE(screen.IsFullscreen());
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 0);
    EXPECT_EQ(screen.GetIdleTimeout(), -1);
    EXPECT_EQ(screen.GetScreenOrientation(), ScreenManager::kPortrait);
    // The base ignores both reserved setters; the getters still give true and 1 after false and 7
    // were set.
    screen.SetReservedFlag(false);
    screen.SetReservedNumber(7);
    EXPECT_TRUE(screen.GetReservedFlag());
    EXPECT_EQ(screen.GetReservedNumber(), 1);
}

// The frame's request step asks the overridable state, so a platform that keeps its own
// full-screen state and size is asked, not the base's fields.
TEST(ScreenManager, UpdateAsksTheOverriddenSizeAndFullScreenState)
{
    // Reports a fixed state that differs from whatever the base fields hold, so the test can tell
    // which of the two Update consults.
    struct PlatformScreen : RecordingScreen
    {
        bool IsFullscreen() const override { return true; }
        int GetWidth() const override { return 300; }
        int GetHeight() const override { return 200; }
    };
    PlatformScreen screen;
    screen.SetFullscreen(true);
    screen.Update();
    EXPECT_TRUE(screen.calls.empty()); // already full screen: nothing to change
    screen.SetFullscreen(false);
    screen.Update();
    // Stops the test before calls[0] is read from an empty list.
    ASSERT_EQ(screen.calls.size(), 1u);
    EXPECT_EQ(screen.calls[0].width, 300);
    EXPECT_EQ(screen.calls[0].height, 200);
    EXPECT_FALSE(screen.calls[0].fullscreen);
}

TEST(ScreenManager, PixelSizeRoundsToTheNearestPixel)
{
    ScreenManager screen;
    // 99.4 goes down to 99 and 100.6 up to 101; truncation would give 100 for the height.
    screen.SetPixelSize(99.4f, 100.6f);
    EXPECT_EQ(screen.GetWidth(), 99);
    EXPECT_EQ(screen.GetHeight(), 101);
}

TEST(ScreenManager, CursorLockAndInsideState)
{
    RecordingScreen screen;
    screen.SetCursorLocked(true);
    // Withdrawing the permission also releases a lock that is already held.
    screen.SetCursorLockPermitted(false);
    EXPECT_FALSE(screen.GetCursorLocked());
    EXPECT_FALSE(screen.GetCursorLockPermitted());

    // The field is written directly so that this change is not counted as a visibility call.
    screen.visible = false;
    screen.SetCursorInside(true);
    EXPECT_TRUE(screen.GetCursorInside());
    EXPECT_EQ(screen.visibilityCalls, 1); // visibility set again to its current value
    EXPECT_FALSE(screen.visible);
}

TEST(ScreenManager, OrientationsAndAutoRotation)
{
    ScreenManagerIPhone screen;
    screen.InitializeAllowedOrientations(true, false, true, false);
    EXPECT_TRUE(screen.GetOrientationSettingsChanged());
    EXPECT_EQ(screen.GetAllowedAutorotations(), ScreenManager::kAutorotateToPortrait | ScreenManager::kAutorotateToLandscapeRight);
    // Cleared so that the flag checked below can only come from the SetOrientationAllowed calls.
    screen.ClearOrientationSettingsChanged();
    screen.SetOrientationAllowed(ScreenManager::kAutorotateToPortrait, false);
    screen.SetOrientationAllowed(ScreenManager::kAutorotateToLandscapeLeft, true);
    EXPECT_TRUE(screen.GetOrientationSettingsChanged());
    // Portrait was removed and landscape left added, while landscape right remains from the
    // initialization.
    EXPECT_EQ(screen.GetAllowedAutorotations(), ScreenManager::kAutorotateToLandscapeLeft | ScreenManager::kAutorotateToLandscapeRight);

    // The default's numbering is not the requested one: 0 gives 1, 1 gives 2, but 2 gives 4 and 3
    // gives 3. The value 4, past this table, still reads as 3.
    const int expected[] = {1, 2, 4, 3};
    for (int value = 0; value < 4; ++value)
    {
        screen.SetRequestedOrientationFromDefault(value);
        EXPECT_EQ(screen.GetRequestedOrientation(), expected[value]);
    }
    screen.SetRequestedOrientationFromDefault(4);
    EXPECT_EQ(screen.GetRequestedOrientation(), 3);

    // A new orientation asks for the current size again, full screen, 60 Hz; a repeat or a value
    // outside 0-5 does nothing.
    RecordingScreen recording;
    recording.ScreenManagerIPhone::SetResolution(320, 480, false, 0);
    recording.SetScreenOrientation(ScreenManager::kLandscapeLeft);
    recording.Update();
    recording.SetScreenOrientation(ScreenManager::kLandscapeLeft);
    recording.SetScreenOrientation(9);
    recording.Update();
    EXPECT_EQ(recording.GetScreenOrientation(), ScreenManager::kLandscapeLeft);
    ASSERT_EQ(recording.calls.size(), 1u);
    // The size set above is kept, while the windowed state and refresh rate 0 are replaced by full
    // screen and 60.
    EXPECT_EQ(recording.calls[0], (RecordingScreen::Call{320, 480, true, 60}));
    EXPECT_EQ(recording.GetCurrentResolution().refreshRate, 60);

    // An idle timeout of 0 is stored as 15, while -1 is kept as it is.
    screen.SetIdleTimeout(0);
    EXPECT_EQ(screen.GetIdleTimeout(), 15);
    screen.SetIdleTimeout(-1);
    EXPECT_EQ(screen.GetIdleTimeout(), -1);
}
