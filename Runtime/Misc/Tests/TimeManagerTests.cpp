#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/Tests/FakeTimeSource.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Runs the two start-up frames (the first does not advance, the second advances by 0.02 x scale)
// and grants the fixed steps they allow, so that the fixed clock has caught up with the frame clock.
int RunFixedSteps(TimeManager& time)
{
    int steps = 0;
    while (time.StepFixedTime())
        ++steps;
    return steps;
}

void RunStartupFrames(TimeManager& time)
{
    time.Update();
    RunFixedSteps(time);
    time.Update();
    RunFixedSteps(time);
}
} // namespace

TEST(TimeManager, FirstFrameStandsStillSecondAdvancesFixedAmountThirdFollowsRealClock)
{
    struct Case
    {
        float scale;
        double secondFrameTime;
        double thirdFrameDelta;
    };
    const Case cases[] = {
        {1.0f, static_cast<double>(0.02f), 0.05},
        {2.0f, static_cast<double>(0.02f * 2.0f), static_cast<double>(0.05f * 2.0f)},
        {0.5f, static_cast<double>(0.02f * 0.5f), static_cast<double>(0.05f * 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        FakeTimeSource clock;
        TimeManager time(&clock);
        time.SetTimeScale(c.scale);

        clock.Advance(3.0); // however long the load took
        time.Update();
        EXPECT_EQ(time.GetCurTime(), 0.0);
        EXPECT_EQ(time.GetFrameCount(), 1);

        clock.Advance(2.0);
        time.Update();
        EXPECT_DOUBLE_EQ(time.GetCurTime(), c.secondFrameTime);
        EXPECT_FLOAT_EQ(time.GetDeltaTime(), static_cast<float>(c.secondFrameTime));

        clock.Advance(0.05);
        time.Update();
        EXPECT_NEAR(time.GetCurTime(), c.secondFrameTime + c.thirdFrameDelta, 1e-6);
        EXPECT_NEAR(time.GetDeltaTime(), c.thirdFrameDelta, 1e-6);
        // The smoothing restarts at the second frame: the next smoothed delta is the delta itself.
        EXPECT_FLOAT_EQ(time.GetSmoothDeltaTime(), time.GetDeltaTime());
        EXPECT_EQ(time.GetFrameCount(), 3);
        EXPECT_EQ(time.GetRenderFrameCount(), 3);
    }
}

TEST(TimeManager, FrameStepIsClampedScaledAndNeverZeroWhileRunning)
{
    struct Case
    {
        float scale;
        double realElapsed;
        float expectedDelta;
    };
    const Case cases[] = {
        {1.0f, 1.0, 0.33333334f},               // a stalled frame is clamped to the maximum step
        {2.0f, 1.0, 0.33333334f * 2.0f},        // ... times the time scale
        {1.0f, 0.0, 0.00001f},                  // a frame with no real time still advances
        {0.5f, 0.0, 0.5f * 0.00001f},
        {0.0f, 0.1, 0.0f},                      // time scale 0: time stands still
        {2.0f, 0.1, 0.2f},
        {1.0f, 0.05, 0.05f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " elapsed " << c.realElapsed);
        FakeTimeSource clock;
        TimeManager time(&clock);
        RunStartupFrames(time);
        time.SetTimeScale(c.scale);

        const double before = time.GetCurTime();
        clock.Advance(c.realElapsed);
        time.Update();
        EXPECT_NEAR(time.GetDeltaTime(), c.expectedDelta, 1e-6);
        EXPECT_NEAR(time.GetCurTime() - before, c.expectedDelta, 1e-6);
        EXPECT_FLOAT_EQ(time.GetInvDeltaTime(), SafeReciprocal(time.GetDeltaTime()));

        // The next frame measures its real time from the end of this one: the time lost to the
        // clamp is dropped, not caught up.
        time.SetTimeScale(1.0f);
        clock.Advance(0.04);
        time.Update();
        EXPECT_NEAR(time.GetDeltaTime(), 0.04, 1e-6);
    }
}

TEST(TimeManager, FixedStepsCatchUpWithTheFrameClock)
{
    FakeTimeSource clock;
    TimeManager time(&clock);

    // The first fixed request after a reset is granted without advancing the fixed clock.
    time.Update();
    ASSERT_TRUE(time.StepFixedTime());
    EXPECT_EQ(time.GetFixedTime(), 0.0);
    EXPECT_FALSE(time.StepFixedTime());

    // The second frame advances 0.02 s: exactly one step, due exactly at the frame time.
    time.Update();
    EXPECT_EQ(RunFixedSteps(time), 1);
    EXPECT_EQ(time.GetFixedTime(), time.GetFrameTime());

    // Time scale 2 and 0.1 s of real time: 0.2 s of game time and ten fixed steps.
    time.SetTimeScale(2.0f);
    clock.Advance(0.1);
    const double before = time.GetCurTime();
    time.Update();
    EXPECT_NEAR(time.GetCurTime() - before, 0.2, 1e-6);
    EXPECT_EQ(RunFixedSteps(time), 10);

    // A stalled second of real time: at most the maximum step of game time, times the scale.
    clock.Advance(1.0);
    time.Update();
    EXPECT_EQ(RunFixedSteps(time), 33);
}

TEST(TimeManager, ReadersSeeTheFixedClockInsideAStepAndTheFrameClockAfter)
{
    FakeTimeSource clock;
    TimeManager time(&clock);
    RunStartupFrames(time);
    clock.Advance(0.05);
    time.Update();
    const double frameTime = time.GetCurTime();
    const float frameDelta = time.GetDeltaTime();

    int steps = 0;
    while (time.StepFixedTime())
    {
        ++steps;
        EXPECT_TRUE(time.IsUsingFixedTimeStep());
        EXPECT_EQ(time.GetCurTime(), time.GetFixedTime());
        EXPECT_LE(time.GetCurTime(), frameTime);
        EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.02f);
    }
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(time.IsUsingFixedTimeStep());
    EXPECT_EQ(time.GetCurTime(), frameTime);
    EXPECT_EQ(time.GetDeltaTime(), frameDelta);
}

TEST(TimeManager, TimeScaleZeroStopsTimeAndFixedStepsOnceCaughtUp)
{
    FakeTimeSource clock;
    TimeManager time(&clock);
    time.SetTimeScale(0.0f);

    time.Update();
    EXPECT_EQ(RunFixedSteps(time), 1); // granted once right after the reset
    for (int frame = 0; frame < 4; ++frame)
    {
        clock.Advance(0.1);
        time.Update();
        EXPECT_EQ(time.GetCurTime(), 0.0);
        EXPECT_EQ(time.GetDeltaTime(), 0.0f);
        EXPECT_EQ(time.GetInvDeltaTime(), 1.0f);
        EXPECT_EQ(RunFixedSteps(time), 0);
    }
}

TEST(TimeManager, LevelLoadRestartsTheFirstFramesAndTheLevelClock)
{
    FakeTimeSource clock;
    TimeManager time(&clock);
    RunStartupFrames(time);
    for (int i = 0; i < 3; ++i)
    {
        clock.Advance(0.1);
        time.Update();
    }
    const double atLoad = time.GetCurTime();
    time.SetTimeScale(1.5f);
    time.DidLoadLevel();
    EXPECT_EQ(time.GetTimeSinceLevelLoad(), 0.0);

    clock.Advance(4.0); // a long load does not become one long frame
    time.Update();
    EXPECT_EQ(time.GetCurTime(), atLoad);
    clock.Advance(4.0);
    time.Update();
    EXPECT_DOUBLE_EQ(time.GetCurTime(), atLoad + static_cast<double>(0.02f * 1.5f));
    EXPECT_NEAR(time.GetTimeSinceLevelLoad(), 0.03, 1e-6);
}

TEST(TimeManager, PauseMakesTheNextFrameAFixedStep)
{
    FakeTimeSource clock;
    TimeManager time(&clock);
    RunStartupFrames(time);
    const double before = time.GetCurTime();
    time.SetPausedFlag();
    clock.Advance(30.0);
    time.Update();
    EXPECT_DOUBLE_EQ(time.GetCurTime() - before, static_cast<double>(0.02f));
    EXPECT_DOUBLE_EQ(time.GetRealtimeSinceStartup(), 30.0);
}

TEST(TimeManager, ConsistencyCheckBringsTheStepsIntoRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float fixedStep, maximumStep, timeScale;
        float expectedFixed, expectedMaximum, expectedScale;
    };
    const Case cases[] = {
        {0.0f, 0.33333334f, 1.0f, 0.0001f, 0.33333334f, 1.0f},
        {25.0f, 0.33333334f, 1.0f, 10.0f, 10.0f, 1.0f},
        {0.02f, 0.01f, 1.0f, 0.02f, 0.02f, 1.0f},
        {0.05f, 0.2f, 0.5f, 0.05f, 0.2f, 0.5f},
        // Stored values that are not numbers: the step falls back to its default, the scale to 1.
        {nan, 0.33333334f, 1.0f, 0.02f, 0.33333334f, 1.0f},
        {inf, 0.33333334f, 1.0f, 10.0f, 10.0f, 1.0f},
        {0.02f, 0.33333334f, inf, 0.02f, 0.33333334f, 1.0f},
        {0.02f, 0.33333334f, nan, 0.02f, 0.33333334f, 1.0f},
        {0.02f, 0.33333334f, -2.0f, 0.02f, 0.33333334f, -2.0f},
    };
    for (const Case& c : cases)
    {
        FakeTimeSource clock;
        TimeManager time(&clock);
        time.SetFixedDeltaTime(c.fixedStep);
        time.SetMaximumTimestep(c.maximumStep);
        time.SetTimeScale(c.timeScale);
        time.CheckConsistency();
        EXPECT_EQ(time.GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_EQ(time.GetMaximumTimestep(), c.expectedMaximum);
        EXPECT_EQ(time.GetTimeScale(), c.expectedScale);
    }
}

TEST(TimeManager, SafeReciprocal)
{
    EXPECT_EQ(SafeReciprocal(0.0f), 1.0f);
    EXPECT_EQ(SafeReciprocal(0.00001f), 1.0f);
    EXPECT_EQ(SafeReciprocal(-2.0f), 1.0f);
    EXPECT_EQ(SafeReciprocal(0.5f), 2.0f);
}
