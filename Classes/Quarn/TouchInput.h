// The engine's touch state: system touch events folded into 16 slots between frames,
// advanced once per frame, plus the emulated mouse derived from it, the latest accelerometer
// sample and gyroscope attitude, and the views whose touches are ignored or re-based onto the
// engine view.
#pragma once

#include "Classes/Quarn/InputState.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <functional>
#include <set>
#include <span>

namespace Quarn
{
constexpr int kTouchSlotCount = 16;

enum TouchPhase : int
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

// One system touch as an event reports it.
struct SystemTouch
{
    uint64_t handle = 0;          // identity of the touch object for its whole life; never 0
    const UIView* view = nullptr; // the view the touch started in
    int phase = kTouchBegan;
    // Locations in window points, origin top left; LocationInView gives a view's own
    // (locationInView:, previousLocationInView:).
    float windowX = 0, windowY = 0;
    float previousX = 0, previousY = 0;
    int tapCount = 1;
    double timestamp = 0;                   // seconds
};

// The script-facing touch record.
struct Touch
{
    int id = 0;
    float positionX = 0, positionY = 0;   // screen pixels, origin bottom left
    float rawPositionX = 0, rawPositionY = 0;
    float deltaX = 0, deltaY = 0;
    float timeDelta = 0;
    int tapCount = 0;
    int phase = 0;
};

class TouchInput
{
public:
    struct Host
    {
        IInputManager* input = nullptr;
        const UIView* engineView = nullptr;
        // The screen manager's size in pixels.
        std::function<void(int& width, int& height)> screenSize;
        // Called at the end of every update (the joystick poll).
        std::function<void()> afterUpdate;
    };

    explicit TouchInput(Host host);

    // The engine view (the application delegate's quarnView) whose coordinates the main-view
    // set's touches are taken in.
    void SetEngineView(const UIView* view) { m_Host.engineView = view; }
    void InitTouchInput();     // counter 1, every slot free and cancelled, acceleration reset
    // The same slot reset; the counter stays. There are no device orientation notifications
    // here to end.
    void ShutdownTouchInput();

    // The engine view's four touch handlers (QuarnTouchesBegan, QuarnTouchesEnded,
    // QuarnTouchesCancelled, QuarnTouchesMoved) all come here: the touch event source hands
    // each pointer event in with the touches the window still holds.
    void QuarnProcessTouches(std::span<const SystemTouch> touches, std::span<const SystemTouch> allTouches);
    void UpdateTouchInput();   // once per frame before the player loop

    unsigned GetActiveTouchCount() const;
    bool GetTouch(unsigned index, Touch& out) const;
    int CountTouchesInProgress() const;
    void TouchLocationToScreen(float& outX, float& outY, float x, float y, const UIView& view) const;

    // Any thread: the accelerometer handler's entry.
    void QuarnSetAcceleration(float x, float y, float z, double timestamp);
    void ResetAcceleration();
    void GetAcceleration(float out[3]) const;
    void SetGyroAttitude(float x, float y, float z, float w);
    void GetGyroAttitude(float out[4]) const;
    int GetMainGyroIndex() const { return 0; }

    // mode 1: the view's touches are taken in engine-view coordinates; mode 0: ignored.
    void QuarnSetViewTouchProcessing(const UIView* view, int mode);
    void QuarnDropViewTouchProcessing(const UIView* view);

    void UpdateMouseEmulation();
    uint32_t FrameCounter() const { return m_Counter; }

private:
    struct Slot
    {
        int id = 0;
        float position[2] = {0, 0};
        float rawPosition[2] = {0, 0};
        float delta[2] = {0, 0};
        float timeDelta = 0;
        int tapCount = 0;
        int phase = kTouchCanceled;
        uint64_t bound = 0; // 0: free
        uint32_t frame = 0;
        float timestamp = 0;
        int deferredPhase = 0;
    };
    static bool IsEnd(int phase) { return phase == kTouchEnded || phase == kTouchCanceled; }
    void ResetSlots();
    bool InCurrentFrame(const Slot& s) const { return s.bound != 0 && s.frame == m_Counter - 1; }
    void QueueButtonEvent(int button, bool down);
    EmulatedMouseEvent MakeMouseEvent() const;

    Host m_Host;
    Slot m_Slots[kTouchSlotCount];
    uint32_t m_Counter = 1;

    mutable Mutex m_AccelerationMutex;
    float m_Acceleration[3] = {0, 0, 0};
    float m_Attitude[4] = {0, 0, 0, 1};

    std::set<const UIView*> m_IgnoredViews;
    std::set<const UIView*> m_MainViews;

    int m_PreviousInProgress = 0;
    float m_LastAverage[2] = {0, 0};
    bool m_EmulatedButton[2] = {false, false};
};
} // namespace Quarn
