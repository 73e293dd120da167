/*
 * Pulls particle velocities back toward a limit, with curves sampled by normalized age and a
 * per-particle random value. Both paths of Update measure the total velocity, own plus animated,
 * but write back only the own part, so the animated part is subtracted again at the end. The
 * per-axis path works in the space chosen by inWorldSpace, while the magnitude path needs no
 * change of space and runs directly on the stored vectors.
 */
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"

#include <cmath>

namespace
{
// Added to the particle's seed in both paths, so the draws repeat on each update and a particle's
// random place between the curves does not flicker.
constexpr uint32_t kClampVelocityStream = 0x13371337u;

// Blends the size of c toward the limit and restores the sign. With c = -10, limit 4 and dampen
// 0.25, the size becomes 4 * 0.25 + 10 * 0.75 = 8.5 and the result is -8.5.
float ClampComponent(float c, float limit, float dampen)
{
    const float a = std::fabs(c);
    if (a <= limit)
        return c;
    const float clamped = limit * dampen + a * (1.0f - dampen);
    return c < 0.0f ? -clamped : clamped;
}
} // namespace

template <typename TransferFunction>
void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(magnitude, "magnitude");
    transfer.Transfer(separateAxis, "separateAxis");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
    transfer.Transfer(dampen, "dampen");
}
QUARN_INSTANTIATE_TRANSFERS(ClampVelocityModule)

void ClampVelocityModule::CheckConsistency()
{
    // Written so that a NaN fails both comparisons and ends as 0.
    dampen = dampen > 1.0f ? 1.0f : (dampen >= 0.0f ? dampen : 0.0f);
    x.BuildCurves();
    y.BuildCurves();
    z.BuildCurves();
    magnitude.BuildCurves();
}

void ClampVelocityModule::Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state,
                                 ParticleSystemParticles& particles, size_t from, size_t to)
{
    if (separateAxis)
    {
        Matrix4x4f forward, back;
        GetModuleSpaceMatrices(forward, back, !initialState.moveWithTransform, inWorldSpace, state.localToWorld);
        for (size_t i = from; i < to; ++i)
        {
            const float t = ParticleNormalizedAge(particles, i);
            Rand random(particles.randomSeed[i] + kClampVelocityStream);
            const float r1 = random.GetFloat(), r2 = random.GetFloat(), r3 = random.GetFloat();
            Vector3f v = forward.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]);
            v.x = ClampComponent(v.x, x.Evaluate(t, r1), dampen);
            v.y = ClampComponent(v.y, y.Evaluate(t, r2), dampen);
            v.z = ClampComponent(v.z, z.Evaluate(t, r3), dampen);
            particles.velocity[i] = back.MultiplyVector3(v) - particles.animatedVelocity[i];
        }
        return;
    }
    for (size_t i = from; i < to; ++i)
    {
        const float t = ParticleNormalizedAge(particles, i);
        const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        const float s = Magnitude(v);
        // Below this speed the direction is taken as zero, which avoids dividing by a vanishing
        // length.
        const Vector3f direction = s > 1e-5f ? v / s : Vector3f::zero;
        const float r = ParticleRandom01(particles.randomSeed[i] + kClampVelocityStream);
        // Unlike the shared module path, a curve without fast forms goes through Evaluate
        // (mode 3 then blends the first keys).
        const float limit = magnitude.minMaxState == kMinMaxCurveScalar ? magnitude.scalar
                            : magnitude.isOptimized                         ? EvaluateModuleCurve(magnitude, t, r)
                                                                            : magnitude.Evaluate(t, r);
        const float speed = s > limit ? (1.0f - dampen) * s + dampen * limit : s;
        // A particle within the limit keeps its velocity exactly.
        if (s > limit)
            particles.velocity[i] = direction * speed - particles.animatedVelocity[i];
    }
}
