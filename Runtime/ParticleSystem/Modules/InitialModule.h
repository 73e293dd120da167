// The values a particle gets at birth (lifetime, speed, colour, size, rotation), the gravity
// multiplier, the share of the emitter's velocity new particles inherit and the cap on live
// particles. It runs first at every birth and first in every update (gravity, and clearing
// the per-update animated velocity and rotational speed that later modules rebuild). It
// always runs: its switch is not consulted.
#pragma once

#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

struct ParticleSystemEmitReplay;

// The next seed for a module whose system asks for a new one (randomSeed 0): a process-wide
// counter starting at 4919, incremented before each use. Main thread only.
uint32_t NextParticleSystemSeed();

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    // Start values for the particles [from, count) born at system time t; the emitter matrix
    // is the identity in local space and localToWorld in world space.
    void Start(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles,
               const Matrix4x4f& emitterMatrix, size_t from, float t);
    // Appends the particles of one recorded emission still alive, aged by the time since it.
    void StartProcedural(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles,
                         const ParticleSystemEmitReplay& record);
    // Gravity in simulation space; zero without 3D physics.
    Vector3f GetGravity(const ParticleSystemInitialState& initialState, const ParticleSystemState& state) const;
    void Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                size_t from, size_t to, float dt) const;
    void CheckConsistency();
    void AwakeFromLoad(ParticleSystem& system, const ParticleSystemInitialState& initialState);
    void ResetSeed(const ParticleSystemInitialState& initialState);

    static const char* GetTypeString() { return "InitialModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;
    int32_t maxNumParticles = 1000;
    Rand random;

private:
    // One particle's start values from one draw (Start steps 2 to 5).
    struct Drawn
    {
        ColorRGBA32 color;
        float size, lifetime, rotation;
    };
    Drawn Draw(float tn);
    void InitializeParticle(const ParticleSystemState& state, ParticleSystemParticles& particles, size_t i, const Matrix4x4f& matrix,
                            const Drawn& values);
};
