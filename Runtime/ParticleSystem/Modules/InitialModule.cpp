/*
 * Gives newborn particles their start values and applies gravity to living ones. Start fills slots
 * that already exist, while StartProcedural appends the survivors of a recorded emission; both go
 * through Draw and then InitializeParticle. Those two share the module's random stream, so the
 * order of calls decides which values a particle gets.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"

#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"

namespace
{
uint32_t s_SeedCounter = 4919;
}

// The first call returns 4920. ShapeModule takes seeds from the same counter, so the order in
// which modules are seeded matters.
uint32_t NextParticleSystemSeed() { return ++s_SeedCounter; }

InitialModule::InitialModule() : ParticleSystemModule(true), random(0) {}

template <typename TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    // Set before the transfer, so that writing the module out stores the switch as on whatever it
    // held.
    enabled = true;
    TransferBase(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(gravityModifier, "gravityModifier");
    transfer.Transfer(inheritVelocity, "inheritVelocity");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
}
QUARN_INSTANTIATE_TRANSFERS(InitialModule)

void InitialModule::CheckConsistency()
{
    // NaN goes to the lower bound.
    startLifetime.scalar = startLifetime.scalar > 100000.0f ? 100000.0f : (startLifetime.scalar >= 0.05f ? startLifetime.scalar : 0.05f);
    startLifetime.BuildCurves();
    startSize.scalar = startSize.scalar > 0.0f ? startSize.scalar : 0.0f;
    startSize.BuildCurves();
    if (maxNumParticles <= 0)
        maxNumParticles = 0;
}

void InitialModule::AwakeFromLoad(ParticleSystem&, const ParticleSystemInitialState& initialState) { ResetSeed(initialState); }

void InitialModule::ResetSeed(const ParticleSystemInitialState& initialState)
{
    random.SetSeed(initialState.randomSeed != 0 ? initialState.randomSeed : NextParticleSystemSeed());
}

InitialModule::Drawn InitialModule::Draw(float tn)
{
    // A single draw serves the colour and the curves, so a particle's start values vary together
    // and not independently.
    const uint32_t r = random.Get();
    Drawn values;
    values.color = startColor.Evaluate(tn, RandomByteOf(r));
    // One random value for the three curve draws.
    const float u = RandomFloatOf(r);
    const float size = startSize.Evaluate(tn, u);
    // A NaN fails the comparison and becomes 0, as a negative size does.
    values.size = size > 0.0f ? size : 0.0f;
    const float lifetime = startLifetime.Evaluate(tn, u);
    values.lifetime = lifetime > 0.0f ? lifetime : 0.0f;
    values.rotation = startRotation.Evaluate(tn, u);
    return values;
}

void InitialModule::InitializeParticle(const ParticleSystemState&, ParticleSystemParticles& particles, size_t i, const Matrix4x4f& matrix,
                                       const Drawn& values)
{
    particles.size[i] = values.size;
    particles.lifetime[i] = values.lifetime;
    particles.startLifetime[i] = values.lifetime;
    particles.rotation[i] = values.rotation;
    // Position is assigned here, while ShapeModule::Place adds its offset to it, so this has to
    // run before the shape.
    particles.position[i] = matrix.GetPosition();
    // This is the emitter's z axis, without startSpeed. ShapeModule::Place later changes the
    // direction and reuses the length found in this field.
    particles.velocity[i] = matrix.MultiplyVector3(Vector3f(0, 0, 1));
    particles.animatedVelocity[i] = Vector3f::zero;
    if (particles.usesRotationalSpeed)
        particles.rotationalSpeed[i] = 0.0f;
    if (particles.usesAxisOfRotation)
        particles.axisOfRotation[i] = Vector3f(0, 0, 1);
    for (int a = 0; a < particles.numEmitAccumulators; ++a)
        particles.emitAccumulator[a][i] = 0.0f;
    particles.color[i] = values.color;
    // A draw apart from the one in Draw. The seed stays with the particle, and the colour modules
    // add their own stream constant to it to get a repeatable random byte.
    particles.randomSeed[i] = random.Get();
}

void InitialModule::Start(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles,
                          const Matrix4x4f& emitterMatrix, size_t from, float t)
{
    // Curves are sampled by the fraction of the system's length: t = 1.5 of 5 seconds gives 0.3.
    // The length must not be 0.
    const float tn = t / initialState.lengthInSec;
    const size_t count = particles.array_size();
    for (size_t i = from; i < count; ++i)
        InitializeParticle(state, particles, i, emitterMatrix, Draw(tn));
}

void InitialModule::StartProcedural(const ParticleSystemInitialState& initialState, ParticleSystemState& state,
                                    ParticleSystemParticles& particles, const ParticleSystemEmitReplay& record)
{
    const float tn = record.t / initialState.lengthInSec;
    Matrix4x4f matrix;
    if (!initialState.moveWithTransform)
        matrix = state.localToWorld;
    // Room for the whole record is reserved at once, so growing by one per survivor below need not
    // reallocate.
    particles.array_reserve(particles.array_size() + record.particleCount);
    for (uint32_t i = 0; i < record.particleCount; ++i)
    {
        Drawn values = Draw(tn);
        // The first numContinuous particles were spread over the interval and the others were born
        // together. With a gap of 0.1 and an offset of 0.5, particle 2 is 0.1 x 2.5 = 0.25 older;
        // with lifetime 1 and aliveTime 0.5 it has 0.25 left.
        const float continuousAge = i < record.numContinuous ? record.emissionGap * (record.emissionOffset + float(i)) : 0.0f;
        const float remaining = values.lifetime - record.aliveTime - continuousAge;
        if (remaining < 0.0f)
            continue; // died already; its draws are made all the same
        const size_t index = particles.array_size();
        particles.array_resize(index + 1);
        InitializeParticle(state, particles, index, matrix, values);
        // Replaces the full lifetime just stored. startLifetime keeps the full value, so the age
        // can still be worked out from the two.
        particles.lifetime[index] = remaining;
    }
}

Vector3f InitialModule::GetGravity(const ParticleSystemInitialState& initialState, const ParticleSystemState& state) const
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return Vector3f::zero;
    Vector3f g = physics->GetGravity() * gravityModifier;
    // Physics gives gravity in world space, but velocities are local when the system moves with
    // its transform.
    if (initialState.moveWithTransform)
        g = state.worldToLocal.MultiplyVector3(g);
    return g;
}

void InitialModule::Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                           size_t from, size_t to, float dt) const
{
    const Vector3f step = GetGravity(initialState, state) * dt;
    // The limit is on the squared length, so a velocity step shorter than about 1e-4 is skipped:
    // gravity 9.81 x modifier 0.0005 x dt 0.02 = 9.81e-5 changes nothing.
    if (SqrMagnitude(step) >= 9.999999e-9f)
        for (size_t i = from; i < to; ++i)
            particles.velocity[i] += step;
    for (size_t i = from; i < to; ++i)
        particles.animatedVelocity[i] = Vector3f::zero;
    if (particles.usesRotationalSpeed)
        for (size_t i = from; i < to; ++i)
            particles.rotationalSpeed[i] = 0.0f;
}
