// The kit's byte sources (memory, a part of a file, the caller's file callbacks) and decoders
// (WAV and AIFF of our own, raw PCM, Ogg Vorbis through libvorbisfile, MPEG through libmpg123).
// Every decoder checks the sizes and counts it reads against what the source holds before it
// uses them, and refuses a file it cannot read whole with kErrFileBad or kErrFormat.
#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace AudioKit
{
class ByteSource
{
public:
    static constexpr uint64_t kUnknownSize = ~uint64_t(0);
    virtual ~ByteSource() = default;
    virtual size_t Read(void* destination, size_t bytes) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Tell() const = 0;
    virtual uint64_t Size() const = 0; // kUnknownSize when the source cannot tell
    // Whether the last read stopped because the bytes have not arrived yet (the caller's read
    // callback answered kErrNotReady): more may come, unlike at the end of the source.
    virtual bool Starved() const { return false; }
    // Whether the source can go back to any position it has passed.
    virtual bool Seekable() { return true; }
};

// `data` must outlive the source unless `copy` is set.
std::unique_ptr<ByteSource> MakeMemorySource(const uint8_t* data, size_t size, bool copy);
// The bytes [offset, offset + length) of a file; length 0 means to the end of the file.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, uint64_t offset, uint64_t length, Result* result);
// Reads through the caller's open, close, read and seek callbacks. A source whose seek callback
// refuses (a download played while it arrives) keeps its first 64 KiB, so decoders can go back
// over the header they sniffed.
std::unique_ptr<ByteSource> OpenCallbackSource(const char* name, const CreateSoundExInfo& info, Result* result);

struct PCMInfo
{
    int type = kTypeUnknown;
    int format = kFormatNone;   // of the frames Read hands out
    int channels = 0;
    int rate = 0;
    uint64_t frames = 0;         // 0 when unknown
};

class Decoder
{
public:
    virtual ~Decoder() = default;
    // Up to `frames` frames in `info.format`, interleaved; answers the frames written (0 at the end).
    virtual size_t Read(void* destination, size_t frames) = 0;
    virtual bool Seek(uint64_t frame) = 0;
    // Whether the last Read came up short only because its source is starved.
    virtual bool Starved() const { return false; }
    PCMInfo info;
};

constexpr int kMaxDecoderChannels = 16;

// Opens the decoder for the source's content. `suggestedType` is tried first; MPEG (13) and
// the audio-queue type (24) are decoded by libmpg123. With `raw` set the bytes are PCM in the
// format, channel count and rate of `rawInfo`. Trackers, GCADPCM and XMA answer kErrFormat.
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, int suggestedType, bool raw, const CreateSoundExInfo* rawInfo, Result* result);
} // namespace AudioKit
