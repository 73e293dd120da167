/*
 * Decodes audio held in memory, in a range of a file or behind user callbacks into interleaved PCM
 * frames. The byte sources share one read, seek and tell interface, and a decoder owns its source
 * and pulls bytes from it on demand. OpenDecoder looks at the first 64 bytes, rewinds and hands
 * the source to the WAV, AIFF, Ogg Vorbis or MPEG path; raw data skips that step. A decoder has
 * its info filled in before it is returned, and Read derives its frame size from it. For sources
 * that pause, the PCM and MPEG decoders carry a partial frame between reads and report Starved,
 * which tells a pause from the end.
 */
#include "Platform/AudioKit/Decoders.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace AudioKit
{
namespace
{
class MemorySource final : public ByteSource
{
public:
    // With copy false the caller's block is only borrowed and must outlive this source. With copy
    // true m_Data points into m_Copy.
    MemorySource(const uint8_t* data, size_t size, bool copy) : m_Size(size)
    {
        if (copy)
        {
            m_Copy.assign(data, data + size);
            m_Data = m_Copy.data();
        }
        else
            m_Data = data;
    }
    size_t Read(void* destination, size_t bytes) override
    {
        size_t n = std::min<uint64_t>(bytes, m_Size - m_Position);
        if (n)
            std::memcpy(destination, m_Data + m_Position, n);
        m_Position += n;
        return n;
    }
    bool Seek(uint64_t position) override
    {
        if (position > m_Size)
            return false;
        m_Position = position;
        return true;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size; }

private:
    std::vector<uint8_t> m_Copy;
    const uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};

class FileSource final : public ByteSource
{
public:
    // Takes over the open FILE and closes it on destruction. Positions count from offset, so
    // position 0 of a range at 200 is byte 200 of the file.
    FileSource(FILE* file, uint64_t offset, uint64_t length) : m_File(file), m_Offset(offset), m_Length(length) {}
    ~FileSource() override { std::fclose(m_File); }
    size_t Read(void* destination, size_t bytes) override
    {
        size_t n = std::min<uint64_t>(bytes, m_Length - m_Position);
        if (n == 0)
            return 0;
        // Needed before each read, because Seek only records m_Position and leaves the FILE alone.
        if (std::fseek(m_File, long(m_Offset + m_Position), SEEK_SET) != 0)
            return 0;
        size_t got = std::fread(destination, 1, n, m_File);
        m_Position += got;
        return got;
    }
    bool Seek(uint64_t position) override
    {
        if (position > m_Length)
            return false;
        m_Position = position;
        return true;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Length; }

private:
    FILE* m_File;
    uint64_t m_Offset;
    uint64_t m_Length;
    uint64_t m_Position = 0;
};

// Keeps two positions: m_Position is what callers see, m_Real is where the callbacks stand. They
// differ only while a rewind that the callback refused is served from m_Head.
class CallbackSource final : public ByteSource
{
public:
    static constexpr size_t kHeadBytes = 65536;

    CallbackSource(const CreateSoundExInfo& info, void* handle, unsigned size) : m_Info(info), m_Handle(handle), m_Size(size) {}
    ~CallbackSource() override
    {
        if (m_Info.userClose)
            m_Info.userClose(m_Handle, m_Info.userData);
    }
    size_t Read(void* destination, size_t bytes) override
    {
        auto* out = static_cast<uint8_t*>(destination);
        size_t total = 0;
        // Cleared here so that the flag describes the latest Read alone.
        m_Starved = false;
        // Behind the callback's own position only after a refused seek: served from the head.
        if (m_Position < m_Real)
        {
            size_t n = size_t(std::min<uint64_t>(bytes, m_Real - m_Position));
            std::memcpy(out, m_Head.data() + m_Position, n);
            total = n;
            m_Position += n;
        }
        while (total < bytes)
        {
            unsigned ask = unsigned(std::min<size_t>(bytes - total, 1u << 30));
            unsigned got = 0;
            Result r = m_Info.userRead(m_Handle, out + total, ask, &got, m_Info.userData);
            // A callback that reports more than it was asked for would push the counters past the
            // end of the buffer.
            got = std::min(got, ask);
            // The head grows only while it is an unbroken copy of the stream from byte 0, that is,
            // while its size equals m_Real. With 60000 bytes kept and 16384 arriving, 5536 are
            // added; m_Real is then 76384, beyond the head, and a refused backward seek can no
            // longer be served.
            if (m_Head.size() == m_Real && m_Real < kHeadBytes)
            {
                size_t keep = std::min<size_t>(got, kHeadBytes - m_Head.size());
                m_Head.insert(m_Head.end(), out + total, out + total + keep);
            }
            total += got;
            m_Position += got;
            m_Real += got;
            if (r == kErrNotReady)
                m_Starved = true;
            if (r != kOK || got == 0)
                break;
        }
        return total;
    }
    bool Seek(uint64_t position) override
    {
        // Answered without the callback, so a source with no userSeek still accepts the Seek(0)
        // made on a fresh stream.
        if (position == m_Position)
            return true;
        if (position <= std::numeric_limits<unsigned>::max() && m_Info.userSeek &&
            m_Info.userSeek(m_Handle, unsigned(position), m_Info.userData) == kOK)
        {
            m_Position = m_Real = position;
            return true;
        }
        // The callback cannot seek: positions inside the kept head are still reachable.
        if (position < m_Real && m_Real <= m_Head.size())
        {
            m_Position = position;
            return true;
        }
        return false;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size == std::numeric_limits<unsigned>::max() ? kUnknownSize : m_Size; }
    bool Starved() const override { return m_Starved; }
    // Asked once, by seeking the callback to where it already is.
    bool Seekable() override
    {
        // Seeks to m_Real, not m_Position, so the question leaves the callback where it stood. The
        // answer is cached: -1 is not asked yet, 1 yes, 0 no.
        if (m_Seekable < 0)
            m_Seekable = m_Info.userSeek && m_Real <= std::numeric_limits<unsigned>::max() &&
                                 m_Info.userSeek(m_Handle, unsigned(m_Real), m_Info.userData) == kOK
                             ? 1
                             : 0;
        return m_Seekable == 1;
    }

private:
    CreateSoundExInfo m_Info;
    void* m_Handle;
    uint64_t m_Size;
    uint64_t m_Position = 0; // where the next Read starts
    uint64_t m_Real = 0;     // where the callback's own position is
    std::vector<uint8_t> m_Head;
    bool m_Starved = false;
    int m_Seekable = -1;
};

// Built byte by byte, so alignment and the host's byte order do not matter: 44 AC 00 00 gives
// 0xAC44, or 44100.
uint32_t ReadLE32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t ReadBE32(const uint8_t* p) { return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24; }
uint16_t ReadBE16(const uint8_t* p) { return uint16_t(p[1] | p[0] << 8); }

bool ReadExact(ByteSource& s, void* d, size_t n) { return s.Read(d, n) == n; }

// Seeks where the source can, otherwise reads the bytes and drops them. A known size is checked
// first, so a skip past the end fails before anything moves.
bool SkipBytes(ByteSource& s, uint64_t n)
{
    uint64_t target = s.Tell() + n;
    if (s.Size() != ByteSource::kUnknownSize && target > s.Size())
        return false;
    if (s.Seek(target))
        return true;
    uint8_t scratch[512];
    while (n)
    {
        size_t step = size_t(std::min<uint64_t>(n, sizeof scratch));
        if (s.Read(scratch, step) != step)
            return false;
        n -= step;
    }
    return true;
}

// PCM held in a byte range of the source: WAV, AIFF and raw data.
class PCMDecoder final : public Decoder
{
public:
    // Only records where the data lies. The caller must set info and then call Finish before the
    // first Read.
    PCMDecoder(std::unique_ptr<ByteSource> s, uint64_t dataStart, uint64_t dataBytes, bool bigEndian, bool unsigned8)
        : m_Source(std::move(s)), m_DataStart(dataStart), m_BigEndian(bigEndian), m_Unsigned8(unsigned8)
    {
        m_DataBytes = dataBytes;
    }
    void Finish()
    {
        m_FrameBytes = size_t(BytesPerSample(info.format)) * size_t(info.channels);
        // Rounds down, dropping a trailing partial frame: 10 bytes of 16-bit stereo, 4 per frame,
        // give 2 frames. Format and channels must be valid by now, or the divisor is 0.
        info.frames = m_DataBytes / m_FrameBytes;
    }
    // Returns whole frames only. If 2 frames of 4 bytes are asked for and the source gives 6
    // bytes, 1 frame is returned, 2 bytes go to m_Carry, and the next call continues at byte 6,
    // where the source already stands.
    size_t Read(void* destination, size_t frames) override
    {
        uint64_t left = info.frames - m_Frame;
        size_t n = size_t(std::min<uint64_t>(frames, left));
        if (n == 0)
            return 0;
        // A source that ran dry mid-frame left the frame's first bytes in the carry; the next
        // read goes on from there, so a source that cannot seek is never asked to.
        uint64_t at = m_DataStart + m_Frame * m_FrameBytes + m_Carry.size();
        if (m_Source->Tell() != at && !m_Source->Seek(at))
            return 0;
        auto* out = static_cast<uint8_t*>(destination);
        if (!m_Carry.empty())
            std::memcpy(out, m_Carry.data(), m_Carry.size());
        // The carry is shorter than a frame and n is at least 1, so it fits and the remaining
        // count stays positive.
        size_t have = m_Carry.size() + m_Source->Read(out + m_Carry.size(), n * m_FrameBytes - m_Carry.size());
        size_t got = have / m_FrameBytes;
        // Kept as read from the source. Convert touches only the whole frames, so no byte is
        // converted twice.
        m_Carry.assign(out + got * m_FrameBytes, out + have);
        m_Frame += got;
        Convert(out, got * m_FrameBytes);
        return got;
    }
    // Only records the target; the next Read moves the source. The carry belongs to the old
    // position and must go.
    bool Seek(uint64_t frame) override
    {
        if (frame > info.frames)
            return false;
        m_Frame = frame;
        m_Carry.clear();
        return true;
    }
    bool Starved() const override { return m_Source->Starved(); }

private:
    // Brings samples to signed little-endian form in place. Flipping the top bit turns unsigned
    // 8-bit into signed: 0x80, silence, becomes 0 and 0x00 becomes -128. Wider big-endian samples
    // are reversed, 12 34 to 34 12.
    void Convert(uint8_t* p, size_t bytes)
    {
        int w = BytesPerSample(info.format);
        if (w == 1 && m_Unsigned8)
            for (size_t i = 0; i < bytes; ++i)
                p[i] ^= 0x80;
        if (m_BigEndian && w > 1)
            for (size_t i = 0; i + size_t(w) <= bytes; i += size_t(w))
                std::reverse(p + i, p + i + w);
    }

    std::unique_ptr<ByteSource> m_Source;
    uint64_t m_DataStart;
    uint64_t m_DataBytes;
    size_t m_FrameBytes = 1;
    uint64_t m_Frame = 0;
    std::vector<uint8_t> m_Carry;
    bool m_BigEndian;
    bool m_Unsigned8;
};

int FormatForBits(int bits, bool isFloat)
{
    if (isFloat)
        return bits == 32 ? kFormatPCMFloat : kFormatNone;
    switch (bits)
    {
    case 8: return kFormatPCM8;
    case 16: return kFormatPCM16;
    case 24: return kFormatPCM24;
    case 32: return kFormatPCM32;
    default: return kFormatNone;
    }
}

bool ValidLayout(int channels, int rate) { return channels >= 1 && channels <= kMaxDecoderChannels && rate >= 1 && rate <= 768000; }

// Walks the RIFF chunks up to data, then gives the source to a PCMDecoder. The result starts as
// kErrFileBad, so a bare nullptr return reports that; an encoding tag other than integer or float
// PCM reports kErrFormat.
std::unique_ptr<Decoder> OpenWav(std::unique_ptr<ByteSource> s, Result* result)
{
    *result = kErrFileBad;
    uint8_t header[12];
    if (!s->Seek(0) || !ReadExact(*s, header, 12) || std::memcmp(header, "RIFF", 4) || std::memcmp(header + 8, "WAVE", 4))
        return nullptr;
    int format = kFormatNone, channels = 0, rate = 0;
    bool haveFormat = false;
    for (;;)
    {
        uint8_t chunk[8];
        if (!ReadExact(*s, chunk, 8))
            return nullptr;
        uint32_t size = ReadLE32(chunk + 4);
        if (!std::memcmp(chunk, "fmt ", 4))
        {
            // The fields used below take 16 bytes, and the upper bound is the size of f.
            if (size < 16 || size > 4096)
                return nullptr;
            uint8_t f[4096];
            if (!ReadExact(*s, f, size))
                return nullptr;
            int tag = ReadLE16(f);
            channels = ReadLE16(f + 2);
            // Capped before the cast so a huge value cannot become a negative int; ValidLayout
            // then refuses it.
            rate = int(std::min<uint32_t>(ReadLE32(f + 4), 1u << 30));
            int blockAlign = ReadLE16(f + 12);
            int bits = ReadLE16(f + 14);
            // 0xFFFE marks the extensible form, whose real encoding is in the first two bytes of
            // the sub-format at byte 24, hence the 26.
            if (tag == 0xFFFE && size >= 26)
                tag = ReadLE16(f + 24);
            if (tag != 1 && tag != 3)
            {
                *result = kErrFormat;
                return nullptr;
            }
            format = FormatForBits(bits, tag == 3);
            // The block size must match the frame size Finish will compute: 2 channels of 16 bits
            // need 4.
            if (format == kFormatNone || !ValidLayout(channels, rate) || blockAlign != channels * bits / 8)
                return nullptr;
            haveFormat = true;
            // Chunks are padded to an even length without counting the pad in size: a chunk of 17
            // bytes occupies 18.
            if ((size & 1) && !SkipBytes(*s, 1))
                return nullptr;
        }
        else if (!std::memcmp(chunk, "data", 4))
        {
            if (!haveFormat)
                return nullptr;
            uint64_t start = s->Tell();
            // A file shorter than its data chunk says is refused rather than played short.
            if (s->Size() != ByteSource::kUnknownSize && start + size > s->Size())
                return nullptr;
            auto d = std::make_unique<PCMDecoder>(std::move(s), start, size, false, format == kFormatPCM8);
            d->info = {kTypeWAV, format, channels, rate, 0};
            d->Finish();
            *result = kOK;
            return d;
        }
        else if (!SkipBytes(*s, uint64_t(size) + (size & 1)))
            return nullptr;
    }
}

// Reads the 80-bit float that AIFF uses for its rate: sign, 15-bit exponent, then a 64-bit
// mantissa with an explicit integer bit. Taking the mantissa as a whole number scales it by 2^63,
// hence the extra 63. For 44100 the exponent is 16398 and the mantissa is 0xAC44 shifted left by
// 48; 16398 - 16383 - 63 is -48, which undoes the shift.
double ReadExtended80(const uint8_t* p)
{
    int exponent = ((p[0] & 0x7F) << 8) | p[1];
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = mantissa << 8 | p[2 + i];
    if (exponent == 0 && mantissa == 0)
        return 0;
    double v = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return (p[0] & 0x80) ? -v : v;
}

std::unique_ptr<Decoder> OpenAiff(std::unique_ptr<ByteSource> s, Result* result)
{
    *result = kErrFileBad;
    uint8_t header[12];
    if (!s->Seek(0) || !ReadExact(*s, header, 12) || std::memcmp(header, "FORM", 4))
        return nullptr;
    bool aifc = !std::memcmp(header + 8, "AIFC", 4);
    if (!aifc && std::memcmp(header + 8, "AIFF", 4))
        return nullptr;
    int format = kFormatNone, channels = 0, rate = 0;
    uint32_t frames = 0;
    bool littleEndian = false, haveFormat = false;
    for (;;)
    {
        uint8_t chunk[8];
        if (!ReadExact(*s, chunk, 8))
            return nullptr;
        uint32_t size = ReadBE32(chunk + 4);
        if (!std::memcmp(chunk, "COMM", 4))
        {
            if (size < 18 || size > 4096)
                return nullptr;
            uint8_t c[4096];
            if (!ReadExact(*s, c, size))
                return nullptr;
            channels = ReadBE16(c);
            frames = ReadBE32(c + 2);
            int bits = ReadBE16(c + 6);
            double r = ReadExtended80(c + 8);
            // Rates out of range, infinity included, become 0 before the cast, and ValidLayout
            // refuses 0.
            rate = (r >= 1 && r <= 768000) ? int(r) : 0;
            bool isFloat = false;
            if (aifc)
            {
                if (size < 22)
                    return nullptr;
                if (!std::memcmp(c + 18, "sowt", 4))
                    littleEndian = true;
                else if (!std::memcmp(c + 18, "fl32", 4) || !std::memcmp(c + 18, "FL32", 4))
                    isFloat = true;
                else if (std::memcmp(c + 18, "NONE", 4))
                {
                    *result = kErrFormat;
                    return nullptr;
                }
            }
            format = FormatForBits(bits, isFloat);
            if (format == kFormatNone || !ValidLayout(channels, rate))
                return nullptr;
            haveFormat = true;
            if ((size & 1) && !SkipBytes(*s, 1))
                return nullptr;
        }
        else if (!std::memcmp(chunk, "SSND", 4))
        {
            uint8_t o[8];
            // The size test protects the unsigned size - 8 below from wrapping. COMM must have
            // come earlier, as the sample byte count is worked out from it.
            if (!haveFormat || size < 8 || !ReadExact(*s, o, 8))
                return nullptr;
            uint32_t offset = ReadBE32(o);
            if (offset > size - 8 || !SkipBytes(*s, offset))
                return nullptr;
            uint64_t start = s->Tell();
            uint64_t bytes = uint64_t(size) - 8 - offset;
            // The length follows the COMM frame count, so extra bytes in the chunk are not played.
            // 1000 frames of 16-bit stereo want 4000 bytes, and a chunk with fewer is refused.
            uint64_t want = uint64_t(frames) * uint64_t(BytesPerSample(format)) * uint64_t(channels);
            if (want > bytes || (s->Size() != ByteSource::kUnknownSize && start + want > s->Size()))
                return nullptr;
            // AIFF stores 8-bit samples signed, so only the byte order may need changing, unless
            // sowt marked it as little-endian.
            auto d = std::make_unique<PCMDecoder>(std::move(s), start, want, !littleEndian, false);
            d->info = {kTypeAIFF, format, channels, rate, 0};
            d->Finish();
            *result = kOK;
            return d;
        }
        else if (!SkipBytes(*s, uint64_t(size) + (size & 1)))
            return nullptr;
    }
}

// Ogg Vorbis through libvorbisfile, 16-bit output.
class OggDecoder final : public Decoder
{
public:
    explicit OggDecoder(std::unique_ptr<ByteSource> s) : m_Source(std::move(s)) {}
    // Runs before m_Source is destroyed, which matters because m_File still refers to it. After a
    // failed open there is nothing to clear.
    ~OggDecoder() override
    {
        if (m_Open)
            ov_clear(&m_File);
    }
    // Must succeed before Read or Seek is used. close_func stays null, so libvorbisfile never
    // closes the source that m_Source owns.
    Result Open()
    {
        ov_callbacks callbacks{};
        callbacks.read_func = [](void* ptr, size_t size, size_t count, void* source) -> size_t {
            if (size == 0)
                return 0;
            return static_cast<ByteSource*>(source)->Read(ptr, size * count) / size;
        };
        callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
            auto* s = static_cast<ByteSource*>(source);
            int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->Tell()) : (s->Size() == ByteSource::kUnknownSize ? -1 : int64_t(s->Size()));
            if (base < 0 || base + offset < 0)
                return -1;
            return s->Seek(uint64_t(base + offset)) ? 0 : -1;
        };
        callbacks.tell_func = [](void* source) -> long { return long(static_cast<ByteSource*>(source)->Tell()); };
        // Without a seek callback libvorbisfile treats the stream as forward-only and does not
        // look for its end while opening.
        if (m_Source->Size() == ByteSource::kUnknownSize)
            callbacks.seek_func = nullptr;
        m_Source->Seek(0);
        if (ov_open_callbacks(m_Source.get(), &m_File, nullptr, 0, callbacks) != 0)
            return kErrFileBad;
        m_Open = true;
        vorbis_info* vi = ov_info(&m_File, -1);
        // Chained streams may change rate or channels midway, which a single info cannot describe.
        if (!vi || !ValidLayout(vi->channels, int(vi->rate)) || ov_streams(&m_File) != 1)
            return kErrFormat;
        // Negative for a stream that cannot seek; frames is then 0, which here means an unknown
        // length.
        ogg_int64_t total = ov_pcm_total(&m_File, -1);
        info = {kTypeOggVorbis, kFormatPCM16, vi->channels, int(vi->rate), total > 0 ? uint64_t(total) : 0};
        return kOK;
    }
    size_t Read(void* destination, size_t frames) override
    {
        size_t frameBytes = size_t(info.channels) * 2;
        size_t want = frames * frameBytes, got = 0;
        char* out = static_cast<char*>(destination);
        while (got < want)
        {
            int section = 0;
            // The cap keeps the request within int. The arguments 0, 2, 1 ask for little-endian,
            // 16-bit, signed samples. A call may return less than asked, hence the loop.
            long n = ov_read(&m_File, out + got, int(std::min<size_t>(want - got, 1 << 20)), 0, 2, 1, &section);
            // A hole is a gap in the data that decoding can continue after. Other negative values,
            // and 0 for the end, stop the loop and keep what was gathered.
            if (n == OV_HOLE)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        return got / frameBytes;
    }
    bool Seek(uint64_t frame) override { return ov_pcm_seek(&m_File, ogg_int64_t(frame)) == 0; }

private:
    std::unique_ptr<ByteSource> m_Source;
    OggVorbis_File m_File{};
    bool m_Open = false;
};

// MPEG audio through libmpg123, 16-bit output at the stream's own rate and channel count.
class MpegDecoder final : public Decoder
{
public:
    explicit MpegDecoder(std::unique_ptr<ByteSource> s) : m_Source(std::move(s)) {}
    // Also cleans up after an Open that failed halfway, since m_Handle is set as soon as it
    // exists.
    ~MpegDecoder() override
    {
        if (m_Handle)
        {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }
    Result Open()
    {
        static const bool initialised = mpg123_init() == MPG123_OK;
        if (!initialised)
            return kErrInternal;
        int err = 0;
        m_Handle = mpg123_new(nullptr, &err);
        if (!m_Handle)
            return kErrMemory;
        mpg123_param(m_Handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Starts from no accepted formats and then allows 16-bit output alone, because Read counts
        // 2 bytes per sample.
        mpg123_format_none(m_Handle);
        static const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
        for (long r : rates)
            mpg123_format(m_Handle, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        auto readFn = [](void* h, void* buffer, size_t bytes) -> ssize_t { return ssize_t(static_cast<ByteSource*>(h)->Read(buffer, bytes)); };
        auto seekFn = [](void* h, off_t offset, int whence) -> off_t {
            auto* s = static_cast<ByteSource*>(h);
            int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->Tell()) : (s->Size() == ByteSource::kUnknownSize ? -1 : int64_t(s->Size()));
            if (base < 0 || base + offset < 0 || !s->Seek(uint64_t(base + offset)))
                return -1;
            return off_t(s->Tell());
        };
        if (!m_Source->Seekable())
            return OpenFeed();
        // Must precede mpg123_open_handle. The null cleanup function leaves the source to
        // m_Source.
        if (mpg123_replace_reader_handle(m_Handle, readFn, seekFn, nullptr) != MPG123_OK)
            return kErrInternal;
        m_Source->Seek(0);
        if (mpg123_open_handle(m_Handle, m_Source.get()) != MPG123_OK)
            return kErrFileBad;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(m_Handle, &rate, &channels, &encoding) != MPG123_OK || !ValidLayout(channels, int(rate)))
            return kErrFormat;
        // Allows just the detected rate and channels from here on, so a change later in the stream
        // cannot alter the frame size Read takes from info.
        mpg123_format_none(m_Handle);
        mpg123_format(m_Handle, rate, channels, MPG123_ENC_SIGNED_16);
        // The scan walks the whole stream to get an exact length, so it needs a source with a
        // known end.
        if (m_Source->Size() != ByteSource::kUnknownSize)
            mpg123_scan(m_Handle);
        off_t length = mpg123_length(m_Handle);
        info = {kTypeMPEG, kFormatPCM16, channels, int(rate), length > 0 ? uint64_t(length) : 0};
        return kOK;
    }
    // Puts the carried bytes first, then decodes until the request is full. A request for 0 frames
    // returns early, as the carry would have no room.
    size_t Read(void* destination, size_t frames) override
    {
        if (frames == 0)
            return 0;
        size_t frameBytes = size_t(info.channels) * 2;
        size_t want = frames * frameBytes, got = m_Carry.size();
        if (!m_Carry.empty())
            std::memcpy(destination, m_Carry.data(), m_Carry.size());
        m_Carry.clear();
        m_Starved = false;
        while (got < want)
        {
            size_t done = 0;
            int r = mpg123_read(m_Handle, static_cast<unsigned char*>(destination) + got, want - got, &done);
            // Added before the status is examined, since bytes can arrive together with a status
            // other than MPG123_OK.
            got += done;
            if (r == MPG123_NEW_FORMAT)
                continue;
            if (m_Feed && r == MPG123_NEED_MORE)
            {
                if (FeedMore())
                    continue;
                // The source knows whether it paused or ended; passing that on lets the caller
                // tell a short read from the last one.
                m_Starved = m_Source->Starved();
                break;
            }
            if (r != MPG123_OK || done == 0)
                break;
        }
        // A fed decoder may stop mid-frame when its bytes run out; the part waits for the rest.
        size_t whole = got / frameBytes * frameBytes;
        const auto* bytes = static_cast<const uint8_t*>(destination);
        // With 4-byte frames, 4610 decoded bytes give a whole of 4608, or 1152 frames, and 2 bytes
        // wait here.
        m_Carry.assign(bytes + whole, bytes + got);
        m_FramesOut += whole / frameBytes;
        return whole / frameBytes;
    }
    // In feed mode the carry is kept, because it holds the first bytes of the very frame being
    // accepted. Otherwise it belongs to the old position and is dropped.
    bool Seek(uint64_t frame) override
    {
        // Fed from a source that cannot seek: only where it already is.
        if (m_Feed)
            return frame == m_FramesOut;
        m_Carry.clear();
        if (mpg123_seek(m_Handle, off_t(frame), SEEK_SET) < 0)
            return false;
        m_FramesOut = frame;
        return true;
    }
    bool Starved() const override { return m_Starved; }

private:
    // A source that cannot seek (a download played while it arrives) is fed to libmpg123 as
    // its bytes come, so a pause in them is "more needed" rather than the end of the stream.
    Result OpenFeed()
    {
        m_Feed = true;
        if (mpg123_open_feed(m_Handle) != MPG123_OK)
            return kErrInternal;
        long rate = 0;
        int channels = 0, encoding = 0;
        for (;;)
        {
            // Feeds one block at a time until a frame header has been found. Reading starts where
            // the source stands, so it must already be rewound.
            int r = mpg123_getformat(m_Handle, &rate, &channels, &encoding);
            if (r == MPG123_OK)
                break;
            if (r != MPG123_NEED_MORE)
                return kErrFormat;
            if (!FeedMore())
                return kErrFileBad;
        }
        if (!ValidLayout(channels, int(rate)))
            return kErrFormat;
        mpg123_format_none(m_Handle);
        mpg123_format(m_Handle, rate, channels, MPG123_ENC_SIGNED_16);
        info = {kTypeMPEG, kFormatPCM16, channels, int(rate), 0};
        return kOK;
    }
    // False both when the source has no bytes and when libmpg123 refuses them. mpg123_feed copies
    // its input, so a stack buffer will do.
    bool FeedMore()
    {
        uint8_t buffer[16384];
        size_t n = m_Source->Read(buffer, sizeof buffer);
        return n > 0 && mpg123_feed(m_Handle, buffer, n) == MPG123_OK;
    }

    std::unique_ptr<ByteSource> m_Source;
    mpg123_handle* m_Handle = nullptr;
    bool m_Feed = false;
    bool m_Starved = false;
    uint64_t m_FramesOut = 0;
    std::vector<uint8_t> m_Carry;
};

// An ID3 tag settles it; otherwise any offset may hold eleven set sync bits with a layer field
// other than the reserved 0. FF FB passes, as FB & 06 is 02; FF F1, an AAC ADTS start, fails, as
// F1 & 06 is 0.
bool LooksLikeMpeg(const uint8_t* p, size_t n)
{
    if (n >= 3 && !std::memcmp(p, "ID3", 3))
        return true;
    for (size_t i = 0; i + 1 < n; ++i)
        if (p[i] == 0xFF && (p[i + 1] & 0xE0) == 0xE0 && (p[i + 1] & 0x06) != 0)
            return true;
    return false;
}
} // namespace

// 0 marks a format without a fixed PCM sample size; OpenDecoder refuses raw data on it.
int BytesPerSample(int format)
{
    switch (format)
    {
    case kFormatPCM8: return 1;
    case kFormatPCM16: return 2;
    case kFormatPCM24: return 3;
    case kFormatPCM32:
    case kFormatPCMFloat: return 4;
    default: return 0;
    }
}

std::unique_ptr<ByteSource> MakeMemorySource(const uint8_t* data, size_t size, bool copy)
{
    return std::make_unique<MemorySource>(data, size, copy);
}

// A length of 0 means up to the end of the file. In a 1000-byte file, offset 200 with length 0
// gives 800 bytes, while length 900 is refused. Failures close the FILE here, as no FileSource
// owns it yet.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, uint64_t offset, uint64_t length, Result* result)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        *result = kErrFileNotFound;
        return nullptr;
    }
    std::fseek(f, 0, SEEK_END);
    long end = std::ftell(f);
    if (end < 0 || offset > uint64_t(end))
    {
        std::fclose(f);
        *result = kErrFileBad;
        return nullptr;
    }
    uint64_t available = uint64_t(end) - offset;
    if (length == 0)
        length = available;
    if (length > available)
    {
        std::fclose(f);
        *result = kErrFileBad;
        return nullptr;
    }
    *result = kOK;
    return std::make_unique<FileSource>(f, offset, length);
}

