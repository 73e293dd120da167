// The application controller: the application delegate that builds the displays and views at
// launch, starts the engine on the next turn of the run loop, clocks every frame with the
// display link (input, player loop, present), and turns lifecycle events into engine pause,
// resume, surface re-creation and clean-up. Also the program's entry steps and the engine
// start-up sequence that it drives:
//
//   main -> InitShellEnvironment -> QuarnInitRuntime -> module registration -> run loop
//   -> DidFinishLaunching -> (next turn) StartQuarn -> QuarnInitApplication -> display list
//   -> orientation -> QuarnLoadApplication -> engine started -> first frame -> display link
#pragma once

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/EngineHooks.h"
#include "Classes/Quarn/InputTimeline.h"
#include "Classes/Quarn/MotionInput.h"
#include "Classes/Quarn/Orientation.h"
#include "Classes/Quarn/ShellScreenManager.h"
#include "Classes/Quarn/TouchEventSource.h"
#include "Classes/Quarn/TouchInput.h"
#include "Platform/QuartzCore/DisplayLink.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/LocalNotification.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quarn
{
struct ShellOptions
{
    std::string bundlePath;     // the application folder; data is "<bundle>/Data"
    std::string dataPath;       // when set, used instead of "<bundle>/Data"
    bool headless = true;
    int width = 640, height = 1136; // a portrait phone's screen, the player's default
    const InputTimeline* timeline = nullptr; // scripted input, or none
    bool pollEvents = false;    // read SDL's event queue
    // false: the run draws nothing (a board simulation): no GL context and no graphics device;
    // frames run through the same loop, their rendering phases find nothing to draw on.
    bool draws = true;
};

// The shell's environment flags.
struct ShellEnvironment
{
    bool osAtLeast42 = false, osAtLeast50 = false, osAtLeast60 = false, osAtLeast70 = false;
    bool logToSystemLog = false;
};

// Numeric comparison of dotted versions: whether `version` is at least `minimum`.
bool IsVersionAtLeast(const std::string& version, const std::string& minimum);
// Whether log lines also go to the system log: when the stream's position cannot be told
// (a terminal or a pipe), after writing one newline to it.
bool ShouldLogToSystemLog(FILE* out);
// The rendering size for the `targetResolution` setting on a device of generation G.
void QueryRenderingResolution(int targetResolution, int generation, float screenW, float screenH, int& width, int& height);
// The target frame rate clamped for the display link: 30 when not positive, at most 60.
int ClampTargetFrameRate(int rate);

class QuarnAppController : public ApplicationDelegate
{
public:
    QuarnAppController(IEngineHooks& engine, ShellOptions options);
    ~QuarnAppController() override;

    static QuarnAppController* Shared();

    // Entry steps before the run loop.
    ShellEnvironment InitShellEnvironment();
    int QuarnInitRuntime(int argc, char** argv);

    // ApplicationDelegate
    bool DidFinishLaunching(Application& application) override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    void HandleEvent(const SDL_Event& event) override;
    // Gives the window (or, headless, the view) a new size in pixels, as a user's resize does.
    void ResizeWindow(int width, int height);

    // Notification and URL events, republished through the notification centre with the
    // controller as the object.
    // A notification with that alert body.
    void DidReceiveLocalNotification(const std::string& notification);
    // Posted with its alert body under "notification" (and "alertAction" when set), and kept
    // in the received list that scripts empty.
    void DidReceiveLocalNotification(const UILocalNotification& notification);
    void DidReceiveRemoteNotification(const std::map<std::string, std::string>& payload);
    void DidRegisterForRemoteNotifications(const std::string& deviceToken);
    void DidFailToRegisterForRemoteNotifications(const std::string& error);
    // Keys are present only for the texts that are not null; answers true.
    bool OpenURL(const char* url, const char* sourceApplication, const char* annotation);
    // The alert bodies of the received list, oldest first.
    std::vector<std::string> ReceivedLocalNotifications() const;
    // All four interface orientations.
    static int SupportedInterfaceOrientationsForWindow() { return 30; }

    void StartQuarn();
    void Repaint();
    void RepaintDisplayLink();

    // Engine entries.
    bool QuarnInitApplication();
    void QuarnLoadApplication();
    void QuarnPlayerLoop();
    void QuarnUpdateInputState();
    void QuarnPause(int pause);
    void QuarnCleanup();
    int QuarnGetTargetFrameRate();
    bool CreateMainDisplayGfxDevice();
    void QuarnSetScreenSize(int width, int height);
    void OnMainDisplayInited();
    void QuarnPresentFrame();
    void UpdateDisplayLinkInterval(int targetFrameRate);

    // The engine view's surface checks.
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();
    void OnForcedOrientation(int orientation);

    bool EngineStarted() const { return m_EngineStarted; }
    bool Paused() const { return m_Paused; }
    bool PresentSuppressed() const { return m_PresentSuppressed; }
    int PresentedFrames() const { return m_Presented; }
    // Seconds from the last change of the window's size to the first frame presented after it
    // (drawn at the new size, its screen anchors re-laid); -1 before any change.
    double ResizeToFrameSeconds() const { return m_ResizeToFrame; }
    // Ends the process's run with `code` (the run loop stops after the current callback).
    void Exit(int code);
    bool Exited() const { return m_Exited; }
    // Ends the run as the platform ends it: resign active, background, then terminate.
    void Terminate();

    // The plugins' render delegate (none unless a plugin attaches one; not owned).
    void SetRenderDelegate(RenderPluginDelegate* delegate) { m_RenderDelegate = delegate; }
    RenderPluginDelegate* GetRenderDelegate() const { return m_RenderDelegate; }

    IEngineHooks& Engine() { return m_Engine; }
    DisplayManager* Displays() { return m_Displays.get(); }
    // The engine's screen manager, which the controller makes the shell's.
    ShellScreenManager& Screen() { return EnsureShellScreenManager(); }
    TouchInput& Touches() { return m_Touches; }
    // Where pointer events become touches (null before the engine view exists).
    TouchEventSource* TouchSource() { return m_TouchSource.get(); }
    MotionInput& Motion() { return m_Motion; }
    OrientationState& Orientation() { return m_Orientation; }
    LoadingIndicator& Indicator() { return m_Indicator; }
    DisplayLink* Link() { return m_Link.get(); }
    DisplayHost& GfxHost() { return m_DisplayHost; }

private:
    // The view's new size: the scripts' screen, the orientation and, at the next check, the surface.
    void ViewSizeChanged(int width, int height);
    void HandleInputEvent(const SDL_Event& event);
    void FinishEngineStartup();
    // Creates the splash controller and draws the launch image over the main display.
    void ShowSplash();
    void SyncOrientationWithSplash();
    void InstallScreenManagerHost();
    int WindowInterfaceOrientation() const;
    void SyncOrientationWithController(int interfaceOrientation);
    void FailStartup(const char* message);

    IEngineHooks& m_Engine;
    ShellOptions m_Options;
    ShellEnvironment m_Environment;
    Application* m_Application = nullptr;
    std::unique_ptr<DisplayManager> m_Displays;
    DisplayHost m_DisplayHost;
    TouchInput m_Touches;
    std::unique_ptr<TouchEventSource> m_TouchSource;
    MotionInput m_Motion;
    OrientationState m_Orientation;
    LoadingIndicator m_Indicator;
    std::unique_ptr<DisplayLink> m_Link;
    InputTimeline m_Timeline;
    bool m_HaveTimeline = false;
    int m_InputFrame = 0;

    bool m_EngineStarted = false;
    bool m_MainDisplayInited = false;
    bool m_Paused = false;
    bool m_PresentSuppressed = false;
    bool m_RecreateView = false;
    bool m_Exited = false;
    bool m_CleanedUp = false;
    int m_Presented = 0;
    double m_ResizedAt = -1;
    double m_ResizeToFrame = -1;
    RenderPluginDelegate* m_RenderDelegate = nullptr;
};

// Called by the graphics device at the end of each rendered frame.
void QuarnPresentFrame();
// Called by the engine whenever a script sets the target frame rate.
void UpdateDisplayLinkInterval(int targetFrameRate);
} // namespace Quarn
