// A real clock that tests step exactly.
#pragma once

#include "Runtime/Misc/TimeSource.h"

class FakeTimeSource final : public TimeSource
{
public:
    explicit FakeTimeSource(double start = 100.0) : now(start) {}
    double GetTimeSinceStartup() override { return now; }
    void Advance(double seconds) { now += seconds; }

    double now;
};
