// AudioKit: the engine's sound library on Linux, standing in for the mobile sound kit the audio
// components were written against. It offers the same shape of call surface (a system with
// channel groups and DSP chains, sounds, channels, custom and built-in DSPs, 3D reverbs and a
// 64-bit DSP clock with start delays) over our own software mixer: float stereo, resampling for
// pitch and Doppler, volume, pan, 3D pan with pan level and spread, rolloff gains asked of the
// engine's callback. Output goes to SDL2 audio (its callback thread is the mixer thread), to a
// no-sound output, or to an on-demand output that mixes only when asked (tests, headless runs)
// and can write what it mixes to a WAV file.
//
// Threads: every call takes the kit lock briefly; the mixer holds it while it mixes, except
// around custom DSP read callbacks and script PCM callbacks, which run outside it. The rolloff
// callback runs only inside set3DAttributes, set3DMinMaxDistance, setMode, playSound, playDSP
// and System::update, on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace AudioKit
{
// Result codes. The numbers of the ones the engine tests are fixed; texts are ErrorString's.
enum Result : int
{
    kOK = 0,
    kErrBadCommand = 1,
    kErrChannelAlloc = 2,
    kErrFileBad = 13,
    kErrFileCouldNotSeek = 20,
    kErrFileEOF = 22,
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInitialization = 28,
    kErrInitialized = 29,
    kErrInternal = 30,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrMemory = 43,
    kErrNeedsSoftware = 46,
    kErrNotReady = 54,
    kErrOutputInit = 60,
    kErrUninitialized = 75,
};
const char* ErrorText(int result);

// Mode bits of sounds and channels.
enum ModeBits : uint32_t
{
    kLoopOff = 0x1,
    kLoopNormal = 0x2,
    kLoopBidi = 0x4,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kHardware = 0x20,
    kSoftware = 0x40,
    kCreateStream = 0x80,
    kCreateSample = 0x100,
    kCreateCompressedSample = 0x200,
    kOpenUser = 0x400,
    kOpenMemory = 0x800,
    kOpenRaw = 0x1000,
    kOpenOnly = 0x2000,
    kAccurateTime = 0x4000,
    kMpegSearch = 0x8000,
    kUnicode = 0x1000000,
    kIgnoreTags = 0x2000000,
    kCustomRolloff3D = 0x4000000,
    kOpenMemoryPoint = 0x10000000,
};

enum SoundType : int
{
    kTypeUnknown = 0,
    kTypeAIFF = 2,
    kTypeGCADPCM = 9,
    kTypeIT = 10,
    kTypeMOD = 12,
    kTypeMPEG = 13,
    kTypeOggVorbis = 14,
    kTypeRaw = 16,
    kTypeS3M = 17,
    kTypeUser = 19,
    kTypeWAV = 20,
    kTypeXM = 21,
    kTypeXMA = 22,
    kTypeAudioQueue = 24,
};

enum SoundFormat : int
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
};
int BytesPerSample(int format); // 0 for formats without whole samples

enum TimeUnit : uint32_t
{
    kUnitMS = 1,
    kUnitPCM = 2,
    kUnitPCMBytes = 4,
    kUnitRawBytes = 8,
};

enum OutputType : int
{
    kOutputAutoDetect = 0,
    kOutputNoSound = 2,   // plays nothing and mixes nothing
    kOutputOnDemand = 3,  // mixes only through System::mixOnDemand
    kOutputSDL = 4,       // SDL2 audio device
};

enum InitFlags : uint32_t
{
    kInitNormal = 0,
    kInitEnableProfile = 0x20,
};

enum SpeakerMode : int
{
    kSpeakerRaw = 0,
    kSpeakerMono = 1,
    kSpeakerStereo = 2,
    kSpeakerQuad = 3,
    kSpeakerSurround = 4,
    kSpeaker5Point1 = 5,
    kSpeaker7Point1 = 6,
    kSpeakerMatrix5Point1 = 7, // a surround mix folded into two channels
};
int SpeakerModeChannels(int mode);

enum DelayType : int
{
    kDelayEndMS = 0,
    kDelayDSPClockStart = 1,
    kDelayDSPClockEnd = 2,
};

enum SystemCallbackType : int
{
    kCallbackDeviceListChanged = 0,
};

// Built-in effect units and their parameters by index:
//   low-pass, high-pass: 0 cutoff (Hz), 1 resonance Q;
//   echo: 0 delay (ms), 1 decay per delay, 2 maximum channels, 3 dry mix, 4 wet mix;
//   distortion: 0 level;
//   chorus: 0 dry mix, 1-3 wet mix of taps 1-3, 4 delay (ms), 5 rate (Hz), 6 depth, 7 feedback;
//   SFX reverb: 0 dry level, 1 room, 2 room HF (mB), 3 decay time (s), 4 decay HF ratio,
//   5 reflections (mB), 6 reflections delay (s), 7 reverb (mB), 8 reverb delay (s),
//   9 diffusion (%), 10 density (%), 11 HF reference (Hz), 12 room LF (mB), 13 LF reference (Hz).
enum DSPType : int
{
    kDSPLowPass = 3,
    kDSPHighPass = 5,
    kDSPEcho = 6,
    kDSPDistortion = 8,
    kDSPChorus = 12,
    kDSPSfxReverb = 17,
};