std::unique_ptr<ByteSource> OpenCallbackSource(const char* name, const CreateSoundExInfo& info, Result* result)
{
    if (!info.userOpen || !info.userRead)
    {
        *result = kErrInvalidParam;
        return nullptr;
    }
    unsigned size = 0;
    void* handle = nullptr;
    // userOpen may replace this local pointer. The new value goes into the stored copy, so the
    // later callbacks receive it and the caller's info stays unchanged.
    void* userData = info.userData;
    *result = info.userOpen(name, 0, &size, &handle, &userData);
    if (*result != kOK)
        return nullptr;
    CreateSoundExInfo copy = info;
    copy.userData = userData;
    return std::make_unique<CallbackSource>(copy, handle, size);
}

// Takes ownership of source even when it fails. Raw data relies on rawInfo for its layout;
// otherwise the leading bytes decide, and suggestedType is a hint except for the types refused
// below.
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, int suggestedType, bool raw, const CreateSoundExInfo* rawInfo, Result* result)
{
    if (raw)
    {
        if (!rawInfo || BytesPerSample(rawInfo->format) == 0 || !ValidLayout(rawInfo->numChannels, rawInfo->defaultFrequency))
        {
            *result = kErrInvalidParam;
            return nullptr;
        }
        uint64_t size = source->Size();
        // Makes the frame count huge, so reading goes on until the source runs dry. Half the
        // 64-bit range leaves room for adding to positions.
        if (size == ByteSource::kUnknownSize)
            size = ~uint64_t(0) / 2;
        auto d = std::make_unique<PCMDecoder>(std::move(source), 0, size, false, false);
        d->info = {kTypeRaw, rawInfo->format, rawInfo->numChannels, rawInfo->defaultFrequency, 0};
        d->Finish();
        *result = kOK;
        return d;
    }
    switch (suggestedType)
    {
    case kTypeGCADPCM:
    case kTypeXMA:
    case kTypeIT:
    case kTypeMOD:
    case kTypeS3M:
    case kTypeXM:
        *result = kErrFormat;
        return nullptr;
    default:
        break;
    }
    uint8_t head[64] = {};
    source->Seek(0);
    size_t headBytes = source->Read(head, sizeof head);
    // OpenFeed depends on this rewind. A callback source that cannot seek manages it too, from its
    // kept head.
    source->Seek(0);
    bool mpegFirst = suggestedType == kTypeMPEG || suggestedType == kTypeAudioQueue;
    {
        // Signatures come before the MPEG guess, which sample data can fool: a WAV with a 44-byte
        // header leaves 20 bytes of samples in head, and a 16-bit -1 is FF FF, which looks like a
        // sync.
        if (headBytes >= 12 && !std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WAVE", 4))
            return OpenWav(std::move(source), result);
        if (headBytes >= 12 && !std::memcmp(head, "FORM", 4))
            return OpenAiff(std::move(source), result);
        if (headBytes >= 4 && !std::memcmp(head, "OggS", 4))
        {
            auto d = std::make_unique<OggDecoder>(std::move(source));
            *result = d->Open();
            return *result == kOK ? std::move(d) : nullptr;
        }
    }
    if (mpegFirst || LooksLikeMpeg(head, headBytes))
    {
        auto d = std::make_unique<MpegDecoder>(std::move(source));
        *result = d->Open();
        if (*result == kOK)
            return d;
        // With an MPEG type suggested, a failed open becomes kErrFormat whatever its cause;
        // otherwise the result from Open stands.
        if (mpegFirst)
            *result = kErrFormat;
        return nullptr;
    }
    *result = kErrFormat;
    return nullptr;
}
} // namespace AudioKit
