// Lifecycle and application-delegate listeners and the render delegates' fan-out.
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/QuarnAppController.h"

#include <gtest/gtest.h>

#include <set>

using namespace Quarn;

namespace
{
// Records what arrives at listeners and render plugins that state, selector by selector, which
// callbacks they answer. Registering a listener subscribes it in the default NotificationCenter to
// the notifications it answers, while the array delegate passes render callbacks straight to its
// elements. Tests post notifications by hand or run a whole Application, then compare the recorded
// names in order. The notification centre is shared by the whole process and registrations stay in
// it, so registered objects are static and observer counts are compared as differences.
struct Listener : AppDelegateListener
{
    std::set<ListenerSelector> answers;
    std::vector<std::string> seen;
    bool respondsToSelector(ListenerSelector s) const override { return answers.count(s) != 0; }
    void willTerminate(const Notification& n) override { seen.push_back(n.name); }
    void didBecomeActive(const Notification& n) override { seen.push_back(n.name); }
    void onOpenURL(const Notification& n) override
    {
        std::string keys;
        for (const auto& [k, v] : n.userInfo)
            keys += k + "=" + v + ";";
        seen.push_back("url " + keys);
    }
    void applicationDidReceiveMemoryWarning(const Notification& n) override { seen.push_back(n.name); }
};

// Several plugins write to one log, so the log shows the order between them as well as the calls
// themselves. The log pointer has no initial value and must be set before the first callback; the
// log stays owned by the test.
struct Plugin : RenderPluginDelegate
{
    std::string name;
    std::set<ListenerSelector> answers;
    std::vector<std::string>* log;
    bool respondsToSelector(ListenerSelector s) const override { return answers.count(s) != 0; }
    void onFrameResolved() override { log->push_back(name + " frame"); }
    void onOrientationChange(int o) override { log->push_back(name + " orientation " + std::to_string(o)); }
    void mainDisplayInited(QuarnRenderingSurface* s) override
    {
        RenderPluginDelegate::mainDisplayInited(s);
        log->push_back(name + " inited");
    }
};

// Adds up the observers of six lifecycle notifications. The memory warning and the opened URL are
// not among them, so registering for those leaves the sum unchanged.
size_t Observers()
{
    size_t count = 0;
    for (const char* name : {"UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
                             "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
                             "UIApplicationWillEnterForegroundNotification", "UIApplicationWillTerminateNotification"})
        count += NotificationCenter::Default().ObserverCount(name);
    return count;
}

// Goes straight to the default centre with no Application involved. Delivery happens within the
// call, so a test can read the recorded names on the next line.
void Post(const std::string& name, std::map<std::string, std::string> info = {})
{
    Notification n;
    n.name = name;
    n.userInfo = std::move(info);
    NotificationCenter::Default().Post(n);
}
} // namespace

TEST(ListenerTest, ListenersReceiveExactlyTheMethodsTheyAnswer)
{
    static Listener onlyTerminate, onlyURL, twice; // registrations last for the process
    // The answers are filled in before the registration because that is when they are asked for:
    // the observer count below grows by exactly one for the one selector.
    onlyTerminate.answers = {ListenerSelector::willTerminate};
    const size_t before = Observers();
    QuarnRegisterLifeCycleListener(&onlyTerminate);
    EXPECT_EQ(Observers(), before + 1);

    onlyURL.answers = {ListenerSelector::onOpenURL};
    QuarnRegisterAppDelegateListener(&onlyURL);
    twice.answers = {ListenerSelector::applicationDidReceiveMemoryWarning, ListenerSelector::didBecomeActive};
    QuarnRegisterAppDelegateListener(&twice);
    // A second registration is not merged with the first. Two registrations times two answered
    // notifications make the four entries expected below.
    QuarnRegisterAppDelegateListener(&twice);

    Post("UIApplicationWillTerminateNotification");
    Post("kQuarnOnOpenURL", {{"url", "https://a.example/"}, {"annotation", "x"}});
    Post("UIApplicationDidReceiveMemoryWarningNotification");
    Post("UIApplicationDidBecomeActiveNotification");
    // The whole record is compared, so a delivery of one of the other three posts would fail here
    // too.
    EXPECT_EQ(onlyTerminate.seen, std::vector<std::string>{"UIApplicationWillTerminateNotification"});
    // The keys come out in sorted order, "annotation" before "url", although the post names the
    // URL first.
    EXPECT_EQ(onlyURL.seen, std::vector<std::string>{"url annotation=x;url=https://a.example/;"});
    EXPECT_EQ(twice.seen, (std::vector<std::string>{"UIApplicationDidReceiveMemoryWarningNotification",
                                                     "UIApplicationDidReceiveMemoryWarningNotification",
                                                     "UIApplicationDidBecomeActiveNotification",
                                                     "UIApplicationDidBecomeActiveNotification"}));
}

