// The records a particle system keeps besides its particles and modules: the serialized
// initial settings, the run-time state, and the per-update data that the main thread prepares
// for the update job (sub-emitter targets, collision planes, wind zones) and that the job
// hands back (sub-emitter commands). The per-update arrays live from the preparation to the
// finishing step of one update, in the main thread's temporary memory.
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class ParticleSystem;

struct ParticleSystemInitialState
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0; // 0: a new seed at every reset
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true; // true: particles live in the system's local space
};

// A sub-emitter target's emission settings, copied before the update so that the job never
// touches the target.
struct ParticleSystemEmissionData
{
    EmissionModule emission;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    float duration = 0.0f; // lengthInSec, or the largest float for a looping target
    ParticleSystem* system = nullptr;
};

enum SubEmitterType
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterTypeCount = 3,
};

// Particles for a sub-emitter target, recorded by the job and emitted after it.
struct SubEmitterCommand
{
    ParticleSystemEmissionState emissionState;
    Vector3f position; // world space
    Vector3f velocity; // world space
    int32_t type = 0;
    int32_t subEmitterIndex = 0;
    int32_t particleCount = 0;
    int32_t numContinuous = 0;
    float emitStep = 0.0f;
    float systemTime = 0.0f;
    float deltaTime = 0.0f; // time still to simulate for the new particles
};

// One recorded emission of the procedural path.
struct ParticleSystemEmitReplay
{
    float t = 0.0f;
    float aliveTime = 0.0f;
    float emissionOffset = 0.0f;
    float emissionGap = 0.0f;
    uint32_t particleCount = 0;
    uint32_t numContinuous = 0;
    uint32_t randomSeed = 0;
};

// A collision plane n . x + d = 0 in simulation space.
struct ParticleCollisionPlane
{
    Vector3f normal;
    float distance = 0.0f;
};

struct ParticleWindZoneData
{
    Vector3f position;
    Vector3f direction; // the zone's third local-to-world column (scale included)
    int32_t mode = 0;   // 0 directional, 1 spherical
    float radius = 0.0f;
    float strength = 0.0f;
};

struct ParticleSystemState
{
    float accumulatedDt = 0.0f;
    float delayT = 0.0f;
    bool playing = false;
    bool needRestart = true;
    bool stopEmitting = false;
    int32_t rayBudget = 0;
    int32_t collisionRayStart = 0;
    bool isSubEmitter = false;
    bool prepared = false;
    bool supportsProcedural = true;
    bool invalidateProcedural = false;
    bool culled = false;
    double cullTime = 0.0;
    int32_t numLoops = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity;
    Vector3f emitterScale{1, 1, 1};
    MinMaxAABB minMaxAABB;
    float maxSize = 0.0f;
    float t = 0.0f;

    dynamic_array<ParticleSystemEmissionData> cachedSubData[kSubEmitterTypeCount] = {
        dynamic_array<ParticleSystemEmissionData>(kMemTempAlloc), dynamic_array<ParticleSystemEmissionData>(kMemTempAlloc),
        dynamic_array<ParticleSystemEmissionData>(kMemTempAlloc)};
    dynamic_array<ParticleWindZoneData> cachedWindZones{kMemTempAlloc};
    dynamic_array<ParticleCollisionPlane> cachedCollisionPlanes{kMemTempAlloc};
    // Fixed capacity for one update: writers drop commands once it is full.
    dynamic_array<SubEmitterCommand> subEmitterCommands{kMemTempAlloc};
    dynamic_array<ParticleSystemEmitReplay> emitReplay{kMemDynamicArray};
    ParticleSystemEmissionState emissionState;

    const dynamic_array<ParticleSystemEmissionData>& GetSubData(int type) const { return cachedSubData[type]; }
};
