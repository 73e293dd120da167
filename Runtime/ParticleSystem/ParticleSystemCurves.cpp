/*
 * Turns keyed animation curves into cubic segments whose first or second integral can be evaluated
 * and bounded over the times 0 to 1. Build copies the segments with the scale multiplied in.
 * Integrate or DoubleIntegrate then rewrites those coefficients in place, so just one of the two
 * may follow a Build, and only the evaluator and range finder of the same kind fit the result.
 * MinMaxCurve blends between a minimum and a maximum curve; its integrated ranges use the compact
 * two-segment form when isOptimized is set and a temporary PolynomialCurve otherwise. The
 * gradients at the end follow the same minimum and maximum scheme for colours.
 */
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

// ---- SolveCubic -------------------------------------------------------------------------

namespace
{
// b x^2 + c x + d = 0 in single precision.
void SolveQuadratic(float b, float c, float d, CubicRoots& out)
{
    // With b near 0 the formula below would divide by almost nothing, so the equation is solved as
    // c x + d = 0. If c is near 0 too, no root is reported, even for d = 0, where every x would
    // solve it.
    if (std::fabs(b) < 1e-5f)
    {
        if (std::fabs(c) > 1e-5f)
            out.roots[out.count++] = -d / c;
        return;
    }
    const float discriminant = c * c - 4.0f * b * d;
    if (discriminant < 0.0f)
        return;
    const float root = std::sqrt(discriminant);
    // A discriminant of exactly 0 stores the same root twice, which does not matter to a search
    // for extremes. For x^2 - 3x + 2 the discriminant is 1 and the roots come out as 2, then 1.
    out.roots[out.count++] = (-c + root) / (2.0f * b);
    out.roots[out.count++] = (-c - root) / (2.0f * b);
}

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
// first and put back after.
double SignedCubeRoot(double v) { return v < 0.0 ? -std::pow(-v, 1.0 / 3.0) : std::pow(v, 1.0 / 3.0); }
} // namespace

// Finds one real root directly, divides it out and leaves the others to SolveQuadratic, so up to
// three roots come back, in no promised order. For x^3 - 6x^2 + 11x - 6: p = -1, q = 0, y = 1 and
// r = 3; the remaining x^2 - 3x + 2 adds 2 and 1.
CubicRoots SolveCubic(float a, float b, float c, float d)
{
    CubicRoots out;
    // Dividing by a tiny a would inflate the other coefficients, so such a cubic is treated as a
    // quadratic.
    if (std::fabs(a) < 1e-4f)
    {
        SolveQuadratic(b, c, d, out);
        return out;
    }
    // Substituting x = y - B/3 removes the square term and leaves y^3 + p y + q = 0. The terms can
    // nearly cancel each other, hence double precision.
    const double B = double(b) / a, C = double(c) / a, D = double(d) / a;
    const double p = C - B * B / 3.0;
    const double q = 2.0 * B * B * B / 27.0 - B * C / 3.0 + D;
    const double discriminant = q * q / 4.0 + p * p * p / 27.0;
    double y;
    // Not negative means one real root, or repeated ones, and the cube-root formula needs no
    // complex numbers.
    if (discriminant >= 0.0)
    {
        const double s = std::sqrt(discriminant);
        y = SignedCubeRoot(-q / 2.0 + s) + SignedCubeRoot(-q / 2.0 - s);
    }
    else
    {
        // Three real roots (p < 0 here): the trigonometric form gives the largest.
        const double argument = std::clamp(3.0 * q / (2.0 * p) * std::sqrt(-3.0 / p), -1.0, 1.0);
        // Rounding can push the argument slightly past 1 or -1, where acos returns NaN; the clamp
        // above prevents that.
        y = 2.0 * std::sqrt(-p / 3.0) * std::cos(std::acos(argument) / 3.0);
    }
    const float r = float(y - B / 3.0);
    out.roots[out.count++] = r;
    // The remaining quadratic of the division by (x - r).
    SolveQuadratic(a, a * r + b, a * r * r + b * r + c, out);
    return out;
}

// ---- Segment helpers --------------------------------------------------------------------

