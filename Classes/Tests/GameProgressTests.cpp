// The game's progress as a player meets it, through the real menus and the --input timeline of
// the headless player: the world map's pages (stops, numbered nodes with their stars, the gate
// at an episode's end), a replay of an earlier level from its node, and stored states that are
// damaged or out of range. The art changes with the game, so probed pixels stand for frames.
#include "Classes/Tests/GoldenImageCompare.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using goldentest::At;
using goldentest::Image;
using goldentest::Rgb;

std::string Text(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

bool Near(Rgb c, Rgb want, int tolerance)
{
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

// A star's or a coin's gold: strong red and green, little blue.
bool Gold(Rgb c) { return c.r > 130 && c.g > 95 && c.b < 130 && c.r > c.b + 100; }

// The gate's doors: brown wood, darker than a coin's gold.
bool Wood(Rgb c) { return c.r > 90 && c.r < 200 && c.r > c.g + 25 && c.g > c.b + 15 && c.b < 90; }
// The player's figure's berry-red body, lit or shaded (pink-red: red well over green, blue over green).
bool Berry(Rgb c) { return c.r > 170 && c.r > c.g + 60 && c.b + 10 > c.g; }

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

// A run of the game on the data home. With `fixedClock` the wall clock stands at 2026-01-01
// 12:00:00 UTC (the preloaded fixed clock), so boards seeded from it are the same every run.
CommandResult RunGame(const fs::path& home, const std::string& timeline, int frames, bool fixedClock = false, const std::string& options = "")
{
    const fs::path input = home / "timeline.txt";
    std::ofstream(input) << timeline;
    const std::string clock =
        fixedClock ? std::string(" LD_PRELOAD=") + QUARN_FIXED_WALL_CLOCK_PATH + " QUARN_FIXED_WALL_CLOCK=1767268800" : std::string();
    return RunCommandLine("env XDG_DATA_HOME=" + home.string() + clock + " " + QUARN_PLAYER_PATH + " --data " + QUARN_DATA_PATH +
                          " --headless --screen 640x1136 --frames " + std::to_string(frames) + " --input " + input.string() +
                          " --screenshot /dev/null" + options);
}

// The intro's tap and the title's play button: the map shows by frame 290.
const char* const kToMap = "100 down 0 320 600\n102 up 0 320 600\n220 down 0 320 448\n222 up 0 320 448\n";
} // namespace

namespace
{
// The board's cell (row, column from the top left) on a 640x1136 screen.
int CellX(int column) { return 48 + 68 * column; }
int CellY(int row) { return 246 + 74 * row; }

// A swipe from one cell to its neighbour, drawn over four frames from `frame` on.
std::string Swipe(int frame, int row, int column, int row2, int column2)
{
    const int x0 = CellX(column), y0 = CellY(row), x1 = CellX(column2), y1 = CellY(row2);
    std::string lines = std::to_string(frame) + " down 0 " + std::to_string(x0) + " " + std::to_string(y0) + "\n";
    for (int i = 1; i <= 2; ++i)
        lines += std::to_string(frame + i) + " move 0 " + std::to_string(x0 + (x1 - x0) * i / 3) + " " +
                 std::to_string(y0 + (y1 - y0) * i / 3) + "\n";
    return lines + std::to_string(frame + 3) + " up 0 " + std::to_string(x1) + " " + std::to_string(y1) + "\n";
}

// Level 20's eleven moves on the fixed clock's board, each a plain match of three near the top,
// so that no special is made or set off: its ten moves end without its goal (one swap finds no
// match and is not counted).
const int kLevel20Moves[][4] = {{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 1, 0, 2}, {0, 7, 0, 8}, {0, 5, 0, 6}, {1, 1, 1, 2},
                                {1, 0, 2, 0}, {0, 5, 0, 6}, {0, 3, 0, 4}, {0, 6, 1, 6}, {0, 4, 0, 5}};
} // namespace

// A player who reached level 20 with stars on levels 1-19: the map opens on the episode of
// levels 16-30, whose path shows a stop for every level with its number (pale on the levels
// ahead), the earned stars of the levels played, the figure on level 20 and the gate at the episode's end. The back arrow turns
// to levels 1-15: every node numbered with its stars, no marker left on a played level, and no
// gate (the first one follows level 30). A tap on level 3's node opens its level start, and its
// play button plays level 3 again. Its pre-level panel closed, the map's play button opens level
// 20, which is lost by running out of moves: the lost panel says a life is gone, and its Map
// button leads to the map, where the lives show 4 and the time to the next one, and the figures
// stand where they stood.
TEST(WorldMap, APageShowsItsStopsStarsFigureAndGateAndAPlayedNodeReplaysItsLevel)
{
    const fs::path home = TempPath("map");
    std::vector<int> stars(15, 3);
    for (int s : {1, 2, 3, 2})
        stars.push_back(s);
    WriteHome(home, {{"level", 20}, {"lives", 5}, {"flagA", 1}}, stars);
    const fs::path second = home / "second.png", first = home / "first.png", lost = home / "lost.png", after = home / "after.png";
    // After the second wait for the board, level 20's moves follow 160 frames apart.
    std::string timeline = std::string(kToMap) + "290 screenshot " + second.string() + "\n300 down 0 70 948\n302 up 0 70 948\n380 screenshot " +
                           first.string() +
                           "\n390 down 0 488 817\n392 up 0 488 817\n490 down 0 320 878\n492 up 0 320 878\n495 wait-level Game\n520 screenshot /dev/null\n"
                           "626 down 0 560 216\n628 up 0 560 216\n630 wait-level Menu\n775 down 0 320 1068\n777 up 0 320 1068\n"
                           "875 down 0 320 878\n877 up 0 320 878\n880 wait-level Game\n1011 down 0 320 756\n1013 up 0 320 756\n";
    int frame = 1175;
    for (const auto& m : kLevel20Moves)
    {
        timeline += Swipe(frame, m[0], m[1], m[2], m[3]);
        frame += 160;
    }
    timeline += std::to_string(frame + 250) + " screenshot " + lost.string() + "\n" + std::to_string(frame + 260) + " down 0 200 697\n" +
                std::to_string(frame + 262) + " up 0 200 697\n" + std::to_string(frame + 265) + " wait-level Menu\n" +
                std::to_string(frame + 360) + " screenshot " + after.string() + "\n";
    const CommandResult r = RunGame(home, timeline, frame + 440, true);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image a, b, l, m;
    ASSERT_TRUE(goldentest::ReadPng(second.string(), a) && goldentest::ReadPng(first.string(), b) && goldentest::ReadPng(lost.string(), l) &&
                goldentest::ReadPng(after.string(), m))
        << r.output;

    // The page's art: grass, and the road that runs through the stops.
    const Rgb stop{60, 60, 80}, grass{60, 138, 82}, road{232, 212, 154};
    // The gate at the end of the road: wooden doors either side of their seam, a golden lock
    // below it.
    EXPECT_TRUE(Wood(At(a, 300, 180)) && Wood(At(a, 340, 180)) && Gold(At(a, 320, 212)))
        << "the gate at the end of levels 16-30: " << Text(At(a, 300, 180)) << " " << Text(At(a, 340, 180)) << " " << Text(At(a, 320, 212));
    // A level not reached: its stop, with its number in pale digits over the stop's middle.
    const auto pale = [](const Image& image, int x, int y) {
        int n = 0;
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx)
            {
                const Rgb c = At(image, x + dx, y + dy);
                n += c.r > 170 && c.g > 175 && c.b > 200 && c.b - c.r >= 12;
            }
        return n;
    };
    EXPECT_TRUE(Near(At(a, 486, 499), stop, 12)) << "level 25's stop, not reached: " << Text(At(a, 486, 499));
    EXPECT_GT(pale(a, 486, 487), 8) << "its number";
    EXPECT_TRUE(Near(At(a, 150, 312), stop, 12)) << "level 29's stop: " << Text(At(a, 150, 312));
    EXPECT_GT(pale(a, 150, 300), 8) << "its number";
    EXPECT_TRUE(Gold(At(a, 301, 927))) << "level 16's one star: " << Text(At(a, 301, 927));
    EXPECT_TRUE(Near(At(a, 338, 927), grass, 30) || Near(At(a, 338, 927), road, 30)) << "and no second one: " << Text(At(a, 338, 927));
    for (int x : {470, 488, 508})
        EXPECT_TRUE(Gold(At(a, x, x == 488 ? 838 : 832))) << "level 18's three stars, at x " << x;
    EXPECT_FALSE(Near(At(a, 277, 690), grass, 30) || Near(At(a, 277, 690), road, 30) || Near(At(a, 277, 690), stop, 30))
        << "the figure stands on level 20: " << Text(At(a, 277, 690));

    EXPECT_FALSE(Wood(At(b, 300, 180)) || Wood(At(b, 340, 180)) || Gold(At(b, 320, 212))) << "no gate after level 15: " << Text(At(b, 320, 212));
    EXPECT_TRUE(Gold(At(b, 320, 932)) && Gold(At(b, 338, 927))) << "level 1's stars";
    EXPECT_TRUE(Near(At(b, 320, 910), {255, 255, 255}, 10)) << "level 1's number: " << Text(At(b, 320, 910));
    EXPECT_TRUE(Near(At(b, 163, 628), {255, 255, 255}, 10)) << "level 7's number: " << Text(At(b, 163, 628));
    EXPECT_FALSE(Near(At(b, 215, 216), {255, 255, 255}, 30)) << "no marker above level 15 once it is played: " << Text(At(b, 215, 216));

    EXPECT_NE(r.output.find("Reading built-in level level3\n"), std::string::npos) << "level 3 played again: " << r.output;
    EXPECT_EQ(StoredInt(home, "level"), 20) << "the level reached kept";

    // The lost panel with its Map and Retry buttons.
    EXPECT_NE(r.output.find("Reading built-in level level20\n"), std::string::npos) << r.output;
    EXPECT_TRUE(Near(At(l, 150, 697), {210, 70, 70}, 25)) << "the lost panel's Map button: " << Text(At(l, 150, 697));
    EXPECT_TRUE(Near(At(l, 480, 697), {60, 180, 90}, 25)) << "its Retry button: " << Text(At(l, 480, 697));
    EXPECT_TRUE(Near(At(l, 100, 600), {102, 43, 50}, 25)) << "its ground: " << Text(At(l, 100, 600));
    // Level 20 came after level 3 was left from its pre-level panel: the board's frame still
    // runs down both sides and along the bottom (its cell holders' motions once pulled the
    // lower rows' cells, frame and all, to the board's middle).
    for (const auto& [x, y] : {std::pair{12, 650}, std::pair{12, 820}, std::pair{628, 650}, std::pair{628, 820}, std::pair{82, 876}})
    {
        const Rgb c = At(l, x, y);
        EXPECT_TRUE(c.r > 150 && c.b > c.r && c.b - c.r < 60) << "the board's frame at (" << x << ", " << y << "): " << Text(c);
    }
    EXPECT_EQ(StoredInt(home, "lives"), 4) << "the loss cost one life";
    // The next life is due 50 minutes after the loss (the fixed clock stands at 12:00:00), not
    // at the stamp a fresh game keeps, the moment it started.
    EXPECT_EQ(StoredInt(home, "lifeTimeMinute"), 50) << "the next life's time";
    // The lives counter: "Full" at five lives, the time to the next life at four, which reaches
    // further to the left.
    const auto whiteIn = [](const Image& image, int x0, int x1) {
        int n = 0;
        for (int y = 45; y < 80; ++y)
            for (int x = x0; x < x1; ++x)
                n += Near(At(image, x, y), {255, 255, 255}, 35);
        return n;
    };
    // Back on the map after the loss, the player's figure stands on level 20 again, and the
    // episode's figure beside the path (both were left undrawn when the map scene came through
    // the Loading scene before their atlas had read its description).
    EXPECT_TRUE(Berry(At(a, 260, 700))) << "the figure on level 20: " << Text(At(a, 260, 700));
    EXPECT_TRUE(Berry(At(m, 260, 700))) << "the figure on level 20 after the loss: " << Text(At(m, 260, 700));
    EXPECT_TRUE(Near(At(m, 30, 590), At(a, 30, 590), 12)) << "the episode's figure after the loss: " << Text(At(m, 30, 590));
    EXPECT_EQ(whiteIn(a, 470, 500), 0) << "five lives: Full";
    EXPECT_GT(whiteIn(m, 470, 500), 40) << "four lives: the time to the next";
    fs::remove_all(home);
}

