#include "Runtime/ParticleSystem/Modules/ColorModules.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
constexpr uint32_t kColorStream = 0x591BC05Cu;
constexpr uint32_t kColorBySpeedStream = 0x40EB95E4u;

constexpr size_t kBlock = kParticleBlock;

// Each byte of colors[k] times (the byte of tints[k] + 1) / 256, for a whole block: a loop of
// fixed length over local arrays, which the compiler turns into vector steps.
void Modulate(ColorRGBA32 (&colors)[kBlock], const ColorRGBA32 (&tints)[kBlock])
{
    uint8_t* bytes = &colors[0].r;
    const uint8_t* by = &tints[0].r;
    for (size_t k = 0; k < kBlock * 4; ++k)
        bytes[k] = uint8_t((uint32_t(bytes[k]) * (uint32_t(by[k]) + 1)) >> 8);
}

// EvaluateOptimizedGradient of a table of two entries at the whole block of times, written for
// vector steps: 32-bit integer work and choices by comparison only. The product of the time
// past the first entry and the reciprocal, shifted by 16, is taken as two halves of the
// reciprocal, which fit 32 bits: (dt x (hi x 65536 + lo)) >> 16 = dt x hi + (dt x lo) >> 16.
void EvaluateTwoEntryGradient(const OptimizedGradient& table, const float (&times)[kBlock], ColorRGBA32 (&tints)[kBlock])
{
    const uint32_t first = table.times[0], last = table.times[1];
    const uint32_t hi = table.reciprocals[1] >> 16, lo = table.reciprocals[1] & 0xFFFFu;
    const uint32_t low = PackedColorWord(table.colors[0]), high = PackedColorWord(table.colors[1]);
    const uint32_t lowEven = low & 0x00FF00FFu, lowOdd = (low >> 8) & 0x00FF00FFu;
    const uint32_t highEven = high & 0x00FF00FFu, highOdd = (high >> 8) & 0x00FF00FFu;
    uint32_t words[kBlock];
    static_assert(sizeof(words) == sizeof(tints));
    // The times clamped to [0, 1] first, in a loop of their own (with the arithmetic after the
    // choices in one loop the compiler keeps it scalar). A NaN fails the first comparison and
    // becomes 0, as in the table's rule; above 1, 1 x 65535 is the rule's 65535.
    float clamped[kBlock];
    for (size_t k = 0; k < kBlock; ++k)
    {
        const float t = times[k];
        const float a = t > 0.0f ? t : 0.0f;
        clamped[k] = a < 1.0f ? a : 1.0f;
    }
    for (size_t k = 0; k < kBlock; ++k)
    {
        uint32_t time = uint32_t(int32_t(clamped[k] * 65535.0f + 0.5f));
        time = time < first ? first : time;
        time = time > last ? last : time;
        const uint32_t dt = time - first;
        uint32_t f = dt * hi + ((dt * lo) >> 16);
        f = f > 256u ? 256u : f;
        const uint32_t even = ((lowEven * (256u - f) + highEven * f) >> 8) & 0x00FF00FFu;
        const uint32_t odd = (lowOdd * (256u - f) + highOdd * f) & 0xFF00FF00u;
        words[k] = even | odd;
    }
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(tints, words, sizeof(words));
    else
        for (size_t k = 0; k < kBlock; ++k)
            tints[k] = ColorFromPackedWord(words[k]);
}

// Tints [from, to) by the gradient at each particle's time, as the colour modules do: a block
// of particles at a time, its times (timesOf(first, n, times)), its tints, then the block
// modulated.
template <typename TimesOf>
void Tint(const MinMaxGradient& gradient, const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to,
          uint32_t stream, TimesOf timesOf)
{
    float times[kBlock] = {};
    OptimizedGradient maxTable, minTable;
    gradient.InitializeOptimized(maxTable, minTable);
    ColorRGBA32 block[kBlock] = {}, tints[kBlock] = {};
    for (size_t first = from; first < to; first += kBlock)
    {
        const size_t n = std::min(kBlock, to - first);
        timesOf(first, n, times);
        // One loop per mode: the one-gradient loop, the usual one, has no random draw nor branch.
        switch (gradient.minMaxState)
        {
        case kMinMaxGradientGradient:
            if (maxTable.count == 2)
                EvaluateTwoEntryGradient(maxTable, times, tints);
            else
                for (size_t k = 0; k < n; ++k)
                    tints[k] = EvaluateOptimizedGradient(maxTable, times[k]);
            break;
        case kMinMaxGradientTwoGradients:
            for (size_t k = 0; k < n; ++k)
            {
                const float t = times[k];
                const uint8_t byte = ParticleRandomByte(particles.randomSeed[first + k] + stream);
                tints[k] = BlendColorsByFraction(EvaluateOptimizedGradient(minTable, t), EvaluateOptimizedGradient(maxTable, t), byte);
            }
            break;
        default:
            for (size_t k = 0; k < n; ++k)
                tints[k] = gradient.Evaluate(times[k], ParticleRandomByte(particles.randomSeed[first + k] + stream));
            break;
        }
        std::memcpy(block, colors + first, n * sizeof(ColorRGBA32));
        Modulate(block, tints);
        std::memcpy(colors + first, block, n * sizeof(ColorRGBA32));
    }
}
} // namespace

template <typename TransferFunction>
void ColorModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(gradient, "gradient");
}
QUARN_INSTANTIATE_TRANSFERS(ColorModule)

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* renderColors, size_t from, size_t to) const
{
    Tint(gradient, particles, renderColors, from, to, kColorStream,
         [&particles](size_t first, size_t n, float (&times)[kBlock]) { ParticleNormalizedAges(particles, first, n, times); });
}

template <typename TransferFunction>
void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(gradient, "gradient");
    transfer.Transfer(range, "range"); // a Vector2f node carries 0x200000 by itself
}
QUARN_INSTANTIATE_TRANSFERS(ColorBySpeedModule)

void ColorBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* renderColors, size_t from, size_t to) const
{
    const float scale = 1.0f / (range.y - range.x);
    const float offset = -range.x * scale;
    Tint(gradient, particles, renderColors, from, to, kColorBySpeedStream, [&](size_t first, size_t n, float (&times)[kBlock]) {
        for (size_t k = 0; k < n; ++k)
        {
            const size_t i = first + k;
            const float t = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]) * scale + offset;
            times[k] = t > 1.0f ? 1.0f : (t >= 0.0f ? t : 0.0f);
        }
    });
}