namespace
{
// Coefficients run from the cube down to the constant, and x is measured from the start of the
// segment, not from time 0.
inline float Horner(const float s[4], float x) { return s[3] + x * (s[2] + x * (s[1] + x * s[0])); }
// The extra factor x raises each power by one, so this is the integral from the segment's start
// only if s was already divided by 4, 3, 2 and 1.
inline float IntegratedAt(const float s[4], float x) { return x * Horner(s, x); }
// Expects s divided by 20, 12, 6 and 2, the factors that two integrations of x^3, x^2, x and 1
// leave behind.
inline float DoubleIntegratedAt(const float s[4], float x) { return x * x * Horner(s, x); }

void SegmentOf(const AnimationCurve& curve, int lhs, int rhs, float out[4])
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, lhs, rhs, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}

void Include(float v, float& lo, float& hi)
{
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

// The extremes of an integrated segment [start, end] of `evaluate`: where the segment's
// pre-integration cubic (a, b, c, d) crosses 0, then the end.
template <typename Evaluate>
void IncludeIntegratedSegment(float a, float b, float c, float d, float start, float end, Evaluate evaluate, float& lo, float& hi)
{
    // An integral can turn only where the curve being integrated is 0. The value at `start` is not
    // included here: it is the end of the segment before, or the 0 the callers begin with.
    const CubicRoots roots = SolveCubic(a, b, c, d);
    for (int k = 0; k < roots.count; ++k)
        if (roots.roots[k] >= 0.0f && start + roots.roots[k] <= end)
            Include(evaluate(start + roots.roots[k]), lo, hi);
    Include(evaluate(end), lo, hi);
}

// Takes the value 0 at time 0 and twenty samples from 0.05 to 1 instead of solving for turning
// points, so the range is that of the samples.
template <typename Evaluate>
void SampleDoubleIntegrated(Evaluate evaluate, float& lo, float& hi)
{
    lo = hi = 0.0f;
    for (int i = 1; i <= 20; ++i)
        Include(evaluate(float(i) * 0.05f), lo, hi);
}
} // namespace

// ---- OptimizedPolynomialCurve -----------------------------------------------------------

bool OptimizedPolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    const int keys = curve.GetKeyCount();
    // Two segments hold at most three keys. Both refusals come before any field is written, so a
    // failed Build leaves the previous contents in place.
    if (keys > 3)
        return false;
    // The two segments must cover 0 to 1 by themselves, as this form has no flat parts before the
    // first key or after the last.
    if (keys >= 2 && (std::fabs(curve.GetKey(0).time) > 1e-4f || std::fabs(curve.GetKey(keys - 1).time - 1.0f) > 1e-4f))
        return false;
    // With the split at 1, times up to 1 never get past the first segment. This stays so unless a
    // middle key moves it.
    timeValue = 1.0f;
    velocityValue = 0.0f;
    for (auto& s : segments)
        std::fill(s, s + 4, 0.0f);
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        // A single key is a constant, whatever its time; the scale is applied here because this
        // path leaves before the loop at the end.
        segments[0][3] = segments[1][3] = scale * curve.GetKey(0).value;
        return true;
    }
    SegmentOf(curve, 0, 1, segments[0]);
    if (keys == 3)
    {
        SegmentOf(curve, 1, 2, segments[1]);
        timeValue = curve.GetKey(1).time;
    }
    else
        std::copy(segments[0], segments[0] + 4, segments[1]);
    for (auto& s : segments)
        for (float& v : s)
            v *= scale;
    return true;
}

