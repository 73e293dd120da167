// The player's entry: parses the command line, then runs the shell's start-up sequence with
// the player's own engine steps (the scripting host's start-up, and the engine's player loop
// with frames that clear the screen) until the requested number of frames has run or the
// window is closed.
#include "Classes/PlayerOptions.h"
#include "Classes/Quarn/InputTimeline.h"
#include "Classes/Quarn/ScriptMessages.h"
#include "Classes/QuarnAppController.h"
#include "Platform/EAGL/GLContext.h"
#include "Platform/Foundation/Folders.h"
#include "Platform/UIKit/Application.h"
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/Screenshot.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ManagedTestRunner.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The colour every frame is cleared to.
constexpr float kClearColor[4] = {0.125f, 0.25f, 0.5f, 1.0f};

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SaveFrame(int width, int height, const std::string& path)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::string error;
    if (!WriteScreenshotPng(path, pixels.data(), width, height, error))
    {
        std::fprintf(stderr, "Could not save the screenshot: %s\n", error.c_str());
        return false;
    }
    std::error_code ec;
    const std::filesystem::path shown = std::filesystem::absolute(path, ec);
    std::printf("Saved the last frame to %s\n", ec ? path.c_str() : shown.c_str());
    return true;
}
// Whether StartScripting brought the object model up (StopScripting takes it down once).
bool s_ScriptingStarted = false;

// Starts the managed runtime on the bundle's Managed folder and loads the assemblies in
// entry order (entry 0 the engine module; entry 1 is never loaded; entries from 2 on when
// their file exists) through a Mono manager made from code, an engine object in global
// manager slot 5, so the object model comes up first with the manager's class.
bool StartScripting(const std::string& dataDir, std::vector<std::string> assemblyNames, MonoManager*& manager, std::string& error)
{
    s_ScriptingStarted = true;
    InitializeMainThreadID();
    RunStaticInitCallbacks();
    RegisterClassCallbacks_MonoManager();
    InitializeAllClasses();
    SetScriptingCurrentDirectory(dataDir);
    const std::string managed = dataDir + "/Managed";
    if (!InitializeScripting({managed}, managed, &RegisterAllInternalCalls_QuarnEngine))
    {
        error = "mono intialization failed";
        return false;
    }
    InstallScriptingObjectModelHooks();
    manager = CreateMonoManagerFromCode(std::move(assemblyNames));
    if (!manager->ReloadAssembly())
    {
        error = "the engine module " + managed + "/" + manager->GetAssemblyNames()[0] + " could not be loaded";
        return false;
    }
    return true;
}

void StopScripting(MonoManager*& manager)
{
    if (!s_ScriptingStarted)
        return;
    s_ScriptingStarted = false;
    DestroySingleObject(manager);
    manager = nullptr;
    RemoveScriptingObjectModelHooks();
    CleanupScripting();
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
}

// --run-tests: one runtime for one test assembly, then exit.
int RunTests(const std::string& dataDir, const std::string& assembly)
{
    MonoManager* manager = nullptr;
    std::string error;
    if (!StartScripting(dataDir, {"QuarnEngine.dll", "", assembly}, manager, error))
    {
        std::fprintf(stderr, "QuarnPlayer: the Mono runtime could not start: %s\n", error.c_str());
        StopScripting(manager);
        return 1;
    }
    MonoImage* image = manager->GetAssemblyImage(2);
    if (!image)
    {
        std::fprintf(stderr, "QuarnPlayer: the test assembly %s/Managed/%s could not be loaded\n", dataDir.c_str(), assembly.c_str());
        StopScripting(manager);
        return 1;
    }
    const ManagedTestCounts counts = RunManagedTests(image);
    std::printf("%d passed, %d failed\n", counts.passed, counts.failed);
    std::fflush(stdout);
    StopScripting(manager);
    // A test assembly in which nothing ran is a failed run too.
    return counts.failed == 0 && counts.passed > 0 ? 0 : 1;
}

// The player's engine steps until the engine's own take their place: the scripting host's
// start-up, and the engine's player loop, whose render phase clears the frame.
class PlayerEngine : public Quarn::IEngineHooks, private PlayerLoopDevice, private PlayerLoopPhases
{
public:
    PlayerEngine(int frames, std::string screenshot) : m_Frames(frames), m_Screenshot(std::move(screenshot)) {}

    bool InitializeScripting(const std::string& managedPath) override
    {
        // Until the first data file names them, the assemblies are the engine module and the
        // game's script modules.
        const std::string dataDir = managedPath.substr(0, managedPath.rfind('/'));
        std::string error;
        if (!StartScripting(dataDir, {"QuarnEngine.dll", "", "Assembly-CSharp-firstpass.dll", "Assembly-CSharp.dll"}, m_Scripting,
                            error))
        {
            std::printf("QuarnPlayer: the Mono runtime could not start: %s\n", error.c_str());
            StopScripting(m_Scripting);
            return false;
        }
        std::printf("Mono runtime started\n");
        return true;
    }

    void PlayerLoop() override
    {
        PlayerLoopContext context;
        context.time = &m_Time;
        context.input = &m_EngineInput;
        context.screen = GetScreenManagerPtr();
        context.device = this;
        context.phases = this;
        SetPlayerLoopContext(context);
        ::PlayerLoop();
    }

    bool QuitRequested() override { return m_EngineInput.GetShouldQuit(); }

    void PlayerCleanup() override
    {
        std::printf("Ran %d frames\n", m_Frame);
        StopScripting(m_Scripting);
    }

private:
    // The render phase: clear, count, and at the last frame save it and ask to quit.
    void RenderCameras() override
    {
        const Quarn::RenderingSurface& s = Quarn::QuarnAppController::Shared()->Displays()->MainDisplay().Surface();
        const int w = static_cast<int>(s.targetW), h = static_cast<int>(s.targetH);
        glViewport(0, 0, w, h);
        glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ++m_Frame;
        if (m_Frames >= 0 && m_Frame >= m_Frames)
        {
            if (!m_Screenshot.empty())
                SaveFrame(w, h, m_Screenshot);
            m_EngineInput.SetShouldQuit(true);
        }
    }
    void SendQueuedScriptMessages() override { Quarn::SendQueuedScriptMessages(Quarn::GetScriptMessageQueue(), m_Receiver); }

    // The device: always usable; presenting is the shell's.
    bool StateIsUsable() override { return true; }
    bool TryRecoverState() override { return true; }
    bool IsInsideFrame() override { return m_InsideFrame; }
    void BeginFrame() override { m_InsideFrame = true; }
    void FinishFrame() override { m_InsideFrame = false; }
    void PresentFrame() override { Quarn::QuarnPresentFrame(); }
    void ClearFrameCounters() override {}

    int m_Frames;
    std::string m_Screenshot;
    int m_Frame = 0;
    bool m_InsideFrame = false;
    TimeManager m_Time;
    MonoManager* m_Scripting = nullptr;
    Quarn::NativeScriptMessageReceiver m_Receiver;
};
} // namespace

int main(int argc, char** argv)
{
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

    PlayerEngine engine(frames, screenshot);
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
    return application.Run(controller, shell.pollEvents);
}
