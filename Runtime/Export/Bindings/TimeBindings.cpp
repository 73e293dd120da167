// Internal calls of QuarnEngine.Time over the time manager; zeros before it exists.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/TimeManager.h"

namespace
{
// Answers the script time properties from the time manager, which each getter fetches anew through
// Time, giving 0 while there is none.
const TimeManager* Time() { return GetTimeManager(); }
} // namespace

extern "C" float QuarnEngine_Time_get_time()
{
    const TimeManager* time = Time();
    // Scripts receive a float, so the steps between representable times grow coarser as the time
    // rises.
    return time ? static_cast<float>(time->GetCurTime()) : 0.0f;
}

extern "C" float QuarnEngine_Time_get_deltaTime()
{
    const TimeManager* time = Time();
    return time ? time->GetDeltaTime() : 0.0f;
}

extern "C" float QuarnEngine_Time_get_realtimeSinceStartup()
{
    const TimeManager* time = Time();
    return time ? static_cast<float>(time->GetRealtimeSinceStartup()) : 0.0f;
}
