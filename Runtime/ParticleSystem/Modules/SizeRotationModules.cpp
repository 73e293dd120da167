/*
 * Turns a particle's normalised age or speed into a factor on its drawn size, an addition to its
 * angular speed or angle, or a position in a texture sheet. The size and rotation updates work on
 * top of the values already in their arrays, while the sheet update overwrites its output. Random
 * blends come from the particle's own seed plus a constant per use, so no draw is stored and a
 * particle gets the same one in each call. The speed-driven updates divide by the width of their
 * range, so CheckConsistency has to run after a range is edited.
 */
#include "Runtime/ParticleSystem/Modules/SizeRotationModules.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// Added to a particle's seed, with unsigned wrap-around, to give each use its own draw. Two uses
// with the same constant would blend in step, and changing a constant changes the look of existing
// effects.
constexpr uint32_t kSizeStream = 0x8D2C8431u;
constexpr uint32_t kSizeBySpeedStream = 0xF3857F6Fu;
constexpr uint32_t kRotationStream = 0x6AED452Eu;
constexpr uint32_t kRotationBySpeedStream = 0xDEC4AEA1u;
constexpr uint32_t kFrameStream = 0x13740583u;
constexpr uint32_t kRowStream = 0xAF502044u;

// The normalised speed s k + b of particle i, limited to [0, 1].
float NormalizedSpeed(const ParticleSystemParticles& particles, size_t i, float k, float b)
{
    // The curve-driven animatedVelocity counts toward the speed, so the velocity modules have to
    // run before this reads it for their effect to show.
    const float t = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]) * k + b;
    // Both comparisons fail for NaN, so a NaN speed ends as 0 and does not reach the curve.
    return t > 1.0f ? 1.0f : (t >= 0.0f ? t : 0.0f);
}

// The module curve's value at t: a draw only when the path blends two curves or constants
// (the other paths do not read it).
float CurveValue(MinMaxCurve& curve, float t, uint32_t seedPlusStream)
{
    if (curve.minMaxState == kMinMaxCurveScalar)
        return curve.scalar;
    return EvaluateModuleCurve(curve, t, curve.IsTwoCurveOrTwoConstantMode() ? ParticleRandom01(seedPlusStream) : 1.0f);
}

// Modules driven by age pass a null range, and then no "range" field is transferred.
template <typename TransferFunction>
void TransferCurveAndRange(TransferFunction& transfer, MinMaxCurve& curve, Vector2f* range)
{
    transfer.Transfer(curve, "curve");
    if (range)
        transfer.Transfer(*range, "range");
}
} // namespace

// ---- Size -------------------------------------------------------------------------------

template <typename TransferFunction>
void SizeModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    TransferCurveAndRange(transfer, curve, nullptr);
}
// The body of Transfer is visible only in this .cpp, so the instantiations that other code links
// against have to be made here.
QUARN_INSTANTIATE_TRANSFERS(SizeModule)

