// Audio: the project-wide audio settings and the owner of the sound kit (Platform/AudioKit).
// Loading the manager starts the kit and builds the group tree every sound mixes into; the
// manager keeps the listeners, playing, paused and scheduled sources and reverb zones it drives
// each frame, pauses and resumes all audio, turns scheduled start times into start delays on
// the kit's DSP clock, and makes the kit sounds and channels of clips. Main thread only, except
// sound creation, which may also run on the loading thread (its error record is locked).
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

#include <mutex>
#include <string>

class AudioSource;
class AudioListener;
class AudioReverbZone;
class WWW;

// The base of listeners and sources; no fields of its own.
class AudioBehaviour : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour, 180, true)
public:
    AudioBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};

template <class Owner>
struct AudioListNode : ListNode<AudioListNode<Owner>>
{
    explicit AudioListNode(Owner* o = nullptr) : owner(o) {}
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;
    ~AudioListNode() { this->RemoveFromList(); }
    Owner* owner;
    double time = 0.0; // the scheduled start time (scheduled list only)
};
using AudioSourceNode = AudioListNode<AudioSource>;
using AudioListenerNode = AudioListNode<AudioListener>;
using AudioReverbZoneNode = AudioListNode<AudioReverbZone>;

// The two pinned managed float arrays through which sample blocks reach scripts; made and
// destroyed by the scripting host through these hooks (nothing without a scripting host).
struct AudioScriptBufferPair;
struct AudioScriptBufferHooks
{
    AudioScriptBufferPair* (*create)(unsigned readerLength, unsigned filterLength) = nullptr;
    void (*destroy)(AudioScriptBufferPair* pair) = nullptr;
};
void SetAudioScriptBufferHooks(const AudioScriptBufferHooks& hooks);

class PlayerSettings;
// The audio-session record handed to the kit at start, from the player settings: category 4
// when the player prepares for recording, else 2 when it overrides the music player, else 1;
// the speaker output is never forced; other apps' sound mixes in unless the player overrides
// the music player.
struct AudioSessionSettings
{
    int32_t category = 1;
    uint8_t forceSpeakerOutput = 0;
    uint8_t mixWithOthers = 1;
};
AudioSessionSettings GetAudioSessionSettings(const PlayerSettings* settings);

class AudioManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager, 11, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioManager(MemLabelId label, ObjectCreationMode mode);
    ~AudioManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    bool InitFMOD();
    bool InitSystem();
    bool CheckFMODResult(int result, const char* message);
    void CloseFMOD();
    void ReloadFMODSounds();

    void Update();
    void FixedUpdate();
    void SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }

    void AddAudioListener(AudioListener& listener);
    void RemoveAudioListener(AudioListener& listener);
    AudioListener* GetAudioListener() const;
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up, const Vector3f& forward);
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    void MoveSourceToList(AudioSource& source, bool paused);
    void RemoveSource(AudioSource& source);
    void ScheduleSourcePlay(AudioSource& source, double time);
    int GetAutomaticUpdateMode(Quarn::GameObject* go) const;

    AudioKit::Sound* CreateFMODSound(const void* nameOrData, AudioKit::CreateSoundExInfo info, unsigned mode, bool useHardware);
    AudioKit::Sound* CreateFMODSoundFromWWW(WWW* download, bool threeD, int soundType, int format, int frequency, int channels, bool stream);
    AudioKit::Channel* PlayFMODSound(AudioKit::Sound* sound, bool startPaused);

    // Made on the main thread, or by the first script callback on the mixer thread.
    AudioScriptBufferPair* CreateScriptBuffers();
    void DestroyScriptBuffers();
    AudioScriptBufferPair* GetScriptBuffers() { return CreateScriptBuffers(); }

    AudioKit::System* GetFMODSystem() const { return m_FMODSystem; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_FXIgnoreVolGroup; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_FXUseVolGroup; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_NoFXIgnoreVolGroup; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_NoFXUseVolGroup; }
    AudioKit::ChannelGroup* GetMasterGroup() const { return m_MasterGroup; }

    // The current DSP clock (0 without a system).
    uint64_t GetDSPClock() const;
    int GetOutputSampleRate() const;

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetRolloffScale() const { return m_RolloffScale; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    void SetSpeakerMode(int mode) { m_DefaultSpeakerMode = mode; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    void SetDSPBufferSize(int size) { m_DSPBufferSize = size; }
    bool IsAudioDisabled() const { return m_DisableAudio != 0; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable ? 1 : 0; }
    std::string GetLastErrorString() const;
    int GetLastFMODErrorResult() const;
    uint64_t GetAccumulatedPauseTicks() const { return m_AccumulatedPauseTicks; }

    // Lists, for the components and the tests.
    List<AudioSourceNode>& GetSources() { return m_Sources; }
    List<AudioSourceNode>& GetPausedSources() { return m_PausedSources; }
    List<AudioSourceNode>& GetScheduledSources() { return m_ScheduledSources; }
    List<AudioListenerNode>& GetListeners() { return m_Listeners; }
    List<AudioReverbZoneNode>& GetReverbZones() { return m_ReverbZones; }

private:
    void ProcessScheduledSources();
    void RecordError(int result);

    // Serialized settings.
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_SpeedOfSound = 347.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_DefaultSpeakerMode = 2;
    int32_t m_DSPBufferSize = 0;
    uint8_t m_DisableAudio = 0;

    float m_CurrentVolume = 1.0f;
    bool m_IsPaused = false;
    List<AudioSourceNode> m_Sources;
    List<AudioSourceNode> m_PausedSources;
    List<AudioListenerNode> m_Listeners;
    List<AudioSourceNode> m_ScheduledSources;
    List<AudioReverbZoneNode> m_ReverbZones;
    AudioKit::System* m_FMODSystem = nullptr;
    AudioKit::ChannelGroup* m_MasterGroup = nullptr;
    AudioKit::ChannelGroup* m_FXIgnoreVolGroup = nullptr;
    AudioKit::ChannelGroup* m_FXUseVolGroup = nullptr;
    AudioKit::ChannelGroup* m_NoFXIgnoreVolGroup = nullptr;
    AudioKit::ChannelGroup* m_NoFXUseVolGroup = nullptr;
    int32_t m_ActiveSpeakerMode = 2;
    uint32_t m_DriverCaps = 0;
    int32_t m_DriverSpeakerMode = 2;
    // Written by sound creation, which may run on the loading thread.
    mutable std::mutex m_ErrorLock;
    std::string m_LastErrorString;
    int32_t m_LastFMODErrorResult = 0;
    std::mutex m_ScriptBuffersLock;
    AudioScriptBufferPair* m_ScriptBuffers = nullptr;
    uint64_t m_AccumulatedPauseTicks = 0;
    uint64_t m_PauseStartTicks = 0;
};

AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();

// Resolves an automatic velocity-update mode (0) from the object, once the audio manager
// exists, then answers whether a component updating its 3D state in `phase` (1 the fixed
// step, 2 the frame) does so now.
bool IsVelocityUpdateDue(int& mode, Quarn::GameObject* go, int phase);

// The rolloff gain of a channel playing for a source (installed into the kit at start-up).
float AudioSourceRolloffCallback(AudioKit::Channel* channel, float distance);

// Logs the kit's description of a failed result as an error; true when it was a failure.
bool LogFMODError(int result);

void RegisterClassCallbacks_AudioBehaviour();
void RegisterClassCallbacks_AudioManager();
