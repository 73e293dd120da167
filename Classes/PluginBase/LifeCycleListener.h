// Listeners through which native plugins follow the application: lifecycle listeners, the
// application-delegate listener and the render delegate. Every method is optional; a listener
// names the ones it answers in `respondsToSelector`, and only those are registered or called.
// The methods carry the selectors' names without their colons; each takes the notification.
#pragma once

#include "Platform/UIKit/NotificationCenter.h"

namespace Quarn
{
enum class ListenerSelector
{
    // LifeCycleListener
    didFinishLaunching,
    didBecomeActive,
    willResignActive,
    didEnterBackground,
    willEnterForeground,
    willTerminate,
    // AppDelegateListener
    didRegisterForRemoteNotificationsWithDeviceToken,
    didFailToRegisterForRemoteNotificationsWithError,
    didReceiveRemoteNotification,
    didReceiveLocalNotification,
    onOpenURL,
    applicationDidReceiveMemoryWarning,
    applicationSignificantTimeChange,
    applicationWillChangeStatusBarFrame,
    applicationWillChangeStatusBarOrientation,
    // RenderPluginDelegate
    mainDisplayInited,
    onBeforeMainDisplaySurfaceRecreate,
    onAfterMainDisplaySurfaceRecreate,
    onOrientationChange,
    onFrameResolved,
    // RenderPluginArrayDelegate's forwarders
    onDidBecomeActive,
    onWillResignActive,
    onDidReceiveMemoryWarning,
    onWillTerminate,
};

class LifeCycleListener
{
public:
    virtual ~LifeCycleListener() = default;
    virtual bool respondsToSelector(ListenerSelector) const { return false; }
    virtual void didFinishLaunching(const Notification&) {}  // didFinishLaunching:
    virtual void didBecomeActive(const Notification&) {}     // didBecomeActive:
    virtual void willResignActive(const Notification&) {}    // willResignActive:
    virtual void didEnterBackground(const Notification&) {}  // didEnterBackground:
    virtual void willEnterForeground(const Notification&) {} // willEnterForeground:
    virtual void willTerminate(const Notification&) {}       // willTerminate:
};

// Adds the listener to the default notification centre for each lifecycle method it answers
// ("UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
// "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
// "UIApplicationWillEnterForegroundNotification", "UIApplicationWillTerminateNotification").
// The listener must outlive its registration (there is no removal).
void QuarnRegisterLifeCycleListener(LifeCycleListener* listener);

class AppDelegateListener : public LifeCycleListener
{
public:
    // didRegisterForRemoteNotificationsWithDeviceToken:
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const Notification&) {}
    // didFailToRegisterForRemoteNotificationsWithError:
    virtual void didFailToRegisterForRemoteNotificationsWithError(const Notification&) {}
    virtual void didReceiveRemoteNotification(const Notification&) {} // didReceiveRemoteNotification:
    virtual void didReceiveLocalNotification(const Notification&) {}  // didReceiveLocalNotification:
    virtual void onOpenURL(const Notification&) {}                    // onOpenURL:
    // applicationDidReceiveMemoryWarning:
    virtual void applicationDidReceiveMemoryWarning(const Notification&) {}
    // applicationSignificantTimeChange:
    virtual void applicationSignificantTimeChange(const Notification&) {}
    // applicationWillChangeStatusBarFrame:
    virtual void applicationWillChangeStatusBarFrame(const Notification&) {}
    // applicationWillChangeStatusBarOrientation:
    virtual void applicationWillChangeStatusBarOrientation(const Notification&) {}
};

// Registers the listener for its lifecycle methods, then for each application-delegate method
// it answers. Registering twice delivers each event twice; there is no removal.
void QuarnRegisterAppDelegateListener(AppDelegateListener* listener);
} // namespace Quarn
