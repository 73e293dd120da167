// The render delegate plugins attach to the application controller: told the main display's
// surface, the steps of a surface re-creation, orientation changes and the end of each frame.
// The array delegate fans each call out to its elements, in order, to those that answer it.
#pragma once

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/Quarn/DisplayManager.h"

#include <memory>
#include <vector>

namespace Quarn
{
class RenderPluginDelegate : public LifeCycleListener
{
public:
    bool respondsToSelector(ListenerSelector selector) const override { return selector == ListenerSelector::mainDisplayInited; }
    // Stores the surface and registers this delegate for the lifecycle methods it answers.
    virtual void mainDisplayInited(QuarnRenderingSurface* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onOrientationChange(int) {}
    virtual void onFrameResolved() {}
    virtual void onDidBecomeActive() {}
    virtual void onWillResignActive() {}
    virtual void onDidReceiveMemoryWarning() {}
    virtual void onWillTerminate() {}

    QuarnRenderingSurface* mainDisplaySurface = nullptr;
};

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    bool respondsToSelector(ListenerSelector selector) const override;
    void mainDisplayInited(QuarnRenderingSurface* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onOrientationChange(int orientation) override;
    void onFrameResolved() override;
    void onDidBecomeActive() override;
    void onWillResignActive() override;
    void onDidReceiveMemoryWarning() override;
    void onWillTerminate() override;

    // Elements that are not render delegates fail "only render delegates can be added to
    // RenderPluginArrayDelegate" when a call reaches them, and are skipped: the failure is
    // reported, and a plugin's mistake does not end the game. The platform's NSArray property
    // (delegateArray, setDelegateArray:) is this vector.
    std::vector<std::shared_ptr<LifeCycleListener>> delegateArray;

private:
    // callSelectorOnArray: and callSelectorOnArray:withArg: in one: the call carries its
    // argument, and an element that answers the selector gets it (performSelector:).
    template <typename Call>
    void callSelectorOnArray(ListenerSelector selector, Call call);
};
} // namespace Quarn
