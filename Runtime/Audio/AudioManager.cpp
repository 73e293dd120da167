/*
 * Starts, drives and shuts down the sound kit for the whole program. AwakeAfterLoad runs InitFMOD,
 * which creates the system, lets InitSystem choose output and speaker mode, and builds the channel
 * groups; a changed speaker mode later goes through ReloadFMODSounds, a full close and restart.
 * Each Update settles scheduled sources, then updates listeners, sources and reverb zones, and
 * finally the kit. Pausing moves sources between two lists and counts the lost DSP ticks, which
 * later shift scheduled starts. Kit failures are logged, recorded under a lock, or both.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioComponentHooks.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace AudioKit;

const std::string& GetHeadlessAudioCapturePath();

namespace
{
AudioScriptBufferHooks gScriptBufferHooks;

// The three allocator callbacks must agree on label and 16-byte alignment, since a block made by
// one is resized or freed by the others.
void* KitAlloc(unsigned size, unsigned) { return QUARN_MALLOC_ALIGNED(kMemFMOD, size, 16); }
void* KitRealloc(void* block, unsigned size, unsigned) { return QUARN_REALLOC_ALIGNED(kMemFMOD, block, size, 16); }
void KitFree(void* block, unsigned) { QUARN_FREE(kMemFMOD, block); }

// Runs when the list of output devices changes and moves output to driver 0. With no device left
// it reports success and keeps the current setup; a failed switch is logged and its result handed
// back to the kit.
Result DeviceChangedCallback(System* system, int type, void*, void*)
{
    if (type != kCallbackDeviceListChanged)
        return kOK;
    int drivers = 0;
    Result r = system->getNumDrivers(&drivers);
    if (r != kOK)
        return r;
    if (drivers == 0)
        return kOK;
    r = system->setDriver(0);
    if (r != kOK)
        ErrorString(FormatString("Default audio device was changed, but the audio system failed to initialize it (%s). This may be because the audio "
                                 "device that Quarn was started on and the device switched to have different sampling rates or speaker "
                                 "configurations. To get sound back you can either adjust the sampling rate on the new device (on Windows using "
                                 "the control panel, on Mac via the Audio MIDI Setup application), switch back to the old device or restart Quarn.",
                                 ErrorText(r)));
    return r;
}

// The copy holds raw pointers, so fn may move or unlink owners but must not destroy one that is
// still to be visited.
template <class Node, class Fn>
void ForEachInList(List<Node>& list, Fn fn)
{
    // Updates may move nodes between lists: walk a copy of the owners.
    std::vector<decltype(list.First()->owner)> owners;
    for (Node* n = list.First(); n != list.End(); n = n->next)
        owners.push_back(n->owner);
    for (auto* o : owners)
        fn(*o);
}

// Gathers objects of a class whether or not they are in one of the manager's lists, which shutdown
// and reload need: disabled sources and unused clips can hold kit resources too. The cast relies
// on the search returning only T and its subclasses.
template <class T>
std::vector<T*> LiveObjects()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(T::kClassID, &objects, true);
    std::vector<T*> out;
    for (Object* o : objects)
        out.push_back(static_cast<T*>(o));
    return out;
}

// Decodes one code point per pass, taking the sequence length from the lead byte. A sequence cut
// off by the end of the string stops the conversion, and what was decoded before it is returned.
std::u16string ConvertUTF8ToUTF16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();)
    {
        uint8_t c = uint8_t(s[i]);
        uint32_t cp;
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        if (i + size_t(extra) >= s.size() + (extra ? 0 : 1))
            break;
        for (int k = 1; k <= extra; ++k)
            cp = cp << 6 | (uint8_t(s[i + size_t(k)]) & 0x3F);
        i += size_t(extra) + 1;
        // Code points beyond 16 bits become a surrogate pair. For 0x1F600 the remainder is 0xF600,
        // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        }
        else
            out += char16_t(cp);
    }
    return out;
}

// Makes the script buffers ahead of use when the global managers are validated; does nothing if no
// audio manager exists.
void EnsureScriptBuffersHook()
{
    if (AudioManager* m = GetAudioManagerPtr())
        m->CreateScriptBuffers();
}
} // namespace

void SetAudioScriptBufferHooks(const AudioScriptBufferHooks& hooks) { gScriptBufferHooks = hooks; }

// Logs only and leaves the manager's last-error record alone. Its return value is the reverse of
// CheckFMODResult, which answers true on success.
bool LogFMODError(int result)
{
    if (result == kOK)
        return false;
    ErrorString(ErrorText(result));
    return true;
}

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

AudioManager::~AudioManager()
{
    // Components, clips and groups must let go of their kit objects while the system still exists,
    // so the close comes before the release.
    CloseFMOD();
    if (m_FMODSystem)
        m_FMODSystem->release();
    m_FMODSystem = nullptr;
    m_Sources.Clear();
    m_PausedSources.Clear();
    m_Listeners.Clear();
    m_ScheduledSources.Clear();
    m_ReverbZones.Clear();
}

// The quoted names identify the values in saved data, so the ones with spaces must stay as they
// are or existing settings stop loading.
template <typename TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", 0x800);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.TransferWithTypeString(m_DisableAudio, "m_DisableAudio", "bool");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

void AudioManager::RecordError(int result)
{
    std::lock_guard g(m_ErrorLock);
    m_LastErrorString = ErrorText(result);
    m_LastFMODErrorResult = result;
}

// Returns a copy, because another thread may replace the string as soon as the lock is released. A
// separate call for the code may already belong to a newer error.
std::string AudioManager::GetLastErrorString() const
{
    std::lock_guard g(m_ErrorLock);
    return m_LastErrorString;
}

int AudioManager::GetLastFMODErrorResult() const
{
    std::lock_guard g(m_ErrorLock);
    return m_LastFMODErrorResult;
}

bool AudioManager::CheckFMODResult(int result, const char* message)
{
    if (result == kOK)
        return true;
    RecordError(result);
    ErrorString(std::string(message) + ErrorText(result));
    return false;
}

// Every step returns false at the first failure and leaves earlier steps in place, so m_FMODSystem
// can be non-null after a failed start. On a restart the existing system is reused and only the
// steps after its creation run again.
bool AudioManager::InitFMOD()
{
    std::string level = GetFirstCommandLineValue("fmoddebuglevel");
    Debug_SetLevel(level.empty() ? 0u : unsigned(std::strtoul(level.c_str(), nullptr, 10)));
    if (!m_FMODSystem)
    {
        // The allocator goes in before the system is created, so that the system's own memory
        // comes from it too.
        Memory_Initialize(nullptr, 0, &KitAlloc, &KitRealloc, &KitFree, 0xFFFFFFFFu);
        if (!CheckFMODResult(System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
            return false;
    }
    if (!InitSystem())
        return false;
    if (!CheckFMODResult(m_FMODSystem->setStreamBufferSize(64000, kUnitRawBytes), "FMOD failed to initialize ... "))
        return false;
    if (!CheckFMODResult(m_FMODSystem->setCallback(&DeviceChangedCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckFMODResult(m_FMODSystem->set3DRolloffCallback(&AudioSourceRolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return false;
    // Builds master > FX_IgnoreVol > FX_UseVol and master > NoFX_IgnoreVol > NoFX_UseVol. Volume
    // is set on the inner groups only, so sounds placed directly in the outer ones keep their
    // loudness, while a filter on FX_IgnoreVol also processes everything in FX_UseVol.
    const char* groupsFailed = "FMOD failed to setup channel groups ... ";
    if (!CheckFMODResult(m_FMODSystem->getMasterChannelGroup(&m_MasterGroup), groupsFailed) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_FXIgnoreVolGroup), groupsFailed) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("FX_UseVol", &m_FXUseVolGroup), groupsFailed) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_NoFXIgnoreVolGroup), groupsFailed) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_NoFXUseVolGroup), groupsFailed) ||
        !CheckFMODResult(m_MasterGroup->addGroup(m_FXIgnoreVolGroup), groupsFailed) ||
        !CheckFMODResult(m_FXIgnoreVolGroup->addGroup(m_FXUseVolGroup), groupsFailed) ||
        !CheckFMODResult(m_MasterGroup->addGroup(m_NoFXIgnoreVolGroup), groupsFailed) ||
        !CheckFMODResult(m_NoFXIgnoreVolGroup->addGroup(m_NoFXUseVolGroup), groupsFailed))
        return false;
    // Stores the requested mode over the one InitSystem may have lowered for the driver.
    // AwakeAfterLoad compares against this value, and with the lowered mode it would restart the
    // kit on every load.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    // A capture file that can't be opened is logged but does not fail the start.
    if (!GetHeadlessAudioCapturePath().empty() && m_FMODSystem->setCaptureFile(GetHeadlessAudioCapturePath()) != kOK)
        ErrorString(("The mixed sound cannot be written to " + GetHeadlessAudioCapturePath()).c_str());
    return true;
}

// Null settings give category 1 with mixing on. When both flags are set, recording decides the
// category (4) while the music override still turns mixing off (0).
AudioSessionSettings GetAudioSessionSettings(const PlayerSettings* settings)
{
    AudioSessionSettings out;
    const bool recording = settings && settings->prepareIOSForRecording;
    const bool overrideMusic = settings && settings->overrideIPodMusic;
    out.category = recording ? 4 : overrideMusic ? 2 : 1;
    out.forceSpeakerOutput = 0;
    out.mixWithOthers = overrideMusic ? 0 : 1;
    return out;
}

// Chooses output, speaker mode and buffer size before calling init, which starts the system with
// them. The groups and callbacks are left to InitFMOD.
bool AudioManager::InitSystem()
{
    int drivers = 0;
    if (!CheckFMODResult(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // With no device, or with audio disabled in the settings, the kit still runs but without
    // sound, so the rest of the engine needs no special case.
    if (drivers == 0 || m_DisableAudio)
    {
        if (!CheckFMODResult(m_FMODSystem->setOutput(kOutputNoSound), "FMOD failed to initialize nosound device ... "))
            return false;
    }
    int driver = 0;
    Result r = m_FMODSystem->getDriver(&driver);
    if (r == kOK)
    {
        int panelMode = kSpeakerStereo;
        r = m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, nullptr, &panelMode);
        m_DriverSpeakerMode = panelMode;
    }
    if (!CheckFMODResult(r, "FMOD failed to get driver capabilities ... "))
        return false;
    // The project's mode is lowered to the driver's when the driver's value is smaller: project 5
    // on driver 3 runs as 3. kSpeakerMatrix5Point1 is exempt and is requested whatever the driver
    // reports.
    int mode = m_DefaultSpeakerMode;
    if (m_DriverSpeakerMode < mode && mode != kSpeakerMatrix5Point1)
        mode = m_DriverSpeakerMode;
    m_ActiveSpeakerMode = mode;
    r = m_FMODSystem->setSpeakerMode(mode);
    // A refused mode is not fatal; only a failure of the stereo fallback as well ends the start.
    if (r != kOK)
    {
        ErrorString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        r = m_FMODSystem->setSpeakerMode(kSpeakerStereo);
    }
    if (!CheckFMODResult(r, "FMOD failed to set speaker mode ... "))
        return false;
    unsigned flags = HasCommandLineArgument("fmodprofiler") ? kInitEnableProfile : kInitNormal;
    // The mobile audio-session record; the kit here has no session to act on.
    AudioSessionSettings driverData = GetAudioSessionSettings(GetPlayerSettingsPtr());
    // A size of 0 leaves the kit's own buffer setup untouched.
    if (m_DSPBufferSize != 0 && !CheckFMODResult(m_FMODSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), 4), "FMOD failed to set DSP Buffer size ... "))
        return false;
    if (!CheckFMODResult(m_FMODSystem->init(100, flags, &driverData), "FMOD failed to initialize ... "))
        return false;
    return true;
}

// Runs on first load and again when settings are reloaded, so it must cope with a kit that is
// already running. It starts the kit if needed, restarts it if the speaker mode changed, and then
// applies volume and 3D settings.
void AudioManager::AwakeAfterLoad(AwakeFromLoadMode)
{
    // A system left by a start-up that failed part-way is not started again: its later calls
    // answer the kit's errors.
    if (!m_FMODSystem)
    {
        InitFMOD();
        m_IsPaused = false;
        if (!m_FMODSystem)
            return;
    }
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
    {
        ReloadFMODSounds();
        if (!m_FMODSystem)
            return;
    }
    // Done after any restart, because the restart creates new groups that don't have the volume
    // yet.
    m_CurrentVolume = m_Volume;
    if (m_FXUseVolGroup)
        m_FXUseVolGroup->setVolume(m_CurrentVolume);
    if (m_NoFXUseVolGroup)
        m_NoFXUseVolGroup->setVolume(m_CurrentVolume);
    // The stored rolloff and Doppler values reach the kit here; SetRolloffScale on its own only
    // changes the field.
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// The groups are null while the kit is down. The value is kept in m_Volume, and AwakeAfterLoad
// applies it once groups exist.
void AudioManager::SetVolume(float volume)
{
    m_Volume = volume;
    m_CurrentVolume = volume;
    if (m_FXUseVolGroup)
        m_FXUseVolGroup->setVolume(volume);
    if (m_NoFXUseVolGroup)
        m_NoFXUseVolGroup->setVolume(volume);
}

// Tears down from users to owners: sources, filters and reverbs first, then groups, then clip
// sounds, then the kit itself. The system object survives for a restart; only the destructor
// releases it.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem)
    {
        for (AudioSource* s : LiveObjects<AudioSource>())
            s->ReleaseAudioResources();
        for (AudioListener* l : LiveObjects<AudioListener>())
            l->ReleaseFilters();
        // Closing the kit frees every DSP: a script filter on a listener (which releases only
        // built-in filters) would otherwise keep a freed DSP.
        if (GetAudioComponentHooks().releaseAllScriptFilters)
            GetAudioComponentHooks().releaseAllScriptFilters();
        if (GetAudioComponentHooks().releaseAllReverbs)
            GetAudioComponentHooks().releaseAllReverbs();
        for (AudioKit::ChannelGroup** g : {&m_FXIgnoreVolGroup, &m_NoFXIgnoreVolGroup, &m_FXUseVolGroup, &m_NoFXUseVolGroup})
        {
            if (*g)
                (*g)->release();
            *g = nullptr;
        }
        // The master group was fetched from the system rather than created, so it is forgotten,
        // not released. Its null value also stops Update and FixedUpdate until a start succeeds.
        m_MasterGroup = nullptr;
        for (AudioClip* c : LiveObjects<AudioClip>())
            c->ReleaseSounds();
        m_FMODSystem->close();
    }
    DestroyScriptBuffers();
}

// Takes the lock because the mixer thread can ask for the buffers. The pointer is cleared so that
// CreateScriptBuffers can make a new pair after a restart.
void AudioManager::DestroyScriptBuffers()
{
    std::lock_guard guard(m_ScriptBuffersLock);
    if (m_ScriptBuffers && gScriptBufferHooks.destroy)
        gScriptBufferHooks.destroy(m_ScriptBuffers);
    m_ScriptBuffers = nullptr;
}

// Restores things in order of dependence: the kit, then the script buffers, then clip sounds, then
// the sources that play those clips. Listener filters and reverb zones follow, since the groups
// and DSPs they used are gone.
void AudioManager::ReloadFMODSounds()
{
    CloseFMOD();
    InitFMOD();
    CreateScriptBuffers();
    for (AudioClip* c : LiveObjects<AudioClip>())
        c->ReloadAfterRestart();
    if (GetAudioComponentHooks().rebypassScriptFilters)
        GetAudioComponentHooks().rebypassScriptFilters();
    for (AudioSource* s : LiveObjects<AudioSource>())
        s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ForEachInList(m_Listeners, [](AudioListener& l) { l.ApplyFilters(); });
    if (GetAudioComponentHooks().activateReverb)
        ForEachInList(m_ReverbZones, [](AudioReverbZone& z) { GetAudioComponentHooks().activateReverb(z); });
}

void AudioManager::Update()
{
    if (!m_FMODSystem || !m_MasterGroup)
        return;
    // Comes first so that sources whose start was requested since the last frame are in the
    // playing list when the sources are updated below.
    ProcessScheduledSources();
    ForEachInList(m_Listeners, [](AudioListener& l) { l.Update(); });
    ForEachInList(m_Sources, [](AudioSource& s) { s.Update(); });
    if (GetAudioComponentHooks().updateReverb)
        ForEachInList(m_ReverbZones, [](AudioReverbZone& z) { GetAudioComponentHooks().updateReverb(z); });
    // Comes last so that the kit works with the positions and states set in this frame.
    m_FMODSystem->update();
}

// Serves components that update in the fixed step; the kit itself is updated only once per frame,
// in Update.
void AudioManager::FixedUpdate()
{
    if (!m_FMODSystem || !m_MasterGroup)
        return;
    ForEachInList(m_Listeners, [](AudioListener& l) { l.FixedUpdate(); });
    ForEachInList(m_Sources, [](AudioSource& s) { s.FixedUpdate(); });
}

uint64_t AudioManager::GetDSPClock() const
{
    unsigned hi = 0, lo = 0;
    if (!m_FMODSystem || m_FMODSystem->getDSPClock(&hi, &lo) != kOK)
        return 0;
    // Joins the two halves of the clock: hi = 1 and lo = 5 give 4294967301. Widening hi before the
    // shift keeps its bits.
    return uint64_t(hi) << 32 | lo;
}

int AudioManager::GetOutputSampleRate() const
{
    int rate = 0;
    if (m_FMODSystem)
        m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

// Turns each start request into a channel delay, releases or holds the channel, and files the
// source under playing or paused. The nodes are gathered first, so the walk doesn't depend on
// links that calls on the source may change.
void AudioManager::ProcessScheduledSources()
{
    uint64_t now = GetDSPClock();
    std::vector<AudioSourceNode*> nodes;
    for (AudioSourceNode* n = m_ScheduledSources.First(); n != m_ScheduledSources.End(); n = n->next)
        nodes.push_back(n);
    for (AudioSourceNode* n : nodes)
    {
        AudioSource& source = *n->owner;
        double t = n->time;
        AudioKit::Channel* channel = source.GetMainChannel();
        // Zero means start at once, and without a channel there is nothing to delay; the source is
        // still filed in a list below.
        if (t != 0.0 && channel)
        {
            double rate = double(GetOutputSampleRate());
            // A positive time is absolute on a clock that stands still during pauses: 5 s at 48000
            // Hz after 96000 paused ticks is 240000 + 96000 = 336000. A negative time is a wait
            // from now: -0.5 gives now + 24000.
            uint64_t clock = t > 0 ? uint64_t(t * rate) + m_AccumulatedPauseTicks : uint64_t(-t * rate) + now;
            channel->setDelay(kDelayDSPClockStart, unsigned(clock >> 32), unsigned(clock));
            // SetPause checks this mark on resume to decide whether the delay must be shifted.
            source.SetHasScheduledStart(true);
        }
        // The delay has to be set before the channel is released here, or the sound could be heard
        // early.
        bool paused = source.IsUserPaused() || m_IsPaused;
        if (channel)
            channel->setPaused(paused);
        MoveSourceToList(source, paused);
    }
    m_ScheduledSources.Clear();
}

// Holds or resumes all sources and keeps account of the DSP ticks that pass meanwhile, since the
// DSP clock is not stopped here.
void AudioManager::SetPause(bool pause)
{
    // A repeated call must not overwrite m_PauseStartTicks, nor add the same pause twice.
    if (pause == m_IsPaused)
        return;
    // Set before any source is touched, because PlayFMODSound and ProcessScheduledSources read it.
    m_IsPaused = pause;
    uint64_t now = GetDSPClock();
    if (pause)
    {
        m_PauseStartTicks = now;
        // MoveSourceToList relinks nodes, so the sources are collected before the first one is
        // moved.
        std::vector<AudioSource*> playing;
        for (AudioSourceNode* n = m_Sources.First(); n != m_Sources.End(); n = n->next)
            playing.push_back(n->owner);
        for (AudioSource* s : playing)
            if (s->IsPlaying())
            {
                s->Pause();
                MoveSourceToList(*s, true);
            }
    }
    else
    {
        // Paused at tick 48000 and resumed at 144000, the pause lasted 96000 ticks. The total
        // serves starts that are still to be scheduled, while delays already set on channels are
        // shifted by this pause alone.
        uint64_t elapsed = now - m_PauseStartTicks;
        m_AccumulatedPauseTicks += elapsed;
        std::vector<AudioSource*> paused;
        for (AudioSourceNode* n = m_PausedSources.First(); n != m_PausedSources.End(); n = n->next)
            paused.push_back(n->owner);
        for (AudioSource* s : paused)
        {
            s->Play(0.0);
            if (s->HasScheduledStart() || s->HasScheduledEnd())
                s->ShiftScheduledDelays(elapsed);
        }
    }
}

void AudioManager::AddAudioListener(AudioListener& listener) { m_Listeners.PushBack(listener.GetListNode()); }
void AudioManager::RemoveAudioListener(AudioListener& listener) { listener.GetListNode().RemoveFromList(); }

AudioListener* AudioManager::GetAudioListener() const
{
    if (m_Listeners.Empty())
        return nullptr;
    // The tail: the one enabled last.
    const AudioListenerNode* head = m_Listeners.End();
    // The end marker closes the list into a ring, so the node before it is the tail. With an empty
    // list that node would have no listener, hence the check above.
    return head->prev->owner;
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up, const Vector3f& forward)
{
    if (!m_FMODSystem)
        return;
    AudioKit::Vector p{position.x, position.y, position.z}, v{velocity.x, velocity.y, velocity.z};
    AudioKit::Vector f{forward.x, forward.y, forward.z}, u{up.x, up.y, up.z};
    m_FMODSystem->set3DListenerAttributes(0, &p, &v, &f, &u);
}

void AudioManager::AddReverbZone(AudioReverbZone& zone) { m_ReverbZones.PushBack(GetAudioComponentHooks().reverbZoneNode(zone)); }
void AudioManager::RemoveReverbZone(AudioReverbZone& zone) { GetAudioComponentHooks().reverbZoneNode(zone).RemoveFromList(); }

// A source has one node for both lists, so it is either playing or paused, never in both. Its
// scheduled node is separate and can be linked at the same time.
void AudioManager::MoveSourceToList(AudioSource& source, bool paused)
{
    (paused ? m_PausedSources : m_Sources).PushBack(source.GetListNode());
}

// Both nodes must go, otherwise a scheduled start could still reach a source that has left.
void AudioManager::RemoveSource(AudioSource& source)
{
    source.GetListNode().RemoveFromList();
    source.GetScheduledNode().RemoveFromList();
}

// Scheduling again replaces the earlier request, as the node is unlinked and given the new time.
// The start takes effect in the next ProcessScheduledSources.
void AudioManager::ScheduleSourcePlay(AudioSource& source, double time)
{
    AudioSourceNode& node = source.GetScheduledNode();
    node.RemoveFromList();
    node.time = time;
    m_ScheduledSources.PushBack(node);
}

// The mode is a reference, so the resolved value is stored in the component and the hierarchy is
// not searched again while it stays nonzero. Without a manager it remains 0 and matches neither
// phase.
bool IsVelocityUpdateDue(int& mode, Quarn::GameObject* go, int phase)
{
    if (mode == 0)
        if (AudioManager* m = GetAudioManagerPtr())
            mode = m->GetAutomaticUpdateMode(go);
    return mode == phase;
}

// Looks for a rigidbody on the object and then on each parent. One found anywhere up the chain
// means the fixed step (1), so a camera under a moving body follows its physics steps; otherwise,
// or with no object, the frame (2) is used.
int AudioManager::GetAutomaticUpdateMode(Quarn::GameObject* go) const
{
    constexpr int kRigidbodyClassID = 54;
    if (!go)
        return 2;
    for (Transform* t = go->QueryComponent<Transform>(); t; t = t->GetParent())
    {
        Quarn::GameObject* owner = t->GetGameObjectPtr();
        if (owner && owner->FindComponentDerived(kRigidbodyClassID))
            return 1;
    }
    return 2;
}

// Creates a sound from a path, a memory block or user callbacks, depending on mode. The info
// record is passed by value, so the changes below don't reach the caller. A failure is recorded
// rather than logged, and gives null.
AudioKit::Sound* AudioManager::CreateFMODSound(const void* nameOrData, AudioKit::CreateSoundExInfo info, unsigned mode, bool useHardware)
{
    if (!m_FMODSystem)
        return nullptr;
    std::vector<char> wide;
    const char* name = static_cast<const char*>(nameOrData);
    // With any of these flags the pointer is not a narrow path and must be passed on unchanged.
    if (!(mode & (kOpenUser | kOpenMemory | kOpenMemoryPoint | kUnicode)))
    {
        // A file path goes to the kit as UTF-16 with a two-unit terminator.
        std::u16string u = ConvertUTF8ToUTF16(name ? name : "");
        // For "ab" this is (2 + 2) * 2 = 8 bytes: four of text and four of zeros. The buffer is
        // declared outside this block because name points into it until createSound has returned.
        wide.resize((u.size() + 2) * 2, 0);
        std::memcpy(wide.data(), u.data(), u.size() * 2);
        name = wide.data();
        mode |= kUnicode;
    }
    if (mode & kCreateStream)
    {
        if (info.suggestedSoundType == kTypeMPEG)
            info.suggestedSoundType = kTypeAudioQueue;
        info.audioQueuePolicy = useHardware ? 0 : 1;
    }
    AudioKit::Sound* sound = nullptr;
    Result r = m_FMODSystem->createSound(name, mode, &info, &sound);
    // A format the kit doesn't recognise gets one more try as MPEG; other errors are not retried.
    if (r == kErrFormat)
    {
        info.suggestedSoundType = kTypeMPEG;
        r = m_FMODSystem->createSound(name, mode, &info, &sound);
    }
    if (r != kOK)
    {
        RecordError(r);
        return nullptr;
    }
    sound->setMode(kLoopOff);
    return sound;
}

// Opens a sound whose bytes come from a download through the AudioClip file callbacks. Unlike
// CreateFMODSound it does not retry after a format error.
AudioKit::Sound* AudioManager::CreateFMODSoundFromWWW(WWW* download, bool threeD, int soundType, int format, int frequency, int channels,
                                                      bool stream)
{
    if (!m_FMODSystem || !download)
        return nullptr;
    CreateSoundExInfo info;
    info.decodeBufferSize = 16384;
    info.suggestedSoundType = soundType;
    info.format = format;
    info.defaultFrequency = frequency;
    info.numChannels = channels;
    info.userOpen = &AudioClip::WWWFileOpen;
    info.userClose = &AudioClip::WWWFileClose;
    info.userRead = &AudioClip::WWWFileRead;
    info.userSeek = &AudioClip::WWWFileSeek;
    // The callbacks read from this object, so the download must outlive the sound's use of it,
    // above all for a stream.
    info.userData = download;
    unsigned mode = kLoopNormal | kSoftware | kCustomRolloff3D | unsigned(threeD ? kMode3D : kMode2D);
    mode |= soundType == kTypeMPEG ? unsigned(kMpegSearch) : unsigned(kIgnoreTags);
    if (soundType == kTypeRaw)
        mode |= kOpenRaw;
    mode |= stream ? kCreateStream : kCreateSample;
    AudioKit::Sound* sound = nullptr;
    // The download itself stands for the file name; the file callbacks know it.
    Result r = m_FMODSystem->createSound(reinterpret_cast<const char*>(download), mode, &info, &sound);
    if (r != kOK)
    {
        RecordError(r);
        return nullptr;
    }
    sound->setMode(kLoopOff);
    return sound;
}

AudioKit::Channel* AudioManager::PlayFMODSound(AudioKit::Sound* sound, bool startPaused)
{
    if (!m_FMODSystem || !sound)
        return nullptr;
    AudioKit::Channel* channel = nullptr;
    // While all audio is paused a new channel starts paused whatever the caller asked for, so
    // nothing is heard during the pause.
    Result r = m_FMODSystem->playSound(-1, sound, startPaused || m_IsPaused, &channel);
    if (r != kOK)
    {
        RecordError(r);
        return nullptr;
    }
    return channel;
}

// Can be called repeatedly and from either thread: the lock ensures that only one pair is made,
// and later calls return it. Without a create hook or a system the result is null.
AudioScriptBufferPair* AudioManager::CreateScriptBuffers()
{
    std::lock_guard guard(m_ScriptBuffersLock);
    if (m_ScriptBuffers || !gScriptBufferHooks.create || !m_FMODSystem)
        return m_ScriptBuffers;
    unsigned length = 0;
    int count = 0;
    m_FMODSystem->getDSPBufferSize(&length, &count);
    int outputs = 2, inputs = 6;
    m_FMODSystem->getSoftwareFormat(nullptr, nullptr, &outputs, &inputs, nullptr, nullptr);
    // The filter buffer has room for one DSP block at the larger channel count: 1024 samples with
    // 2 outputs and 6 inputs need 1024 * 6 = 6144 floats.
    m_ScriptBuffers = gScriptBufferHooks.create(4096, length * unsigned(std::max(outputs, inputs)));
    return m_ScriptBuffers;
}

// The reference form requires the manager to exist; code that may run before or after its lifetime
// tests the pointer form below.
AudioManager& GetAudioManager() { return *static_cast<AudioManager*>(GetGlobalManagerPointer(kAudioManager)); }
AudioManager* GetAudioManagerPtr() { return static_cast<AudioManager*>(GetGlobalManagerPointer(kAudioManager)); }

// Besides the class itself this registers the hook that makes the script buffers when the global
// managers are validated.
void RegisterClassCallbacks_AudioManager()
{
    RegisterClassCallbacks(
        AudioManager::kClassID, &RegisterObjectClass<AudioManager>,
        [] { GlobalCallbackArrays(kValidateGlobalManagersCallbacks).Register(&EnsureScriptBuffersHook); }, nullptr, [] {});
}
