/*
 * Builds an engine for one test assembly, drives it through a headless controller and the
 * application loop, and returns the captured standard output with the engine's exit code.
 */
#include "Classes/Tests/ManagedTestRun.h"

#include "Classes/Engine/EnginePlayer.h"
#include "Classes/PlayerOptions.h"
#include "Classes/QuarnAppController.h"
#include "Platform/UIKit/Application.h"

#include <gtest/gtest.h>

namespace Quarn::Testing
{
ManagedTestRun RunManagedTestAssembly(const std::string& dataFolder, const std::string& assembly)
{
    EnginePlayerOptions options;
    options.testAssembly = assembly;
    options.frames = kTestRunFrameLimit;
    EnginePlayer engine(options);
    ShellOptions shell;
    shell.headless = true;
    shell.bundlePath = dataFolder + "/..";
    shell.dataPath = dataFolder;
    ::testing::internal::CaptureStdout();
    {
        // The inner scope destroys the application and the controller before the capture ends, so
        // anything their teardown prints is kept.
        QuarnAppController controller(engine, shell);
        controller.QuarnInitRuntime(0, nullptr);
        Application app;
        app.Run(controller, false);
    }
    ManagedTestRun run;
    run.output = ::testing::internal::GetCapturedStdout();
    run.exitCode = engine.TestExitCode();
    return run;
}
} // namespace Quarn::Testing
