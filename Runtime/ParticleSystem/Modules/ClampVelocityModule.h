// Limits particle speed per axis or by magnitude; `dampen` is the fraction of the excess
// removed per update.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() : ParticleSystemModule(false) {}

    void Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                size_t from, size_t to);
    void CheckConsistency();

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x, y, z;
    MinMaxCurve magnitude;
    bool inWorldSpace = false;
    bool separateAxis = false;
    float dampen = 1.0f;
};
