// The player's command line.
#pragma once

#include <string>
#include <vector>

namespace Quarn
{
constexpr int kDefaultHeadlessFrames = 60;
// The frames a managed test run may take before it is stopped as hung (10 minutes of game time).
constexpr int kTestRunFrameLimit = 36000;
// The largest side, in pixels, that --screen takes.
constexpr int kMaxScreenSide = 8192;

struct PlayerOptions
{
    std::string dataDir;      // the bundle; empty: "<executable folder>/Data"
    bool headless = false;    // forced headless
    int frames = -1;          // frames to run; -1: until closed (window) or kDefaultHeadlessFrames (headless)
    std::string screenshot;   // where to save the last frame as PNG; empty: default when headless
    std::string input;        // a scripted input timeline to play; empty: none
    std::string audioWav;     // headless: where the mixed sound is also written as WAV; empty: nowhere
    bool help = false;
    bool timings = false;     // print the start-up stages' times
    std::string runTests;     // a test assembly in the Managed folder: run its tests, print the counts, exit
    std::string scene;        // a scene of the bundle's scene list to start in; empty: the first
    int screenWidth = 0;      // the headless surface and window size; 0: the player's default
    int screenHeight = 0;
    // --board-sim LEVEL and its own options, in the order given, handed to the game assembly's
    // BoardSimulation.Main after start-up; empty: no board simulation.
    std::vector<std::string> boardSim;
    // --play LEVEL: the game starts straight into that level (a number from 1), through its
    // start-up and loading scenes, as the level start screen starts it; 0: the game's own start.
    int play = 0;
};

// Parses argv. On a bad option answers false with `error` set; the caller exits with code 2.
bool ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& out, std::string& error);

const char* PlayerUsage();

// Whether the run draws its frames: all but a board simulation, which draws only to show its
// moves (--visible) or to save a screenshot.
bool DrawsFrames(const PlayerOptions& options);
} // namespace Quarn
