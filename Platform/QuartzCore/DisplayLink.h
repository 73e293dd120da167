// Stand-in for the display link that clocks every frame.
//
// On the device a display link calls its target once every N screen refreshes. Here a frame
// clock does the same against a 60 Hz refresh: windowed runs sleep to the next tick (the
// swap interval of the window adds the vertical sync), headless runs advance a fixed step per
// frame without waiting, so that runs are deterministic and as fast as the machine allows.
#pragma once

#include <cstdint>
#include <functional>

namespace Quarn
{
// The refresh the frame interval counts in.
constexpr int kDisplayRefreshRate = 60;

// The refresh interval the display link starts with: 60 / rate, with the rate clamped the way
// the shell's target frame rate is (30 when unset or not positive, at most 60).
int StartupFrameInterval(int targetFrameRate);

// The interval a script's rate change gives while running: 60 / rate, where a rate below 1
// means every refresh; never below 1.
int RunningFrameInterval(int targetFrameRate);

enum class FrameClockMode
{
    kSleep,     // wait for the tick's time (windowed runs)
    kFixedStep, // no waiting; time advances by the interval each tick (headless runs)
};

class DisplayLink
{
public:
    using NowFunction = std::function<double()>;        // seconds, monotonic
    using SleepFunction = std::function<void(double)>;  // seconds

    explicit DisplayLink(FrameClockMode mode);
    // For tests: the clock and the sleep the link uses.
    DisplayLink(FrameClockMode mode, NowFunction now, SleepFunction sleep);

    void SetFrameInterval(int interval);
    int FrameInterval() const { return m_Interval; }
    FrameClockMode Mode() const { return m_Mode; }

    // Waits (in sleep mode) until the next tick is due and answers its timestamp in seconds.
    // A tick that is late by more than one interval is not caught up: the schedule restarts
    // from now, so a long stall does not cause a burst of frames.
    double WaitForNextTick();

    // Seconds between two ticks.
    double TickDuration() const { return static_cast<double>(m_Interval) / kDisplayRefreshRate; }
    uint64_t TickCount() const { return m_Ticks; }

private:
    FrameClockMode m_Mode;
    NowFunction m_Now;
    SleepFunction m_Sleep;
    int m_Interval = 1;
    uint64_t m_Ticks = 0;
    double m_Next = -1.0; // time of the next tick; < 0 before the first
};

// Seconds on the monotonic clock.
double MonotonicSeconds();
} // namespace Quarn
