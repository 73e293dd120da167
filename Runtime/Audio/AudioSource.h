// The component that makes a sound at a game object: it plays its clip (or, without one, the
// DSP of a script filter) on one kit channel inside its own dry and wet groups, keeps the
// channel's settings, and each update hands the kit its 3D place. At most one channel at a time:
// playing while a channel runs restarts from the beginning. Main thread only; the kit's rolloff
// callback reaches the source through the channel's user data, which stays set for as long as
// the channel exists.
#pragma once

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"

#include <vector>

// This header uses the clip through pointers and a PPtr, so a forward declaration is enough here
// and no definition is needed.
class AudioClip;

class AudioSource : public AudioBehaviour
{
    QUARN_DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioSource(MemLabelId label, ObjectCreationMode mode);
    ~AudioSource() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // A clip that is not ready, such as a download that must be complete before it can play,
    // starts nothing: IsPlaying stays false, and Play has to be called again once the clip is
    // ready.
    void Play(double time = 0.0);
    void Stop();
    void Pause();
    // Stays true while a stream waits for late bytes, so silence in the output does not mean the
    // source has stopped. It turns false once the download has ended and what arrived has been
    // played.
    bool IsPlaying() const;
    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const;
    float GetTime() const;

    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    void SetDopplerLevel(float level);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetPan(float pan);
    float GetPan() const { return m_Pan2D; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop != 0; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute != 0; }
    void SetConeInsideAngle(float angle);
    void SetConeOutsideAngle(float angle);
    void SetConeOutsideVolume(float volume);
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play ? 1 : 0; }
    // Like the other setters defined inline here, this stores the value and does nothing more, so
    // the call itself leaves a running channel as it was.
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetBypassEffects(bool bypass) { m_BypassEffects = bypass ? 1 : 0; }
    void SetBypassListenerEffects(bool bypass) { m_BypassListenerEffects = bypass ? 1 : 0; }
    void SetBypassReverbZones(bool bypass) { m_BypassReverbZones = bypass ? 1 : 0; }
    // Hands out the member itself: a caller edits the stored curve in place, and the source gets
    // no notice of the change.
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    void ApplySettings();
    void SetupGroups();
    bool GetFilterDSPs(std::vector<AudioKit::DSP*>& out, bool create);
    void AssignFilterDSPs();
    void StopChannel(AudioKit::Channel* channel);
    void ShiftScheduledDelays(uint64_t clocks);
    void ReleaseAudioResources();
    void ReleaseGroups();

    // Spatialisation.
    void Update3D();
    bool UpdateChannel3D(AudioKit::Channel* channel);
    float ComputeRolloffGain(float distance);
    static AudioSource* GetSourceFromChannel(AudioKit::Channel* channel);

    AudioKit::Channel* GetMainChannel() const { return m_Channel; }
    AudioKit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    AudioKit::DSP* GetPlayedDSP() const { return m_PlayedDSP; }
    bool IsUserPaused() const { return m_UserPaused; }
    bool HasScheduledStart() const { return m_HasScheduledStart; }
    bool HasScheduledEnd() const { return false; }
    // Changes the flag alone. The scheduled node's place in a list and m_ScheduledTime are
    // untouched, so the caller has to keep them in step.
    void SetHasScheduledStart(bool value) { m_HasScheduledStart = value; }
    AudioSourceNode& GetListNode() { return m_ListNode; }
    AudioSourceNode& GetScheduledNode() { return m_ScheduledNode; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }

private:
    void ApplyConeSettings();
    void ReleasePlayedDSP();
    void SetDefaults();

    PPtr<AudioClip> m_AudioClip;
    // The on/off settings are bytes. The inline setters write 0 or 1 and the getters test for
    // non-zero, so another non-zero value would also read as on.
    uint8_t m_PlayOnAwake = 1;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    uint8_t m_Loop = 0;
    uint8_t m_Mute = 0;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    int32_t m_RolloffMode = 0;
    uint8_t m_BypassEffects = 0;
    uint8_t m_BypassListenerEffects = 0;
    uint8_t m_BypassReverbZones = 0;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;

    // At 360 degrees the inside cone covers all directions, and an outside volume of 1 lowers
    // nothing, so these defaults favour no direction.
    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    // Raw pointers that start null and are not freed automatically; code that takes them from the
    // getters must expect null until they have been made.
    AudioKit::Channel* m_Channel = nullptr;
    AudioKit::ChannelGroup* m_DryGroup = nullptr;
    AudioKit::ChannelGroup* m_WetGroup = nullptr;
    AudioKit::DSP* m_PlayedDSP = nullptr;
    bool m_UserPaused = true;
    bool m_HasScheduledStart = false;
    double m_ScheduledTime = 0.0;
    // Being separate, the two nodes let the source sit in two lists at once. Both hold this
    // object's address, so a bytewise copy or move would leave them pointing at the old place.
    AudioSourceNode m_ListNode{this};
    AudioSourceNode m_ScheduledNode{this};
    int m_VelocityUpdateMode = 0; // 0 not yet decided, 1 fixed step, 2 every frame
    Vector3f m_LastPosition = Vector3f::zero;
};

void RegisterClassCallbacks_AudioSource();
