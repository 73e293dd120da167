// Particles bounce off up to six planes (given by transforms' up axes) or off the scene's
// colliders. World collision casts one segment per particle along its last step through the
// physics module's batched cast; at quality above 0 the casts are limited by the frame's
// budget and the planes found are cached by voxel cell and direction, answering the other
// particles between casts. A hit moves the particle back to the surface, reflects it with
// damping and bounce, costs lifetime, may kill it, fires collision sub-emitters and, with
// collision messages on, records an event for "OnParticleCollision".
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleCollisionCache.h"

class Transform;

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;
    enum Type
    {
        kPlanes = 0,
        kWorld = 1,
    };

    CollisionModule() : ParticleSystemModule(false) {}

    // Main thread, before the job: the planes of the resolved references, in simulation space.
    void PreparePlanes(const ParticleSystemInitialState& initialState, ParticleSystemState& state) const;
    static void FreePlanes(ParticleSystemState& state);
    // Collides the particles [from, count); the count may shrink.
    void Update(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles, size_t from,
                float dt);
    void CheckConsistency();

    const ParticleCollisionCache& GetPlaneCache() const { return planeCache; }

    static const char* GetTypeString() { return "CollisionModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    ParticleCollisionCache planeCache;
    int32_t type = kPlanes;
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    uint32_t collidesWith = 0xFFFFFFFFu;
    int32_t quality = 0;
    float voxelSize = 0.5f; // kept as stored; see ParticleCollisionCache::UsableCellSize
    bool collisionMessages = false;
    PPtr<Transform> planes[kMaxPlanes];
};
