// The player's entry: parses the command line, then runs the shell's start-up sequence with
// the engine (scripting, engine start without and with graphics, the first level from
// "mainData", the frame loop, clean-up) until the requested number of frames has run, a
// script asks to quit or the window is closed.
#include "Classes/Engine/EnginePlayer.h"
#include "Classes/Engine/EngineScripting.h"
#include "Classes/PlayerOptions.h"
#include "Classes/Quarn/InputTimeline.h"
#include "Classes/QuarnAppController.h"
#include "Platform/EAGL/GLContext.h"
#include "Platform/Foundation/Folders.h"
#include "Platform/UIKit/Application.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ManagedTestRunner.h"

#include <SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// --run-tests: one runtime for one test assembly (the engine module first), then exit.
int RunTests(const std::string& dataDir, const std::string& assembly)
{
    std::string error;
    if (!Quarn::StartTestScripting(dataDir, {"QuarnEngine.dll", "", assembly}, error))
    {
        std::fprintf(stderr, "QuarnPlayer: the Mono runtime could not start: %s\n", error.c_str());
        Quarn::StopTestScripting();
        return 1;
    }
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    if (!image)
    {
        std::fprintf(stderr, "QuarnPlayer: the test assembly %s/Managed/%s could not be loaded\n", dataDir.c_str(), assembly.c_str());
        Quarn::StopTestScripting();
        return 1;
    }
    const ManagedTestCounts counts = RunManagedTests(image);
    std::printf("%d passed, %d failed\n", counts.passed, counts.failed);
    std::fflush(stdout);
    Quarn::StopTestScripting();
    // A test assembly in which nothing ran is a failed run too.
    return counts.failed == 0 && counts.passed > 0 ? 0 : 1;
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
    if (options.dataDir.empty())
        options.dataDir = bundle + "/Data";
    else
        SetDataFolderOverride(options.dataDir);
    if (!IsFolder(options.dataDir))
    {
        std::fprintf(stderr, "QuarnPlayer: data folder not found: %s\n", options.dataDir.c_str());
        return 2;
    }

    if (!options.runTests.empty())
        return RunTests(options.dataDir, options.runTests);

    Quarn::InputTimeline timeline;
    if (!options.input.empty() && !timeline.Load(options.input, error))
    {
        std::fprintf(stderr, "QuarnPlayer: %s\n", error.c_str());
        return 2;
    }

    const bool headless = options.headless || !Quarn::GLContext::DisplayAvailable();
    int frames = options.frames;
    if (frames < 0 && headless)
        frames = Quarn::kDefaultHeadlessFrames;
    std::string screenshot = options.screenshot;
    if (screenshot.empty() && headless)
        screenshot = "last-frame.png";

    Quarn::EnginePlayerOptions engineOptions;
    engineOptions.frames = frames;
    engineOptions.screenshot = screenshot;
    engineOptions.processStart = processStart;
    Quarn::EnginePlayer engine(engineOptions);
    Quarn::ShellOptions shell;
    shell.bundlePath = bundle;
    shell.dataPath = options.dataDir;
    shell.headless = headless;
    shell.timeline = options.input.empty() ? nullptr : &timeline;
    // SDL's event queue also turns SIGINT and SIGTERM into a quit, so headless runs end
    // through the same terminate path as a closed window.
    shell.pollEvents = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!shell.pollEvents && !headless)
    {
        std::fprintf(stderr, "QuarnPlayer: SDL events could not start: %s\n", SDL_GetError());
        return 1;
    }

    Quarn::QuarnAppController controller(engine, shell);
    controller.InitShellEnvironment();
    controller.QuarnInitRuntime(argc, argv);
    Quarn::Application application;
    const int code = application.Run(controller, shell.pollEvents);
    if (options.timings)
    {
        const double firstFrame = engine.Timings().firstFrame;
        const auto stamp = processStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(firstFrame));
        std::printf("%s (first frame at monotonic %lld ns)\n", engine.FormatTimings().c_str(),
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(stamp.time_since_epoch()).count()));
    }
    return code;
}