namespace
{
std::string ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// One damaged stored file: what the case writes over a home of level 7 (stars on 1-6, level 7
// left half-way), the line that says once what was reset, the level the map's play button then
// opens, and whether the level results file must be kept as it was.
struct DamagedState
{
    const char* name;
    const char* file; // under the data home; nullptr: none (the saved level is damaged anyway)
    std::string bytes; // empty: the file removed
    const char* said;
    int level;
    bool resultsKept;
};

class DamagedStates : public ::testing::TestWithParam<DamagedState>
{
};
} // namespace

// The game starts whatever is damaged: the intro, the title, the map and, through its play
// button, level 7's start and board. The log says once what it reset, and every other stored
// file is left as it was (the level left half-way is offered by the map's play button).
TEST_P(DamagedStates, TheGameStartsSaysOnceWhatItResetAndKeepsTheRest)
{
    const DamagedState c = GetParam();
    const fs::path home = TempPath(std::string("damaged-") + c.name);
    WriteHome(home, {{"level", 7}, {"lives", 5}, {"flagA", 1}, {"hintState", 7}}, std::vector<int>(6, 2));
    fs::create_directories(home / "Quarn" / "Progress");
    // A level left half-way: a record of the saved level's format that breaks off in its header.
    std::ofstream(home / "Quarn" / "Progress" / "interrupted.bytes", std::ios::binary) << std::string(4, '\0') << "\x63\x09\x05\x00";
    const std::string results = ReadWhole(home / "Quarn" / "levelresults.dat");
    if (c.file)
    {
        if (c.bytes.empty())
            fs::remove(home / c.file);
        else
            std::ofstream(home / c.file, std::ios::binary) << c.bytes;
    }
    const fs::path map = home / "map.png", board = home / "board.png";
    // The map's play button, the level start's play button, the pre-level panel's play button.
    const CommandResult r = RunGame(home,
                                    std::string(kToMap) + "290 screenshot " + map.string() +
                                        "\n300 down 0 320 1068\n302 up 0 320 1068\n400 down 0 320 878\n402 up 0 320 878\n405 wait-level Game\n"
                                        "536 down 0 320 756\n538 up 0 320 756\n600 screenshot " +
                                        board.string() + "\n",
                                    720);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image m, b;
    ASSERT_TRUE(goldentest::ReadPng(map.string(), m) && goldentest::ReadPng(board.string(), b)) << r.output;
    EXPECT_TRUE(Near(At(m, 270, 1048), {60, 180, 90}, 40)) << "the map's play button: " << Text(At(m, 270, 1048));
    const std::string played = "Reading built-in level level" + std::to_string(c.level) + "\n";
    EXPECT_NE(r.output.find(played), std::string::npos) << played << r.output;
    // The board's frame, a light grey blue (dimmed under a tutorial's first step), at its two sides.
    for (int x : {12, 628})
    {
        const Rgb frame = At(b, x, 300);
        EXPECT_TRUE(frame.r > 80 && std::abs(frame.r - frame.g) < 20 && frame.b > frame.r && frame.b - frame.r < 45)
            << "the board's frame at x " << x << ": " << Text(frame);
    }
    if (c.said)
        EXPECT_EQ(Count(r.output, c.said), 1u) << "said once: " << c.said << "\n" << r.output;
    EXPECT_EQ(StoredInt(home, "level"), c.level) << "the level reached";
    if (c.resultsKept)
        EXPECT_EQ(ReadWhole(home / "Quarn" / "levelresults.dat"), results) << "the level results kept";
    fs::remove_all(home);
}

