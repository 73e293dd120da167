/*
 * Runs the main loop and turns SDL events and termination signals into ordered delegate calls,
 * each followed by a notification of the same change. Every turn goes through events, the signal
 * flag, posted tasks and polled sources, then either ticks the display link or idles. Dispatch
 * owns the active and background state, and its guards absorb repeated or out-of-order events.
 * Exit only raises a flag, which the loop checks between steps, so a callback always finishes
 * before the run ends.
 */
#include "Platform/UIKit/Application.h"

#include "Platform/QuartzCore/DisplayLink.h"
#include "Platform/UIKit/NotificationCenter.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <utility>

namespace Quarn
{
namespace
{
Application* g_Shared = nullptr;

// A signal handler may portably write only a flag of this kind, so the handler sets it and Run
// does the actual work on its own thread.
volatile std::sig_atomic_t g_TerminateSignal = 0;
bool g_CatchingTerminateSignals = false;

extern "C" void OnTerminateSignal(int) { g_TerminateSignal = 1; }
} // namespace

// Besides installing the handlers, this keeps an idle loop that reads no events from ending by
// itself, since Run then waits for a signal.
void Application::CatchTerminateSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnTerminateSignal;
    action.sa_flags = SA_RESTART; // reads and writes in progress go on; the loop ends the run
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    g_CatchingTerminateSignals = true;
}

LifecycleEvent LifecycleEventFor(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        return LifecycleEvent::kTerminate;
    // A held key sends repeats; only the first press counts, and the repeats reach HandleEvent as
    // ordinary keys.
    case SDL_KEYDOWN:
        // The desktop's quit key, Ctrl+Q.
        return event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) && !event.key.repeat ? LifecycleEvent::kTerminate
                                                                                                           : LifecycleEvent::kNone;
    case SDL_APP_LOWMEMORY:
        return LifecycleEvent::kMemoryWarning;
    case SDL_APP_WILLENTERBACKGROUND:
        return LifecycleEvent::kResignActive;
    case SDL_APP_DIDENTERBACKGROUND:
        return LifecycleEvent::kEnterBackground;
    case SDL_APP_WILLENTERFOREGROUND:
        return LifecycleEvent::kEnterForeground;
    case SDL_APP_DIDENTERFOREGROUND:
        return LifecycleEvent::kBecomeActive;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_LOST: return LifecycleEvent::kResignActive;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return LifecycleEvent::kBecomeActive;
        case SDL_WINDOWEVENT_MINIMIZED: return LifecycleEvent::kEnterBackground;
        case SDL_WINDOWEVENT_RESTORED: return LifecycleEvent::kEnterForeground;
        case SDL_WINDOWEVENT_CLOSE: return LifecycleEvent::kTerminate;
        default: return LifecycleEvent::kNone;
        }
    default:
        return LifecycleEvent::kNone;
    }
}

namespace
{
// The system's lifecycle notifications, posted after the delegate has been told.
void PostSystemNotification(const char* name, const Application* application)
{
    Notification notification;
    notification.name = name;
    notification.object = application;
    NotificationCenter::Default().Post(notification);
}
} // namespace

Application::Application() = default;

Application::~Application()
{
    if (g_Shared == this)
        g_Shared = nullptr;
}

Application* Application::Shared() { return g_Shared; }

void Application::PostNextTurn(std::function<void()> task) { m_Posted.push_back(std::move(task)); }

void Application::AddRunLoopSource(std::function<bool()> poll) { m_Sources.push_back(std::move(poll)); }

void Application::AttachDisplayLink(DisplayLink* link, std::function<void()> tick)
{
    m_Link = link;
    m_Tick = std::move(tick);
}

// Run clears the request when it starts, so an Exit made before Run has no effect on it.
void Application::Exit(int code)
{
    if (m_ExitRequested)
        return; // the first request decides the code
    m_ExitRequested = true;
    m_ExitCode = code;
}