void SizeModule::Update(const ParticleSystemParticles& particles, float* renderSizes, size_t from, size_t to)
{
    if (curve.minMaxState == kMinMaxCurveCurve && curve.isOptimized)
    {
        // The usual case, one curve in its fast form, without the per-particle mode checks.
        // Both segments' values and a choice, over the whole block: vector steps again.
        const OptimizedPolynomialCurve fast = curve.optMaxCurve;
        // Coefficients run from the cubic term at index 0 to the constant at index 3. The second
        // segment is a polynomial in the time since the split, hence u = t - split below.
        const float* a = fast.segments[0];
        const float* b = fast.segments[1];
        const float split = fast.timeValue;
        float ages[kParticleBlock], scales[kParticleBlock];
        for (size_t first = from; first < to; first += kParticleBlock)
        {
            // The last block may be short: n is what remains up to `to`.
            const size_t n = std::min(kParticleBlock, to - first);
            ParticleNormalizedAges(particles, first, n, ages);
            for (size_t k = 0; k < kParticleBlock; ++k)
            {
                const float t = ages[k], u = t - split;
                const float inFirst = a[3] + t * (a[2] + t * (a[1] + t * a[0]));
                const float inSecond = b[3] + u * (b[2] + u * (b[1] + u * b[0]));
                // The choices as bit masks, which the vector steps take (a float choice kept them
                // scalar); a value below 0 counts as 0.
                const uint32_t second = 0u - uint32_t(t > split);
                // A true comparison gives a mask of all ones and a false one gives 0, so exactly
                // one segment's bits survive. At t equal to split the first segment is taken.
                const uint32_t bits = (std::bit_cast<uint32_t>(inSecond) & second) | (std::bit_cast<uint32_t>(inFirst) & ~second);
                // Clearing all bits of a negative value leaves +0.0, the same floor that std::max
                // gives in the general loop below.
                const uint32_t negative = 0u - uint32_t(std::bit_cast<float>(bits) < 0.0f);
                scales[k] = std::bit_cast<float>(bits & ~negative);
            }
            // Only the first n results are written back, so sizes at `to` and beyond stay
            // untouched.
            for (size_t k = 0; k < n; ++k)
                renderSizes[first + k] *= scales[k];
        }
        return;
    }
    // Constants, two-curve modes and curves without a fast form end up here. The floor at 0 keeps
    // a curve that dips below zero from turning a size negative.
    for (size_t i = from; i < to; ++i)
        renderSizes[i] *= std::max(CurveValue(curve, ParticleNormalizedAge(particles, i), particles.randomSeed[i] + kSizeStream), 0.0f);
}

template <typename TransferFunction>
void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    TransferCurveAndRange(transfer, curve, &range);
}
QUARN_INSTANTIATE_TRANSFERS(SizeBySpeedModule)

void SizeBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* renderSizes, size_t from, size_t to)
{
    // Maps range.x to 0 and range.y to 1. With range (2, 6), k is 0.25 and b is -0.5, so a speed
    // of 5 reads the curve at 0.75.
    const float k = 1.0f / (range.y - range.x);
    const float b = -range.x * k;
    for (size_t i = from; i < to; ++i)
        renderSizes[i] *= std::max(CurveValue(curve, NormalizedSpeed(particles, i, k, b), particles.randomSeed[i] + kSizeBySpeedStream), 0.0f);
}

// ---- Rotation ---------------------------------------------------------------------------

template <typename TransferFunction>
void RotationModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    TransferCurveAndRange(transfer, curve, nullptr);
}
QUARN_INSTANTIATE_TRANSFERS(RotationModule)

void RotationModule::Update(const ParticleSystemInitialState&, const ParticleSystemState&, ParticleSystemParticles& particles, size_t from,
                            size_t to)
{
    // Without this flag the rotationalSpeed array is left alone.
    if (!particles.usesRotationalSpeed)
        return;
    for (size_t i = from; i < to; ++i)
        particles.rotationalSpeed[i] += CurveValue(curve, ParticleNormalizedAge(particles, i), particles.randomSeed[i] + kRotationStream);
}

// Finds the angle directly from the age instead of summing steps. The curve is integrated over
// normalised age, so the result is multiplied by the lifetime to get back to seconds: a curve
// constant at 2, a lifetime of 4 and t = 0.5 give an integral of 1 and a turn of 4, the same as 2
// per second for 2 seconds.
void RotationModule::UpdateProcedural(const ParticleSystemState&, ParticleSystemParticles& particles)
{
    // Integrate changes a curve in place, so it works on copies and the module's own curves stay
    // usable by Update.
    OptimizedPolynomialCurve fastMax = curve.optMaxCurve, fastMin = curve.optMinCurve;
    PolynomialCurve polyMax, polyMin;
    if (curve.isOptimized)
    {
        fastMax.Integrate();
        fastMin.Integrate();
    }
    else
    {
        curve.BuildPolynomialCurves(polyMax, polyMin);
        polyMax.Integrate();
        polyMin.Integrate();
    }
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const float t = ParticleNormalizedAge(particles, i);
        // The same seed and stream as in Update, so a particle keeps its blend between the minimum
        // and maximum curve whichever way it is computed.
        const float r = ParticleRandom01(particles.randomSeed[i] + kRotationStream);
        const float integral = curve.isOptimized ? (1.0f - r) * fastMin.EvaluateIntegrated(t) + r * fastMax.EvaluateIntegrated(t)
                                                 : (1.0f - r) * polyMin.EvaluateIntegrated(t) + r * polyMax.EvaluateIntegrated(t);
        particles.rotation[i] += particles.startLifetime[i] * integral;
    }
}

