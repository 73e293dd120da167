// Runs the real player as a child process: exit codes, the headless frame and the
// windowed path under Xvfb.
#include "Classes/PlayerOptions.h"
#include "Classes/Tests/BoardFrame.h"
#include "Classes/Tests/GoldenImageCompare.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "Tools/BundleBuilder/BundleClasses.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "Platform/AudioKit/Tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstring>
#include <fstream>
#include <sstream>
#include <iterator>
#include <png.h>

#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using RunResult = CommandResult;
using goldentest::Image;
using goldentest::ReadPng;
using goldentest::WritePng;
RunResult RunCommand(const std::string& commandLine) { return RunCommandLine(commandLine); }

std::string Player() { return QUARN_PLAYER_PATH; }
std::string DataDir() { return QUARN_DATA_PATH; }
// The sample scene of the test bundle (the bundle's first scene of an earlier day: tiles, text
// quads and three tones), which the player's own tests draw and listen to.
std::string SampleScene() { return "--data " + std::string(QUARN_TEST_DATA_PATH) + " --scene Sample"; }

fs::path TempFile(const char* name)
{
    return fs::temp_directory_path() / (std::string("quarn-smoke-") + std::to_string(::getpid()) + "-" + name);
}

// The sample scene: the camera's solid clear colour at the sides, the banded background
// behind the 9 x 9 board of two-colour tiles, and the rows of white text-like quads blended
// over the background (their transparent top rows let the background through).
void ExpectSampleScene(const fs::path& png)
{
    Image img;
    ASSERT_TRUE(ReadPng(png.string(), img)) << png;
    ASSERT_EQ(img.width, 480);
    ASSERT_EQ(img.height, 320);
    struct Expected
    {
        int x, y; // from the top left
        uint8_t r, g, b;
        const char* what;
    } const cases[] = {
        {0, 0, 51, 31, 71, "clear colour"},        {479, 319, 51, 31, 71, "clear colour"},
        {111, 160, 51, 31, 71, "left of the background"}, {200, 45, 60, 100, 150, "background, top band"},
        {200, 300, 20, 30, 60, "background, bottom band"}, {240, 160, 70, 140, 230, "middle tile, blue cell"},
        {161, 62, 230, 70, 60, "top-left tile, red cell"},  {141, 62, 60, 100, 150, "gap left of the board"},
        {150, 30, 255, 255, 255, "text quad"},       {150, 25, 60, 100, 150, "text quad's transparent top"},
        {150, 290, 255, 255, 255, "lower text quad"},
    };
    for (const Expected& e : cases)
    {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(e.y) * img.width + e.x) * 4];
        EXPECT_NEAR(p[0], e.r, 2) << e.what << " at " << e.x << "," << e.y;
        EXPECT_NEAR(p[1], e.g, 2) << e.what << " at " << e.x << "," << e.y;
        EXPECT_NEAR(p[2], e.b, 2) << e.what << " at " << e.x << "," << e.y;
        EXPECT_EQ(p[3], 255) << e.what << " at " << e.x << "," << e.y;
    }
}
// A data folder with the sample bundle's managed assemblies and, when `managerClassIDs` is not
// empty, a "mainData" holding those global managers made from code (the Mono manager with the
// sample's assembly entries).
fs::path MakeDataFolder(const char* name, const std::vector<int>& managerClassIDs)
{
    const fs::path folder = TempFile(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(DataDir()) / "Managed", folder / "Managed");
    if (managerClassIDs.empty())
        return folder;
    static const bool started = (StartBundleObjectModel(), true);
    (void)started;
    new PathNamePersistentManager();
    const std::string mainData = (folder / "mainData").string();
    std::vector<Object*> made;
    {
        SerializedFileWriter writer(mainData);
        int pathID = 1;
        for (int classID : managerClassIDs)
        {
            Object* manager = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
            manager->Reset();
            if (classID == MonoManager::kClassID)
                static_cast<MonoManager*>(manager)->SetAssemblyNames(
                    SampleBundleFile("mainData").FindObject("MonoManager")->fields["m_AssemblyNames"].get<std::vector<std::string>>());
            writer.AddObject(*manager, pathID++);
            made.push_back(manager);
        }
        writer.WriteToDisk(mainData);
    }
    for (Object* manager : made)
        DestroySingleObject(manager);
    DestroyPersistentManager();
    return folder;
}
} // namespace

TEST(PlayerOptions, ParsesAndRefuses)
{
    struct Case
    {
        std::vector<std::string> args;
        bool ok;
        int frames;
    };
    const Case cases[] = {
        {{}, true, -1},
        {{"--headless", "--frames", "5"}, true, 5},
        {{"--frames", "0"}, false, 0},
        {{"--frames", "3x"}, false, 0},
        {{"--frames"}, false, 0},
        {{"--data"}, false, 0},
        {{"--bogus"}, false, 0},
        {{"--run-tests", "QuarnEngineTests.dll"}, true, -1},
        {{"--run-tests"}, false, 0},
        {{"--run-tests", "../Elsewhere/Tests.dll"}, false, 0},
        {{"--run-tests", ".."}, false, 0},
        {{"--board-sim", "plain6", "--first-seed", "3", "--runs", "2", "--visible"}, true, -1},
        {{"--board-sim"}, false, 0},
        {{"--moves", "3"}, false, 0},
        {{"--board-sim", "plain6", "--sequence-seed", "1", "--runs", "2"}, false, 0},
        {{"--board-sim", "plain6", "--runs", "2"}, false, 0},
        {{"--board-sim", "plain6", "--serve", "--level-seed", "4"}, true, -1},
        {{"--board-sim", "plain6", "--serve", "--first-seed", "0", "--runs", "2"}, false, 0},
        {{"--board-sim", "plain6", "--serve", "--visible"}, false, 0},
        {{"--serve"}, false, 0},
        {{"--board-sim", "plain6", "--first-seed", "1", "--runs", "0"}, false, 0},
        {{"--board-sim", "plain6", "--moves", "-1"}, false, 0},
        {{"--board-sim", "plain6", "--level-seed", "x"}, false, 0},
        {{"--board-sim", "plain6", "--level-seed", "-5", "--run-tests", "BoardTests.dll"}, false, 0},
        {{"--scene", "Placement"}, true, -1},
        {{"--scene"}, false, 0},
        {{"--screen", "320x200"}, true, -1},
        {{"--screen", "8192x1"}, true, -1},
        {{"--screen", "320"}, false, 0},
        {{"--screen", "0x200"}, false, 0},
        {{"--screen", "x200"}, false, 0},
        {{"--screen", "320x"}, false, 0},
        {{"--screen", "320x200x2"}, false, 0},
        {{"--screen", "8193x10"}, false, 0},
        {{"--screen", "-320x200"}, false, 0},
        {{"--play", "7"}, true, -1},
        {{"--play", "0"}, false, 0},
        {{"--play", "seven"}, false, 0},
        {{"--play"}, false, 0},
        {{"--play", "7", "--scene", "Game"}, false, 0},
        {{"--play", "7", "--run-tests", "AppTests.dll"}, false, 0},
        // The engine's own arguments (one "-", any letter case) are left to the engine.
        {{"-batchmode"}, true, -1},
        {{"-Automated", "--frames", "3"}, true, 3},
        {{"-fmodprofiler", "-FMODDebugLevel", "2"}, true, -1},
        {{"-fmoddebuglevel"}, false, 0},
        {{"-fmoddebuglevel", "two"}, false, 0},
        {{"--batchmode"}, false, 0},
        {{"-batch"}, false, 0},
    };
    for (const Case& c : cases)
    {
        Quarn::PlayerOptions o;
        std::string error;
        EXPECT_EQ(Quarn::ParsePlayerOptions(c.args, o, error), c.ok) << ::testing::PrintToString(c.args);
        if (c.ok)
            EXPECT_EQ(o.frames, c.frames);
        else
            EXPECT_FALSE(error.empty());
    }
}

