#include "Runtime/Misc/TimeManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <cmath>

namespace
{
// Weighted smoothing of the delta: with a weight of 0 (after a reset) the first smoothed value
// equals the first delta.
void Smooth(TimeManager::TimeHolder& clock)
{
    clock.m_SmoothingWeight = clock.m_SmoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / clock.m_SmoothingWeight;
    clock.m_SmoothDeltaTime = clock.m_DeltaTime * k + (1.0f - k) * clock.m_SmoothDeltaTime;
}
} // namespace

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_RealClock(&GetMonotonicTimeSource())
{
    m_FixedTime.m_DeltaTime = kDefaultFixedTimestep;
    ResetTime();
}

TimeManager::TimeManager(TimeSource* realClock)
    : GlobalGameManager(kMemDefault, kCreateObjectDefault), m_RealClock(realClock ? realClock : &GetMonotonicTimeSource())
{
    m_FixedTime.m_DeltaTime = kDefaultFixedTimestep;
    ResetTime();
}

void TimeManager::SetFixedDeltaTime(float fixedStep)
{
    m_FixedTime.m_DeltaTime = fixedStep;
    m_FixedTime.m_InvDeltaTime = 1.0f / fixedStep;
}

void TimeManager::SetTime(double time)
{
    TimeHolder& clock = m_DynamicTime;
    clock.m_LastFrameTime = clock.m_CurFrameTime;
    clock.m_CurFrameTime = time;
    clock.m_DeltaTime = static_cast<float>(time - clock.m_LastFrameTime);
    clock.m_InvDeltaTime = SafeReciprocal(clock.m_DeltaTime);
    Smooth(clock);
    m_ActiveTime = m_DynamicTime;
    // Re-basing the zero point makes the next frame measure its real time from here, so clamped
    // or scaled steps never accumulate a drift from the real clock.
    m_ZeroTime = RealTime() - m_DynamicTime.m_CurFrameTime;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }

    if (m_SecondFrame)
    {
        m_SecondFrame = false;
        SetTime(m_DynamicTime.m_CurFrameTime + static_cast<double>(kDefaultFixedTimestep * m_TimeScale));
        m_DynamicTime.m_SmoothingWeight = 0.0f;
        m_ActiveTime.m_SmoothingWeight = 0.0f;
        return;
    }

    const double real = RealTime() - m_ZeroTime;
    const double elapsed = real - m_DynamicTime.m_CurFrameTime;

    if (elapsed > static_cast<double>(m_MaximumTimestep))
        SetTime(m_DynamicTime.m_CurFrameTime + static_cast<double>(m_MaximumTimestep * m_TimeScale));
    else if (elapsed < static_cast<double>(kMinimumTimestep))
        SetTime(m_DynamicTime.m_CurFrameTime + static_cast<double>(m_TimeScale * kMinimumTimestep));
    else if (std::fabs(m_TimeScale - 1.0f) >= 0.000001f)
        SetTime(m_DynamicTime.m_CurFrameTime + static_cast<double>(static_cast<float>(elapsed) * m_TimeScale));
    else
    {
        // Time scale 1: follow the real clock; the zero point already satisfies
        // real time - zero point = time.
        TimeHolder& clock = m_DynamicTime;
        clock.m_LastFrameTime = clock.m_CurFrameTime;
        clock.m_CurFrameTime = real;
        clock.m_DeltaTime = static_cast<float>(elapsed);
        clock.m_InvDeltaTime = SafeReciprocal(clock.m_DeltaTime);
        Smooth(clock);
        m_ActiveTime = m_DynamicTime;
    }
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.m_CurFrameTime + static_cast<double>(m_FixedTime.m_DeltaTime);
    if (next > m_DynamicTime.m_CurFrameTime && !m_FirstFixedFrame)
    {
        m_ActiveTime = m_DynamicTime;
        m_ActiveFixedStep = false;
        return false;
    }

    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    if (!m_FirstFixedFrame)
        m_FixedTime.m_CurFrameTime = next;
    m_ActiveTime = m_FixedTime;
    m_ActiveFixedStep = true;
    m_FirstFixedFrame = false;
    return true;
}

void TimeManager::ResetTime()
{
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    m_DynamicTime.m_DeltaTime = 0.02f;
    m_DynamicTime.m_InvDeltaTime = 50.0f;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;

    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;

    m_ActiveTime = m_DynamicTime;
    m_ActiveTime.m_SmoothingWeight = 0.0f;

    m_FirstFrame = true;
    m_SecondFrame = true;
    m_FirstFixedFrame = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    m_ZeroTime = RealTime();
    m_StartupTime = m_ZeroTime;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::DidLoadLevel()
{
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    m_FirstFrame = true;
    m_SecondFrame = true;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return RealTime() - m_StartupTime;
}

void TimeManager::AwakeFromLoad()
{
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
}

void TimeManager::CheckConsistency()
{
    float& fixedStep = m_FixedTime.m_DeltaTime;
    // Stored values that are not numbers would keep the fixed-step loop of a frame from ever
    // ending: a "Fixed Timestep" that is not a number never lets the fixed clock catch up (it
    // becomes the default step), and an infinite or undefined time scale puts the frame clock
    // out of its reach (it becomes 1).
    if (std::isnan(fixedStep))
        fixedStep = kDefaultFixedTimestep;
    if (!std::isfinite(m_TimeScale))
        m_TimeScale = 1.0f;
    if (fixedStep < kMinimumFixedTimestep)
        fixedStep = kMinimumFixedTimestep;
    if (fixedStep > kMaximumFixedTimestep)
        fixedStep = kMaximumFixedTimestep;
    if (m_MaximumTimestep < fixedStep)
        m_MaximumTimestep = fixedStep;
}

// The three settings; the type tree marks each with the 0x800 meta flag.
template <typename TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    constexpr uint32_t kSettingFlag = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep", kSettingFlag);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kSettingFlag);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kSettingFlag);
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

void RegisterClassCallbacks_TimeManager()
{
    RegisterClassCallbacks(TimeManager::kClassID, &RegisterObjectClass<TimeManager>, nullptr, nullptr, nullptr);
}

TimeManager* GetTimeManager() { return DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager)); }