TEST(ListenerTest, TheArrayDelegateCallsOnlyTheElementsThatAnswerInOrder)
{
    std::vector<std::string> log;
    // The element b answers nothing, so its name must not turn up in the log, and standing in the
    // middle it must not keep c from being called.
    auto a = std::make_shared<Plugin>(), b = std::make_shared<Plugin>(), c = std::make_shared<Plugin>();
    a->name = "a", b->name = "b", c->name = "c";
    a->log = b->log = c->log = &log;
    a->answers = {ListenerSelector::onFrameResolved, ListenerSelector::mainDisplayInited};
    c->answers = {ListenerSelector::onFrameResolved, ListenerSelector::onOrientationChange};
    static RenderPluginArrayDelegate array; // its own registration lasts for the process
    array.delegateArray = {a, b, c};
    // Taken as a difference, because listeners registered by earlier tests are still counted.
    const size_t before = Observers();
    QuarnRenderingSurface surface;
    array.mainDisplayInited(&surface);
    EXPECT_EQ(Observers(), before); // the array answers no lifecycle method itself
    EXPECT_EQ(array.mainDisplaySurface, &surface);
    array.onFrameResolved();
    array.onOrientationChange(3);
    // Here a answers the display and frame calls, c the frame and orientation calls. The frame is
    // the one call both answer, and there a comes before c, as in the array.
    EXPECT_EQ(log, (std::vector<std::string>{"a inited", "a frame", "c frame", "c orientation 3"}));
}

TEST(ListenerTest, ANonRenderDelegateInTheArrayIsReportedAndSkipped)
{
    std::vector<std::string> log;
    auto plugin = std::make_shared<Plugin>();
    plugin->name = "p";
    plugin->log = &log;
    plugin->answers = {ListenerSelector::onFrameResolved};
    RenderPluginArrayDelegate array;
    // The plain listener stands first, so the plugin's entry in the log proves that skipping an
    // element does not end the walk through the array.
    array.delegateArray = {std::make_shared<Listener>(), plugin};
    array.onFrameResolved();
    EXPECT_EQ(log, std::vector<std::string>{"p frame"});
}

TEST(ListenerTest, TheApplicationPostsItsLifecycleAfterTellingItsDelegate)
{
    struct Delegate : ApplicationDelegate
    {
        bool DidFinishLaunching(Application& app) override
        {
            // The events wait for the next turn, so they are dispatched after the launch callback
            // has returned. Capturing the application by reference works because it lives in the
            // test body, outside Run().
            app.PostNextTurn([&app] {
                app.Dispatch(LifecycleEvent::kEnterBackground);
                app.Dispatch(LifecycleEvent::kEnterForeground);
                app.Dispatch(LifecycleEvent::kMemoryWarning);
                app.Dispatch(LifecycleEvent::kTerminate);
            });
            return true;
        }
    } delegate;
    std::vector<std::string> seen;
    std::vector<int> tokens;
    // All the names are observed, including those expected once, so an extra or misplaced
    // notification would also show up in the record.
    for (const char* name : {"UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
                             "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
                             "UIApplicationWillEnterForegroundNotification", "UIApplicationWillTerminateNotification",
                             "UIApplicationDidReceiveMemoryWarningNotification"})
        tokens.push_back(NotificationCenter::Default().AddObserver(name, [&seen](const Notification& n) { seen.push_back(n.name); }));
    Application application;
    // Run() comes back because the queued events end with a terminate; without it the test would
    // have no end of its own.
    EXPECT_EQ(application.Run(delegate, false), 0);
    // The observers write to a local vector through a reference, so they must be gone before the
    // test returns, or a later post would write to a dead object.
    for (int token : tokens)
        NotificationCenter::Default().RemoveObserver(token);
    // One dispatched event can post several notifications: going to the background posts resign
    // and then background, and coming back posts foreground and then active. Four events after the
    // launch thus give eight notifications, nine with the launch itself.
    EXPECT_EQ(seen, (std::vector<std::string>{"UIApplicationDidFinishLaunchingNotification", "UIApplicationWillResignActiveNotification",
                                               "UIApplicationDidEnterBackgroundNotification", "UIApplicationWillEnterForegroundNotification",
                                               "UIApplicationDidBecomeActiveNotification", "UIApplicationDidReceiveMemoryWarningNotification",
                                               // A terminate resigns and goes to the background first.
                                               "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
                                               "UIApplicationWillTerminateNotification"}));
}
