#include "Runtime/Math/Random.h"

#include <bit>
#include <ctime>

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