TEST(PlayerOptions, SceneAndScreenTakeTheirValues)
{
    Quarn::PlayerOptions o;
    std::string error;
    ASSERT_TRUE(Quarn::ParsePlayerOptions({"--scene", "Placement", "--screen", "320x200"}, o, error)) << error;
    EXPECT_EQ(o.scene, "Placement");
    EXPECT_EQ(o.screenWidth, 320);
    EXPECT_EQ(o.screenHeight, 200);
    Quarn::PlayerOptions defaults;
    ASSERT_TRUE(Quarn::ParsePlayerOptions({}, defaults, error));
    EXPECT_EQ(defaults.screenWidth, 0) << "no --screen keeps the player's size";
}

// A size outside 1..8192 a side is a command-line error of the player: exit code 2, the range
// named, nothing run.
TEST(PlayerSmoke, AScreenSizeOutOfRangeExitsWith2NamingTheRange)
{
    for (const char* size : {"0x200", "8193x10", "640x9000"})
    {
        SCOPED_TRACE(size);
        const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 2 --data " + DataDir() + " --screen " + size);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("1 to 8192 pixels a side"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Ran "), std::string::npos) << r.output;
    }
}

TEST(PlayerSmoke, BoardSimulationOptionsReachTheGameInTheirOrder)
{
    Quarn::PlayerOptions o;
    std::string error;
    ASSERT_TRUE(Quarn::ParsePlayerOptions({"--moves", "7", "--board-sim", "obstacles", "--level-seed", "-5", "--visible"}, o, error)) << error;
    EXPECT_EQ(o.boardSim, (std::vector<std::string>{"obstacles", "--moves", "7", "--level-seed", "-5", "--visible"}));
}

// Only a board simulation skips drawing, and not when it shows its moves.
TEST(PlayerOptions, OnlyAHeadlessBoardSimulationDrawsNothing)
{
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, true},
        {{"--headless", "--frames", "5"}, true},
        {{"--run-tests", "BoardTests.dll"}, true},
        {{"--board-sim", "plain6"}, false},
        {{"--headless", "--board-sim", "plain6", "--first-seed", "0", "--runs", "3"}, false},
        {{"--board-sim", "plain6", "--visible"}, true},
    };
    for (const auto& [args, draws] : cases)
    {
        Quarn::PlayerOptions o;
        std::string error;
        ASSERT_TRUE(Quarn::ParsePlayerOptions(args, o, error)) << error;
        EXPECT_EQ(Quarn::DrawsFrames(o), draws) << ::testing::PrintToString(args);
    }
}

TEST(PlayerSmoke, CommandLineErrorsExitWithCode2)
{
    EXPECT_EQ(RunCommand(Player() + " --screen 480x320 --no-such-option").exitCode, 2);
    EXPECT_EQ(RunCommand(Player() + " --screen 480x320 --data /nonexistent/quarn-data").exitCode, 2);
    const RunResult help = RunCommand(Player() + " --screen 480x320 --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--frames N"), std::string::npos);
}

TEST(PlayerSmoke, RunTestsOfAMissingAssemblyExitsWithCode1)
{
    const RunResult r = RunCommand(Player() + " --screen 480x320 --run-tests NoSuchTests.dll --data " + DataDir());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("NoSuchTests.dll could not be loaded"), std::string::npos) << r.output;
    EXPECT_EQ(RunCommand(Player() + " --screen 480x320 --run-tests ../NoSuchTests.dll --data " + DataDir()).exitCode, 2);
}

