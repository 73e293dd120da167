// The player's entry: parses the command line, then runs the shell's start-up sequence with
// the engine (scripting, engine start without and with graphics, the first level from
// "mainData", the frame loop, clean-up) until the requested number of frames has run, a
// script asks to quit or the window is closed.
#include "Classes/Engine/EnginePlayer.h"
#include "Classes/Engine/EngineScripting.h"
#include "Classes/PlayerOptions.h"
#include "Runtime/Audio/AudioModule.h"
#include "Classes/Quarn/InputTimeline.h"
#include "Classes/QuarnAppController.h"
#include "Platform/EAGL/GLContext.h"
#include "Platform/Foundation/Folders.h"
#include "Platform/UIKit/Application.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether an output file can be written at `path`: an existing file that may be written, or a
// new one in a folder that may be written.
bool CanWriteFile(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return !S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return IsFolder(folder.empty() ? "." : folder) && ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    const auto processStart = std::chrono::steady_clock::now();
    Quarn::PlayerOptions options;
    std::string error;
    if (!Quarn::ParsePlayerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
    {
        std::fprintf(stderr, "QuarnPlayer: %s\n%s", error.c_str(), Quarn::PlayerUsage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(Quarn::PlayerUsage(), stdout);
        return 0;
    }
    const std::string bundle = GetBundlePath();
    // The engine changes the current folder while it starts, so a relative data folder is
    // made absolute first.
    if (options.dataDir.empty())
        options.dataDir = bundle + "/Data";
    else
        SetDataFolderOverride(options.dataDir = std::filesystem::absolute(options.dataDir).lexically_normal().string());
    if (!IsFolder(options.dataDir))
    {
        std::fprintf(stderr, "QuarnPlayer: data folder not found: %s\n", options.dataDir.c_str());
        return 2;
    }

    // The run's output files are written at its end: a path that cannot take them is refused
    // before the run rather than lost after it.
    for (const auto& [option, path] : {std::pair<const char*, const std::string*>{"--screenshot", &options.screenshot},
                                       std::pair<const char*, const std::string*>{"--audio-wav", &options.audioWav}})
    {
        if (!path->empty() && !CanWriteFile(*path))
        {
            std::fprintf(stderr, "QuarnPlayer: the %s file cannot be written: %s\n", option, path->c_str());
            return 2;
        }
    }

    Quarn::InputTimeline timeline;
    if (!options.input.empty() && !timeline.Load(options.input, error))
    {
        std::fprintf(stderr, "QuarnPlayer: %s\n", error.c_str());
        return 2;
    }

    // A managed test run or board simulation plays headless until its managed code quits, with
    // a frame limit as the watchdog of a run that never ends.
    const bool testRun = !options.runTests.empty() || !options.boardSim.empty();
    const bool headless = testRun || options.headless || !Quarn::GLContext::DisplayAvailable();
    int frames = options.frames;
    if (frames < 0 && headless)
        frames = testRun ? Quarn::kTestRunFrameLimit : Quarn::kDefaultHeadlessFrames;
    std::string screenshot = options.screenshot;
    if (screenshot.empty() && headless && !testRun)
        screenshot = "last-frame.png";

    // Headless runs mix their sound on demand, one frame step per frame.
    if (headless)
        ConfigureHeadlessAudio(options.audioWav);

    Quarn::EnginePlayerOptions engineOptions;
    engineOptions.frames = frames;
    engineOptions.screenshot = screenshot;
    engineOptions.scene = options.scene;
    engineOptions.processStart = processStart;
    engineOptions.testAssembly = options.runTests;
    engineOptions.boardSimulation = options.boardSim;
    engineOptions.loadFirstScene = Quarn::DrawsFrames(options) || !options.scene.empty();
    engineOptions.playLevel = options.play;
    // A scripted timeline counts frames, so its frames last a fixed time in a window too: it
    // then plays the same frames as headless, only paced by the display.
    engineOptions.fixedFrameTime = headless || !options.input.empty();
    // A board simulation that draws nothing (a play-tester's worker) ends as soon as its
    // shut-down has written what it leaves.
    engineOptions.quickExit = !options.boardSim.empty() && !Quarn::DrawsFrames(options);
    Quarn::EnginePlayer engine(engineOptions);
    Quarn::ShellOptions shell;
    shell.bundlePath = bundle;
    shell.dataPath = options.dataDir;
    shell.headless = headless;
    shell.draws = Quarn::DrawsFrames(options);
    if (options.screenWidth > 0)
    {
        shell.width = options.screenWidth;
        shell.height = options.screenHeight;
    }
    shell.timeline = options.input.empty() ? nullptr : &timeline;
    // A window reads SDL's event queue, which also turns SIGINT and SIGTERM into a quit. A
    // headless run never opens SDL (nor the window and sound libraries it pulls in): it catches
    // those two signals itself and ends through the same terminate path as a closed window.
    if (headless)
        Quarn::Application::CatchTerminateSignals();
    else
    {
        shell.pollEvents = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        if (!shell.pollEvents)
        {
            std::fprintf(stderr, "QuarnPlayer: SDL events could not start: %s\n", SDL_GetError());
            return 1;
        }
    }

    Quarn::QuarnAppController controller(engine, shell);
    controller.InitShellEnvironment();
    controller.QuarnInitRuntime(argc, argv);
    Quarn::Application application;
    const int code = application.Run(controller, shell.pollEvents);
    if (options.timings && controller.ResizeToFrameSeconds() >= 0)
        std::printf("Resize: the first re-laid frame was presented %.1f ms after the window's size changed\n",
                    controller.ResizeToFrameSeconds() * 1000.0);
    if (options.timings)
    {
        const double firstFrame = engine.Timings().firstFrame;
        const auto stamp = processStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(firstFrame));
        std::printf("%s (first frame at monotonic %lld ns)\n", engine.FormatTimings().c_str(),
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(stamp.time_since_epoch()).count()));
    }
    const int result = testRun ? engine.TestExitCode() : code;
    if (engine.LeftForQuickExit())
    {
        // The shut-down has written what the run leaves (the managed console writes through at
        // once; the C library's buffers are flushed here); the engine's objects, the runtime and
        // the static state go with the process.
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
