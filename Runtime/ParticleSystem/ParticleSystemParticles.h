// A particle system's live particles as parallel arrays, one per attribute, so that each module
// loops over just the attributes it changes. Particles have no identity beyond their index:
// killing one moves the last particle into its slot. The optional arrays (axis of rotation,
// rotational speed, emit accumulators) exist only while switched on, and every array in use
// has one element per particle.
//
// Written only by the update job of the owning system, or on the main thread while no job of
// it runs (readers first wait with ParticleSystem::SyncJobs). Collision events are appended in
// the job and delivered on the main thread from the other buffer.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Quarn
{
class Component;
}

// One particle hit, in world space.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID = 0;
    int32_t rigidBodyOrColliderInstanceID = 0;
};

class ParticleCollisionEvents
{
public:
    void AddEvent(const ParticleCollisionEvent& event) { m_Buffers[m_Current].push_back(event); }
    // By rigidBodyOrColliderInstanceID; equal ids in any order.
    void SortCurrentBuffer();
    // The other buffer becomes current, its storage freed.
    void SwapCollisionEventArrays();
    // "OnParticleCollision" once per distinct id of the buffer filled during the last update,
    // to the system's game object (with the other one) and to the other game object (with the
    // system's); ids that name no live component of a game object are skipped.
    void SendCollisionEventCallbacks(Quarn::Component& system) const;
    void Clear();

    const dynamic_array<ParticleCollisionEvent>& GetCurrentBuffer() const { return m_Buffers[m_Current]; }
    const dynamic_array<ParticleCollisionEvent>& GetPreviousBuffer() const { return m_Buffers[1 - m_Current]; }

private:
    dynamic_array<ParticleCollisionEvent> m_Buffers[2] = {dynamic_array<ParticleCollisionEvent>(kMemDynamicArray),
                                                          dynamic_array<ParticleCollisionEvent>(kMemDynamicArray)};
    int m_Current = 0;
};

struct ParticleSystemParticles
{
    static constexpr int kMaxEmitAccumulators = 2;
    // position, velocity, animated velocity, axis (12 bytes each) and nine 4-byte attributes.
    static constexpr size_t kParticleRecordSize = 84;

    dynamic_array<Vector3f> position{kMemDynamicArray};
    dynamic_array<Vector3f> velocity{kMemDynamicArray};
    dynamic_array<Vector3f> animatedVelocity{kMemDynamicArray};
    dynamic_array<Vector3f> axisOfRotation{kMemDynamicArray};
    dynamic_array<float> rotation{kMemDynamicArray};
    dynamic_array<float> rotationalSpeed{kMemDynamicArray};
    dynamic_array<float> size{kMemDynamicArray};
    dynamic_array<ColorRGBA32> color{kMemDynamicArray};
    dynamic_array<uint32_t> randomSeed{kMemDynamicArray};
    dynamic_array<float> lifetime{kMemDynamicArray};
    dynamic_array<float> startLifetime{kMemDynamicArray};
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators] = {dynamic_array<float>(kMemDynamicArray), dynamic_array<float>(kMemDynamicArray)};
    ParticleCollisionEvents collisionEvents;
    bool usesAxisOfRotation = false;
    bool usesRotationalSpeed = false;
    bool usesCollisionEvents = false;
    int numEmitAccumulators = 0;

    size_t array_size() const { return position.size(); }
    // Every array in use gets n elements; new ones are left for the emitter to fill.
    void array_resize(size_t n);
    // Room for n particles in every array in use, without changing the count.
    void array_reserve(size_t n);
    void element_swap(size_t i, size_t j);
    void element_assign(size_t destination, size_t source);
    // Points every array in use at runs of one caller-owned block of n particles (the
    // attributes in declaration order, the optional ones only when in use); the arrays never
    // free it.
    void array_assign_external(void* memory, size_t n);
    // Copies every particle of `source` to [destination, ...) (the arrays must be large
    // enough); the axis and the accumulators only on request.
    void array_merge_preallocated(const ParticleSystemParticles& source, size_t destination, bool copyAxis, bool copyAccumulators);

    // Switched on once and kept: the first call fills (0, 1, 0) (0 for the speeds), later
    // calls keep the values.
    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    void SetUsesCollisionEvents(bool uses);
    bool GetUsesCollisionEvents() const { return usesCollisionEvents; }
    // Accumulators from the old to the new count are sized and filled with 0 (at most two).
    void SetNumEmitAccumulators(int count);
    static size_t GetParticleRecordSize() { return kParticleRecordSize; }
};

// A particle's age as a fraction of its start lifetime. A start lifetime of 0 would make it
// not a number; it counts as 0 (birth) on every path.
inline float ParticleNormalizedAge(const ParticleSystemParticles& particles, size_t i)
{
    const float age = (particles.startLifetime[i] - particles.lifetime[i]) / particles.startLifetime[i];
    return age == age ? age : 0.0f;
}

// The per-particle loops of the drawing modules work a block of particles at a time.
constexpr size_t kParticleBlock = 256;

// ParticleNormalizedAge of particles [first, first + n) into out[0, n), n <= kParticleBlock
// (the rest of out is 0). Over local copies and the whole block: a loop of fixed length that
// the compiler turns into vector steps.
inline void ParticleNormalizedAges(const ParticleSystemParticles& particles, size_t first, size_t n, float (&out)[kParticleBlock])
{
    float start[kParticleBlock], left[kParticleBlock];
    std::memcpy(start, particles.startLifetime.data() + first, n * sizeof(float));
    std::memcpy(left, particles.lifetime.data() + first, n * sizeof(float));
    std::fill(start + n, start + kParticleBlock, 1.0f);
    std::fill(left + n, left + kParticleBlock, 1.0f);
    for (size_t k = 0; k < kParticleBlock; ++k)
    {
        const float age = (start[k] - left[k]) / start[k];
        out[k] = age == age ? age : 0.0f;
    }
}