// The sample bundle's data files without its Managed folder: the Mono manager read from
// "mainData" finds no engine module.
TEST(PlayerSmoke, MissingManagedModuleExitsWithCode1)
{
    const fs::path noModules = TempFile("no-modules");
    fs::create_directories(noModules);
    for (const char* file : {"mainData", "sharedassets0.assets"})
        fs::copy_file(fs::path(DataDir()) / file, noModules / file);
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 1 --data " + noModules.string());
    fs::remove_all(noModules);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("Mono runtime could not start: the engine module"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Ran "), std::string::npos) << "no frame runs: " << r.output;
}

TEST(PlayerSmoke, HeadlessFramesShowTheSampleScene)
{
    const fs::path png = TempFile("headless.png");
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 3 " + SampleScene() + " --screenshot " + png.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Ran 3 frames"), std::string::npos) << r.output;
    // The sample bundle carries every global manager and the engine module.
    EXPECT_EQ(r.output.find("Loading manager failed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("QuarnEngine.dll into Quarn Child Domain"), std::string::npos) << r.output;
    ExpectSampleScene(png);
    fs::remove(png);
}

// The golden images of GoldenImages.txt: each line's headless frame against its checked-in
// image, made by Debian 12's Mesa (llvmpipe). Each channel may differ by 2; at most 48 pixels in
// 153,600 may differ more. On failure the frame and a diff image (differing pixels red, the
// others a dim grey of the frame) are written beside the test and named in the message.
//
// After a change that moves pixels on purpose, write the golden images again from this build:
//   cmake --build --preset test --target update_golden_images
struct GoldenImage
{
    std::string image;
    std::string bundle;  // "game" or "test"
    std::string options; // the player's options, as written in the list
};
void PrintTo(const GoldenImage& g, std::ostream* out) { *out << g.image; }

std::vector<GoldenImage> ReadGoldenImages()
{
    std::vector<GoldenImage> images;
    std::ifstream list(std::string(QUARN_GOLDEN_DIR) + "/GoldenImages.txt");
    for (std::string line; std::getline(list, line);)
    {
        std::istringstream in(line);
        GoldenImage g;
        if (!(in >> g.image) || g.image[0] == '#' || !(in >> g.bundle))
            continue;
        std::getline(in, g.options);
        images.push_back(g);
    }
    return images;
}

class GoldenImages : public testing::TestWithParam<GoldenImage>
{
};

TEST_P(GoldenImages, MatchesItsGoldenImage)
{
    const GoldenImage& g = GetParam();
    ASSERT_TRUE(g.bundle == "game" || g.bundle == "test") << g.image << ": the bundle is \"game\" or \"test\", not \"" << g.bundle << "\"";
    const fs::path png = TempFile(("golden-" + g.image).c_str());
    // Each run starts from an empty data folder: no preferences or results of another run.
    const fs::path home = TempFile(("golden-home-" + g.image).c_str());
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string data = g.bundle == "game" ? DataDir() : std::string(QUARN_TEST_DATA_PATH);
    const RunResult r = RunCommand("cd " + std::string(QUARN_GOLDEN_DIR) + " && env XDG_DATA_HOME=" + home.string() + " " + Player() +
                                   " --headless --data " + data + " " + g.options + " --screenshot " + png.string());
    fs::remove_all(home);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image frame;
    ASSERT_TRUE(ReadPng(png.string(), frame)) << png;
    fs::remove(png);
    goldentest::ExpectMatchesGoldenImage(frame, std::string(QUARN_GOLDEN_DIR) + "/" + g.image);
}

INSTANTIATE_TEST_SUITE_P(GoldenImage, GoldenImages, testing::ValuesIn(ReadGoldenImages()), [](const testing::TestParamInfo<GoldenImage>& info) {
    std::string name;
    for (char c : fs::path(info.param.image).stem().string())
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// A managed test over real frames loads the test bundle's Lighting scene from its first scene,
// waits, and saves a frame with Application.CaptureScreenshot into the Documents folder; that
// frame is the one of the golden image.
TEST(ManagedFrames, TheLightingFrameAScriptSavesMatchesItsGoldenImage)
{
    const fs::path home = TempFile("lighting-documents");
    fs::remove_all(home);
    fs::create_directories(home);
    const RunResult r = RunCommand("env XDG_DATA_HOME=" + home.string() + " " + Player() + " --screen 480x320 --run-tests LightingTests.dll --data " +
                                   std::string(QUARN_TEST_DATA_PATH));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("1 passed, 0 failed"), std::string::npos) << r.output;
    Image frame;
    const fs::path png = home / "Quarn" / "lighting-frame.png";
    ASSERT_TRUE(ReadPng(png.string(), frame)) << png << "\n" << r.output;
    fs::remove_all(home);
    goldentest::ExpectMatchesGoldenImage(frame, std::string(QUARN_GOLDEN_DIR) + "/lighting.png");
}

// A managed tour of the menu scene's screens (and the test bundle's information scene) saves
// one frame of each with Application.CaptureScreenshot into the Documents folder; each matches
// its golden image, or for some shops a few probed pixels. QUARN_WRITE_GOLDEN=1 writes the
// golden images from this build instead.
TEST(ManagedFrames, TheMenuScreenTourFramesMatchTheirGoldenImages)
{
    const fs::path home = TempFile("menu-tour-documents");
    fs::remove_all(home);
    fs::create_directories(home);
    const RunResult r = RunCommand("env XDG_DATA_HOME=" + home.string() + " " + Player() + " --screen 480x320 --run-tests MenuTourTests.dll --data " +
                                   std::string(QUARN_TEST_DATA_PATH) + " --scene Menu --screen 640x1136");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("3 passed, 0 failed"), std::string::npos) << r.output;
    for (const char* name : {"menu-title", "menu-about", "menu-about-fr", "menu-options", "menu-languages", "menu-links", "menu-level-start", "menu-requests", "menu-level-start-social",
                             "menu-gate-friends", "menu-gate-opened", "menu-coin-shop", "menu-lives-offer", "information", "menu-title-fr",
                             "menu-options-fr", "menu-languages-fr", "menu-links-fr", "menu-code-fr", "menu-level-start-fr", "menu-gate-friends-fr",
                             "menu-gate-timer-1-fr", "menu-gate-reminder-fr", "menu-gate-help-fr", "menu-episode-end-fr", "menu-coin-shop-fr", "menu-lives-offer-fr", "menu-map-fr",
                             "menu-code", "menu-episode-end", "menu-information", "menu-information-fr", "menu-map-options-fr", "menu-map-options"})
    {
        Image frame;
        const fs::path png = home / "Quarn" / (std::string(name) + "-frame.png");
        ASSERT_TRUE(ReadPng(png.string(), frame)) << png << "\n" << r.output;
        const std::string golden = std::string(QUARN_GOLDEN_DIR) + "/" + name + ".png";
        if (std::getenv("QUARN_WRITE_GOLDEN"))
            fs::copy_file(png, golden, fs::copy_options::overwrite_existing);
        else
            goldentest::ExpectMatchesGoldenImage(frame, golden);
    }
    // The other shops' frames, probed: the panel's ground at its left edge, the dimmed backdrop
    // beside it, the shop's buy button and the coin button, brought in front of the backdrop.
    struct Shot
    {
        const char* name;
        int buyX, buyY;
    } shots[] = {{"menu-upgrade-shop", 250, 748}, {"menu-lives", 250, 658}, {"menu-booster-shop", 250, 758}};
    for (const Shot& shot : shots)
    {
        Image frame;
        const fs::path png = home / "Quarn" / (std::string(shot.name) + "-frame.png");
        ASSERT_TRUE(ReadPng(png.string(), frame)) << png << "\n" << r.output;
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 1136);
        auto near = [&](int x, int y, int red, int green, int blue) {
            const uint8_t* q = &frame.rgba[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            return std::abs(q[0] - red) <= 8 && std::abs(q[1] - green) <= 8 && std::abs(q[2] - blue) <= 8;
        };
        EXPECT_TRUE(near(48, 568, 46, 56, 122)) << shot.name << ": the panel's ground";
        EXPECT_TRUE(near(10, 568, 12, 18, 14)) << shot.name << ": the dimmed backdrop";
        EXPECT_TRUE(near(shot.buyX, shot.buyY, 60, 180, 90)) << shot.name << ": the buy button";
        const uint8_t* coins = &frame.rgba[(size_t(50) * size_t(frame.width) + size_t(200)) * 4];
        EXPECT_TRUE(coins[2] > 190 && coins[2] > coins[0] + 100) << shot.name << ": the coin button, not dimmed";
    }
    // The map plays its figures and the code and reload screens lie over it: probed. The map's
    // buttons: play (green), the next arrow at full and the previous one at half alpha, the
    // lives button (red); the two panels' blue ground at their centre.
    struct Probe
    {
        const char* frame;
        int x, y;
        const char* what;
        bool (*matches)(const uint8_t* p);
    } probes[] = {
        {"menu-map", 280, 1048, "the play button", [](const uint8_t* p) { return p[1] > 150 && p[1] > p[0] + 60 && p[1] > p[2] + 40; }},
        {"menu-map", 610, 935, "the next arrow", [](const uint8_t* p) { return p[2] > 190 && p[2] > p[0] + 100; }},
        {"menu-map", 30, 935, "the previous arrow, dimmed", [](const uint8_t* p) { return p[2] > 80 && p[2] < 170; }},
        {"menu-map", 580, 90, "the lives button", [](const uint8_t* p) { return p[0] > 170 && p[0] > p[1] + 80; }},
        {"menu-code", 100, 700, "the gift code panel", [](const uint8_t* p) { return p[2] > 90 && p[2] > p[0] + 40; }},
        {"menu-reload", 100, 600, "the reload panel", [](const uint8_t* p) { return p[2] > 90 && p[2] > p[0] + 40; }},
    };
    for (const Probe& probe : probes)
    {
        Image frame;
        const fs::path png = home / "Quarn" / (std::string(probe.frame) + "-frame.png");
        ASSERT_TRUE(ReadPng(png.string(), frame)) << png;
        const uint8_t* p = &frame.rgba[(size_t(probe.y) * size_t(frame.width) + size_t(probe.x)) * 4];
        EXPECT_TRUE(probe.matches(p)) << probe.frame << ": " << probe.what << " at (" << probe.x << ", " << probe.y << "): " << int(p[0]) << ", "
                                      << int(p[1]) << ", " << int(p[2]);
    }
    // The other gate, episode-end and search frames are probed: each panel's ground shows at a
    // point left of its content, and the frame beside the panel is not the panel.
    for (const char* name : {"menu-gate-timer-0", "menu-gate-timer-1", "menu-gate-timer-2", "menu-gate-reminder", "menu-gate-help",
                             "menu-episode-end", "menu-episode-text", "menu-search-1", "menu-search-2", "menu-search-3", "menu-hunt",
                             "menu-hunt-result"})
    {
        Image frame;
        const fs::path png = home / "Quarn" / (std::string(name) + "-frame.png");
        ASSERT_TRUE(ReadPng(png.string(), frame)) << png << "\n" << r.output;
        ASSERT_EQ(frame.width, 640) << name;
        ASSERT_EQ(frame.height, 1136) << name;
        auto at = [&](int x, int y) { return &frame.rgba[(size_t(y) * size_t(frame.width) + size_t(x)) * 4]; };
        const uint8_t* ground = at(60, 700);
        EXPECT_TRUE(std::abs(ground[0] - 46) <= 6 && std::abs(ground[1] - 56) <= 6 && std::abs(ground[2] - 122) <= 6)
            << name << ": the panel's ground at (60, 700): " << int(ground[0]) << ", " << int(ground[1]) << ", " << int(ground[2]);
        const uint8_t* beside = at(10, 700);
        EXPECT_FALSE(std::abs(beside[0] - 46) <= 6 && std::abs(beside[1] - 56) <= 6 && std::abs(beside[2] - 122) <= 6)
            << name << ": beside the panel at (10, 700)";
    }
    fs::remove_all(home);
}

// The test bundle's Physics3D scene after three seconds, probed: the sky, the checkered ground,
// both stacks of cubes still standing (their columns cross the middle of the frame) and the
// ramp. The bodies' poses come from the simulation, so probes rather than a golden image.
TEST(PlayerSmoke, ThePhysics3DSceneShowsItsStacksStandingOnTheGround)
{
    const fs::path png = TempFile("physics3d.png");
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 90 --data " + std::string(QUARN_TEST_DATA_PATH) +
                                   " --scene Physics3D --screenshot " + png.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image img;
    ASSERT_TRUE(ReadPng(png.string(), img)) << png;
    fs::remove(png);
    ASSERT_EQ(img.width, 480);
    ASSERT_EQ(img.height, 320);
    auto at = [&](int x, int y) { return &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4]; };
    struct Probe
    {
        int x, y;
        const char* what;
        bool (*matches)(const uint8_t* p);
    } probes[] = {
        {10, 10, "the sky (0.1, 0.15, 0.3)", [](const uint8_t* p) { return std::abs(p[0] - 26) <= 3 && std::abs(p[1] - 38) <= 3 && std::abs(p[2] - 76) <= 3; }},
        {240, 100, "the sky above the stacks", [](const uint8_t* p) { return std::abs(p[0] - 26) <= 3 && std::abs(p[2] - 76) <= 3; }},
        {240, 300, "the ground in front", [](const uint8_t* p) { return p[0] > 120 && std::abs(p[0] - p[1]) < 25; }},
        {100, 250, "the ground to the left", [](const uint8_t* p) { return p[0] > 120 && std::abs(p[0] - p[1]) < 25; }},
        {222, 170, "stack A's middle cube", [](const uint8_t* p) { return p[0] > 25 && p[0] < 110 && p[0] > p[2] + 15; }},
        {222, 150, "stack A's top cube", [](const uint8_t* p) { return p[0] > 20 && p[0] < 110 && p[0] > p[2] + 10; }},
        {264, 160, "stack B", [](const uint8_t* p) { return p[0] > 25 && p[0] < 110 && p[0] > p[2] + 15; }},
        {160, 160, "the ramp's lit top", [](const uint8_t* p) { return p[0] > 170 && p[0] > p[2] + 80; }},
    };
    for (const Probe& probe : probes)
    {
        const uint8_t* p = at(probe.x, probe.y);
        EXPECT_TRUE(probe.matches(p)) << probe.what << " at (" << probe.x << ", " << probe.y << "): " << int(p[0]) << ", " << int(p[1]) << ", "
                                      << int(p[2]);
    }
}