void OptimizedPolynomialCurve::Integrate()
{
    // Divides in place, so a second call would divide again. The constant term keeps its value,
    // since its divisor is 1.
    for (auto& s : segments)
    {
        s[0] /= 4.0f;
        s[1] /= 3.0f;
        s[2] /= 2.0f;
    }
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    // Up to timeValue the second term is 0 because its x is 0; beyond it the first term stays at
    // the whole integral of the first segment.
    return IntegratedAt(segments[0], std::min(t, timeValue)) + IntegratedAt(segments[1], std::max(0.0f, t - timeValue));
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    // The first integral at the split has to be taken from the built coefficients, before the loop
    // overwrites them with the twice-integrated ones.
    const float s0[4] = {segments[0][0] / 4.0f, segments[0][1] / 3.0f, segments[0][2] / 2.0f, segments[0][3]};
    velocityValue = IntegratedAt(s0, timeValue);
    for (auto& s : segments)
    {
        s[0] /= 20.0f;
        s[1] /= 12.0f;
        s[2] /= 6.0f;
        s[3] /= 2.0f;
    }
}

float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    // What the first segment accumulated goes on growing linearly after the split. For a constant
    // 2 split at 0.5, velocityValue is 1, and t = 1 gives 0.25 + 0.25 + 1 * 0.5 = 1, the same as 2
    // * t^2 / 2.
    const float inSecond = std::max(0.0f, t - timeValue);
    return DoubleIntegratedAt(segments[0], std::min(t, timeValue)) + DoubleIntegratedAt(segments[1], inSecond) + velocityValue * inSecond;
}

void OptimizedPolynomialCurve::FindMinMaxIntegrated(float& outMin, float& outMax) const
{
    outMin = outMax = 0.0f;
    auto evaluate = [this](float t) { return EvaluateIntegrated(t); };
    const float bounds[3] = {0.0f, timeValue, 1.0f};
    for (int i = 0; i < 2; ++i)
    {
        // With the split at 1 the second segment is empty and its coefficients are a copy or a
        // constant, so it is left out.
        if (bounds[i + 1] <= bounds[i] && i > 0)
            continue;
        const float* s = segments[i];
        // Multiplying by 4, 3 and 2 undoes Integrate and gives back the curve whose zeros are
        // wanted; Integrate must have run before.
        IncludeIntegratedSegment(4.0f * s[0], 3.0f * s[1], 2.0f * s[2], s[3], bounds[i], bounds[i + 1], evaluate, outMin, outMax);
    }
}

void OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const
{
    SampleDoubleIntegrated([this](float t) { return EvaluateDoubleIntegrated(t); }, outMin, outMax);
}

// ---- PolynomialCurve --------------------------------------------------------------------

int PolynomialSegmentCount(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return 1;
    // Keys not exactly at 0 or 1 need a flat segment on that side. Keys at 0.2, 0.5 and 0.8 give 2
    // + 1 + 1 = 4 segments.
    return keys - 1 + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(keys - 1).time != 1.0f ? 1 : 0);
}

bool PolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve();
    times[0] = 1.01f;
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segments[0][3] = scale * curve.GetKey(0).value;
        return true;
    }
    // The arrays hold eight segments; a longer curve would write past them.
    const int needed = PolynomialSegmentCount(curve);
    if (needed > kMaxSegments)
    {
        ErrorString(FormatString("A particle curve of %d segments does not fit the %d of a polynomial curve; it counts as 0.", needed,
                                 kMaxSegments));
        return false;
    }
    int segment = 0;
    // times[i] is the end of segment i, so the flat lead-in ends at the first key. Its value is
    // stored unscaled, as the loop at the end scales every segment.
    if (curve.GetKey(0).time != 0.0f)
    {
        segments[0][3] = curve.GetKey(0).value;
        times[0] = curve.GetKey(0).time;
        segment = 1;
    }
    for (int k = 0; k + 1 < keys; ++k, ++segment)
    {
        SegmentOf(curve, k, k + 1, segments[segment]);
        times[segment] = curve.GetKey(k + 1).time;
    }
    if (curve.GetKey(keys - 1).time != 1.0f)
    {
        segments[segment][3] = curve.GetKey(keys - 1).value;
        ++segment;
    }
    segmentCount = segment;
    // The last end is moved past 1 so that rounding of a time near 1 still finds a segment; this
    // also sets the end of a flat tail, which has none yet.
    times[segmentCount - 1] = 1.01f;
    for (int i = 0; i < segmentCount; ++i)
        for (float& v : segments[i])
            v *= scale;
    return true;
}