template <typename TransferFunction>
void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    TransferCurveAndRange(transfer, curve, &range);
}
QUARN_INSTANTIATE_TRANSFERS(RotationBySpeedModule)

void RotationBySpeedModule::CheckConsistency() { range.y = std::max(range.y, range.x + 0.001f); }

void RotationBySpeedModule::Update(const ParticleSystemInitialState&, const ParticleSystemState&, ParticleSystemParticles& particles,
                                   size_t from, size_t to)
{
    if (!particles.usesRotationalSpeed)
        return;
    // The same mapping of the range onto [0, 1] as in SizeBySpeedModule::Update.
    const float k = 1.0f / (range.y - range.x);
    const float b = -range.x * k;
    for (size_t i = from; i < to; ++i)
        particles.rotationalSpeed[i] += CurveValue(curve, NormalizedSpeed(particles, i, k, b), particles.randomSeed[i] + kRotationBySpeedStream);
}

// ---- Texture sheet ----------------------------------------------------------------------

template <typename TransferFunction>
void UVModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(frameOverTime, "frameOverTime");
    transfer.Transfer(tilesX, "tilesX");
    transfer.Transfer(tilesY, "tilesY");
    transfer.Transfer(animationType, "animationType");
    transfer.Transfer(rowIndex, "rowIndex");
    transfer.Transfer(cycles, "cycles");
    transfer.Transfer(randomRow, "randomRow");
    transfer.Align();
}
QUARN_INSTANTIATE_TRANSFERS(UVModule)

void UVModule::CheckConsistency()
{
    animationType = std::clamp<int32_t>(animationType, kWholeSheet, kSingleRow);
    // The tile counts are fixed before rowIndex, whose upper limit is tilesY - 1: with tilesY at 0
    // that limit would be -1, below the lower one, which std::clamp does not allow. Update also
    // divides by tilesY.
    tilesX = std::max<int32_t>(tilesX, 1);
    tilesY = std::max<int32_t>(tilesY, 1);
    // Truncated toward zero; NaN and anything below 1 become 1, and values past any count of
    // whole cycles a particle could show are kept as they are.
    cycles = cycles >= 1.0f ? std::trunc(cycles) : 1.0f;
    rowIndex = std::clamp<int32_t>(rowIndex, 0, tilesY - 1);
    // Written as comparisons so that NaN becomes 0.
    frameOverTime.scalar = frameOverTime.scalar > 1.0f ? 1.0f : (frameOverTime.scalar >= 0.0f ? frameOverTime.scalar : 0.0f);
    // Comes after the scalar has been limited, so the curves are not built from an out-of-range
    // value.
    frameOverTime.BuildCurves();
}

void UVModule::Update(const ParticleSystemParticles& particles, float* sheetPositions, size_t from, size_t to)
{
    if (animationType != kWholeSheet && animationType != kSingleRow)
        return;
    for (size_t i = from; i < to; ++i)
    {
        const float t = ParticleNormalizedAge(particles, i);
        const float f = cycles * frameOverTime.Evaluate(t, ParticleRandom01(particles.randomSeed[i] + kFrameStream));
        // Drops the completed cycles: 3 cycles with the curve at 0.5 give f = 1.5 and a fraction
        // of 0.5. A whole f gives 0, the start of the sheet or row.
        const float fraction = f - std::floor(f);
        if (animationType == kWholeSheet)
            sheetPositions[i] = fraction;
        else
        {
            // The random row depends only on the seed, so a particle stays in one row for its
            // whole life.
            const float row = randomRow ? std::floor(float(tilesY) * ParticleRandom01(particles.randomSeed[i] + kRowStream)) : float(rowIndex);
            // Rows are stacked in one [0, 1) scale: row 2 of 4 with a fraction of 0.5 gives 2.5 /
            // 4 = 0.625.
            sheetPositions[i] = (row + fraction) / float(tilesY);
        }
    }
}
