/*
 * Tests that drive Application through a recording delegate, and NotificationCenter on its own.
 * Launch callbacks inject events or work from inside Run, because Run returns only once the
 * application has ended, and its exit code is then checked with the recorded calls. Most
 * application tests pass false to Run and dispatch directly; the SDL test passes true and feeds
 * the real event queue.
 */
#include "Platform/QuartzCore/DisplayLink.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NotificationCenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Quarn;

// Turns each delegate call into a string, so one vector comparison checks both which calls came
// and in what order. Tests replace launch to act while the application is running; the default
// just reports success.
struct Recorder : ApplicationDelegate
{
    std::vector<std::string> calls;
    std::function<bool(Application&)> launch = [](Application&) { return true; };
    bool DidFinishLaunching(Application& a) override
    {
        calls.push_back("launch");
        return launch(a);
    }
    void DidEnterBackground() override { calls.push_back("background"); }
    void WillEnterForeground() override { calls.push_back("foreground"); }
    void DidBecomeActive() override { calls.push_back("active"); }
    void WillResignActive() override { calls.push_back("resign"); }
    void DidReceiveMemoryWarning() override { calls.push_back("memory"); }
    void WillTerminate() override { calls.push_back("terminate"); }
    void HandleEvent(const SDL_Event& e) override { calls.push_back("event " + std::to_string(e.type)); }
};

// The braces zero the whole event, so fields a test does not set have a known value.
SDL_Event WindowEvent(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(Application, WindowAndSystemEventsMapToLifecycleEvents)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event low{};
    low.type = SDL_APP_LOWMEMORY;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // The next three events differ by one condition each: Ctrl+Q quits, the same key without the
    // modifier does not, and neither does its auto-repeat. Copying from quitKey keeps everything
    // else equal, so a failing case points at the condition that broke.
    SDL_Event quitKey = key;
    quitKey.key.keysym.sym = SDLK_q;
    quitKey.key.keysym.mod = KMOD_LCTRL;
    SDL_Event plainQ = quitKey;
    plainQ.key.keysym.mod = KMOD_NONE;
    SDL_Event repeatedQuitKey = quitKey;
    repeatedQuitKey.key.repeat = 1;
    const std::pair<SDL_Event, LifecycleEvent> cases[] = {
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), LifecycleEvent::kResignActive},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), LifecycleEvent::kBecomeActive},
        {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), LifecycleEvent::kEnterBackground},
        {WindowEvent(SDL_WINDOWEVENT_RESTORED), LifecycleEvent::kEnterForeground},
        {WindowEvent(SDL_WINDOWEVENT_CLOSE), LifecycleEvent::kTerminate},
        {WindowEvent(SDL_WINDOWEVENT_MOVED), LifecycleEvent::kNone},
        {quit, LifecycleEvent::kTerminate},
        {low, LifecycleEvent::kMemoryWarning},
        {key, LifecycleEvent::kNone},
        {quitKey, LifecycleEvent::kTerminate},
        {plainQ, LifecycleEvent::kNone},
        {repeatedQuitKey, LifecycleEvent::kNone},
    };
    for (const auto& [event, expected] : cases)
        EXPECT_EQ(LifecycleEventFor(event), expected) << event.type << "/" << int(event.window.event);
}

TEST(Application, LifecycleCallsKeepThePlatformOrder)
{
    // Events are dispatched in order; calls holds what the delegate must then see, without the
    // leading "launch".
    struct Case
    {
        std::vector<LifecycleEvent> events;
        std::vector<std::string> calls;
    };
    using L = LifecycleEvent;
    const Case cases[] = {
        // Minimising while active resigns first; restoring comes back to the foreground, then active.
        {{L::kEnterBackground, L::kEnterForeground}, {"resign", "background", "foreground", "active"}},
        // Focus lost then minimised: one resign only.
        {{L::kResignActive, L::kEnterBackground}, {"resign", "background"}},
        // Repeated focus events are delivered once.
        {{L::kResignActive, L::kResignActive, L::kBecomeActive, L::kBecomeActive}, {"resign", "active"}},
        // Focus gained while in the background does not make the application active.
        {{L::kEnterBackground, L::kBecomeActive}, {"resign", "background"}},
        // Terminate resigns and goes to the background first, then ends everything; later
        // events are not delivered.
        {{L::kTerminate, L::kResignActive, L::kMemoryWarning}, {"resign", "background", "terminate"}},
        // From the background, or when inactive, only what is left happens first.
        {{L::kEnterBackground, L::kTerminate}, {"resign", "background", "terminate"}},
        {{L::kResignActive, L::kTerminate}, {"resign", "background", "terminate"}},
    };
    // A fresh Recorder and Application per case keep the active or background state of one case
    // from leaking into the next.
    for (const Case& c : cases)
    {
        Recorder r;
        // Dispatching happens inside launch, and the expected lists start with "resign" and no
        // earlier "active", so the application must already count as active at this point.
        r.launch = [&](Application& a) {
            for (LifecycleEvent e : c.events)
                a.Dispatch(e);
            // Ends the run for cases without kTerminate, which would otherwise have nothing to
            // stop them.
            a.Exit(7);
            return true;
        };
        Application app;
        const int code = app.Run(r, false);
        // Erasing begin() of an empty vector is undefined, so the test stops here if launch was
        // never recorded.
        ASSERT_FALSE(r.calls.empty());
        r.calls.erase(r.calls.begin()); // "launch"
        EXPECT_EQ(r.calls, c.calls);
        // Terminate exits with 0 before the test's own Exit(7) can decide the code.
        const bool terminated = std::find(c.calls.begin(), c.calls.end(), "terminate") != c.calls.end();
        EXPECT_EQ(code, terminated ? 0 : 7);
    }
}