// A point of a probed frame (scene units from the centre, the second up the screen) and
// whether something is drawn there.
struct SceneProbe
{
    float x, y;
    const char* what;
    bool drawn;
};

// Runs a scene for `frames` frames, takes its 480 x 320 frame (6 units high, centred, over the
// test scenes' clear colour) and checks each probe.
void ExpectProbedFrame(const char* scene, int frames, const std::vector<SceneProbe>& probes)
{
    const fs::path png = TempFile((std::string(scene) + ".png").c_str());
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames " + std::to_string(frames) + " --data " + std::string(QUARN_TEST_DATA_PATH) +
                                   " --scene " + scene + " --screenshot " + png.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image img;
    ASSERT_TRUE(ReadPng(png.string(), img)) << png;
    fs::remove(png);
    ASSERT_EQ(img.width, 480);
    ASSERT_EQ(img.height, 320);
    // 320 pixels are 6 units: 53.3 pixels a unit from the centre (240, 160), y down.
    auto pixel = [&](float x, float y) {
        const int px = int(240.0f + x * 320.0f / 6.0f), py = int(160.0f - y * 320.0f / 6.0f);
        return &img.rgba[(size_t(py) * size_t(img.width) + size_t(px)) * 4];
    };
    auto background = [](const uint8_t* p) { return std::abs(p[0] - 26) <= 3 && std::abs(p[1] - 26) <= 3 && std::abs(p[2] - 38) <= 3; };
    for (const SceneProbe& probe : probes)
    {
        const uint8_t* p = pixel(probe.x, probe.y);
        EXPECT_EQ(!background(p), probe.drawn) << scene << ": " << probe.what << " at (" << probe.x << ", " << probe.y << "): " << int(p[0]) << ", "
                                               << int(p[1]) << ", " << int(p[2]);
    }
}

// The test bundle's Animator scene after 90 frames (1.5 s), probed: B turned halfway to its
// quarter turn by layer 1 shows as a diamond (its right corner lies beyond where the unturned
// square ends, its top-right corner is gone), A has moved with Run to x = 1.5 × 0.75 and left
// x = 0, C stands where it was placed.
TEST(PlayerSmoke, TheAnimatorSceneShowsItsLayersPose)
{
    ExpectProbedFrame("Animator", 90,
                      {
                          {-4.3f, 2.8f, "the clear colour", false},
                          {1.125f - 0.25f, 0.25f, "A where Run moved it", true},
                          {1.125f + 0.25f, -0.25f, "A where Run moved it", true},
                          {0.0f, 0.0f, "nothing left where A started", false},
                          {-2.5f + 0.6f, 1.5f, "B's right corner, past the unturned square's edge", true},
                          {-2.5f + 0.42f, 1.5f + 0.42f, "no top-right corner of B: it is turned", false},
                          {-2.5f, 1.5f + 0.6f, "B's top corner", true},
                          {-2.5f - 0.25f, -1.5f + 0.25f, "C", true},
                      });
}

// The test bundle's Humanoid scene from above (x right, z up the screen) after 60 frames (1 s),
// probed: every figure has walked by root motion from z = -2 to z = -1 (the hierarchy figure
// with its right hand out, the mirrored one, the generic Mover, the optimised figure's exposed
// head and the strip along its right arm, skinned by its skeleton), nothing is left where they
// started.
TEST(PlayerSmoke, TheHumanoidSceneWalksByRootMotion)
{
    ExpectProbedFrame("Humanoid", 60,
                      {
                          {-4.3f, 2.8f, "the clear colour", false},
                          {-3.0f, -1.0f, "the figure's body where it walked", true},
                          {-2.3f, -1.0f, "its right hand, held out", true},
                          {-3.0f, -2.0f, "nothing left where the figure started", false},
                          {-1.0f, -1.0f, "the mirrored figure", true},
                          {-1.0f, -2.0f, "nothing left where it started", false},
                          {1.0f, -1.0f, "the Mover, moved by its root-motion bone", true},
                          {1.0f, -2.0f, "nothing left where it started", false},
                          {3.0f, -1.0f, "the optimised figure's exposed head", true},
                          {3.0f, -2.0f, "nothing left where it started", false},
                          {3.45f, -1.0f, "the optimised figure's skinned strip along its right arm", true},
                          {3.45f, -2.0f, "nothing left where it started", false},
                          {3.85f, -1.0f, "nothing past the hand", false},
                      });
}

// A permission the player does not grant by itself (mode 4) shows the engine's dialog over
// the scene: a dark box with the request's text and two buttons. A click on Allow grants it,
// one on Deny does not; either way the request completes and the dialog is gone the frame
// after.
TEST(PermissionDialog, ShowsTheRequestAndTheButtonsAnswerIt)
{
    struct Case
    {
        const char* button;
        int x, y;
        const char* answer;
    } cases[] = {{"Allow", 160, 215, "PermissionRequester: granted yes"}, {"Deny", 320, 215, "PermissionRequester: granted no"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        const fs::path timeline = TempFile("permission.txt"), shown = TempFile("permission-shown.png"), gone = TempFile("permission-gone.png");
        std::ofstream(timeline) << "4 screenshot " << shown.string() << "\n6 down 0 " << c.x << " " << c.y << "\n8 up 0 " << c.x << " " << c.y
                                << "\n12 screenshot " << gone.string() << "\n";
        const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 14 --data " + std::string(QUARN_TEST_DATA_PATH) +
                                       " --scene Permission --screenshot /dev/null --input " + timeline.string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(c.answer), std::string::npos) << r.output;
        Image a, b;
        ASSERT_TRUE(ReadPng(shown.string(), a) && ReadPng(gone.string(), b)) << r.output;
        auto at = [](const Image& img, int x, int y) { return &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4]; };
        auto near = [](const uint8_t* p, int r, int g, int b) { return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2; };
        // The box (90, 90, 300, 140): its frame, its fill; the buttons' fills; the clear colour outside.
        EXPECT_TRUE(near(at(a, 90, 150), 153, 153, 153)) << "the box's frame";
        EXPECT_TRUE(near(at(a, 100, 100), 38, 38, 38)) << "the box's fill";
        EXPECT_TRUE(near(at(a, 113, 203), 77, 77, 77)) << "Allow's fill";
        EXPECT_TRUE(near(at(a, 273, 203), 77, 77, 77)) << "Deny's fill";
        EXPECT_TRUE(near(at(a, 40, 40), 128, 153, 128)) << "the scene's clear colour";
        int text = 0, labels = 0;
        for (int y = 100; y < 190; ++y)
            for (int x = 100; x < 380; ++x)
                text += at(a, x, y)[0] > 200 ? 1 : 0;
        for (int y = 202; y < 228; ++y)
            for (int x = 112; x < 208; ++x)
                labels += at(a, x, y)[0] > 200 ? 1 : 0;
        EXPECT_GT(text, 100) << "the request's text in white";
        EXPECT_GT(labels, 20) << "the button's label in white";
        EXPECT_TRUE(near(at(b, 100, 100), 128, 153, 128)) << "the dialog went after the answer";
        EXPECT_TRUE(near(at(b, 160, 215), 128, 153, 128));
        for (const fs::path& p : {timeline, shown, gone})
            fs::remove(p);
    }
}

