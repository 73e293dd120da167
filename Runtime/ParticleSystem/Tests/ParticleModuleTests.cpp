// The modules on hand-made particles and states: emission counts, velocity clamps, colour and
// size by age and speed, shapes, start values, gravity, forces, wind, rotation, sheets and the
// repairs each module makes to stored values.
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"
#include "Runtime/Terrain/WindRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// n particles at rest at the origin, with lifetime 1 of 1 (age 0).
ParticleSystemParticles MakeParticles(size_t n)
{
    // The optional arrays, such as rotational speed and axis of rotation, are not switched on
    // here; a test that needs one does so itself.
    ParticleSystemParticles p;
    p.array_resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        p.position[i] = p.velocity[i] = p.animatedVelocity[i] = Vector3f::zero;
        p.rotation[i] = 0.0f;
        p.size[i] = 1.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        // Distinct seeds (1, 7920, 15839 and so on) let modules that pick at random by seed treat
        // the particles differently, and still the same on each run.
        p.randomSeed[i] = uint32_t(i * 7919 + 1);
        p.lifetime[i] = p.startLifetime[i] = 1.0f;
    }
    return p;
}

// Runs one emission step and returns the total, bursts included; the steady part is handed out
// separately on request. The state keeps the fraction left over, so a test that wants an
// independent count must pass a fresh one. The velocity matters for emission by distance.
int Emit(EmissionModule& emission, ParticleSystemEmissionState& state, float t0, float t1, float dt, float length, int* continuous = nullptr,
         Vector3f velocity = Vector3f::zero)
{
    int total = 0, steady = 0;
    emission.EmitCount(state, total, steady, velocity, t0, t1, dt, length);
    if (continuous)
        *continuous = steady;
    return total;
}
} // namespace

// ---- Emission ----------------------------------------------------------------------------

TEST(EmissionModule, CountsRateAndBurstsOverTheInterval)
{
    struct Case
    {
        const char* what;
        float rate;
        int bursts;
        float t0, t1, length;
        int total;
    };
    // The step is 0.1 in each case, so a rate of 10 gives 10 x 0.1 = 1 particle even where t1 has
    // wrapped below t0. A burst is 30 particles by default. The interval includes its start and
    // excludes its end. The wrapped interval from 0.95 to 0.05 passes both the burst at 1 and the
    // one at 0, hence 60.
    const Case cases[] = {
        {"rate across the loop end", 10, 0, 0.95f, 0.05f, 1, 1},
        {"a burst at 0 in an interval starting at 0", 0, 1, 0.0f, 0.1f, 1, 30},
        {"a burst at 0 not in an interval ending at 0", 0, 1, 0.9f, 1.0f, 1, 0},
        {"a burst at the loop length fires when the loop wraps", 0, 2, 0.95f, 0.05f, 1, 60},
        {"a burst past the interval does not fire", 0, 2, 0.2f, 0.8f, 1, 0},
        {"NaN times count as 0", 0, 1, std::nanf(""), 0.1f, 1, 30},
    };
    for (const Case& c : cases)
    {
        EmissionModule emission;
        emission.rate.scalar = c.rate;
        emission.m_BurstCount = uint8_t(c.bursts);
        emission.time[0] = 0.0f;
        emission.time[1] = 1.0f;
        ParticleSystemEmissionState state;
        EXPECT_EQ(Emit(emission, state, c.t0, c.t1, 0.1f, c.length), c.total) << c.what;
        // Nothing may be left over: the one particle due by rate is fully used up, and bursts
        // leave no fraction behind.
        EXPECT_NEAR(state.toEmitAccumulator, 0.0f, 1e-5f) << c.what;
    }
    EmissionModule many;
    many.m_BurstCount = 200; // counts as 4
    ParticleSystemEmissionState state;
    EXPECT_EQ(Emit(many, state, 0.0f, 0.1f, 0.1f, 1), 120);
}

TEST(EmissionModule, CarriesFractionsAndSpacesParticles)
{
    EmissionModule emission;
    emission.rate.scalar = 25.0f;
    ParticleSystemEmissionState state;
    int continuous = 0;
    EXPECT_EQ(Emit(emission, state, 0.0f, 0.03f, 0.03f, 5.0f, &continuous), 0); // 0.75
    // 25 x 0.03 = 0.75 of a particle is due, too little to emit, so it is carried. The next step
    // makes it 1.5, emits one and keeps 0.5. Without the carry, a rate below one particle per step
    // would emit nothing at all.
    EXPECT_NEAR(state.toEmitAccumulator, 0.75f, 1e-5f);
    // The spacing between particles, as a part of the step, is the reciprocal of the number due in
    // it: 1 / 0.75.
    EXPECT_NEAR(state.emissionInterval, 1.0f / 0.75f, 1e-4f);
    EXPECT_EQ(Emit(emission, state, 0.03f, 0.06f, 0.03f, 5.0f, &continuous), 1); // 1.5
    EXPECT_EQ(continuous, 1);
    EXPECT_NEAR(state.toEmitAccumulator, 0.5f, 1e-5f);

    // By distance: a resting emitter emits nothing and spaces by 1; a moving one by its speed.
    emission.m_Type = EmissionModule::kEmitByDistance;
    emission.rate.scalar = 2.0f;
    // A new state drops the 0.5 carried from the timed steps, which would otherwise add to the
    // counts by distance.
    state = ParticleSystemEmissionState();
    emission.m_BurstCount = 1;
    EXPECT_EQ(Emit(emission, state, 0.0f, 0.5f, 0.5f, 1.0f), 0) << "no bursts by distance";
    EXPECT_EQ(state.emissionInterval, 1.0f);
    // Speed 4 for 0.5 seconds covers 2 units, and at 2 particles per unit that makes 4.
    EXPECT_EQ(Emit(emission, state, 0.0f, 0.5f, 0.5f, 1.0f, nullptr, Vector3f(0, 4, 0)), 4);

    // A rate too large to count is held, not converted past the integer range.
    emission.m_Type = EmissionModule::kEmitByTime;
    emission.rate.scalar = 3e38f;
    emission.m_BurstCount = 0;
    state = ParticleSystemEmissionState();
    // The product is close to the largest float and far beyond an int, where the conversion would
    // be undefined. The count is held at 2^30 instead.
    EXPECT_EQ(Emit(emission, state, 0.0f, 1.0f, 1.0f, 1.0f), 1 << 30);
}

