// The real clock that game time follows: seconds since start-up as a double. Production code
// reads the monotonic clock; tests inject a clock they step exactly.
#pragma once

class TimeSource
{
public:
    virtual ~TimeSource() = default;
    virtual double GetTimeSinceStartup() = 0;
};

// CLOCK_MONOTONIC, counted from the first call in the process.
TimeSource& GetMonotonicTimeSource();

// Seconds since the first call in the process, from the monotonic clock.
double GetTimeSinceStartup();
