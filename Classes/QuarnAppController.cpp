#include "Classes/QuarnAppController.h"
#include "Runtime/Audio/AudioModule.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/ShellBridge.h"
#include "Classes/Quarn/SplashScreen.h"
#include "Classes/Quarn/SystemLog.h"
#include "Classes/Quarn/LocalNotifications.h"
#include "Classes/Quarn/MoviePlayer.h"
#include "Classes/Quarn/iPhoneWWW.h"
#include "Classes/UI/Keyboard.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Platform/CoreMotion/MotionManager.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace Quarn
{
namespace
{
QuarnAppController* g_Controller = nullptr;
// A read-only constant of the program, printed as the module-registration marker.
const int kRegisteredModulesMarker = 0x51524E;

// Engine key codes for the keys the player reads from the keyboard: printable ASCII keys keep
// their codes; arrows, escape and the like have their own.
int EngineKeyCode(SDL_Keycode key)
{
    if (key > 0 && key < 128)
        return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : static_cast<int>(key);
    switch (key)
    {
    case SDLK_UP: return 273;
    case SDLK_DOWN: return 274;
    case SDLK_RIGHT: return 275;
    case SDLK_LEFT: return 276;
    default: return 0;
    }
}
// The lifecycle's log lines reach the output as they happen (also when it is a file or a
// pipe), so that whoever watches the run sees each step in time.
void LogLifecycle(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}
} // namespace

bool IsVersionAtLeast(const std::string& version, const std::string& minimum)
{
    // Compares dot-separated numbers in turn, as a numeric search does ("10.0" > "9.3").
    std::istringstream a(version), b(minimum);
    while (a.good() || b.good())
    {
        long x = 0, y = 0;
        std::string part;
        if (std::getline(a, part, '.'))
            x = std::strtol(part.c_str(), nullptr, 10);
        if (std::getline(b, part, '.'))
            y = std::strtol(part.c_str(), nullptr, 10);
        if (x != y)
            return x > y;
    }
    return true;
}

bool ShouldLogToSystemLog(FILE* out)
{
    std::fputc('\n', out);
    return std::ftell(out) < 0;
}

void QueryRenderingResolution(int targetResolution, int generation, float screenW, float screenH, int& width, int& height)
{
    float s = 1.0f;
    switch (targetResolution)
    {
    case 3: s = generation == 8 ? 0.6f : generation == 7 ? 0.5f : 0.75f; break;
    case 4: s = generation == 8 ? 0.8f : generation == 7 ? 0.75f : 1.0f; break;
    case 5: width = 320, height = 480; return;
    case 6: width = 640, height = 960; return;
    case 7: width = 768, height = 1024; return;
    default: break;
    }
    width = static_cast<int>(screenW * s);
    height = static_cast<int>(screenH * s);
}

int ClampTargetFrameRate(int rate)
{
    if (rate <= 0)
        return 30;
    return rate > 60 ? 60 : rate;
}

QuarnAppController::QuarnAppController(IEngineHooks& engine, ShellOptions options)
    : m_Engine(engine), m_Options(std::move(options)),
      m_Touches(TouchInput::Host{&engine.Input(), nullptr,
                                 [](int& w, int& h) {
                                     const ::ScreenManager* screen = GetScreenManagerPtr();
                                     w = screen ? screen->GetWidth() : 0;
                                     h = screen ? screen->GetHeight() : 0;
                                 },
                                 [this] { m_Motion.QuarnUpdateJoysticks(); }}),
      m_Motion(MotionInput::Host{&m_Touches, &engine.Input(), [this] { return m_Orientation.GetContentOrientation(); }}),
      m_Orientation(OrientationState::Host{[this](int o) {
                                               // The frames queued so far finish in the orientation they were drawn in.
                                               if (m_EngineStarted)
                                                   m_Engine.FinishRendering();
                                               onForcedOrientation(o);
                                           },
                                           // The window is the device, and the interface already shows the
                                           // orientation it is held in: there is no rotation to attempt.
                                           nullptr})
{
    m_DisplayHost.screenshotPending = [this] { return m_Engine.IsScreenshotPending(); };
    m_DisplayHost.captureScreenshot = [this] { m_Engine.CaptureScreenshot(); };
    m_DisplayHost.blitToBackbuffer = [this](unsigned texture, int tw, int th, int sw, int sh) { m_Engine.BlitToBackbuffer(texture, tw, th, sw, sh); };
    // Each resolved frame, after its screenshot and before its copy to the layer.
    m_DisplayHost.frameResolved = [this] {
        NotifyRenderDelegate(ListenerSelector::onFrameResolved, [](RenderPluginDelegate& d) { d.onFrameResolved(); });
    };
    if (m_Options.timeline)
    {
        m_Timeline = *m_Options.timeline;
        m_HaveTimeline = true;
    }
    g_Controller = this;
    InstallScreenManagerHost();
    InstallScriptPlatformServices();
    SetTargetFrameRateListener(Quarn::UpdateDisplayLinkInterval);
}

void QuarnAppController::InstallScreenManagerHost()
{
    // The device's limits are known once it exists; until then no size is refused for them.
    EnsureShellScreenManager().SetHost(ShellScreenManager::Host{
        [] { return !IsGfxDeviceCreated() || gGraphicsCaps.npotRenderTextureSupport != kNPOTNone; },
        [this](int width, int height) { m_Engine.SetWindowRect(width, height); }, GetAllowScreenSleep, SetAllowScreenSleep,
        [] { return GetScreenDPI(1.0f); }, [] { return IsGfxDeviceCreated() ? gGraphicsCaps.maxRenderTextureSize : 0; }});
}

QuarnAppController::~QuarnAppController()
{
    m_Motion.QuarnReleaseMotion();
    // The launch views go with the controller, while the GL context still exists (the
    // launch set-up's TearDownLaunchViews).
    m_Indicator.DismissLoadingIndicator();
    RemoveSplash();
    SetTargetFrameRateListener(nullptr);
    if (GetShellScreenManager())
        DestroyScreenManager();
    if (g_Controller == this)
        g_Controller = nullptr;
}

QuarnAppController* QuarnAppController::Shared() { return g_Controller; }

ShellEnvironment QuarnAppController::InitShellEnvironment()
{
    const std::string version = GetSystemVersion();
    m_Environment.osAtLeast42 = IsVersionAtLeast(version, "4.2");
    m_Environment.osAtLeast50 = IsVersionAtLeast(version, "5.0");
    m_Environment.osAtLeast60 = IsVersionAtLeast(version, "6.0");
    m_Environment.osAtLeast70 = IsVersionAtLeast(version, "7.0");
    m_Environment.logToSystemLog = ShouldLogToSystemLog(stdout);
    if (m_Environment.logToSystemLog)
        m_Engine.SetLogPrintCallback(LogToSystemLog);
    // The game-controller probe happens when the engine starts, once SDL is up.
    return m_Environment;
}

int QuarnAppController::QuarnInitRuntime(int argc, char** argv)
{
    m_Engine.InitializeRuntimeOnce();
    m_Engine.SetCommandLineArguments(argc, argv);
    m_Engine.RegisterMonoModulesAndSymbols();
    // The platform's NSLog writes to the standard error stream.
    std::fprintf(stderr, "-> registered mono modules %p\n", static_cast<const void*>(&kRegisteredModulesMarker));
    return 1;
}

void QuarnAppController::Exit(int code)
{
    m_Exited = true;
    if (m_Application)
        m_Application->Exit(code);
    else
        std::exit(code);
}

// The start-up steps' failure lines keep their spelling ("intialization"): the lines are the
// system's own, which logs and tests read as they stand.
void QuarnAppController::FailStartup(const char* message)
{
    PrintToConsole("   %s\n", message);
    Exit(1);
}

bool QuarnAppController::DidFinishLaunching(Application& application)
{
    m_Application = &application;
    LogLifecycle("-> applicationDidFinishLaunching()");
    // A program started from the command line has no launch options: no local notification
    // under UIApplicationLaunchOptionsLocalNotificationKey, nothing for the install-tracking
    // client's launch hook (which does nothing here). The window is the device: there are no
    // device orientation notifications to begin.
    UIScreen fallback;
    fallback.bounds = {0, 0, static_cast<float>(m_Options.width), static_cast<float>(m_Options.height)};
    // The device's own screen is the player's window (or the headless surface). Its view is
    // made with the display (createView:showRightAway: with the engine view's initQuarnView)
    // and shown once its context exists.
    m_Displays = std::make_unique<DisplayManager>(std::vector<UIScreen>{fallback});
    m_TouchSource = std::make_unique<TouchEventSource>(m_Touches, &m_Displays->MainDisplay().View());
    m_Touches.SetEngineView(&m_Displays->MainDisplay().View());
    // Launch views: a loading indicator when the player settings ask for one.
    m_Indicator.PresentLoadingIndicator(&m_Displays->MainDisplay().View(), m_Engine.PlayerSettings().iosShowActivityIndicatorOnLoading);
    if (!KeyboardDelegate::Existing())
        KeyboardDelegate::Initialize();
    KeyboardDelegate::Instance().SetEngineView(&m_Displays->MainDisplay().View());
    // Downloads are the platform's web connections, moved on once per turn of the loop.
    InstallWWWFactory();
    application.AddRunLoopSource([] {
        PollWWWConnections();
        return GetRunningWWWConnectionCount() > 0;
    });
    // Local notifications that come due while the application runs reach it as on a device.
    application.AddRunLoopSource([this] {
        LocalNotificationSchedule::Shared().DeliverDue(LocalNotificationSchedule::Now(),
                                                        [this](const UILocalNotification& n) { DidReceiveLocalNotification(n); });
        UpdateCurrentMovie();
        return false;
    });
    preStartQuarn();
    // performSelector:withObject:afterDelay: with delay 0: after launching has returned.
    application.PostNextTurn([this] { startQuarn(); });
    return true;
}

void QuarnAppController::startQuarn()
{
    if (!QuarnInitApplication())
        return;
    // The scripts' display list (updateDisplayListInQuarn) is rebuilt by the engine as soon
    // as it has started without graphics, once its display class exists.
    SyncOrientationWithSplash();
    QuarnLoadApplication();
    m_EngineStarted = true;
    // A start refused while the first level loads (an unknown --scene) ends before any frame.
    if (m_Engine.QuitRequested() && m_Engine.QuitExitCode() != 0)
    {
        const int code = m_Engine.QuitExitCode();
        QuarnCleanup();
        Exit(code);
        return;
    }
    FinishEngineStartup();
    if (m_Exited)
        return;
    // A scripted timeline's frames are of fixed time in a window as well (the player makes
    // them so): the window's swap, which waits for the display's refresh, paces them. The
    // frame clock stands for displayLinkWithTarget:selector: with repaintDisplayLink, its
    // SetFrameInterval for setFrameInterval:, and attaching it to the run loop for adding it in
    // NSRunLoopCommonModes; it is never stopped.
    m_Link = std::make_unique<DisplayLink>(m_Options.headless || m_HaveTimeline ? FrameClockMode::kFixedStep : FrameClockMode::kSleep);
    m_Link->SetFrameInterval(StartupFrameInterval(m_Engine.GetTargetFrameRate()));
    if (m_Application)
        m_Application->AttachDisplayLink(m_Link.get(), [this] { repaintDisplayLink(); });
}

void QuarnAppController::FinishEngineStartup()
{
    m_Indicator.DismissLoadingIndicator();
    RemoveSplash();
    SyncOrientationWithController(WindowInterfaceOrientation());
    recreateGLESSurface();
    m_PresentSuppressed = true;
    QuarnPlayerLoop();
    m_PresentSuppressed = false;
    if (m_Exited)
        return;
    repaint();
}

void QuarnAppController::SyncOrientationWithSplash()
{
    const SplashScreenController* splash = SplashScreenController::Instance();
    SyncOrientationWithController(splash ? splash->InterfaceOrientation() : WindowInterfaceOrientation());
}

void QuarnAppController::ShowSplash()
{
    DisplayConnection& main = m_Displays->MainDisplay();
    SplashDevice device;
    device.bundlePath = m_Options.bundlePath;
    device.isPad = GetHardwareModel().rfind("iPad", 0) == 0;
    device.screenBounds = main.Screen().bounds;
    device.scale = main.Screen().scale;
    device.orientations = SplashOrientations::FromAutorotateMask(m_Engine.PlayerSettings().allowedAutorotateMask);
    SplashScreen* view = CreateSplashController(device, WindowInterfaceOrientation()).View();
    if (!view->HasImage() || !main.HasContext())
        return;
    // The splash covers the layer itself (not a lower-resolution target) and is shown at once;
    // the engine's first presented frame replaces it.
    const QuarnRenderingSurface& s = main.Surface();
    glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB);
    if (view->Draw(static_cast<int>(s.systemW), static_cast<int>(s.systemH)))
        main.Context()->Present();
}

