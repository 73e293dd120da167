/*
 * Converts one channel between gamma and linear space: a straight segment near zero, then a power
 * curve, and a plain power above 1.
 */
#include "Runtime/Materials/ColorSpaceConversion.h"

#include <cmath>

float GammaToLinearSpace(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    return std::pow(x, 2.4f);
}

float LinearToGammaSpace(float x)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return x * 12.92f;
    const float y = std::pow(x, 0.41666001f);
    return x <= 1.0f ? 1.055f * y - 0.055f : y;
}
