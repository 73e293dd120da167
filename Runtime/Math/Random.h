// The engine's pseudo-random stream: a xorshift generator over four 32-bit words. One global
// stream (GetScriptingRand) serves the engine and every script, and replayed game rules
// depend on its exact sequence: all arithmetic is on unsigned 32-bit words, the float
// results are computed in float. Main thread only; the global stream has no lock.
#pragma once

#include <bit>
#include <cstdint>

class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    // x = seed, then each following word is 1812433253 * previous + 1. (Inline with the two
    // below: particle updates draw several values per particle.)
    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    // One xorshift step; the new last word.
    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // The low 23 bits of the next word times 1/8388607 rounded to float: 0 and 1 both possible.
    float GetFloat()
    {
        // 1 / 8388607 rounded to float, so that the largest 23-bit value gives exactly 1.
        constexpr float kInverseMax = std::bit_cast<float>(0x34000001u);
        return static_cast<float>(Get() & 0x7FFFFFu) * kInverseMax;
    }
    // min * t + max * (1 - t) for the next GetFloat t, in float.
    float Range(float min, float max);
    // min + word mod (max - min) when min < max; min - word mod (min - max) when min > max;
    // min when they are equal, without drawing.
    int32_t RandomRangeInt(int32_t min, int32_t max);

    void GetState(uint32_t out[4]) const;

private:
    uint32_t x = 0, y = 0, z = 0, w = 0;
};

// The stream shared by the engine and the scripts, seeded from the calendar clock when the
// program starts, so each run draws differently until a seed is set.
Rand& GetScriptingRand();
