/*
 * Collects touch events into slots between frames and publishes them once per frame.
 * QuarnProcessTouches binds a slot to a touch's handle and stamps it with m_Counter;
 * UpdateTouchInput then ages the slots that got no event, advances the counter and derives the
 * emulated mouse. GetTouch and GetActiveTouchCount see slots stamped with the counter's previous
 * value, so an event stays invisible to them until the next update. Acceleration, which has its
 * own mutex, and attitude are stored apart from this cycle.
 */
#include "Classes/Quarn/TouchInput.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cfloat>

namespace Quarn
{
TouchInput::TouchInput(Host host) : m_Host(std::move(host)) { InitTouchInput(); }

void TouchInput::ResetSlots()
{
    for (int i = 0; i < kTouchSlotCount; ++i)
    {
        m_Slots[i] = Slot();
        m_Slots[i].id = i;
    }
}

void TouchInput::InitTouchInput()
{
    // A reset slot has frame 0, which matches InCurrentFrame while the counter is 1; only its
    // empty binding keeps it from counting as a touch.
    m_Counter = 1;
    ResetSlots();
    ResetAcceleration();
}

void TouchInput::ShutdownTouchInput()
{
    ResetSlots();
    ResetAcceleration();
}

// Scales view points to pixels and flips y. In a 320 x 480 view on a 640 x 960 screen, (80, 120)
// becomes (160, 720). A view without size gives 0 instead of a division by zero.
void TouchInput::TouchLocationToScreen(float& outX, float& outY, float x, float y, const UIView& view) const
{
    int w = 0, h = 0;
    if (m_Host.screenSize)
        m_Host.screenSize(w, h);
    const float bw = view.bounds.width, bh = view.bounds.height;
    outX = bw > 0 ? x / bw * static_cast<float>(w) : 0.0f;
    outY = bh > 0 ? static_cast<float>(h) * (1.0f - y / bh) : 0.0f;
}

void TouchInput::QuarnProcessTouches(std::span<const SystemTouch> touches, std::span<const SystemTouch> allTouches)
{
    const uint32_t F = m_Counter;
    // A slot that ended in an earlier frame is freed only here, when the next events come. Until
    // then its old stamp hides it from GetTouch.
    for (Slot& s : m_Slots)
        if (s.bound && s.frame < F && IsEnd(s.phase))
            s.bound = 0;

    for (const SystemTouch& t : touches)
    {
        if (m_IgnoredViews.count(t.view))
            continue;
        Slot* slot = nullptr;
        for (Slot& s : m_Slots)
            if (s.bound == t.handle)
            {
                // A slot that already holds an end keeps it; a further event with the same handle
                // takes a free slot.
                const bool holdsEnd = IsEnd(s.deferredPhase) || (s.frame >= F && IsEnd(s.phase));
                if (!holdsEnd)
                    slot = &s;
                break;
            }
        if (!slot)
        {
            for (Slot& s : m_Slots)
                if (!s.bound)
                {
                    slot = &s;
                    slot->bound = t.handle;
                    break;
                }
        }
        if (!slot)
            continue; // more than 16 touches: dropped
        const int p = t.phase;
        auto reset = [&] {
            slot->delta[0] = slot->delta[1] = 0;
            slot->timeDelta = 0;
            slot->tapCount = 0;
            slot->phase = p;
            slot->deferredPhase = 0;
        };
        if (p == kTouchBegan)
        {
            // Set before the time delta is added up below, which would otherwise reach back to the
            // slot's previous touch.
            slot->timestamp = static_cast<float>(t.timestamp);
            reset();
        }
        else if (slot->frame < F)
            reset();
        else if (IsEnd(p))
        {
            // A touch that begins and ends within one frame must still be seen to begin. If both
            // come at counter 7, the next update publishes Began, and the one after it, at counter
            // 8, publishes the end. A deferred phase of 0 means none is waiting.
            if (slot->phase == kTouchBegan)
                slot->deferredPhase = p;
            else
                slot->phase = p;
        }
        else if (p == kTouchMoved && slot->phase == kTouchStationary)
            slot->phase = kTouchMoved;

        const UIView* coordinateView = t.view;
        if (m_MainViews.count(t.view) && m_Host.engineView)
            coordinateView = m_Host.engineView;
        static const UIView kNoView{};
        const UIView& view = coordinateView ? *coordinateView : kNoView;
        float lx, ly, px, py;
        LocationInView(view, t.windowX, t.windowY, lx, ly);
        LocationInView(view, t.previousX, t.previousY, px, py);
        float pos[2], prev[2];
        TouchLocationToScreen(pos[0], pos[1], lx, ly, view);
        TouchLocationToScreen(prev[0], prev[1], px, py, view);
        slot->position[0] = pos[0];
        slot->position[1] = pos[1];
        slot->rawPosition[0] = lx;
        slot->rawPosition[1] = ly;
        // Adds up over the frame: moves of 5 and 3 pixels give 8.
        slot->delta[0] += pos[0] - prev[0];
        slot->delta[1] += pos[1] - prev[1];
        slot->tapCount = t.tapCount;
        slot->timeDelta += std::max(0.0f, static_cast<float>(t.timestamp - slot->timestamp));
        slot->frame = F;
        slot->timestamp = std::max(0.0f, static_cast<float>(t.timestamp));
        slot->timeDelta = std::max(0.0f, slot->timeDelta);
    }

    for (Slot& s : m_Slots)
    {
        // A slot whose handle the window no longer lists would never get its end, so it is
        // cancelled. Slots that have ended, or have an end waiting, are left alone.
        if (!s.bound || IsEnd(s.phase) || IsEnd(s.deferredPhase))
            continue;
        const bool listed = std::any_of(allTouches.begin(), allTouches.end(), [&](const SystemTouch& t) { return t.handle == s.bound; });
        if (!listed)
        {
            s.phase = kTouchCanceled;
            ErrorString("Stale touch detected!");
        }
    }
}

void TouchInput::UpdateTouchInput()
{
    const uint32_t F = m_Counter;
    // Must run before the next loop: the new stamp keeps that loop from marking the slot
    // stationary and holding back its end.
    for (Slot& s : m_Slots)
        if (s.bound && s.frame < F && !IsEnd(s.phase) && IsEnd(s.deferredPhase))
        {
            s.phase = s.deferredPhase;
            s.deferredPhase = 0;
            s.delta[0] = s.delta[1] = 0;
            s.frame = F;
        }
    for (Slot& s : m_Slots)
        if (s.bound && s.frame < F && !IsEnd(s.phase))
        {
            s.phase = kTouchStationary;
            s.delta[0] = s.delta[1] = 0;
            s.frame = F;
        }
    // Slots stamped F now become the readable ones. The mouse emulation reads them through
    // GetTouch, so it has to come after this.
    m_Counter = F + 1;
    UpdateMouseEmulation();
    if (m_Host.afterUpdate)
        m_Host.afterUpdate(); // QuarnUpdateJoysticks
}

unsigned TouchInput::GetActiveTouchCount() const
{
    unsigned n = 0;
    for (const Slot& s : m_Slots)
        n += InCurrentFrame(s) ? 1u : 0u;
    return n;
}

bool TouchInput::GetTouch(unsigned index, Touch& out) const
{
    // The index counts readable slots only, so it can shift from frame to frame, while the id is
    // the slot's own number. With slots 0 and 2 readable, index 1 gives id 2.
    unsigned n = 0;
    for (const Slot& s : m_Slots)
    {
        if (!InCurrentFrame(s))
            continue;
        if (n++ != index)
            continue;
        out.id = s.id;
        out.positionX = s.position[0];
        out.positionY = s.position[1];
        out.rawPositionX = s.rawPosition[0];
        out.rawPositionY = s.rawPosition[1];
        out.deltaX = s.delta[0];
        out.deltaY = s.delta[1];
        out.timeDelta = s.timeDelta;
        out.tapCount = s.tapCount;
        out.phase = s.phase;
        return true;
    }
    return false;
}

int TouchInput::CountTouchesInProgress() const
{
    // Unlike GetActiveTouchCount, this leaves out touches that have ended and does not look at the
    // frame stamp.
    int n = 0;
    for (const Slot& s : m_Slots)
        n += (s.bound && !IsEnd(s.phase)) ? 1 : 0;
    return n;
}

void TouchInput::QuarnSetAcceleration(float x, float y, float z, double)
{
    Mutex::AutoLock lock(m_AccelerationMutex);
    m_Acceleration[0] = x;
    m_Acceleration[1] = y;
    m_Acceleration[2] = z;
}

void TouchInput::ResetAcceleration() { QuarnSetAcceleration(0, 0, 0, 0); }

void TouchInput::GetAcceleration(float out[3]) const
{
    Mutex::AutoLock lock(m_AccelerationMutex);
    std::copy_n(m_Acceleration, 3, out);
}

void TouchInput::SetGyroAttitude(float x, float y, float z, float w)
{
    m_Attitude[0] = x;
    m_Attitude[1] = y;
    m_Attitude[2] = z;
    m_Attitude[3] = w;
}

void TouchInput::GetGyroAttitude(float out[4]) const { std::copy_n(m_Attitude, 4, out); }

void TouchInput::QuarnSetViewTouchProcessing(const UIView* view, int mode)
{
    // Cleared first, so a view is in at most one set; a mode other than 0 or 1 just restores
    // normal handling.
    QuarnDropViewTouchProcessing(view);
    if (mode == 1)
        m_MainViews.insert(view);
    else if (mode == 0)
        m_IgnoredViews.insert(view);
}

void TouchInput::QuarnDropViewTouchProcessing(const UIView* view)
{
    m_MainViews.erase(view);
    m_IgnoredViews.erase(view);
}

EmulatedMouseEvent TouchInput::MakeMouseEvent() const
{
    EmulatedMouseEvent e;
    // Not checked here: UpdateMouseEmulation returns early when there is no input manager.
    IInputManager& input = *m_Host.input;
    float mx, my, dx, dy, dz;
    input.GetMousePosition(mx, my);
    input.GetMouseDelta(dx, dy, dz);
    int w = 0, h = 0;
    if (m_Host.screenSize)
        m_Host.screenSize(w, h);
    e.mouseX = mx;
    // The mouse position counts from the bottom, the event from the top: on a height of 960, 720
    // becomes 240.
    e.mouseY = static_cast<float>(h) - my;
    e.deltaX = dx;
    e.deltaY = dy;
    e.pressure = 1.0f;
    // The highest tap count among touches that have not ended, so releasing the only finger
    // reports 1.
    int clicks = 1;
    Touch t;
    for (unsigned i = 0; GetTouch(i, t); ++i)
        if (!IsEnd(t.phase))
            clicks = std::max(clicks, t.tapCount);
    e.clickCount = clicks;
    return e;
}

void TouchInput::QueueButtonEvent(int button, bool down)
{
    EmulatedMouseEvent e = MakeMouseEvent();
    e.button = button;
    e.type = down ? 0 : 1;
    m_Host.input->QueueMouseEvent(e);
    if (!down)
    {
        // A second release far off screen, so that no GUI control stays hot under the finger.
        e.mouseX = e.mouseY = FLT_MAX;
        m_Host.input->QueueMouseEvent(e);
    }
}

void TouchInput::UpdateMouseEmulation()
{
    if (!m_Host.input)
        return;
    IInputManager& input = *m_Host.input;
    // Button b is held while more than b touches are in progress: two fingers hold buttons 0 and
    // 1, and lifting one releases button 1. Only buttons that touches held at the last update are
    // released.
    for (int b = 0; b < 3; ++b)
    {
        const int n = CountTouchesInProgress();
        if (b < n)
            input.SetKeyState(kKeyMouse0 + b, true);
        else if (b < m_PreviousInProgress)
            input.SetKeyState(kKeyMouse0 + b, false);
    }
    m_PreviousInProgress = CountTouchesInProgress();

    const unsigned m = GetActiveTouchCount();
    if (m > 0)
    {
        float sum[2] = {0, 0};
        Touch t;
        for (unsigned i = 0; i < m && GetTouch(i, t); ++i)
        {
            sum[0] += t.positionX;
            sum[1] += t.positionY;
        }
        const float avg[2] = {sum[0] / static_cast<float>(m), sum[1] / static_cast<float>(m)};
        input.SetMousePosition(avg[0], avg[1]);
        // m_LastAverage outlives the touches, so a new touch's first delta is measured from where
        // the last one was.
        input.SetMouseDelta(avg[0] - m_LastAverage[0], avg[1] - m_LastAverage[1], 0);
        m_LastAverage[0] = avg[0];
        m_LastAverage[1] = avg[1];
    }

    float dx, dy, dz;
    input.GetMouseDelta(dx, dy, dz);
    if (dx * dx + dy * dy + dz * dz > 1e-6f)
    {
        EmulatedMouseEvent e = MakeMouseEvent();
        e.type = 2;
        e.button = 0;
        // m_EmulatedButton still has the state from the last update, so type 3 needs a press that
        // was already queued. Button 1 wins when both are held.
        if ((input.GetKey(kKeyMouse0) || input.GetKeyDown(kKeyMouse0)) && m_EmulatedButton[0])
            e.type = 3;
        if ((input.GetKey(kKeyMouse1) || input.GetKeyDown(kKeyMouse1)) && m_EmulatedButton[1])
        {
            e.type = 3;
            e.button = 1;
        }
        input.QueueMouseEvent(e);
    }

    // Only a change from the last reported state queues an event, so a held button sends one
    // press.
    for (int b = 0; b < 2; ++b)
    {
        const int key = kKeyMouse0 + b;
        const bool state = input.GetKey(key) || input.GetKeyDown(key);
        if (state != m_EmulatedButton[b])
        {
            QueueButtonEvent(b, state);
            m_EmulatedButton[b] = state;
        }
    }
}
} // namespace Quarn
