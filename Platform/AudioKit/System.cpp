// The system: start-up and outputs, groups, DSPs, sound creation and the 3D settings. The
// mixer itself is in Mixer.cpp, channels in Channel.cpp.
#include "Platform/AudioKit/Effects.h"
#include "Platform/AudioKit/KitInternal.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace AudioKit
{
namespace
{
// Runs the life of a System: its settings, its output device, its capture file and the objects it
// owns. Output, speaker mode, buffer size and sample rate are set before init(), which builds the
// master group and starts the output; sounds, groups, DSPs and reverbs can be created after that.
// MixBlock makes the samples, called from SDL's audio thread or from mixOnDemand. Each system has
// its own lock, and a second, global lock guards the test hooks that all systems share. close()
// deletes what was created but leaves the voices to release().
std::atomic<int> gDefaultOutput{kOutputSDL};
AllocCallback gAlloc = nullptr;
ReallocCallback gRealloc = nullptr;
FreeCallback gFree = nullptr;
unsigned gDebugLevel = 0;
std::mutex gTestHookLock;
// Faults that hit whichever system makes the named call first, which allows a test to set one
// before the system exists.
std::map<std::string, Result> gGlobalFaults;
// A negative value means no override, so getNumDrivers asks the real output.
int gDriverCountForTests = -1;
int gDriverSpeakerModeForTests = kSpeakerStereo;

SystemImpl& Impl(System* s) { return *static_cast<SystemImpl*>(s); }

// Writes byte by byte, so the file is little-endian on any host: 36 becomes 24 00 00 00 in hex.
void WriteLE32(FILE* f, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void WriteLE16(FILE* f, uint16_t v)
{
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

// Runs on SDL's audio thread. SDL gives a size in bytes, and a stereo frame of floats takes 8, so
// 8192 bytes ask for 1024 frames. The division is right only while the device runs with the
// channel count it was opened with.
void SDLCallback(void* user, Uint8* stream, int bytes)
{
    auto* s = static_cast<SystemImpl*>(user);
    unsigned frames = unsigned(bytes) / unsigned(sizeof(float) * size_t(s->OutputChannels()));
    s->MixBlock(reinterpret_cast<float*>(stream), frames);
}
} // namespace

// The texts are literals, so the caller must not free them. Unknown codes get a text too, never
// null.
const char* ErrorText(int result)
{
    switch (result)
    {
    case kOK: return "No errors.";
    case kErrBadCommand: return "The call is not allowed for this kind of object.";
    case kErrChannelAlloc: return "No channel could be found to play on.";
    case kErrFileBad: return "The sound data is damaged or cut short.";
    case kErrFileCouldNotSeek: return "The sound data cannot be read at the asked position.";
    case kErrFileEOF: return "The end of the sound data was reached before the read finished.";
    case kErrFileNotFound: return "The sound file was not found.";
    case kErrFormat: return "The sound's format is not supported.";
    case kErrInitialization: return "The audio system has not been set up for this call.";
    case kErrInitialized: return "The call cannot be made once the audio system is running.";
    case kErrInternal: return "The audio kit met an internal error.";
    case kErrInvalidHandle: return "The handle is not valid (the channel has ended or was taken back).";
    case kErrInvalidParam: return "A parameter is out of range or missing.";
    case kErrMemory: return "Not enough memory for the audio kit.";
    case kErrNeedsSoftware: return "The call needs a software sound.";
    case kErrNotReady: return "The sound data is not ready yet.";
    case kErrOutputInit: return "The audio output device could not be opened.";
    case kErrUninitialized: return "The audio system is not running.";
    default: return "Unknown audio kit error.";
    }
}

// Modes without a case of their own count as two channels.
int SpeakerModeChannels(int mode)
{
    switch (mode)
    {
    case kSpeakerMono: return 1;
    case kSpeakerQuad: return 4;
    case kSpeakerSurround: return 5;
    case kSpeaker5Point1: return 6;
    case kSpeaker7Point1: return 8;
    default: return 2;
    }
}

// Read only when a system is created, so systems that already exist keep their output.
void SetDefaultOutput(int output) { gDefaultOutput = output; }

// Works once: Fault removes the entry when it is used. Setting the same call again before that
// replaces the result.
void FailNextSystemCallForTests(const std::string& call, Result result)
{
    std::lock_guard g(gTestHookLock);
    gGlobalFaults[call] = result;
}

void SetDriverCountForTests(int count)
{
    std::lock_guard g(gTestHookLock);
    gDriverCountForTests = count;
}

void SetDriverSpeakerModeForTests(int mode)
{
    std::lock_guard g(gTestHookLock);
    gDriverSpeakerModeForTests = mode;
}
int GetDefaultOutput() { return gDefaultOutput; }

// Old contents are dropped, not carried over, and the new bytes are not cleared. Zero bytes
// succeed with a null pointer. The size is set only on success, so a failed call leaves an empty
// buffer.
bool KitBuffer::Allocate(size_t bytes)
{
    Reset();
    if (bytes == 0)
        return true;
    if (gAlloc && bytes <= 0xFFFFFFFFu)
        m_Data = static_cast<uint8_t*>(gAlloc(unsigned(bytes), 0));
    else
        m_Data = static_cast<uint8_t*>(std::malloc(bytes));
    if (!m_Data)
        return false;
    m_Size = bytes;
    return true;
}

void KitBuffer::Reset()
{
    if (m_Data)
    {
        if (gFree)
            gFree(m_Data, 0);
        else
            std::free(m_Data);
    }
    m_Data = nullptr;
    m_Size = 0;
}

// Call this before the first KitBuffer is filled. Reset picks the free function at the time of
// release, so changing the hooks in between would hand memory to an allocator that did not provide
// it.
Result Memory_Initialize(void*, int, AllocCallback alloc, ReallocCallback realloc, FreeCallback free, unsigned)
{
    // Allocation and release must come from the same place, so the two hooks are given together or
    // not at all. With both null, KitBuffer uses malloc and free.
    if ((alloc == nullptr) != (free == nullptr))
        return kErrInvalidParam;
    gAlloc = alloc;
    gRealloc = realloc;
    gFree = free;
    return kOK;
}

Result Debug_SetLevel(unsigned level)
{
    gDebugLevel = level;
    return kOK;
}

// The system starts with the global defaults but is not running until init(). The caller owns it
// and ends it with System::release.
Result System_Create(System** out)
{
    if (!out)
        return kErrInvalidParam;
    auto* s = new SystemImpl;
    s->output = gDefaultOutput;
    {
        std::lock_guard g(gTestHookLock);
        s->driverSpeakerMode = gDriverSpeakerModeForTests;
    }
    *out = s;
    return kOK;
}

// Takes a global fault first, then one set on this system. Each is erased as it is returned, so
// with one of each for the same call, the first call gets the global one, the second the system's,
// and the third runs normally. The name must match the caller's literal exactly.
Result SystemImpl::Fault(const char* call)
{
    {
        std::lock_guard g(gTestHookLock);
        auto global = gGlobalFaults.find(call);
        if (global != gGlobalFaults.end())
        {
            Result r = global->second;
            gGlobalFaults.erase(global);
            return r;
        }
    }
    auto it = faults.find(call);
    if (it == faults.end())
        return kOK;
    Result r = it->second;
    faults.erase(it);
    return r;
}

// For callbacks made in the middle of a mix. The lock must be held on entry and is held again
// after the second call, so the two must be used as a pair.
void SystemImpl::UnlockForCallback() { lock.unlock(); }
void SystemImpl::RelockAfterCallback() { lock.lock(); }

// While a mix runs, clean-up is queued, because the mixer may still hold pointers to the object.
// At other times it happens before this returns.
void SystemImpl::Defer(std::function<void()> f)
{
    if (mixing && graveyard)
        graveyard->push_back(std::move(f));
    else
        f();
}

void System::failNextCallForTests(const std::string& call, Result result)
{
    std::lock_guard g(Impl(this).lock);
    Impl(this).faults[call] = result;
}

Result System::release()
{
    SystemImpl& s = Impl(this);
    // Takes the lock itself and does nothing on a system that is not running, so release() also
    // works when init() was never called.
    close();
    {
        std::lock_guard g(s.lock);
        // Voices outlive close(), so this is where they are freed.
        for (VoiceImpl* v : s.voices)
            delete v;
        s.voices.clear();
        s.endedVoices.clear();
    }
    // SDL counts subsystem starts, so this gives back exactly the one start EnsureSDLAudio made.
    if (s.sdlInitialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete &s;
    return kOK;
}

// Starts SDL audio at most once for a system. A failed start is not remembered, so the next call
// tries again.
static bool EnsureSDLAudio(SystemImpl& s)
{
    if (!s.sdlInitialised)
        s.sdlInitialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return s.sdlInitialised;
}

Result System::getNumDrivers(int* count)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (!count)
        return kErrInvalidParam;
    if (Result r = s.Fault("getNumDrivers"))
        return r;
    {
        std::lock_guard g(gTestHookLock);
        if (gDriverCountForTests >= 0)
        {
            *count = gDriverCountForTests;
            return kOK;
        }
    }
    switch (s.output)
    {
    case kOutputOnDemand: *count = 1; break;
    case kOutputNoSound: *count = 1; break;
    default:
    {
        // No usable audio is reported as success with zero drivers, not as an error.
        if (!EnsureSDLAudio(s))
        {
            *count = 0;
            break;
        }
        int n = SDL_GetNumAudioDevices(0);
        // A negative count means the driver cannot list its devices but may still open the
        // default one.
        *count = n < 0 ? 1 : n;
        break;
    }
    }
    return kOK;
}

Result System::setOutput(int output)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("setOutput"))
        return r;
    if (s.initialised)
        return kErrInitialized;
    if (output != kOutputAutoDetect && output != kOutputNoSound && output != kOutputOnDemand && output != kOutputSDL)
        return kErrInvalidParam;
    // Auto-detect is resolved at once, so getOutput reports kOutputSDL and not the value that was
    // passed in.
    s.output = output == kOutputAutoDetect ? kOutputSDL : output;
    return kOK;
}

Result System::getOutput(int* output)
{
    std::lock_guard g(Impl(this).lock);
    if (!output)
        return kErrInvalidParam;
    *output = Impl(this).output;
    return kOK;
}

Result System::getDriver(int* driver)
{
    if (!driver)
        return kErrInvalidParam;
    if (Result r = Impl(this).Fault("getDriver"))
        return r;
    *driver = 0;
    return kOK;
}

Result System::setDriver(int driver)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("setDriver"))
        return r;
    // There is only driver 0, the default device; getDriver reports the same number.
    if (driver != 0)
        return kErrInvalidParam;
    if (s.initialised && s.output == kOutputSDL)
    {
        // Reopen the default device (the one the driver list now starts with).
        if (s.sdlDevice)
            SDL_CloseAudioDevice(s.sdlDevice);
        SDL_AudioSpec want{}, have{};
        want.freq = s.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(s.OutputChannels());
        want.samples = Uint16(std::min<unsigned>(s.dspBufferLength, 32768));
        want.callback = &SDLCallback;
        want.userdata = &s;
        s.sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!s.sdlDevice)
            return kErrOutputInit;
        SDL_PauseAudioDevice(s.sdlDevice, 0);
    }
    return kOK;
}

