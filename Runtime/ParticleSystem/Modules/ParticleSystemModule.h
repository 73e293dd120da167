// The base of the sixteen modules of a particle system: the on/off switch and the common start
// of every module's serialized form ("enabled", then alignment to 4). A disabled module keeps
// its settings and takes no part in the simulation or the drawn values. Module settings are
// written on the main thread only while no update job of the owning system runs.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

class ParticleSystem;
struct ParticleSystemInitialState;
struct ParticleSystemState;
struct ParticleSystemParticles;

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool isEnabled) : enabled(isEnabled) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    // "enabled" as one byte, then alignment to 4.
    template <typename TransferFunction>
    void TransferBase(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled;
};

// The matrix that takes a module's vectors into the simulation space: identity and false when
// the spaces agree; else true and localToWorld (world simulation, local module) or its affine
// inverse (local simulation, world module).
bool GetModuleToSimulationMatrix(Matrix4x4f& out, bool simulationInWorldSpace, bool moduleInWorldSpace, const Matrix4x4f& localToWorld);
// That matrix as `forward` and its inverse as `back` (both identity when the spaces agree).
void GetModuleSpaceMatrices(Matrix4x4f& forward, Matrix4x4f& back, bool simulationInWorldSpace, bool moduleInWorldSpace,
                            const Matrix4x4f& localToWorld);
