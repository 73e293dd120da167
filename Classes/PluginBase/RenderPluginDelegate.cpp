/*
 * Connects listeners to named notifications and passes render-delegate calls on to an array of
 * delegates. Two tables pair a selector with a notification name and a handler; registration walks
 * a table, asks the listener which selectors it answers and adds an observer for those. A render
 * delegate registers itself when it is given the main display's surface, so that call has to come
 * before it can hear lifecycle notifications. The array delegate does the same for itself, then
 * forwards the call, and its other overrides forward through one shared helper that filters the
 * elements by selector.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Runtime/Logging/LogAssert.h"

#include <utility>

namespace Quarn
{
namespace
{
// One row of the lifecycle table: the selector is what the listener is asked about, the name is
// what gets observed, and the method is what runs when that name is posted.
struct LifecycleName
{
    ListenerSelector selector;
    const char* name;
    // One table can hold the handlers because they share this signature; a handler with other
    // parameters would not fit in a row.
    void (LifeCycleListener::*method)(const Notification&);
};
// A selector without a row here is not observed by QuarnRegisterLifeCycleListener, even if the
// listener answers it. The names are plain strings, so a misspelt one still compiles.
const LifecycleName kLifecycle[] = {
    {ListenerSelector::didFinishLaunching, "UIApplicationDidFinishLaunchingNotification", &LifeCycleListener::didFinishLaunching},
    {ListenerSelector::didBecomeActive, "UIApplicationDidBecomeActiveNotification", &LifeCycleListener::didBecomeActive},
    {ListenerSelector::willResignActive, "UIApplicationWillResignActiveNotification", &LifeCycleListener::willResignActive},
    {ListenerSelector::didEnterBackground, "UIApplicationDidEnterBackgroundNotification", &LifeCycleListener::didEnterBackground},
    {ListenerSelector::willEnterForeground, "UIApplicationWillEnterForegroundNotification", &LifeCycleListener::willEnterForeground},
    {ListenerSelector::willTerminate, "UIApplicationWillTerminateNotification", &LifeCycleListener::willTerminate},
};

struct AppDelegateName
{
    ListenerSelector selector;
    const char* name;
    void (AppDelegateListener::*method)(const Notification&);
};
// Same layout as kLifecycle, but the member pointers belong to AppDelegateListener, so the rows
// cannot be merged into that table. Some rows use the platform's UIApplication names and some the
// program's own kQuarn names; the poster has to use the same text.
const AppDelegateName kAppDelegate[] = {
    {ListenerSelector::didRegisterForRemoteNotificationsWithDeviceToken, "kQuarnDidRegisterForRemoteNotificationsWithDeviceToken",
     &AppDelegateListener::didRegisterForRemoteNotificationsWithDeviceToken},
    {ListenerSelector::didFailToRegisterForRemoteNotificationsWithError, "kQuarnDidFailToRegisterForRemoteNotificationsWithError",
     &AppDelegateListener::didFailToRegisterForRemoteNotificationsWithError},
    {ListenerSelector::didReceiveRemoteNotification, "kQuarnDidReceiveRemoteNotification", &AppDelegateListener::didReceiveRemoteNotification},
    {ListenerSelector::didReceiveLocalNotification, "kQuarnDidReceiveLocalNotification", &AppDelegateListener::didReceiveLocalNotification},
    {ListenerSelector::onOpenURL, "kQuarnOnOpenURL", &AppDelegateListener::onOpenURL},
    {ListenerSelector::applicationDidReceiveMemoryWarning, "UIApplicationDidReceiveMemoryWarningNotification",
     &AppDelegateListener::applicationDidReceiveMemoryWarning},
    {ListenerSelector::applicationSignificantTimeChange, "UIApplicationSignificantTimeChangeNotification",
     &AppDelegateListener::applicationSignificantTimeChange},
    {ListenerSelector::applicationWillChangeStatusBarFrame, "UIApplicationWillChangeStatusBarFrameNotification",
     &AppDelegateListener::applicationWillChangeStatusBarFrame},
    {ListenerSelector::applicationWillChangeStatusBarOrientation, "UIApplicationWillChangeStatusBarOrientationNotification",
     &AppDelegateListener::applicationWillChangeStatusBarOrientation},
};
} // namespace

void QuarnRegisterLifeCycleListener(LifeCycleListener* listener)
{
    if (!listener)
        return;
    // The listener is asked once per row, at registration, so a later change in its answers adds
    // or removes no observer. The lambda holds the bare listener pointer and the observer's id is
    // not kept, so the listener has to outlive any posting of these names.
    for (const LifecycleName& entry : kLifecycle)
        if (listener->respondsToSelector(entry.selector))
            NotificationCenter::Default().AddObserver(entry.name, [listener, method = entry.method](const Notification& n) {
                (listener->*method)(n);
            });
}

void QuarnRegisterAppDelegateListener(AppDelegateListener* listener)
{
    if (!listener)
        return;
    // Lifecycle rows are registered here too, so a caller with an AppDelegateListener makes this
    // one call and not both.
    QuarnRegisterLifeCycleListener(listener);
    for (const AppDelegateName& entry : kAppDelegate)
        if (listener->respondsToSelector(entry.selector))
            NotificationCenter::Default().AddObserver(entry.name, [listener, method = entry.method](const Notification& n) {
                (listener->*method)(n);
            });
}

void RenderPluginDelegate::mainDisplayInited(QuarnRenderingSurface* surface)
{
    // The surface is stored before registration, so it is already set when the first observed
    // notification arrives. The pointer is borrowed; nothing here frees it.
    mainDisplaySurface = surface;
    // The most derived respondsToSelector decides what gets observed. The base version answers
    // mainDisplayInited alone, which has no row in kLifecycle, so a subclass that does not
    // override it gets no observers.
    QuarnRegisterLifeCycleListener(this);
}

bool RenderPluginArrayDelegate::respondsToSelector(ListenerSelector selector) const
{
    switch (selector)
    {
    // These nine cases match the nine forwarding overrides below. A new forwarding method needs
    // its case here as well, or an array delegate placed inside another array delegate would be
    // passed over for that call.
    case ListenerSelector::mainDisplayInited:
    case ListenerSelector::onBeforeMainDisplaySurfaceRecreate:
    case ListenerSelector::onAfterMainDisplaySurfaceRecreate:
    case ListenerSelector::onOrientationChange:
    case ListenerSelector::onFrameResolved:
    case ListenerSelector::onDidBecomeActive:
    case ListenerSelector::onWillResignActive:
    case ListenerSelector::onDidReceiveMemoryWarning:
    case ListenerSelector::onWillTerminate:
        return true;
    // The selectors of kLifecycle, such as didBecomeActive, end here, so the array delegate's own
    // registration adds no observers. Its elements register when their own mainDisplayInited runs
    // the base version.
    default:
        return false;
    }
}

template <typename Call>
void RenderPluginArrayDelegate::callSelectorOnArray(ListenerSelector selector, Call call)
{
    // A copy: a call may change the array.
    const std::vector<std::shared_ptr<LifeCycleListener>> elements = delegateArray;
    // The copied shared_ptrs keep an element alive even if a call removes it from delegateArray.
    // An element added during the loop is first reached by the next call.
    for (const auto& element : elements)
    {
        // A null element gives a null cast result as well, so it takes the same path as an element
        // of a foreign type.
        auto* delegate = dynamic_cast<RenderPluginDelegate*>(element.get());
        if (!delegate)
        {
            AssertString("only render delegates can be added to RenderPluginArrayDelegate");
            continue;
        }
        // Asked again on each call, unlike the notification tables, so an element may change its
        // answer while running.
        if (delegate->respondsToSelector(selector))
            call(*delegate);
    }
}

void RenderPluginArrayDelegate::mainDisplayInited(QuarnRenderingSurface* surface)
{
    // The qualified name runs the base version directly, which gives the array delegate its own
    // surface before any element is told.
    RenderPluginDelegate::mainDisplayInited(surface);
    callSelectorOnArray(ListenerSelector::mainDisplayInited, [surface](RenderPluginDelegate& d) { d.mainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    // The elements receive the same params pointer in array order, so a change one of them makes
    // is seen by those after it.
    callSelectorOnArray(ListenerSelector::onBeforeMainDisplaySurfaceRecreate,
                        [params](RenderPluginDelegate& d) { d.onBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    callSelectorOnArray(ListenerSelector::onAfterMainDisplaySurfaceRecreate, [](RenderPluginDelegate& d) { d.onAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::onOrientationChange(int orientation)
{
    callSelectorOnArray(ListenerSelector::onOrientationChange, [orientation](RenderPluginDelegate& d) { d.onOrientationChange(orientation); });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    callSelectorOnArray(ListenerSelector::onFrameResolved, [](RenderPluginDelegate& d) { d.onFrameResolved(); });
}

void RenderPluginArrayDelegate::onDidBecomeActive()
{
    // onDidBecomeActive is a different selector from didBecomeActive and has no row in either
    // table: it is reached by a direct call, not by a notification.
    callSelectorOnArray(ListenerSelector::onDidBecomeActive, [](RenderPluginDelegate& d) { d.onDidBecomeActive(); });
}

void RenderPluginArrayDelegate::onWillResignActive()
{
    callSelectorOnArray(ListenerSelector::onWillResignActive, [](RenderPluginDelegate& d) { d.onWillResignActive(); });
}

void RenderPluginArrayDelegate::onDidReceiveMemoryWarning()
{
    callSelectorOnArray(ListenerSelector::onDidReceiveMemoryWarning, [](RenderPluginDelegate& d) { d.onDidReceiveMemoryWarning(); });
}

void RenderPluginArrayDelegate::onWillTerminate()
{
    callSelectorOnArray(ListenerSelector::onWillTerminate, [](RenderPluginDelegate& d) { d.onWillTerminate(); });
}
} // namespace Quarn
