#include "Runtime/Utilities/MurmurHash.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// The published verification of these hashes: hash the keys {}, {0}, {0,1} ... {0..254}
// with the seed 256 - length, store each hash little-endian, hash those 256 results with
// seed 0 and take the first four bytes of that as a little-endian value.
template <typename HashFunction>
uint32_t Verification(size_t hashBytes, HashFunction hash)
{
    uint8_t key[256];
    std::vector<uint8_t> hashes(hashBytes * 256);
    for (int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<uint8_t>(i);
        const uint64_t h = hash(key, size_t(i), uint32_t(256 - i));
        for (size_t b = 0; b < hashBytes; ++b)
            hashes[size_t(i) * hashBytes + b] = static_cast<uint8_t>(h >> (8 * b));
    }
    const uint64_t final = hash(hashes.data(), hashes.size(), 0);
    return static_cast<uint32_t>(final);
}
} // namespace

TEST(MurmurHash, MatchesThePublishedVerificationValues)
{
    EXPECT_EQ(Verification(4, [](const void* d, size_t n, uint32_t s) -> uint64_t { return MurmurHash2(d, n, s); }),
              0x7FBD4396u);
    EXPECT_EQ(Verification(8, [](const void* d, size_t n, uint32_t s) -> uint64_t { return MurmurHash64A(d, n, s); }),
              0x1F0D3804u);
}

TEST(MurmurHash, EmptyInputWithSeedZeroIsZero) { EXPECT_EQ(MurmurHash2("", 0, 0), 0u); }

// Every byte position (including the 1-3 and 1-7 byte tails) and the length feed the hash.
TEST(MurmurHash, EveryByteAndTheLengthChangeTheHash)
{
    uint8_t data[23];
    for (size_t i = 0; i < sizeof(data); ++i)
        data[i] = static_cast<uint8_t>(i * 37 + 1);
    const uint32_t base32 = MurmurHash2(data, sizeof(data), kPropertyHashSeed);
    const uint64_t base64 = MurmurHash64A(data, sizeof(data), kCollisionCacheHashSeed);
    for (size_t i = 0; i < sizeof(data); ++i)
    {
        data[i] ^= 0x10;
        EXPECT_NE(MurmurHash2(data, sizeof(data), kPropertyHashSeed), base32) << i;
        EXPECT_NE(MurmurHash64A(data, sizeof(data), kCollisionCacheHashSeed), base64) << i;
        data[i] ^= 0x10;
    }
    uint8_t zeros[8] = {};
    for (size_t n = 0; n < 8; ++n)
    {
        EXPECT_NE(MurmurHash2(zeros, n, 1), MurmurHash2(zeros, n + 1, 1)) << n;
        EXPECT_NE(MurmurHash64A(zeros, n, 1), MurmurHash64A(zeros, n + 1, 1)) << n;
    }
}

// The data is read as little-endian words whatever its alignment.
TEST(MurmurHash, UnalignedDataHashesTheSame)
{
    alignas(8) uint8_t buffer[40];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = static_cast<uint8_t>(i);
    uint8_t copy[33];
    std::memcpy(copy, buffer + 3, 31);
    EXPECT_EQ(MurmurHash2(buffer + 3, 31, 5), MurmurHash2(copy, 31, 5));
    EXPECT_EQ(MurmurHash64A(buffer + 3, 31, 5), MurmurHash64A(copy, 31, 5));
}