struct Vector
{
    float x = 0, y = 0, z = 0;
};

class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class Reverb3D;

// Memory callbacks the kit allocates its sample data through.
using AllocCallback = void* (*)(unsigned size, unsigned type);
using ReallocCallback = void* (*)(void* block, unsigned size, unsigned type);
using FreeCallback = void (*)(void* block, unsigned type);
Result Memory_Initialize(void* pool, int poolLength, AllocCallback alloc, ReallocCallback realloc, FreeCallback free, unsigned typeMask);
Result Debug_SetLevel(unsigned level);
Result System_Create(System** out);

using SystemCallback = Result (*)(System* system, int type, void* data1, void* data2);
using RolloffCallback = float (*)(Channel* channel, float distance);
using PCMReadCallback = Result (*)(Sound* sound, void* data, unsigned bytes);
using PCMSetPositionCallback = Result (*)(Sound* sound, int subSound, unsigned position, unsigned unit);
// File callbacks: a read that answers kErrNotReady has no more bytes yet (a stream then plays
// silence and goes on from the same place once they come), kErrFileEOF ends the file. A file
// whose seek callback refuses is read in order; the kit keeps its first 64 KiB to re-read.
using FileOpenCallback = Result (*)(const char* name, int unicode, unsigned* fileSize, void** handle, void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void* userData);
using FileSeekCallback = Result (*)(void* handle, unsigned position, void* userData);

// Extra information for createSound; zero it and set `size`.
struct CreateSoundExInfo
{
    int size = sizeof(CreateSoundExInfo);
    unsigned length = 0;           // bytes of data from memory or of the file part; 0 = to the end
    unsigned fileOffset = 0;
    int numChannels = 0;           // raw and user sounds
    int defaultFrequency = 0;      // raw and user sounds
    int format = 0;                // raw and user sounds
    unsigned decodeBufferSize = 0; // frames decoded per stream read
    int suggestedSoundType = 0;
    int audioQueuePolicy = 0;
    PCMReadCallback pcmReadCallback = nullptr;
    PCMSetPositionCallback pcmSetPosCallback = nullptr;
    FileOpenCallback userOpen = nullptr;
    FileCloseCallback userClose = nullptr;
    FileReadCallback userRead = nullptr;
    FileSeekCallback userSeek = nullptr;
    void* userData = nullptr;
};

// A custom DSP's read callback: `length` frames of `inChannels` in, `outChannels` out.
struct DSPState
{
    DSP* instance = nullptr;
};
using DSPReadCallback = Result (*)(DSPState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
struct DSPDescription
{
    char name[32] = {};
    int channels = 0;
    DSPReadCallback read = nullptr;
    void* userData = nullptr;
};

// The per-channel reverb send; a room level of -10000 sends nothing.
struct ReverbChannelProperties
{
    int direct = 0;
    int room = 0;
    unsigned flags = 0;
    DSP* connectionPoint = nullptr;
};

// The environment record of a reverb (I3DL2 style: levels in millibels, times in seconds).
struct ReverbProperties
{
    int instance = 0;
    int environment = -1;
    float envDiffusion = 1.0f;
    int room = -1000;
    int roomHF = -100;
    int roomLF = 0;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    float decayLFRatio = 1.0f;
    int reflections = -2602;
    float reflectionsDelay = 0.007f;
    int reverb = 200;
    float reverbDelay = 0.011f;
    float modulationTime = 0.25f;
    float modulationDepth = 0.0f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
    unsigned flags = 0;
};

// The objects below are handles: the kit creates and frees them (release), never the caller.

class System
{
public:
    Result release();
    Result getNumDrivers(int* count);
    Result setOutput(int output);
    Result getOutput(int* output);
    Result getDriver(int* driver);
    Result setDriver(int driver);
    Result getDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency, int* controlPanelSpeakerMode);
    Result setSpeakerMode(int mode);
    Result getSpeakerMode(int* mode);
    Result setDSPBufferSize(unsigned length, int count);
    Result getDSPBufferSize(unsigned* length, int* count);
    Result setSoftwareFormat(int sampleRate);
    Result getSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maxInputChannels, int* resampler, int* bits);
    Result setStreamBufferSize(unsigned size, unsigned unit);
    Result init(int maxChannels, unsigned flags, void* extraDriverData);
    Result close();
    Result update();
    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(RolloffCallback callback);
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up);
    Result getMasterChannelGroup(ChannelGroup** group);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result createSound(const char* nameOrData, unsigned mode, CreateSoundExInfo* info, Sound** sound);
    Result createStream(const char* nameOrData, unsigned mode, CreateSoundExInfo* info, Sound** sound);
    Result createDSP(const DSPDescription* description, DSP** dsp);
    Result createDSPByType(int type, DSP** dsp);
    Result createReverb(Reverb3D** reverb);
    Result playSound(int channelIndex, Sound* sound, bool paused, Channel** channel);
    Result playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel);
    Result getDSPClock(unsigned* high, unsigned* low);
    Result getMemoryUsage(unsigned* bytes);
    Result getChannelsPlaying(int* count);

    // On-demand output: mixes `frames` frames into `out` (interleaved, output channels) and
    // advances the DSP clock by that much. Other outputs refuse it.
    Result mixOnDemand(float* out, unsigned frames);
    // From now on everything mixed is also written to a 16-bit WAV file at `path` (empty stops
    // and finishes the file).
    Result setCaptureFile(const std::string& path);

    // Test hook: the next call of the named system step (for example "init", "setSpeakerMode",
    // "createChannelGroup") answers `result` once instead of running.
    void failNextCallForTests(const std::string& call, Result result);
    // Test hook: the speaker mode the output driver reports as its control-panel setting.
    void setDriverSpeakerModeForTests(int mode);