void QuarnAppController::SyncOrientationWithController(int interfaceOrientation)
{
    const int o = InterfaceToEngineOrientation(interfaceOrientation);
    m_Orientation.SetContentOrientation(o);
    Screen().SetScreenOrientation(o);
    m_Orientation.ForceContentOrientation(o);
}

int QuarnAppController::WindowInterfaceOrientation() const
{
    // The window is the device: held in landscape when it is wider than tall.
    if (!m_Displays)
        return kPortrait;
    const Rect& b = m_Displays->MainDisplay().View().bounds;
    return b.width > b.height ? kLandscapeRight : kPortrait;
}

void QuarnAppController::onForcedOrientation(int o)
{
    if (!m_Displays)
        return;
    // The window keeps its shape: the engine view takes the orientation's rotation, and the
    // screen manager the orientation (which orders its width and height).
    NotifyRenderDelegate(ListenerSelector::onOrientationChange, [&](RenderPluginDelegate& d) { d.onOrientationChange(o); });
    KeyboardDelegate::StartReorientation();
    m_Displays->MainDisplay().View().rotation = OrientationRotation(o);
    Screen().SetScreenOrientation(o);
    KeyboardDelegate::FinishReorientation();
    if (m_RecreateView)
    {
        recreateGLESSurface();
        QuarnPlayerLoop();
    }
}

