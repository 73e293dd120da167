/*
 * Turns the argument list into a PlayerOptions in one pass and then checks the combinations. Each
 * option is validated as it is met, and the first fault ends the parse with a message. The board
 * simulation's own options are gathered apart, because they may stand before --board-sim, and are
 * joined to its level only after the combination checks have passed. DrawsFrames works on that
 * finished result.
 */
#include "Classes/PlayerOptions.h"

#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>

namespace Quarn
{
namespace
{
// The engine's own arguments: one "-" and a name the engine reads from the whole command line
// (HasCommandLineArgument, GetFirstCommandLineValue), compared without regard to letter case.
// The player takes them as they stand and leaves them to the engine.
bool IsEngineArgument(const std::string& argument, std::initializer_list<const char*> names)
{
    // Needs exactly one leading dash: "-BatchMode" matches "batchmode", while "--batchmode" and a
    // lone "-" do not and end as unknown options.
    if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-')
        return false;
    for (const char* name : names)
        if (CompareStringsIgnoreCase(std::string_view(argument).substr(1), name) == 0)
            return true;
    return false;
}
} // namespace

const char* PlayerUsage()
{
    // The defaults are written out as text, so a change to a constant such as
    // kDefaultHeadlessFrames (60) has to be repeated here by hand. New options need a line here as
    // well as a branch in ParsePlayerOptions.
    return "Usage: QuarnPlayer [options]\n"
           "  --data DIR         the bundle folder (default: the Data folder beside the executable)\n"
           "  --headless         draw off-screen even when a display exists; headless frames\n"
           "                     last 1/60 s of game time however long they take\n"
           "  --frames N         run N frames, then quit (headless default: 60)\n"
           "  --screenshot FILE  save the last frame as PNG (headless default: last-frame.png)\n"
           "  --input FILE       play a scripted input timeline (timed touches, keys, screenshots and waits)\n"
           "  --audio-wav FILE   headless: also write the mixed sound to a 16-bit WAV file\n"
           "  --timings          print how long the start-up stages took, up to the first presented frame\n"
           "  --run-tests ASSEMBLY  run the tests of a managed test assembly in the Managed folder over\n"
           "                     headless frames of 1/60 s, print \"N passed, N failed\" and exit (1 when any failed)\n"
           "  --board-sim LEVEL [--level-seed S] [--sequence-seed S | --first-seed K --runs N | --serve] [--moves N] [--visible]\n"
           "                     play a level (a built-in level's name or a level file) by automatic moves,\n"
           "                     headless within one frame or, with --visible, one move every 0.75 s; print\n"
           "                     each move, each run's result and board, and exit (1 when a run failed);\n"
           "                     with --serve, play the blocks of runs that lines \"runs FIRST COUNT\" on the\n"
           "                     standard input hand it, each followed by \"served FIRST PLAYED\", until it ends\n"
           "  --scene NAME       start in that scene of the bundle's scene list instead of the first\n"
           "  --screen WxH       the headless surface and window size in pixels (default 640x1136)\n"
           "  --play LEVEL       start the game straight into that level (1 and up), through its start-up\n"
           "                     and loading scenes, as the level start screen starts it\n"
           "  --help             show this text\n"
           "  -batchmode, -automated  a run without anyone at the screen: no hardware statistics report\n"
           "  -fmodprofiler, -fmoddebuglevel N  the sound system's profiler flag and debug level\n"
           "Without a display the player runs headless. Exit codes: 0 done, 1 start-up failed,\n"
           "2 bad command line.\n";
}

bool ParsePlayerOptions(const std::vector<std::string>& args, PlayerOptions& out, std::string& error)
{
    std::vector<std::string> simArgs; // the board simulation's own options
    for (size_t i = 0; i < args.size(); ++i)
    {
        // This refers to the option itself even after value() has moved i on to the option's
        // value, so messages built later still name the option.
        const std::string& a = args[i];
        // Takes the next argument as the option's value and advances i, so the loop does not read
        // it as an option. A missing or empty value is an error, but one that starts with a dash
        // is accepted: "--data --headless" makes "--headless" the folder.
        auto value = [&](const char* name, std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty())
            {
                error = std::string("option ") + name + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // Help does not end the parse: a fault in a later argument still makes the call fail, with
        // out.help already set. In general, a failed call leaves the options read so far in `out`.
        if (a == "--help" || a == "-h")
            out.help = true;
        else if (a == "--headless")
            out.headless = true;
        else if (a == "--timings")
            out.timings = true;
        else if (a == "--data")
        {
            if (!value("--data", out.dataDir))
                return false;
        }
        else if (a == "--screenshot")
        {
            if (!value("--screenshot", out.screenshot))
                return false;
        }
        else if (a == "--audio-wav")
        {
            if (!value("--audio-wav", out.audioWav))
                return false;
        }
        else if (a == "--input")
        {
            if (!value("--input", out.input))
                return false;
        }
        else if (a == "--scene")
        {
            if (!value("--scene", out.scene))
                return false;
        }
        else if (a == "--screen")
        {
            std::string size;
            if (!value("--screen", size))
                return false;
            // The number before the first 'x' must end exactly there, and the second exactly at
            // the end of the text. "640x1136" gives 640 and 1136; "640x1136x2" stops at the second
            // 'x' and is refused.
            const size_t x = size.find('x');
            int w = 0, h = 0;
            const char* text = size.data();
            const bool read = x != std::string::npos && std::from_chars(text, text + x, w).ptr == text + x &&
                              std::from_chars(text + x + 1, text + size.size(), h).ptr == text + size.size();
            // std::from_chars leaves its target unchanged when a number is missing or too large,
            // so w or h is still 0 and fails the lower limit: "x480" is refused this way although
            // both end positions match.
            if (!read || w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide)
            {
                error = "option --screen needs a size WxH of 1 to " + std::to_string(kMaxScreenSide) + " pixels a side, not \"" + size + "\"";
                return false;
            }
            out.screenWidth = w;
            out.screenHeight = h;
        }
        else if (a == "--run-tests")
        {
            if (!value("--run-tests", out.runTests))
                return false;
            // The value has to be a bare file name, so anything with a slash, and the two
            // directory names, are turned down.
            if (out.runTests.find('/') != std::string::npos || out.runTests == "." || out.runTests == "..")
            {
                error = "option --run-tests takes the file name of an assembly in the Managed folder, not \"" + out.runTests + "\"";
                return false;
            }
        }
        else if (a == "--board-sim")
        {
            std::string level;
            if (!value("--board-sim", level))
                return false;
            // Replaces the whole list, so of several --board-sim options the last level counts.
            // The level must stay the first element; its options are appended at the end.
            out.boardSim = {level};
        }
        else if (a == "--level-seed" || a == "--sequence-seed" || a == "--first-seed" || a == "--runs" || a == "--moves")
        {
            std::string n;
            if (!value(a.c_str(), n))
                return false;
            // Read as 64 bits so that a value just outside the 32-bit range, such as 2147483648,
            // is still read and then refused by the comparison below.
            long long v = 0;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
            const bool count = a == "--runs" || a == "--moves";
            // The lower limit depends on the option: 1 for --runs, 0 for --moves, and the smallest
            // 32-bit integer for the seeds, which may be negative. Text after the digits, as in
            // "12a", leaves `end` short of the end and is refused.
            if (ec != std::errc() || end != n.data() + n.size() || v < (a == "--runs" ? 1 : count ? 0 : INT32_MIN) || v > INT32_MAX)
            {
                error = "option " + a + " needs a whole number" + (a == "--runs" ? " of at least 1" : count ? " of at least 0" : "") +
                        ", not \"" + n + "\"";
                return false;
            }
            // Option and number are kept as two separate elements, in the order given, because the
            // simulation receives them as its own argument list.
            simArgs.push_back(a);
            simArgs.push_back(n);
        }
        else if (a == "--play")
        {
            std::string n;
            if (!value("--play", n))
                return false;
            int level = 0;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), level);
            // Requiring at least 1 keeps 0 free to mean that --play was not given, which the later
            // checks rely on.
            if (ec != std::errc() || end != n.data() + n.size() || level < 1)
            {
                error = "option --play needs a level number of at least 1, not \"" + n + "\"";
                return false;
            }
            out.play = level;
        }
        else if (a == "--visible" || a == "--serve")
            simArgs.push_back(a);
        else if (a == "--frames")
        {
            std::string n;
            if (!value("--frames", n))
                return false;
            int frames = 0;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), frames);
            if (ec != std::errc() || end != n.data() + n.size() || frames < 1)
            {
                error = "option --frames needs a whole number of at least 1, not \"" + n + "\"";
                return false;
            }
            out.frames = frames;
        }
        else if (IsEngineArgument(a, {"batchmode", "automated", "fmodprofiler"}))
            continue;
        else if (IsEngineArgument(a, {"fmoddebuglevel"}))
        {
            // The number is only checked and stepped over, not stored, since the engine reads it
            // from the command line itself. Without this step it would be met as an unknown
            // option.
            std::string n;
            if (!value(a.c_str(), n))
                return false;
            // For an unsigned target std::from_chars accepts no minus sign, so "-1" is refused
            // without a range check.
            unsigned level = 0;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), level);
            if (ec != std::errc() || end != n.data() + n.size())
            {
                error = "option " + a + " needs a whole number of at least 0, not \"" + n + "\"";
                return false;
            }
        }
        else
        {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // Searches names and numbers alike, but every value in simArgs has passed the whole-number
    // check, so none can be mistaken for an option name.
    auto given = [&](const char* name) { return std::find(simArgs.begin(), simArgs.end(), name) != simArgs.end(); };
    // Checked after the loop because order is free: "--moves 5 --board-sim L" is valid, while
    // "--moves 5" alone is an error that names "--moves".
    if (out.boardSim.empty() && !simArgs.empty())
    {
        error = "option " + simArgs[0] + " belongs to --board-sim";
        return false;
    }
    if (given("--sequence-seed") && (given("--first-seed") || given("--runs")))
    {
        error = "option --sequence-seed names one run; --first-seed and --runs name a series";
        return false;
    }
    // A lone --runs beside --serve gets past this test and is refused by the next one, since its
    // --first-seed is missing. --level-seed and --moves remain allowed with --serve.
    if (given("--serve") && (given("--sequence-seed") || given("--first-seed") || given("--visible")))
    {
        error = "option --serve takes its runs from the standard input: no --sequence-seed, --first-seed, --runs or --visible";
        return false;
    }
    // Comparing the two answers catches either one without the other; both present or both absent
    // passes.
    if (given("--runs") != given("--first-seed"))
    {
        error = "options --first-seed and --runs go together";
        return false;
    }
    if (!out.boardSim.empty() && !out.runTests.empty())
    {
        error = "options --board-sim and --run-tests exclude each other";
        return false;
    }
    // A play of 0 means the option was absent, so the exclusions apply only when a level was asked
    // for.
    if (out.play > 0 && (!out.boardSim.empty() || !out.runTests.empty() || !out.scene.empty()))
    {
        error = "option --play starts the game's own flow: it excludes --board-sim, --run-tests and --scene";
        return false;
    }
    // With level L and "--moves 5" the list becomes L, --moves, 5. Without --board-sim, simArgs is
    // empty by now, so boardSim stays empty and still means no simulation.
    out.boardSim.insert(out.boardSim.end(), simArgs.begin(), simArgs.end());
    return true;
}
bool DrawsFrames(const PlayerOptions& options)
{
    // The search for --visible relies on the parse having appended the simulation's options to
    // boardSim. Because of the first test, a run without a simulation draws whatever its other
    // options are.
    return options.boardSim.empty() || !options.screenshot.empty() ||
           std::find(options.boardSim.begin(), options.boardSim.end(), "--visible") != options.boardSim.end();
}
} // namespace Quarn
