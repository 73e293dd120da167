// The player in a real window: on a virtual X display (Xvfb), under a window manager worked
// by synthesized X input, and with a display that cannot give it an OpenGL ES 2.0 context or
// that goes away during the run.
#include "Classes/Tests/GoldenImageCompare.h"
#include "Classes/Tests/LifecycleLines.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Player() { return QUARN_PLAYER_PATH; }

bool Installed(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

// The command line that runs a command on a virtual X display of its own, of the screen given
// (WxHxDEPTH); the display's number is the server's own choice, so parallel runs never meet.
std::string OnVirtualDisplay(const std::string& screen)
{
    return "env -u WAYLAND_DISPLAY bash " + std::string(QUARN_TESTS_DIR) + "/OnVirtualDisplay.sh " + screen + " ";
}

fs::path TempPath(const std::string& name)
{
    return fs::temp_directory_path() / ("quarn-window-" + std::to_string(::getpid()) + "-" + name);
}

// A data home whose stored preferences are those of a player who reached level 7 with five
// lives (the game's session tests start from the same).
fs::path PlayerHome(const std::string& name)
{
    const fs::path home = TempPath(name);
    fs::remove_all(home);
    fs::create_directories(home / "quarn-preferences");
    PlayerPrefs::SetStorePath((home / "quarn-preferences" / "PlayerPrefs").string());
    EXPECT_TRUE(PlayerPrefs::SetInt("level", 7));
    EXPECT_TRUE(PlayerPrefs::SetInt("lives", 5));
    EXPECT_TRUE(PlayerPrefs::SetInt("flagA", 1));
    PlayerPrefs::Sync();
    PlayerPrefs::SetStorePath(PlayerPrefs::GetDefaultStorePath());
    return home;
}

const char* const kResign = "-> applicationWillResignActive()";
const char* const kBackground = "-> applicationDidEnterBackground()";
const char* const kForeground = "-> applicationWillEnterForeground()";
const char* const kActive = "-> applicationDidBecomeActive()";
const char* const kTerminate = "-> applicationWillTerminate()";

// From the game's start in a window: the intro's tap, the title's and the map's play buttons,
// the level start's play button through the loading scene into level 7 and the pre-level
// panel's play button; the board then shows as the headless session shows it (its golden
// image). The timeline's touches take the window's touch path.
TEST(PlayerWindow, TheGameTapsThroughToTheBoardInAWindowAsHeadless)
{
    if (!Installed("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const fs::path home = PlayerHome("board-home");
    const fs::path timeline = TempPath("board.txt"), shot = TempPath("board.png");
    {
        std::ifstream in(std::string(QUARN_GOLDEN_DIR) + "/session.txt");
        std::ofstream out(timeline);
        for (std::string line; std::getline(in, line);)
        {
            out << line << "\n";
            if (line == "536 up 0 320 756")
                break;
        }
        out << "734 screenshot " << shot.string() << "\n";
    }
    const CommandResult r = RunCommandLine("XDG_DATA_HOME=" + home.string() + " " + OnVirtualDisplay("640x1136x24") + Player() +
                                           " --frames 780 --screen 640x1136 --data " + QUARN_DATA_PATH + " --input " + timeline.string() +
                                           " --screenshot /dev/null");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("OpenGL ES started in a window"), std::string::npos) << r.output;
    goldentest::Image frame;
    ASSERT_TRUE(goldentest::ReadPng(shot.string(), frame)) << r.output;
    goldentest::ExpectMatchesGoldenImage(frame, std::string(QUARN_GOLDEN_DIR) + "/session-play.png");
    fs::remove(timeline);
    fs::remove(shot);
    fs::remove_all(home);
}

// A display that gives no OpenGL ES 2.0 context: the line names the display and the reason,
// the start-up step's own line follows, and the run exits with 1.
TEST(PlayerWindow, WithoutAContextTheDisplayAndTheReasonAreNamedAndTheRunExitsWith1)
{
    const CommandResult r = RunCommandLine("env -u WAYLAND_DISPLAY DISPLAY=:59999 " + Player() + " --frames 3 --data " +
                                           std::string(QUARN_TEST_DATA_PATH) + " --scene Sample");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("OpenGL ES 2.0 could not start on the X11 display :59999: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("   gfx device intialization failed"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Ran "), std::string::npos) << "no frame runs: " << r.output;
}

// Under a window manager (openbox) the window is minimised and restored by synthesized X
// input, then closed (as its close button does) or ended by the quit key: each step's
// lifecycle lines come in the platform's order.
TEST(PlayerWindow, UnderAWindowManagerMinimiseRestoreAndEachWayOutKeepTheLifecycleOrder)
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "wmctrl"})
        if (!Installed(tool))
            GTEST_SKIP() << tool << " is not installed";
    for (const char* how : {"close", "quit-key"})
    {
        SCOPED_TRACE(how);
        const CommandResult r = RunCommandLine(OnVirtualDisplay("800x600x24") + "bash " + std::string(QUARN_TESTS_DIR) + "/WindowManagerRun.sh " +
                                               how + " " + Player() + " --frames 100000 --screen 480x320 --data " + QUARN_TEST_DATA_PATH +
                                               " --scene Sample");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const std::vector<std::string> expected = {kResign, kBackground, kForeground, kActive, kResign, kBackground, kTerminate};
        EXPECT_EQ(LifecycleLines(r.output), expected) << r.output;
    }
}

// The X server goes away during the run: the run ends at once with the reason and code 1,
// and the stored preferences are intact.
TEST(PlayerWindow, AVanishingDisplayEndsTheRunWith1AndTheStoredStateIntact)
{
    if (!Installed("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const fs::path home = PlayerHome("vanish-home");
    const fs::path log = TempPath("vanish.log"), number = TempPath("vanish.display");
    const CommandResult r = RunCommandLine(
        "(Xvfb -displayfd 3 -nolisten tcp -screen 0 640x1136x24 3>" + number.string() + " >/dev/null 2>&1 & x=$!; i=0; "
        "until [ -s " + number.string() + " ] || [ $i -ge 300 ]; do sleep 0.1; i=$((i+1)); done; "
        "env -u WAYLAND_DISPLAY DISPLAY=:$(cat " + number.string() + ") XDG_DATA_HOME=" + home.string() + " " + Player() +
        " --frames 100000 --screen 640x1136 --data " + QUARN_DATA_PATH + " >" + log.string() + " 2>&1 & p=$!; i=0; "
        "until grep -q 'OpenGL ES started in a window' " + log.string() + " || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done; "
        "sleep 2; kill -TERM $x; wait $x; wait $p; rc=$?; cat " + log.string() + "; exit $rc)");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("the X11 display :"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("went away (connection lost)"), std::string::npos) << r.output;
    PlayerPrefs::SetStorePath((home / "quarn-preferences" / "PlayerPrefs").string());
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("lives", -1), 5);
    PlayerPrefs::SetStorePath(PlayerPrefs::GetDefaultStorePath());
    fs::remove(log);
    fs::remove(number);
    fs::remove_all(home);
}

} // namespace