// Each output pointer may be null. The frequency range matches the one setSoftwareFormat accepts.
Result System::getDriverCaps(int driver, unsigned* caps, int* minFrequency, int* maxFrequency, int* controlPanelSpeakerMode)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("getDriverCaps"))
        return r;
    if (driver != 0)
        return kErrInvalidParam;
    if (caps)
        *caps = 0;
    if (minFrequency)
        *minFrequency = 8000;
    if (maxFrequency)
        *maxFrequency = 192000;
    if (controlPanelSpeakerMode)
        *controlPanelSpeakerMode = s.driverSpeakerMode;
    return kOK;
}

void System::setDriverSpeakerModeForTests(int mode)
{
    std::lock_guard g(Impl(this).lock);
    Impl(this).driverSpeakerMode = mode;
}

Result System::setSpeakerMode(int mode)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("setSpeakerMode"))
        return r;
    if (s.initialised)
        return kErrInitialized;
    if (mode < kSpeakerRaw || mode > kSpeakerMatrix5Point1)
        return kErrInvalidParam;
    s.speakerMode = mode;
    return kOK;
}

Result System::getSpeakerMode(int* mode)
{
    std::lock_guard g(Impl(this).lock);
    if (!mode)
        return kErrInvalidParam;
    *mode = Impl(this).speakerMode;
    return kOK;
}