INSTANTIATE_TEST_SUITE_P(
    GameProgress, DamagedStates,
    ::testing::Values(
        DamagedState{"preferences", "quarn-preferences/PlayerPrefs", std::string("QPRF\x01\0\0\0broken", 14), "' is corrupt (", 1, true},
        DamagedState{"no-preferences", "quarn-preferences/PlayerPrefs", "", nullptr, 1, true},
        DamagedState{"results", "Quarn/levelresults.dat", std::string("\x01\0\0\0\x13\0\x03\0", 8), "Level results could not be read: ", 7,
                     false},
        DamagedState{"saved-level", nullptr, "", "The interrupted level could not be restored: ", 7, true},
        DamagedState{"saved-level-format", "Quarn/Progress/interrupted.bytes", std::string("\x07\0\0\0\x09\x09\x05\0", 8),
                     "The interrupted level could not be restored: the progress file's format tag 7", 7, true}),
    [](const ::testing::TestParamInfo<DamagedState>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

namespace
{
// What a box of a frame holds: pixels of the menus' panel blue, of the captions' yellow and of
// white.
struct Tally
{
    int panel = 0, yellow = 0, white = 0;
};

Tally Count(const Image& image, int x0, int y0, int x1, int y1)
{
    Tally t;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const Rgb c = At(image, x, y);
            t.panel += Near(c, {46, 55, 119}, 13);
            t.yellow += c.r > 200 && c.g > 170 && c.b < 140;
            t.white += c.r > 220 && c.g > 220 && c.b > 220;
        }
    return t;
}

// A box of 320 x 320 pixels in the middle of the screen, where the menus' panels stand.
Tally Middle(const Image& image) { return Count(image, 160, 440, 480, 760); }

std::map<std::string, Image> ReadShots(const fs::path& home, const std::vector<std::string>& names, const std::string& log)
{
    std::map<std::string, Image> shots;
    for (const std::string& name : names)
        EXPECT_TRUE(goldentest::ReadPng((home / (name + ".png")).string(), shots[name])) << name << "\n" << log;
    return shots;
}

std::string Shot(int frame, const fs::path& home, const std::string& name)
{
    return std::to_string(frame) + " screenshot " + (home / (name + ".png")).string() + "\n";
}

std::string Tap(int frame, int x, int y)
{
    const std::string at = " 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " down" + at + std::to_string(frame + 2) + " up" + at;
}

// The stars and score that the level results file holds for level n (1-based), or -1s.
std::pair<int, int> StoredResult(const fs::path& home, int n)
{
    const std::string bytes = ReadWhole(home / "Quarn" / "levelresults.dat");
    const size_t at = 6 + size_t(n - 1) * 5;
    if (bytes.size() < at + 5)
        return {-1, -1};
    const auto byte = [&](size_t i) { return int(uint8_t(bytes[at + i])); };
    return {byte(0), byte(1) | byte(2) << 8 | byte(3) << 16 | byte(4) << 24};
}
} // namespace

// A new player, on an empty data home and a fixed wall clock: the intro, the title, the map and
// level 1 with its tutorial, won by input (new-player.txt) with three stars; the won panel's
// Next leads to the map, where level 1 shows its number and stars and the player's figure
// stands on level 2; a tap there opens level 2's start screen, and level 2, with its tutorial,
// is won too: its moves, each made on a settled board, all count, its won panel shows three
// stars, and its Next leads to the map with level 2's stars and the figure on level 3. The
// levels reached and both results are stored.
TEST(PlayThrough, ANewPlayerWinsTheFirstTwoLevelsTheSecondStartedFromItsNode)
{
    const fs::path home = TempPath("new-player");
    fs::remove_all(home);
    fs::create_directories(home);
    std::string timeline = ReadWhole(fs::path(QUARN_GOLDEN_DIR) / "new-player.txt");
    ASSERT_FALSE(timeline.empty());
    // After a wait for a scene, frames count from the frame that scene loaded.
    timeline += Shot(6240, home, "won") + Shot(6340, home, "map") + Shot(6490, home, "start") + Shot(14300, home, "won2") +
                Tap(14320, 320, 756) + "14325 wait-level Menu\n" + Shot(14420, home, "map2");
    const CommandResult r = RunGame(home, timeline, 14500, true);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::map<std::string, Image> shots = ReadShots(home, {"won", "map", "start", "won2", "map2"}, r.output);

    EXPECT_NE(r.output.find("Level finished: frontier True, reached 1, level 1, stars 3, score "), std::string::npos) << r.output;
    // Every menu and level load unloads the unused assets; none may load while it runs.
    EXPECT_GT(Count(r.output, "Unloading "), 3u);
    EXPECT_EQ(Count(r.output, "UnloadUnusedAssets incorrect caused some assets to load"), 0u) << r.output;
    const Image& won = shots["won"];
    for (int x : {220, 320, 420})
        EXPECT_TRUE(Gold(At(won, x, 515))) << "the won panel's star at x " << x << ": " << Text(At(won, x, 515));
    EXPECT_TRUE(Near(At(won, 260, 756), {60, 180, 90}, 20)) << "its Next button: " << Text(At(won, 260, 756));

    const Image& map = shots["map"];
    EXPECT_TRUE(Gold(At(map, 320, 932)) && Gold(At(map, 338, 927))) << "level 1's stars";
    EXPECT_TRUE(Near(At(map, 320, 910), {255, 255, 255}, 10)) << "level 1's number: " << Text(At(map, 320, 910));
    // The player's figure stands on level 2's stop, over its marker, and no longer where the
    // scene put it, at the screen's left edge.
    EXPECT_TRUE(Berry(At(map, 446, 850))) << "the figure on level 2: " << Text(At(map, 446, 850));
    EXPECT_FALSE(Berry(At(map, 20, 540))) << "nothing at the left edge: " << Text(At(map, 20, 540));

    EXPECT_GT(Middle(shots["start"]).panel, 60000) << "level 2's start screen";
    EXPECT_GT(Count(shots["start"], 100, 190, 540, 250).yellow, 1000) << "and its title";
    EXPECT_NE(r.output.find("Reading built-in level level2\n"), std::string::npos) << r.output;

    // Level 2 won: every one of its 18 moves counted (a dropped swipe would leave moves over and
    // the level unfinished), three stars on its panel, and on the map its stars and the figure
    // on level 3.
    EXPECT_NE(r.output.find("Level finished: frontier True, reached 2, level 2, stars 3, score "), std::string::npos) << r.output;
    for (int x : {220, 320, 420})
        EXPECT_TRUE(Gold(At(shots["won2"], x, 515))) << "level 2's won panel, its star at x " << x << ": " << Text(At(shots["won2"], x, 515));
    const Image& map2 = shots["map2"];
    for (int x : {428, 466})
        EXPECT_TRUE(Gold(At(map2, x, 880))) << "level 2's stars on the map, at x " << x << ": " << Text(At(map2, x, 880));
    EXPECT_TRUE(Berry(At(map2, 475, 805))) << "the figure on level 3: " << Text(At(map2, 475, 805));
    EXPECT_FALSE(Berry(At(map2, 446, 850))) << "and no longer on level 2: " << Text(At(map2, 446, 850));

    EXPECT_EQ(StoredInt(home, "level"), 3) << "level 3 reached";
    const std::pair<int, int> first = StoredResult(home, 1), second = StoredResult(home, 2);
    EXPECT_EQ(first.first, 3) << "level 1's stars stored";
    EXPECT_GE(first.second, 4920) << "and its score, above the third star's";
    EXPECT_EQ(second.first, 3) << "level 2's stars stored";
    EXPECT_GT(second.second, 2680) << "and its score, above the first star's";
    fs::remove_all(home);
}

// The player's figure stands on the level reached, over that level's stop: a tap anywhere on
// the figure, or on the rim of the stop that shows below it, opens that level's start screen
// (its close button leads back to the map for the next tap).
TEST(WorldMap, ATapOnTheFigureOrOnTheStopUnderItOpensTheLevelReached)
{
    const fs::path home = TempPath("figure-taps");
    WriteHome(home, {{"level", 5}, {"lives", 5}, {"flagA", 1}}, std::vector<int>(4, 3));
    // The figure on level 5 spans about x 238-314, y 650-726; level 5's stop stands at (276, 722).
    struct Point
    {
        const char* what;
        int x, y;
    };
    const Point points[] = {{"the figure's top", 276, 665}, {"the figure's lower half", 276, 705}, {"the stop under it", 276, 728},
                            {"the figure's left side", 246, 690}};
    std::string timeline = std::string(kToMap) + Shot(290, home, "map");
    int frame = 300;
    for (size_t i = 0; i < std::size(points); ++i, frame += 200)
        timeline += Tap(frame, points[i].x, points[i].y) + Shot(frame + 90, home, "start" + std::to_string(i)) + Tap(frame + 100, 560, 188);
    const CommandResult r = RunGame(home, timeline, frame + 20);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> names = {"map"};
    for (size_t i = 0; i < std::size(points); ++i)
        names.push_back("start" + std::to_string(i));
    std::map<std::string, Image> shots = ReadShots(home, names, r.output);
    EXPECT_TRUE(Berry(At(shots["map"], 260, 705))) << "the figure on level 5: " << Text(At(shots["map"], 260, 705));
    for (size_t i = 0; i < std::size(points); ++i)
        EXPECT_GT(Middle(shots["start" + std::to_string(i)]).panel, 60000)
            << "a tap on " << points[i].what << " (" << points[i].x << ", " << points[i].y << ") opens the level start";
    EXPECT_EQ(Count(r.output, "Reading built-in level level5\n"), std::size(points)) << "each opens level 5's: " << r.output;
    fs::remove_all(home);
}

// A map button that opens a screen over the map leaves the map on its page when that screen is
// closed: the map's play button and the figure (the level start), the coins (the shop) and the
// lives (the lives panel), each closed by its close button, and the map still shows levels 16-30
// with the figure on level 20 (the press on the button once went on as a drag when the map
// showed again, and the close button's distance from it turned the page back to levels 1-15).
TEST(WorldMap, AScreenOpenedFromTheMapAndClosedLeavesTheMapOnItsPage)
{
    const fs::path home = TempPath("map-page-kept");
    WriteHome(home, {{"level", 20}, {"lives", 4}, {"flagA", 1}}, std::vector<int>(19, 3));
    struct Opener
    {
        const char* what;
        int x, y, closeX, closeY;
    };
    const Opener openers[] = {{"play", 320, 1068, 560, 188}, {"figure", 277, 690, 560, 188}, {"coins", 130, 68, 561, 147}, {"lives", 510, 68, 560, 168}};
    std::string timeline = std::string(kToMap) + Shot(290, home, "map");
    std::vector<std::string> names = {"map"};
    int frame = 300;
    for (const Opener& o : openers)
    {
        timeline += Tap(frame, o.x, o.y) + Shot(frame + 90, home, std::string(o.what) + "-open") + Tap(frame + 100, o.closeX, o.closeY) +
                    Shot(frame + 190, home, o.what);
        names.push_back(std::string(o.what) + "-open");
        names.push_back(o.what);
        frame += 200;
    }
    const CommandResult r = RunGame(home, timeline, frame + 20, true);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::map<std::string, Image> shots = ReadShots(home, names, r.output);
    EXPECT_TRUE(Berry(At(shots["map"], 260, 700))) << "the figure on level 20: " << Text(At(shots["map"], 260, 700));
    for (const Opener& o : openers)
    {
        // Its panel's blue stands where the map shows grass and road.
        const Rgb open = At(shots[std::string(o.what) + "-open"], 320, 420);
        EXPECT_TRUE(open.b > open.r + 40 && open.b > open.g + 40) << "the " << o.what << " button opens its screen: " << Text(open);
        const Image& closed = shots[o.what];
        EXPECT_TRUE(Berry(At(closed, 260, 700)) && Wood(At(closed, 300, 180)))
            << "closed after the " << o.what << " button: the page of levels 16-30 with its gate and the figure on level 20: "
            << Text(At(closed, 260, 700)) << " " << Text(At(closed, 300, 180));
    }
    fs::remove_all(home);
}

namespace
{
// The preferences the game stores when a player on level `level` wins it and it ends an
// episode (its gate set up, the reminder two days after the fixed clock's day), with 500 coins
// and three stars on every level before it. With `seen` the episode end has been shown since.
void WriteEpisodeEnd(const fs::path& home, int level, bool seen = false)
{
    WriteHome(home,
              {{"level", level}, {"unlockedLevel", level}, {"gateStage", 0}, {"gateStageSaved", seen ? 0 : -1}, {"lives", 5}, {"flagA", 1},
               {"coins", 500}, {"reminderTimeDay", 3}, {"reminderTimeMonth", 1}, {"reminderTimeYear", 2026}, {"reminderTimeHour", 12},
               {"reminderTimeMinute", 0}, {"reminderTimeSecond", 0}},
              std::vector<int>(size_t(level - 1), 3));
}
} // namespace

// Level 30 just won: the map from the title shows the episode end's picture, a tap its text, a
// tap the gate to the next episode; its pay button (15 coins) opens it, its Continue turns the
// map to levels 31-45 with level 31 reached, and the map's play button opens level 31's start.
TEST(PlayThrough, TheFirstEpisodeEndLeadsToItsGateWhosePaymentOpensLevel31)
{
    const fs::path home = TempPath("gate");
    WriteEpisodeEnd(home, 30);
    const std::string timeline = std::string(kToMap) + Shot(300, home, "end") + Tap(350, 320, 600) + Shot(430, home, "text") +
                                 Tap(440, 320, 600) + Shot(540, home, "gate") + Tap(550, 420, 768) + Shot(650, home, "opened") +
                                 Tap(710, 320, 828) + Shot(880, home, "map") + Tap(890, 320, 1068) + Shot(990, home, "start");
    const CommandResult r = RunGame(home, timeline, 1000, true);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::map<std::string, Image> shots = ReadShots(home, {"end", "text", "gate", "opened", "map", "start"}, r.output);

    EXPECT_GT(Count(shots["end"], 100, 360, 540, 420).yellow, 2000) << "the episode end's title";
    // The map behind the episode end is the page of levels 16-30 as the map shows it once the
    // episode end has been seen: the same nodes, numbers and stars below the panel, and none of
    // the first page's numbers drawn over them.
    const fs::path seen = TempPath("gate-seen");
    WriteEpisodeEnd(seen, 30, true);
    const CommandResult r2 = RunGame(seen, std::string(kToMap) + Shot(300, seen, "map"), 310, true);
    ASSERT_EQ(r2.exitCode, 0) << r2.output;
    std::map<std::string, Image> seenShots = ReadShots(seen, {"map"}, r2.output);
    int differing = 0;
    for (int y = 840; y < 968; ++y)
        for (int x = 185; x < 455; ++x)
            differing += !Near(At(shots["end"], x, y), At(seenShots["map"], x, y), 24);
    EXPECT_LT(differing, 100) << "pixels below the episode end's panel that differ from the map of levels 16-30";
    EXPECT_GT(Count(seenShots["map"], 185, 840, 455, 968).white, 100) << "level 16's and 17's numbers";
    fs::remove_all(seen);
    EXPECT_GT(Middle(shots["text"]).panel, 80000) << "the episode's text";
    EXPECT_LT(Count(shots["text"], 100, 360, 540, 420).yellow, 500) << "without the picture's title";
    EXPECT_GT(Count(shots["gate"], 100, 160, 540, 260).yellow, 2000) << "the gate's title";
    EXPECT_TRUE(Near(At(shots["gate"], 455, 780), {60, 180, 90}, 30)) << "its pay button: " << Text(At(shots["gate"], 455, 780));
    EXPECT_NE(r.output.find("Gate opened, episode 1"), std::string::npos) << r.output;
    EXPECT_GT(Middle(shots["opened"]).panel, 60000) << "the gate opened";
    EXPECT_LT(Middle(shots["map"]).panel, 1000) << "the map, no panel over it";
    EXPECT_GT(Middle(shots["start"]).panel, 60000) << "level 31's start screen";
    EXPECT_NE(r.output.find("Reading built-in level level31\n"), std::string::npos) << r.output;
    EXPECT_EQ(StoredInt(home, "level"), 31);
    EXPECT_EQ(StoredInt(home, "unlockedLevel"), 45);
    EXPECT_EQ(StoredInt(home, "coins"), 485) << "the gate's price paid";
    fs::remove_all(home);
}

// The last level (225) just won: the episode end's picture, its text (wrapped inside its panel),
// the text once more, and then the map of levels 211-225, with no gate, no page after it (the
// Next arrow dimmed, its range label empty) and the level reached kept.
TEST(PlayThrough, AfterTheLastLevelTheEpisodeEndShowsItsTextTwiceThenTheMap)
{
    const fs::path home = TempPath("last");
    WriteEpisodeEnd(home, 225);
    const std::string timeline = std::string(kToMap) + Shot(300, home, "end") + Tap(350, 320, 600) + Shot(420, home, "text") +
                                 Tap(440, 320, 600) + Shot(500, home, "again") + Tap(540, 320, 600) + Shot(600, home, "map");
    const CommandResult r = RunGame(home, timeline, 610, true);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::map<std::string, Image> shots = ReadShots(home, {"end", "text", "again", "map"}, r.output);

    EXPECT_GT(Count(shots["end"], 100, 360, 540, 420).yellow, 2000) << "the episode end's title";
    for (const char* name : {"text", "again"})
    {
        EXPECT_GT(Middle(shots[name]).panel, 80000) << name << ": the episode's text";
        EXPECT_LT(Count(shots[name], 100, 360, 540, 420).yellow, 500) << name << ": without the picture's title";
    }
    // The text panel spans x 30-610: the text's white stays within it.
    const Tally beside = Count(shots["text"], 0, 540, 30, 680), besideRight = Count(shots["text"], 610, 540, 640, 680);
    EXPECT_EQ(beside.white + besideRight.white, 0) << "the text runs past its panel";
    EXPECT_GT(Count(shots["text"], 30, 540, 610, 680).white, 1000) << "the text inside its panel";
    EXPECT_LT(Middle(shots["map"]).panel, 1000) << "the map, no panel over it";
    EXPECT_GT(Count(shots["map"], 290, 912, 350, 936).yellow, 150) << "level 211's stars";
    EXPECT_FALSE(Near(At(shots["map"], 520, 935), {60, 120, 220}, 30)) << "the Next arrow dimmed: " << Text(At(shots["map"], 520, 935));
    EXPECT_TRUE(Near(At(shots["map"], 120, 935), {60, 120, 220}, 30)) << "the Back arrow lit: " << Text(At(shots["map"], 120, 935));
    EXPECT_LT(Count(shots["map"], 520, 888, 620, 912).white, 50) << "no range after level 225";
    EXPECT_GT(Count(shots["map"], 20, 888, 120, 912).white, 150) << "the range before it, 196-210";
    EXPECT_EQ(r.output.find("Gate opened"), std::string::npos) << "no gate after the last episode";
    EXPECT_EQ(StoredInt(home, "level"), 225);
    fs::remove_all(home);
}

// --play starts a level as its start screen's Play does, on a new player's empty data home:
// level 1 shows its tutorial once its pre-level panel's Play is tapped (the tutorial's text box
// and the cells it points at), and level 7 left from its pre-level panel leads to the map, not
// to the title.
TEST(PlayThrough, PlayStartsALevelWithItsTutorialAndLeadsBackToTheMap)
{
    const fs::path home = TempPath("play");
    fs::remove_all(home);
    fs::create_directories(home);
    const CommandResult first = RunGame(home, "1 wait-level Game\n" + Tap(150, 320, 756) + Shot(400, home, "tutorial"), 410, true, " --play 1");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    fs::remove_all(home / "quarn-preferences");
    fs::remove_all(home / "Quarn");
    const CommandResult back = RunGame(home, "1 wait-level Game\n" + Tap(150, 560, 216) + "155 wait-level Menu\n" + Shot(260, home, "back"), 400,
                                       true, " --play 7");
    ASSERT_EQ(back.exitCode, 0) << back.output;
    std::map<std::string, Image> shots = ReadShots(home, {"tutorial", "back"}, first.output + back.output);

    int box = 0;
    for (int y = 850; y < 990; ++y)
        for (int x = 30; x < 610; ++x)
        {
            const Rgb c = At(shots["tutorial"], x, y);
            box += c.r > 235 && c.g > 235 && c.b > 200;
        }
    EXPECT_GT(box, 40000) << "the tutorial's text box";
    EXPECT_NE(first.output.find("Reading built-in level level1\n"), std::string::npos) << first.output;
    const Image& map = shots["back"];
    EXPECT_FALSE(Near(At(map, 320, 50), {120, 180, 220}, 20)) << "not the title's sky: " << Text(At(map, 320, 50));
    EXPECT_GT(At(map, 520, 935).b, At(map, 120, 935).b + 20) << "the map's Next arrow lit, its Back arrow dimmed on the first page: "
                                                              << Text(At(map, 520, 935)) << " " << Text(At(map, 120, 935));
    fs::remove_all(home);
}