// ---- Clamp velocity ----------------------------------------------------------------------

TEST(ClampVelocityModule, LimitsSpeedByMagnitudeOrPerAxis)
{
    struct Case
    {
        const char* what;
        bool separate;
        float dampen;
        Vector3f velocity;
        Vector3f expected;
    };
    // The limit is 2 throughout. Dampen takes away that share of the excess: 5 is 3 over, so 0.5
    // removes 1.5 and leaves 3.5. Per axis, each component is limited by its size and keeps its
    // sign, so -5 becomes -2 while 1 stays.
    const Case cases[] = {
        {"dampen 1 to the limit", false, 1.0f, {0, 5, 0}, {0, 2, 0}},
        {"dampen 0.5 half way", false, 0.5f, {0, 5, 0}, {0, 3.5f, 0}},
        {"within the limit exactly kept", false, 1.0f, {0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}},
        {"per axis, only the fast axis", true, 1.0f, {-5, 1, 0}, {-2, 1, 0}},
        {"per axis, below every limit", true, 1.0f, {1.5f, -1.9f, 2}, {1.5f, -1.9f, 2}},
    };
    for (const Case& c : cases)
        for (bool worldModule : {false, true})
        {
            ClampVelocityModule clamp;
            clamp.enabled = true;
            clamp.magnitude.scalar = 2.0f;
            clamp.x.scalar = clamp.y.scalar = clamp.z.scalar = 2.0f;
            clamp.separateAxis = c.separate;
            clamp.inWorldSpace = worldModule;
            clamp.dampen = c.dampen;
            ParticleSystemParticles p = MakeParticles(1);
            p.velocity[0] = c.velocity;
            ParticleSystemInitialState initial;
            ParticleSystemState state;
            // The emitter is shifted but not turned, so the clamp must give the same result in
            // both spaces. A result that differs would mean the translation had leaked into a
            // velocity.
            state.localToWorld.SetTR(Vector3f(3, 0, 0), AxisAngleToQuaternion(Vector3f::zAxis, 0.0f));
            clamp.Update(initial, state, p, 0, 1);
            EXPECT_NEAR(p.velocity[0].x, c.expected.x, 1e-5f) << c.what << " world " << worldModule;
            EXPECT_NEAR(p.velocity[0].y, c.expected.y, 1e-5f) << c.what << " world " << worldModule;
            EXPECT_NEAR(p.velocity[0].z, c.expected.z, 1e-5f) << c.what << " world " << worldModule;
        }
}

// ---- Colour and size ---------------------------------------------------------------------