// The length is in frames and goes to SDL as the device buffer size when init() opens it, so it
// cannot change later. At 48000 Hz, 1024 frames last about 21 ms.
Result System::setDSPBufferSize(unsigned length, int count)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("setDSPBufferSize"))
        return r;
    if (s.initialised)
        return kErrInitialized;
    if (length < 16 || length > 16384 || count < 2 || count > 16)
        return kErrInvalidParam;
    s.dspBufferLength = length;
    s.dspBufferCount = count;
    return kOK;
}

Result System::getDSPBufferSize(unsigned* length, int* count)
{
    std::lock_guard g(Impl(this).lock);
    if (length)
        *length = Impl(this).dspBufferLength;
    if (count)
        *count = Impl(this).dspBufferCount;
    return kOK;
}

// Closed once the system runs, because the device is opened at this rate and createDSPByType
// builds its effects for it.
Result System::setSoftwareFormat(int sampleRate)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (s.initialised)
        return kErrInitialized;
    if (sampleRate < 8000 || sampleRate > 192000)
        return kErrInvalidParam;
    s.sampleRate = sampleRate;
    return kOK;
}

// Rate and channel count come from the system; the other values are fixed and describe the 32-bit
// float mix.
Result System::getSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maxInputChannels, int* resampler, int* bits)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (sampleRate)
        *sampleRate = s.sampleRate;
    if (format)
        *format = kFormatPCMFloat;
    if (outputChannels)
        *outputChannels = s.OutputChannels();
    if (maxInputChannels)
        *maxInputChannels = 6;
    if (resampler)
        *resampler = 1;
    if (bits)
        *bits = 32;
    return kOK;
}

