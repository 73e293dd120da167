// The game clock: advanced once per frame from the real clock, with a fixed-step clock for the
// fixed-rate part of the frame, a time scale and clamps that keep a long frame from becoming a
// long game step. Everything that reads the game time reads the active clock, which is the
// fixed clock during a fixed step and the frame clock otherwise.
#pragma once

#include "Runtime/Misc/GameManagerBase.h"
#include "Runtime/Misc/TimeSource.h"

// 1 / x when x is above 0.00001, else 1.
inline float SafeReciprocal(float x)
{
    return x > 0.00001f ? 1.0f / x : 1.0f;
}

class TimeManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    struct TimeHolder
    {
        double m_CurFrameTime = 0.0;   // seconds of game time
        double m_LastFrameTime = 0.0;  // time of the previous step
        float m_DeltaTime = 0.0f;      // time - last time
        float m_SmoothDeltaTime = 0.0f;
        float m_SmoothingWeight = 0.0f; // 0 after a reset
        float m_InvDeltaTime = 1.0f;
    };

    static constexpr float kDefaultFixedTimestep = 0.02f;
    static constexpr float kDefaultMaximumTimestep = 0.33333334f;
    static constexpr float kMinimumFixedTimestep = 0.0001f;
    static constexpr float kMaximumFixedTimestep = 10.0f;
    static constexpr float kMinimumTimestep = 0.00001f;

    // The real clock defaults to the monotonic one; the constructor resets all clocks.
    explicit TimeManager(TimeSource* realClock = nullptr);
    // The factory's form: the monotonic real clock.
    TimeManager(MemLabelId label, ObjectCreationMode mode);

    // Replaces the real clock the frames advance from (a managed test run steps it by a fixed
    // 1/60 s per frame); the caller keeps the clock alive while the manager uses it.
    void SetRealClock(TimeSource* clock) { m_RealClock = clock ? clock : &GetMonotonicTimeSource(); }

    // Once per frame, from the player loop.
    void Update();
    // Asked in a loop by the player loop; true means one fixed step is to run now.
    bool StepFixedTime();
    // All clocks to zero; the next two frames are the first-frame and second-frame cases.
    void ResetTime();
    // A level has been loaded: the next frame does not advance, the one after advances 0.02 s.
    void DidLoadLevel();
    // Pausing the player: the first frame after the resume advances 0.02 s x time scale.
    void SetPausedFlag() { m_SecondFrame = true; }

    // After the settings have been read.
    void AwakeFromLoad();
    // Loaded settings are brought into their limits first: a stored "Fixed Timestep" of 0
    // would otherwise never let the fixed clock catch up with the frame clock.
    void AwakeAfterLoad(AwakeFromLoadMode) override
    {
        CheckConsistency();
        AwakeFromLoad();
    }
    // Brings "Fixed Timestep" to 0.0001-10 and "Maximum Allowed Timestep" up to it.
    void CheckConsistency() override;

    // Readers of the game time (the active clock).
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    double GetRealtimeSinceStartup() const;
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    double GetFrameTime() const { return m_DynamicTime.m_CurFrameTime; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    bool IsUsingFixedTimeStep() const { return m_ActiveFixedStep; }

    // Serialized settings.
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    void SetFixedDeltaTime(float fixedStep);
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    void SetMaximumTimestep(float maximumStep) { m_MaximumTimestep = maximumStep; }
    float GetTimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale) { m_TimeScale = scale; }

    const TimeHolder& GetFrameClock() const { return m_DynamicTime; }
    const TimeHolder& GetActiveClock() const { return m_ActiveTime; }

private:
    void SetTime(double time);
    double RealTime() const { return m_RealClock->GetTimeSinceStartup(); }

    TimeSource* m_RealClock;
    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrame = true;
    bool m_SecondFrame = true;
    bool m_FirstFixedFrame = true;
    int m_FrameCount = 0;
    int m_RenderFrameCount = 0;
    double m_ZeroTime = 0.0;
    double m_StartupTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    bool m_ActiveFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumTimestep = kDefaultMaximumTimestep;
};

// Class 5 in the class registry: "TimeManager", created by its factory.
// The manager in global slot 7; null before the global managers are loaded and after they are
// destroyed.
TimeManager* GetTimeManager();
void RegisterClassCallbacks_TimeManager();
