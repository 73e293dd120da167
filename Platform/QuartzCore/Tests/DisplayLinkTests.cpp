#include "Platform/QuartzCore/DisplayLink.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Quarn;

TEST(DisplayLink, StartupIntervalClampsTheTargetFrameRate)
{
    // rate -> refreshes per frame: unset or not positive runs at 30 fps, above 60 at 60.
    const std::pair<int, int> cases[] = {{-1, 2}, {0, 2}, {-30, 2}, {45, 1}, {61, 1}, {1000, 1}, {30, 2}, {20, 3}, {7, 8}, {60, 1}};
    for (auto [rate, interval] : cases)
        EXPECT_EQ(StartupFrameInterval(rate), interval) << "rate " << rate;
}

TEST(DisplayLink, RunningIntervalTreatsRatesBelowOneAsEveryRefresh)
{
    const std::pair<int, int> cases[] = {{-1, 1}, {0, 1}, {45, 1}, {61, 1}, {30, 2}, {7, 8}, {1, 60}};
    for (auto [rate, interval] : cases)
        EXPECT_EQ(RunningFrameInterval(rate), interval) << "rate " << rate;
}

TEST(DisplayLink, FixedStepAdvancesOneIntervalPerTickWithoutWaiting)
{
    int sleeps = 0;
    DisplayLink link(FrameClockMode::kFixedStep, [] { return 123.0; }, [&](double) { ++sleeps; });
    link.SetFrameInterval(2);
    EXPECT_DOUBLE_EQ(link.WaitForNextTick(), 0.0);
    EXPECT_DOUBLE_EQ(link.WaitForNextTick(), 2.0 / 60);
    EXPECT_DOUBLE_EQ(link.WaitForNextTick(), 4.0 / 60);
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(link.TickCount(), 3u);
}

TEST(DisplayLink, SleepModeSleepsToTheScheduleAndRestartsAfterAStall)
{
    double now = 10.0;
    std::vector<double> slept;
    DisplayLink link(FrameClockMode::kSleep, [&] { return now; }, [&](double s) { slept.push_back(s); now += s; });
    link.SetFrameInterval(2); // 1/30 s
    const double d = 2.0 / 60;
    EXPECT_DOUBLE_EQ(link.WaitForNextTick(), 10.0);
    now += 0.01; // the frame took 10 ms
    EXPECT_DOUBLE_EQ(link.WaitForNextTick(), 10.0 + d);
    ASSERT_EQ(slept.size(), 1u);
    EXPECT_NEAR(slept[0], d - 0.01, 1e-9);
    now += 1.0; // a long stall: no burst of catch-up frames
    const double t = link.WaitForNextTick();
    EXPECT_DOUBLE_EQ(t, now);
    EXPECT_EQ(slept.size(), 1u);
    now += 0.001;
    EXPECT_DOUBLE_EQ(link.WaitForNextTick(), t + d);
}

TEST(DisplayLink, IntervalNeverDropsBelowOne)
{
    DisplayLink link(FrameClockMode::kFixedStep);
    link.SetFrameInterval(0);
    EXPECT_EQ(link.FrameInterval(), 1);
    link.SetFrameInterval(-5);
    EXPECT_EQ(link.FrameInterval(), 1);
}
} // namespace