Result System::setStreamBufferSize(unsigned size, unsigned unit)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("setStreamBufferSize"))
        return r;
    if (size == 0 || (unit != kUnitRawBytes && unit != kUnitPCMBytes && unit != kUnitPCM && unit != kUnitMS))
        return kErrInvalidParam;
    s.streamBufferSize = size;
    return kOK;
}

Result System::init(int maxChannels, unsigned, void*)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("init"))
        return r;
    if (s.initialised)
        return kErrInitialized;
    if (maxChannels < 1 || maxChannels > 4093)
        return kErrInvalidParam;
    s.maxChannels = maxChannels;
    s.clock = 0;
    // The master group and its head exist before the device is opened, because the callback may
    // ask for a mix as soon as the device starts.
    s.master = new GroupImpl;
    s.master->system = &s;
    s.master->name = "ChannelGroup master";
    // A head DSP has type -1 and points back to its group. It is not put in the dsps list, so
    // whoever deletes the group must delete its head as well.
    auto* head = new DSPImpl;
    head->system = &s;
    head->type = -1;
    head->headOf = s.master;
    s.master->head = head;
    s.initialised = true;
    if (s.output == kOutputSDL)
    {
        // Each failed start takes back the flag, the head and the master group, so the system is
        // as before and init() can be tried again.
        if (!EnsureSDLAudio(s))
        {
            s.initialised = false;
            delete head;
            delete s.master;
            s.master = nullptr;
            return kErrOutputInit;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = s.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(s.OutputChannels());
        want.samples = Uint16(std::min<unsigned>(s.dspBufferLength, 32768));
        want.callback = &SDLCallback;
        want.userdata = &s;
        // The last argument allows no changes: SDL converts to the device's own format if needed,
        // so the callback can rely on the float format, rate and channels asked for.
        s.sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!s.sdlDevice)
        {
            s.initialised = false;
            delete head;
            delete s.master;
            s.master = nullptr;
            return kErrOutputInit;
        }
        // SDL opens a device paused; callbacks begin only here. One that comes early waits for the
        // kit lock until init() returns.
        SDL_PauseAudioDevice(s.sdlDevice, 0);
    }
    return kOK;
}