void PolynomialCurve::Integrate()
{
    integrationCache[0] = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        float* s = segments[i];
        const float integrated[4] = {s[0] / 4.0f, s[1] / 3.0f, s[2] / 2.0f, s[3]};
        // Each cache entry is the integral up to the start of its segment. For a constant 2 with
        // ends 0.25 and 1.01, integrationCache[1] is 0.5, and t = 0.75 evaluates to 0.5 + 0.5 * 2
        // = 1.5.
        if (i + 1 < segmentCount)
            integrationCache[i + 1] = integrationCache[i] + IntegratedAt(integrated, times[i] - SegmentStart(i));
        s[0] = integrated[0];
        s[1] = integrated[1];
        s[2] = integrated[2];
    }
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    // The ends ascend, so the first one not below t belongs to the segment holding t. A t beyond
    // the last end falls through to the 1 below.
    for (int i = 0; i < segmentCount; ++i)
        if (times[i] >= t)
            return integrationCache[i] + IntegratedAt(segments[i], t - SegmentStart(i));
    return 1.0f;
}

void PolynomialCurve::DoubleIntegrate()
{
    integrationCache[0] = 0.0f;
    // The first integrals at the segment starts are needed as slopes for the second ones, so they
    // are computed while the segments still hold the built coefficients.
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        const float* s = segments[i];
        const float integrated[4] = {s[0] / 4.0f, s[1] / 3.0f, s[2] / 2.0f, s[3]};
        integrationCache[i + 1] = integrationCache[i] + IntegratedAt(integrated, times[i] - SegmentStart(i));
    }
    for (int i = 0; i < segmentCount; ++i)
    {
        segments[i][0] /= 20.0f;
        segments[i][1] /= 12.0f;
        segments[i][2] /= 6.0f;
        segments[i][3] /= 2.0f;
    }
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        const float length = times[i] - SegmentStart(i);
        // Crossing a segment adds its own double integral plus the slope at its start times its
        // length; without the second part the result would jump at each boundary.
        doubleIntegrationCache[i + 1] = doubleIntegrationCache[i] + DoubleIntegratedAt(segments[i], length) + integrationCache[i] * length;
    }
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
        if (times[i] >= t)
        {
            const float x = t - SegmentStart(i);
            return doubleIntegrationCache[i] + integrationCache[i] * x + DoubleIntegratedAt(segments[i], x);
        }
    return 1.0f;
}

void PolynomialCurve::FindMinMaxIntegrated(float& outMin, float& outMax) const
{
    outMin = outMax = 0.0f;
    auto evaluate = [this](float t) { return EvaluateIntegrated(t); };
    for (int i = 0; i < segmentCount; ++i)
    {
        const float* s = segments[i];
        // The last segment reaches 1.01 only so that every time of [0, 1] finds one.
        IncludeIntegratedSegment(4.0f * s[0], 3.0f * s[1], 2.0f * s[2], s[3], SegmentStart(i), std::min(times[i], 1.0f), evaluate, outMin,
                                 outMax);
    }
}

void PolynomialCurve::FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const
{
    SampleDoubleIntegrated([this](float t) { return EvaluateDoubleIntegrated(t); }, outMin, outMax);
}

// ---- MinMaxCurve ------------------------------------------------------------------------

