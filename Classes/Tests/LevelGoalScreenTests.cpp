// One level of each goal kind of the level plan, started as the map starts it (--play): its
// level start panel with the goal's text, then, after Play, the board with the HUD's goal
// display; and a level with walls, whose holes the board shows. The art is the game's own and
// changes, so a few probed pixels stand for each frame.
#include "Classes/Tests/GoldenImageCompare.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using goldentest::At;
using goldentest::Image;
using goldentest::Rgb;

int Saturation(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

struct GoalKindLevel
{
    const char* kind;
    int level;
    int goalSlots; // the goal slots the HUD shows (a score level shows its target score instead)
};

class LevelGoalScreens : public ::testing::TestWithParam<GoalKindLevel>
{
};

TEST_P(LevelGoalScreens, TheLevelStartAndTheBoardShowTheGoal)
{
    const GoalKindLevel c = GetParam();
    const fs::path home = fs::temp_directory_path() / ("quarn-goal-screens-" + std::to_string(::getpid()) + "-" + c.kind);
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path start = home / "start.png", board = home / "board.png", input = home / "input.txt";
    {
        // The level start panel settles by frame 60; its Play button lies at (320, 766).
        std::ofstream in(input);
        in << "60 screenshot " << start.string() << "\n70 down 0 320 766\n72 up 0 320 766\n";
    }
    const CommandResult r = RunCommandLine("env XDG_DATA_HOME=" + home.string() + " " + QUARN_PLAYER_PATH + " --data " + QUARN_DATA_PATH +
                                           " --play " + std::to_string(c.level) + " --frames 180 --screen 640x1136 --headless --input " +
                                           input.string() + " --screenshot " + board.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;

    Image panel;
    ASSERT_TRUE(goldentest::ReadPng(start.string(), panel)) << start << "\n" << r.output;
    ASSERT_EQ(panel.width, 640);
    ASSERT_EQ(panel.height, 1136);
    const Rgb ground = At(panel, 60, 300), play = At(panel, 250, 745);
    EXPECT_TRUE(ground.b > ground.r + 40 && ground.b > 90) << c.kind << ": the level start panel's ground";
    EXPECT_TRUE(play.g > play.r + 60 && play.g > play.b + 40) << c.kind << ": its Play button";
    int lit = 0;
    for (int x = 50; x < 590; x++)
        for (int y = 440; y < 470; y++)
        {
            const Rgb p = At(panel, x, y);
            lit += p.r > 180 && p.g > 180 && p.b > 180;
        }
    EXPECT_GT(lit, 200) << c.kind << ": the goal's text under the target";

    Image frame;
    ASSERT_TRUE(goldentest::ReadPng(board.string(), frame)) << board;
    int pieces = 0;
    for (int x = 0; x < 9; x++)
        pieces += Saturation(At(frame, 48 + 68 * x, 690)) > 80;
    EXPECT_GE(pieces, 5) << c.kind << ": the board's third row holds coloured pieces (the goal's banner lies over the middle)";
    // The goal slots' holders (each slot's icon, whatever its shape) left of the score, in the
    // order the goals take them: the second holder, the third, the first. A goal of one kind of
    // goal piece (a count of 0 for the other two) fills one slot, floor tiles all three.
    const int holderLeft[3] = {141, 241, 31};
    for (int slot = 0; slot < 3; slot++)
    {
        int icon = 0;
        for (int x = holderLeft[slot]; x < holderLeft[slot] + 45; x++)
            for (int y = 48; y < 93; y++)
            {
                const Rgb p = At(frame, x, y);
                icon += std::max({p.r, p.g, p.b}) >= 150 && Saturation(p) > 60;
            }
        if (slot < c.goalSlots)
            EXPECT_GT(icon, 40) << c.kind << ": goal slot " << slot << " shows its icon";
        else
            EXPECT_LT(icon, 10) << c.kind << ": goal slot " << slot << " stays empty";
    }
    // A failed case keeps its frames for a look.
    if (!HasFailure())
        fs::remove_all(home);
}

// Level 115's walls (the plan's "wall:2", at (1, 2) and (7, 2) of its board) after Play: each is a
// hole in the board, darker than the empty playable cell at (4, 7), and the cell below each, the
// spawner of its own span, holds a piece.
TEST(LevelBoardScreens, AWallIsAHoleAndTheCellBelowItHoldsAPiece)
{
    const fs::path home = fs::temp_directory_path() / ("quarn-wall-screen-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path board = home / "board.png", input = home / "input.txt";
    {
        std::ofstream in(input);
        in << "70 down 0 320 766\n72 up 0 320 766\n";
    }
    const CommandResult r = RunCommandLine("env XDG_DATA_HOME=" + home.string() + " " + QUARN_PLAYER_PATH + " --data " + QUARN_DATA_PATH +
                                           " --play 115 --frames 180 --screen 640x1136 --headless --input " + input.string() +
                                           " --screenshot " + board.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Image frame;
    ASSERT_TRUE(goldentest::ReadPng(board.string(), frame)) << board;
    // Cell (x, y) of a 9 x 9 board is centred at (48 + 68 x, 839 - 73.5 y).
    auto centre = [&](int x, int y, int dx, int dy) { return At(frame, 48 + 68 * x + dx, int(839 - 73.5 * y) + dy); };
    const Rgb empty = centre(4, 7, 0, 0);
    EXPECT_GT(empty.b, 70) << "the empty playable cell shows its tile";
    for (int x : {1, 7})
    {
        for (int d : {-20, 0, 20})
        {
            const Rgb hole = centre(x, 2, d, d);
            EXPECT_LT(hole.b, 60) << "the wall at (" << x << ", 2) is a hole, not a tile";
        }
        EXPECT_GT(Saturation(centre(x, 1, 0, 0)), 80) << "the cell below the wall at (" << x << ", 2) holds a piece";
    }
    if (!HasFailure())
        fs::remove_all(home);
}

// The first level of each goal kind that runs no tutorial (Data/LevelPlan/levels.plan), but for
// the goal pieces level 156, whose goal asks for none of the first goal colour, one of the second
// and one of the third.
INSTANTIATE_TEST_SUITE_P(EachGoalKind, LevelGoalScreens,
                         ::testing::Values(GoalKindLevel{"score", 8, 0}, GoalKindLevel{"collect", 21, 3},
                                           GoalKindLevel{"goalpieces", 156, 2}, GoalKindLevel{"specials", 12, 1},
                                           GoalKindLevel{"pairs", 20, 1}, GoalKindLevel{"time", 14, 3}),
                         [](const ::testing::TestParamInfo<GoalKindLevel>& info) { return std::string(info.param.kind); });
} // namespace