void SystemImpl::CloseOutput()
{
    if (sdlDevice)
    {
        // The device's callback takes the kit lock, so it must not be held here.
        unsigned device = sdlDevice;
        // Cleared before the lock is opened, so another thread that gets in sees no device and
        // does not use one that is being closed.
        sdlDevice = 0;
        lock.unlock();
        SDL_CloseAudioDevice(device);
        // The caller came in holding the lock and its guard still expects to own it, so it is
        // taken again before returning.
        lock.lock();
    }
}

// The header always tells the frames written so far, so a process that never closes the kit
// still leaves a complete file.
void SystemImpl::UpdateCaptureHeader()
{
    if (!capture)
        return;
    // The file holds 16-bit samples, 2 bytes each: 48000 stereo frames make 192000 data bytes.
    uint32_t dataBytes = uint32_t(std::min<uint64_t>(capturedFrames * uint64_t(OutputChannels()) * 2, 0xFFFFFFF0u));
    // The position is kept and restored below, or the next samples would be written over the
    // header.
    long end = std::ftell(capture);
    std::fseek(capture, 4, SEEK_SET);
    // The size at offset 4 covers everything after its own field: 36 header bytes plus the data,
    // 192036 in the example. The size at offset 40 covers the data alone.
    WriteLE32(capture, 36 + dataBytes);
    std::fseek(capture, 40, SEEK_SET);
    WriteLE32(capture, dataBytes);
    std::fseek(capture, end, SEEK_SET);
    // The flush hands the new sizes to the system, so they are not lost in the stream's buffer if
    // the process ends abruptly.
    std::fflush(capture);
}

// Does nothing without a capture, so both close() and setCaptureFile can call it freely.
void SystemImpl::FinishCapture()
{
    if (!capture)
        return;
    UpdateCaptureHeader();
    std::fclose(capture);
    capture = nullptr;
}

Result System::close()
{
    SystemImpl& s = Impl(this);
    std::unique_lock g(s.lock);
    if (!s.initialised)
        return kOK;
    s.CloseOutput();
    // A mix opens the lock around callbacks, so holding it does not prove that the mix is over.
    // Deleting sounds before mixing is false would pull them from under the mixer.
    s.idle.wait(g, [&] { return !s.mixing; });
    s.FinishCapture();
    // Voices are ended while their sounds still exist. The voice objects themselves stay until
    // release().
    for (VoiceImpl* v : s.voices)
        if (v->active)
            s.EndVoice(*v);
    // From here on the sound, DSP, group and reverb pointers given to the caller are dead, even
    // those never released.
    for (SoundImpl* snd : s.sounds)
        delete snd;
    s.sounds.clear();
    for (DSPImpl* d : s.dsps)
        delete d;
    s.dsps.clear();
    // Group heads are missing from the dsps list cleared above, so they are deleted here with
    // their groups, and the master's in the same way below.
    for (GroupImpl* grp : s.groups)
    {
        delete grp->head;
        delete grp;
    }
    s.groups.clear();
    delete s.master->head;
    delete s.master;
    s.master = nullptr;
    for (ReverbImpl* r : s.reverbs)
        delete r;
    s.reverbs.clear();
    s.initialised = false;
    return kOK;
}

Result System::update()
{
    SystemImpl& s = Impl(this);
    // Copied under the lock but called after it is released, so the callback can call back into
    // the system, and a change by setCallback does not disturb this call.
    SystemCallback deviceChanged = nullptr;
    {
        std::lock_guard g(s.lock);
        if (!s.initialised)
            return kErrUninitialized;
        if (Result r = s.Fault("update"))
            return r;
        for (VoiceImpl* v : s.voices)
            if (v->active && (v->mode & kMode3D))
                s.Compute3D(*v);
        // A device that is open reports playing or paused, so stopped means it was lost. Nothing
        // records that this was told, so the callback comes with each update until the device is
        // replaced.
        if (s.output == kOutputSDL && s.sdlDevice && SDL_GetAudioDeviceStatus(s.sdlDevice) == SDL_AUDIO_STOPPED)
            deviceChanged = s.callback;
    }
    if (deviceChanged)
        deviceChanged(this, kCallbackDeviceListChanged, nullptr, nullptr);
    return kOK;
}

