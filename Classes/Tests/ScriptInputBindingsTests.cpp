// The script API's input bindings over real frames of the player: a scripted timeline's touch
// drives the shell's touches and the emulated mouse button 0 into the engine's input manager,
// and the bindings read them as scripts do during the frame (before the frame's input ends).
#include "Classes/Engine/EnginePlayer.h"
#include "Classes/Quarn/InputTimeline.h"
#include "Classes/QuarnAppController.h"
#include "Platform/UIKit/Application.h"
#include "Registration/QuarnEngineRegistration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace Quarn;

class ObservedPlayer : public EnginePlayer
{
public:
    using EnginePlayer::EnginePlayer;

    void PlayerLoop() override
    {
        std::string s;
        const int count = QuarnEngine_Input_get_touchCount();
        for (int i = 0; i < count; ++i)
        {
            const ScriptingTouch t = QuarnEngine_Input_GetTouch(i);
            s += "touch " + std::to_string(t.phase) + " dx " + std::to_string(static_cast<int>(t.positionDelta[0])) + ";";
        }
        if (QuarnEngine_Input_GetMouseButtonDown(0))
            s += " down";
        if (QuarnEngine_Input_GetMouseButton(0))
            s += " held";
        if (QuarnEngine_Input_GetMouseButtonUp(0))
            s += " up";
        if (!s.empty())
        {
            const Vector3f p = QuarnEngine_Input_get_mousePosition();
            s += " at " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        }
        frames.push_back(s);
        EnginePlayer::PlayerLoop();
    }

    std::vector<std::string> frames;
};

TEST(ScriptInputBindings, ButtonZeroIsPressedHeldAndReleasedOverRealFrames)
{
    const char* data = std::getenv("QUARN_DATA");
    ASSERT_NE(data, nullptr);
    InputTimeline timeline;
    std::string error;
    // Timeline frame N is the shell's N-th frame: the first to read input is frame 3.
    ASSERT_TRUE(timeline.Parse("3 down 0 100 100\n4 move 0 140 100\n6 up 0 140 100\n", error)) << error;
    EnginePlayerOptions options;
    options.scripting = false;
    options.frames = 8;
    ObservedPlayer engine(options);
    ShellOptions shell;
    shell.headless = true;
    shell.width = 480;
    shell.height = 320;
    shell.bundlePath = std::string(data) + "/..";
    shell.dataPath = data;
    shell.timeline = &timeline;
    int code = -1;
    ::testing::internal::CaptureStdout();
    {
        QuarnAppController controller(engine, shell);
        controller.QuarnInitRuntime(0, nullptr);
        Application app;
        code = app.Run(controller, false);
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    // The shell's first two frames read no input and a touch without an event this frame is
    // stationary; the window is 480 x 320 points, so y is
    // 320 - 100 from the bottom. Phase 0 began, 1 moved, 2 stationary, 3 ended.
    const std::vector<std::string> expected = {
        "",
        "",
        "touch 0 dx 0; down held at 100,220",
        "touch 1 dx 40; held at 140,220",
        "touch 2 dx 0; held at 140,220",
        "touch 3 dx 0; up at 140,220",
        "",
    };
    ASSERT_GE(engine.frames.size(), expected.size()) << out;
    EXPECT_EQ(std::vector<std::string>(engine.frames.begin(), engine.frames.begin() + expected.size()), expected) << out;
}
} // namespace
