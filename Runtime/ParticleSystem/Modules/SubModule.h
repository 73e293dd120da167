// Names up to two sub-emitter systems each for the births, collisions and deaths of a
// system's particles, and runs the birth sub-emitters in each update: every particle emits
// into them as if it were a system started at its birth. The update reads only the targets'
// emission settings copied before the job (ParticleSystemEmissionData), never the targets.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class SubModule : public ParticleSystemModule
{
public:
    SubModule() : ParticleSystemModule(false) {}

    // The resolved targets, in the order birth, birth1, collision, collision1, death, death1.
    int GetSubEmitters(ParticleSystem* out[6]) const;
    int GetSubEmittersBirth(ParticleSystem* out[2]) const { return Resolve(subEmitterBirth, subEmitterBirth1, out); }
    int GetSubEmittersCollision(ParticleSystem* out[2]) const { return Resolve(subEmitterCollision, subEmitterCollision1, out); }
    int GetSubEmittersDeath(ParticleSystem* out[2]) const { return Resolve(subEmitterDeath, subEmitterDeath1, out); }
    // Targets of a kind (0 birth, 1 collision, 2 death); 0 for any other kind.
    int GetSubEmitterCount(int kind) const;
    int GetSubEmittersOfKind(int kind, ParticleSystem* out[2]) const;
    // Birth sub-emitters for the particles [from, to).
    void Update(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles, size_t from,
                size_t to, float dt) const;

    static const char* GetTypeString() { return "SubModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<ParticleSystem> subEmitterBirth, subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision, subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath, subEmitterDeath1;

private:
    static int Resolve(const PPtr<ParticleSystem>& first, const PPtr<ParticleSystem>& second, ParticleSystem* out[2]);
};
