// The values particle modules tune: MinMaxCurve (a float) and MinMaxGradient (a colour), each
// a constant, a curve over a particle's normalised age (or speed), or a per-particle random
// blend of two constants, curves or gradients. Both keep fast forms beside their keys: a
// two-segment polynomial for evaluation, an eight-segment polynomial for integration, and the
// 16-bit table of a gradient. Evaluation reads only (apart from the keyed curves' segment
// caches, which belong to the owning system's update) and allocates nothing.
//
// Per-particle random values: a use's value is the first output (or the next ones) of the
// module generator seeded with the particle's seed plus a stream offset of that use, so a
// particle draws the same value every frame and each use has its own stream.
#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Random.h"

#include <bit>
#include <cstdint>

// A generator output as a random float in [0, 1] with both ends reachable, as Rand::GetFloat.
inline float RandomFloatOf(uint32_t output) { return float(output & 0x7FFFFFu) * (1.0f / 8388607.0f); }

// The first random value of a stream, in [0, 1] with both ends reachable.
inline float ParticleRandom01(uint32_t seedPlusOffset)
{
    Rand random(seedPlusOffset);
    return random.GetFloat();
}

// Bits 15 to 22 of a generator output: the top eight of the 23 bits behind a random float.
inline uint8_t RandomByteOf(uint32_t output) { return uint8_t(output >> 15); }
inline uint8_t ParticleRandomByte(uint32_t seedPlusOffset)
{
    Rand random(seedPlusOffset);
    return RandomByteOf(random.Get());
}

// Real roots of a x^3 + b x^2 + c x + d (Cardano in double precision when |a| >= 1e-4,
// else the quadratic or linear equation); count is 0 to 3.
struct CubicRoots
{
    float roots[3] = {0, 0, 0};
    int count = 0;
};
CubicRoots SolveCubic(float a, float b, float c, float d);

// Two cubic segments: segment 0 covers t <= timeValue at x = t, segment 1 later times at
// x = t - timeValue. A segment's value is d + x (c + x (b + x a)).
struct OptimizedPolynomialCurve
{
    float segments[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    float timeValue = 1.0f;
    float velocityValue = 0.0f; // the integral of segment 0 up to timeValue, after DoubleIntegrate

    // False (the form unchanged) for a curve of more than 3 keys, or of 2 or 3 keys not
    // spanning 0..1 (within 1e-4 at both ends).
    bool Build(const AnimationCurve& curve, float scale);
    // Inline: the size and velocity modules evaluate it for every particle.
    float Evaluate(float t) const
    {
        const float* s = t > timeValue ? segments[1] : segments[0];
        const float x = t > timeValue ? t - timeValue : t;
        return s[3] + x * (s[2] + x * (s[1] + x * s[0]));
    }
    // In place: the coefficients become those of the integral (double integral).
    void Integrate();
    float EvaluateIntegrated(float t) const;
    void DoubleIntegrate();
    float EvaluateDoubleIntegrated(float t) const;
    // Ranges over [0, 1] of the integrated (double-integrated) form; both include 0.
    void FindMinMaxIntegrated(float& outMin, float& outMax) const;
    void FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const;
};

// Up to eight cubic segments over [0, 1]; segment i ends at times[i] (the last used entry is
// 1.01), segment 0 starts at 0, the others where the previous one ends.
struct PolynomialCurve
{
    static constexpr int kMaxSegments = 8;
    float segments[kMaxSegments][4] = {};
    float integrationCache[kMaxSegments] = {};
    float doubleIntegrationCache[kMaxSegments] = {};
    float times[kMaxSegments] = {};
    int segmentCount = 1;

    // A curve needing more than eight segments (see MinMaxCurve::UsesPolynomialSegments) is
    // refused with an error and leaves the zero curve: false.
    bool Build(const AnimationCurve& curve, float scale);
    void Integrate();
    float EvaluateIntegrated(float t) const; // 1 beyond every segment
    void DoubleIntegrate();
    float EvaluateDoubleIntegrated(float t) const;
    void FindMinMaxIntegrated(float& outMin, float& outMax) const;
    void FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const;

