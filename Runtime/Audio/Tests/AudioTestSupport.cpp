/*
 * Builds what an audio test runs on: a started manager in the global slot, clips made from bytes,
 * and game objects that their wrappers destroy again. Sound is pulled by hand, since Mix asks the
 * on-demand output for a number of frames and returns them. Log entries go to one shared list,
 * which StartLogRecording empties and Logged searches.
 */
#include "Runtime/Audio/Tests/AudioTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"

namespace audiotest
{
std::vector<LogRecord>& Logs()
{
    static std::vector<LogRecord> logs;
    return logs;
}

void StartLogRecording()
{
    Logs().clear();
    SetLogEntryHandler([](const char* message, const char*, LogType type) { Logs().push_back({message ? message : "", type}); }, true);
}

// The records stay after recording stops, so Logged can still be asked about them.
void StopLogRecording() { SetLogEntryHandler(nullptr, true); }

bool Logged(const std::string& text, LogType type)
{
    for (const LogRecord& r : Logs())
        if (r.type == type && r.message.find(text) != std::string::npos)
            return true;
    return false;
}

ManagerScope::ManagerScope(bool disableAudio, int dspBufferSize, int speakerMode)
{
    AudioKit::SetDefaultOutput(AudioKit::kOutputOnDemand);
    m_Manager = static_cast<AudioManager*>(Object::CreateByClassID(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->Reset();
    // The settings and the global slot are filled before AwakeAfterLoad, so start-up finds both in
    // place.
    m_Manager->SetDisableAudio(disableAudio);
    m_Manager->SetDSPBufferSize(dspBufferSize);
    m_Manager->SetSpeakerMode(speakerMode);
    SetGlobalManager(kAudioManager, m_Manager);
    m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

ManagerScope::~ManagerScope()
{
    SetGlobalManager(kAudioManager, nullptr);
    DestroyObjectChecked(m_Manager, true);
}

std::vector<float> ManagerScope::Mix(unsigned frames)
{
    // Two samples for each frame: 256 frames need 512 floats.
    std::vector<float> out(size_t(frames) * 2);
    EXPECT_EQ(m_Manager->GetFMODSystem()->mixOnDemand(out.data(), frames), AudioKit::kOK);
    return out;
}

AudioClip* MakeClip(const std::vector<uint8_t>& bytes, int loadType, bool threeD)
{
    auto* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    clip->SetName("Clip");
    clip->Set3D(threeD);
    clip->SetLoadType(loadType);
    clip->SetAudioData(bytes);
    clip->AwakeAfterLoad(kDidLoadFromDisk);
    return clip;
}

std::vector<uint8_t> RampWav(int frames, int rate)
{
    // Samples are 16-bit, so frame numbers stay exact up to 32767; frame 16384 comes out of
    // RampValue as 0.5.
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(i);
    return kittest::MakeWav(16, 1, rate, kittest::Pcm16(s));
}

SourceObject::SourceObject(AudioClip* clip, bool playOnAwake, const char* name)
{
    go = CreateGameObjectWithComponents(name, {"Transform"});
    // The object is inactive while the source is added and set up, so play-on-awake and the clip
    // are already known when Activate wakes it.
    go->Deactivate(0);
    source = static_cast<AudioSource*>(AddComponentByName(*go, "AudioSource", nullptr));
    source->SetPlayOnAwake(playOnAwake);
    source->SetClip(clip);
    transform = go->QueryComponent<Transform>();
    go->Activate();
}

SourceObject::~SourceObject() { DestroyGameObjectHierarchy(*go); }

ListenerObject::ListenerObject()
{
    go = CreateGameObjectWithComponents("Listener", {"Transform", "AudioListener"});
    listener = go->QueryComponent<AudioListener>();
    transform = go->QueryComponent<Transform>();
}

ListenerObject::~ListenerObject() { DestroyGameObjectHierarchy(*go); }
} // namespace audiotest
