// Bytes in as a sound of each kind the kit reads: the whole decode as a sample, as a stream
// and as a compressed sample played through the mixer, then locks at offsets the input picks.
// With the top bit of the second byte set, the bytes come as a stream through file callbacks
// that cannot seek and hand them over a piece per mixed block (a download still arriving).
#include "Platform/AudioKit/AudioKit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <vector>

using namespace AudioKit;

namespace
{
// A download in progress: bytes below arrived can be read, and position does not pass arrived. The
// data is borrowed from the fuzzer's input.
struct Drip
{
    const uint8_t* data;
    size_t size;
    size_t arrived;
    size_t position;
};

Result DripOpen(const char* name, int, unsigned* fileSize, void** handle, void** userData)
{
    // The name is no string but the address of the Drip, cast by FuzzDrippedStream, so it must
    // come back unchanged.
    auto* drip = reinterpret_cast<Drip*>(const_cast<char*>(name));
    if (drip->arrived == 0)
        return kErrNotReady;
    *fileSize = unsigned(drip->size);
    *handle = drip;
    *userData = drip;
    return kOK;
}
Result DripClose(void*, void*) { return kOK; }
Result DripRead(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void*)
{
    auto* drip = static_cast<Drip*>(handle);
    size_t n = drip->arrived > drip->position ? std::min<size_t>(bytes, drip->arrived - drip->position) : 0;
    if (n)
        std::memcpy(buffer, drip->data + drip->position, n);
    drip->position += n;
    *bytesRead = unsigned(n);
    // A short read means the end only once everything has arrived. With 64 of 100 bytes there and
    // position at 60, a request for 16 gets 4 bytes and kErrNotReady.
    if (n < bytes)
        return drip->arrived == drip->size ? kErrFileEOF : kErrNotReady;
    return kOK;
}
// Refusing makes the source fall back on the header bytes it has kept.
Result DripSeek(void*, unsigned, void*) { return kErrFileCouldNotSeek; }

void FuzzDrippedStream(System* system, int type, const uint8_t* bytes, size_t length)
{
    if (length == 0)
        return;
    Drip drip{bytes, length, std::min<size_t>(length, 64), 0};
    CreateSoundExInfo ex;
    // Raw PCM would need kOpenRaw and a format, which this path does not set, so no type is
    // suggested.
    ex.suggestedSoundType = type == kTypeRaw ? 0 : type;
    ex.userOpen = DripOpen;
    ex.userClose = DripClose;
    ex.userRead = DripRead;
    ex.userSeek = DripSeek;
    Sound* sound = nullptr;
    if (system->createSound(reinterpret_cast<const char*>(&drip), kCreateStream | kLoopOff, &ex, &sound) != kOK)
        return;
    Channel* channel = nullptr;
    std::vector<float> out(512 * 2);
    if (system->playSound(-1, sound, false, &channel) == kOK)
        for (int i = 0; i < 64; ++i)
        {
            // Adds 1 to 1021 bytes per block, so the download always advances until complete. A
            // byte of 16 adds 65. Small bytes can leave it unfinished after 64 blocks.
            drip.arrived = std::min(length, drip.arrived + 1 + bytes[size_t(i) % length] * 4u);
            system->mixOnDemand(out.data(), 512);
        }
    // Has to come before drip leaves scope, since the callbacks work on it.
    sound->release();
}
} // namespace

// The first byte picks the type and the second the way of opening; the rest is the sound. 4 and 1
// select kTypeMPEG opened as a stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Built once and shared by later inputs, so each run has to release its own sound.
    static System* system = [] {
        SetDefaultOutput(kOutputOnDemand);
        System* s = nullptr;
        System_Create(&s);
        s->init(8, 0, nullptr);
        return s;
    }();
    static const int kTypes[] = {0, kTypeWAV, kTypeAIFF, kTypeOggVorbis, kTypeMPEG, kTypeAudioQueue, kTypeRaw};
    int type = kTypes[data[0] % 7];
    if (data[1] & 0x80)
    {
        FuzzDrippedStream(system, type, data + 2, size - 2);
        return 0;
    }
    unsigned modes[] = {0u, unsigned(kCreateStream), unsigned(kCreateCompressedSample)};
    unsigned mode = modes[data[1] % 3] | kOpenMemory | kLoopOff;
    const uint8_t* bytes = data + 2;
    size_t length = size - 2;
    if (length == 0)
        return 0;
    CreateSoundExInfo ex;
    ex.length = unsigned(length);
    ex.suggestedSoundType = type;
    if (type == kTypeRaw)
    {
        mode |= kOpenRaw;
        // The second byte also chose the mode, but its remainders by 3 and 5 are independent, so
        // modes and formats mix freely: 7 gives a stream in format 3.
        ex.format = 1 + data[1] % 5;
        ex.numChannels = 1 + data[0] % 3;
        ex.defaultFrequency = 22050;
    }
    Sound* sound = nullptr;
    if (system->createSound(reinterpret_cast<const char*>(bytes), mode, &ex, &sound) != kOK)
        return 0;
    Channel* channel = nullptr;
    std::vector<float> out(2048 * 2);
    if (system->playSound(-1, sound, false, &channel) == kOK)
        for (int i = 0; i < 4; ++i)
            system->mixOnDemand(out.data(), 2048);
    unsigned pcmBytes = 0;
    sound->getLength(&pcmBytes, kUnitPCMBytes);
    for (size_t i = 0; i + 4 <= length && i < 32; i += 4)
    {
        // Up to eight groups of four bytes, each a big-endian offset and length: 01 00 00 10 asks
        // for 16 bytes at 256 if the sound is longer than that. An unknown length leaves the
        // offset at 0 instead of dividing by zero.
        unsigned offset = (unsigned(bytes[i]) << 8 | bytes[i + 1]) % (pcmBytes ? pcmBytes : 1);
        // Not reduced to the sound's length, so a lock may ask for more than remains.
        unsigned len = unsigned(bytes[i + 2]) << 8 | bytes[i + 3];
        void *p1 = nullptr, *p2 = nullptr;
        unsigned l1 = 0, l2 = 0;
        if (sound->lock(offset, len, &p1, &p2, &l1, &l2) == kOK)
        {
            // Volatile keeps the compiler from dropping these accesses, so each byte that lock
            // hands out is really read and written.
            volatile uint8_t* first = static_cast<volatile uint8_t*>(p1);
            volatile uint8_t* second = static_cast<volatile uint8_t*>(p2);
            for (unsigned k = 0; k < l1; ++k)
                first[k] = uint8_t(first[k] ^ 1);
            for (unsigned k = 0; k < l2; ++k)
                second[k] = uint8_t(second[k] ^ 1);
            sound->unlock(p1, p2, l1, l2);
        }
    }
    sound->release();
    return 0;
}
