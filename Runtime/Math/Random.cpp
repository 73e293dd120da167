#include "Runtime/Math/Random.h"

#include <bit>
#include <ctime>

void Rand::SetSeed(uint32_t seed)
{
    x = seed;
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
}

uint32_t Rand::Get()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float Rand::GetFloat()
{
    // 1 / 8388607 rounded to float, so that the largest 23-bit value gives exactly 1.
    constexpr float kInverseMax = std::bit_cast<float>(0x34000001u);
    return static_cast<float>(Get() & 0x7FFFFFu) * kInverseMax;
}

// This file is compiled without contraction: two products and a sum, each rounded to float,
// never one fused multiply-add.
float Rand::Range(float min, float max)
{
    const float t = GetFloat();
    const float fromMin = min * t;
    const float fromMax = max * (1.0f - t);
    return fromMin + fromMax;
}

int32_t Rand::RandomRangeInt(int32_t min, int32_t max)
{
    const uint32_t umin = static_cast<uint32_t>(min);
    const uint32_t umax = static_cast<uint32_t>(max);
    if (min < max)
        return static_cast<int32_t>(umin + Get() % (umax - umin));
    if (min > max)
        return static_cast<int32_t>(umin - Get() % (umin - umax));
    return min;
}

void Rand::GetState(uint32_t out[4]) const
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

Rand& GetScriptingRand()
{
    static Rand rand(static_cast<uint32_t>(std::time(nullptr)));
    return rand;
}