// The test bundle's scenes by name, at a size of the command line's; an unknown scene is a
// command-line error that names the bundle's scenes.
TEST(PlayerSmoke, SceneAndScreenChooseTheStartSceneAndTheSurface)
{
    const fs::path png = TempFile("scene.png");
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 2 --data " + std::string(QUARN_TEST_DATA_PATH) +
                                   " --scene sceneswitch --screen 200x120 --screenshot " + png.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image img;
    ASSERT_TRUE(ReadPng(png.string(), img)) << png;
    fs::remove(png);
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 120);
    EXPECT_NEAR(img.rgba[0], 153, 2) << "SceneSwitch's clear colour (0.6, 0.1, 0.1)";
    EXPECT_NEAR(img.rgba[1], 26, 2);

    const RunResult unknown = RunCommand(Player() + " --screen 480x320 --headless --frames 5 --data " + std::string(QUARN_TEST_DATA_PATH) + " --scene Nowhere");
    EXPECT_EQ(unknown.exitCode, 2) << unknown.output;
    EXPECT_NE(unknown.output.find("the bundle has no scene \"Nowhere\" (its scenes: Start, ScriptFields, Placement, SceneSwitch, Lighting, Particles, Legacy, Board, BitmapLabels, HudTexts, Physics3D, Navigation, Terrain, Physics2D, Text, Effects, Sounds, Permission, GUIMenu, GameLevel7, GameLevel7Win, GameLevel7Lost, GameLevel7Offer, GameTutorial, Game, GameTutorial14, Sample, FrameRate, Animator, GameNoLives, GameLevel7Streak, GameLevel7Tip, GameTimed, NativeViews, PhysicsRig, Humanoid, Editor, DevPanels, Menu, MenuLarge, LevelSelect, MapEpisode0, MapEpisode1, MapCarousel, Skinning, Title, Information, PrePass, GameLevel7French, GameDamagedLevel, TitleFrench, GameLevel7WinFrench, GameLevel7LostFrench, GameLevel7OfferFrench, GameTutorialFrench, GameLevelSpecials, GameLevelSpecialsFrench, GameLevel20LostAtAStar)"),
              std::string::npos)
        << unknown.output;
    EXPECT_NE(unknown.output.find("Ran 0 frames"), std::string::npos) << "no frame runs: " << unknown.output;
}

// A timeline's screenshot lines save their frames; a wait holds the lines after it until the
// scene loads (SceneSwitch loads Placement at its 20th frame), and frames count on from there.
TEST(PlayerSmoke, TimelineScreenshotsAndWaitsFollowTheScenes)
{
    const fs::path timeline = TempFile("waits.txt"), before = TempFile("before.png"), after = TempFile("after.png"),
                   later = TempFile("later.png");
    std::ofstream(timeline) << "1 screenshot " << before.string() << "\n2 wait-level placement\n2 screenshot " << after.string()
                            << "\n4 screenshot " << later.string() << "\n";
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 40 --data " + std::string(QUARN_TEST_DATA_PATH) +
                                   " --scene SceneSwitch --screenshot /dev/null --input " + timeline.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto frameOf = [&](const fs::path& file) {
        const size_t at = r.output.find(" to " + file.string() + "\n");
        const size_t start = r.output.rfind("Saved frame ", at);
        return at == std::string::npos || start == std::string::npos ? -1 : std::atoi(r.output.c_str() + start + 12);
    };
    const int first = frameOf(before), loaded = frameOf(after);
    EXPECT_GT(first, 0) << r.output;
    EXPECT_LE(first, 3) << "timeline frame 1 is one of the player's first frames: " << r.output;
    EXPECT_GE(loaded, 20) << "held until SceneSwitch loaded Placement: " << r.output;
    EXPECT_EQ(frameOf(later), loaded + 2) << r.output;
    Image a, b;
    ASSERT_TRUE(ReadPng(before.string(), a) && ReadPng(after.string(), b));
    EXPECT_NEAR(a.rgba[0], 153, 2) << "SceneSwitch's clear colour";
    EXPECT_NEAR(b.rgba[0], 26, 2) << "Placement's clear colour (0.1, 0.1, 0.15)";
    EXPECT_NEAR(b.rgba[2], 38, 2);
    for (const fs::path& p : {timeline, before, after, later})
        fs::remove(p);
}

// A timeline's screenshot of frame N saves the player's N-th frame, the one its frame-N
// events reach, and says so.
TEST(PlayerSmoke, ATimelineScreenshotOfFrameNSavesFrameN)
{
    const fs::path timeline = TempFile("frame-n.txt"), fifth = TempFile("frame-5.png"), ninetieth = TempFile("frame-90.png");
    std::ofstream(timeline) << "5 screenshot " << fifth.string() << "\n90 screenshot " << ninetieth.string() << "\n";
    const RunResult r = RunCommand(Player() + " --headless --frames 95 " + SampleScene() + " --screenshot /dev/null --input " + timeline.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Saved frame 5 to " + fifth.string() + "\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Saved frame 90 to " + ninetieth.string() + "\n"), std::string::npos) << r.output;
    for (const fs::path& p : {timeline, fifth, ninetieth})
        fs::remove(p);
}

// The test bundle's NativeViews scene shows a two-button alert over a store-like overlay. The
// timeline's screenshots show both (the player presents them over the frame), a script's
// capture shows neither (as on the device), and a tap on the alert's "Buy" button dismisses it
// through the script's event: the next frame has no alert, the overlay stays.
TEST(NativeViews, ATapDismissesTheAlertAndOnlyPresentedFramesShowTheViews)
{
    const fs::path home = TempFile("native-views-documents"), timeline = TempFile("native-views.txt"),
                   before = TempFile("native-before.png"), after = TempFile("native-after.png");
    fs::remove_all(home);
    fs::create_directories(home);
    std::ofstream(timeline) << "3 key 99 down\n4 key 99 up\n4 screenshot " << before.string() << "\n6 down 0 307 200\n7 up 0 307 200\n8 screenshot "
                            << after.string() << "\n";
    const RunResult r = RunCommand("env XDG_DATA_HOME=" + home.string() + " " + Player() + " --screen 480x320 --headless --frames 12 --data " +
                                   std::string(QUARN_TEST_DATA_PATH) + " --scene NativeViews --screenshot /dev/null --input " + timeline.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("alert dismissed with button 1\n"), std::string::npos) << r.output;
    Image shown, dismissed, script;
    ASSERT_TRUE(ReadPng(before.string(), shown) && ReadPng(after.string(), dismissed)) << r.output;
    ASSERT_TRUE(ReadPng((home / "Quarn" / "native-views-script.png").string(), script)) << r.output;
    auto at = [](const Image& image, int x, int y) { return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4]; };
    // Window point (115, 110): inside the alert's box, on the overlay's panel, above the quads.
    const uint8_t* a = at(shown, 115, 110);
    EXPECT_GT(a[0], 230) << "the alert's light box";
    const uint8_t* b = at(dismissed, 115, 110);
    EXPECT_LT(b[0], 60) << "the overlay's dark panel, no alert";
    EXPECT_LT(b[1], 60);
    const uint8_t* c = at(script, 115, 110);
    EXPECT_NEAR(c[0], 51, 3) << "the scene's clear colour (0.2, 0.45, 0.3): the script's capture has no native views";
    EXPECT_NEAR(c[1], 115, 3);
    EXPECT_NEAR(c[2], 77, 3);
    for (const fs::path& p : {timeline, before, after})
        fs::remove(p);
    fs::remove_all(home);
}

