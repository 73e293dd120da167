// The application controller: the application delegate that builds the displays and views at
// launch, starts the engine on the next turn of the run loop, clocks every frame with the
// display link (input, player loop, present), and turns lifecycle events into engine pause,
// resume, surface re-creation and clean-up. Also the program's entry steps and the engine
// start-up sequence that it drives:
//
//   main -> InitShellEnvironment -> QuarnInitRuntime -> module registration -> run loop
//   -> DidFinishLaunching -> (next turn) startQuarn -> QuarnInitApplication -> display list
//   -> orientation -> QuarnLoadApplication -> engine started -> first frame -> display link
//
// On Linux the platform's application object and its run loop (UIApplicationMain with this
// class as the UIApplicationDelegate) are the SDL event loop of Platform/UIKit/Application,
// which calls this controller through its ApplicationDelegate methods; the display link
// (CADisplayLink) is the frame clock of Platform/QuartzCore/DisplayLink. The engine view
// (QuarnView) is the main display's view: its layout, rotation and surface checks are this
// controller's methods, and its touches reach the touch input through the touch event source.
// The platform's view hierarchy does not exist here: the window shows the engine view's
// surface and nothing else. So there is no initQuarnViewImpl or initQuarnView to make the view
// (the main display's view is the engine view), no createViewHierarchyImpl or
// createViewHierarchy with its root view and _rootController (a QuarnDefaultViewController
// given setWantsFullScreenLayout: and setView:, or a QuarnViewControllerBase given
// assignQuarnView:), whose checks "createViewHierarchyImpl must assign _rootView" and
// "createViewHierarchyImpl must assign _rootController" cannot fail, and no showGameUI: to put
// the root view into the window.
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

// Numeric comparison of dotted versions: whether `version` is at least `minimum` (the
// numeric search of compare:options:).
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

    // ApplicationDelegate: the platform's delegate methods, called by the run loop.
    // application:didFinishLaunchingWithOptions:
    bool DidFinishLaunching(Application& application) override;
    void DidEnterBackground() override;      // applicationDidEnterBackground:
    void WillEnterForeground() override;     // applicationWillEnterForeground:
    void DidBecomeActive() override;         // applicationDidBecomeActive:
    void WillResignActive() override;        // applicationWillResignActive:
    void DidReceiveMemoryWarning() override; // applicationDidReceiveMemoryWarning:
    void WillTerminate() override;           // applicationWillTerminate:
    void HandleEvent(const SDL_Event& event) override;
    // Gives the window (or, headless, the view) a new size in pixels, as a user's resize does.
    void ResizeWindow(int width, int height);

    // Notification and URL events, republished through the notification centre with the
    // controller as the object.
    // A notification with that alert body.
    void DidReceiveLocalNotification(const std::string& notification);
    // application:didReceiveLocalNotification: posted with its alert body under
    // "notification" (and "alertAction" when set), and kept in the received list that scripts
    // empty.
    void DidReceiveLocalNotification(const UILocalNotification& notification);
    // application:didReceiveRemoteNotification:
    void DidReceiveRemoteNotification(const std::map<std::string, std::string>& payload);
    // application:didRegisterForRemoteNotificationsWithDeviceToken:
    void DidRegisterForRemoteNotifications(const std::string& deviceToken);
    // application:didFailToRegisterForRemoteNotificationsWithError:
    void DidFailToRegisterForRemoteNotifications(const std::string& error);
    // application:openURL:sourceApplication:annotation: keys are present only for the texts
    // that are not null; answers true.
    bool OpenURL(const char* url, const char* sourceApplication, const char* annotation);
    // The alert bodies of the received list, oldest first.
    std::vector<std::string> ReceivedLocalNotifications() const;
    // application:supportedInterfaceOrientationsForWindow: all four interface orientations.
    static int SupportedInterfaceOrientationsForWindow() { return 30; }

    // Override points: empty here.
    virtual void preStartQuarn() {}
    virtual void shouldAttachRenderDelegate() {}

    // startQuarn: the engine start on the run loop's next turn after launching.
    void startQuarn();
    void repaint();
    void repaintDisplayLink();

    // Engine entries.
    bool QuarnInitApplication();
    void QuarnLoadApplication();
    void QuarnPlayerLoop();
    void QuarnUpdateInputState();
    void QuarnPause(int pause);
    void QuarnCleanup();
    int QuarnGetTargetFrameRate();
    bool CreateMainDisplayGfxDevice();
    // The main display's context made (createContext: with no context to share; the
    // EAGLContext is the display's GLContext, current once made, as setCurrentContext: leaves
    // it) and the rendering size; the API
    // level is that of the context, always OpenGL ES 2.0 here. Answers false when no context
    // can be made.
    bool InitMainDisplaySurface(int& width, int& height, int& apiLevel);
    void QuarnSetScreenSize(int width, int height);
    void OnMainDisplayInited();
    void QuarnPresentFrame();
    void UpdateDisplayLinkInterval(int targetFrameRate);

    // The engine view's layout, rotation and surface checks: the view's layoutSubviews is
    // ViewSizeChanged (the view's bounds stand for its _surfaceSize), its willRotateTo: and
    // didRotate are onForcedOrientation:'s, its contentOrientation (_curOrientation) is the
    // orientation state's.
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();
    // onForcedOrientation:
    void onForcedOrientation(int orientation);
    // The engine view (_quarnView: the main display's), null before launching; the launch
    // views' ShellEngineView. There is no ShellMainWindow or ShellRootViewController to go with
    // it: the window is the display's GL context's, and there are no view controllers.
    UIView* quarnView() { return m_Displays ? &m_Displays->MainDisplay().View() : nullptr; }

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

    // The plugins' render delegate (none unless a plugin attaches one; not owned; the
    // renderDelegate property and its setRenderDelegate:). Calls to it go through
    // NotifyRenderDelegate, which asks respondsToSelector first.
    void setRenderDelegate(RenderPluginDelegate* delegate) { m_RenderDelegate = delegate; }
    RenderPluginDelegate* renderDelegate() const { return m_RenderDelegate; }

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
    // NotifyRenderDelegate and NotifyRenderDelegateWithArg in one: the call (with or without
    // its argument) reaches the delegate only when it answers the selector.
    template <typename Call>
    void NotifyRenderDelegate(ListenerSelector selector, Call call)
    {
        if (m_RenderDelegate && m_RenderDelegate->respondsToSelector(selector))
            call(*m_RenderDelegate);
    }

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
    bool m_RecreateView = false; // the engine view's _recreateView
    bool m_Exited = false;
    bool m_CleanedUp = false;
    int m_Presented = 0;
    double m_ResizedAt = -1;
    double m_ResizeToFrame = -1;
    RenderPluginDelegate* m_RenderDelegate = nullptr; // _renderDelegate
};

// Called by the graphics device at the end of each rendered frame.
void QuarnPresentFrame();
// Called by the engine whenever a script sets the target frame rate.
void UpdateDisplayLinkInterval(int targetFrameRate);
} // namespace Quarn
