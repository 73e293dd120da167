/*
 * Computes a 32-bit and a 64-bit hash in the same way: whole words first, then the leftover bytes,
 * then shifts and multiplications that spread the last input over the result. Words are assembled
 * from single bytes, so neither the machine's byte order nor the data's alignment matters.
 */
#include "Runtime/Utilities/MurmurHash.h"

namespace
{
constexpr uint32_t kM32 = 0x5bd1e995u;
constexpr uint64_t kM64 = 0xc6a4a7935bd1e995ull;

inline uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint64_t ReadLE64(const uint8_t* p) { return uint64_t(ReadLE32(p)) | (uint64_t(ReadLE32(p + 4)) << 32); }

inline void Mix32(uint32_t& h, uint32_t k)
{
    k *= kM32;
    k ^= k >> 24;
    k *= kM32;
    h *= kM32;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t h = seed;
    size_t remaining = length;
    while (remaining >= 4)
    {
        Mix32(h, ReadLE32(bytes));
        bytes += 4;
        remaining -= 4;
    }
    uint32_t tail = 0;
    switch (remaining)
    {
    case 3:
        tail ^= uint32_t(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        tail ^= uint32_t(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        tail ^= uint32_t(bytes[0]);
        break;
    default:
        break;
    }
    // Mixed in even when no bytes are left: a zero tail still multiplies h, so skipping it would
    // change results.
    Mix32(h, tail);
    Mix32(h, static_cast<uint32_t>(length));
    h ^= h >> 13;
    h *= kM32;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ (uint64_t(length) * kM64);
    const size_t words = length / 8;
    for (size_t i = 0; i < words; ++i, bytes += 8)
    {
        uint64_t k = ReadLE64(bytes);
        k *= kM64;
        k ^= k >> 47;
        k *= kM64;
        h ^= k;
        h *= kM64;
    }
    const size_t rest = length & 7;
    // Unlike the 32-bit tail, an empty rest adds no step: 16 bytes are two words and nothing more.
    if (rest != 0)
    {
        for (size_t i = 0; i < rest; ++i)
            h ^= uint64_t(bytes[i]) << (8 * i);
        h *= kM64;
    }
    h ^= h >> 47;
    h *= kM64;
    h ^= h >> 47;
    return h;
}