    float SegmentStart(int i) const { return i == 0 ? 0.0f : times[i - 1]; }
};

// Segments a curve needs as a PolynomialCurve: keys - 1, plus one when the first key is not at
// 0 and one when the last is not at 1; a curve without keys needs one.
int PolynomialSegmentCount(const AnimationCurve& curve);

enum MinMaxCurveState : int16_t
{
    kMinMaxCurveScalar = 0,
    kMinMaxCurveCurve = 1,
    kMinMaxCurveTwoCurves = 2,
    kMinMaxCurveTwoConstants = 3,
};

struct MinMaxCurve
{
    OptimizedPolynomialCurve optMaxCurve; // maxCurve x scalar
    OptimizedPolynomialCurve optMinCurve; // minCurve x scalar in modes 2 and 3, else maxCurve again
    float scalar = 1.0f;
    int16_t minMaxState = kMinMaxCurveScalar;
    bool isOptimized = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    // maxCurve (0, 1)..(1, 1), minCurve (0, 0)..(1, 0), clamped; the fast forms built but not
    // marked valid (only a stream read does that).
    MinMaxCurve();
    explicit MinMaxCurve(float constant) : MinMaxCurve() { scalar = constant; }

    float Evaluate(float t, float random = 1.0f);
    // Rebuilds both fast forms; true when both could be built.
    bool BuildCurves();
    void FindMinMax(float& outMin, float& outMax) const;
    void FindMinMaxIntegrated(float& outMin, float& outMax) const;
    void FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const;
    bool UsesPolynomialSegments() const;
    void BuildPolynomialCurves(PolynomialCurve& outMax, PolynomialCurve& outMin) const;
    // The value of a mode-3 curve's bounds: the first keys (0 without keys).
    float FirstKeyValue(const AnimationCurve& curve) const { return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f; }
    // Both halves of the blend in the evaluation paths the modules share (see the .cpp).
    bool IsTwoCurveOrTwoConstantMode() const { return minMaxState == kMinMaxCurveTwoCurves || minMaxState == kMinMaxCurveTwoConstants; }

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A module's curve evaluated by the fast paths the modules share: the constant in mode 0; the
// fast forms blended by r (modes 2 and 3) or the maximum form (other modes) when optimised;
// otherwise the keyed curves, blended only in the two-curve mode.
float EvaluateModuleCurve(MinMaxCurve& curve, float t, float r);

enum MinMaxGradientState : int16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
};

// A colour as its packed word (r the lowest byte) and back, as single moves where memory holds
// the word in that order.
inline uint32_t PackedColorWord(ColorRGBA32 c)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::bit_cast<uint32_t>(c);
    else
        return c.GetUInt32();
}
inline ColorRGBA32 ColorFromPackedWord(uint32_t word)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::bit_cast<ColorRGBA32>(word);
    else
        return ColorRGBA32(word);
}

// low + floor((high - low) x fraction / 256) per channel; a fraction of 256 gives high.
inline ColorRGBA32 BlendColorsByFraction(const ColorRGBA32& low, const ColorRGBA32& high, int fraction)
{
    // low + floor((high - low) x fraction / 256) per byte is (low x (256 - fraction) + high x
    // fraction) / 256 exactly; with fraction in [0, 256] each product fits 16 bits, so two bytes
    // blend in one 32-bit multiply. Fractions outside are clamped into it.
    const uint32_t f = uint32_t(fraction < 0 ? 0 : (fraction > 256 ? 256 : fraction));
    const uint32_t l = PackedColorWord(low), h = PackedColorWord(high);
    const uint32_t evenBytes = (((l & 0x00FF00FFu) * (256u - f) + (h & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t oddBytes = (((l >> 8) & 0x00FF00FFu) * (256u - f) + ((h >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return ColorFromPackedWord(evenBytes | oddBytes);
}

// The colour of the table at t (below 0 or NaN as 0, above 1 as 1); white with fewer than
// two keys. Inline: the colour modules evaluate it for every drawn particle.
inline ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& gradient, float t)
{
    if (!(t >= 0.0f))
        t = 0.0f;
    uint32_t time = uint32_t((t > 1.0f ? 65535.0f : t * 65535.0f) + 0.5f);
    const uint32_t count = gradient.count < 16 ? gradient.count : 16;
    if (count < 2)
        return ColorRGBA32(255, 255, 255, 255);
    time = time < gradient.times[0] ? gradient.times[0] : (time > gradient.times[count - 1] ? gradient.times[count - 1] : time);
    for (uint32_t j = 1; j < count; ++j)
    {
        if (gradient.times[j] < time)
            continue;
        const int fraction = int((uint64_t(time - gradient.times[j - 1]) * gradient.reciprocals[j]) >> 16);
        return BlendColorsByFraction(gradient.colors[j - 1], gradient.colors[j], fraction);
    }
    return ColorRGBA32(255, 255, 255, 255);
}

struct MinMaxGradient
{
    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMinMaxGradientColor;

    ColorRGBA32 Evaluate(float t, uint8_t randomByte) const;
    // maxGradient into `outMax`; minGradient into `outMin` only in mode 3.
    void InitializeOptimized(OptimizedGradient& outMax, OptimizedGradient& outMin) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};