void Application::SetIdleTimerDisabled(bool disabled)
{
    m_IdleTimerDisabled = disabled;
    // The wish is recorded either way, but SDL is told only when its video subsystem is up, as a
    // headless run has no screen saver to control.
    if (SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (disabled)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

// Events are dropped outside Run, when there is no delegate, and after termination. Each case
// changes the state before calling the delegate, so a callback that asks IsActive or dispatches
// again sees the new state.
void Application::Dispatch(LifecycleEvent event)
{
    if (!m_Delegate || m_Terminated)
        return;
    switch (event)
    {
    case LifecycleEvent::kNone:
        break;
    case LifecycleEvent::kResignActive:
        if (m_Active)
        {
            m_Active = false;
            m_Delegate->WillResignActive();
            PostSystemNotification("UIApplicationWillResignActiveNotification", this);
        }
        break;
    case LifecycleEvent::kBecomeActive:
        // Focus gained while still in the background is ignored, because entering the foreground
        // activates anyway. Whether a restored window reports focus or the restore first, the
        // delegate hears DidBecomeActive once.
        if (!m_Active && !m_Background)
        {
            m_Active = true;
            m_Delegate->DidBecomeActive();
            PostSystemNotification("UIApplicationDidBecomeActiveNotification", this);
        }
        break;
    case LifecycleEvent::kEnterBackground:
        if (!m_Background)
        {
            // Does nothing when focus was already lost, so a window that loses focus and is then
            // minimised resigns only once.
            Dispatch(LifecycleEvent::kResignActive);
            m_Background = true;
            m_Delegate->DidEnterBackground();
            PostSystemNotification("UIApplicationDidEnterBackgroundNotification", this);
        }
        break;
    case LifecycleEvent::kEnterForeground:
        if (m_Background)
        {
            m_Background = false;
            m_Delegate->WillEnterForeground();
            PostSystemNotification("UIApplicationWillEnterForegroundNotification", this);
            Dispatch(LifecycleEvent::kBecomeActive);
        }
        break;
    case LifecycleEvent::kMemoryWarning:
        m_Delegate->DidReceiveMemoryWarning();
        PostSystemNotification("UIApplicationDidReceiveMemoryWarningNotification", this);
        break;
    case LifecycleEvent::kTerminate:
        // The device never terminates an active application: it resigns and goes to the
        // background first, which lets the game save what it saves on a pause.
        Dispatch(LifecycleEvent::kEnterBackground);
        // Set after the nested dispatch, because Dispatch returns early once this is true and the
        // resign and background calls would be lost.
        m_Terminated = true;
        m_Delegate->WillTerminate();
        PostSystemNotification("UIApplicationWillTerminateNotification", this);
        // An earlier request wins: if WillTerminate called Exit(3), the run still answers 3.
        Exit(0);
        break;
    }
}

void Application::RunPostedTasks()
{
    // Only what was posted before this turn runs now; what these tasks post waits a turn.
    std::vector<std::function<void()>> tasks;
    // The swap also keeps the iteration valid, as a task that calls PostNextTurn grows m_Posted
    // and not the list being walked.
    tasks.swap(m_Posted);
    for (auto& task : tasks)
    {
        // Once an exit is requested the remaining tasks of this turn are discarded unrun.
        if (m_ExitRequested)
            return;
        task();
    }
}

// Uses m_Delegate unchecked, so it may be called only from within Run. An exit leaves the
// remaining events in SDL's queue.
void Application::PumpEvents()
{
    SDL_Event event;
    while (!m_ExitRequested && SDL_PollEvent(&event))
    {
        const LifecycleEvent lifecycle = LifecycleEventFor(event);
        if (lifecycle != LifecycleEvent::kNone)
            Dispatch(lifecycle);
        else
            m_Delegate->HandleEvent(event);
    }
}

int Application::Run(ApplicationDelegate& delegate, bool pollEvents)
{
    Application* previous = g_Shared;
    g_Shared = this;
    m_Delegate = &delegate;
    m_ExitRequested = false;
    m_ExitCode = 0;
    // A launch that fails without calling Exit ends the run with code 1; one that called Exit(3)
    // itself keeps 3.
    if (!delegate.DidFinishLaunching(*this) && !m_ExitRequested)
        Exit(1);
    else
        PostSystemNotification("UIApplicationDidFinishLaunchingNotification", this);
    while (!m_ExitRequested)
    {
        if (pollEvents)
            PumpEvents();
        if (g_TerminateSignal && !m_ExitRequested)
        {
            // Cleared before dispatching, so one signal gives one termination and does not carry
            // over into a later run.
            g_TerminateSignal = 0;
            Dispatch(LifecycleEvent::kTerminate);
        }
        if (m_ExitRequested)
            break;
        // Read before the tasks run, since running them empties the queue.
        bool hadTasks = !m_Posted.empty();
        RunPostedTasks();
        if (m_ExitRequested)
            break;
        // The source is called on the left of the ||, so each one is polled even when work has
        // already been found; swapped round, a busy source would starve those after it.
        for (auto& source : m_Sources)
            hadTasks = source() || hadTasks;
        if (m_ExitRequested)
            break;
        if (m_Link && m_Tick)
        {
            // With a link attached this wait paces the loop, so the idle waits below are not used.
            m_Link->WaitForNextTick();
            m_Tick();
        }
        else if (!hadTasks)
        {
            // The null event leaves what arrives in the queue for the next PumpEvents. The 10 ms
            // limit lets sources and the signal flag be looked at even when no event comes.
            if (pollEvents)
                SDL_WaitEventTimeout(nullptr, 10);
            else if (g_CatchingTerminateSignals)
                std::this_thread::sleep_for(std::chrono::milliseconds(10)); // a signal may still come
            else if (m_Posted.empty())
                break; // nothing can ever happen again
        }
    }
    m_Delegate = nullptr;
    // Restoring the previous pointer, not null, lets one run be nested inside another.
    g_Shared = previous;
    return m_ExitCode;
}
} // namespace Quarn
