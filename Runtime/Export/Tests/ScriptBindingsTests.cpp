// The bindings' own rules, called as the runtime calls them, over a fake shell and a real
// input manager. Paths that raise managed exceptions are tested from scripts.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/ScriptPlatformServices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ScreenManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

namespace
{
struct FakeShell
{
    std::map<int, std::pair<unsigned, unsigned>> displays;
    std::map<int, std::pair<unsigned, unsigned>> requested;
    ScriptingTouch touches[2];
};
FakeShell* g_Shell = nullptr;

class ScriptBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Shell = &shell;
        shell.displays = {{0, {640, 480}}, {2, {100, 50}}};
        for (int i = 0; i < 2; ++i)
        {
            shell.touches[i].fingerId = 10 + i;
            shell.touches[i].position[0] = 1.5f + i;
            shell.touches[i].positionDelta[1] = -3.0f;
            shell.touches[i].phase = 2 + i;
        }
        ScriptPlatformServices s;
        s.displayAvailable = [](int d) { return g_Shell->displays.count(d) != 0; };
        s.displaySurfaceSize = [](int d, unsigned& w, unsigned& h) {
            w = g_Shell->displays.at(d).first;
            h = g_Shell->displays.at(d).second;
        };
        s.displayRenderingBuffers = [](int d, void** color, void** depth) {
            *color = reinterpret_cast<void*>(uintptr_t(0x123456789A00) + uintptr_t(d));
            *depth = reinterpret_cast<void*>(uintptr_t(0xABCDEF012300) + uintptr_t(d));
        };
        s.setDisplayRenderingResolution = [](int d, unsigned w, unsigned h) { g_Shell->requested[d] = {w, h}; };
        s.activeTouchCount = [] { return 2u; };
        s.getTouch = [](unsigned i, ScriptingTouch& out) {
            if (i >= 2)
                return false;
            out = g_Shell->touches[i];
            return true;
        };
        SetScriptPlatformServices(s);
        SetGlobalManager(kInputManager, &input);
    }
    void TearDown() override
    {
        SetGlobalManager(kInputManager, nullptr);
        SetScriptPlatformServices(ScriptPlatformServices());
        g_Shell = nullptr;
    }

    FakeShell shell;
    InputManager input;
};

void* DisplayIndex(intptr_t index) { return reinterpret_cast<void*>(index); }

TEST_F(ScriptBindings, DisplaysAreShellIndicesCheckedOnEveryCall)
{
    struct Case
    {
        intptr_t index;
        int32_t width, height;
    };
    const Case cases[] = {{0, 640, 480}, {1, 0, 0}, {2, 100, 50}, {-1, 0, 0}, {intptr_t(INT_MAX) + 1, 0, 0}, {intptr_t(0x7F0000001000), 0, 0}};
    for (const Case& c : cases)
    {
        int32_t w = -1, h = -1;
        QuarnEngine_Display_GetSystemExtImpl(DisplayIndex(c.index), &w, &h);
        EXPECT_EQ(w, c.width) << "display " << c.index;
        EXPECT_EQ(h, c.height) << "display " << c.index;
        w = h = -1;
        QuarnEngine_Display_GetRenderingExtImpl(DisplayIndex(c.index), &w, &h);
        EXPECT_EQ(w, c.width) << "display " << c.index;
        EXPECT_EQ(h, c.height) << "display " << c.index;
        QuarnEngine_Display_SetRenderingResolutionImpl(DisplayIndex(c.index), 320, 240);
    }
    ASSERT_EQ(shell.requested.size(), 2u) << "only the shell's displays take requests";
    EXPECT_EQ(shell.requested[0], std::make_pair(320u, 240u));
    EXPECT_EQ(shell.requested[2], std::make_pair(320u, 240u));
}

TEST_F(ScriptBindings, RenderingBuffersFillThePointerSizedFieldOnly)
{
    ScriptingRenderBuffer color, depth;
    color.renderTextureInstanceID = 7;
    depth.renderTextureInstanceID = 8;
    QuarnEngine_Display_GetRenderingBuffersImpl(DisplayIndex(2), &color, &depth);
    EXPECT_EQ(color.renderTextureInstanceID, 7);
    EXPECT_EQ(depth.renderTextureInstanceID, 8);
    EXPECT_EQ(color.bufferPtr, reinterpret_cast<void*>(uintptr_t(0x123456789A02))) << "all 64 bits of the address";
    EXPECT_EQ(depth.bufferPtr, reinterpret_cast<void*>(uintptr_t(0xABCDEF012302)));
    QuarnEngine_Display_GetRenderingBuffersImpl(DisplayIndex(5), &color, &depth);
    EXPECT_EQ(color.bufferPtr, nullptr) << "an unknown display has no buffers";
    EXPECT_EQ(depth.bufferPtr, nullptr);
}

TEST_F(ScriptBindings, TouchesAreTheShellsRecordsCopiedWhole)
{
    EXPECT_EQ(QuarnEngine_Input_get_touchCount(), 2);
    const ScriptingTouch t = QuarnEngine_Input_GetTouch(1);
    EXPECT_EQ(std::memcmp(&t, &shell.touches[1], sizeof t), 0);
}

