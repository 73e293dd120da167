// The kit's objects behind the public handles. Only the kit's own sources include this.
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/Decoders.h"
#include "Platform/AudioKit/Effects.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace AudioKit
{
struct SystemImpl;
struct GroupImpl;
struct DSPImpl;
struct VoiceImpl;

// Sample data allocated through the memory callbacks of Memory_Initialize.
class KitBuffer
{
public:
    KitBuffer() = default;
    KitBuffer(const KitBuffer&) = delete;
    KitBuffer& operator=(const KitBuffer&) = delete;
    ~KitBuffer() { Reset(); }
    bool Allocate(size_t bytes);
    void Reset();
    uint8_t* data() const { return m_Data; }
    size_t size() const { return m_Size; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
};

struct SoundImpl final : Sound
{
    SystemImpl* system = nullptr;
    std::string name;
    unsigned mode = 0;
    int type = kTypeUnknown;
    int format = kFormatNone;
    int channels = 0;
    int rate = 0;
    uint64_t frames = 0;          // 0 for streams of unknown length
    bool stream = false;          // decoded while it plays, one playback at a time
    bool compressed = false;      // kept encoded; every playback decodes its own copy
    KitBuffer pcm;                // sample data in `format`
    std::vector<uint8_t> encoded; // compressed sample bytes
    std::unique_ptr<Decoder> decoder;
    PCMReadCallback pcmRead = nullptr;
    PCMSetPositionCallback pcmSetPosition = nullptr;
    void* userData = nullptr;
    VoiceImpl* streamVoice = nullptr; // the voice a stream plays on
    int busy = 0;                     // a callback of this sound runs outside the kit lock
};


struct DSPImpl final : DSP
{
    SystemImpl* system = nullptr;
    int type = 0; // 0 custom, -1 a group's head, else a built-in type
    DSPDescription description;
    void* userData = nullptr;
    bool bypass = false;
    GroupImpl* chain = nullptr;   // the group whose chain holds it
    GroupImpl* headOf = nullptr;  // for a head: its group
    VoiceImpl* playedBy = nullptr;
    std::unique_ptr<Effect> effect;
    int busy = 0;
    bool released = false;
};

struct GroupImpl final : ChannelGroup
{
    SystemImpl* system = nullptr;
    std::string name;
    GroupImpl* parent = nullptr;
    std::vector<GroupImpl*> children;
    std::vector<DSPImpl*> chain; // processed in order
    DSPImpl* head = nullptr;
    float volume = 1.0f;
    bool connected = true; // the head feeds the parent
    bool released = false;
    std::vector<float> buffer; // stereo, one block
};

struct VoiceImpl final : Channel
{
    SystemImpl* system = nullptr;
    bool active = false;
    SoundImpl* sound = nullptr;
    DSPImpl* dsp = nullptr;
    GroupImpl* group = nullptr;
    void* userData = nullptr;
    unsigned mode = 0;
    bool paused = false;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 44100.0f;
    float pan = 0.0f;
    int priority = 128;
    Vector position, velocity, coneOrientation;
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    float dopplerLevel = 1.0f, panLevel = 1.0f, spread = 0.0f;
    int reverbRoom = 0;
    float distanceGain = 1.0f;
    float distance = 0.0f;
    bool hasStart = false, hasEnd = false;
    uint64_t startClock = 0, endClock = 0;
    double position_ = 0.0; // frames from the start of the sound (streams: since the last seek)
    // Stream reading.
    std::unique_ptr<Decoder> ownDecoder;
    Decoder* decoder = nullptr;
    std::vector<float> streamBuffer;
    std::vector<uint8_t> rawScratch; // decoded bytes before conversion, kept between blocks
    uint64_t bufferStart = 0;
    size_t bufferFrames = 0;
    bool decoderAtEnd = false;
    bool starved = false;    // the last block found its source without the bytes yet
    uint64_t streamBase = 0; // the stream position that position_ 0 stands for
    bool inCallback = false;
    uint32_t endedAt = 0;
};

struct ReverbImpl final : Reverb3D
{
    SystemImpl* system = nullptr;
    ReverbProperties properties;
    Vector position;
    float minDistance = 0, maxDistance = 0;
    bool active = true;
    bool released = false;
};

// The mixer's 16-bit mono resampling kernel (SSE2 where the compiler targets it) and its
// portable form; both give the same values.
void MixMono16(const int16_t* pcm, uint64_t at, uint64_t increment, unsigned n, float gainLeft, float gainRight, float* out);
void MixMono16Scalar(const int16_t* pcm, uint64_t at, uint64_t increment, unsigned n, float gainLeft, float gainRight, float* out);

struct SystemImpl final : System
{
    std::recursive_mutex lock;
    std::condition_variable_any idle;
    int output = kOutputAutoDetect;
    bool initialised = false;
    int speakerMode = kSpeakerStereo;
    int driverSpeakerMode = kSpeakerStereo;
    unsigned dspBufferLength = 1024;
    int dspBufferCount = 4;
    int sampleRate = 44100;
    int maxChannels = 32;
    unsigned streamBufferSize = 16384;
    SystemCallback callback = nullptr;
    RolloffCallback rolloff = nullptr;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    Vector listenerPosition, listenerVelocity, listenerForward{0, 0, 1}, listenerUp{0, 1, 0};
    GroupImpl* master = nullptr;
    std::vector<GroupImpl*> groups;
    std::vector<SoundImpl*> sounds;
    std::vector<DSPImpl*> dsps;
    std::vector<ReverbImpl*> reverbs;
    std::vector<VoiceImpl*> voices; // every handle ever given out, live or ended
    std::deque<VoiceImpl*> endedVoices;
    uint64_t clock = 0;
    uint32_t endCounter = 0;
    bool mixing = false;
    std::vector<std::function<void()>>* graveyard = nullptr;
    std::map<std::string, Result> faults;
    FILE* capture = nullptr;
    uint64_t capturedFrames = 0;
    std::vector<float> mixScratch, voiceScratch, sourceScratch, reverbBus, dspIn, dspOut;
    std::unique_ptr<Effect> reverbUnit; // the reverb of the 3D reverb zones
    unsigned sdlDevice = 0;
    bool sdlInitialised = false;

    Result Fault(const char* call);
    int OutputChannels() const { return SpeakerModeChannels(speakerMode); }
    void UnlockForCallback();
    void RelockAfterCallback();
    void MixBlock(float* out, unsigned frames);
    void Compute3D(VoiceImpl& v);
    void EndVoice(VoiceImpl& v);
    VoiceImpl* AllocateVoice(int priority);
    Result CreateSoundImpl(const char* nameOrData, unsigned mode, CreateSoundExInfo* info, Sound** out);
    void ReleaseSound(SoundImpl* s);
    void ReleaseGroup(GroupImpl* g);
    void ReleaseDSP(DSPImpl* d);
    void DetachDSP(DSPImpl* d);
    void CloseOutput();
    void FinishCapture();
    void UpdateCaptureHeader();
    void Defer(std::function<void()> f);
};
} // namespace AudioKit
