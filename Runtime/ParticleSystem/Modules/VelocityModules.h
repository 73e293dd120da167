// The modules that move particles after birth: VelocityModule adds a velocity that follows a
// curve over each particle's life (written to the per-update animated velocity, so it is a
// velocity, not an acceleration); ForceModule accelerates the particle's own velocity;
// ExternalForcesModule applies the scene's wind zones, gathered on the main thread before the
// update job. Velocity and force also have closed forms for the procedural path and bounds.
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Random.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false) {}

    void Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                size_t from, size_t to);
    void UpdateProcedural(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles);
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& emitterMatrix, float longestLifetime) const;

    static const char* GetTypeString() { return "VelocityModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
};

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false), random(0) {}

    void Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                size_t from, size_t to, float dt);
    void UpdateProcedural(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles);
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& emitterMatrix, float longestLifetime) const;

    static const char* GetTypeString() { return "ForceModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    Rand random; // never reseeded: runs on across updates and restarts
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false) {}

    // Main thread, before the job: one record per registered wind source.
    static void PrepareWindZones(const ParticleSystemInitialState& initialState, ParticleSystemState& state);
    static void FreeWindZones(ParticleSystemState& state);
    void Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                size_t from, size_t to, float dt) const;

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    float multiplier = 1.0f;
};
