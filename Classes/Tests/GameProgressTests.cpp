// The game's progress as a player meets it, through the real menus and the --input timeline of
// the headless player: the world map's pages (stops, numbered nodes with their stars, the gate
// at an episode's end), a replay of an earlier level from its node, and stored states that are
// damaged or out of range. The art changes with the game, so probed pixels stand for frames.
#include "Classes/Tests/GoldenImageCompare.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using goldentest::Image;

struct Rgb
{
    int r, g, b;
};

Rgb At(const Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

std::string Text(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

bool Near(Rgb c, Rgb want, int tolerance)
{
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

// A star's or a coin's gold: strong red and green, little blue.
bool Gold(Rgb c) { return c.r > 130 && c.g > 95 && c.b < 130 && c.r > c.b + 100; }

fs::path TempPath(const std::string& name)
{
    return fs::temp_directory_path() / ("quarn-progress-" + std::to_string(::getpid()) + "-" + name);
}

// A data home holding the given preferences and, when `stars` is not empty, a level results
// file with those stars (level 1 first) and 1000 points a star.
void WriteHome(const fs::path& home, const std::map<std::string, int>& prefs, const std::vector<int>& stars)
{
    fs::remove_all(home);
    fs::create_directories(home / "quarn-preferences");
    PlayerPrefs::SetStorePath((home / "quarn-preferences" / "PlayerPrefs").string());
    for (const auto& [key, value] : prefs)
        EXPECT_TRUE(PlayerPrefs::SetInt(key, value));
    PlayerPrefs::Sync();
    PlayerPrefs::SetStorePath(PlayerPrefs::GetDefaultStorePath());
    if (stars.empty())
        return;
    fs::create_directories(home / "Quarn");
    std::string bytes = {1, 0, 0, 0, char(stars.size() & 0xff), char(stars.size() >> 8)};
    for (int s : stars)
    {
        const int score = 1000 * s;
        bytes += {char(s), char(score & 0xff), char((score >> 8) & 0xff), char((score >> 16) & 0xff), char(score >> 24)};
    }
    std::ofstream(home / "Quarn" / "levelresults.dat", std::ios::binary) << bytes;
}

int StoredInt(const fs::path& home, const char* key)
{
    PlayerPrefs::SetStorePath((home / "quarn-preferences" / "PlayerPrefs").string());
    const int value = PlayerPrefs::GetInt(key, -1);
    PlayerPrefs::SetStorePath(PlayerPrefs::GetDefaultStorePath());
    return value;
}

CommandResult RunGame(const fs::path& home, const std::string& timeline, int frames)
{
    const fs::path input = home / "timeline.txt";
    std::ofstream(input) << timeline;
    return RunCommandLine("env XDG_DATA_HOME=" + home.string() + " " + QUARN_PLAYER_PATH + " --data " + QUARN_DATA_PATH +
                          " --headless --screen 640x1136 --frames " + std::to_string(frames) + " --input " + input.string() +
                          " --screenshot /dev/null");
}

// The intro's tap and the title's play button: the map shows by frame 290.
const char* const kToMap = "100 down 0 320 600\n102 up 0 320 600\n220 down 0 320 448\n222 up 0 320 448\n";
} // namespace

// A player who reached level 20 with stars on levels 1-19: the map opens on the episode of
// levels 16-30, whose path shows a stop for every level, the numbers and earned stars of the
// levels played, the figure on level 20 and the gate at the episode's end. The back arrow turns
// to levels 1-15: every node numbered with its stars, no marker left on a played level, and no
// gate (the first one follows level 30). A tap on level 3's node opens its level start, and its
// play button plays level 3 again.
TEST(WorldMap, APageShowsItsStopsStarsFigureAndGateAndAPlayedNodeReplaysItsLevel)
{
    const fs::path home = TempPath("map");
    std::vector<int> stars(15, 3);
    for (int s : {1, 2, 3, 2})
        stars.push_back(s);
    WriteHome(home, {{"level", 20}, {"lives", 5}, {"flagA", 1}}, stars);
    const fs::path second = home / "second.png", first = home / "first.png";
    const CommandResult r =
        RunGame(home,
                std::string(kToMap) + "290 screenshot " + second.string() + "\n300 down 0 70 948\n302 up 0 70 948\n380 screenshot " +
                    first.string() + "\n390 down 0 488 817\n392 up 0 488 817\n490 down 0 320 878\n492 up 0 320 878\n495 wait-level Game\n520 screenshot /dev/null\n",
                530);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image a, b;
    ASSERT_TRUE(goldentest::ReadPng(second.string(), a) && goldentest::ReadPng(first.string(), b)) << r.output;

    const Rgb stop{60, 60, 80}, page{44, 120, 70};
    EXPECT_TRUE(Gold(At(a, 320, 180))) << "the gate at the end of levels 16-30: " << Text(At(a, 320, 180));
    EXPECT_TRUE(Near(At(a, 486, 487), stop, 12)) << "level 25's stop, not reached: " << Text(At(a, 486, 487));
    EXPECT_TRUE(Near(At(a, 160, 300), stop, 12)) << "level 29's stop: " << Text(At(a, 160, 300));
    EXPECT_TRUE(Gold(At(a, 301, 927))) << "level 16's one star: " << Text(At(a, 301, 927));
    EXPECT_TRUE(Near(At(a, 338, 927), page, 12)) << "and no second one: " << Text(At(a, 338, 927));
    for (int x : {470, 488, 508})
        EXPECT_TRUE(Gold(At(a, x, x == 488 ? 838 : 832))) << "level 18's three stars, at x " << x;
    EXPECT_FALSE(Near(At(a, 277, 690), page, 30) || Near(At(a, 277, 690), stop, 30))
        << "the figure stands on level 20: " << Text(At(a, 277, 690));

    EXPECT_FALSE(Gold(At(b, 320, 180))) << "no gate after level 15: " << Text(At(b, 320, 180));
    EXPECT_TRUE(Gold(At(b, 320, 932)) && Gold(At(b, 338, 927))) << "level 1's stars";
    EXPECT_TRUE(Near(At(b, 320, 910), {255, 255, 255}, 10)) << "level 1's number: " << Text(At(b, 320, 910));
    EXPECT_TRUE(Near(At(b, 163, 628), {255, 255, 255}, 10)) << "level 7's number: " << Text(At(b, 163, 628));
    EXPECT_FALSE(Near(At(b, 215, 216), {255, 255, 255}, 30)) << "no marker above level 15 once it is played: " << Text(At(b, 215, 216));

    EXPECT_NE(r.output.find("Reading built-in level level3\n"), std::string::npos) << "level 3 played again: " << r.output;
    EXPECT_EQ(StoredInt(home, "level"), 20) << "the level reached kept";
    fs::remove_all(home);
}
