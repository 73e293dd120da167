/*
 * Turns a clip's source into sounds of the audio kit and plays them on channels. The source is a
 * download, script callbacks, a record in a streamed resource file or the clip's own encoded
 * bytes; GetMode and CreateFMODSound test them in that order and must agree. LoadSound makes the
 * sound and reads its real format back, and CreateChannel plays it, keeping one sound per
 * simultaneous play of a software stream. For downloads, the WWWFile functions present the growing
 * data to the kit as a file. Sounds read from their source while they exist, so they are released
 * before the source is let go.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

using namespace AudioKit;

namespace
{
// Shared by all clips. The code tests each hook before calling it, so hooks left unset are
// allowed.
AudioClipScriptHooks gScriptHooks;

// Script buffers hold at most this many floats per call; larger kit requests are served in
// pieces of it, so a request never writes past the array.
constexpr unsigned kPCMReadChunk = 4096;

// Drops the fraction toward zero, then limits to [lo, hi]; NaN gives 0. With limits -32768 and
// 32767, 32768.0 becomes 32767 and -0.9 becomes 0. Both limits must fit in an int32_t, since
// converting a double outside that range is undefined.
int32_t ClampToInt(double v, double lo, double hi)
{
    if (std::isnan(v))
        return 0;
    v = std::trunc(v);
    return int32_t(v < lo ? lo : (v > hi ? hi : v));
}
} // namespace

void SetAudioClipScriptHooks(const AudioClipScriptHooks& hooks) { gScriptHooks = hooks; }

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AudioClip::~AudioClip()
{
    // The sounds go first: once they are released the mixer reads the download no more.
    ReleaseSounds();
    UnlinkDownload();
}

// Gives back the reference that InitWithWWW took. Does nothing without a download, so it can be
// called repeatedly.
void AudioClip::UnlinkDownload()
{
    if (!m_Download)
        return;
    // The download may have been handed to another clip since; that clip's link must survive.
    if (m_Download->GetAudioClip() == this)
        m_Download->SetAudioClip(nullptr);
    ReleaseWWWOnMainThread(m_Download);
    m_Download = nullptr;
}

// Sets the serialized settings to their defaults. The sounds, the audio bytes and the fields that
// select a download or script source are left alone, so callers handle those themselves.
void AudioClip::Reset()
{
    NamedObject::Reset();
    m_Format = 0;
    m_Type = 0;
    m_3D = 1;
    m_UseHardware = 0;
    m_Stream = kDecompressOnLoad;
}

template <typename TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    constexpr uint32_t kFlag = 16;
    transfer.SetVersion(4);
    Super::Transfer(transfer);
    // A pass that only remaps object references ends here, because the fields below are plain
    // values.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
        return;
    else
    {
        transfer.Transfer(m_Format, "m_Format", kFlag);
        transfer.Transfer(m_Type, "m_Type", kFlag);
        transfer.TransferWithTypeString(m_3D, "m_3D", "bool", kFlag);
        transfer.TransferWithTypeString(m_UseHardware, "m_UseHardware", "bool", kFlag);
        transfer.Align();
        transfer.Transfer(m_Stream, "m_Stream");
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            CachedReader& reader = transfer.GetCachedReader();
            // A clip streamed from disc stores a size and an offset in place of the byte array.
            // They are read in the order in which the write branch below puts them, size first.
            if (m_Stream == kStreamFromDisc && reader.HasResourceImage(kResourceImageStreamed))
            {
                uint32_t size = 0, offset = 0;
                transfer.TransferBasicData(size);
                transfer.TransferBasicData(offset);
                // Active only around the record lookup and cleared before returning, so that later
                // reads do not go to this image.
                reader.SetActiveResourceImage(kResourceImageStreamed);
                StreamedResource record;
                if (reader.GetStreamedResourceRecord(offset, size, record))
                    m_StreamSource = record;
                reader.ClearActiveResourceImage();
                return;
            }
            // The bytes follow inline. A source left from an earlier read has to go, or GetMode
            // and CreateFMODSound would prefer it to the new bytes.
            m_StreamSource = StreamedResource();
        }
        if constexpr (TransferFunction::kKind == TransferKind::BinaryWrite)
        {
            // The content tools put a streamed clip's bytes into the streamed resource image.
            if (m_Stream == kStreamFromDisc && GetActiveResourceImageBuilder())
            {
                auto& image = GetActiveResourceImageBuilder()->images[kResourceImageStreamed];
                uint32_t size = uint32_t(m_AudioData.size());
                // The offset is the image's size before it grows. With 1000 bytes in the image and
                // a clip of 300, the image becomes 1300 bytes long and the clip stores size 300
                // and offset 1000.
                uint32_t offset = uint32_t(image.size());
                image.resize_uninitialized(offset + size);
                // An empty clip may have null data pointers, which memcpy must not be given.
                if (size)
                    std::memcpy(image.data() + offset, m_AudioData.data(), size);
                transfer.TransferBasicData(size);
                transfer.TransferBasicData(offset);
                return;
            }
        }
        transfer.Transfer(m_AudioData, "m_AudioData");
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

unsigned AudioClip::GetMode() const
{
    // The order of the tests below decides which source wins when several are set, and
    // CreateFMODSound repeats it. The kCreateStream bit matters beyond the kit: LoadSound,
    // CreateChannel, GetData and SetData all branch on it.
    unsigned mode = kLoopNormal | kSoftware | kMpegSearch | kCustomRolloff3D | unsigned(m_3D ? kMode3D : kMode2D);
    if (m_DownloadFed)
        mode |= kCreateStream;
    else if (m_UserPCM)
        mode |= kOpenUser | (m_UserStream ? unsigned(kCreateStream) : 0u);
    else if (!m_StreamSource.path.empty())
        mode |= kCreateStream;
    else if (m_Stream == kCompressedInMemory)
    {
        // The listed types stay compressed as a sample and can share one sound between plays.
        // Other types are opened as a stream, so each simultaneous play needs its own sound.
        static const int kCompressed[] = {2, 9, 10, 12, 13, 17, 20, 21, 22};
        bool compressed = std::find(std::begin(kCompressed), std::end(kCompressed), m_Type) != std::end(kCompressed);
        mode |= kOpenMemory | (compressed ? kCreateCompressedSample : kCreateStream);
    }
    else
        mode |= kOpenMemory;
    if (m_Type == 10 || m_Type == 12 || m_Type == 13 || m_Type == 17 || m_Type == 21)
        mode |= kAccurateTime;
    return mode;
}

CreateSoundExInfo AudioClip::BuildCreateSoundExInfo() const
{
    CreateSoundExInfo ex;
    ex.suggestedSoundType = m_Type;
    ex.format = m_Format;
    ex.length = unsigned(m_AudioData.size());
    ex.defaultFrequency = m_Frequency;
    ex.numChannels = m_Channels;
    // The PCM callbacks get the clip back through this pointer, so the clip must outlive its
    // sounds; the destructor releases them first.
    ex.userData = const_cast<AudioClip*>(this);
    if (m_UserPCM)
    {
        // A negative length, or one whose bytes do not fit the kit's 32-bit length, gives
        // 0 (the kit makes no sample of it) rather than wrapping to some other size.
        const uint64_t bytes = m_Channels > 0 && m_UserLength > 0 ? uint64_t(m_Channels) * uint64_t(m_UserLength) * 4u : 0u;
        // Two channels of 44100 samples need 2 * 44100 * 4 = 352800 bytes. Two channels of
        // 536870912 samples need 4294967296, one more than fits, and give 0.
        ex.length = bytes <= 0xFFFFFFFFu ? unsigned(bytes) : 0u;
        ex.pcmReadCallback = &PCMReadCallback;
        ex.pcmSetPosCallback = &PCMSetPositionCallback;
    }
    else if (!m_StreamSource.path.empty())
    {
        // Replaces the length taken from the clip's own bytes: the sound is a part of a larger
        // file, found by offset and size.
        ex.length = m_StreamSource.size;
        ex.fileOffset = m_StreamSource.offset;
    }
    return ex;
}

// The caller owns the returned sound. Null means that there is no audio manager, that the source
// has no data yet, or that the kit could not make the sound.
AudioKit::Sound* AudioClip::CreateFMODSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager)
        return nullptr;
    if (m_DownloadFed)
    {
        // A realtime download is opened while it still arrives; other downloads have to be
        // complete first.
        if (!m_Download || (!m_RealtimeDownload && !IsDownloadComplete()))
            return nullptr;
        return manager->CreateFMODSoundFromWWW(m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels, m_RealtimeDownload);
    }
    unsigned mode = GetMode();
    if (m_UserPCM)
        return manager->CreateFMODSound(GetName(), BuildCreateSoundExInfo(), mode, m_UseHardware);
    if (!m_StreamSource.path.empty())
        return manager->CreateFMODSound(m_StreamSource.path.c_str(), BuildCreateSoundExInfo(), mode, m_UseHardware);
    // Also the state after a sample was made, since its bytes are freed below. A second sound then
    // needs the bytes read again, which ReloadAfterRestart arranges.
    if (m_AudioData.empty())
        return nullptr;
    AudioKit::Sound* sound = manager->CreateFMODSound(m_AudioData.data(), BuildCreateSoundExInfo(), mode, m_UseHardware);
    if (!(mode & kCreateStream))
    {
        // The kit holds its own copy of a sample.
        std::vector<uint8_t>().swap(m_AudioData);
    }
    return sound;
}

// A type or format that is already set is kept, and only zeros are filled in. Channels, sample
// width, frequency and the 3D flag come from the sound itself, so the stored format and the real
// width can differ; GetData and SetData compare them before converting.
void AudioClip::ReadSoundFormat()
{
    if (!m_Sound)
        return;
    int type = 0, format = 0, channels = 0, bits = 0;
    m_Sound->getFormat(&type, &format, &channels, &bits);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0;
    m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    m_Frequency = int(frequency);
    unsigned mode = 0;
    m_Sound->getMode(&mode);
    m_3D = (mode & kMode3D) ? 1 : 0;
}

// Replaces whatever sounds the clip had. False leaves the clip without a sound and the load state
// unchanged, so callers that track failure set the state themselves.
bool AudioClip::LoadSound()
{
    ReleaseSounds();
    m_Sound = CreateFMODSound();
    if (!m_Sound)
        return false;
    m_LoadState = 0;
    unsigned mode = GetMode();
    // The first sound of a software stream joins the instance list without a channel, which
    // CreateChannel takes as free to play. Realtime downloads stay out because each play makes a
    // new sound.
    if ((mode & kCreateStream) && !m_UseHardware && !m_RealtimeDownload)
        m_StreamInstances.push_back({m_Sound, nullptr});
    ReadSoundFormat();
    // The sound of a hardware stream was needed just for its format. CreateChannel makes another
    // for each play, and until then sample count and length are reported as 0.
    if (m_UseHardware && (mode & kCreateStream))
    {
        m_Sound->release();
        m_Sound = nullptr;
    }
    return true;
}

// When the list has entries, m_Sound is one of the sounds in it, so releasing it separately as
// well would release it twice. Channels are stopped before the sound they play is released.
void AudioClip::ReleaseSounds()
{
    if (!m_StreamInstances.empty())
    {
        for (auto& [sound, channel] : m_StreamInstances)
        {
            if (channel)
                channel->stop();
            if (sound)
                sound->release();
        }
        m_StreamInstances.clear();
    }
    else if (m_Sound)
        m_Sound->release();
    m_Sound = nullptr;
}

void AudioClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // With this bit set no sound is made here. AwakeAfterLoadOnLoadingThread is the other entry
    // that makes one, and it has no such test.
    if (mode & 0x2)
        return;
    LoadSound();
}

void AudioClip::AwakeAfterLoadOnLoadingThread() { LoadSound(); }

void AudioClip::ReloadAfterRestart()
{
    // Any source still at hand is enough to make the sound again. A clip whose bytes were freed
    // after its sample was made has none, so the object is read from disk once more.
    if (!m_AudioData.empty() || m_UserPCM || m_DownloadFed || !m_StreamSource.path.empty())
        LoadSound();
    else if (PersistentManager* pm = GetPersistentManagerPtr())
        pm->ReloadFromDisk(this);
}

AudioKit::Channel* AudioClip::CreateChannel(AudioSource*)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager)
        return nullptr;
    unsigned mode = GetMode();
    AudioKit::Channel* channel = nullptr;
    // A sample can be played on several channels from the one sound; the stream branches below
    // have to manage sounds per play.
    if (!(mode & kCreateStream))
        channel = manager->PlayFMODSound(m_Sound, true);
    else if (m_RealtimeDownload)
    {
        // A download played while it arrives cannot seek: every play reads it anew.
        if (m_Sound)
            m_Sound->release();
        m_Sound = CreateFMODSound();
        channel = manager->PlayFMODSound(m_Sound, true);
    }
    else if (m_UseHardware)
    {
        // The previous play's sound is released first, so a hardware stream holds at most one
        // sound at a time.
        if (m_Sound)
            m_Sound->release();
        m_Sound = CreateFMODSound();
        channel = manager->PlayFMODSound(m_Sound, true);
    }
    else
    {
        // Looks for a sound that is neither playing nor paused. If the first is playing, the
        // second paused and the third finished, the third is played again. m_Sound follows the
        // loop, so it ends as the sound that was chosen.
        for (auto& instance : m_StreamInstances)
        {
            m_Sound = instance.first;
            if (instance.second)
            {
                bool playing = false, paused = false;
                // A channel that cannot be asked counts as not playing, so its sound becomes
                // available again.
                if (instance.second->isPlaying(&playing) == kOK && playing)
                    continue;
                if (instance.second->getPaused(&paused) == kOK && paused)
                    continue;
                // The source that used the finished channel has to let go of it before the
                // instance is given a new one.
                if (AudioSource* owner = AudioSource::GetSourceFromChannel(instance.second))
                    owner->StopChannel(instance.second);
            }
            AudioKit::Channel* c = nullptr;
            // If the sound cannot be played, its channel is cleared and the search goes on with
            // the next instance.
            if (manager->GetFMODSystem()->playSound(-1, m_Sound, true, &c) == kOK)
                instance.second = c;
            else
                instance.second = nullptr;
            if (c)
            {
                channel = c;
                break;
            }
        }
        // No instance was free, so the list grows by one. It is not shortened between plays;
        // ReleaseSounds empties it.
        if (!channel)
        {
            m_Sound = CreateFMODSound();
            channel = manager->PlayFMODSound(m_Sound, true);
            // Added even when no channel was obtained, so that the sound is still released with
            // the others and can be tried again.
            if (m_Sound)
                m_StreamInstances.push_back({m_Sound, channel});
        }
    }
    if (channel)
        channel->setMode(m_3D ? kMode3D : kMode2D);
    return channel;
}

// More than a query: for a download that has not produced a sound, each call tries to load it. A
// failure sets state 3, which is not final, since the next call tries again. Clips from other
// sources answer true without a look at their sound.
bool AudioClip::IsReadyToPlay()
{
    if (!m_DownloadFed || m_LoadState == 0)
        return true;
    if (!LoadSound())
    {
        m_LoadState = 3;
        return false;
    }
    m_LoadState = 0;
    return true;
}

// Complete when every announced byte is there, or, for a download whose length was never
// announced (its progress stays 0), when it ended without an error.
bool AudioClip::IsDownloadComplete() const
{
    // Expects a download to be present; CreateFMODSound tests for one before calling.
    if (m_Download->GetProgress() == 1.0f)
        return true;
    return m_Download->IsDownloadFinished() && !m_Download->GetError();
}

// Counts samples per channel, so buffer sizes have to be multiplied by the number of channels.
// Gives 0 without a sound or when the kit cannot tell the length.
unsigned AudioClip::GetSampleCount() const
{
    unsigned length = 0;
    if (!m_Sound || m_Sound->getLength(&length, kUnitPCM) != kOK)
        return 0;
    return length;
}

float AudioClip::GetLengthSec() const
{
    unsigned length = 0;
    if (!m_Sound || m_Sound->getLength(&length, kUnitMS) != kOK)
        return 0;
    // The kit reports whole milliseconds, so 1500 gives 1.5 and anything finer is lost.
    return float(double(length) / 1000.0);
}

int AudioClip::GetRuntimeMemorySize() const
{
    int size = NamedObject::GetRuntimeMemorySize();
    unsigned kit = 0;
    switch (m_Stream)
    {
    case kDecompressOnLoad:
        if (m_Sound)
            m_Sound->getMemoryInfo(0xFFFFFFFFu, 0, &kit);
        break;
    case kStreamFromDisc:
        // Asked of the whole kit system and not of this sound, so the figure is not specific to
        // the clip.
        if (AudioManager* m = GetAudioManagerPtr(); m && m->GetFMODSystem())
            m->GetFMODSystem()->getMemoryUsage(&kit);
        break;
    case kCompressedInMemory:
        if (m_Type == kTypeGCADPCM || m_Type == kTypeXMA)
            kit = unsigned(m_AudioData.capacity());
        else
        {
            if (m_Sound)
                m_Sound->getMemoryInfo(0xFFFFFFFFu, 0, &kit);
            if (m_Type == kTypeOggVorbis)
                kit += unsigned(m_AudioData.capacity());
        }
        break;
    default: break;
    }
    // The cap keeps the conversion to int from going negative and leaves room for a base size of
    // up to 1024 bytes.
    return size + int(std::min<unsigned>(kit, INT_MAX - 1024));
}

// Both count and offset are in samples per channel, and data must have room for count * channels
// floats. The samples are interleaved as in the sound. Without a sound, or for a stream, nothing
// is written.
void AudioClip::GetData(float* data, unsigned count, unsigned offset) const
{
    if (!m_Sound || m_Channels <= 0)
        return;
    unsigned mode = 0;
    m_Sound->getMode(&mode);
    if (mode & kCreateStream)
    {
        ErrorStringInstanceID("Cannot get data from streamed sample", GetInstanceID());
        return;
    }
    unsigned samples = GetSampleCount();
    if (count > samples)
    {
        WarningString(FormatString("Data longer than the AudioClip: %s. %i sample(s) copied", GetName(), int(samples)));
        count = samples;
    }
    unsigned w = unsigned(m_BitsPerSample / 8);
    unsigned channels = unsigned(m_Channels);
    void *p1 = nullptr, *p2 = nullptr;
    unsigned l1 = 0, l2 = 0;
    // For 2 channels of 16 bits, a count of 100 asks for 2 * 2 * 100 = 400 bytes, and an offset of
    // 50 locks from byte 200.
    unsigned bytes = channels * w * count;
    // Also covers a sample width of 0, which the divisions by w below could not take.
    if (bytes == 0)
        return;
    Result r = m_Sound->lock(channels * w * offset, bytes, &p1, &p2, &l1, &l2);
    if (r != kOK)
    {
        ErrorString(ErrorText(r));
        return;
    }
    // More bytes than requested would run past the caller's array, so nothing is converted in that
    // case.
    if (l1 + l2 > bytes)
        WarningString(FormatString("Array can not hold the number of samples (%d)", int((l1 + l2 - bytes) / std::max(w, 1u))));
    else if (unsigned(BytesPerSample(m_Format)) != w)
        // A stored format is kept even where the sound decoded to another width (a damaged or
        // hand-made file); converting by it would step past the locked bytes.
        ErrorString("Conversion from this format NOT supported");
    else
    {
        float* out = data;
        // The locked region can come in two parts; the output pointer runs on from the first into
        // the second.
        for (auto [ptr, len] : {std::pair<void*, unsigned>{p1, l1}, std::pair<void*, unsigned>{p2, l2}})
        {
            const uint8_t* b = static_cast<const uint8_t*>(ptr);
            unsigned n = len / w;
            for (unsigned i = 0; i < n; ++i)
            {
                const uint8_t* s = b + size_t(i) * w;
                switch (m_Format)
                {
                case kFormatPCM8: *out++ = float(int8_t(s[0])) * (1.0f / 128.0f); break;
                case kFormatPCM16:
                {
                    int16_t v;
                    // Copied rather than read through a cast pointer, which would need alignment
                    // and break the aliasing rules.
                    std::memcpy(&v, s, 2);
                    *out++ = float(v) * (1.0f / 32768.0f);
                    break;
                }
                case kFormatPCM24:
                {
                    // The three bytes, lowest first, go into the top of the word, and the shift
                    // back down extends the sign: FF FF FF becomes FFFFFF00 and then -1.
                    int32_t v = int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24) >> 8;
                    *out++ = float(double(v) * (1.0 / 8388608.0));
                    break;
                }
                case kFormatPCM32:
                {
                    int32_t v;
                    std::memcpy(&v, s, 4);
                    *out++ = float(double(v) * (1.0 / 2147483648.0));
                    break;
                }
                default: std::memcpy(out++, s, 4); break;
                }
            }
        }
    }
    // Reached from each branch after a successful lock, including those that only log.
    m_Sound->unlock(p1, p2, l1, l2);
}

// The counterpart of GetData, with count and offset again in samples per channel. The warning
// reports what was dropped: 1200 samples for a clip of 1000 reports 200.
void AudioClip::SetData(const float* data, unsigned count, unsigned offset)
{
    if (!m_Sound || m_Channels <= 0)
        return;
    unsigned mode = 0;
    m_Sound->getMode(&mode);
    if (mode & kCreateStream)
    {
        ErrorStringInstanceID("Cannot set data on streamed sample", GetInstanceID());
        return;
    }
    unsigned samples = GetSampleCount();
    if (count > samples)
    {
        WarningString(FormatString("Data too long to fit the audioclip: %s. %i sample(s) discarded", GetName(), int(count - samples)));
        count = samples;
    }
    unsigned w = unsigned(m_BitsPerSample / 8);
    unsigned channels = unsigned(m_Channels);
    unsigned bytes = channels * w * count;
    if (bytes == 0)
        return;
    void *p1 = nullptr, *p2 = nullptr;
    unsigned l1 = 0, l2 = 0;
    Result r = m_Sound->lock(channels * w * offset, bytes, &p1, &p2, &l1, &l2);
    if (r != kOK)
    {
        ErrorString(ErrorText(r));
        return;
    }
    // Formats not converted, and a stored format of another width than the sound's samples,
    // leave the region as it was.
    if (unsigned(BytesPerSample(m_Format)) != w || m_Format == kFormatPCM24)
        bytes = 0;
    const float* in = data;
    for (auto [ptr, len] : {std::pair<void*, unsigned>{p1, l1}, std::pair<void*, unsigned>{p2, l2}})
    {
        uint8_t* b = static_cast<uint8_t*>(ptr);
        // Here bytes is what remains to be written. With 400 bytes of 16-bit samples and parts of
        // 300 and 200 bytes, the first part takes 150 values and the second 50. When bytes was set
        // to 0 above, neither part is touched but the region is still unlocked.
        unsigned n = std::min(len, bytes) / std::max(w, 1u);
        for (unsigned i = 0; i < n; ++i, ++in)
        {
            uint8_t* d = b + size_t(i) * w;
            // Values are clamped to the format's range (+1.0 gives the largest sample, not a
            // wrap to the smallest) and a NaN stores silence.
            switch (m_Format)
            {
            case kFormatPCM8: d[0] = uint8_t(int8_t(ClampToInt(double(*in) * 128.0, -128, 127))); break;
            case kFormatPCM16:
            {
                int16_t v = int16_t(ClampToInt(double(*in) * 32768.0, -32768, 32767));
                std::memcpy(d, &v, 2);
                break;
            }
            case kFormatPCM32:
            {
                // Computed in double because the upper limit 2147483647 has no exact float value.
                int32_t v = ClampToInt(double(*in) * 2147483648.0, -2147483648.0, 2147483647.0);
                std::memcpy(d, &v, 4);
                break;
            }
            // Float samples are copied bit for bit and are not clamped.
            case kFormatPCMFloat: std::memcpy(d, in, 4); break;
            default: break;
            }
        }
        bytes -= std::min(len, bytes);
    }
    m_Sound->unlock(p1, p2, l1, l2);
}

bool AudioClip::InitWithPCMCallbacks(const std::string& name, int lengthSamples, int channels, int frequency, bool threeD, bool stream)
{
    // Runs before the fields are filled in, since it would overwrite the 3D flag and the format.
    Reset();
    ReleaseSounds();
    m_UserPCM = true;
    m_UserLength = lengthSamples;
    m_UserStream = stream;
    m_Channels = channels;
    m_Frequency = frequency;
    m_3D = threeD ? 1 : 0;
    // The read callback divides its byte count by 4, and the length is computed with 4 bytes per
    // sample; both rely on this format.
    m_Format = kFormatPCMFloat;
    m_BitsPerSample = 32;
    SetName(name.c_str());
    // The script side is bound before the sound exists, because creating the sound hands the
    // callbacks to the kit, which may then call them.
    if (gScriptHooks.bind)
        gScriptHooks.bind(*this);
    m_Sound = CreateFMODSound();
    if (!m_Sound)
    {
        m_LoadState = 3;
        return false;
    }
    m_LoadState = 0;
    if (stream)
        m_StreamInstances.push_back({m_Sound, nullptr});
    return true;
}

// Called by the kit to fill its buffer from the script hook. Without a clip or a hook it reports
// success and leaves the buffer as it was.
AudioKit::Result AudioClip::PCMReadCallback(AudioKit::Sound* sound, void* data, unsigned bytes)
{
    void* user = nullptr;
    sound->getUserData(&user);
    auto* clip = static_cast<AudioClip*>(user);
    if (!clip || !gScriptHooks.read)
        return kOK;
    float* out = static_cast<float*>(data);
    unsigned floats = bytes / 4;
    // A request of 40000 bytes is 10000 floats and is served as 4096, 4096 and 1808. When the hook
    // returns false the remaining pieces are skipped.
    for (unsigned at = 0; at < floats; at += kPCMReadChunk)
        if (!gScriptHooks.read(*clip, out + at, std::min(kPCMReadChunk, floats - at)))
            break;
    return kOK;
}

AudioKit::Result AudioClip::PCMSetPositionCallback(AudioKit::Sound* sound, int, unsigned position, unsigned)
{
    void* user = nullptr;
    sound->getUserData(&user);
    auto* clip = static_cast<AudioClip*>(user);
    if (clip && gScriptHooks.setPosition)
        gScriptHooks.setPosition(*clip, int(position));
    return kOK;
}

// Copies the bytes, so the caller keeps its buffer. The fields are set before LoadSound because
// they decide the mode and the source; with downloadFed the sound comes from the linked download
// and not from these bytes.
bool AudioClip::InitFromMemory(const uint8_t* data, size_t size, bool threeD, bool hardware, int loadType, bool downloadFed, int type, int format)
{
    m_DownloadFed = downloadFed;
    m_Stream = loadType;
    m_3D = threeD ? 1 : 0;
    m_UseHardware = hardware ? 1 : 0;
    m_Type = type;
    m_Format = format;
    m_AudioData.assign(data, data + size);
    return LoadSound();
}

namespace
{
// The lower-cased text after the last dot of the URL's last path component, query included.
std::string UrlExtension(const std::string& url)
{
    // A query stays attached: "song.MP3?x=1" gives "mp3?x=1", which GetTypeFromExtension does not
    // know, so such a URL needs an explicit type.
    std::string extension = GetPathNameExtension(GetLastPathNameComponent(url));
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool IsTracker(int type) { return type == kTypeIT || type == kTypeMOD || type == kTypeS3M || type == kTypeXM; }

// One per file the kit has opened. It holds no reference of its own to the download, and the size
// stays as estimated at opening.
struct WWWFileHandle
{
    WWW* download;
    uint64_t position;
    uint64_t size;
    bool realtime;
};
} // namespace

// The checks come before any change, so a refusal leaves the clip as it was. True means that the
// download was accepted, not that a sound exists: state 3 then makes IsReadyToPlay try again.
bool AudioClip::InitWithWWW(WWW* download, bool, bool stream, int type)
{
    if (!download)
        return false;
    const std::string url = download->GetUrl();
    const std::string extension = UrlExtension(url);
    if (type == 0)
        type = GetTypeFromExtension(extension);
    if (type == 0)
    {
        ErrorStringInstanceID(FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str()),
                              GetInstanceID());
        return false;
    }
    if (stream && IsTracker(type))
    {
        ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.");
        return false;
    }
    if (type == kTypeOggVorbis)
    {
        ErrorString(FormatString("Streaming of '%s' on this platform is not supported", extension.c_str()));
        return false;
    }
    // The order matters. Old sounds may still read the old download, so they go first. The new
    // download is retained before the old one is unlinked because both can be the same object,
    // whose last reference might otherwise be dropped. The back link is set after unlinking, which
    // would clear it.
    ReleaseSounds();
    download->Retain();
    UnlinkDownload();
    m_Download = download;
    download->SetAudioClip(this);
    m_DownloadFed = true;
    m_RealtimeDownload = stream;
    m_Type = type;
    {
        std::lock_guard<std::mutex> lock(m_ClipMutex);
        m_DownloadBuffer.reserve(65536);
    }
    m_LoadState = LoadSound() ? 0 : 3;
    return true;
}

AudioKit::Result AudioClip::WWWFileOpen(const char* name, int, unsigned* fileSize, void** handle, void** userData)
{
    // The name is not text: it carries the address of the download itself.
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (!download || !fileSize || !handle)
        return kErrInvalidParam;
    download->LockPartialData();
    const size_t received = download->GetPartialData() ? download->GetPartialSize() : 0;
    // With no data there is nothing to estimate a size from, so the kit is told to come back
    // later.
    if (received == 0)
    {
        download->UnlockPartialData();
        return kErrNotReady;
    }
    // The whole size is estimated from what came and the progress; a download of unannounced
    // length (progress 0) has the largest size. Rounded, not truncated: the quotient of a
    // known length can fall just below it, and a file one byte short is refused by decoders.
    const float progress = download->GetProgress();
    uint64_t size = 0xFFFFFFFFu;
    if (progress > 0.0f)
    {
        // With 3000 bytes received and a progress of 0.3, which as a float is slightly more, the
        // quotient is just below 10000 and rounds to 10000. The result is at least what was
        // received and at most the 32-bit maximum.
        double estimate = std::round(double(received) / double(progress));
        size = estimate >= 4294967295.0 ? 0xFFFFFFFFu : std::max<uint64_t>(uint64_t(estimate), received);
    }
    AudioClip* clip = download->GetAudioClip();
    *handle = new WWWFileHandle{download, 0, size, clip && clip->m_RealtimeDownload};
    *fileSize = unsigned(size);
    if (userData)
        *userData = download;
    download->UnlockPartialData();
    return kOK;
}

AudioKit::Result AudioClip::WWWFileClose(void* handle, void*)
{
    if (!handle)
        return kErrInvalidParam;
    delete static_cast<WWWFileHandle*>(handle);
    return kOK;
}

AudioKit::Result AudioClip::WWWFileRead(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void*)
{
    auto* h = static_cast<WWWFileHandle*>(handle);
    // Cleared first, so that the early returns report no bytes.
    if (bytesRead)
        *bytesRead = 0;
    if (!h || (!buffer && bytes))
        return kErrInvalidParam;
    WWW& download = *h->download;
    // Held until the copy is done, so that the buffer is not changed by arriving data in the
    // meantime.
    download.LockPartialData();
    // Asked before the size: a download seen finished has every byte it will ever have.
    const bool finished = download.IsDownloadFinished();
    const uint8_t* data = download.GetPartialData();
    const size_t received = data ? download.GetPartialSize() : 0;
    // A seek may have gone ahead of the data. Besides answering "not ready", this keeps the
    // unsigned subtraction below from wrapping.
    if (received < h->position)
    {
        download.UnlockPartialData();
        return kErrNotReady;
    }
    // With 5000 bytes received, position 4096 and a request of 2048, 904 bytes are copied and the
    // position becomes 5000. The short read is then reported as end of file or as not ready,
    // depending on whether the download has finished.
    const size_t n = size_t(std::min<uint64_t>(received - h->position, bytes));
    if (n)
        std::memcpy(buffer, data + h->position, n);
    h->position += n;
    download.UnlockPartialData();
    if (bytesRead)
        *bytesRead = unsigned(n);
    if (n < bytes)
        return finished ? kErrFileEOF : kErrNotReady;
    return kOK;
}

AudioKit::Result AudioClip::WWWFileSeek(void* handle, unsigned position, void*)
{
    auto* h = static_cast<WWWFileHandle*>(handle);
    if (!h)
        return kErrInvalidParam;
    // A position past the received bytes is accepted as long as it is within the estimated size;
    // the next read then waits for the data. Realtime downloads refuse every seek.
    if (h->realtime || position > h->size)
        return kErrFileCouldNotSeek;
    h->position = position;
    return kOK;
}

// Expects the extension without its dot, in any letter case. Returns 0 for unknown ones, which
// InitWithWWW reports as an undetermined type.
int AudioClip::GetTypeFromExtension(std::string extension)
{
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "ogg")
        return kTypeOggVorbis;
    if (extension == "mp2" || extension == "mp3")
        return kTypeMPEG;
    if (extension == "wav")
        return kTypeWAV;
    if (extension == "it")
        return kTypeIT;
    if (extension == "xm")
        return kTypeXM;
    if (extension == "s3m")
        return kTypeS3M;
    if (extension == "mod")
        return kTypeMOD;
    return 0;
}

void RegisterClassCallbacks_AudioClip()
{
    RegisterClassCallbacks(AudioClip::kClassID, &RegisterObjectClass<AudioClip>, [] {}, nullptr, [] {});
}