MinMaxCurve::MinMaxCurve()
{
    const Keyframe one[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
    const Keyframe zero[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
    maxCurve.Assign(one, one + 2);
    minCurve.Assign(zero, zero + 2);
    optMaxCurve.Build(maxCurve, 1.0f);
    // The minimum form also comes from the maximum curve, as in BuildCurves for a single curve, so
    // blending the two gives the same value for any random number.
    optMinCurve.Build(maxCurve, 1.0f);
}

float MinMaxCurve::Evaluate(float t, float random)
{
    switch (minMaxState)
    {
    case kMinMaxCurveTwoConstants:
        // Only the first keys count and t is ignored. With keys 2 and 6, scalar 0.5 and random
        // 0.25 the result is 0.75 * 1 + 0.25 * 3 = 1.5.
        return (1.0f - random) * (FirstKeyValue(minCurve) * scalar) + random * (FirstKeyValue(maxCurve) * scalar);
    case kMinMaxCurveScalar: return scalar;
    default: break;
    }
    // The scalar is already inside the optimized forms, so it is not applied again; after a change
    // of scalar or keys they are stale until BuildCurves runs.
    if (isOptimized)
        return (1.0f - random) * optMinCurve.Evaluate(t) + random * optMaxCurve.Evaluate(t);
    const float v = maxCurve.Evaluate(t) * scalar;
    if (minMaxState == kMinMaxCurveTwoCurves)
        return random * v + (1.0f - random) * (minCurve.Evaluate(t) * scalar);
    return v;
}

bool MinMaxCurve::BuildCurves()
{
    // Both forms are built even if the first is refused. The result tells whether both fit;
    // isOptimized is not changed here.
    const bool builtMax = optMaxCurve.Build(maxCurve, scalar);
    const bool builtMin = IsTwoCurveOrTwoConstantMode() ? optMinCurve.Build(minCurve, scalar) : optMinCurve.Build(maxCurve, scalar);
    return builtMax && builtMin;
}

namespace
{
// The value range of a keyed curve: its keys and the turning points of its spans.
void CurveRange(const AnimationCurve& curve, float& lo, float& hi)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    // Only widens lo and hi, so several curves can be gathered into one range; a curve without
    // keys leaves them as they were.
    Include(curve.GetKey(0).value, lo, hi);
    for (int k = 0; k + 1 < keys; ++k)
    {
        float s[4];
        SegmentOf(curve, k, k + 1, s);
        const float start = curve.GetKey(k).time, end = curve.GetKey(k + 1).time;
        float roots[2];
        int count = 0;
        // These are the coefficients of the span's derivative, whose zeros are its turning points.
        // Roots outside the span are dropped, and its end is covered by the next key's value.
        const float qa = 3.0f * s[0], qb = 2.0f * s[1], qc = s[2];
        if (std::fabs(qa) < 1e-5f)
        {
            if (std::fabs(qb) > 1e-5f)
                roots[count++] = -qc / qb;
        }
        else
        {
            const float discriminant = qb * qb - 4.0f * qa * qc;
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                roots[count++] = (-qb + root) / (2.0f * qa);
                roots[count++] = (-qb - root) / (2.0f * qa);
            }
        }
        for (int i = 0; i < count; ++i)
            if (roots[i] >= 0.0f && start + roots[i] < end)
                Include(Horner(s, roots[i]), lo, hi);
        Include(curve.GetKey(k + 1).value, lo, hi);
    }
}

// Both ends ordered: a negative scalar turns the range of the curves around.
void ScaleRange(float scalar, float lo, float hi, float& outMin, float& outMax)
{
    // For example, a scalar of -2 turns the range 1 to 3 into -6 to -2.
    outMin = std::min(scalar * lo, scalar * hi);
    outMax = std::max(scalar * lo, scalar * hi);
}
} // namespace

void MinMaxCurve::FindMinMax(float& outMin, float& outMax) const
{
    float lo = kInfinity, hi = -kInfinity;
    CurveRange(maxCurve, lo, hi);
    if (IsTwoCurveOrTwoConstantMode())
        CurveRange(minCurve, lo, hi);
    // Without any key the range is still inverted. It is returned that way, unscaled, because a
    // scalar of 0 would turn the infinities into NaN and a negative one would make the range look
    // unlimited.
    if (lo > hi)
    {
        outMin = kInfinity;
        outMax = -kInfinity;
        return;
    }
    ScaleRange(scalar, lo, hi, outMin, outMax);
}