bool QuarnAppController::QuarnInitApplication()
{
    const std::string appPath = m_Options.bundlePath;
    const std::string dataPath = m_Options.dataPath.empty() ? appPath + "/Data" : m_Options.dataPath;
    const std::string managedPath = dataPath + "/Managed";
    if (!m_Engine.InitializeScripting(managedPath))
    {
        FailStartup("mono intialization failed");
        return false;
    }
    if (!m_Engine.PlayerInitEngineNoGraphics(dataPath, appPath))
    {
        FailStartup("engine intialization failed");
        return false;
    }
    const ShellPlayerSettings settings = m_Engine.PlayerSettings();
    // The engine start may have made its own screen manager: the shell's takes its place.
    InstallScreenManagerHost();
    Screen().SetAllowedAutorotateMask(settings.allowedAutorotateMask);
    if (settings.defaultScreenOrientation == 4)
        Screen().SetRequestedOrientation(kAutoRotation);
    else
        Screen().SetRequestedOrientationFromDefault(settings.defaultScreenOrientation);
    if (!CreateMainDisplayGfxDevice())
    {
        FailStartup("gfx device intialization failed");
        return false;
    }
    OnMainDisplayInited();
    if (!m_Engine.PlayerInitEngineGraphics())
    {
        FailStartup("gfx intialization failed");
        return false;
    }
    static SdlGameControllers* controllers = nullptr;
    if (!m_Options.headless && !controllers)
        controllers = new SdlGameControllers(); // lives as long as the process, like the framework
    m_Motion.QuarnProbeGameController(controllers && controllers->Available() ? controllers : nullptr);
    m_Motion.QuarnInitMotion(settings.accelerometerFrequency, m_Options.headless ? nullptr : std::make_unique<MotionManager>());
    m_Touches.InitTouchInput();
    return true;
}