// The store's progress overlay (StoreFront) over the key window: the timeline's shot while it is
// up shows the frame dimmed, the white indicator above the centre and the white text below it;
// the shot after it is hidden shows the plain frame again.
TEST(NativeViews, TheStoresProgressOverlayDimsTheFrameUnderItsIndicatorAndText)
{
    const fs::path home = TempFile("store-overlay-documents"), timeline = TempFile("store-overlay.txt"), shown = TempFile("store-overlay-shown.png"),
                   gone = TempFile("store-overlay-gone.png");
    fs::remove_all(home);
    fs::create_directories(home);
    std::ofstream(timeline) << "20 screenshot " << shown.string() << "\n70 screenshot " << gone.string() << "\n";
    const RunResult r = RunCommand("env XDG_DATA_HOME=" + home.string() + " " + Player() + " --screen 480x320 --run-tests StoreOverlayFixture.dll --data " +
                                   std::string(QUARN_TEST_DATA_PATH) + " --screen 320x480 --input " + timeline.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("1 passed, 0 failed"), std::string::npos) << r.output;
    Image up, down;
    ASSERT_TRUE(ReadPng(shown.string(), up) && ReadPng(gone.string(), down)) << r.output;
    ASSERT_EQ(up.width, down.width);
    auto at = [](const Image& image, int x, int y) { return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4]; };
    auto brightest = [&](const Image& image, int x0, int y0, int x1, int y1) {
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                best = std::max(best, int(at(image, x, y)[0]) + at(image, x, y)[1] + at(image, x, y)[2]);
        return best;
    };
    const int w = up.width, h = up.height;
    // A corner: dimmed to 40 % of the plain frame.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(at(up, 8, 8)[c], at(down, 8, 8)[c] * 0.4, 3) << "channel " << c;
    // The indicator (37 points square, centred 21.5 points above the middle) and the text's band.
    const int sx = w / 320, sy = h / 480;
    EXPECT_GT(brightest(up, (160 - 18) * sx, (240 - 40) * sy, (160 + 18) * sx, (240 - 4) * sy), 600) << "the white indicator";
    EXPECT_GT(brightest(up, 40 * sx, (240 + 12) * sy, 280 * sx, (240 + 40) * sy), 600) << "the white text";
    EXPECT_LT(brightest(down, 40 * sx, (240 + 12) * sy, 280 * sx, (240 + 40) * sy), brightest(up, 40 * sx, (240 + 12) * sy, 280 * sx, (240 + 40) * sy))
        << "no text once hidden";
    for (const fs::path& p : {timeline, shown, gone})
        fs::remove(p);
    fs::remove_all(home);
}

// The test bundle's Board scene plays a seeded level by touch: a timeline's drag swaps two
// pieces into a run, and the board at exit (score, moves, every piece) is the checked-in one.
TEST(BoardScene, ATouchDragSwapsScoresAndLeavesTheCheckedInBoard)
{
    const std::string golden = QUARN_GOLDEN_DIR;
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 120 --data " + std::string(QUARN_TEST_DATA_PATH) +
                                   " --scene Board --screen 640x1136 --input " + golden + "/board-swap.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream expected(golden + "/board-swap-expected.txt");
    std::string line;
    int lines = 0;
    while (std::getline(expected, line))
    {
        if (line.empty())
            continue;
        ++lines;
        EXPECT_NE(r.output.find(line + "\n"), std::string::npos) << "expected the line \"" << line << "\" in:\n" << r.output;
    }
    EXPECT_EQ(lines, 2) << "the score line and the board's text";
}

TEST(PlayerSmoke, HeadlessAudioWavHoldsTheSampleScenesTones)
{
    const fs::path png = TempFile("audio.png");
    const fs::path wav = TempFile("audio.wav");
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 30 " + SampleScene() + " --screenshot " + png.string() + " --audio-wav " + wav.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream f(wav, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // 30 headless frames of one display tick (1/30 s) each: up to one second of stereo sound
    // (the frames before the audio manager starts mix nothing).
    const size_t frames = (bytes.size() - 44) / 4;
    EXPECT_LE(frames, 44100u);
    EXPECT_GE(frames, 44100u * 8 / 10);
    std::vector<float> left(frames), right(frames), difference(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        int16_t l, rr;
        std::memcpy(&l, &bytes[44 + 4 * i], 2);
        std::memcpy(&rr, &bytes[44 + 4 * i + 2], 2);
        left[i] = l / 32768.0f;
        right[i] = rr / 32768.0f;
        difference[i] = right[i] - left[i];
    }
    // The looping 2D source (660 Hz) plays in both channels; the 3D source (440 Hz) sits to the
    // listener's right, so it alone makes the difference between the channels.
    EXPECT_NEAR(kittest::EstimateFrequency(left, 44100), 660.0, 5.0);
    EXPECT_NEAR(kittest::EstimateFrequency(difference, 44100), 440.0, 5.0);
    EXPECT_GT(kittest::Rms(difference), 0.05);
    fs::remove(png);
    fs::remove(wav);
}

TEST(PlayerSmoke, WindowUnderXvfbShowsTheSampleScene)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    const fs::path png = TempFile("window.png");
    const RunResult r = RunCommand("env -u WAYLAND_DISPLAY bash " + std::string(QUARN_TESTS_DIR) + "/OnVirtualDisplay.sh 640x480x24 " + Player() +
                                   " --screen 480x320 --frames 3 --screen 480x320 " +
                                   SampleScene() + " --screenshot " + png.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("in a window"), std::string::npos) << r.output;
    ExpectSampleScene(png);
    fs::remove(png);
}

