// Scalar constants and helpers shared by every math record and operation.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Guard used by normalisations, approximate comparisons, scale classification and the
// look-rotation builder.
inline constexpr float kMathEpsilon = 1e-5f;
inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr float Deg2Rad(float degrees) { return degrees * (kPI / 180.0f); }
inline constexpr float Rad2Deg(float radians) { return radians * (180.0f / kPI); }

inline bool CompareApproximately(float a, float b, float epsilon = kMathEpsilon)
{
    return std::fabs(a - b) < epsilon;
}

inline bool IsFinite(float v) { return std::isfinite(v); }

inline constexpr float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline constexpr float Lerp(float from, float to, float t) { return from + (to - from) * t; }

inline float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// Float in 0..1 to an 8-bit channel: clamped, scaled by 255, plus one half, truncated. NaN gives 0.
inline uint8_t NormalizedToByte(float v)
{
    if (!(v >= 0.0f))
        return 0;
    if (v > 1.0f)
        return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// Float in 0..1 to a 16-bit value the same way (used for gradient key times).
inline uint16_t NormalizedToWord(float v)
{
    if (!(v >= 0.0f))
        return 0;
    if (v > 1.0f)
        return 65535;
    return static_cast<uint16_t>(v * 65535.0f + 0.5f);
}