Result System::setCallback(SystemCallback callback)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("setCallback"))
        return r;
    s.callback = callback;
    return kOK;
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("set3DRolloffCallback"))
        return r;
    s.rolloff = callback;
    return kOK;
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    // Written as a negated comparison so that NaN is refused as well; a test for zero or less
    // would let it through.
    if (!(distanceFactor > 0) || !std::isfinite(dopplerScale) || !std::isfinite(rolloffScale))
        return kErrInvalidParam;
    s.dopplerScale = dopplerScale;
    s.distanceFactor = distanceFactor;
    s.rolloffScale = rolloffScale;
    return kOK;
}

// Only listener 0 exists, and null pointers leave their part unchanged. Nothing is recalculated
// here; update() runs Compute3D for the active 3D voices.
Result System::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (listener != 0)
        return kErrInvalidParam;
    if (position)
        s.listenerPosition = *position;
    if (velocity)
        s.listenerVelocity = *velocity;
    if (forward)
        s.listenerForward = *forward;
    if (up)
        s.listenerUp = *up;
    return kOK;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("getMasterChannelGroup"))
        return r;
    if (!group)
        return kErrInvalidParam;
    if (!s.initialised)
        return kErrUninitialized;
    *group = s.master;
    return kOK;
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("createChannelGroup"))
        return r;
    if (!group)
        return kErrInvalidParam;
    if (!s.initialised)
        return kErrUninitialized;
    auto* grp = new GroupImpl;
    grp->system = &s;
    grp->name = name ? name : "";
    auto* head = new DSPImpl;
    head->system = &s;
    head->type = -1;
    head->headOf = grp;
    grp->head = head;
    // A new group plays into the master group until it is added elsewhere.
    grp->parent = s.master;
    // The two lists have different tasks: children is the mixing tree, which can change, while
    // groups records what close() has to delete.
    s.master->children.push_back(grp);
    s.groups.push_back(grp);
    *group = grp;
    return kOK;
}

// Only adds the stream flag, so a fault set for createSound hits streams too.
Result System::createStream(const char* nameOrData, unsigned mode, CreateSoundExInfo* info, Sound** sound)
{
    return createSound(nameOrData, mode | kCreateStream, info, sound);
}

Result System::createSound(const char* nameOrData, unsigned mode, CreateSoundExInfo* info, Sound** sound)
{
    SystemImpl& s = Impl(this);
    {
        // The lock covers only these checks. The system can still be closed during decoding, which
        // is why CreateSoundImpl tests initialised again before it lists the sound.
        std::lock_guard g(s.lock);
        if (Result r = s.Fault("createSound"))
            return r;
        if (!s.initialised)
            return kErrUninitialized;
    }
    // Decoding runs without the lock: sounds may be made on a loading thread while the mixer runs.
    return s.CreateSoundImpl(nameOrData, mode, info, sound);
}

Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("createDSP"))
        return r;
    if (!description || !dsp)
        return kErrInvalidParam;
    if (!s.initialised)
        return kErrUninitialized;
    auto* d = new DSPImpl;
    d->system = &s;
    d->type = 0;
    // The description is copied, so the caller's struct may go away after this call.
    d->description = *description;
    d->userData = description->userData;
    s.dsps.push_back(d);
    *dsp = d;
    return kOK;
}

Result System::createDSPByType(int type, DSP** dsp)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("createDSPByType"))
        return r;
    if (!dsp)
        return kErrInvalidParam;
    if (!s.initialised)
        return kErrUninitialized;
    // Made before the DSPImpl, so an unknown type returns with nothing to undo.
    std::unique_ptr<Effect> effect = CreateEffect(type, s.sampleRate);
    if (!effect)
        return kErrInvalidParam;
    auto* d = new DSPImpl;
    d->system = &s;
    d->type = type;
    d->effect = std::move(effect);
    s.dsps.push_back(d);
    *dsp = d;
    return kOK;
}