TEST(PlayerSmoke, ScriptedInputPlaysAndABadTimelineIsACommandLineError)
{
    const fs::path good = TempFile("input.txt");
    const fs::path bad = TempFile("bad-input.txt");
    const fs::path png = TempFile("input.png");
    std::FILE* f = std::fopen(good.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("# tap and drag\n1 down 0 10 10\n2 move 0 50 10\n3 up 0 50 10\n4 key 27 down\n", f);
    std::fclose(f);
    f = std::fopen(bad.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("1 down 0 10\n", f);
    std::fclose(f);
    const RunResult ok = RunCommand(Player() + " --screen 480x320 --headless --frames 6 --data " + DataDir() + " --input " + good.string() +
                                    " --screenshot " + png.string());
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_NE(ok.output.find("Ran 6 frames"), std::string::npos) << ok.output;
    const RunResult refused = RunCommand(Player() + " --screen 480x320 --headless --data " + DataDir() + " --input " + bad.string());
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("input timeline line 1"), std::string::npos) << refused.output;
    EXPECT_EQ(RunCommand(Player() + " --screen 480x320 --headless --data " + DataDir() + " --input /nonexistent/timeline").exitCode, 2);
    fs::remove(good);
    fs::remove(bad);
    fs::remove(png);
}

TEST(PlayerSmoke, TerminationSignalEndsAHeadlessRunThroughTheTerminatePath)
{
    // The signal goes once the scripts are loaded (a fixed delay fired before start-up
    // ended on a loaded machine); the player's output is relayed when it has ended.
    const std::string log = (fs::temp_directory_path() / ("quarn-term-" + std::to_string(::getpid()) + ".log")).string();
    const RunResult r = RunCommand("(" + Player() + " --screen 480x320 --headless --frames 2000000000 --data " + DataDir() +
                                   " --screenshot /dev/null >" + log + " 2>&1 & pid=$!; i=0; "
                                   "until grep -q 'Completed reload' " + log + " || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done; "
                                   "sleep 0.5; kill -TERM $pid; wait $pid; rc=$?; cat " + log + "; exit $rc)");
    fs::remove(log);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("-> applicationWillTerminate()"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Ran "), std::string::npos) << r.output;
}

// A data folder given relative to the current folder is found although the engine changes
// the current folder while it starts.
TEST(PlayerSmoke, ARelativeDataFolderIsFound)
{
    const fs::path data = fs::absolute(DataDir()).lexically_normal();
    const fs::path folder = data.has_filename() ? data : data.parent_path();
    const RunResult r = RunCommand("cd " + folder.parent_path().string() + " && " + Player() +
                                   " --headless --frames 2 --screenshot /dev/null --data ./" + folder.filename().string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Ran 2 frames"), std::string::npos) << r.output;
}

// The engine start fails without "mainData" and without a settings manager it must preload
// (here the build settings, slot 10): the line of the failing step, then code 1.
TEST(PlayerSmoke, EngineStartFailuresPrintTheirLinesAndExitWithCode1)
{
    struct Case
    {
        const char* folder;
        std::vector<int> managers;
        const char* line;
    };
    const Case cases[] = {
        {"no-main-data", {}, "No mainData file was found, quitting player!\n"},
        {"no-build-settings", {129, 13, 30, 47, 5, 78},
         "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #10   i=2\n"},
    };
    for (const Case& c : cases)
    {
        const fs::path folder = MakeDataFolder(c.folder, c.managers);
        const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 1 --data " + folder.string());
        fs::remove_all(folder);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("   engine intialization failed\n"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Ran "), std::string::npos) << "no frame runs: " << r.output;
    }
}

// A data file with the settings managers and the Mono manager alone starts: the other global
// managers are made from code, and the first scene is empty.
TEST(PlayerSmoke, MissingGlobalManagersAreMadeFromCode)
{
    const fs::path folder = MakeDataFolder("settings-only", {129, 13, 141, 30, 47, 116});
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 3 --data " + folder.string() + " --screenshot /dev/null");
    fs::remove_all(folder);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Loading manager failed, creating from code 5\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Ran 3 frames"), std::string::npos) << r.output;
}

TEST(PlayerSmoke, TimingsOptionPrintsTheStartUpStages)
{
    const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 3 --timings --data " + DataDir() + " --screenshot /dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t at = r.output.find("Start-up: runtime ");
    ASSERT_NE(at, std::string::npos) << r.output;
    double runtime = 0, engine = 0, level = 0, frame = 0, managed = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + at,
                          "Start-up: runtime %lf ms, engine %lf ms, first level %lf ms, first frame %lf ms after the process started; "
                          "runtime start to first Awake %lf ms",
                          &runtime, &engine, &level, &frame, &managed),
              5)
        << r.output;
    EXPECT_GT(runtime, 0);
    EXPECT_LE(runtime, engine);
    EXPECT_LE(engine, level);
    EXPECT_LE(level, frame);
    // The start scene's scripts wake while the first level loads, after the runtime started.
    EXPECT_GT(managed, 0);
    EXPECT_LE(managed, level);
}

namespace
{
// Starts the player with these arguments (the player's path first) and this environment in
// place of the process's own, its output thrown away; the process id, or -1 when it could not
// start.
pid_t SpawnQuietPlayer(std::vector<std::string> args, std::vector<std::string> environment)
{
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Peak resident memory, in kilobytes, of a headless run of the sample scene; -1 when the run
// fails. The sanitizer's quarantine of released memory is kept small, so that what the peak
// shows is memory still held.
long HeadlessRunPeakKilobytes(int frames)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
            environment.emplace_back(*e);
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=4");
    const pid_t pid = SpawnQuietPlayer({Player(), "--screen", "480x320", "--headless", "--frames", std::to_string(frames), "--data", QUARN_TEST_DATA_PATH, "--scene", "Sample", "--screenshot", "/dev/null"},
                                       environment);
    if (pid < 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}
} // namespace

// A headless frame is finished like a presented one: a run ten times as long holds no more
// memory than a short one (the driver freed nothing of a frame until exit once).
TEST(PlayerSmoke, HeadlessRunsHoldTheirMemoryFlat)
{
    const long shortRun = HeadlessRunPeakKilobytes(300);
    const long longRun = HeadlessRunPeakKilobytes(3000);
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    EXPECT_LT(longRun - shortRun, 24 * 1024) << shortRun << " KB after 300 frames, " << longRun << " KB after 3000";
}

namespace
{
// The launch count stored in the data home's preferences (-1 when none is stored).
int StoredLaunchCount(const std::string& store)
{
    PlayerPrefs::SetStorePath(store);
    const int count = PlayerPrefs::GetInt("launchCount", -1);
    PlayerPrefs::SetStorePath(PlayerPrefs::GetDefaultStorePath());
    return count;
}
} // namespace

// The game's start counts the launch and saves it; the write waits for the first shown frame
// and is then on the disk while the game still runs (a kill after it keeps the count). A run
// that ends before any frame is shown writes it in its shut-down.
TEST(PlayerSmoke, TheLaunchCountIsOnTheDiskOnceTheFirstFrameIsShown)
{
    const fs::path home = TempFile("launch-home");
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string store = (home / "quarn-preferences" / "PlayerPrefs").string();
    const std::string xdg = "XDG_DATA_HOME=" + home.string();
    std::vector<std::string> environment = {xdg};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
            environment.emplace_back(*e);
    const pid_t pid = SpawnQuietPlayer({Player(), "--screen", "480x320", "--headless", "--frames", "1000000", "--data", DataDir(), "--screenshot", "/dev/null"}, environment);
    ASSERT_GE(pid, 0);
    int count = -1;
    bool running = true;
    for (int i = 0; i < 6000 && count < 1 && running; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        count = StoredLaunchCount(store);
        int status = 0;
        running = waitpid(pid, &status, WNOHANG) == 0;
    }
    if (running)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(running) << "the player ended before its launch was stored";
    EXPECT_EQ(count, 1);

    const RunResult r = RunCommand("env " + xdg + " " + Player() + " --screen 480x320 --headless --frames 1 --data " + DataDir() + " --screenshot /dev/null");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(StoredLaunchCount(store), 2) << r.output;
    fs::remove_all(home);
}

// An output file that cannot be written is a command-line error, found before the run.
TEST(PlayerSmoke, UnwritableOutputPathsExitWithCode2)
{
    for (const char* option : {"--audio-wav", "--screenshot"})
    {
        SCOPED_TRACE(option);
        const RunResult r = RunCommand(Player() + " --screen 480x320 --headless --frames 2 --data " + DataDir() + " " + option +
                                       " /nonexistent-folder/out.file");
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("/nonexistent-folder/out.file"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Ran "), std::string::npos) << "no frame runs: " << r.output;
    }
}

namespace
{
// The colour of a frame's pixel, from the top left, as "r,g,b".
std::string PixelAt(const Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

bool Near(const Image& image, int x, int y, int r, int g, int b, int tolerance)
{
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// A fresh data home whose player reached level 7 with 5 lives; a player who reached a level
// has progress, so the menu asks no first-run question. Answers the preferences file's path.
std::string SessionHome(const fs::path& home)
{
    fs::remove_all(home);
    fs::create_directories(home / "quarn-preferences");
    const std::string store = (home / "quarn-preferences" / "PlayerPrefs").string();
    PlayerPrefs::SetStorePath(store);
    EXPECT_TRUE(PlayerPrefs::SetInt("level", 7));
    EXPECT_TRUE(PlayerPrefs::SetInt("lives", 5));
    EXPECT_TRUE(PlayerPrefs::SetInt("flagA", 1));
    PlayerPrefs::Sync();
    return store;
}
} // namespace

// The game's session from its start, in one run: with the player's level (7) and lives (5)
// written first, the intro's tap, the loading scene, the title, its play button (the map), the
// map's play button (the level start), its play button through the loading scene into the
// level, the pre-level panel's play button, a swap, the pause button, quit and its
// confirmation, and back through the loading scene to the map (session.txt). The run ends with
// code 0 and one life fewer. A frame of each screen is saved: those up to the swap and the map
// after match their golden images (QUARN_WRITE_GOLDEN=1 writes them from this build instead);
// the pause panel and the confirmation are checked by pixels of their buttons.
TEST(GameSession, ALevelLeftAfterASwapCostsOneLifeAndEndsOnTheMap)
{
    const fs::path home = TempFile("session-home");
    const std::string store = SessionHome(home);

    // Each screen's frame: matched with its golden image, or kept for the pixel checks below.
    Image paused, asked;
    struct Shot
    {
        const char* name;
        int frame;
        Image* probed;
    };
    const Shot shots[] = {
        {"session-intro", 90, nullptr},     {"session-loading", 106, nullptr},     {"session-title", 200, nullptr},
        {"session-map", 290, nullptr},      {"session-level-start", 400, nullptr}, {"session-pre-level", 524, nullptr},
        {"session-play", 734, nullptr},     {"session-swap", 874, nullptr},        {"session-pause", 944, &paused},
        {"session-confirm", 1004, &asked},  {"session-map-after", 1300, nullptr},
    };
    const fs::path timeline = TempFile("session.txt");
    auto shotPath = [](const Shot& shot) { return TempFile((std::string(shot.name) + ".png").c_str()); };
    {
        std::ifstream in(std::string(QUARN_GOLDEN_DIR) + "/session.txt");
        std::ofstream out(timeline);
        out << in.rdbuf();
        for (const Shot& shot : shots)
            out << shot.frame << " screenshot " << shotPath(shot).string() << "\n";
    }
    // The frames the loading scene's wait holds are not counted: a few more than the last shot.
    const RunResult r = RunCommand("env XDG_DATA_HOME=" + home.string() + " " + Player() + " --screen 480x320 --headless --frames 1340 --screen 640x1136 --data " +
                                   DataDir() + " --input " + timeline.string() + " --screenshot /dev/null");
    EXPECT_EQ(r.exitCode, 0) << r.output;

    const bool write = std::getenv("QUARN_WRITE_GOLDEN") != nullptr;
    for (const Shot& shot : shots)
    {
        SCOPED_TRACE(shot.name);
        Image frame;
        ASSERT_TRUE(ReadPng(shotPath(shot).string(), frame)) << r.output;
        const std::string golden = std::string(QUARN_GOLDEN_DIR) + "/" + shot.name + ".png";
        // After the lost life the map's lives button counts down in real seconds: its box is
        // blanked in the frame (and so in its golden image).
        if (std::string(shot.name) == "session-map-after")
        {
            for (int y = 36; y < 100; ++y)
                for (int x = 425; x < 595; ++x)
                    std::fill_n(&frame.rgba[(size_t(y) * size_t(frame.width) + size_t(x)) * 4], 4, uint8_t(0));
            if (write)
                ASSERT_TRUE(WritePng(golden, frame.width, frame.height, frame.rgba));
            else
                goldentest::ExpectMatchesGoldenImage(frame, golden);
            continue;
        }
        // The board's frame is 8 pixels thick on every side, in every row and column.
        if (std::string(shot.name) == "session-play")
            boardframe::ExpectEvenFrame(frame, boardframe::Cells{48, 1136 - 297, 68, 74, 9, 9}, 8, shot.name);
        if (shot.probed)
            *shot.probed = frame;
        else if (write)
            fs::copy_file(shotPath(shot), golden, fs::copy_options::overwrite_existing);
        else
            goldentest::ExpectMatchesGoldenImage(frame, golden);
    }
    EXPECT_TRUE(Near(paused, 320, 655, 208, 72, 72, 40)) << "the pause panel's red quit button: " << PixelAt(paused, 320, 655);
    EXPECT_TRUE(Near(paused, 245, 760, 60, 180, 90, 40)) << "and its green resume button: " << PixelAt(paused, 245, 760);
    EXPECT_TRUE(Near(asked, 220, 596, 208, 72, 72, 40)) << "the confirmation's red yes: " << PixelAt(asked, 220, 596);
    EXPECT_TRUE(Near(asked, 350, 580, 60, 180, 90, 40)) << "and its green no: " << PixelAt(asked, 350, 580);

    PlayerPrefs::SetStorePath(store);
    EXPECT_EQ(PlayerPrefs::GetInt("lives", -1), 4) << "one life spent by leaving after a counted move";
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 7) << "the level reached kept";
    PlayerPrefs::SetStorePath(PlayerPrefs::GetDefaultStorePath());
    fs::remove(timeline);
    for (const Shot& shot : shots)
        fs::remove(shotPath(shot));
    fs::remove_all(home);
}

namespace
{
// The colours at the centres of the 9 x 9 cells of a 640x1136 frame's board.
std::vector<uint32_t> BoardCells(const Image& frame)
{
    std::vector<uint32_t> cells;
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column)
        {
            const size_t at = (size_t(246 + 74 * row) * size_t(frame.width) + size_t(48 + 68 * column)) * 4;
            cells.push_back(uint32_t(frame.rgba[at]) << 16 | uint32_t(frame.rgba[at + 1]) << 8 | frame.rgba[at + 2]);
        }
    return cells;
}
} // namespace

// A level left half-way is kept: the game is closed (its last frame resigns active) one move
// into level 7; started again, the map's play button opens level 7's start screen with the
// resume text, and a run closed on the level's pre-level panel keeps it; the next run's play
// buttons bring back the same board, score and moves, with no life spent.
TEST(GameSession, ALevelQuitAfterAMoveIsOfferedAgainAndResumesWhereItWas)
{
    const fs::path home = TempFile("resume-home");
    const std::string store = SessionHome(home);
    PlayerPrefs::SetStorePath(PlayerPrefs::GetDefaultStorePath());

    const fs::path first = TempFile("resume-first.txt"), second = TempFile("resume-second.txt"), third = TempFile("resume-third.txt");
    const fs::path played = TempFile("resume-played.png"), offered = TempFile("resume-offered.png"),
                   resumed = TempFile("resume-resumed.png");
    // The first run: the game session's way into level 7 and its one swap, then the run ends.
    {
        std::ifstream in(std::string(QUARN_GOLDEN_DIR) + "/session.txt");
        std::ofstream out(first);
        for (std::string line; std::getline(in, line);)
        {
            if (line.rfind("904 ", 0) == 0)
                break; // the session's pause and quit follow the swap
            out << line << "\n";
        }
        out << "880 screenshot " << played.string() << "\n";
    }
    // Intro, title, the map's play button, the level start (the resume offered), its play
    // button into the level; the second run ends on the pre-level panel, the third plays on.
    const std::string toLevel = "100 down 0 320 600\n102 up 0 320 600\n220 down 0 320 448\n222 up 0 320 448\n300 down 0 320 1068\n"
                                "302 up 0 320 1068\n400 down 0 320 878\n402 up 0 320 878\n405 wait-level Game\n";
    std::ofstream(second) << "390 screenshot " << offered.string() << "\n" << toLevel;
    std::ofstream(third) << toLevel << "534 down 0 320 756\n536 up 0 320 756\n740 screenshot " << resumed.string() << "\n";
    const std::string run = "env XDG_DATA_HOME=" + home.string() + " " + Player() + " --headless --screen 640x1136 --data " + DataDir() +
                            " --screenshot /dev/null";
    const RunResult a = RunCommand(run + " --frames 900 --input " + first.string());
    ASSERT_EQ(a.exitCode, 0) << a.output;
    EXPECT_NE(a.output.find("Saving the level's progress"), std::string::npos) << "the way out saves the level: " << a.output;
    const RunResult b = RunCommand(run + " --frames 520 --input " + second.string());
    ASSERT_EQ(b.exitCode, 0) << b.output;
    const RunResult c = RunCommand(run + " --frames 760 --input " + third.string());
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_NE(c.output.find("Progress file "), std::string::npos) << "the level's progress read back: " << c.output;

    Image before, offer, after;
    ASSERT_TRUE(ReadPng(played.string(), before) && ReadPng(offered.string(), offer) && ReadPng(resumed.string(), after));
    // The resume subtitle ("Your level is waiting") stands in small white letters over the
    // third star's score, which it names.
    int light = 0;
    for (int y = 296; y < 342; ++y)
        for (int x = 220; x < 420; ++x)
        {
            const size_t at = (size_t(y) * size_t(offer.width) + size_t(x)) * 4;
            light += offer.rgba[at] > 200 && offer.rgba[at + 1] > 200 && offer.rgba[at + 2] > 200;
        }
    EXPECT_GT(light, 150) << "the level start shows the resume text";
    EXPECT_EQ(BoardCells(before), BoardCells(after)) << "the same board";
    int differing = 0;
    for (int y = 60; y < 90; ++y)
        for (int x = 400; x < 600; ++x)
        {
            const size_t at = (size_t(y) * size_t(before.width) + size_t(x)) * 4;
            differing += !std::equal(&before.rgba[at], &before.rgba[at] + 3, &after.rgba[at]);
        }
    EXPECT_EQ(differing, 0) << "the same score and moves";
    PlayerPrefs::SetStorePath(store);
    EXPECT_EQ(PlayerPrefs::GetInt("lives", -1), 5) << "no life spent";
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 7) << "the level reached kept";
    PlayerPrefs::SetStorePath(PlayerPrefs::GetDefaultStorePath());
    for (const fs::path& p : {first, second, third, played, offered, resumed})
        fs::remove(p);
    fs::remove_all(home);
}
