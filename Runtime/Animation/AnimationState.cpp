/*
 * Runs the playback clock of one clip. UpdateAnimationState moves the time by the elapsed time and
 * the synced speed, maps it into the clip's range, fires the events passed on the way and finally
 * advances the fades, which may stop the state. An event handler can change the state in the
 * middle of this, so FireEvents reports interference and the update then leaves a changed wrapped
 * time alone. States are linked into their clip's list, through which clip changes reach them.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstdlib>

// A time inside the range comes back unchanged in every mode. For the range 1 to 3, Loop maps 6 to
// 2 (5 past the start, less two lengths of 2), and PingPong maps 4 to 2 (1 past the end,
// mirrored). At exactly the stop time Loop gives the start, PingPong the stop.
float WrapCurveTime(float t, float start, float stop, int wrapMode)
{
    const float len = stop - start;
    if (t >= stop)
    {
        if (wrapMode == kWrapOnce || wrapMode == kWrapClampForever)
            return stop;
    }
    else if (t < start)
    {
        if (wrapMode == kWrapOnce || wrapMode == kWrapClampForever)
            return start;
    }
    else
        return t;
    float a = t - start;
    if (wrapMode == kWrapLoop)
        a = a - len * std::floor(a / len);
    else if (wrapMode == kWrapPingPong)
    {
        const float b = std::floor(a / (2 * len));
        const float c = std::fabs(a - 2 * len * b - len);
        a = len - c;
    }
    else
        return t;
    return start + a;
}

namespace
{
// Read through the pointer at each query, so the pointed-to double must outlive its use as the
// clock.
const double* g_TestTime = nullptr;
}

void SetAnimationTimeForTests(const double* time) { g_TestTime = time; }

double GetAnimationGlobalTime()
{
    if (g_TestTime)
        return *g_TestTime;
    const TimeManager* time = GetPlayerLoopContext().time;
    return time ? time->GetCurTime() : 0.0;
}

bool IsAnimationInFixedStep()
{
    if (g_TestTime)
        return false;
    const TimeManager* time = GetPlayerLoopContext().time;
    return time && time->IsUsingFixedTimeStep();
}

namespace
{
void (*g_ReleaseWrapper)(uint32_t handle) = nullptr;
}

void SetAnimationStateWrapperRelease(void (*release)(uint32_t handle)) { g_ReleaseWrapper = release; }

// The back pointer lets a walk over the clip's list get from link to state.
AnimationState::AnimationState() { m_ClipLink.state = this; }

AnimationState::~AnimationState()
{
    if (m_ScriptingHandle && g_ReleaseWrapper)
        g_ReleaseWrapper(m_ScriptingHandle);
    m_ScriptingHandle = 0;
    m_Clip = nullptr;
    mixingTransforms.clear();
    FreeCurves();
    // A link left in the list would let the next clip change call into a deleted state.
    m_ClipLink.RemoveFromList();
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Clip = clip;
    // Without a clip the name, range and list link stay as they are.
    if (clip)
    {
        const auto range = clip->GetRange();
        m_RangeStart = range.first;
        m_RangeStop = range.second;
        clip->GetStateList().PushBack(m_ClipLink);
        m_Name = name;
        SetFlag(kHasEvents, clip->HasEvents());
    }
    SetFlag(kIsClone, isClone);
    m_BlendMode = 0;
    m_Weight = 0;
    m_FadeOutLength = 0;
    m_WrappedTime = 0;
    m_EventIndex = -1;
    m_Time = 0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = m_SyncedSpeed = 1.0f;
    // Ownership of the curve slots, the event flag and the clone flag are kept; clearing
    // kOwnsCurves here would leak the array.
    m_Flags &= ~(kFading | kEnabled | kStopWhenFadedOut | kDeleteWhenStopped | kAutoFadeOutStarted | kMarkedForDeletion | kEventStatusMask);
    SetEventStatus(kEventSearch);
    // Needs the range and speed set above, because it derives the stop time from them.
    SetWrapMode(wrapMode);
    m_WrappedTime = Wrap(0);
    m_DirtyMask = kRebindCurves | kResortStates;
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = Wrap(float(m_Time));
    // Modes above Once never reach a stop time, so it is infinite. Otherwise it is the end that
    // playback runs towards: for the range 0 to 2 that is 2, or 0 at negative speed. SetSpeed
    // calls this again for that reason.
    if (mode > kWrapOnce)
        m_StopTime = m_Speed >= 0 ? kInfinity : -kInfinity;
    else
        m_StopTime = m_Speed >= 0 ? m_RangeStop : m_RangeStart;
}

void AnimationState::SetEnabled(bool enabled)
{
    // A state that is already enabled keeps its clock, so the time since its last update is not
    // lost.
    if (enabled && !IsEnabled())
        m_LastGlobalTime = GetAnimationGlobalTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetTime(float t)
{
    m_Time = t;
    m_WrappedTime = Wrap(t);
    // The event cursor belongs to the old time. The search status makes the next FireEvents look
    // it up again, and also tells a running FireEvents that a handler moved the time.
    SetEventStatus(kEventSearch);
}

// The fade speed is weight per second: from 0.25 to 1 in 0.5 seconds gives 1.5. A length near zero
// gives a huge speed instead of a division by zero.
void AnimationState::Fade(float target, float length, bool stopWhenDone)
{
    float candidate = target - m_Weight;
    if (length > 0.001f)
        candidate /= length;
    else
        candidate *= 100000.0f;
    // Repeating a running fade must not slow it down. With a fade from 0 to 1 over one second, a
    // second call at weight 0.5 would yield 0.5, so the running speed of 1 is kept.
    const bool sameFade = HasFlag(kFading) && std::fabs(m_TargetWeight - target) < 0.0001f;
    if (!(sameFade && std::fabs(m_FadeSpeed) > std::fabs(candidate)))
        m_FadeSpeed = candidate;
    // With the weight already at the target the speed would be 0 and the fade would never pass its
    // target; the large value ends it at the next step with elapsed time.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    m_Flags &= ~(kFading | kStopWhenFadedOut | kAutoFadeOutStarted);
    if (stopWhenDone)
        m_Flags |= kStopWhenFadedOut;
    m_Flags |= kFading;
}

void AnimationState::SetWeightImmediate(float target, bool stopWhenDone)
{
    m_Weight = target;
    m_Flags &= ~(kFading | kStopWhenFadedOut | kAutoFadeOutStarted);
    if (stopWhenDone)
        m_Flags |= kStopWhenFadedOut;
}

void AnimationState::Stop()
{
    // Has to be tested before kEnabled is cleared: stopping a state that is already disabled does
    // not mark it.
    if (HasFlag(kEnabled) && HasFlag(kDeleteWhenStopped))
        m_Flags |= kMarkedForDeletion;
    m_Flags &= ~kEnabled;
    m_Time = 0;
    m_WrappedTime = Wrap(0);
    m_Flags &= ~(kFading | kStopWhenFadedOut);
    SetEventStatus(kEventSearch);
}

// Returns true only when the fade's end also stopped the state; a fade without kStopWhenFadedOut
// ends with the state still enabled.
bool AnimationState::AdvanceFade(float dt, bool forceEnd)
{
    m_Weight += dt * m_FadeSpeed;
    // The sign of the speed tells on which side of the target the fade has finished.
    const bool ended = forceEnd || (m_FadeSpeed > 0 && m_Weight > m_TargetWeight) || (m_FadeSpeed <= 0 && m_Weight < m_TargetWeight);
    if (!ended)
        return false;
    m_Weight = m_TargetWeight;
    const bool stop = HasFlag(kStopWhenFadedOut);
    m_Flags &= ~(kFading | kAutoFadeOutStarted);
    if (!stop)
        return false;
    // Stop resets the wrapped time, so the pose time at which the state ended is saved first.
    m_StoppedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float dt)
{
    bool result = false;
    if (!HasFlag(kAutoFadeOutStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        // How far the time is past the point where the fade-out must begin. With stop time 2,
        // fade-out 0.5 and time 1.6 it is 0.1, and the new fade is advanced by that much to catch
        // up. Backwards, the point lies above the stop time.
        const float d = m_Speed >= 0 ? float(m_Time - (double(m_StopTime) - m_FadeOutLength))
                                     : float((double(m_StopTime) + m_FadeOutLength) - m_Time);
        if (d > 0)
        {
            Fade(0, m_FadeOutLength, true);
            m_Flags |= kAutoFadeOutStarted;
            // A zero fade-out length forces the end, so the state stops in this same update.
            result = AdvanceFade(d, m_FadeOutLength == 0);
        }
    }
    // A stop above has cleared kFading, so its true result isn't overwritten.
    if (HasFlag(kFading))
        result = AdvanceFade(dt, false);
    return result;
}

// m_EventIndex is the next event to fire in the direction of travel and survives between calls.
// The status says how far to rely on it: kEventSearch means look it up from the wrapped time, 0
// means it is valid, kEventNoneAhead means the search found nothing and left it outside the list.
// Origin, base and reversed serve only to turn an event's clip time back into state time.
bool AnimationState::FireEvents(float limit, bool forward, Animation& animation, float origin, double base, bool reversed)
{
    AnimationClip* clip = m_Clip;
    if (!clip)
        return true;
    const int count = int(clip->GetEvents().size());
    const uint32_t status = m_Flags & kEventStatusMask;
    if (status == kEventSearch)
    {
        const auto& events = clip->GetEvents();
        int found = -1;
        // With events at 0.5 and 1.5 and the wrapped time at 1, the forward search finds index 1
        // and the backward search index 0.
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (events[size_t(i)].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int i = count; i-- > 0 && found < 0;)
                if (events[size_t(i)].time <= m_WrappedTime)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventIndex = found;
            SetEventStatus(0);
        }
        else
        {
            m_EventIndex = forward ? count : -1;
            SetEventStatus(kEventNoneAhead);
        }
    }
    else if (status == (kEventSearch | kEventNoneAhead))
    {
        // A handler stopped the state on an event: that event has fired, go on past it.
        m_EventIndex += forward ? 1 : -1;
        SetEventStatus(0);
    }
    const float entryWrapped = m_WrappedTime;
    const int entrySign = m_SyncedSpeed > 0 ? 1 : m_SyncedSpeed < 0 ? -1 : 0;
    // The size is read again on each pass because a handler may have changed the list.
    while (m_EventIndex >= 0 && m_EventIndex < int(clip->GetEvents().size()))
    {
        // Copied: a handler may add events to the clip and move the vector.
        AnimationEvent event = clip->GetEvents()[size_t(m_EventIndex)];
        // An event exactly at the limit still fires. The cursor stays on the first one beyond it
        // for the next call.
        if (forward ? event.time > limit : event.time < limit)
            return true;
        AnimationEvent& stored = clip->GetEvents()[size_t(m_EventIndex)];
        SendAnimationEvent(stored, this, animation);
        if ((m_Flags & kEventStatusMask) == kEventSearch)
        {
            const int sign = m_SyncedSpeed > 0 ? 1 : m_SyncedSpeed < 0 ? -1 : 0;
            // For a moved time, or an unchanged direction, the search status stays set and the
            // next update starts from wherever the handler left the state.
            if (sign == entrySign || m_WrappedTime != entryWrapped)
                return false;
            // The handler turned the direction without moving the time: resume from the event.
            const double offset = double(event.time) - origin;
            // Base is the state time at the origin. In a loop over 0 to 2 whose current cycle
            // began at 4, an event at 0.5 gives 4.5.
            m_Time = base + (reversed ? -offset : offset);
            m_WrappedTime = event.time;
            if (m_SyncedSpeed == 0)
                SetEventStatus(kEventSearch | kEventNoneAhead);
            else
            {
                SetEventStatus(0);
                // The event has just fired, so the cursor goes to its neighbour in the new
                // direction.
                m_EventIndex += forward ? -1 : 1;
            }
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
        // A handler may have caused the clip to be dropped; the local pointer must not be used
        // after that.
        if (!m_Clip)
            return false;
    }
    return true;
}

namespace
{
// floor of a cycle position, computed by truncation as the ping-pong cycle count is.
int CycleIndex(double p)
{
    // 2.5 gives 2 and -0.5 gives -1; plain truncation would put -0.5 and 0.5 into the same cycle.
    return int(p < 0 ? p - 0.99999994 : p);
}
} // namespace

bool AnimationState::UpdateAnimationState(double globalTime, Animation* animation)
{
    const float dt = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float delta = dt * m_SyncedSpeed;
    const bool forward = m_SyncedSpeed >= 0;
    // At zero speed the time stands still, but fades below still advance.
    if (delta != 0)
    {
        const double previousTime = m_Time;
        m_Time += delta;
        const float old = m_WrappedTime;
        const float next = old + delta;
        const float start = m_RangeStart, stop = m_RangeStop, len = stop - start;
        const bool events = HasFlag(kHasEvents) && animation;
        float wrapped = old;
        switch (m_WrapMode)
        {
        case kWrapDefault:
            wrapped = next;
            // This mode doesn't wrap, so state time and clip time run on together and base equals
            // origin.
            if (events)
                FireEvents(next, forward, *animation, start, start, false);
            break;
        case kWrapOnce:
        case kWrapClampForever:
            wrapped = m_Time < start ? start : m_Time > stop ? stop : float(m_Time);
            // The unclamped time is the limit, so a step beyond the end still passes the last
            // events.
            if (events)
                FireEvents(float(m_Time), forward, *animation, start, start, false);
            break;
        case kWrapLoop:
            if (next >= stop || next < start)
            {
                const double a = m_Time - start;
                wrapped = float(start + (a - len * std::floor(a / len)));
            }
            else
                wrapped = next;
            if (!events)
                break;
            if (next >= stop)
            {
                // The state time at which the cycle being left began. For the range 0 to 2, a step
                // from 1.75 to 2.25 wraps to 0.25 and base is 0: events fire up to 2, then from
                // the first event up to 0.25 with base 2.
                const double base = m_Time - (wrapped - start) - len;
                if (FireEvents(stop, forward, *animation, start, base, false))
                {
                    // The cursor is set by hand because m_WrappedTime still holds the old time,
                    // and a search would start there.
                    m_EventIndex = 0;
                    SetEventStatus(0);
                    FireEvents(wrapped, forward, *animation, start, base + len, false);
                }
            }
            else if (next < start)
            {
                const double base = m_Time + (stop - wrapped);
                if (FireEvents(start, forward, *animation, start, base, false))
                {
                    m_EventIndex = m_Clip ? int(m_Clip->GetEvents().size()) - 1 : -1;
                    SetEventStatus(0);
                    FireEvents(wrapped, forward, *animation, start, base - len, false);
                }
            }
            else
                FireEvents(wrapped, forward, *animation, start, m_Time - (wrapped - start), false);
            break;
        case kWrapPingPong:
        {
            const float p = float(m_Time) - start;
            const float k = std::floor(p / (2 * len));
            const float x = std::fabs(p - 2 * len * k - len);
            wrapped = start + (len - x);
            if (!events)
                break;
            const int before = CycleIndex((previousTime - start) / len);
            const int after = CycleIndex((m_Time - start) / len);
            // Odd cycles play the clip mirrored, so the direction through the events is turned
            // there.
            const bool dir = (after & 1) ? !forward : forward;
            if (before == after)
                FireEvents(wrapped, dir, *animation, start, m_Time - (wrapped - start), false);
            else if (dir)
            {
                // The step turned round at the start: events fire down to the start first, then
                // upwards from it.
                const double base = forward ? m_Time - (wrapped - start) : m_Time + (wrapped - start);
                if (FireEvents(start, false, *animation, start, base, forward))
                {
                    const auto& ev = m_Clip->GetEvents();
                    // An event exactly at the start fired in the first pass and must not fire
                    // again on the way up.
                    m_EventIndex = !ev.empty() && ev.front().time == start ? 1 : 0;
                    SetEventStatus(0);
                    FireEvents(wrapped, true, *animation, stop, base, !forward);
                }
            }
            else
            {
                const double base = forward ? m_Time - (stop - wrapped) : m_Time + (stop - wrapped);
                if (FireEvents(stop, true, *animation, stop, base, !forward))
                {
                    const auto& ev = m_Clip->GetEvents();
                    const int n = int(ev.size());
                    // The same rule at the stop end: an event exactly there is skipped on the way
                    // down.
                    m_EventIndex = n > 0 && ev.back().time == stop ? n - 2 : n - 1;
                    SetEventStatus(0);
                    FireEvents(wrapped, false, *animation, start, base, forward);
                }
            }
            break;
        }
        default:
            ErrorString("Unknown wrapMode");
            wrapped = old;
            break;
        }
        // A wrapped time that a handler has changed wins over the one computed here.
        if (m_WrappedTime == old)
            m_WrappedTime = wrapped;
    }
    // Runs after the time has moved, so the automatic fade-out sees the new time. Fades use the
    // elapsed time unscaled by speed.
    return UpdateFading(dt);
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (mixingTransforms.empty())
        return true;
    for (const auto& [instanceID, recursive] : mixingTransforms)
    {
        if (!recursive)
        {
            if (instanceID == transform.GetInstanceID())
                return true;
            continue;
        }
        // A recursive entry covers the transform itself and everything below it, so the walk goes
        // up through the parents, starting with the transform.
        for (Transform* t = &transform; t; t = t->GetParent())
            if (t->GetInstanceID() == instanceID)
                return true;
    }
    return false;
}

void AnimationState::OnClipModified(AnimationClip* clip)
{
    if (clip)
    {
        const auto range = clip->GetRange();
        m_RangeStart = range.first;
        m_RangeStop = range.second;
        SetFlag(kHasEvents, clip->HasEvents());
    }
    else
    {
        m_Clip = nullptr;
        SetFlag(kHasEvents, false);
    }
    // The curve slots refer to the clip's curves, which may have changed or gone.
    m_DirtyMask |= kRebindCurves;
}

// The slots are borrowed: clearing kOwnsCurves keeps this state from freeing them, and the other
// state has to keep its array while they are in use here.
void AnimationState::ShareCurvesOf(AnimationState& other)
{
    FreeCurves();
    m_Curves = other.m_Curves;
    m_Flags &= ~kOwnsCurves;
}

void AnimationState::AllocateCurves(int count)
{
    FreeCurves();
    // Zeroed, so slots start out null; a count of 0 still allocates one slot.
    m_Curves = static_cast<Curves>(std::calloc(size_t(count > 0 ? count : 1), sizeof(void*)));
    m_Flags |= kOwnsCurves;
}

void AnimationState::FreeCurves()
{
    if (HasFlag(kOwnsCurves))
        std::free(m_Curves);
    m_Curves = nullptr;
    m_Flags &= ~kOwnsCurves;
}

void AnimationStateClipModified(AnimationClip* clip, AnimationClip::StateList& states)
{
    for (ClipStateLink* link = states.First(); link != states.End(); link = link->next)
        link->state->OnClipModified(clip);
    // OnClipModified doesn't touch the links, so the list is emptied only after the walk.
    if (!clip)
        states.Clear();
}
