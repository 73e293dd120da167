// Turns pointer events (SDL mouse and finger events, or the scripted input timeline) into the
// system touch events the touch input folds into its slots. It keeps the set of touches in
// progress, which every event reports as "all touches", and counts quick repeated taps at the
// same place as the platform does.
#pragma once

#include "Classes/Quarn/TouchInput.h"

#include <SDL_events.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace Quarn
{
class TouchEventSource
{
public:
    // Touches start in `view`; positions are window points.
    TouchEventSource(TouchInput& touches, const UIView* view);

    // The engine view's touch handlers (touchesBegan:withEvent:, touchesMoved:withEvent:,
    // touchesEnded:withEvent:, touchesCancelled:withEvent:), one touch each. The view takes
    // several touches at once and keeps them to itself (setMultipleTouchEnabled:,
    // setExclusiveTouch:): it is the only view. `finger` names the touch for the caller; a new
    // system touch is made at every Began.
    void Began(int64_t finger, float x, float y, double timestamp);
    void Moved(int64_t finger, float x, float y, double timestamp);
    void Ended(int64_t finger, float x, float y, double timestamp);
    void Cancelled(int64_t finger, double timestamp);

    // Handles a mouse (left button) or finger event; answers false for any other event.
    // `windowWidth` and `windowHeight` scale the normalised finger coordinates.
    bool HandleEvent(const SDL_Event& event, float windowWidth, float windowHeight);

    size_t TouchesInProgress() const { return m_Active.size(); }

    // Views drawn over the engine view (a native alert, an overlay) take their touches first:
    // the interceptor is asked at every touch's start (phase 0) whether it takes the touch;
    // a taken touch's moves (1), end (2) or cancel (3) go to it alone, never to the engine.
    using Interceptor = std::function<bool(int phase, float x, float y)>;
    void SetInterceptor(Interceptor interceptor) { m_Interceptor = std::move(interceptor); }

    static constexpr double kMultiTapSeconds = 0.35;
    static constexpr float kMultiTapDistance = 20.0f;
    static constexpr int64_t kMouseFinger = -1;

private:
    void Send(SystemTouch& touch);

    TouchInput& m_Touches;
    const UIView* m_View;
    Interceptor m_Interceptor;
    std::set<int64_t> m_Taken;
    std::map<int64_t, SystemTouch> m_Active;
    uint64_t m_NextHandle = 1;
    // The last tap, for counting repeated taps.
    bool m_HaveLastTap = false;
    float m_LastTapX = 0, m_LastTapY = 0;
    double m_LastTapTime = 0;
    int m_LastTapCount = 0;
};
} // namespace Quarn