namespace
{
// The lowest and highest values of both bounding forms integrated once, or twice.
template <bool Twice, typename Form>
void IntegratedRange(Form maxForm, Form minForm, float& outMin, float& outMax)
{
    // The forms arrive by value because integrating rewrites their coefficients, and the curve's
    // own must survive. A blend of both curves with a fixed random number stays between their two
    // integrals, so the outer limits bound it.
    float lo0, hi0, lo1, hi1;
    if constexpr (Twice)
    {
        maxForm.DoubleIntegrate();
        minForm.DoubleIntegrate();
        maxForm.FindMinMaxDoubleIntegrated(lo0, hi0);
        minForm.FindMinMaxDoubleIntegrated(lo1, hi1);
    }
    else
    {
        maxForm.Integrate();
        minForm.Integrate();
        maxForm.FindMinMaxIntegrated(lo0, hi0);
        minForm.FindMinMaxIntegrated(lo1, hi1);
    }
    outMin = std::min(lo0, lo1);
    outMax = std::max(hi0, hi1);
}

template <bool Twice>
void CurveIntegratedRange(const MinMaxCurve& curve, float& outMin, float& outMax)
{
    if (curve.isOptimized)
    {
        IntegratedRange<Twice>(curve.optMaxCurve, curve.optMinCurve, outMin, outMax);
        return;
    }
    PolynomialCurve maxForm, minForm;
    curve.BuildPolynomialCurves(maxForm, minForm);
    IntegratedRange<Twice>(maxForm, minForm, outMin, outMax);
}
} // namespace

void MinMaxCurve::FindMinMaxIntegrated(float& outMin, float& outMax) const { CurveIntegratedRange<false>(*this, outMin, outMax); }

void MinMaxCurve::FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const { CurveIntegratedRange<true>(*this, outMin, outMax); }

bool MinMaxCurve::UsesPolynomialSegments() const
{
    // True when BuildPolynomialCurves can build both forms without a curve being refused. The
    // minimum curve matters only in the modes where that method reads it.
    if (PolynomialSegmentCount(maxCurve) > PolynomialCurve::kMaxSegments)
        return false;
    return !IsTwoCurveOrTwoConstantMode() || PolynomialSegmentCount(minCurve) <= PolynomialCurve::kMaxSegments;
}

void MinMaxCurve::BuildPolynomialCurves(PolynomialCurve& outMax, PolynomialCurve& outMin) const
{
    outMax.Build(maxCurve, scalar);
    outMin.Build(IsTwoCurveOrTwoConstantMode() ? minCurve : maxCurve, scalar);
}

float EvaluateModuleCurve(MinMaxCurve& curve, float t, float r)
{
    // Differs from Evaluate in reading just the maximum form when there is a single curve, which
    // saves the second evaluation and leaves r unused.
    if (curve.minMaxState == kMinMaxCurveScalar)
        return curve.scalar;
    if (curve.isOptimized)
    {
        if (curve.IsTwoCurveOrTwoConstantMode())
            return (1.0f - r) * curve.optMinCurve.Evaluate(t) + r * curve.optMaxCurve.Evaluate(t);
        return curve.optMaxCurve.Evaluate(t);
    }
    const float v = curve.maxCurve.Evaluate(t) * curve.scalar;
    if (curve.minMaxState == kMinMaxCurveTwoCurves)
        return r * v + (1.0f - r) * (curve.minCurve.Evaluate(t) * curve.scalar);
    return v;
}

// ---- MinMaxGradient ---------------------------------------------------------------------

ColorRGBA32 MinMaxGradient::Evaluate(float t, uint8_t randomByte) const
{
    switch (minMaxState)
    {
    case kMinMaxGradientGradient: return maxGradient.Evaluate(t);
    // Neither colour mode depends on t; the byte alone sets the blend, so a particle that keeps
    // its byte keeps its colour.
    case kMinMaxGradientTwoColors: return BlendColorsByFraction(minColor, maxColor, randomByte);
    case kMinMaxGradientTwoGradients: return BlendColorsByFraction(minGradient.Evaluate(t), maxGradient.Evaluate(t), randomByte);
    default: return maxColor;
    }
}

void MinMaxGradient::InitializeOptimized(OptimizedGradient& outMax, OptimizedGradient& outMin) const
{
    OptimizedGradient::Generate(outMax, maxGradient);
    // In the other modes outMin is left untouched, so callers may read it only for two gradients.
    if (minMaxState == kMinMaxGradientTwoGradients)
        OptimizedGradient::Generate(outMin, minGradient);
}
