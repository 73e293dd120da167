// Sounds: creation from memory, a file part, the caller's file callbacks or PCM callbacks;
// samples are decoded whole at creation, streams and compressed samples while they play.
#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <cstring>

namespace AudioKit
{
namespace
{
// Turns the caller's bytes, files or callbacks into SoundImpl objects and answers later questions
// about them. CreateSoundImpl builds a sound by itself, outside the kit lock, and takes the lock
// only to add it to the system's list. Plain samples end as PCM in the sound's buffer, while
// streams and compressed samples keep a decoder. ReleaseSound takes a sound down in a fixed order:
// wait for running callbacks, end the voices, leave the list, delete.
SoundImpl& Impl(Sound* s) { return *static_cast<SoundImpl*>(s); }

// A stream whose frames come from the caller's PCM read callback, always as 32-bit floats or
// the format the caller gave.
class UserDecoder final : public Decoder
{
public:
    explicit UserDecoder(SoundImpl& sound) : m_Sound(sound) {}
    // Reports the buffer as full whatever the callback wrote, so such a stream does not end by
    // itself. For 16-bit stereo, 1024 frames make a request for 4096 bytes.
    size_t Read(void* destination, size_t frames) override
    {
        if (!m_Sound.pcmRead)
        {
            std::memset(destination, 0, frames * FrameBytes());
            return frames;
        }
        unsigned bytes = unsigned(frames * FrameBytes());
        SystemImpl& s = *m_Sound.system;
        // Counted before the lock is dropped, because ReleaseSound waits for busy to reach zero
        // and so cannot delete the sound while its callback runs.
        ++m_Sound.busy;
        // A mix holds the kit lock while it reads, so the lock is opened around the callback. The
        // answer is kept in a local so that the relock matches the unlock even if the flag changes
        // in between.
        bool unlocked = s.mixing;
        if (unlocked)
            s.UnlockForCallback();
        m_Sound.pcmRead(&m_Sound, destination, bytes);
        if (unlocked)
            s.RelockAfterCallback();
        --m_Sound.busy;
        // Without this a ReleaseSound already asleep on idle would not look at busy again.
        s.idle.notify_all();
        return frames;
    }
    bool Seek(uint64_t frame) override
    {
        if (m_Sound.pcmSetPosition)
            m_Sound.pcmSetPosition(&m_Sound, 0, unsigned(frame), kUnitPCM);
        return true;
    }

private:
    size_t FrameBytes() const { return size_t(BytesPerSample(m_Sound.format)) * size_t(m_Sound.channels); }
    SoundImpl& m_Sound;
};

// Reads little-endian byte pairs, so the pointer needs no alignment. No length is passed: the text
// must end with a 16-bit zero.
std::string Utf16ToUtf8(const char* wide)
{
    std::string out;
    const auto* p = reinterpret_cast<const uint8_t*>(wide);
    for (size_t i = 0;; i += 2)
    {
        uint32_t c = uint32_t(p[i]) | uint32_t(p[i + 1]) << 8;
        if (c == 0)
            break;
        // A high surrogate needs the next unit too. Reading it stays within the text, since at
        // least the terminator follows a non-zero unit.
        if (c >= 0xD800 && c < 0xDC00)
        {
            uint32_t low = uint32_t(p[i + 2]) | uint32_t(p[i + 3]) << 8;
            if (low >= 0xDC00 && low < 0xE000)
            {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
                // keeps the loop from decoding the low half again. If no low surrogate follows,
                // U+FFFD is written and the next unit is decoded by itself.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            else
                c = 0xFFFD;
        }
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Loads up to 2 GiB. A known size must arrive complete in one read; an unknown one is read in
// chunks until a read gives nothing. On false, out may hold part of the data and must not be used.
bool ReadAll(ByteSource& source, std::vector<uint8_t>& out)
{
    out.clear();
    uint64_t size = source.Size();
    if (size != ByteSource::kUnknownSize)
    {
        if (size > (uint64_t(1) << 31))
            return false;
        out.resize(size_t(size));
        return source.Read(out.data(), out.size()) == out.size();
    }
    uint8_t chunk[16384];
    for (;;)
    {
        size_t n = source.Read(chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (out.size() + n > (size_t(1) << 31))
            return false;
        out.insert(out.end(), chunk, chunk + n);
    }
}

// Decodes everything into the sound's sample buffer.
Result DecodeWhole(Decoder& decoder, SoundImpl& sound)
{
    // One sample for each channel: 16-bit stereo gives 4 bytes, which puts the 2 GiB limit below
    // at 536870912 frames.
    size_t frameBytes = size_t(BytesPerSample(sound.format)) * size_t(sound.channels);
    std::vector<uint8_t> bytes;
    if (decoder.info.frames)
    {
        if (decoder.info.frames * frameBytes > (uint64_t(1) << 31))
            return kErrMemory;
        bytes.resize(size_t(decoder.info.frames) * frameBytes);
        size_t got = decoder.Read(bytes.data(), size_t(decoder.info.frames));
        // The source may hold fewer frames than it announced, so the buffer shrinks to what was
        // decoded.
        bytes.resize(got * frameBytes);
    }
    else
    {
        std::vector<uint8_t> chunk(4096 * frameBytes);
        for (;;)
        {
            size_t got = decoder.Read(chunk.data(), 4096);
            if (got == 0)
                break;
            if (bytes.size() + got * frameBytes > (size_t(1) << 31))
                return kErrMemory;
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + ptrdiff_t(got * frameBytes));
        }
    }
    // Allocate accepts zero bytes, so without this test an empty file would pass as a valid sound.
    if (bytes.empty())
        return kErrFileBad;
    if (!sound.pcm.Allocate(bytes.size()))
        return kErrMemory;
    std::memcpy(sound.pcm.data(), bytes.data(), bytes.size());
    // Counted from the bytes really decoded; this replaces the announced count that
    // CreateSoundImpl stored.
    sound.frames = bytes.size() / frameBytes;
    return kOK;
}
} // namespace

Result SystemImpl::CreateSoundImpl(const char* nameOrData, unsigned mode, CreateSoundExInfo* info, Sound** out)
{
    if (!out)
        return kErrInvalidParam;
    *out = nullptr;
    CreateSoundExInfo ex;
    if (info)
    {
        // A struct of another size has another layout, and copying it would fill the wrong fields.
        if (info->size != int(sizeof(CreateSoundExInfo)))
            return kErrInvalidParam;
        ex = *info;
    }
    auto sound = std::make_unique<SoundImpl>();
    sound->system = this;
    sound->userData = ex.userData;
    sound->stream = (mode & kCreateStream) != 0;
    // Stream wins when both flags are given, so the two are never set together here.
    sound->compressed = !sound->stream && (mode & kCreateCompressedSample) != 0;
    // Loop and dimension bits default as a plain sound's do.
    if (!(mode & (kLoopOff | kLoopNormal | kLoopBidi)))
        mode |= kLoopOff;
    if (!(mode & (kMode2D | kMode3D)))
        mode |= kMode2D;
    sound->mode = mode;

    if (mode & kOpenUser)
    {
        // There is no header to read, so the format has to come from info. The checks also keep
        // frameBytes from being zero when it divides the length below.
        if (BytesPerSample(ex.format) == 0 || ex.numChannels < 1 || ex.numChannels > kMaxDecoderChannels || ex.defaultFrequency < 1)
            return kErrInvalidParam;
        sound->name = nameOrData ? nameOrData : "";
        sound->type = kTypeUser;
        sound->format = ex.format;
        sound->channels = ex.numChannels;
        sound->rate = ex.defaultFrequency;
        size_t frameBytes = size_t(BytesPerSample(ex.format)) * size_t(ex.numChannels);
        // The length is in bytes: 176400 bytes of 16-bit stereo make 44100 frames, and an
        // incomplete last frame is dropped. A stream may have zero frames, which getLength reports
        // as an unknown length; a sample may not.
        sound->frames = ex.length / frameBytes;
        sound->pcmRead = ex.pcmReadCallback;
        sound->pcmSetPosition = ex.pcmSetPosCallback;
        sound->compressed = false;
        if (sound->stream)
            sound->decoder = std::make_unique<UserDecoder>(*sound);
        else
        {
            if (sound->frames == 0)
                return kErrInvalidParam;
            if (!sound->pcm.Allocate(size_t(sound->frames) * frameBytes))
                return kErrMemory;
            std::memset(sound->pcm.data(), 0, sound->pcm.size());
            if (sound->pcmRead)
            {
                // The whole sample is asked for at once, in pieces of the decode buffer size.
                size_t piece = std::max<size_t>(ex.decodeBufferSize ? ex.decodeBufferSize : 4096, 1) * frameBytes;
                // With 10000 frames and the default piece, the callback is asked for 4096, 4096
                // and 1808 frames. It runs on the creating thread, before the sound is in the
                // system's list.
                for (size_t at = 0; at < sound->pcm.size(); at += piece)
                    sound->pcmRead(sound.get(), sound->pcm.data() + at, unsigned(std::min(piece, sound->pcm.size() - at)));
            }
        }
    }
    else
    {
        Result r = kOK;
        std::unique_ptr<ByteSource> source;
        if (mode & (kOpenMemory | kOpenMemoryPoint))
        {
            // Here nameOrData is the data itself, which carries no length, so info has to give
            // one.
            if (!nameOrData || ex.length == 0)
                return kErrInvalidParam;
            // A stream from memory reads while it plays, so it keeps its own copy unless the
            // caller promised to keep the bytes (memory point).
            bool copy = sound->stream && !(mode & kOpenMemoryPoint);
            source = MakeMemorySource(reinterpret_cast<const uint8_t*>(nameOrData), ex.length, copy);
        }
        else if (ex.userOpen)
        {
            // With the caller's own callbacks nameOrData need not be text, so it is passed on but
            // not kept as the name.
            source = OpenCallbackSource(nameOrData, ex, &r);
            sound->name = "";
        }
        else
        {
            if (!nameOrData)
                return kErrInvalidParam;
            sound->name = (mode & kUnicode) ? Utf16ToUtf8(nameOrData) : std::string(nameOrData);
            source = OpenFileSource(sound->name, ex.fileOffset, ex.length, &r);
        }
        // The memory branch leaves r at kOK, so returning r unchanged could report success without
        // a sound.
        if (!source)
            return r == kOK ? kErrFileBad : r;
        if (sound->compressed)
        {
            if (!ReadAll(*source, sound->encoded))
                return kErrFileBad;
            // This source reads encoded in place, so that vector must not be changed while the
            // decoder lives.
            source = MakeMemorySource(sound->encoded.data(), sound->encoded.size(), false);
        }
        std::unique_ptr<Decoder> decoder = OpenDecoder(std::move(source), ex.suggestedSoundType, (mode & kOpenRaw) != 0, &ex, &r);
        if (!decoder)
            return r == kOK ? kErrFormat : r;
        sound->type = decoder->info.type;
        sound->format = decoder->info.format;
        sound->channels = decoder->info.channels;
        sound->rate = decoder->info.rate;
        sound->frames = decoder->info.frames;
        if (sound->stream || sound->compressed)
        {
            if (sound->compressed && sound->frames == 0)
                return kErrFormat;
            sound->decoder = std::move(decoder);
        }
        else if ((r = DecodeWhole(*decoder, *sound)) != kOK)
            return r;
    }
    std::lock_guard g(lock);
    // The system may have been closed while decoding ran unlocked. A sound added now would miss
    // the deletion done in close().
    if (!initialised)
        return kErrUninitialized;
    // Listed before ownership is given up: should push_back throw, the unique_ptr still frees the
    // sound.
    sounds.push_back(sound.get());
    *out = sound.release();
    return kOK;
}

void SystemImpl::ReleaseSound(SoundImpl* s)
{
    std::unique_lock g(lock);
    // The wait opens the lock, so a mix that is inside a PCM callback can take it back and finish.
    // A sound must not be released from its own read callback, as busy could then not reach zero.
    idle.wait(g, [&] { return s->busy == 0; });
    for (VoiceImpl* v : voices)
        if (v->active && v->sound == s)
            EndVoice(*v);
    sounds.erase(std::remove(sounds.begin(), sounds.end(), s), sounds.end());
    // Outside a mix this deletes at once. During a mix it is queued, since the mixer may still be
    // using the sound.
    Defer([s] { delete s; });
}

Result Sound::release()
{
    SoundImpl& s = Impl(this);
    s.system->ReleaseSound(&s);
    return kOK;
}

Result Sound::getFormat(int* type, int* format, int* channels, int* bits)
{
    SoundImpl& s = Impl(this);
    std::lock_guard g(s.system->lock);
    if (type)
        *type = s.type;
    if (format)
        *format = s.format;
    if (channels)
        *channels = s.channels;
    if (bits)
        *bits = BytesPerSample(s.format) * 8;
    return kOK;
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    SoundImpl& s = Impl(this);
    std::lock_guard g(s.system->lock);
    if (frequency)
        *frequency = float(s.rate);
    if (volume)
        *volume = 1.0f;
    if (pan)
        *pan = 0.0f;
    if (priority)
        *priority = 128;
    return kOK;
}

Result Sound::getLength(unsigned* length, unsigned unit)
{
    SoundImpl& s = Impl(this);
    std::lock_guard g(s.system->lock);
    if (!length)
        return kErrInvalidParam;
    // The sums use 64 bits and are capped at 0xFFFFFFFF: 88200 frames at 44100 Hz give 2000 ms. A
    // stream with no known frame count reports 0xFFFFFFFF in each valid unit, so callers must read
    // that value as unknown.
    uint64_t frames = s.frames;
    uint64_t value = 0;
    switch (unit)
    {
    case kUnitPCM: value = frames; break;
    case kUnitMS: value = s.rate > 0 ? frames * 1000 / uint64_t(s.rate) : 0; break;
    case kUnitPCMBytes: value = frames * uint64_t(BytesPerSample(s.format)) * uint64_t(s.channels); break;
    case kUnitRawBytes: value = s.encoded.empty() ? frames * uint64_t(BytesPerSample(s.format)) * uint64_t(s.channels) : s.encoded.size(); break;
    default: return kErrInvalidParam;
    }
    *length = frames == 0 && s.stream ? 0xFFFFFFFFu : unsigned(std::min<uint64_t>(value, 0xFFFFFFFFu));
    return kOK;
}

Result Sound::getMode(unsigned* mode)
{
    SoundImpl& s = Impl(this);
    std::lock_guard g(s.system->lock);
    if (!mode)
        return kErrInvalidParam;
    *mode = s.mode;
    return kOK;
}

// Loop and dimension bits are separate groups. A group with no bit in mode keeps its value and
// other bits are ignored, so kMode3D alone turns a looping 2D sound into a looping 3D one.
Result Sound::setMode(unsigned mode)
{
    SoundImpl& s = Impl(this);
    std::lock_guard g(s.system->lock);
    constexpr unsigned kLoopBits = kLoopOff | kLoopNormal | kLoopBidi;
    constexpr unsigned kDimensionBits = kMode2D | kMode3D;
    if (mode & kLoopBits)
        s.mode = (s.mode & ~kLoopBits) | (mode & kLoopBits);
    if (mode & kDimensionBits)
        s.mode = (s.mode & ~kDimensionBits) | (mode & kDimensionBits);
    return kOK;
}

// Gives out pointers straight into the sample buffer. The kit lock is held for this call alone,
// not until unlock().
Result Sound::lock(unsigned offset, unsigned length, void** ptr1, void** ptr2, unsigned* len1, unsigned* len2)
{
    SoundImpl& s = Impl(this);
    std::lock_guard g(s.system->lock);
    if (!ptr1 || !ptr2 || !len1 || !len2)
        return kErrInvalidParam;
    *ptr1 = *ptr2 = nullptr;
    *len1 = *len2 = 0;
    if (s.stream || s.compressed || !s.pcm.data())
        return kErrBadCommand;
    size_t size = s.pcm.size();
    if (offset >= size || length == 0)
        return kErrInvalidParam;
    // A region running past the end continues at the start; it never covers a byte twice.
    size_t want = std::min<size_t>(length, size);
    // In a 1000-byte buffer, offset 900 and length 300 give 100 bytes at 900 and 200 at the start.
    // Length 5000 is first cut to 1000 and gives 100 and 900.
    size_t first = std::min<size_t>(want, size - offset);
    *ptr1 = s.pcm.data() + offset;
    *len1 = unsigned(first);
    if (want > first)
    {
        *ptr2 = s.pcm.data();
        *len2 = unsigned(want - first);
    }
    return kOK;
}

// The caller wrote into the sample buffer itself, so there is nothing to copy back.
Result Sound::unlock(void* ptr1, void*, unsigned, unsigned)
{
    SoundImpl& s = Impl(this);
    std::lock_guard g(s.system->lock);
    if (!ptr1)
        return kErrInvalidParam;
    return kOK;
}

Result Sound::getMemoryInfo(unsigned, unsigned, unsigned* used)
{
    SoundImpl& s = Impl(this);
    std::lock_guard g(s.system->lock);
    if (!used)
        return kErrInvalidParam;
    *used = unsigned(std::min<size_t>(sizeof(SoundImpl) + s.pcm.size() + s.encoded.capacity(), 0xFFFFFFFFu));
    return kOK;
}

Result Sound::getUserData(void** userData)
{
    if (!userData)
        return kErrInvalidParam;
    *userData = Impl(this).userData;
    return kOK;
}

Result Sound::setUserData(void* userData)
{
    Impl(this).userData = userData;
    return kOK;
}

// The length is the buffer size in bytes, terminator included: 8 leaves room for 7 bytes of the
// name, and the rest is cut without an error.
Result Sound::getName(char* name, int length)
{
    SoundImpl& s = Impl(this);
    std::lock_guard g(s.system->lock);
    if (!name || length <= 0)
        return kErrInvalidParam;
    std::snprintf(name, size_t(length), "%s", s.name.c_str());
    return kOK;
}
} // namespace AudioKit
