#include "Platform/QuartzCore/DisplayLink.h"

#include <cerrno>
#include <ctime>

namespace Quarn
{
int StartupFrameInterval(int targetFrameRate)
{
    int rate = targetFrameRate;
    if (rate <= 0)
        rate = 30;
    else if (rate > kDisplayRefreshRate)
        rate = kDisplayRefreshRate;
    return static_cast<int>(60.0 / rate);
}

int RunningFrameInterval(int targetFrameRate)
{
    const int rate = targetFrameRate < 1 ? kDisplayRefreshRate : targetFrameRate;
    const int interval = static_cast<int>(60.0 / rate);
    return interval < 1 ? 1 : interval;
}

double MonotonicSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

namespace
{
void SleepSeconds(double seconds)
{
    if (seconds <= 0.0)
        return;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}
} // namespace

DisplayLink::DisplayLink(FrameClockMode mode) : DisplayLink(mode, MonotonicSeconds, SleepSeconds) {}

DisplayLink::DisplayLink(FrameClockMode mode, NowFunction now, SleepFunction sleep)
    : m_Mode(mode), m_Now(std::move(now)), m_Sleep(std::move(sleep))
{
}

void DisplayLink::SetFrameInterval(int interval) { m_Interval = interval < 1 ? 1 : interval; }

double DisplayLink::WaitForNextTick()
{
    ++m_Ticks;
    if (m_Mode == FrameClockMode::kFixedStep)
    {
        m_Next = m_Next < 0.0 ? 0.0 : m_Next + TickDuration();
        return m_Next;
    }
    const double now = m_Now();
    if (m_Next < 0.0 || now - m_Next > TickDuration())
    {
        // First tick, or too late to keep the schedule: tick now.
        m_Next = now + TickDuration();
        return now;
    }
    if (m_Next > now)
        m_Sleep(m_Next - now);
    const double tick = m_Next;
    m_Next += TickDuration();
    return tick;
}
} // namespace Quarn
