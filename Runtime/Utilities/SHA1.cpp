/*
 * Computes the SHA-1 digest of a buffer held whole in memory, and its lowercase hexadecimal text.
 * ComputeSHA1 passes the full 64-byte blocks straight from the input to ProcessBlock, then a
 * padded copy of the tail. Blocks must go in order, because each starts from the state the one
 * before it left.
 */
#include "Runtime/Utilities/SHA1.h"

#include <cstring>

namespace
{
// bits must be 1 to 31: with 0 the right shift would be by 32, which is undefined.
inline uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

void ProcessBlock(uint32_t state[5], const uint8_t block[64])
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 80; ++i)
        w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f, k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const uint32_t t = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = t;
    }
    // Added to the old state, not stored over it, so earlier blocks keep their part in the result.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}
} // namespace

void ComputeSHA1(const void* bytes, size_t length, uint8_t out[20])
{
    uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    size_t left = length;
    while (left >= 64)
    {
        ProcessBlock(state, p);
        p += 64;
        left -= 64;
    }
    // The tail, the 0x80 marker and the bit length fill one or two last blocks.
    uint8_t tail[128] = {};
    std::memcpy(tail, p, left);
    tail[left] = 0x80;
    // left is at most 63. With 55 the marker and the 8 length bytes end exactly at 64; with 56 a
    // second block is needed.
    const size_t tailLength = left + 1 + 8 <= 64 ? 64 : 128;
    const uint64_t bits = uint64_t(length) * 8;
    // Lowest byte last: 3 bytes of input are 24 bits, so tail[63] becomes 24 and the seven before
    // it 0.
    for (int i = 0; i < 8; ++i)
        tail[tailLength - 1 - i] = uint8_t(bits >> (8 * i));
    for (size_t at = 0; at < tailLength; at += 64)
        ProcessBlock(state, tail + at);
    for (int i = 0; i < 5; ++i)
    {
        out[4 * i] = uint8_t(state[i] >> 24);
        out[4 * i + 1] = uint8_t(state[i] >> 16);
        out[4 * i + 2] = uint8_t(state[i] >> 8);
        out[4 * i + 3] = uint8_t(state[i]);
    }
}

std::string SHA1HexString(std::string_view text)
{
    uint8_t digest[20];
    ComputeSHA1(text.data(), text.size(), digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex(40, '0');
    for (int i = 0; i < 20; ++i)
    {
        // High half first: 0xA9 becomes "a9".
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return hex;
}
