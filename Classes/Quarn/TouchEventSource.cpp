/*
 * Feeds pointer input to the touch input one changed touch at a time, together with the list of
 * touches in progress. HandleEvent translates SDL events into Began, Moved and Ended, which
 * callers can also use directly. Between its start and its end a finger sits either in m_Taken,
 * where the interceptor gets its events, or in m_Active, which keeps its last reported state.
 * Later events look the finger up there, and one that is in neither is ignored.
 */
#include "Classes/Quarn/TouchEventSource.h"

#include <cmath>

namespace Quarn
{
TouchEventSource::TouchEventSource(TouchInput& touches, const UIView* view) : m_Touches(touches), m_View(view) {}

void TouchEventSource::Send(SystemTouch& touch)
{
    std::vector<SystemTouch> all;
    all.reserve(m_Active.size());
    for (const auto& [finger, t] : m_Active)
        all.push_back(t);
    m_Touches.QuarnProcessTouches(std::span<const SystemTouch>(&touch, 1), all);
}

void TouchEventSource::Began(int64_t finger, float x, float y, double timestamp)
{
    if (m_Active.count(finger) || m_Taken.count(finger))
        Cancelled(finger, timestamp); // a lost end: the old touch is over
    // Asked before a system touch is made, so a taken touch uses up no handle and plays no part in
    // tap counting.
    if (m_Interceptor && m_Interceptor(0, x, y))
    {
        m_Taken.insert(finger);
        return;
    }
    SystemTouch t;
    // Finger numbers come back (the mouse is always -1), so a fresh handle keeps a new press from
    // being folded into the slot of the last one.
    t.handle = m_NextHandle++;
    t.view = m_View;
    t.phase = kTouchBegan;
    t.windowX = t.previousX = x;
    t.windowY = t.previousY = y;
    t.timestamp = timestamp;
    // Measured from the end of the last touch to the start of this one. After tap 1 ends at 10.0 s
    // at (100, 100), a start at 10.3 s at (112, 116) is exactly 20 points away and counts as tap
    // 2.
    const bool repeat = m_HaveLastTap && timestamp - m_LastTapTime <= kMultiTapSeconds &&
                        std::hypot(x - m_LastTapX, y - m_LastTapY) <= kMultiTapDistance;
    t.tapCount = repeat ? m_LastTapCount + 1 : 1;
    m_Active[finger] = t;
    Send(m_Active[finger]);
}

void TouchEventSource::Moved(int64_t finger, float x, float y, double timestamp)
{
    if (m_Taken.count(finger))
    {
        m_Interceptor(1, x, y);
        return;
    }
    auto it = m_Active.find(finger);
    if (it == m_Active.end())
        return;
    SystemTouch& t = it->second;
    t.previousX = t.windowX;
    t.previousY = t.windowY;
    t.windowX = x;
    t.windowY = y;
    t.phase = kTouchMoved;
    t.timestamp = timestamp;
    Send(t);
}

void TouchEventSource::Ended(int64_t finger, float x, float y, double timestamp)
{
    if (m_Taken.erase(finger))
    {
        m_Interceptor(2, x, y);
        return;
    }
    auto it = m_Active.find(finger);
    if (it == m_Active.end())
        return;
    // Copied, since the erase below would leave a reference dangling.
    SystemTouch t = it->second;
    t.previousX = t.windowX;
    t.previousY = t.windowY;
    t.windowX = x;
    t.windowY = y;
    t.phase = kTouchEnded;
    t.timestamp = timestamp;
    m_Active.erase(it);
    m_HaveLastTap = true;
    m_LastTapX = x;
    m_LastTapY = y;
    m_LastTapTime = timestamp;
    m_LastTapCount = t.tapCount;
    // The ending touch is still listed among the event's touches.
    std::vector<SystemTouch> all{t};
    for (const auto& [f, other] : m_Active)
        all.push_back(other);
    m_Touches.QuarnProcessTouches(std::span<const SystemTouch>(&t, 1), all);
}

void TouchEventSource::Cancelled(int64_t finger, double timestamp)
{
    if (m_Taken.erase(finger))
    {
        m_Interceptor(3, 0, 0);
        return;
    }
    auto it = m_Active.find(finger);
    if (it == m_Active.end())
        return;
    // A cancel brings no position, so the touch stays where it was with no movement, and the last
    // tap is left as it is.
    SystemTouch t = it->second;
    t.previousX = t.windowX;
    t.previousY = t.windowY;
    t.phase = kTouchCanceled;
    t.timestamp = timestamp;
    m_Active.erase(it);
    std::vector<SystemTouch> all{t};
    for (const auto& [f, other] : m_Active)
        all.push_back(other);
    m_Touches.QuarnProcessTouches(std::span<const SystemTouch>(&t, 1), all);
}

bool TouchEventSource::HandleEvent(const SDL_Event& e, float windowWidth, float windowHeight)
{
    switch (e.type)
    {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also make mouse events out of touches; they are refused here, or a finger would
        // arrive twice.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
            return false;
        Began(kMouseFinger, static_cast<float>(e.button.x), static_cast<float>(e.button.y), e.button.timestamp / 1000.0);
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK))
            return false;
        Moved(kMouseFinger, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), e.motion.timestamp / 1000.0);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
            return false;
        Ended(kMouseFinger, static_cast<float>(e.button.x), static_cast<float>(e.button.y), e.button.timestamp / 1000.0);
        return true;
    case SDL_FINGERDOWN:
        // Finger positions run from 0 to 1: 0.5 in a window 800 wide is 400. SDL's milliseconds
        // become seconds.
        Began(e.tfinger.fingerId, e.tfinger.x * windowWidth, e.tfinger.y * windowHeight, e.tfinger.timestamp / 1000.0);
        return true;
    case SDL_FINGERMOTION:
        Moved(e.tfinger.fingerId, e.tfinger.x * windowWidth, e.tfinger.y * windowHeight, e.tfinger.timestamp / 1000.0);
        return true;
    case SDL_FINGERUP:
        Ended(e.tfinger.fingerId, e.tfinger.x * windowWidth, e.tfinger.y * windowHeight, e.tfinger.timestamp / 1000.0);
        return true;
    default:
        return false;
    }
}
} // namespace Quarn