bool QuarnAppController::InitMainDisplaySurface(int& width, int& height, int& apiLevel)
{
    DisplayConnection& main = m_Displays->MainDisplay();
    GLContextOptions gl;
    gl.headless = m_Options.headless;
    gl.width = m_Options.width;
    gl.height = m_Options.height;
    std::string error;
    if (!main.createContext(gl, error))
    {
        if (gl.headless)
            std::printf("QuarnPlayer: OpenGL ES 2.0 could not start headless: %s\n", error.c_str());
        else
            std::printf("QuarnPlayer: OpenGL ES 2.0 could not start on the %s: %s\n", GLContext::DisplayName().c_str(), error.c_str());
        return false;
    }
    std::printf("OpenGL ES started %s: %s, %s\n", main.Context()->IsHeadless() ? "headless" : "in a window",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    std::fflush(stdout);
    float sw, sh;
    main.ScreenSize(sw, sh);
    QueryRenderingResolution(m_Engine.PlayerSettings().targetResolution, QueryIOSDeviceGeneration(), sw, sh, width, height);
    apiLevel = 2; // the context is always OpenGL ES 2.0
    return true;
}

bool QuarnAppController::CreateMainDisplayGfxDevice()
{
    DisplayConnection& main = m_Displays->MainDisplay();
    if (!m_Options.draws)
    {
        // The screen keeps its size for the scripts; nothing is ever drawn on it.
        float sw, sh;
        main.ScreenSize(sw, sh);
        int w = 0, h = 0;
        QueryRenderingResolution(m_Engine.PlayerSettings().targetResolution, QueryIOSDeviceGeneration(), sw, sh, w, h);
        QuarnSetScreenSize(w, h);
        return true;
    }
    // A context that cannot be made yields no device, as one of another API does.
    int w = 0, h = 0, apiLevel = 0;
    if (!InitMainDisplaySurface(w, h, apiLevel))
        return false;
    QuarnSetScreenSize(w, h);
    m_Engine.SetWindowRect(w, h);
    return m_Engine.CreateGfxDevice(apiLevel);
}

void QuarnAppController::QuarnSetScreenSize(int width, int height) { Screen().SetNativeResolution(width, height); }

void QuarnAppController::OnMainDisplayInited()
{
    m_MainDisplayInited = true;
    if (!m_Displays->MainDisplay().HasContext())
        return; // a run that draws nothing has no surface to build
    DetectGLESFeatures();
    QuarnRenderingSurface& s = m_Displays->MainDisplay().Surface();
    shouldAttachRenderDelegate();
    NotifyRenderDelegate(ListenerSelector::mainDisplayInited, [&](RenderPluginDelegate& d) { d.mainDisplayInited(&s); });
    recreateGLESSurface(); // the first surface
    ShowSplash();
    s.allowScreenshot = true;
    m_Displays->MainDisplay().BindRenderFramebuffer(m_DisplayHost);
    glViewport(0, 0, static_cast<GLsizei>(s.targetW), static_cast<GLsizei>(s.targetH));
}

void QuarnAppController::QuarnLoadApplication()
{
    m_Engine.LoadFirstLevel();
    m_Engine.StartFrameStatistics();
}

void QuarnAppController::QuarnPlayerLoop()
{
    if (m_Exited || m_Engine.GetPlayerPause() != 0)
        return;
    m_Engine.PlayerLoop();
    // A headless run's sound advances with its display link: one tick of audio per frame.
    if (m_Link && m_Link->Mode() == FrameClockMode::kFixedStep)
        MixHeadlessAudioFrame(m_Link->TickDuration());
    if (m_Engine.QuitRequested())
    {
        const int code = m_Engine.QuitExitCode();
        QuarnCleanup();
        Exit(code);
    }
    else if (m_Engine.FrameLimitReached())
        Terminate();
}

void QuarnAppController::Terminate()
{
    if (m_Application)
        m_Application->Dispatch(LifecycleEvent::kTerminate);
    else
    {
        QuarnCleanup();
        Exit(0);
    }
}

void QuarnAppController::QuarnUpdateInputState()
{
    if (m_Exited || m_Engine.GetPlayerPause() != 0)
        return;
    // The timeline's frame N is the player's N-th presented frame (the start-up frames read no
    // input: their events come with the first input update).
    const int rendered = m_Engine.RenderedFrames();
    m_InputFrame = rendered >= 0 ? rendered + 1 : m_InputFrame + 1;
    if (m_HaveTimeline && m_TouchSource)
    {
        TimelineHost host;
        host.loadedLevelNames = [this] { return m_Engine.LoadedLevelNames(); };
        host.saveFrame = [this](const std::string& path) { m_Engine.SaveFrameAs(path); };
        host.resize = [this](int w, int h) { ResizeWindow(w, h); };
        m_Timeline.Deliver(m_InputFrame, m_Link ? m_Link->TickDuration() * static_cast<double>(m_InputFrame) : 0.0, *m_TouchSource,
                           m_Engine.Input(), &host);
    }
    m_Motion.QuarnUpdateMotion(MonotonicSeconds());
    m_Touches.UpdateTouchInput();
}

void QuarnAppController::QuarnPause(int pause)
{
    m_Engine.SetPlayerPause(pause ? 2 : 0);
    m_Engine.SyncPlayerPrefs();
}

void QuarnAppController::QuarnCleanup()
{
    if (m_CleanedUp)
        return;
    m_CleanedUp = true;
    m_Engine.PlayerCleanup();
    m_Touches.ShutdownTouchInput();
    m_Engine.CleanupRuntimeOnce();
}

int QuarnAppController::QuarnGetTargetFrameRate() { return ClampTargetFrameRate(m_Engine.GetTargetFrameRate()); }

void QuarnAppController::UpdateDisplayLinkInterval(int targetFrameRate)
{
    if (m_Link)
        m_Link->SetFrameInterval(RunningFrameInterval(targetFrameRate));
}

void QuarnAppController::QuarnPresentFrame()
{
    if (m_PresentSuppressed || m_Paused || !m_Displays)
        return;
    m_Displays->MainDisplay().present(m_DisplayHost);
    ++m_Presented;
    if (m_ResizedAt >= 0)
    {
        m_ResizeToFrame = MonotonicSeconds() - m_ResizedAt;
        m_ResizedAt = -1;
    }
}

void QuarnAppController::repaint()
{
    if (!m_Displays)
        return;
    // The one GL context of the process is always current, so there is no context to change
    // and restore around the frame (GLESContextScope).
    DisplayConnection& main = m_Displays->MainDisplay();
    main.BindRenderFramebuffer(m_DisplayHost);
    if (Screen().GetOrientationSettingsChanged())
    {
        m_Orientation.MarkAutorotationChanged();
        Screen().ClearOrientationSettingsChanged();
    }
    m_Orientation.ApplyRequestedOrientation(Screen());
    recreateGLESSurfaceIfNeeded();
    QuarnUpdateInputState();
    QuarnPlayerLoop();
}

void QuarnAppController::repaintDisplayLink()
{
    if (m_Paused || m_Exited)
        return;
    repaint();
    if (m_Exited)
        return;
    m_Displays->presentAllButMain(m_DisplayHost);
    m_Displays->MainDisplay().BindRenderFramebuffer(m_DisplayHost);
}

void QuarnAppController::recreateGLESSurfaceIfNeeded()
{
    const ShellPlayerSettings settings = m_Engine.PlayerSettings();
    bool hasQuality = false;
    const int aa = m_Engine.QualityAntiAliasing(hasQuality);
    const int samples = hasQuality ? std::clamp(aa, 0, 4) : 0;
    if (!m_Displays->MainDisplay().HasContext())
        return; // no surface to match the settings
    const QuarnRenderingSurface& s = m_Displays->MainDisplay().Surface();
    const bool same = s.use32bitColor == settings.use32BitDisplayBuffer && s.use24bitDepth == settings.use24BitDepthBuffer &&
                      static_cast<int>(s.targetW) == Screen().GetWidth() && static_cast<int>(s.targetH) == Screen().GetHeight() &&
                      (!GetGLESFeatures().multisample || s.msaaSamples == samples);
    if (!same || m_RecreateView)
        recreateGLESSurface();
}

void QuarnAppController::recreateGLESSurface()
{
    if (m_MainDisplayInited)
    {
        const ShellPlayerSettings settings = m_Engine.PlayerSettings();
        bool hasQuality = false;
        const int aa = m_Engine.QualityAntiAliasing(hasQuality);
        RenderingSurfaceParams p;
        p.msaaSamples = hasQuality ? std::clamp(aa, 0, 4) : 0;
        p.targetW = Screen().GetWidth();
        p.targetH = Screen().GetHeight();
        p.use32bitColor = settings.use32BitDisplayBuffer;
        p.use24bitDepth = settings.use24BitDepthBuffer;
        p.useCVTextureCache = false;
        DisplayConnection& main = m_Displays->MainDisplay();
        NotifyRenderDelegate(ListenerSelector::onBeforeMainDisplaySurfaceRecreate,
                             [&](RenderPluginDelegate& d) { d.onBeforeMainDisplaySurfaceRecreate(&p); });
        main.recreateSurface(p, m_DisplayHost);
        NotifyRenderDelegate(ListenerSelector::onAfterMainDisplaySurfaceRecreate,
                             [](RenderPluginDelegate& d) { d.onAfterMainDisplaySurfaceRecreate(); });
        if (m_EngineStarted)
        {
            m_PresentSuppressed = true;
            main.BindRenderFramebuffer(m_DisplayHost);
            QuarnPlayerLoop();
            m_Engine.FinishRendering();
            m_PresentSuppressed = false;
        }
    }
    m_RecreateView = false;
}

namespace
{
void PostFromDelegate(const char* name, std::map<std::string, std::string> userInfo)
{
    Notification n;
    n.name = name;
    n.object = QuarnAppController::Shared();
    n.userInfo = std::move(userInfo);
    NotificationCenter::Default().Post(n);
}
} // namespace

void QuarnAppController::DidReceiveLocalNotification(const std::string& notification)
{
    UILocalNotification record;
    record.alertBody = notification;
    DidReceiveLocalNotification(record);
}

void QuarnAppController::DidReceiveLocalNotification(const UILocalNotification& notification)
{
    std::map<std::string, std::string> info{{"notification", notification.alertBody.value_or("")}};
    if (notification.alertAction)
        info["alertAction"] = *notification.alertAction;
    PostFromDelegate("kQuarnDidReceiveLocalNotification", std::move(info));
    AddReceivedLocalNotification(notification);
}

std::vector<std::string> QuarnAppController::ReceivedLocalNotifications() const
{
    std::vector<std::string> bodies;
    for (const UILocalNotification* notification : GetReceivedLocalNotifications())
        bodies.push_back(notification->alertBody.value_or(""));
    return bodies;
}

void QuarnAppController::DidReceiveRemoteNotification(const std::map<std::string, std::string>& payload)
{
    PostFromDelegate("kQuarnDidReceiveRemoteNotification", payload);
}

void QuarnAppController::DidRegisterForRemoteNotifications(const std::string& deviceToken)
{
    PostFromDelegate("kQuarnDidRegisterForRemoteNotificationsWithDeviceToken", {{"deviceToken", deviceToken}});
}

void QuarnAppController::DidFailToRegisterForRemoteNotifications(const std::string& error)
{
    PostFromDelegate("kQuarnDidFailToRegisterForRemoteNotificationsWithError", {{"error", error}});
}

bool QuarnAppController::OpenURL(const char* url, const char* sourceApplication, const char* annotation)
{
    std::map<std::string, std::string> info;
    if (url)
        info["url"] = url;
    if (sourceApplication)
        info["sourceApplication"] = sourceApplication;
    if (annotation)
        info["annotation"] = annotation;
    PostFromDelegate("kQuarnOnOpenURL", std::move(info));
    return true;
}

void QuarnAppController::DidEnterBackground() { LogLifecycle("-> applicationDidEnterBackground()"); }

void QuarnAppController::WillEnterForeground()
{
    LogLifecycle("-> applicationWillEnterForeground()");
    if (m_Displays)
        recreateGLESSurfaceIfNeeded();
}

void QuarnAppController::DidBecomeActive()
{
    LogLifecycle("-> applicationDidBecomeActive()");
    // The render delegate hears the four lifecycle events as well (here, on resigning, on a
    // memory warning and on terminating): they are what the array delegate's forwarders
    // (onDidBecomeActive and the others) pass on to its elements.
    NotifyRenderDelegate(ListenerSelector::onDidBecomeActive, [&](RenderPluginDelegate& d) { d.onDidBecomeActive(); });
    if (m_Paused)
        QuarnPause(0);
    m_Paused = false;
}

void QuarnAppController::WillResignActive()
{
    LogLifecycle("-> applicationWillResignActive()");
    // The movie stops before the pause: its view's going resumes the player, and the pause
    // after it holds the player paused while the application is inactive (the other way
    // round, the movie would set the player running again behind the pause).
    StopCurrentMovie();
    NotifyRenderDelegate(ListenerSelector::onWillResignActive, [&](RenderPluginDelegate& d) { d.onWillResignActive(); });
    QuarnPause(1);
    m_Paused = true;
}

void QuarnAppController::DidReceiveMemoryWarning()
{
    LogLifecycle("WARNING -> applicationDidReceiveMemoryWarning()");
    NotifyRenderDelegate(ListenerSelector::onDidReceiveMemoryWarning, [](RenderPluginDelegate& d) { d.onDidReceiveMemoryWarning(); });
}

void QuarnAppController::WillTerminate()
{
    LogLifecycle("-> applicationWillTerminate()");
    NotifyRenderDelegate(ListenerSelector::onWillTerminate, [&](RenderPluginDelegate& d) { d.onWillTerminate(); });
    QuarnCleanup();
    // The run loop stops once the current callback returns; nothing of the engine runs again.
    m_Exited = true;
}

void QuarnAppController::HandleEvent(const SDL_Event& e)
{
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && m_Displays)
    {
        ViewSizeChanged(e.window.data1, e.window.data2);
        return;
    }
    // While the on-screen keyboard is up, typing is its.
    if (KeyboardKit::Shared().HandleEvent(e))
        return;
    HandleInputEvent(e);
}

