// The two small numeric helpers of terrain vegetation: Ken Perlin's improved noise over the
// plane (which sizes and colours detail objects and makes trees flutter), and the four-word
// xorshift generator that places detail objects, reseeded for every sample cell so that a
// cell's objects depend only on where it is. Both are pure and thread-safe per instance.
#pragma once

#include <cstdint>

// Perlin's improved noise (2002) at (|x|, |y|, 0): about -1 to 1.
float PerlinNoise2D(float x, float y);

// Marsaglia's xorshift128.
struct DetailRandom
{
    uint32_t x = 0, y = 0, z = 0, w = 0;

    explicit DetailRandom(uint32_t seed = 0) { Seed(seed); }
    void Seed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t NextWord()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // In [0, 1].
    float NextFloat() { return float(NextWord() & 0x7FFFFFu) * 1.1920930376e-7f; }
};
