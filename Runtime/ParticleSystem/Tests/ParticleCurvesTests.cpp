/*
 * Exercises particle curves, their polynomial forms, the cubic solver, the random helpers and
 * colour gradients against values worked out by hand. Keyframes become an AnimationCurve, which
 * Build turns into polynomial segments with the scalar multiplied in. Integrate or DoubleIntegrate
 * then rewrites those segments in place, and the Evaluate variant of the same name must follow.
 * MinMaxCurve sits on top and picks the keyed or the polynomial path through isOptimized, so
 * several tests run both and expect one answer.
 */
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
AnimationCurve Curve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve c;
    std::vector<Keyframe> k(keys);
    c.Assign(k.data(), k.data() + k.size());
    return c;
}

// Slopes default to 0, so a span between equal values is constant and one between different values
// eases in and out instead of running straight.
Keyframe Key(float time, float value, float in = 0.0f, float out = 0.0f)
{
    Keyframe k(time, value);
    k.inSlope = in;
    k.outSlope = out;
    return k;
}

// The straight line 0 -> 1 over [0, 1].
AnimationCurve Ramp() { return Curve({Key(0, 0, 1, 1), Key(1, 1, 1, 1)}); }
} // namespace

TEST(ParticleCurves, EachModeEvaluatesItsOwnSource)
{
    struct Case
    {
        const char* what;
        int16_t mode;
        bool optimized;
        float t, r, expected;
    };
    const Case cases[] = {
        {"scalar ignores curves and random", kMinMaxCurveScalar, true, 0.5f, 0.3f, 2.0f},
        {"curve, optimised: max curve x scalar, r plays no part", kMinMaxCurveCurve, true, 0.25f, 0.0f, 0.5f},
        {"curve, keyed", kMinMaxCurveCurve, false, 0.25f, 0.7f, 0.5f},
        {"two curves, optimised", kMinMaxCurveTwoCurves, true, 0.5f, 0.25f, 0.25f * 1.0f + 0.75f * 6.0f},
        {"two curves, keyed", kMinMaxCurveTwoCurves, false, 0.5f, 0.25f, 0.25f * 1.0f + 0.75f * 6.0f},
        {"two constants use the first keys only", kMinMaxCurveTwoConstants, false, 0.9f, 0.5f, 0.5f * 0.0f + 0.5f * 6.0f},
    };
    for (const Case& c : cases)
    {
        // The scalar 2 multiplies both curves. At t = 0.5 the ramp gives 0.5 x 2 = 1 and the
        // constant minimum 3 x 2 = 6; r weights the maximum and 1 - r the minimum, so r = 0.25
        // yields 0.25 + 4.5 = 4.75.
        MinMaxCurve curve(2.0f);
        curve.maxCurve = Ramp();
        curve.minCurve = Curve({Key(0, 3), Key(1, 3)});
        curve.minMaxState = c.mode;
        // BuildCurves runs after scalar, curves and mode are in place, and the && skips it for the
        // keyed cases. Its result becomes the flag, so the polynomial path is chosen only after a
        // successful build.
        curve.isOptimized = c.optimized && curve.BuildCurves();
        EXPECT_NEAR(curve.Evaluate(c.t, c.r), c.expected, 1e-5f) << c.what;
    }
}

TEST(ParticleCurves, AFreshCurveIsNotOptimisedButEvaluatesToOneEitherWay)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurveCurve;
    EXPECT_FALSE(curve.isOptimized);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.4f, 0.2f), 1.0f);
    curve.isOptimized = curve.BuildCurves();
    EXPECT_TRUE(curve.isOptimized);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.4f, 0.2f), 1.0f);
}

