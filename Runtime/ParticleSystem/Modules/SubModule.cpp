/*
 * Resolves the sub-emitter references by kind and lets living particles feed the birth targets.
 * The getters all go through Resolve, which packs the targets it finds to the front of the output
 * array. Update works from the emission data cached in the state, and keeps each particle's
 * fractional emission in its own accumulator between calls.
 */
#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"

template <typename TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(subEmitterBirth, "subEmitterBirth");
    transfer.Transfer(subEmitterBirth1, "subEmitterBirth1");
    transfer.Transfer(subEmitterCollision, "subEmitterCollision");
    transfer.Transfer(subEmitterCollision1, "subEmitterCollision1");
    transfer.Transfer(subEmitterDeath, "subEmitterDeath");
    transfer.Transfer(subEmitterDeath1, "subEmitterDeath1");
}
QUARN_INSTANTIATE_TRANSFERS(SubModule)

int SubModule::Resolve(const PPtr<ParticleSystem>& first, const PPtr<ParticleSystem>& second, ParticleSystem* out[2])
{
    // Unresolved references leave no gap: if only the second resolves, it lands in out[0] and the
    // count is 1. An index in `out` therefore does not tell which field it came from.
    int count = 0;
    if (ParticleSystem* system = first.Resolve())
        out[count++] = system;
    if (ParticleSystem* system = second.Resolve())
        out[count++] = system;
    return count;
}

int SubModule::GetSubEmittersOfKind(int kind, ParticleSystem* out[2]) const
{
    switch (kind)
    {
    case kSubEmitterBirth: return GetSubEmittersBirth(out);
    case kSubEmitterCollision: return GetSubEmittersCollision(out);
    case kSubEmitterDeath: return GetSubEmittersDeath(out);
    default: return 0;
    }
}

int SubModule::GetSubEmitterCount(int kind) const
{
    ParticleSystem* systems[2];
    return GetSubEmittersOfKind(kind, systems);
}

int SubModule::GetSubEmitters(ParticleSystem* out[6]) const
{
    int count = 0;
    // Each kind is written right behind the previous one, so `out` needs room for two targets per
    // kind.
    for (int kind = 0; kind < kSubEmitterTypeCount; ++kind)
        count += GetSubEmittersOfKind(kind, out + count);
    return count;
}

void SubModule::Update(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles,
                       size_t from, size_t to, float dt) const
{
    dynamic_array<ParticleSystemEmissionData>& births = state.cachedSubData[kSubEmitterBirth];
    // Each birth target needs its own accumulator array, so targets beyond numEmitAccumulators are
    // not run.
    for (size_t entry = 0; entry < births.size() && int(entry) < particles.numEmitAccumulators; ++entry)
    {
        ParticleSystemEmissionData& target = births[entry];
        for (size_t k = from; k < to; ++k)
        {
            // The age at the start of this step: a start lifetime of 5 with 3.9 left and dt = 0.1
            // gives 1.0. A particle younger than dt counts from 0.
            float age = particles.startLifetime[k] - particles.lifetime[k] - dt;
            if (age < 0.0f)
                age = 0.0f;
            // Time within the target's own run, which starts startDelay after the birth. Emission
            // covers one duration and does not loop.
            const float u = age - target.startDelay;
            if (u >= 0.0f && u < target.duration)
            {
                // The state is rebuilt for each particle, and only the accumulator is carried
                // over. Without writing it back, rates below one particle per step would lose
                // their fractions.
                ParticleSystemEmissionState emission;
                emission.toEmitAccumulator = particles.emitAccumulator[entry][k];
                TriggerSubEmitter(emission, target, initialState, state, particles, kSubEmitterBirth, int(entry), k, u, dt, target.duration);
                particles.emitAccumulator[entry][k] = emission.toEmitAccumulator;
            }
        }
    }
}
