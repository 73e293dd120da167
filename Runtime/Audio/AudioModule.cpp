/*
 * Connects the engine core to audio. RegisterAudioModule puts the class registration in the module
 * table and installs one static AudioModule as the IAudio object, whose calls go on to the audio
 * manager, the video textures, the clip class or the component hooks. Manager and hooks are looked
 * up on each call, so one that finds neither does nothing or returns null. Headless sound runs
 * beside this: the output kind is chosen first, and each later time step mixes its share of
 * frames.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioComponentHooks.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Textures/BaseVideoTexture.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <vector>

// The table is built on the first call and the same one is returned from then on, so registration
// code in other source files can fill it whatever the order of static construction.
AudioComponentHooks& GetAudioComponentHooks()
{
    static AudioComponentHooks hooks;
    return hooks;
}

void AudioModule::SetPause(bool pause)
{
    if (AudioManager* m = GetAudioManagerPtr())
        m->SetPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* m = GetAudioManagerPtr())
        m->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* m = GetAudioManagerPtr())
        m->Update();
}

void AudioModule::StopVideoTextures() { BaseVideoTexture::StopAll(); }
void AudioModule::UpdateVideoTextures() { BaseVideoTexture::UpdateAll(); }
void AudioModule::PauseVideoTextures() { BaseVideoTexture::PauseAll(); }

AudioClip* AudioModule::CreateAudioClipFromWWW(WWW& download, bool threeD, bool stream, int soundType)
{
    auto* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!clip)
        return nullptr;
    clip->Reset();
    clip->Set3D(threeD);
    // A clip that fails to initialise is destroyed here, so the caller gets either an initialised
    // clip or null and has nothing to clean up.
    if (!clip->InitWithWWW(&download, false, stream, soundType))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

AudioClip* AudioModule::CreateAudioClipFromMovie(WWW& download)
{
    auto* clip = static_cast<AudioClip*>(Object::CreateByClassID(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!clip)
        return nullptr;
    clip->Reset();
    clip->SetName(GetLastPathNameComponent(download.GetUrl()).c_str());
    // The whole of the data: a movie's sound track is read once the download is done.
    download.LockPartialData();
    const uint8_t* data = download.GetData();
    const size_t size = data ? download.GetSize() : 0;
    // The copy is made while the download is locked, so InitFromMemory can run after the unlock on
    // bytes that no longer change. With no data the size is 0 and the vector is empty.
    std::vector<uint8_t> bytes(data, data + size);
    download.UnlockPartialData();
    if (!clip->InitFromMemory(bytes.data(), bytes.size(), false, false, AudioClip::kCompressedInMemory, false, AudioKit::kTypeOggVorbis,
                              AudioKit::kFormatPCM16))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsFormatSupported(const char* extension)
{
    // A null extension is looked up as an empty string, so the lookup gets a valid pointer.
    int type = AudioClip::GetTypeFromExtension(extension ? extension : "");
    return type != 0 && type != AudioKit::kTypeOggVorbis;
}

AudioKit::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter& filter)
{
    // GetExistingCustomFilterDSP calls this same hook with false where this method passes true.
    auto hook = GetAudioComponentHooks().customFilterDSP;
    return hook ? hook(filter, true) : nullptr;
}

AudioCustomFilter* AudioModule::CreateAudioCustomFilter(MonoBehaviour& behaviour)
{
    auto hook = GetAudioComponentHooks().createCustomFilter;
    return hook ? hook(behaviour) : nullptr;
}

AudioKit::DSP* AudioModule::GetExistingCustomFilterDSP(AudioCustomFilter& filter)
{
    auto hook = GetAudioComponentHooks().customFilterDSP;
    return hook ? hook(filter, false) : nullptr;
}

void AudioModule::SetDSPBypass(AudioKit::DSP* dsp, bool bypass)
{
    if (dsp)
        dsp->setBypass(bypass);
}

void AudioModule::AwakeAudioManager(int awakeMode)
{
    if (AudioManager* m = GetAudioManagerPtr())
        m->AwakeAfterLoad(AwakeFromLoadMode(awakeMode));
}

// Kept in this file so that every build that registers audio classes links the module's entry.
void RegisterClassCallbacks_AudioBehaviour()
{
    RegisterClassCallbacks(AudioBehaviour::kClassID, &RegisterObjectClass<AudioBehaviour>, nullptr, nullptr, nullptr);
}

// The reverb zone's call also fills its entries in the hook table, so those hooks work only once
// this has run.
void RegisterAudioModuleClasses()
{
    RegisterClassCallbacks_AudioManager();
    RegisterClassCallbacks_AudioListener();
    RegisterClassCallbacks_AudioSource();
    RegisterClassCallbacks_AudioClip();
    RegisterClassCallbacks_AudioBehaviour();
    RegisterClassCallbacks_AudioReverbFilter();
    RegisterClassCallbacks_AudioHighPassFilter();
    RegisterClassCallbacks_AudioChorusFilter();
    RegisterClassCallbacks_AudioReverbZone();
    RegisterClassCallbacks_AudioEchoFilter();
    RegisterClassCallbacks_AudioLowPassFilter();
    RegisterClassCallbacks_AudioDistortionFilter();
    RegisterClassCallbacks_AudioFilter();
}

namespace
{
void InitializeAudioModule() {}
} // namespace

void RegisterAudioModule()
{
    RegisterRuntimeModule({&RegisterAudioModuleClasses, &InitializeAudioModule});
    static AudioModule module;
    SetIAudio(&module);
}

namespace
{
std::string gCapturePath;
double gPendingFrames = 0.0;
} // namespace

void ConfigureHeadlessAudio(const std::string& wavPath)
{
    AudioKit::SetDefaultOutput(AudioKit::kOutputOnDemand);
    gCapturePath = wavPath;
}

const std::string& GetHeadlessAudioCapturePath() { return gCapturePath; }

void MixHeadlessAudioFrame(double seconds)
{
    AudioManager* m = GetAudioManagerPtr();
    // Written as !(seconds > 0) so that NaN is turned away along with zero and negative steps.
    if (!m || !m->GetFMODSystem() || !(seconds > 0))
        return;
    int output = 0;
    if (m->GetFMODSystem()->getOutput(&output) != AudioKit::kOK || output != AudioKit::kOutputOnDemand)
        return;
    // Only whole frames can be mixed, so the fraction is carried to the next call. At 44100 Hz and
    // steps of 0.025 s each step is worth 1102.5 frames: the first call mixes 1102 and keeps 0.5,
    // the second mixes 1103 and keeps nothing. Without the carry the sound would fall behind the
    // frame time.
    gPendingFrames += seconds * double(m->GetOutputSampleRate());
    auto frames = unsigned(gPendingFrames);
    gPendingFrames -= double(frames);
    std::vector<float> out(size_t(frames) * 8);
    m->GetFMODSystem()->mixOnDemand(out.data(), frames);
}
