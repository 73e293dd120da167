/*
 * Moves particles by curve-driven velocity, curve-driven force and wind. The velocity and force
 * modules each work in two ways: Update adds one step's effect for a range of particles, and
 * UpdateProcedural computes the whole effect since birth for all particles from integrated curves.
 * Both ways seed a generator from the particle's seed plus the module's stream and draw for x, y
 * and z in that order, which keeps a particle's blend the same. Wind needs PrepareWindZones first,
 * which copies the wind sources into the state, where Update then reads them.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Runtime/Terrain/WindRegistry.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

namespace
{
// Separate streams keep a particle's velocity blend independent of its force blend. Update and
// UpdateProcedural of a module must use the same one.
constexpr uint32_t kVelocityStream = 0xE0FBD834u;
constexpr uint32_t kForceStream = 0x12460F3Bu;

// How the three axis curves of one call are evaluated, picked for all its particles together.
enum class CurvePath
{
    Constant,      // every curve a scalar: no draws
    OptimizedBlend, // fast forms blended by the particle's random values
    OptimizedMax,  // the maximum fast forms
    Keyed,         // the keyed curves, blended in the two-curve mode only
};

// One path serves all three axes, so a property counts only if x, y and z share it: a single curve
// without a fast form sends all three to Keyed. Constants are tested first, as they need neither
// the age nor a draw.
CurvePath ChoosePath(MinMaxCurve* const curves[3])
{
    bool constant = true, optimized = true, blended = true;
    for (int k = 0; k < 3; ++k)
    {
        constant = constant && curves[k]->minMaxState == kMinMaxCurveScalar;
        optimized = optimized && curves[k]->isOptimized;
        blended = blended && curves[k]->IsTwoCurveOrTwoConstantMode();
    }
    if (constant)
        return CurvePath::Constant;
    if (optimized)
        return blended ? CurvePath::OptimizedBlend : CurvePath::OptimizedMax;
    return CurvePath::Keyed;
}

Vector3f EvaluateAxes(MinMaxCurve* const curves[3], CurvePath path, float t, uint32_t seedPlusStream)
{
    Vector3f v;
    switch (path)
    {
    case CurvePath::Constant:
        for (int k = 0; k < 3; ++k)
            v[k] = curves[k]->scalar;
        break;
    case CurvePath::OptimizedMax:
        for (int k = 0; k < 3; ++k)
            v[k] = curves[k]->optMaxCurve.Evaluate(t);
        break;
    case CurvePath::OptimizedBlend:
    {
        // One generator per particle and one draw per axis. UpdateProcedural repeats this order,
        // so reordering the draws here would make the two disagree.
        Rand random(seedPlusStream);
        for (int k = 0; k < 3; ++k)
        {
            const float r = random.GetFloat();
            v[k] = (1.0f - r) * curves[k]->optMinCurve.Evaluate(t) + r * curves[k]->optMaxCurve.Evaluate(t);
        }
        break;
    }
    case CurvePath::Keyed:
    {
        Rand random(seedPlusStream);
        for (int k = 0; k < 3; ++k)
        {
            // Drawn even for an axis that does not blend, so that the following axes still get
            // their own draw.
            const float r = random.GetFloat();
            MinMaxCurve& c = *curves[k];
            const float value = c.maxCurve.Evaluate(t) * c.scalar;
            // The scalar multiplies both keyed curves. With 0.8 and 0.2 on the curves, a scalar of
            // 10 and r = 0.25, the value is 0.25 * 8 + 0.75 * 2 = 3.5.
            v[k] = c.minMaxState == kMinMaxCurveTwoCurves ? r * value + (1.0f - r) * (c.minCurve.Evaluate(t) * c.scalar) : value;
        }
        break;
    }
    }
    return v;
}

// The integrated (and double-integrated) forms of three axis curves: copies of the fast forms
// when all three have them, else polynomial forms built from the keys.
struct IntegratedAxes
{
    // Tells which set of arrays the constructor filled, the fast or the polynomial one. The other
    // set stays unused.
    bool optimized = false;
    OptimizedPolynomialCurve fastMax[3], fastMin[3], fastMax2[3], fastMin2[3];
    PolynomialCurve polyMax[3], polyMin[3], polyMax2[3], polyMin2[3];

    // Built once per call, before the particle loop, because integrating the curves does not
    // depend on the particle.
    IntegratedAxes(MinMaxCurve* const curves[3], bool doubleIntegrated)
    {
        optimized = curves[0]->isOptimized && curves[1]->isOptimized && curves[2]->isOptimized;
        for (int k = 0; k < 3; ++k)
        {
            if (optimized)
            {
                fastMax[k] = curves[k]->optMaxCurve;
                fastMin[k] = curves[k]->optMinCurve;
                // Copied before Integrate changes the curve in place, since DoubleIntegrate has to
                // start from the plain curve too.
                fastMax2[k] = fastMax[k];
                fastMin2[k] = fastMin[k];
                fastMax[k].Integrate();
                fastMin[k].Integrate();
                if (doubleIntegrated)
                {
                    fastMax2[k].DoubleIntegrate();
                    fastMin2[k].DoubleIntegrate();
                }
            }
            else
            {
                // One curve without a fast form puts all three axes on this branch, as the
                // evaluators test a single flag.
                curves[k]->BuildPolynomialCurves(polyMax[k], polyMin[k]);
                polyMax2[k] = polyMax[k];
                polyMin2[k] = polyMin[k];
                polyMax[k].Integrate();
                polyMin[k].Integrate();
                if (doubleIntegrated)
                {
                    polyMax2[k].DoubleIntegrate();
                    polyMin2[k].DoubleIntegrate();
                }
            }
        }
    }
    // Blending the two integrals with r equals integrating the blended curve, because r is fixed
    // for the particle's life. The result is over normalised age, and the caller multiplies by the
    // lifetime.
    float Integral(int k, float t, float r) const
    {
        return optimized ? (1.0f - r) * fastMin[k].EvaluateIntegrated(t) + r * fastMax[k].EvaluateIntegrated(t)
                         : (1.0f - r) * polyMin[k].EvaluateIntegrated(t) + r * polyMax[k].EvaluateIntegrated(t);
    }
    // Valid only if the object was built with doubleIntegrated set; otherwise these arrays still
    // hold plain curves. The caller multiplies by the lifetime squared.
    float DoubleIntegral(int k, float t, float r) const
    {
        return optimized ? (1.0f - r) * fastMin2[k].EvaluateDoubleIntegrated(t) + r * fastMax2[k].EvaluateDoubleIntegrated(t)
                         : (1.0f - r) * polyMin2[k].EvaluateDoubleIntegrated(t) + r * polyMax2[k].EvaluateDoubleIntegrated(t);
    }
};

// The range box of three curves' (double) integrals over a lifetime, in the emitter's space.
void AxesBounds(MinMaxAABB& bounds, MinMaxCurve const* const curves[3], bool doubleIntegrated, float lifetime, bool inWorldSpace,
                const Matrix4x4f& emitterMatrix)
{
    // Each integration over normalised age leaves out one factor of the lifetime, so a velocity
    // needs it once and a force twice.
    const float scale = doubleIntegrated ? lifetime * lifetime : lifetime;
    for (int k = 0; k < 3; ++k)
    {
        float lo, hi;
        if (doubleIntegrated)
            curves[k]->FindMinMaxDoubleIntegrated(lo, hi);
        else
            curves[k]->FindMinMaxIntegrated(lo, hi);
        // Overwrites the box on each axis, so the caller combines it with other bounds itself.
        bounds.m_Min[k] = scale * lo;
        bounds.m_Max[k] = scale * hi;
    }
    if (inWorldSpace)
    {
        Matrix4x4f inverse;
        InvertMatrix4x4Affine(emitterMatrix, inverse);
        AABB box(bounds), moved;
        TransformAABBSlow(box, inverse, moved);
        bounds = MinMaxAABB(moved);
    }
}
} // namespace

// ---- VelocityModule ---------------------------------------------------------------------

template <typename TransferFunction>
void VelocityModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
}
QUARN_INSTANTIATE_TRANSFERS(VelocityModule)

void VelocityModule::Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                            size_t from, size_t to)
{
    MinMaxCurve* const curves[3] = {&x, &y, &z};
    const CurvePath path = ChoosePath(curves);
    Matrix4x4f space;
    // The matrix is the same for all particles, so it is fetched once. It is applied only when the
    // call reports that the module's space differs from the simulation's.
    const bool change = GetModuleToSimulationMatrix(space, !initialState.moveWithTransform, inWorldSpace, state.localToWorld);
    for (size_t i = from; i < to; ++i)
    {
        Vector3f v = EvaluateAxes(curves, path, ParticleNormalizedAge(particles, i), particles.randomSeed[i] + kVelocityStream);
        if (change)
            v = space.MultiplyVector3(v);
        // Goes into animatedVelocity and leaves the particle's own velocity unchanged, so a curve
        // that falls back to 0 stops contributing.
        particles.animatedVelocity[i] += v;
    }
}

// Adds the distance travelled since birth to the position, which must hold the start position when
// this is called. A second call on the same data would add the distance again.
void VelocityModule::UpdateProcedural(const ParticleSystemInitialState& initialState, const ParticleSystemState& state,
                                      ParticleSystemParticles& particles)
{
    MinMaxCurve* const curves[3] = {&x, &y, &z};
    const IntegratedAxes integrated(curves, false);
    Matrix4x4f space;
    const bool change = GetModuleToSimulationMatrix(space, !initialState.moveWithTransform, inWorldSpace, state.localToWorld);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const float lifetime = particles.startLifetime[i];
        const float t = ParticleNormalizedAge(particles, i);
        Rand random(particles.randomSeed[i] + kVelocityStream);
        Vector3f offset, velocity;
        for (int k = 0; k < 3; ++k)
        {
            const float r = random.GetFloat();
            // A curve constant at 2, a lifetime of 4 and t = 0.25 give an integral of 0.5 and an
            // offset of 2, which is 2 per second for 1 second.
            offset[k] = lifetime * integrated.Integral(k, t, r);
            // The velocity at this moment, taken with the same r as the offset so that the two
            // describe one path.
            velocity[k] = curves[k]->Evaluate(t, r);
        }
        if (change)
        {
            offset = space.MultiplyVector3(offset);
            velocity = space.MultiplyVector3(velocity);
        }
        particles.position[i] += offset;
        particles.animatedVelocity[i] += velocity;
    }
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& emitterMatrix, float longestLifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // A single integration, as velocity integrates once to a distance. The longest lifetime gives
    // the widest range.
    AxesBounds(bounds, curves, false, longestLifetime, inWorldSpace, emitterMatrix);
}

// ---- ForceModule ------------------------------------------------------------------------

template <typename TransferFunction>
void ForceModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Transfer(randomizePerFrame, "randomizePerFrame");
    transfer.Align();
}
QUARN_INSTANTIATE_TRANSFERS(ForceModule)

void ForceModule::Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                         size_t from, size_t to, float dt)
{
    MinMaxCurve* const curves[3] = {&x, &y, &z};
    Matrix4x4f space;
    // Tells whether the force has to be turned from the module's space into the one the particles
    // are simulated in.
    const bool change = GetModuleToSimulationMatrix(space, !initialState.moveWithTransform, inWorldSpace, state.localToWorld);
    const CurvePath path = ChoosePath(curves);
    for (size_t i = from; i < to; ++i)
    {
        const float t = ParticleNormalizedAge(particles, i);
        Vector3f f;
        // With randomizePerFrame the draws come from the module's own generator, which moves on
        // with each one, so the force jitters between updates and depends on how many particles
        // were handled before. Otherwise the particle's seed fixes the blend for life.
        if (randomizePerFrame)
            for (int k = 0; k < 3; ++k)
                f[k] = curves[k]->Evaluate(t, random.GetFloat());
        else
            f = EvaluateAxes(curves, path, t, particles.randomSeed[i] + kForceStream);
        if (change)
            f = space.MultiplyVector3(f);
        // The curve value acts as an acceleration, with no mass involved. Unlike VelocityModule it
        // changes the stored velocity, so the effect stays after the force ends.
        particles.velocity[i] += f * dt;
    }
}

void ForceModule::UpdateProcedural(const ParticleSystemInitialState& initialState, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles)
{
    MinMaxCurve* const curves[3] = {&x, &y, &z};
    // Both forms are needed: the single integral gives the velocity gained and the double one the
    // distance covered.
    const IntegratedAxes integrated(curves, true);
    Matrix4x4f space;
    const bool change = GetModuleToSimulationMatrix(space, !initialState.moveWithTransform, inWorldSpace, state.localToWorld);
    for (size_t i = 0; i < particles.array_size(); ++i)
    {
        const float lifetime = particles.startLifetime[i];
        const float t = ParticleNormalizedAge(particles, i);
        Rand random(particles.randomSeed[i] + kForceStream);
        Vector3f velocity, offset;
        for (int k = 0; k < 3; ++k)
        {
            // One draw per axis serves both integrals, so velocity and offset belong to the same
            // blended force.
            const float r = random.GetFloat();
            velocity[k] = lifetime * integrated.Integral(k, t, r);
            // With a force constant at 2, a lifetime of 4 and t = 0.5, the integral is 1 and the
            // velocity 4. The double integral is 0.25 and the offset 16 * 0.25 = 4, matching half
            // of 2 times 2 seconds squared.
            offset[k] = lifetime * lifetime * integrated.DoubleIntegral(k, t, r);
        }
        if (change)
        {
            velocity = space.MultiplyVector3(velocity);
            offset = space.MultiplyVector3(offset);
        }
        particles.velocity[i] += velocity;
        particles.position[i] += offset;
    }
}

void ForceModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& emitterMatrix, float longestLifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // The box covers the distance caused by the force, hence the double integration.
    AxesBounds(bounds, curves, true, longestLifetime, inWorldSpace, emitterMatrix);
}

// ---- ExternalForcesModule ---------------------------------------------------------------

template <typename TransferFunction>
void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(multiplier, "multiplier");
}
QUARN_INSTANTIATE_TRANSFERS(ExternalForcesModule)

void ExternalForcesModule::PrepareWindZones(const ParticleSystemInitialState&, ParticleSystemState& state)
{
    // The list is walked once to count and once to copy, so the zone array is reserved in one go.
    List<WindSourceNode>& sources = GetWindRegistry().GetWindSources();
    size_t count = 0;
    for (WindSourceNode* node = sources.First(); node != sources.End(); node = node->next)
        ++count;
    // Refilled from scratch on each call, so zones from an earlier call do not linger.
    state.cachedWindZones.clear();
    state.cachedWindZones.reserve(count);
    // Read once, so all sources pulse on the same clock.
    const float time = float(GetParticleTime().timeSinceLevelLoad);
    for (WindSourceNode* node = sources.First(); node != sources.End(); node = node->next)
    {
        // Sources without a transform have no position or direction and are left out, so there may
        // be fewer zones than were counted.
        const WindSource* source = node->source;
        if (!source || !source->transform)
            continue;
        ParticleWindZoneData zone;
        zone.position = source->transform->GetPosition();
        Matrix4x4f matrix;
        source->transform->GetLocalToWorldMatrix(matrix);
        // The wind blows along the z axis of the source's transform, in world space.
        zone.direction = matrix.GetAxisZ();
        zone.mode = source->mode;
        zone.radius = source->radius;
        const float phase = time * 3.1415927f * source->windPulseFrequency;
        // The average of three cosines at different rates, staying within about -1 to 1 and
        // repeating far less obviously than a single wave.
        const float pulse = (std::cos(phase) + std::cos(0.05f * phase) + std::cos(0.375f * phase)) * 0.333f;
        // The pulse swings the strength around windMain: with windMain 2 and a magnitude of 0.5 it
        // runs between about 1 and 3.
        zone.strength = source->windMain * (source->windPulseMagnitude * pulse + 1.0f);
        state.cachedWindZones.push_back(zone);
    }
}

// Gives the memory back as well. An Update after this finds no zones and changes nothing until
// PrepareWindZones runs again.
void ExternalForcesModule::FreeWindZones(ParticleSystemState& state) { state.cachedWindZones.clear_dealloc(); }

void ExternalForcesModule::Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state,
                                  ParticleSystemParticles& particles, size_t from, size_t to, float dt) const
{
    Matrix4x4f toSimulation;
    // Zones are cached in world space, while particles that move with the emitter are stored in
    // its space.
    if (initialState.moveWithTransform)
        InvertMatrix4x4Affine(state.localToWorld, toSimulation);
    const AABB bounds(state.minMaxAABB);
    for (const ParticleWindZoneData& zone : state.cachedWindZones)
    {
        const Vector3f position = toSimulation.MultiplyPoint3(zone.position);
        const Vector3f direction = toSimulation.MultiplyVector3(zone.direction);
        const float strength = zone.strength * multiplier;
        if (zone.mode == 0)
        {
            // Mode 0 ignores position, so one step computed up front serves the whole range.
            const Vector3f step = direction * (strength * dt);
            for (size_t i = from; i < to; ++i)
                particles.velocity[i] += step;
        }
        else if (zone.mode == 1)
        {
            // Beyond the radius the falloff below is 0, so a sphere that misses the particles' box
            // can be skipped whole.
            if (!IntersectAABBSphere(bounds, Sphere(position, zone.radius)))
                continue;
            for (size_t i = from; i < to; ++i)
            {
                // Points from the particle to the zone's centre, so a positive strength pulls
                // inward.
                const Vector3f w = position - particles.position[i];
                const float d = Magnitude(w);
                // Almost at the centre there is no usable direction. The zero vector avoids
                // dividing by a length near 0.
                const Vector3f toCentre = d > 1e-5f ? w / d : Vector3f::zero;
                const float q = d / zone.radius;
                // The distance as a share of the radius, limited to [0, 1], with NaN becoming 0.
                const float s = q > 1.0f ? 1.0f : (q >= 0.0f ? q : 0.0f);
                // Falls off with the square of that share: in a zone of radius 10, a particle 5
                // away gets 1 - 0.25 = 0.75 of the strength, and one 10 or more away gets none.
                particles.velocity[i] += toCentre * (strength * (1.0f - s * s) * dt);
            }
        }
    }
}
