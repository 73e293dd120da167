// The playback state of one clip inside a legacy Animation component: time, speed, weight,
// layer, wrap and blend mode, the fade towards a target weight and the automatic stop at the
// end of a non-looping clip. Owned and deleted by its Animation; main thread only.
#pragma once

#include "Runtime/Animation/AnimationClip.h"

#include <map>
#include <string>

class Animation;
class Transform;

// Wrap modes of clips, components and states.
enum AnimationWrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

// t mapped into [start, stop] by the wrap mode (Once and ClampForever clamp, Loop repeats,
// PingPong mirrors; any other mode leaves t as it is).
float WrapCurveTime(float t, float start, float stop, int wrapMode);

class AnimationState
{
    // First of all fields: the state is its wrapper's tracked-reference holder.
    uint32_t m_ScriptingHandle = 0;

public:
    enum Flags : uint32_t
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFadedOut = 0x4,
        kDeleteWhenStopped = 0x8,
        kOwnsCurves = 0x10,
        kAutoFadeOutStarted = 0x20,
        kMarkedForDeletion = 0x40,
        kHasEvents = 0x80,
        kIsClone = 0x100,
        kEventStatusMask = 0x600,
        kEventSearch = 0x200,
        kEventNoneAhead = 0x400,
    };
    enum DirtyMask : uint32_t
    {
        kRebindCurves = 1,
        kResortStates = 2,
    };
    // A curve slot of the state: the clip curve that feeds one bound curve, or null.
    using Curves = void**;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone);
    void SetWrapMode(int mode);
    // Enabling a disabled state restarts its clock at the current time (no time jump).
    void SetEnabled(bool enabled);
    void SetTime(float t);
    void Fade(float target, float length, bool stopWhenDone);
    void SetWeightImmediate(float target, bool stopWhenDone);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    void Stop();
    // Advances time, wrap and fades; true when the fade stopped the state in this update.
    bool UpdateAnimationState(double globalTime, Animation* owner);
    bool ShouldMixTransform(Transform& transform) const;
    // Drops the clip (it is being destroyed) or re-reads its range (it changed).
    void OnClipModified(AnimationClip* clip);

    void ShareCurvesOf(AnimationState& other);
    void AllocateCurves(int count);
    void FreeCurves();
    Curves GetCurves() const { return m_Curves; }

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }

    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    uint32_t GetFlags() const { return m_Flags; }

    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTime(float t) { m_WrappedTime = t; }
    double GetTime() const { return m_Time; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer)
    {
        m_Layer = layer;
        m_DirtyMask |= kResortStates;
    }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed)
    {
        m_Speed = speed;
        m_SyncedSpeed = speed;
        SetWrapMode(m_WrapMode);
    }
    float GetSyncedSpeed() const { return m_SyncedSpeed; }
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    int GetWrapMode() const { return m_WrapMode; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    float GetStopTime() const { return m_StopTime; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    float GetStoppedWrappedTime() const { return m_StoppedWrappedTime; }
    float GetRangeStart() const { return m_RangeStart; }
    float GetRangeStop() const { return m_RangeStop; }
    uint32_t TakeDirtyMask()
    {
        uint32_t mask = m_DirtyMask;
        m_DirtyMask = 0;
        return mask;
    }
    void SetDirtyMask(uint32_t mask) { m_DirtyMask = mask; }

    float savedWeight = 0; // scratch of the owner's final sample of a stopped state
    std::map<int, bool> mixingTransforms;

    // Fires the clip's events from the event cursor up to the limit; false when a handler
    // interfered (set the time or turned the direction).
    bool FireEvents(float limit, bool forward, Animation& animation, float origin, double base, bool reversed);
    int GetEventIndex() const { return m_EventIndex; }

    // The GC handle of the managed wrapper (0: none). It is the first field, so the state is
    // its own tracked-reference holder (the wrapper points back at the state).
    uint32_t& ScriptingHandle() { return m_ScriptingHandle; }

private:
    bool AdvanceFade(float dt, bool forceEnd);
    bool UpdateFading(float dt);
    float Wrap(float t) const { return WrapCurveTime(t, m_RangeStart, m_RangeStop, m_WrapMode); }
    void SetEventStatus(uint32_t status) { m_Flags = (m_Flags & ~kEventStatusMask) | status; }

    Curves m_Curves = nullptr;
    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastGlobalTime = 0;
    int m_Layer = 0;
    float m_Speed = 1.0f;
    float m_SyncedSpeed = 1.0f;
    float m_StopTime = 0;
    float m_FadeOutLength = 0;
    float m_TargetWeight = 0;
    uint32_t m_Flags = 0;
    int m_EventIndex = -1;
    uint32_t m_DirtyMask = 3;
    int m_WrapMode = 0;
    int m_BlendMode = 0;
    float m_FadeSpeed = 0;
    float m_StoppedWrappedTime = 0;
    float m_RangeStart = 0;
    float m_RangeStop = 1;
    AnimationClip* m_Clip = nullptr;
    ClipStateLink m_ClipLink;
    std::string m_Name;
    std::string m_ParentName;
};

// Clears the managed wrapper's pointer and frees its GC handle when a state goes away;
// installed by the scripting module.
void SetAnimationStateWrapperRelease(void (*release)(uint32_t handle));

// The clip-changed callback of the legacy module (installed at class initialisation).
void AnimationStateClipModified(AnimationClip* clip, AnimationClip::StateList& states);
// The current time of the time manager (the fixed-step time inside a physics step).
double GetAnimationGlobalTime();
// True while the time manager runs a fixed physics step.
bool IsAnimationInFixedStep();
// Tests drive the animation clock directly (null: the time manager again).
void SetAnimationTimeForTests(const double* time);
