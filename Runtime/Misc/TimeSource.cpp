/*
 * Turns CLOCK_MONOTONIC into seconds and shares one process-wide source, whose start reading is
 * subtracted from each later one.
 */
#include "Runtime/Misc/TimeSource.h"

#include <time.h>

namespace
{
double ReadMonotonicSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class MonotonicTimeSource final : public TimeSource
{
public:
    MonotonicTimeSource() : m_Start(ReadMonotonicSeconds()) {}
    double GetTimeSinceStartup() override { return ReadMonotonicSeconds() - m_Start; }

private:
    double m_Start;
};
} // namespace

TimeSource& GetMonotonicTimeSource()
{
    // Built on the first call, which sets the zero point; C++ guarantees a single initialisation
    // even when threads race here.
    static MonotonicTimeSource source;
    return source;
}

double GetTimeSinceStartup()
{
    return GetMonotonicTimeSource().GetTimeSinceStartup();
}