void QuarnAppController::ResizeWindow(int width, int height)
{
    if (!m_Displays || !m_Displays->MainDisplay().HasContext())
        return;
    // A window is resized as the user would; its size-changed event re-lays the view. A headless
    // surface has no window: its view changes at once.
    GLContext* context = m_Displays->MainDisplay().Context();
    if (SDL_Window* window = context->Window())
        SDL_SetWindowSize(window, width, height);
    else if (context->ResizeHeadless(width, height))
        ViewSizeChanged(width, height);
    else
        std::printf("The headless surface could not take the size %dx%d: %s\n", width, height, context->Error().c_str());
}

void QuarnAppController::ViewSizeChanged(int width, int height)
{
    // The view's layout: a new size re-creates the surface at the next check.
    UIView& view = m_Displays->MainDisplay().View();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (w != view.bounds.width || h != view.bounds.height)
    {
        view.bounds.width = view.frame.width = w;
        view.bounds.height = view.frame.height = h;
        m_ResizedAt = MonotonicSeconds();
        // The screen is the window: the scripts see its new size from the next frame on,
        // and a window whose aspect turned over is the device held the other way.
        if (m_EngineStarted)
        {
            float sw, sh;
            m_Displays->MainDisplay().ScreenSize(sw, sh);
            int rw = 0, rh = 0;
            QueryRenderingResolution(m_Engine.PlayerSettings().targetResolution, QueryIOSDeviceGeneration(), sw, sh, rw, rh);
            QuarnSetScreenSize(rw, rh);
            SyncOrientationWithController(WindowInterfaceOrientation());
        }
        m_RecreateView = true;
    }
}

void QuarnAppController::HandleInputEvent(const SDL_Event& e)
{
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
    {
        if (e.key.repeat)
            return;
        const int key = EngineKeyCode(e.key.keysym.sym);
        if (key)
            m_Engine.Input().SetKeyState(key, e.type == SDL_KEYDOWN);
        return;
    }
    if (m_TouchSource && m_Displays)
    {
        const UIView& view = m_Displays->MainDisplay().View();
        m_TouchSource->HandleEvent(e, view.bounds.width, view.bounds.height);
    }
}

void QuarnPresentFrame()
{
    if (g_Controller)
        g_Controller->QuarnPresentFrame();
}

void UpdateDisplayLinkInterval(int targetFrameRate)
{
    if (g_Controller)
        g_Controller->UpdateDisplayLinkInterval(targetFrameRate);
}
} // namespace Quarn