TEST_F(ScriptBindings, MouseButtonsReadKeyCodesFrom323WithoutOverflow)
{
    input.SetKeyState(kMouseButton0, true);
    EXPECT_TRUE(QuarnEngine_Input_GetMouseButton(0));
    EXPECT_TRUE(QuarnEngine_Input_GetMouseButtonDown(0));
    EXPECT_FALSE(QuarnEngine_Input_GetMouseButtonUp(0));
    input.SetKeyState(kJoystickButton0 + 239, true); // key code 569, the last one
    EXPECT_TRUE(QuarnEngine_Input_GetMouseButton(246));
    const int32_t outside[] = {247, 1000, INT_MAX, -323, -324, INT_MIN};
    for (int32_t button : outside)
    {
        EXPECT_FALSE(QuarnEngine_Input_GetMouseButton(button)) << button;
        EXPECT_FALSE(QuarnEngine_Input_GetMouseButtonDown(button)) << button;
        EXPECT_FALSE(QuarnEngine_Input_GetMouseButtonUp(button)) << button;
    }
}

TEST_F(ScriptBindings, AKeyPressedAndReleasedWithinAFrameReadsAsHeldThatFrame)
{
    input.SetKeyState(32, true);
    input.SetKeyState(32, false);
    EXPECT_TRUE(QuarnEngine_Input_GetKeyInt(32));
    EXPECT_TRUE(QuarnEngine_Input_GetKeyDownInt(32));
    EXPECT_FALSE(QuarnEngine_Input_GetKeyInt(0)) << "no key";
    input.InputEndFrame();
    EXPECT_FALSE(QuarnEngine_Input_GetKeyInt(32));
}

TEST(ScriptBindingsWithoutShell, EveryServiceAnswersNeutrally)
{
    SetScriptPlatformServices(ScriptPlatformServices());
    EXPECT_EQ(QuarnEngine_Input_get_touchCount(), 0);
    const Quaternionf attitude = QuarnEngine_Gyroscope_attitude_Internal(0);
    EXPECT_EQ(attitude, Quaternionf::identity());
    EXPECT_EQ(QuarnEngine_iPhone_get_generation(), 0);
    int32_t w = -1, h = -1;
    QuarnEngine_Display_GetSystemExtImpl(nullptr, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

// A null property name has no id: -1, not the id of the empty name.
TEST(ShaderBindings, ANullPropertyNameIsMinusOne) { EXPECT_EQ(QuarnEngine_Shader_PropertyToID(nullptr), -1); }
} // namespace

// Screen calls read the screen manager and leave requests to it: a full-screen request is
// made only for a change, so setting the current value keeps a pending request; an
// orientation is a request that leaves the current one alone; the auto-rotation setters
// switch their own mask bits.
TEST(ScreenBindings, ScriptsReadTheScreenManagerAndLeaveRequestsToIt)
{
    EXPECT_EQ(QuarnEngine_Screen_get_width(), 0) << "no screen manager yet";
    CreateScreenManager();
    auto& screen = static_cast<ScreenManagerIPhone&>(GetScreenManager());
    screen.SetPixelSize(320.0f, 480.0f);
    EXPECT_EQ(QuarnEngine_Screen_get_width(), 320);
    EXPECT_EQ(QuarnEngine_Screen_get_height(), 480);
    const ScreenManager::Resolution r = QuarnEngine_Screen_get_currentResolution();
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.height, 480);
    EXPECT_EQ(r.refreshRate, 60);

    ASSERT_FALSE(QuarnEngine_Screen_get_fullScreen());
    QuarnEngine_Screen_set_fullScreen(1);
    QuarnEngine_Screen_set_fullScreen(0);
    EXPECT_FALSE(QuarnEngine_Screen_get_fullScreen()) << "applied at the end of the frame";
    screen.Update();
    EXPECT_TRUE(QuarnEngine_Screen_get_fullScreen()) << "the request survived a set to the current value";

    QuarnEngine_Screen_set_orientation(ScreenManager::kLandscapeLeft);
    EXPECT_EQ(screen.GetRequestedOrientation(), ScreenManager::kLandscapeLeft);
    EXPECT_EQ(QuarnEngine_Screen_get_orientation(), ScreenManager::kPortrait);

    const int before = screen.GetAllowedAutorotations();
    QuarnEngine_Screen_set_autorotateToLandscapeLeft(1);
    QuarnEngine_Screen_set_autorotateToPortraitUpsideDown(1);
    QuarnEngine_Screen_set_autorotateToPortrait(0);
    QuarnEngine_Screen_set_autorotateToLandscapeRight(0);
    EXPECT_EQ(screen.GetAllowedAutorotations(), (before | 4 | 2) & ~(1 | 8));
    QuarnEngine_Screen_set_autorotateToLandscapeLeft(0);
    EXPECT_EQ(screen.GetAllowedAutorotations(), 2);

    QuarnEngine_Screen_SetResolution(100, 200, 0, 0);
    screen.Update();
    EXPECT_EQ(QuarnEngine_Screen_get_width(), 100);
    EXPECT_EQ(QuarnEngine_Screen_get_height(), 200);
    EXPECT_FALSE(QuarnEngine_Screen_get_fullScreen());
    DestroyScreenManager();
}