TEST(ParticleCurves, TheFastFormSplitsAtTheMiddleKeyAndRefusesCurvesItCannotHold)
{
    // 0 at 0, 3 at 0.3, 3 at 1, with flat tangents: segment 0 holds t <= 0.3.
    OptimizedPolynomialCurve form;
    ASSERT_TRUE(form.Build(Curve({Key(0, 0), Key(0.3f, 3), Key(1, 3)}), 1.0f));
    EXPECT_FLOAT_EQ(form.timeValue, 0.3f);
    EXPECT_NEAR(form.Evaluate(0.3f), 3.0f, 1e-5f) << "the split time belongs to segment 0";
    // Halfway through a span with flat tangents the cubic is at half its rise: 3 x (3 x 0.25 - 2 x
    // 0.125) = 1.5.
    EXPECT_NEAR(form.Evaluate(0.15f), 1.5f, 1e-5f);
    EXPECT_NEAR(form.Evaluate(0.65f), 3.0f, 1e-5f);

    struct Refused
    {
        const char* what;
        AnimationCurve curve;
    };
    const Refused refused[] = {
        {"first key at 0.2", Curve({Key(0.2f, 1), Key(1, 1)})},
        {"last key at 0.9", Curve({Key(0, 1), Key(0.9f, 1)})},
        {"four keys", Curve({Key(0, 1), Key(0.2f, 1), Key(0.6f, 1), Key(1, 1)})},
    };
    for (const Refused& r : refused)
    {
        OptimizedPolynomialCurve unchanged;
        // A marker value: a refused Build must leave the form as it was. The fast form has room
        // for two segments, which have to cover 0 to 1 completely.
        unchanged.timeValue = 0.5f;
        EXPECT_FALSE(unchanged.Build(r.curve, 1.0f)) << r.what;
        EXPECT_EQ(unchanged.timeValue, 0.5f) << r.what;
    }
    // A curve whose first key lies at 0.2 gets a leading constant segment in the slow form.
    PolynomialCurve slow;
    ASSERT_TRUE(slow.Build(Curve({Key(0.2f, 4), Key(1, 4)}), 0.5f));
    EXPECT_EQ(slow.segmentCount, 2);
    EXPECT_FLOAT_EQ(slow.times[0], 0.2f);
    // Index 3 is the constant term, already scaled: 4 x 0.5 = 2. times[] holds where each segment
    // ends.
    EXPECT_FLOAT_EQ(slow.segments[0][3], 2.0f);
    // The last key at 1 ends its segment at 1.01, so t = 1 still falls inside it.
    EXPECT_FLOAT_EQ(slow.times[1], 1.01f);
}

// The ramp f(t) = t integrates to t^2 / 2 and twice to t^3 / 6, in both polynomial forms;
// past every segment the slow form answers 1.
TEST(ParticleCurves, IntegralsOfBothFormsAgree)
{
    OptimizedPolynomialCurve fast, fast2;
    ASSERT_TRUE(fast.Build(Ramp(), 2.0f));
    // Copied before Integrate, because integration replaces the coefficients and each form can
    // take only one of the two.
    fast2 = fast;
    fast.Integrate();
    fast2.DoubleIntegrate();
    PolynomialCurve slow, slow2;
    ASSERT_TRUE(slow.Build(Ramp(), 2.0f));
    slow2 = slow;
    slow.Integrate();
    slow2.DoubleIntegrate();
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        // The scalar 2 is built in, so 2 x t^2 / 2 leaves t^2, and below 2 x t^3 / 6 leaves t^3 /
        // 3.
        EXPECT_NEAR(fast.EvaluateIntegrated(t), t * t, 1e-5f) << t;
        EXPECT_NEAR(slow.EvaluateIntegrated(t), t * t, 1e-5f) << t;
        EXPECT_NEAR(fast2.EvaluateDoubleIntegrated(t), t * t * t / 3.0f, 1e-5f) << t;
        EXPECT_NEAR(slow2.EvaluateDoubleIntegrated(t), t * t * t / 3.0f, 1e-5f) << t;
    }
    EXPECT_EQ(slow.EvaluateIntegrated(1.5f), 1.0f);
    EXPECT_EQ(slow2.EvaluateDoubleIntegrated(1.5f), 1.0f);

    // A three-key curve: the double integral carries segment 0's velocity into segment 1.
    const AnimationCurve step = Curve({Key(0, 1), Key(0.5f, 1), Key(1, 1)});
    OptimizedPolynomialCurve split;
    ASSERT_TRUE(split.Build(step, 1.0f));
    split.DoubleIntegrate();
    // A constant 1 reaches velocity 0.5 and position 0.125 at the split. Segment 1 adds 0.5 x 0.5
    // for the carried velocity and 0.125 of its own, which makes 0.5; without the carry the end
    // would be 0.25.
    EXPECT_NEAR(split.velocityValue, 0.5f, 1e-6f);
    EXPECT_NEAR(split.EvaluateDoubleIntegrated(1.0f), 0.5f, 1e-5f);
}

