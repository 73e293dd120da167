// Stand-in for the application object, its delegate and its run loop.
//
// On Linux the run loop is an SDL2 event loop. Window and system events become the
// application's lifecycle calls: focus lost -> resign active, focus gained -> become active,
// minimised -> background, restored -> foreground, window closed, the quit key (Ctrl+Q) or quit
// (also SIGINT and SIGTERM, which SDL turns into a quit, or `CatchTerminateSignals` where SDL's
// queue is not read) -> resign active, background, then
// terminate, as the device never terminates an active application; low memory -> memory
// warning. Work posted
// with `PostNextTurn` runs on the next turn of the loop, after the current callback has
// returned. A display link, once attached, is ticked by the loop.
#pragma once

#include <SDL_events.h>

#include <functional>
#include <vector>

namespace Quarn
{
class Application;
class DisplayLink;

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    // Launching has finished; answers whether launching succeeded.
    virtual bool DidFinishLaunching(Application& application) = 0;
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void WillTerminate() {}
    // Every event that is not a lifecycle event (touches, mouse, keys, controllers).
    virtual void HandleEvent(const SDL_Event&) {}
};

enum class LifecycleEvent
{
    kNone,
    kResignActive,
    kBecomeActive,
    kEnterBackground,
    kEnterForeground,
    kTerminate,
    kMemoryWarning,
};

// The lifecycle meaning of an SDL event, kNone for every other event.
LifecycleEvent LifecycleEventFor(const SDL_Event& event);

class Application
{
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application, null outside `Run`.
    static Application* Shared();

    // Calls the delegate's launch, then turns the loop until `Exit`; answers the exit code.
    // With `pollEvents` the loop reads SDL's event queue (the events subsystem must be up).
    int Run(ApplicationDelegate& delegate, bool pollEvents);

    // Makes SIGINT and SIGTERM end a run as a quit does without SDL, for runs that do not read
    // its event queue (a headless run never opens SDL). Each turn of the loop looks for them.
    static void CatchTerminateSignals();

    // Runs `task` on the next turn of the loop (main thread only).
    void PostNextTurn(std::function<void()> task);

    // Adds work polled once on every turn of the loop (main thread); `poll` answers whether it
    // still has work, which keeps a loop without a display link turning.
    void AddRunLoopSource(std::function<bool()> poll);

    // Attaches the display link: every due tick calls `tick`. The link is never detached.
    void AttachDisplayLink(DisplayLink* link, std::function<void()> tick);
    DisplayLink* AttachedDisplayLink() const { return m_Link; }

    // Stops the loop once the current callback has returned; `Run` answers `code`.
    void Exit(int code);
    bool ExitRequested() const { return m_ExitRequested; }

    // Delivers a lifecycle event to the delegate, keeping the platform's order: a background
    // entry while active resigns first; a terminate goes to the background first (resigning
    // when active) and ends the loop with code 0.
    void Dispatch(LifecycleEvent event);

    bool IsActive() const { return m_Active; }
    bool IsInBackground() const { return m_Background; }

    // The idle timer (screen saver): disabled means the screen never sleeps.
    void SetIdleTimerDisabled(bool disabled);
    bool IsIdleTimerDisabled() const { return m_IdleTimerDisabled; }

private:
    void RunPostedTasks();
    void PumpEvents();

    ApplicationDelegate* m_Delegate = nullptr;
    std::vector<std::function<void()>> m_Posted;
    std::vector<std::function<bool()>> m_Sources;
    DisplayLink* m_Link = nullptr;
    std::function<void()> m_Tick;
    bool m_ExitRequested = false;
    int m_ExitCode = 0;
    bool m_Active = true;
    bool m_Background = false;
    bool m_Terminated = false;
    bool m_IdleTimerDisabled = false;
};
} // namespace Quarn