TEST(ColorModules, TintDrawnColoursByAgeAndSpeedOnly)
{
    ParticleSystemParticles p = MakeParticles(3);
    ColorModule color;
    color.gradient.maxColor = ColorRGBA32(255, 128, 0, 255);
    // The modules write into a separate array that starts as a copy of the particles' colours.
    // What is drawn can change each frame while the stored start colour stays intact.
    ColorRGBA32 drawn[3] = {p.color[0], p.color[1], p.color[2]};
    color.Update(p, drawn, 0, 3);
    // Each channel becomes c x (g + 1) >> 8. For white that is 255 x 129 >> 8 = 128 in green, and
    // 255 x 1 >> 8 = 0 in blue.
    EXPECT_EQ(drawn[0], ColorRGBA32(255, 128, 0, 255));
    EXPECT_EQ(p.color[0], ColorRGBA32(255, 255, 255, 255)) << "the particle keeps its colour";

    // Colour by speed over (0, 10): at rest the start, at 20 the end of the gradient.
    ColorBySpeedModule bySpeed;
    const GradientColorKey keys[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    bySpeed.gradient.maxGradient.SetKeys(keys, 2, alphas, 2);
    bySpeed.gradient.minMaxState = kMinMaxGradientGradient;
    bySpeed.range = Vector2f(0, 10);
    p.velocity[1] = Vector3f(0, 20, 0);
    ColorRGBA32 bySpeedDrawn[3] = {p.color[0], p.color[1], p.color[2]};
    // The range is half open, so particles 0 and 1 are tinted. A speed of 20 on (0, 10) would map
    // to 2 and is held at 1, the green end.
    bySpeed.Update(p, bySpeedDrawn, 0, 2);
    EXPECT_EQ(bySpeedDrawn[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(bySpeedDrawn[1], ColorRGBA32(0, 255, 0, 255));

    // A start lifetime of 0 would give a NaN age: every path counts it as 0 (the gradient's
    // start), the keyed one included.
    p.startLifetime[2] = p.lifetime[2] = 0.0f;
    for (int16_t mode : {kMinMaxGradientGradient, kMinMaxGradientTwoGradients})
    {
        ColorModule byAge;
        byAge.gradient.maxGradient.SetKeys(keys, 2, alphas, 2);
        // Both gradients are the same, so whatever mix the two-gradient mode picks for this
        // particle, the expected colour does not change.
        byAge.gradient.minGradient.SetKeys(keys, 2, alphas, 2);
        byAge.gradient.minMaxState = mode;
        ColorRGBA32 young[3] = {p.color[0], p.color[1], p.color[2]};
        byAge.Update(p, young, 2, 3);
        EXPECT_EQ(young[2], ColorRGBA32(255, 0, 0, 255)) << mode;
    }
}

TEST(ColorModules, BlocksOfParticlesFollowTheOneParticleRules)
{
    // More than two blocks of particles from an offset, with ages below 0, past 1 and NaN (a
    // start lifetime of 0): the colour module against the table's rule particle by particle,
    // the size module against the curve's.
    constexpr size_t kCount = 700, kFrom = 3;
    ParticleSystemParticles p = MakeParticles(kCount);
    // A fixed seed gives the same particles on each run, so a failing index can be reproduced.
    Rand random(5);
    for (size_t i = 0; i < kCount; ++i)
    {
        // Particles 5, 102, 199 and so on get a start lifetime of 0, whose age is 0 / 0. The
        // others get 0.5 to 1.5.
        p.startLifetime[i] = i % 97 == 5 ? 0.0f : 0.5f + random.GetFloat();
        // The remaining share of the lifetime runs from -0.4 to 1.4, so the ages also run from
        // -0.4 to 1.4 and pass both ends of the gradient.
        p.lifetime[i] = p.startLifetime[i] * (1.4f - 1.8f * random.GetFloat());
        p.color[i] = ColorRGBA32(random.Get());
    }
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.2f, 1.0f}};
    const GradientColorKey twoEntries[2] = {{ColorRGBAf(1, 0.5f, 0, 1), 0.0f}, {ColorRGBAf(0, 0.2f, 1, 1), 1.0f}};
    const GradientAlphaKey innerAlphas[2] = {{1.0f, 0.25f}, {0.0f, 0.75f}};
    const GradientColorKey innerColors[2] = {{ColorRGBAf(1, 1, 0, 1), 0.25f}, {ColorRGBAf(0, 1, 1, 1), 0.75f}};
    const GradientColorKey threeEntries[3] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.4f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    // The three shapes of gradient: keys at both ends, keys inside the range with flat stretches
    // before 0.25 and after 0.75, and a third colour key in the middle.
    struct Case
    {
        const GradientColorKey* colors;
        int colorCount;
        const GradientAlphaKey* alphaKeys;
    } cases[] = {{twoEntries, 2, alphas}, {innerColors, 2, innerAlphas}, {threeEntries, 3, alphas}};
    for (const Case& c : cases)
    {
        ColorModule color;
        color.gradient.maxGradient.SetKeys(c.colors, c.colorCount, c.alphaKeys, 2);
        color.gradient.minMaxState = kMinMaxGradientGradient;
        // The expected colours come from the same kind of table, evaluated one particle at a time.
        // The test thus compares the block path with the single-particle rule and not with the
        // ideal gradient.
        OptimizedGradient table, unused;
        color.gradient.InitializeOptimized(table, unused);
        std::vector<ColorRGBA32> drawn(p.color.begin(), p.color.end());
        color.Update(p, drawn.data(), kFrom, kCount);
        for (size_t i = 0; i < kCount; ++i)
        {
            ColorRGBA32 expected = p.color[i];
            if (i >= kFrom)
            {
                const ColorRGBA32 g = EvaluateOptimizedGradient(table, ParticleNormalizedAge(p, i));
                // The rounding has to match to the bit. For example 200 tinted by 128 is 200 x 129
                // >> 8 = 100; a tint of 255 leaves the channel as it is and a tint of 0 clears it.
                // Particles before kFrom must keep their colour.
                for (int k = 0; k < 4; ++k)
                    expected[k] = uint8_t((uint32_t(expected[k]) * (uint32_t(g[k]) + 1)) >> 8);
            }
            ASSERT_EQ(drawn[i], expected) << c.colorCount << " keys, particle " << i;
        }
    }

    // A curve dipping below 0 in its second half: such sizes become 0.
    SizeModule size;
    size.curve.minMaxState = kMinMaxCurveCurve;
    const Keyframe dip[3] = {Keyframe(0, 1), Keyframe(0.6f, -0.5f), Keyframe(1, 0.8f)};
    size.curve.maxCurve.Assign(dip, dip + 3);
    // The fast form has to be built again after the keys change, and the flag tells the evaluation
    // whether it may be used. The assertion below makes sure the fast path is the one under test.
    size.curve.isOptimized = size.curve.BuildCurves();
    ASSERT_TRUE(size.curve.isOptimized);
    std::vector<float> sizes(kCount, 2.0f);
    size.Update(p, sizes.data(), kFrom, kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        // Sizes before kFrom stay at 2. The rest are 2 times the curve, with the curve held at 0
        // from below before the multiplication.
        const float expected = i < kFrom ? 2.0f : 2.0f * std::max(EvaluateModuleCurve(size.curve, ParticleNormalizedAge(p, i), 1.0f), 0.0f);
        ASSERT_EQ(sizes[i], expected) << "particle " << i;
    }
}

TEST(SizeModules, ScaleDrawnSizesAndNeverMirror)
{
    ParticleSystemParticles p = MakeParticles(3);
    p.lifetime[0] = 1.0f;  // age 0
    p.lifetime[1] = 0.0f;  // age 1
    p.lifetime[2] = 0.5f;  // age 0.5
    SizeModule size;
    size.curve.minMaxState = kMinMaxCurveCurve;
    const Keyframe down[2] = {Keyframe(0, 1), Keyframe(1, 0)};
    size.curve.maxCurve.Assign(down, down + 2);
    size.curve.maxCurve.m_Curve[0].outSlope = size.curve.maxCurve.m_Curve[1].inSlope = -1.0f;
    size.curve.isOptimized = size.curve.BuildCurves();
    float drawn[3] = {2, 2, 2};
    size.Update(p, drawn, 0, 3);
    EXPECT_NEAR(drawn[0], 2.0f, 1e-5f);
    EXPECT_NEAR(drawn[1], 0.0f, 1e-5f);
    EXPECT_NEAR(drawn[2], 1.0f, 1e-5f);
    // Only the drawn size shrinks; the particle's own size is kept, or the scaling would pile up
    // from frame to frame.
    EXPECT_EQ(p.size[1], 1.0f);
    size.curve.minMaxState = kMinMaxCurveScalar;
    size.curve.scalar = -3.0f;
    // The plain product would be 2 x -3 = -6, a quad turned inside out.
    size.Update(p, drawn, 0, 1);
    EXPECT_EQ(drawn[0], 0.0f) << "a negative value hides the particle";

    SizeBySpeedModule bySpeed;
    bySpeed.range = Vector2f(0, 10);
    bySpeed.curve.minMaxState = kMinMaxCurveCurve;
    const Keyframe up[2] = {Keyframe(0, 0), Keyframe(1, 4)};
    bySpeed.curve.maxCurve.Assign(up, up + 2);
    // Again a straight line, 4t. Speed 20 maps to 2 on the range (0, 10) and is held at 1, so the
    // size is multiplied by 4.
    bySpeed.curve.maxCurve.m_Curve[0].outSlope = bySpeed.curve.maxCurve.m_Curve[1].inSlope = 4.0f;
    p.velocity[0] = Vector3f(20, 0, 0);
    float fast[1] = {1};
    bySpeed.Update(p, fast, 0, 1);
    EXPECT_NEAR(fast[0], 4.0f, 1e-5f) << "speed 20 on (0, 10) takes the curve's value at 1";
}

// ---- Repairs of stored values ------------------------------------------------------------

TEST(ParticleModules, ConsistencyChecksRepairStoredValues)
{
    ShapeModule shape;
    shape.angle = 120.0f;
    shape.radius = 0.0f;
    shape.type = 42;
    shape.placementMode = -1;
    // A NaN fails every comparison, so a plain pair of limit checks could let it through. The
    // repair has to turn it into 0.
    shape.length = std::nanf("");
    shape.boxX = -2.0f;
    shape.CheckConsistency();
    EXPECT_EQ(shape.angle, 90.0f);
    EXPECT_EQ(shape.radius, 0.01f);
    EXPECT_EQ(shape.type, ShapeModule::kConeVolumeShell);
    EXPECT_EQ(shape.placementMode, ShapeModule::kVertex);
    EXPECT_EQ(shape.length, 0.0f);
    EXPECT_EQ(shape.boxX, 0.0f);

    InitialModule initial;
    // A start lifetime is kept between 0.05 and 100000. A lifetime of 0 would give particles an
    // undefined age, as the colour tests show.
    initial.startLifetime.scalar = 0.0f;
    initial.startSize.scalar = -4.0f;
    initial.maxNumParticles = -5;
    initial.CheckConsistency();
    EXPECT_EQ(initial.startLifetime.scalar, 0.05f);
    EXPECT_EQ(initial.startSize.scalar, 0.0f);
    EXPECT_EQ(initial.maxNumParticles, 0);
    initial.startLifetime.scalar = 1e9f;
    initial.CheckConsistency();
    EXPECT_EQ(initial.startLifetime.scalar, 100000.0f);

    EmissionModule emission;
    emission.rate.scalar = std::nanf("");
    emission.m_BurstCount = 2;
    emission.time[0] = -3.0f;
    // Two bursts are in use, so the entries from index 2 on are left as stored even where their
    // values are out of range.
    emission.time[2] = -3.0f; // not in use: kept
    emission.CheckConsistency();
    EXPECT_EQ(emission.rate.scalar, 0.0f);
    EXPECT_EQ(emission.time[0], 0.0f);
    EXPECT_EQ(emission.time[2], -3.0f);

    UVModule uv;
    uv.tilesX = 0;
    uv.tilesY = 4;
    // The row limit depends on the rows of the sheet: with tilesY at 4 the last index is 3.
    uv.rowIndex = 7;
    uv.cycles = 2.7f;
    uv.animationType = 5;
    uv.frameOverTime.scalar = 3.0f;
    uv.CheckConsistency();
    EXPECT_EQ(uv.tilesX, 1);
    EXPECT_EQ(uv.rowIndex, 3);
    EXPECT_EQ(uv.cycles, 2.0f);
    EXPECT_EQ(uv.animationType, UVModule::kSingleRow);
    EXPECT_EQ(uv.frameOverTime.scalar, 1.0f);
    // Cycles are whole numbers of at least 1: 2.7 is cut to 2, and 0.5 would be cut to 0 and is
    // raised to 1.
    uv.cycles = 0.5f;
    uv.CheckConsistency();
    EXPECT_EQ(uv.cycles, 1.0f);

    SizeBySpeedModule sizeBySpeed;
    // A range of zero width would divide by zero when a speed is mapped onto it. The size module
    // widens it by lowering the start by 0.001, the rotation module by raising the end, so the two
    // repairs are not interchangeable.
    sizeBySpeed.range = Vector2f(5, 5);
    sizeBySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(sizeBySpeed.range.x, 4.999f);
    RotationBySpeedModule rotationBySpeed;
    rotationBySpeed.range = Vector2f(5, 5);
    rotationBySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(rotationBySpeed.range.y, 5.001f);

    CollisionModule collision;
    collision.dampen = 3.0f;
    collision.bounce = -1.0f;
    collision.energyLossOnCollision = 2.0f;
    collision.particleRadius = 0.0f;
    // This value is treated differently from the others: the check leaves it alone and the guard
    // sits where the value is used. Data that is read and written again therefore keeps its stored
    // value.
    collision.voxelSize = -1.0f;
    collision.CheckConsistency();
    EXPECT_EQ(collision.dampen, 1.0f);
    EXPECT_EQ(collision.bounce, 0.0f);
    EXPECT_EQ(collision.energyLossOnCollision, 1.0f);
    EXPECT_EQ(collision.particleRadius, 0.01f);
    EXPECT_EQ(collision.voxelSize, -1.0f) << "kept as stored";
    EXPECT_EQ(ParticleCollisionCache::UsableCellSize(collision.voxelSize), 0.5f) << "and read as 0.5 where it divides";
    EXPECT_EQ(ParticleCollisionCache::UsableCellSize(std::nanf("")), 0.5f);
}

// A module's "enabled" is one byte padded to 4, and a stored 0 leaves the rest as stored.
TEST(ParticleModules, TheSwitchIsOneBytePaddedToFour)
{
    SizeModule module;
    module.enabled = true;
    module.curve.scalar = 7.0f;
    ByteArray bytes = particletest::WriteRecord(module);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
    float scalar;
    // The curve's scalar follows directly after the padded switch, at offset 4. Copying the bytes
    // avoids reading a float through a byte pointer.
    std::memcpy(&scalar, &bytes[4], 4);
    EXPECT_EQ(scalar, 7.0f);

    bytes[0] = 0;
    bytes[1] = bytes[2] = bytes[3] = 0xAB; // the padding is skipped on reading
    SizeModule read;
    particletest::ReadRecord(read, bytes);
    EXPECT_FALSE(read.enabled);
    // The fields after the switch are read even when the module is off, so a disabled module keeps
    // its settings.
    EXPECT_EQ(read.curve.scalar, 7.0f);
    EXPECT_TRUE(read.curve.isOptimized) << "a read builds the fast forms";
    bytes[0] = 2; // any non-zero byte is on
    particletest::ReadRecord(read, bytes);
    EXPECT_TRUE(read.enabled);
}

// ---- Shapes ------------------------------------------------------------------------------

namespace
{
// The particles a shape has placed, with the box around their positions. The limits start
// inverted, so the first particle sets both of them; with no particles they stay inverted.
struct ShapeRun
{
    ParticleSystemParticles particles;
    Vector3f minimum{1e9f, 1e9f, 1e9f}, maximum{-1e9f, -1e9f, -1e9f};
};

// Starts `count` particles (speed 1 along +z at the origin) through the shape.
ShapeRun RunShape(ShapeModule& shape, size_t count, Vector3f scale = Vector3f::one, bool withAxes = false)
{
    // The seed is fixed and the generator is reset before Start, so equal shapes give equal
    // particles.
    ShapeRun run;
    run.particles = MakeParticles(count);
    // Start turns a particle's velocity into the shape's direction and keeps its speed. Particles
    // at rest would show no direction, so each gets speed 1, and the resulting velocity is then
    // the unit direction itself.
    for (size_t i = 0; i < count; ++i)
        run.particles.velocity[i] = Vector3f::zAxis;
    if (withAxes)
        run.particles.SetUsesAxisOfRotation();
    ParticleSystemInitialState initial;
    initial.randomSeed = 17;
    ParticleSystemState state;
    state.emitterScale = scale;
    shape.ResetSeed(initial);
    shape.Start(initial, state, run.particles, Matrix4x4f::identity, 0);
    for (size_t i = 0; i < count; ++i)
    {
        run.minimum = min(run.minimum, run.particles.position[i]);
        run.maximum = max(run.maximum, run.particles.position[i]);
    }
    return run;
}
} // namespace

TEST(ShapeModule, ShapesPlaceAndAimNewParticles)
{
    {
        ShapeModule sphere;
        sphere.type = ShapeModule::kSphere;
        sphere.radius = 2.0f;
        ShapeRun run = RunShape(sphere, 500);
        for (size_t i = 0; i < 500; ++i)
        {
            const Vector3f p = run.particles.position[i];
            EXPECT_LE(Magnitude(p), 2.0f + 1e-5f);
            // A position very close to the centre has no dependable direction after normalising,
            // so it is skipped. For the rest, a dot product of 1 shows both the direction and the
            // unchanged speed of 1.
            if (Magnitude(p) > 1e-3f)
                EXPECT_NEAR(Dot(Normalize(p), run.particles.velocity[i]), 1.0f, 1e-4f) << "radial directions";
        }
    }
    {
        ShapeModule hemisphere;
        hemisphere.type = ShapeModule::kHemisphereShell;
        ShapeRun run = RunShape(hemisphere, 300);
        EXPECT_GE(run.minimum.z, 0.0f) << "never below the equator";
    }
    {
        ShapeModule cone;
        cone.type = ShapeModule::kCone;
        cone.angle = 0.0f;
        ShapeRun run = RunShape(cone, 100);
        for (size_t i = 0; i < 100; ++i)
        {
            EXPECT_EQ(run.particles.position[i].z, 0.0f);
            EXPECT_NEAR(run.particles.velocity[i].z, 1.0f, 1e-6f) << "straight along +z";
        }
        // At 90 degrees the cone opens to the full half space in front of it, so a direction may
        // lie flat but not point backwards.
        cone.angle = 90.0f;
        cone.randomDirection = true;
        run = RunShape(cone, 200);
        for (size_t i = 0; i < 200; ++i)
            EXPECT_GE(run.particles.velocity[i].z, -1e-5f) << "random directions stay in the cone";
    }
    {
        ShapeModule box;
        box.type = ShapeModule::kBox;
        // The sizes are full lengths, so 2 reaches 1 to each side. A size of 0 flattens the box,
        // and y and z must then be exactly 0.
        box.boxX = 2.0f;
        box.boxY = box.boxZ = 0.0f;
        ShapeRun run = RunShape(box, 200);
        EXPECT_GE(run.minimum.x, -1.0f);
        EXPECT_LE(run.maximum.x, 1.0f);
        EXPECT_EQ(run.minimum.y, 0.0f);
        EXPECT_EQ(run.maximum.z, 0.0f);
        // The emitter's scale stretches the box: (1, 1, 1) at x-scale 2 spans x in [-1, 1].
        box.boxX = box.boxY = box.boxZ = 1.0f;
        run = RunShape(box, 400, Vector3f(2, 1, 1));
        // 400 samples are enough to come within 0.1 of both ends, which the unscaled half length
        // of 0.5 could not reach. The y extent checks that the other axes are not stretched.
        EXPECT_LT(run.minimum.x, -0.9f);
        EXPECT_GT(run.maximum.x, 0.9f);
        EXPECT_LE(run.maximum.y, 0.5f);
    }
    {
        // A particle that stood still stands still after the placement.
        ShapeModule sphere;
        sphere.type = ShapeModule::kSphere;
        ParticleSystemParticles p = MakeParticles(1);
        ParticleSystemInitialState initial;
        ParticleSystemState state;
        sphere.Start(initial, state, p, Matrix4x4f::identity, 0);
        EXPECT_EQ(p.velocity[0], Vector3f::zero);
    }
}

TEST(ShapeModule, AFixedSeedRepeatsTheSamplesAndTheDrawBudgetHolds)
{
    ShapeModule a, b;
    // Two separate modules with the same seed are used, so the equality rests on the seed and not
    // on state left in one module.
    a.type = b.type = ShapeModule::kConeVolume;
    const ShapeRun first = RunShape(a, 50);
    const ShapeRun second = RunShape(b, 50);
    for (size_t i = 0; i < 50; ++i)
        EXPECT_EQ(first.particles.position[i], second.particles.position[i]);
    // Draws per particle, with and without a random direction: the module's generator after
    // one particle stands where a fresh one stands after that many draws.
    struct Case
    {
        int type;
        int draws, drawsRandom;
    };
    // Each row gives the shape type, its draws and its draws with a random direction, which are
    // two more throughout. The counts are part of the behaviour: one draw more or less would shift
    // the samples of each later particle of a seeded system.
    const Case cases[] = {{0, 3, 5}, {1, 2, 4}, {2, 3, 5}, {3, 2, 4}, {4, 2, 4}, {5, 3, 5}, {7, 1, 3}, {8, 3, 5}, {9, 2, 4}};
    for (const Case& c : cases)
        for (bool randomDirection : {false, true})
        {
            ShapeModule shape;
            shape.type = c.type;
            shape.randomDirection = randomDirection;
            ParticleSystemParticles p = MakeParticles(1);
            ParticleSystemInitialState initial;
            initial.randomSeed = 5;
            ParticleSystemState state;
            shape.ResetSeed(initial);
            shape.Start(initial, state, p, Matrix4x4f::identity, 0);
            Rand expected(5);
            for (int k = 0; k < (randomDirection ? c.drawsRandom : c.draws); ++k)
                expected.Get();
            // The whole generator state is compared, not just the next value, so a chance match of
            // one number cannot hide a wrong count.
            uint32_t got[4], want[4];
            shape.GetRandom().GetState(got);
            expected.GetState(want);
            EXPECT_TRUE(std::equal(got, got + 4, want)) << "type " << c.type << " random " << randomDirection;
        }
}

TEST(ShapeModule, TheProceduralBoxHoldsStartsAndTravel)
{
    ShapeModule cone;
    cone.type = ShapeModule::kCone;
    cone.angle = 30.0f;
    cone.radius = 1.0f;
    MinMaxAABB box;
    cone.CalculateProceduralBounds(box, Vector3f::one, 2.0f, 5.0f);
    // Travel 5 along directions of up to 30 degrees from a disc of radius 1.
    EXPECT_NEAR(box.m_Max.z, 5.0f, 1e-5f);
    // The steepest sideways direction at 30 degrees has a sine of 0.5: radius 1 plus 0.5 x 5 of
    // travel makes 3.5. Forwards, a particle flying straight goes the full 5.
    EXPECT_NEAR(box.m_Max.x, 1.0f + 0.5f * 5.0f, 1e-4f);
    EXPECT_NEAR(box.m_Min.x, -(1.0f + 0.5f * 5.0f), 1e-4f);
    EXPECT_EQ(box.m_Min.z, 0.0f);
    ShapeRun run = RunShape(cone, 300);
    for (size_t i = 0; i < 300; ++i)
    {
        // With speed 1, five seconds of travel carry a sampled particle to its end point, which
        // must lie in the computed box apart from rounding.
        const Vector3f end = run.particles.position[i] + run.particles.velocity[i] * 5.0f;
        EXPECT_LE(end.x, box.m_Max.x + 1e-4f);
        EXPECT_GE(end.x, box.m_Min.x - 1e-4f);
        EXPECT_LE(end.z, box.m_Max.z + 1e-4f);
    }
}

// ---- Start values, gravity, forces -------------------------------------------------------

TEST(InitialModule, StartValuesDrawInOrderAndClampAtZero)
{
    InitialModule initial;
    initial.startLifetime.minMaxState = kMinMaxCurveTwoConstants;
    const Keyframe below[2] = {Keyframe(0, -1), Keyframe(1, -1)};
    // Both curves are constant at -1, so the random pick between them cannot matter and the value
    // before clamping is -1.
    initial.startLifetime.minCurve.Assign(below, below + 2);
    initial.startLifetime.maxCurve.Assign(below, below + 2);
    ParticleSystemInitialState settings;
    settings.randomSeed = 3;
    ParticleSystemState state;
    initial.ResetSeed(settings);
    ParticleSystemParticles p = MakeParticles(2);
    initial.Start(settings, state, p, Matrix4x4f::identity, 0, 0.0f);
    EXPECT_EQ(p.lifetime[0], 0.0f) << "a curve below 0 gives lifetime 0";
    EXPECT_EQ(p.startLifetime[0], 0.0f);
    // Two draws per particle: the colour-and-curves draw, then the seed.
    Rand replay(3);
    replay.Get();
    EXPECT_EQ(p.randomSeed[0], replay.Get());
    replay.Get();
    EXPECT_EQ(p.randomSeed[1], replay.Get());

    // Unseeded modules of two systems draw differently; seeded ones alike.
    InitialModule a, b;
    ParticleSystemInitialState unseeded;
    a.ResetSeed(unseeded);
    b.ResetSeed(unseeded);
    EXPECT_NE(a.random.Get(), b.random.Get());
    a.ResetSeed(settings);
    b.ResetSeed(settings);
    EXPECT_EQ(a.random.Get(), b.random.Get());
}

TEST(InitialModule, GravityComesFromPhysicsAndTurnsIntoLocalSpace)
{
    InitialModule initial;
    // A large modifier makes sure the zero comes from the missing physics and not from a modifier
    // of 0.
    initial.gravityModifier = 10.0f;
    ParticleSystemInitialState settings;
    ParticleSystemState state;
    EXPECT_EQ(initial.GetGravity(settings, state), Vector3f::zero) << "no physics, no gravity";
    particletest::FakePhysics physics(Vector3f(0, -9.81f, 0));
    initial.gravityModifier = 1.0f;
    // The emitter's +z points along world -y after the quarter turn, so gravity along world -y
    // becomes local +z. The shift by 5 must not show, since gravity is a direction.
    state.localToWorld.SetTR(Vector3f(5, 0, 0), AxisAngleToQuaternion(Vector3f::xAxis, 1.5707964f));
    // The inverse is not derived by itself here; it has to be refreshed each time localToWorld is
    // set by hand and the inverse is needed.
    InvertMatrix4x4Affine(state.localToWorld, state.worldToLocal);
    const Vector3f local = initial.GetGravity(settings, state);
    EXPECT_NEAR(local.x, 0.0f, 1e-5f);
    EXPECT_NEAR(local.y, 0.0f, 1e-5f);
    EXPECT_NEAR(local.z, 9.81f, 1e-5f);
    settings.moveWithTransform = false;
    EXPECT_EQ(initial.GetGravity(settings, state), Vector3f(0, -9.81f, 0));

    // The update adds g dt, clears the animated velocity and the rotational speed.
    ParticleSystemParticles p = MakeParticles(1);
    p.SetUsesRotationalSpeed();
    p.animatedVelocity[0] = Vector3f(1, 1, 1);
    p.rotationalSpeed[0] = 3.0f;
    // The system is in world space by now, so gravity applies unturned: -9.81 x 0.5 = -4.905. The
    // animated velocity and rotational speed are cleared because the later modules add to them
    // anew in each update; without this they would grow from frame to frame.
    initial.Update(settings, state, p, 0, 1, 0.5f);
    EXPECT_NEAR(p.velocity[0].y, -4.905f, 1e-5f);
    EXPECT_EQ(p.animatedVelocity[0], Vector3f::zero);
    EXPECT_EQ(p.rotationalSpeed[0], 0.0f);
}

TEST(InitialModule, ReplayedEmissionsCreateOnlyTheLivingParticles)
{
    InitialModule initial;
    initial.startLifetime.scalar = 0.5f;
    ParticleSystemInitialState settings;
    settings.lengthInSec = 1.0f;
    ParticleSystemState state;
    // Ten particles were emitted 0.1 apart, the youngest 0.25 ago. With lifetime 0.5, particle k
    // has 0.5 - (0.25 + 0.1k) left: 0.25, 0.15 and 0.05, and then -0.05 for the fourth. Three are
    // alive, and no dead ones may be created.
    ParticleSystemEmitReplay record;
    record.particleCount = 10;
    record.numContinuous = 10;
    record.emissionGap = 0.1f;
    record.aliveTime = 0.25f;
    ParticleSystemParticles p;
    initial.StartProcedural(settings, state, p, record);
    ASSERT_EQ(p.array_size(), 3u);
    EXPECT_NEAR(p.lifetime[0], 0.25f, 1e-6f);
    EXPECT_NEAR(p.lifetime[1], 0.15f, 1e-6f);
    EXPECT_NEAR(p.lifetime[2], 0.05f, 1e-6f);
    EXPECT_EQ(p.startLifetime[2], 0.5f);
}

TEST(VelocityModules, VelocityAnimatesAndForceAccumulates)
{
    ParticleSystemInitialState settings;
    ParticleSystemState state;
    ParticleSystemParticles p = MakeParticles(1);
    VelocityModule velocity;
    velocity.x.scalar = 0.0f;
    velocity.y.scalar = 1.0f;
    velocity.z.scalar = 0.0f;
    // This module writes to the animated velocity, which is cleared each update, while the force
    // module changes the lasting velocity. That is why two force steps of 1 x 0.5 add up to 1
    // below.
    velocity.Update(settings, state, p, 0, 1);
    EXPECT_EQ(p.animatedVelocity[0], Vector3f(0, 1, 0));
    ForceModule force;
    force.x.scalar = force.z.scalar = 0.0f;
    force.y.scalar = 1.0f;
    force.Update(settings, state, p, 0, 1, 0.5f);
    force.Update(settings, state, p, 0, 1, 0.5f);
    EXPECT_EQ(p.velocity[0], Vector3f(0, 1, 0));

    // A local-space velocity on a world-space system turns with the emitter: 90 degrees about y
    // takes +x to -z.
    settings.moveWithTransform = false;
    // The position (4, 5, 6) must not enter the result, since a velocity is turned by the emitter
    // but not moved.
    state.localToWorld.SetTR(Vector3f(4, 5, 6), AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964f));
    velocity.x.scalar = 1.0f;
    velocity.y.scalar = 0.0f;
    // Cleared by hand, as the initial module's update would do, because the module adds to what is
    // already there.
    p.animatedVelocity[0] = Vector3f::zero;
    velocity.Update(settings, state, p, 0, 1);
    EXPECT_NEAR(p.animatedVelocity[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.animatedVelocity[0].z, -1.0f, 1e-5f);

    // Random per frame: a force between -1 and 1 walks the velocity, differently every update.
    ForceModule walk;
    walk.randomizePerFrame = true;
    for (MinMaxCurve* c : {&walk.x, &walk.y, &walk.z})
    {
        c->minMaxState = kMinMaxCurveTwoConstants;
        // A single key makes the lower curve a constant -1.
        const Keyframe lo[1] = {Keyframe(0, -1)};
        c->minCurve.Assign(lo, lo + 1);
    }
    settings.moveWithTransform = true;
    ParticleSystemParticles w = MakeParticles(1);
    walk.Update(settings, state, w, 0, 1, 1.0f);
    // The step time is 1, so the velocity after the first update is the random force itself, which
    // lies within 1. The second step is the difference, and it would equal the first if the random
    // value were fixed per particle.
    const Vector3f first = w.velocity[0];
    walk.Update(settings, state, w, 0, 1, 1.0f);
    EXPECT_NE(w.velocity[0] - first, first) << "another step each update";
    EXPECT_LE(std::fabs(first.x), 1.0f);
}

TEST(ExternalForcesModule, WindZonesPushAndPull)
{
    particletest::Scene scene;
    Quarn::GameObject* zoneObject = scene.NewObject("Wind", {});
    Transform* zoneTransform = zoneObject->QueryTransform();
    WindSource directional;
    directional.transform = zoneTransform;
    directional.mode = 0;
    directional.windMain = 2.0f;
    // The node lives on the stack but is linked into the global registry, so it must be taken out
    // again before this function ends.
    WindSourceNode node;
    node.source = &directional;
    GetWindRegistry().GetWindSources().PushBack(node);

    ParticleSystemInitialState settings;
    ParticleSystemState state;
    ExternalForcesModule wind;
    wind.multiplier = 0.5f;
    // Takes the zones from the registry into the state's cache, which the module then reads. It
    // has to run again after a zone or its transform changes, as it does for the spherical zone
    // below.
    ExternalForcesModule::PrepareWindZones(settings, state);
    ASSERT_EQ(state.cachedWindZones.size(), 1u);
    ParticleSystemParticles p = MakeParticles(1);
    wind.Update(settings, state, p, 0, 1, 0.1f);
    EXPECT_NEAR(p.velocity[0].z, 2.0f * 0.5f * 0.1f, 1e-6f) << "windMain x multiplier x dt along the zone's forward axis";

    // Spherical, radius 5 at (2.5, 0, 0): a particle at the origin is pulled with 0.75.
    WindSource sphere;
    sphere.transform = zoneTransform;
    sphere.mode = 1;
    sphere.radius = 5.0f;
    sphere.windMain = 1.0f;
    // The same node is pointed at the other source, so the registry still holds one zone and the
    // directional wind is gone.
    node.source = &sphere;
    zoneTransform->SetPosition(Vector3f(2.5f, 0, 0));
    ExternalForcesModule::PrepareWindZones(settings, state);
    state.minMaxAABB = MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    p = MakeParticles(1);
    wind.multiplier = 1.0f;
    wind.Update(settings, state, p, 0, 1, 1.0f);
    // The particle is 2.5 from the centre of a zone of radius 5, and the pull matches 1 - (2.5 /
    // 5)^2 = 0.75. It points along +x, towards the zone.
    EXPECT_NEAR(p.velocity[0].x, 0.75f, 1e-5f);
    // Bounds the sphere misses: nothing.
    state.minMaxAABB = MinMaxAABB(Vector3f(100, 100, 100), Vector3f(101, 101, 101));
    p = MakeParticles(1);
    wind.Update(settings, state, p, 0, 1, 1.0f);
    EXPECT_EQ(p.velocity[0], Vector3f::zero);
    node.RemoveFromList();
    ExternalForcesModule::FreeWindZones(state);
    ExternalForcesModule::PrepareWindZones(settings, state);
    EXPECT_TRUE(state.cachedWindZones.empty()) << "no zones, no wind";
}

TEST(RotationAndSheetModules, SpinAndPickFrames)
{
    ParticleSystemInitialState settings;
    ParticleSystemState state;
    ParticleSystemParticles p = MakeParticles(2);
    RotationModule rotation;
    rotation.curve.scalar = 3.14f;
    rotation.Update(settings, state, p, 0, 2);
    EXPECT_TRUE(p.rotationalSpeed.empty()) << "without the speed array nothing is added";
    // Once the array exists, the spin is added to a speed of 0, so one update gives the curve's
    // value.
    p.SetUsesRotationalSpeed();
    rotation.Update(settings, state, p, 0, 2);
    EXPECT_EQ(p.rotationalSpeed[0], 3.14f);

    UVModule uv;
    uv.tilesX = uv.tilesY = 4;
    uv.frameOverTime.scalar = 0.5f;
    // The value -1 lies outside the range of sheet frames, so it shows whether an entry was
    // written at all.
    float sheet[2] = {-1, -1};
    uv.Update(p, sheet, 0, 2);
    EXPECT_EQ(sheet[0], 0.5f);
    uv.animationType = UVModule::kSingleRow;
    uv.randomRow = false;
    uv.rowIndex = 3;
    uv.Update(p, sheet, 0, 1);
    // In single-row mode the value addresses the whole sheet: row 3 plus 0.5 along it, over 4
    // rows, is 0.875.
    EXPECT_EQ(sheet[0], (3.0f + 0.5f) / 4.0f);
    uv.animationType = 7; // neither: nothing written
    sheet[0] = -1;
    uv.Update(p, sheet, 0, 1);
    EXPECT_EQ(sheet[0], -1.0f);
}