TEST(Application, PostedWorkRunsOnTheNextTurnAfterLaunchReturns)
{
    Recorder r;
    std::vector<std::string> order;
    r.launch = [&](Application& a) {
        // The order vector shows that neither piece of work runs inside the PostNextTurn call that
        // queues it: "launch returns" precedes "first turn", and "first turn ends" precedes
        // "second turn". The last one calls Exit(3), so the returned 3 also proves that the nested
        // work ran.
        a.PostNextTurn([&] {
            order.push_back("first turn");
            a.PostNextTurn([&] {
                order.push_back("second turn");
                a.Exit(3);
            });
            order.push_back("first turn ends");
        });
        order.push_back("launch returns");
        return true;
    };
    Application app;
    EXPECT_EQ(app.Run(r, false), 3);
    EXPECT_EQ(order, (std::vector<std::string>{"launch returns", "first turn", "first turn ends", "second turn"}));
}

TEST(Application, FailedLaunchExitsWithCode1AndDisplayLinkTicksUntilExit)
{
    {
        // The inner scope destroys the first Application before the second one is made.
        Recorder r;
        r.launch = [](Application&) { return false; };
        Application app;
        EXPECT_EQ(app.Run(r, false), 1);
    }
    Recorder r;
    // Declared before app and therefore destroyed after it, since the application is handed this
    // object's address.
    DisplayLink link(FrameClockMode::kFixedStep);
    int ticks = 0;
    r.launch = [&](Application& a) {
        a.AttachDisplayLink(&link, [&] {
            // Exit is called on the fifth tick; the later check for exactly 5 fails if the link
            // ticks once more after that.
            if (++ticks == 5)
                a.Exit(0);
        });
        return true;
    };
    Application app;
    EXPECT_EQ(app.Run(r, false), 0);
    EXPECT_EQ(ticks, 5);
}

TEST(Application, SdlQuitEventTerminatesAndOtherEventsReachTheDelegate)
{
    // Pushing events needs SDL's event subsystem, so a failed start ends the test before the queue
    // is used.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Recorder r;
    r.launch = [](Application&) {
        // The key goes in before the quit event, so it must be delivered while the application is
        // still running.
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        SDL_PushEvent(&key);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return true;
    };
    Application app;
    EXPECT_EQ(app.Run(r, true), 0);
    // SDL_QUIT leaves no "event" entry: it appears only as the resign, background, terminate
    // sequence, while the key press arrives through HandleEvent.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"launch", "event " + std::to_string(SDL_KEYDOWN), "resign", "background", "terminate"}));
    SDL_Quit();
}

TEST(NotificationCenter, ObserversRunInOrderAndRemovalDuringPostIsHonoured)
{
    NotificationCenter center;
    std::vector<std::string> seen;
    // Captured by reference because the first observer is added before the token it removes
    // exists; it reads the value when the post runs.
    int second = 0;
    center.AddObserver("kQuarnOnOpenURL", [&](const Notification& n) {
        seen.push_back("a " + n.userInfo.at("url"));
        center.RemoveObserver(second);
    });
    second = center.AddObserver("kQuarnOnOpenURL", [&](const Notification&) { seen.push_back("b"); });
    center.AddObserver("other", [&](const Notification&) { seen.push_back("other"); });
    Notification n;
    n.name = "kQuarnOnOpenURL";
    n.userInfo["url"] = "quarn://x";
    center.Post(n);
    // "b" is missing because the first observer removed it before its turn, and "other" because
    // its name does not match. One observer of the posted name is left, the one that did the
    // removing.
    EXPECT_EQ(seen, (std::vector<std::string>{"a quarn://x"}));
    EXPECT_EQ(center.ObserverCount("kQuarnOnOpenURL"), 1u);
}
} // namespace