protected:
    System() = default;
    ~System() = default;
};

class Sound
{
public:
    Result release();
    Result getFormat(int* type, int* format, int* channels, int* bits);
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result getLength(unsigned* length, unsigned unit);
    Result getMode(unsigned* mode);
    Result setMode(unsigned mode);
    Result lock(unsigned offset, unsigned length, void** ptr1, void** ptr2, unsigned* len1, unsigned* len2);
    Result unlock(void* ptr1, void* ptr2, unsigned len1, unsigned len2);
    Result getMemoryInfo(unsigned memoryBits, unsigned eventBits, unsigned* used);
    Result getUserData(void** userData);
    Result setUserData(void* userData);
    Result getName(char* name, int length);

protected:
    Sound() = default;
    ~Sound() = default;
};

class Channel
{
public:
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result isPlaying(bool* playing);
    Result stop();
    Result setDelay(int type, unsigned high, unsigned low);
    Result getDelay(int type, unsigned* high, unsigned* low);
    Result setPosition(unsigned position, unsigned unit);
    Result getPosition(unsigned* position, unsigned unit);
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group);
    Result setUserData(void* userData);
    Result getUserData(void** userData);
    Result getCurrentSound(Sound** sound);
    Result setMode(unsigned mode);
    Result getMode(unsigned* mode);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan);
    Result setMute(bool mute);
    Result setPriority(int priority);
    Result set3DAttributes(const Vector* position, const Vector* velocity);
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result set3DConeOrientation(const Vector* orientation);
    Result set3DDopplerLevel(float level);
    Result set3DPanLevel(float level);
    Result set3DSpread(float angle);
    Result setReverbProperties(const ReverbChannelProperties* properties);
    // The gain the 3D distance gives the channel now (1 for 2D channels).
    Result getDistanceGain(float* gain);

protected:
    Channel() = default;
    ~Channel() = default;
};

class ChannelGroup
{
public:
    Result release();
    Result addGroup(ChannelGroup* child);
    Result getParentGroup(ChannelGroup** parent);
    Result addDSP(DSP* dsp);
    Result getDSPHead(DSP** dsp);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result getName(char* name, int length);
    Result getNumGroups(int* count);
    Result getGroup(int index, ChannelGroup** group);
    Result getNumDSPs(int* count);
    Result getDSP(int index, DSP** dsp);

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
};

class DSP
{
public:
    Result release();
    Result remove();
    Result disconnectAll(bool inputs, bool outputs);
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value);
    Result getUserData(void** userData);
    Result setUserData(void* userData);
    Result getType(int* type);

protected:
    DSP() = default;
    ~DSP() = default;
};

class Reverb3D
{
public:
    Result release();
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties);
    Result set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result get3DAttributes(Vector* position, float* minDistance, float* maxDistance);
    Result setActive(bool active);
    Result getActive(bool* active);

protected:
    Reverb3D() = default;
    ~Reverb3D() = default;
};

// The process-wide output a new system uses unless setOutput picks another: the SDL2 device by
// default; the player's headless mode and the tests choose the on-demand output.
void SetDefaultOutput(int output);
int GetDefaultOutput();

// Test hooks that act on systems not made yet: the next call of the named step of any system
// answers `result` once; every system reports `count` output drivers (-1: the real count) and
// a control-panel speaker mode of `mode`.
void FailNextSystemCallForTests(const std::string& call, Result result);
void SetDriverCountForTests(int count);
void SetDriverSpeakerModeForTests(int mode);
} // namespace AudioKit
