/*
 * Plays a clip, or a script filter's DSP, on one channel of the sound kit and keeps that channel
 * in step with the component's settings and place. Play makes sure the dry and wet groups exist,
 * gets the channel, attaches the game object's filters to the wet group, sends the stored settings
 * and hands the source to the audio manager. Setters store their value first and pass it on only
 * while a channel exists. The channel's user data points back to the source for the rolloff
 * callback, so it is cleared before a channel is stopped.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioComponentHooks.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

using namespace AudioKit;

namespace
{
constexpr int kAudioLowPassFilterClassID = 169;

// Below lo gives lo; anything else the smaller of itself and hi.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : std::min(v, hi); }

AudioKit::Vector KitVector(const Vector3f& v) { return {v.x, v.y, v.z}; }

// Turns a change of position into a speed. Without a time manager the factor is 1, so the change
// itself is used as the velocity.
float InverseDeltaTime()
{
    auto* time = static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager));
    return time ? time->GetInvDeltaTime() : 1.0f;
}

// A curve read at t: a one-key curve's value, else evaluated with t brought into its keys.
float EvaluateDistanceCurve(AnimationCurve& curve, float t)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    auto [first, last] = curve.GetRange();
    return curve.Evaluate(std::clamp(t, first, last));
}

// A curve with one key is a constant, so clamping that key bounds the whole curve. Curves with
// more keys are left as they are; their results are clamped where they are read.
void KeepSingleKeyInRange(AnimationCurve& curve)
{
    if (curve.GetKeyCount() == 1)
    {
        Keyframe k = curve.GetKey(0);
        k.value = std::clamp(k.value, 0.0f, 1.0f);
        curve.SetKey(0, k);
    }
}

// A filter added while the source exists is put into the chain at once. The cast holds because the
// callback is registered under the AudioSource class ID.
void OnSourceDidAddComponent(Object* receiver, int, MessageData&) { static_cast<AudioSource*>(receiver)->AssignFilterDSPs(); }
} // namespace

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
    // Without a manager the settings wait in the fields until AwakeAfterLoad or Play applies them.
    if (GetAudioManagerPtr())
        ApplySettings();
}

AudioSource::~AudioSource()
{
    if (m_Channel)
    {
        // The back pointer is cleared before the stop, so nothing that looks up the channel's
        // source while it stops can reach an object under destruction. The channel goes before the
        // groups it plays through.
        m_Channel->setUserData(nullptr);
        m_Channel->stop();
    }
    ReleaseGroups();
    m_ListNode.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
}

template <typename TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    // The clip is the one object reference transferred here, so it stands outside the condition
    // and is also seen by a pass that only remaps references.
    transfer.Transfer(m_AudioClip, "m_audioClip");
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.TransferWithTypeString(m_PlayOnAwake, "m_PlayOnAwake", "bool", 0x800);
        // Align follows each run of flags, so the numbers after them start on an aligned position.
        // Readers and writers share this function, so moving a field or an Align changes the
        // stored layout.
        transfer.Align();
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.TransferWithTypeString(m_Loop, "Loop", "bool");
        transfer.TransferWithTypeString(m_Mute, "Mute", "bool");
        transfer.Align();
        transfer.Transfer(m_Priority, "Priority");
        transfer.Transfer(m_DopplerLevel, "DopplerLevel");
        transfer.Transfer(m_MinDistance, "MinDistance");
        transfer.Transfer(m_MaxDistance, "MaxDistance");
        transfer.Transfer(m_Pan2D, "Pan2D");
        transfer.Transfer(m_RolloffMode, "rolloffMode");
        transfer.TransferWithTypeString(m_BypassEffects, "BypassEffects", "bool");
        transfer.TransferWithTypeString(m_BypassListenerEffects, "BypassListenerEffects", "bool");
        transfer.TransferWithTypeString(m_BypassReverbZones, "BypassReverbZones", "bool");
        transfer.Align();
        transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
        transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
        transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::SetDefaults()
{
    m_PlayOnAwake = 1;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = 0;
    m_Mute = 0;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = 0;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = 0;
    // The cone values are not transferred above, so a loaded source keeps what the code has set.
    // With both angles at 360 degrees the cone covers every direction.
    m_ConeInsideAngle = m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    SetDefaults();
    // The curves are emptied so that CheckConsistency, which fills only empty curves, puts the
    // default keys back. It therefore has to come last.
    m_RolloffCustomCurve = AnimationCurve();
    m_PanLevelCustomCurve = AnimationCurve();
    m_SpreadCustomCurve = AnimationCurve();
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_Volume = Clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = m_Priority < 0 ? 0 : std::min(m_Priority, 255);
    m_Pitch = Clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = Clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // The small addition keeps the distances apart when both are 0, giving 0 and 0.000001. With a
    // minimum of 100 it is lost in float rounding, and the setters do not add it, so code that
    // divides by the difference must still handle 0, as ComputeRolloffGain does.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        m_RolloffCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
        m_RolloffCustomCurve.AddKey(Keyframe(1.0f, 0.0f));
    }
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
    KeepSingleKeyInRange(m_RolloffCustomCurve);
    KeepSingleKeyInRange(m_PanLevelCustomCurve);
    KeepSingleKeyInRange(m_SpreadCustomCurve);
}

void AudioSource::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    bool active = IsActive();
    if (active)
        SetupGroups();
    ApplySettings();
    // The starting position is recorded so that the first velocity is not measured from wherever
    // the source was last seen.
    if (active && (mode & (0x1 | 0x4 | 0x8)))
        if (Transform* t = QueryComponent<Transform>())
            m_LastPosition = t->GetPosition();
    AudioBehaviour::AwakeAfterLoad(mode);
}

void AudioSource::Deactivate(int mode)
{
    if (mode == 1)
        return;
    AudioBehaviour::Deactivate(mode);
    // The groups are released after the base class has finished its part. A later Play builds them
    // again through SetupGroups.
    ReleaseGroups();
}

void AudioSource::AddToManager()
{
    // A source that already counts as playing is left alone, since Play would stop a running
    // channel and start it from the beginning.
    if (m_PlayOnAwake && IsPlayModeActive() && !IsPlaying() && IsActive() && GetEnabled())
        Play(0.0);
}

void AudioSource::RemoveFromManager() { Stop(); }

AudioClip* AudioSource::GetClip() const { return m_AudioClip.Resolve(); }

// Sends all three cone values together, because the kit takes them in one call. Without a channel
// the fields simply wait for ApplySettings, and the other setters follow the same pattern.
void AudioSource::ApplyConeSettings()
{
    if (m_Channel)
        m_Channel->set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
}

void AudioSource::SetConeInsideAngle(float angle)
{
    m_ConeInsideAngle = angle;
    ApplyConeSettings();
}

void AudioSource::SetConeOutsideAngle(float angle)
{
    m_ConeOutsideAngle = angle;
    ApplyConeSettings();
}

void AudioSource::SetConeOutsideVolume(float volume)
{
    m_ConeOutsideVolume = Clamp(volume, 0.0f, 1.0f);
    ApplyConeSettings();
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = Clamp(level, 0.0f, 5.0f);
    if (m_Channel)
        m_Channel->set3DDopplerLevel(m_DopplerLevel);
}

void AudioSource::SetPriority(int priority)
{
    // Keeps the priority within 0 to 255, so 300 is stored as 255 and -5 as 0.
    m_Priority = priority < 0 ? 0 : std::min(priority, 255);
    if (m_Channel)
        m_Channel->setPriority(m_Priority);
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(0.0f, distance);
    if (m_Channel)
        m_Channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetMaxDistance(float distance)
{
    // The maximum is never stored below the minimum: with a minimum of 10, asking for 4 stores 10.
    // When lowering both, set the minimum first.
    m_MaxDistance = std::max(distance, m_MinDistance);
    if (m_Channel)
        m_Channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetPan(float pan)
{
    m_Pan2D = Clamp(pan, -1.0f, 1.0f);
    if (m_Channel)
        m_Channel->setPan(m_Pan2D);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = Clamp(volume, 0.0f, 1.0f);
    if (m_Channel)
        m_Channel->setVolume(m_Volume);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop ? 1 : 0;
    if (m_Channel)
        m_Channel->setMode(loop ? kLoopNormal : kLoopOff);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute ? 1 : 0;
    if (m_Channel)
        m_Channel->setMute(mute);
}

void AudioSource::SetPitch(float pitch)
{
    // Infinite and NaN values are refused before anything is stored, so the last good pitch stays
    // in the field and on the channel.
    if (std::isinf(pitch))
    {
        ErrorString("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!");
        return;
    }
    if (std::isnan(pitch))
    {
        ErrorString("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!");
        return;
    }
    AudioClip* clip = GetClip();
    // Movie sound is held to 0 to 3, so it cannot run backwards. Other clips take the value as
    // given here; the limit of -3 to 3 is applied in CheckConsistency.
    m_Pitch = clip && clip->IsMovieAudio() ? Clamp(pitch, 0.0f, 3.0f) : pitch;
    if (clip && m_Channel)
    {
        AudioKit::Sound* sound = nullptr;
        float frequency = 0;
        // The pitch scales the sound's default frequency, not the channel's current one, so
        // repeated calls do not add up. A 44100 Hz sound at pitch 1.5 plays at 66150 Hz.
        if (m_Channel->getCurrentSound(&sound) == kOK && sound && sound->getDefaults(&frequency, nullptr, nullptr, nullptr) == kOK)
            m_Channel->setFrequency(frequency * m_Pitch);
    }
}

// Sends every stored setting again by way of the setters, which also brings the fields into range.
// Play relies on it for a new channel and for one being resumed.
void AudioSource::ApplySettings()
{
    SetConeOutsideAngle(m_ConeOutsideAngle);
    SetConeInsideAngle(m_ConeInsideAngle);
    SetConeOutsideVolume(m_ConeOutsideVolume);
    SetupGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan2D);
    SetVolume(m_Volume);
    SetLoop(m_Loop != 0);
    SetMute(m_Mute != 0);
    AudioClip* clip = GetClip();
    // Without a clip the mode is left alone, so a channel playing a script filter keeps the 3D
    // mode that Play gave it.
    if (clip && m_Channel)
        m_Channel->setMode(clip->Is3D() ? kMode3D : kMode2D);
}

// Builds the routing and can be called repeatedly, since existing groups are reused. Normally the
// dry group feeds the wet group, which carries the filters and feeds the manager's group. With
// effects bypassed the dry group feeds the manager's group directly, so the sound goes round the
// filters. Bypassing listener effects only changes which manager group is the target.
void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager || !manager->GetFMODSystem() || !manager->GetChannelGroup_FX_UseVolume())
        return;
    AudioKit::System* system = manager->GetFMODSystem();
    if (!m_DryGroup)
        LogFMODError(system->createChannelGroup("Dry Group", &m_DryGroup));
    if (!m_WetGroup)
        LogFMODError(system->createChannelGroup("Wet Group", &m_WetGroup));
    if (!m_DryGroup || !m_WetGroup)
        return;
    AudioKit::ChannelGroup* target = m_BypassListenerEffects ? manager->GetChannelGroup_NoFX_UseVolume() : manager->GetChannelGroup_FX_UseVolume();
    AudioKit::ChannelGroup* parent = nullptr;
    LogFMODError(m_DryGroup->getParentGroup(&parent));
    if (m_BypassEffects)
    {
        if (parent != target)
            LogFMODError(target->addGroup(m_DryGroup));
        AudioKit::DSP* head = nullptr;
        if (!LogFMODError(m_WetGroup->getDSPHead(&head)) && head)
            LogFMODError(head->disconnectAll(false, true));
    }
    else
    {
        if (parent != m_WetGroup)
            LogFMODError(m_WetGroup->addGroup(m_DryGroup));
        // Done on every pass without a parent test, since the bypass branch may have disconnected
        // the wet group's head earlier.
        LogFMODError(target->addGroup(m_WetGroup));
    }
    ReverbChannelProperties reverb;
    // Uses -10000, the same floor to which a reverb zone's room level is clamped. Otherwise the
    // default record is sent, which undoes an earlier bypass.
    if (m_BypassReverbZones)
        reverb.room = -10000;
    if (m_Channel)
        m_Channel->setReverbProperties(&reverb);
}

// Collects DSPs in component order. The create flag reaches only the script hook: starting and
// assigning pass true, while the stop paths pass false so that stopping does not ask for new DSPs.
// Results are appended and the return value tests the whole vector, so callers pass in an empty
// one.
bool AudioSource::GetFilterDSPs(std::vector<AudioKit::DSP*>& out, bool create)
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go)
        return false;
    AudioComponentHooks& hooks = GetAudioComponentHooks();
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        // A component that is gone (unloaded, or a script component whose file was not read)
        // carries no filter.
        Quarn::Component* component = go->GetComponentContainer()[size_t(i)].second;
        if (!component)
            continue;
        Quarn::Component& c = *component;
        AudioKit::DSP* dsp = nullptr;
        if (IsDerivedFromClassID(c.GetCachedClassID(), kAudioFilterClassID) && hooks.builtinFilterDSP)
            dsp = hooks.builtinFilterDSP(c);
        else if (IsDerivedFromClassID(c.GetCachedClassID(), kMonoBehaviourClassID) && hooks.scriptFilterDSP)
            dsp = hooks.scriptFilterDSP(c, create);
        if (dsp)
            out.push_back(dsp);
    }
    return !out.empty();
}

void AudioSource::AssignFilterDSPs()
{
    if (!m_WetGroup)
        return;
    std::vector<AudioKit::DSP*> dsps;
    GetFilterDSPs(dsps, true);
    for (AudioKit::DSP* dsp : dsps)
    {
        // The played DSP is the channel's sound source, not an effect on it; removing it here
        // would cut off the sound.
        if (dsp == m_PlayedDSP)
            continue;
        // Each DSP is taken out before it is added, so calling this again does not put a filter in
        // the chain twice.
        LogFMODError(dsp->remove());
        LogFMODError(m_WetGroup->addDSP(dsp));
    }
}

// Resumes a paused channel, or else stops a running one and starts a new one. The time is kept and
// handed to the manager's scheduler.
void AudioSource::Play(double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager || manager->IsAudioDisabled())
        return;
    if (!GetEnabled() || !IsActive())
    {
        WarningStringInstanceID("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    AudioClip* clip = GetClip();
    // Tested before the existing channel is touched, so a clip that is not ready leaves the
    // current sound as it is.
    if (clip && !clip->IsReadyToPlay())
        return;
    if (m_Channel)
    {
        m_Channel->setChannelGroup(m_DryGroup);
        bool paused = false;
        // A paused channel continues from where it stopped. Settings are sent again first, and the
        // manager's own pause still decides whether it is heard now.
        if (m_Channel->getPaused(&paused) == kOK && paused)
        {
            ApplySettings();
            bool pause = manager->GetPause();
            m_Channel->setPaused(pause);
            manager->MoveSourceToList(*this, pause);
            return;
        }
        Stop();
    }
    if (clip)
        m_Channel = clip->CreateChannel(this);
    else
    {
        std::vector<AudioKit::DSP*> dsps;
        if (!GetFilterDSPs(dsps, true))
            return;
        // Without a clip the first filter in component order becomes the sound source. Its user
        // data names the script filter that has to learn which source plays it; a DSP without user
        // data leads to the warning instead.
        void* user = nullptr;
        dsps[0]->getUserData(&user);
        if (user && GetAudioComponentHooks().setScriptFilterPlayer)
        {
            GetAudioComponentHooks().setScriptFilterPlayer(user, this);
            m_PlayedDSP = dsps[0];
            m_PlayedDSP->remove();
            LogFMODError(manager->GetFMODSystem()->playDSP(-1, m_PlayedDSP, true, &m_Channel));
            if (m_Channel)
                LogFMODError(m_Channel->setMode(kMode3D));
        }
        else
        {
            Quarn::GameObject* go = GetGameObjectPtr();
            WarningString(FormatString("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).", go ? go->GetName() : ""));
        }
    }
    if (!m_Channel)
        return;
    m_Channel->setChannelGroup(m_DryGroup);
    AssignFilterDSPs();
    // The back pointer has to be in place before the channel is heard, because the rolloff
    // callback finds its source through it and returns a gain of 0 without one.
    m_Channel->setUserData(this);
    ApplySettings();
    UpdateChannel3D(m_Channel);
    m_Channel->setPosition(0, kUnitPCM);
    m_ScheduledTime = time;
    manager->ScheduleSourcePlay(*this, time);
    m_UserPaused = false;
    // The pause state is set last, once group, filters, settings, position and schedule are in
    // place. If the manager is paused the source starts paused and joins the matching list.
    bool pause = manager->GetPause();
    m_Channel->setPaused(pause);
    manager->MoveSourceToList(*this, pause);
}

// Takes the DSP out of the graph and tells the script filter that it has no player any more. Does
// nothing when a clip was playing, as no DSP was recorded.
void AudioSource::ReleasePlayedDSP()
{
    if (!m_PlayedDSP)
        return;
    m_PlayedDSP->remove();
    void* user = nullptr;
    m_PlayedDSP->getUserData(&user);
    if (user && GetAudioComponentHooks().setScriptFilterPlayer)
        GetAudioComponentHooks().setScriptFilterPlayer(user, nullptr);
    m_PlayedDSP = nullptr;
}

void AudioSource::Stop()
{
    m_HasScheduledStart = false;
    if (m_Channel)
    {
        m_Channel->setUserData(nullptr);
        m_Channel->stop();
    }
    m_Channel = nullptr;
    ReleasePlayedDSP();
    std::vector<AudioKit::DSP*> dsps;
    // Run after the channel is gone, so filters leave the graph only when nothing plays through
    // them.
    GetFilterDSPs(dsps, false);
    for (AudioKit::DSP* dsp : dsps)
        LogFMODError(dsp->remove());
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
    else
    {
        // With no manager left to do it, the source takes its own nodes off the lists.
        m_ListNode.RemoveFromList();
        m_ScheduledNode.RemoveFromList();
    }
}

void AudioSource::Pause()
{
    m_UserPaused = true;
    if (m_Channel)
        m_Channel->setPaused(true);
}

bool AudioSource::IsPlaying() const
{
    if (!m_Channel)
        return false;
    bool playing = false, paused = false;
    m_Channel->isPlaying(&playing);
    if (m_Channel->getPaused(&paused) != kOK)
        return false;
    // Unless the user paused it, a source counts as playing for as long as its channel handle is
    // valid, even while the manager's pause holds it. After a user pause the kit's real state
    // decides.
    if (!m_UserPaused)
        return true;
    return playing && !paused;
}

void AudioSource::SetClip(AudioClip* clip)
{
    // Setting the same clip again does not interrupt playback. Null counts as instance ID 0, so
    // clearing an empty source also returns here.
    if (m_AudioClip.GetInstanceID() == (clip ? clip->GetInstanceID() : 0))
        return;
    Stop();
    m_AudioClip = PPtr<AudioClip>(clip);
}

float AudioSource::GetTime() const
{
    unsigned ms = 0;
    // The kit reports whole milliseconds, so 1500 gives 1.5. A missing channel or a failed query
    // gives 0.
    if (!m_Channel || m_Channel->getPosition(&ms, kUnitMS) != kOK)
        return 0.0f;
    return float(double(ms) / 1000.0);
}

// Unlike Stop, this acts for one given channel. If the source has since moved to another channel
// nothing happens; if it has none, the filters and list entries are still cleaned up.
void AudioSource::StopChannel(AudioKit::Channel* channel)
{
    if (channel == m_Channel && m_Channel)
    {
        m_HasScheduledStart = false;
        m_Channel->setUserData(nullptr);
        m_Channel->stop();
        m_Channel = nullptr;
        ReleasePlayedDSP();
    }
    if (!m_Channel)
    {
        std::vector<AudioKit::DSP*> dsps;
        GetFilterDSPs(dsps, false);
        for (AudioKit::DSP* dsp : dsps)
            LogFMODError(dsp->remove());
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveSource(*this);
    }
}

void AudioSource::ShiftScheduledDelays(uint64_t clocks)
{
    if (!m_Channel || !m_HasScheduledStart)
        return;
    unsigned hi = 0, lo = 0;
    if (m_Channel->getDelay(kDelayDSPClockStart, &hi, &lo) != kOK)
        return;
    // The start clock is one 64-bit number held in two 32-bit halves, so they are joined before
    // adding to let a carry pass over. Halves 0 and 0xFFFFFF00 plus 0x200 clocks become 1 and
    // 0x100.
    uint64_t start = (uint64_t(hi) << 32 | lo) + clocks;
    m_Channel->setDelay(kDelayDSPClockStart, unsigned(start >> 32), unsigned(start));
}

// The order matters: Stop takes the DSPs out of the graph, then the hooks release the filters that
// own them, and the groups go last.
void AudioSource::ReleaseAudioResources()
{
    Stop();
    if (Quarn::GameObject* go = GetGameObjectPtr())
    {
        AudioComponentHooks& hooks = GetAudioComponentHooks();
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Quarn::Component* component = go->GetComponentContainer()[size_t(i)].second;
            if (!component)
                continue; // gone: unloaded, or a script component whose file was not read
            Quarn::Component& c = *component;
            if (IsDerivedFromClassID(c.GetCachedClassID(), kAudioFilterClassID) && hooks.releaseBuiltinFilter)
                hooks.releaseBuiltinFilter(c);
            else if (IsDerivedFromClassID(c.GetCachedClassID(), kMonoBehaviourClassID) && hooks.releaseScriptFilter)
                hooks.releaseScriptFilter(c);
        }
    }
    ReleaseGroups();
}

void AudioSource::ReleaseGroups()
{
    if (m_DryGroup)
        LogFMODError(m_DryGroup->release());
    // A null pointer is what tells SetupGroups to create the group again.
    m_DryGroup = nullptr;
    if (m_WetGroup)
        LogFMODError(m_WetGroup->release());
    m_WetGroup = nullptr;
}

// Spatialisation.

void AudioSource::Update()
{
    // Update passes 2 and FixedUpdate passes 1; the source's velocity mode and game object decide
    // whether the 3D update is due in that call.
    if (IsVelocityUpdateDue(m_VelocityUpdateMode, GetGameObjectPtr(), 2))
        Update3D();
}

void AudioSource::FixedUpdate()
{
    if (IsVelocityUpdateDue(m_VelocityUpdateMode, GetGameObjectPtr(), 1))
        Update3D();
}

void AudioSource::Update3D()
{
    if (!GetEnabled() || !IsActive() || !m_Channel)
        return;
    bool paused = false;
    // An invalid handle means the kit no longer has this channel, so the pointer is dropped
    // without a stop call. Paused channels are skipped.
    if (m_Channel->getPaused(&paused) == kErrInvalidHandle)
    {
        m_HasScheduledStart = false;
        m_Channel = nullptr;
        return;
    }
    if (!paused)
        UpdateChannel3D(m_Channel);
}

// Sends place, velocity and distance effects to the channel. It returns false, leaving the last
// position unchanged, when the channel is invalid or there is no transform.
bool AudioSource::UpdateChannel3D(AudioKit::Channel* channel)
{
    bool playing = false;
    if (!channel || channel->isPlaying(&playing) == kErrInvalidHandle)
        return false;
    Transform* transform = QueryComponent<Transform>();
    if (!transform)
        return false;
    Vector3f position = transform->GetPosition();
    // A source on a rigid body moves with the body's velocity (asked of the physics module,
    // which audio does not link); otherwise with its change of position.
    Vector3f velocity = (position - m_LastPosition) * InverseDeltaTime();
    constexpr int kRigidbodyClassID = 54;
    Quarn::GameObject* go = GetGameObjectPtr();
    // Moving 0.5 units with an inverse delta time of 50 gives a speed of 25 units per second. The
    // body's velocity replaces that figure only if both a body and the physics module are found.
    if (Quarn::Component* body = go ? go->FindComponentDerived(kRigidbodyClassID) : nullptr)
        if (IPhysics* physics = GetIPhysics())
            velocity = physics->GetRigidbodyVelocity(*reinterpret_cast<Rigidbody*>(body)); // its only base is Component
    Vector3f euler = QuaternionToEuler(transform->GetRotation());
    for (float* a : {&euler.x, &euler.y, &euler.z})
    {
        *a = std::fmod(*a, 2.0f * float(M_PI));
        if (*a < 0)
            *a += 2.0f * float(M_PI);
    }
    float length = Magnitude(euler);
    Vector3f orientation = length > 0.00001f ? euler / length : Vector3f::zero;
    AudioKit::Vector o = KitVector(orientation), p = KitVector(position), v = KitVector(velocity);
    channel->set3DConeOrientation(&o);
    channel->set3DAttributes(&p, &v);
    AudioManager* manager = GetAudioManagerPtr();
    if (AudioListener* listener = manager ? manager->GetAudioListener() : nullptr)
    {
        // The curves are read at the distance as a share of the maximum: 125 out of 500 gives t =
        // 0.25. A spread curve value of 0.5 there becomes 180 degrees. A low-pass filter on the
        // same object receives the same t.
        float d = Magnitude(position - listener->GetLastPosition());
        // A maximum distance of 0 at distance 0 gives t = 0, never NaN.
        float t = m_MaxDistance > 0 ? d / m_MaxDistance : (d > 0 ? INFINITY : 0.0f);
        channel->set3DPanLevel(std::clamp(EvaluateDistanceCurve(m_PanLevelCustomCurve, t), 0.0f, 1.0f));
        if (GetClip())
            channel->set3DSpread(std::clamp(EvaluateDistanceCurve(m_SpreadCustomCurve, t) * 360.0f, 0.0f, 360.0f));
        if (Quarn::GameObject* go = GetGameObjectPtr())
            if (Quarn::Component* lowPass = go->FindComponentDerived(kAudioLowPassFilterClassID))
                if (GetAudioComponentHooks().applyDistanceLowPass)
                    GetAudioComponentHooks().applyDistanceLowPass(*lowPass, t);
    }
    // Stored only after the velocity has been worked out, which needs the previous position.
    m_LastPosition = position;
    return true;
}

// Mode 0 divides the minimum by the distance, with only the part beyond the minimum scaled:
// minimum 1, distance 4 and scale 2 give 1 + 3 * 2 = 7 and a gain of 1/7. Mode 1 falls in a
// straight line, so 10 to 110 at distance 60 gives 0.5. Mode 2 reads the custom curve at the share
// of the maximum.
float AudioSource::ComputeRolloffGain(float d)
{
    float minDistance = m_MinDistance, maxDistance = m_MaxDistance;
    AudioManager* manager = GetAudioManagerPtr();
    float scale = manager ? manager->GetRolloffScale() : 1.0f;
    float gain;
    switch (m_RolloffMode)
    {
    case 0:
        if (d > minDistance && scale != 1.0f)
            d = minDistance + (d - minDistance) * scale;
        gain = minDistance / std::max(d, 0.000001f);
        break;
    case 1: gain = maxDistance - minDistance > 0 ? (maxDistance - d) / (maxDistance - minDistance) : 1.0f; break;
    case 2: gain = maxDistance > 0 ? m_RolloffCustomCurve.Evaluate(d / maxDistance) : 1.0f; break;
    default: gain = 1.0f; break;
    }
    // Below the minimum distance the formulas exceed 1, so the clamp is what holds full volume
    // there. It also turns a linear gain beyond the maximum, which is negative, into 0.
    return std::clamp(gain, 0.0f, 1.0f);
}

// Returns null for a channel whose user data was cleared by a stop, so callers must test the
// result.
AudioSource* AudioSource::GetSourceFromChannel(AudioKit::Channel* channel)
{
    void* user = nullptr;
    if (!channel || channel->getUserData(&user) != kOK)
        return nullptr;
    return static_cast<AudioSource*>(user);
}

float AudioSourceRolloffCallback(AudioKit::Channel* channel, float distance)
{
    AudioSource* source = AudioSource::GetSourceFromChannel(channel);
    return source ? source->ComputeRolloffGain(distance) : 0.0f;
}

void RegisterClassCallbacks_AudioSource()
{
    // The message callback is registered with the class, so adding a component to a source's game
    // object leads to AssignFilterDSPs.
    RegisterClassCallbacks(
        AudioSource::kClassID, &RegisterObjectClass<AudioSource>, [] { RegisterMessageCallback(AudioSource::kClassID, kDidAddComponent, OnSourceDidAddComponent, 0); },
        nullptr, [] {});
}