Result System::createReverb(Reverb3D** reverb)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("createReverb"))
        return r;
    if (!reverb)
        return kErrInvalidParam;
    if (!s.initialised)
        return kErrUninitialized;
    auto* r = new ReverbImpl;
    r->system = &s;
    s.reverbs.push_back(r);
    *reverb = r;
    return kOK;
}

// Splits the 64-bit clock into two halves: 0x100000005 gives high 1 and low 5. Both are taken
// under one lock, so they belong to the same moment. init() sets the clock back to zero.
Result System::getDSPClock(unsigned* high, unsigned* low)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (Result r = s.Fault("getDSPClock"))
        return r;
    if (!high || !low)
        return kErrInvalidParam;
    *high = unsigned(s.clock >> 32);
    *low = unsigned(s.clock);
    return kOK;
}

// An estimate: object sizes plus the PCM and encoded bytes of the listed sounds. DSPs and reverbs
// are not counted.
Result System::getMemoryUsage(unsigned* bytes)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (!bytes)
        return kErrInvalidParam;
    uint64_t total = sizeof(SystemImpl) + s.voices.size() * sizeof(VoiceImpl) + s.groups.size() * sizeof(GroupImpl);
    for (SoundImpl* snd : s.sounds)
        total += sizeof(SoundImpl) + snd->pcm.size() + snd->encoded.capacity();
    *bytes = unsigned(std::min<uint64_t>(total, 0xFFFFFFFFu));
    return kOK;
}

Result System::getChannelsPlaying(int* count)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    if (!count)
        return kErrInvalidParam;
    // Ended voices stay in the list, so its size would count too many.
    int n = 0;
    for (VoiceImpl* v : s.voices)
        n += v->active ? 1 : 0;
    *count = n;
    return kOK;
}

Result System::mixOnDemand(float* out, unsigned frames)
{
    SystemImpl& s = Impl(this);
    {
        // The checks have their own scope because MixBlock takes the lock itself, just as it does
        // when SDL's thread calls it.
        std::lock_guard g(s.lock);
        if (!s.initialised)
            return kErrUninitialized;
        if (s.output != kOutputOnDemand)
            return kErrBadCommand;
        // A null buffer is accepted when no frames are asked for, as the loop then does not run.
        if (!out && frames)
            return kErrInvalidParam;
    }
    unsigned done = 0;
    while (done < frames)
    {
        // 10000 frames are mixed as 4096, 4096 and 1808. The offset below counts floats, not
        // frames, so in stereo the second block starts at float 8192.
        unsigned n = std::min(frames - done, 4096u);
        s.MixBlock(out + size_t(done) * size_t(s.OutputChannels()), n);
        done += n;
    }
    return kOK;
}

Result System::setCaptureFile(const std::string& path)
{
    SystemImpl& s = Impl(this);
    std::lock_guard g(s.lock);
    // Ends a running capture first, so its header is final and its file closed. An empty path
    // therefore just stops capturing.
    s.FinishCapture();
    if (path.empty())
        return kOK;
    s.capture = std::fopen(path.c_str(), "wb");
    if (!s.capture)
        return kErrFileNotFound;
    // The header sizes are worked out from this count, so it must start at zero with each new
    // file.
    s.capturedFrames = 0;
    int channels = s.OutputChannels();
    std::fwrite("RIFF", 1, 4, s.capture);
    // Sizes for a file without samples: the header is 44 bytes, and 36 of them follow this field.
    // UpdateCaptureHeader later overwrites this field and the data size at offset 40, so the order
    // and width of the fields here must not change.
    WriteLE32(s.capture, 36);
    std::fwrite("WAVEfmt ", 1, 8, s.capture);
    WriteLE32(s.capture, 16);
    WriteLE16(s.capture, 1);
    WriteLE16(s.capture, uint16_t(channels));
    WriteLE32(s.capture, uint32_t(s.sampleRate));
    // Bytes for each second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
    WriteLE32(s.capture, uint32_t(s.sampleRate * channels * 2));
    WriteLE16(s.capture, uint16_t(channels * 2));
    WriteLE16(s.capture, 16);
    std::fwrite("data", 1, 4, s.capture);
    WriteLE32(s.capture, 0);
    return kOK;
}
} // namespace AudioKit