TEST(ParticleCurves, IntegratedRangesAlwaysHoldZero)
{
    MinMaxCurve negative(-1.0f);
    negative.minMaxState = kMinMaxCurveCurve;
    float lo, hi;
    for (bool optimized : {false, true})
    {
        negative.isOptimized = optimized && negative.BuildCurves();
        // The constant -1 integrates to -t, lowest at -1, and twice to -t^2 / 2, lowest at -0.5.
        // Both start from 0, which is therefore the upper bound.
        negative.FindMinMaxIntegrated(lo, hi);
        EXPECT_NEAR(lo, -1.0f, 1e-5f) << optimized;
        EXPECT_EQ(hi, 0.0f) << optimized;
        negative.FindMinMaxDoubleIntegrated(lo, hi);
        EXPECT_NEAR(lo, -0.5f, 1e-5f) << optimized;
        EXPECT_EQ(hi, 0.0f) << optimized;
    }
    // A hump: 0 -> 1 -> 0 has its maximum inside a span.
    MinMaxCurve hump;
    hump.minMaxState = kMinMaxCurveCurve;
    // These slopes give 4t - 4t^2, which peaks at 1 for t = 0.5. Both keys are 0, so looking at
    // key values alone would miss it.
    hump.maxCurve = Curve({Key(0, 0, 4, 4), Key(1, 0, -4, -4)});
    hump.FindMinMax(lo, hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_NEAR(hi, 1.0f, 1e-5f);
    // A negative scalar turns the range around.
    hump.scalar = -2.0f;
    hump.FindMinMax(lo, hi);
    EXPECT_NEAR(lo, -2.0f, 1e-5f);
    EXPECT_EQ(hi, 0.0f);
}

TEST(ParticleCurves, SolveCubicFindsTheRealRoots)
{
    struct Case
    {
        float a, b, c, d;
        std::vector<float> roots;
    };
    const Case cases[] = {
        {1, -6, 11, -6, {1, 2, 3}},   // three real roots (trigonometric form)
        {2, 0, 0, -16, {2}},          // one real root
        {0.00005f, 1, -3, 2, {1, 2}}, // below 1e-4 the cubic term is dropped
        {0, 0, 2, -4, {2}},           // linear
        {0, 0, 0.000001f, 1, {}},     // nothing left
        {0, 1, 0, 1, {}},             // negative discriminant
    };
    for (const Case& c : cases)
    {
        const CubicRoots found = SolveCubic(c.a, c.b, c.c, c.d);
        std::vector<float> roots(found.roots, found.roots + found.count);
        std::sort(roots.begin(), roots.end());
        // Sorting comes first because unique merges neighbours only. Roots closer than 1e-3 count
        // as one, so neither the order nor a repeated root affects the comparison.
        roots.erase(std::unique(roots.begin(), roots.end(), [](float x, float y) { return std::fabs(x - y) < 1e-3f; }), roots.end());
        // Stops the test on a mismatch, since the loop below indexes both lists by the same count.
        ASSERT_EQ(roots.size(), c.roots.size()) << c.a << " " << c.b << " " << c.c << " " << c.d;
        for (size_t i = 0; i < roots.size(); ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-3f);
    }
}

// The arrays of the slow form hold eight segments: a longer curve is refused with an error
// and counts as 0, rather than being written past them.
TEST(ParticleCurves, ACurveOfMoreThanEightSegmentsIsRefused)
{
    std::vector<Keyframe> keys;
    // Eleven keys from 0 to 1 make ten spans, with no constant needed before or after them.
    for (int i = 0; i <= 10; ++i)
        keys.push_back(Key(float(i) / 10.0f, 1.0f));
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    EXPECT_EQ(PolynomialSegmentCount(curve), 10);
    MinMaxCurve minMax;
    minMax.maxCurve = curve;
    minMax.minMaxState = kMinMaxCurveCurve;
    EXPECT_FALSE(minMax.UsesPolynomialSegments());
    PolynomialCurve form;
    LogCapture log;
    EXPECT_FALSE(form.Build(curve, 1.0f));
    EXPECT_TRUE(log.Contains("does not fit"));
    // The refused form can still be integrated and evaluated; it answers 0 here, not the 1 given
    // past the last segment.
    form.Integrate();
    EXPECT_EQ(form.EvaluateIntegrated(0.5f), 0.0f);
    // Exactly eight fits: keys at 0.1 .. 0.8 need one leading and one trailing constant.
    keys.clear();
    // Seven keys, 0.1 to 0.7, make six spans; the constants before 0.1 and after 0.7 bring the
    // count to eight.
    for (int i = 1; i <= 7; ++i)
        keys.push_back(Key(float(i) / 10.0f, 1.0f));
    curve.Assign(keys.data(), keys.data() + keys.size());
    EXPECT_EQ(PolynomialSegmentCount(curve), 8);
    EXPECT_TRUE(form.Build(curve, 1.0f));
}

TEST(ParticleCurves, RandomValuesFollowTheModuleGenerator)
{
    // Seed 0 starts from (0, 1, 0x6C078966, 0x714ACB3F).
    Rand random(0);
    uint32_t state[4];
    random.GetState(state);
    EXPECT_EQ(state[2], 0x6C078966u);
    EXPECT_EQ(state[3], 0x714ACB3Fu);
    EXPECT_EQ(RandomFloatOf(0x7FFFFFu), 1.0f) << "23 set bits give exactly 1";
    // Only the nine bits above the low 23 are set, and they do not reach the float.
    EXPECT_EQ(RandomFloatOf(0xFF800000u), 0.0f);
    EXPECT_EQ(RandomByteOf(0x007F8000u), 0xFF);
    Rand same(1234);
    // The helper equals the first draw of a generator freshly seeded with the same number.
    EXPECT_EQ(ParticleRandom01(1234), same.GetFloat());
    EXPECT_EQ(ParticleRandomByte(77), RandomByteOf(Rand(77).Get()));
}

TEST(ParticleCurves, ColourBlendFloorsEveryChannelForEveryFraction)
{
    // The packed blend against low + floor((high - low) x fraction / 256), channel by channel,
    // for rising, falling and equal channels and every fraction of 0..256.
    Rand random(99);
    for (int pair = 0; pair < 64; ++pair)
    {
        // Pair 0 uses one colour twice to cover equal channels, where every fraction must return
        // that colour.
        const ColorRGBA32 low(random.Get()), high(pair == 0 ? low : ColorRGBA32(random.Get()));
        for (int fraction = 0; fraction <= 256; ++fraction)
        {
            ColorRGBA32 expected;
            for (int c = 0; c < 4; ++c)
            {
                const int delta = int(high[c]) - int(low[c]);
                // Dividing by 256.0 keeps the remainder, so falling channels round down too: from
                // 100 to 99 at fraction 1, floor(-1 / 256) is -1 and gives 99, where integer
                // division would leave 100.
                expected[c] = uint8_t(int(low[c]) + int(std::floor(delta * fraction / 256.0)));
            }
            ASSERT_EQ(BlendColorsByFraction(low, high, fraction), expected) << pair << " " << fraction;
        }
    }
}

TEST(ParticleCurves, GradientModesAndBlends)
{
    MinMaxGradient gradient;
    gradient.minColor = ColorRGBA32(0, 100, 200, 255);
    gradient.maxColor = ColorRGBA32(255, 0, 200, 255);
    gradient.minMaxState = kMinMaxGradientTwoColors;
    EXPECT_EQ(gradient.Evaluate(0.3f, 0), gradient.minColor);
    // One step short of the high colour per channel at byte 255.
    EXPECT_EQ(gradient.Evaluate(0.3f, 255), ColorRGBA32(254, 0, 200, 255));
    // The byte is used as a fraction of 256: red is floor(255 x 128 / 256) = 127 and green 100 -
    // 50 = 50. At 255 the falling green already reaches 0, because -99.6 floors to -100.
    EXPECT_EQ(gradient.Evaluate(0.3f, 128), ColorRGBA32(127, 50, 200, 255));
    gradient.minMaxState = kMinMaxGradientColor;
    EXPECT_EQ(gradient.Evaluate(0.3f, 17), gradient.maxColor);

    // The table of a two-key colour gradient: its ends exactly, the middle blended, NaN at 0.
    GradientNEW keys;
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    keys.SetKeys(colors, 2, alphas, 2);
    OptimizedGradient table;
    OptimizedGradient::Generate(table, keys);
    EXPECT_EQ(EvaluateOptimizedGradient(table, 0.0f), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(EvaluateOptimizedGradient(table, 1.0f), ColorRGBA32(0, 0, 255, 255));
    // Times beyond 1 hold the last colour.
    EXPECT_EQ(EvaluateOptimizedGradient(table, 7.0f), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(EvaluateOptimizedGradient(table, std::nanf("")), ColorRGBA32(255, 0, 0, 255));
    const ColorRGBA32 middle = EvaluateOptimizedGradient(table, 0.5f);
    EXPECT_NEAR(middle.r, 127, 1);
    EXPECT_NEAR(middle.b, 128, 1);
    // Never passed to Generate, so there are no keys to blend and the result is opaque white.
    OptimizedGradient empty;
    EXPECT_EQ(EvaluateOptimizedGradient(empty, 0.5f), ColorRGBA32(255, 255, 255, 255));
}
