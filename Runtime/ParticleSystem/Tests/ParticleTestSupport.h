// What the particle tests share: the object model with the particle classes, a frame clock the
// particle code reads, a scene that destroys what a test makes, stand-ins for the physics
// module's gravity and raycasts, and a component that records "OnParticleCollision".
#pragma once

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace particletest
{
// Registers the classes the particle tests use (call inside StartObjectModel).
void RegisterClasses();

// A record's stored bytes, and a record read back from bytes.
template <typename T>
ByteArray WriteRecord(T& record)
{
    ByteArray bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0, -2, 0).InitWrite(cacher);
    transfer.Transfer(record, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}
template <typename T>
void ReadRecord(T& record, const ByteArray& bytes)
{
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    transfer.Transfer(record, "Base");
    transfer.GetCachedReader().Finish();
}

// The clock the particle code reads while the test lives.
class Clock
{
public:
    Clock() { SetParticleTimeForTests(&m_Time); }
    ~Clock() { SetParticleTimeForTests(nullptr); }
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    ParticleTime& Time() { return m_Time; }
    void Advance(float dt)
    {
        m_Time.deltaTime = dt;
        m_Time.time += dt;
        m_Time.timeSinceLevelLoad += dt;
    }
    // One frame of the particle phases: begin, end.
    void Frame(float dt)
    {
        Advance(dt);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

private:
    ParticleTime m_Time;
};

// Records the "OnParticleCollision" messages its game object receives: "<own>:<argument>".
class CollisionRecorder : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(CollisionRecorder, Quarn::Component, 232, false)
public:
    using Quarn::Component::Component;
    static std::vector<std::string>& Journal();
    // When set, the first recorder to hear from a game object of this name destroys it (as a
    // script's DestroyImmediate in its message would), then the name is cleared.
    static std::string& DestroySenderNamed();
};

// Game objects made by a test, destroyed with it.
class Scene
{
public:
    ~Scene();
    Quarn::GameObject* NewObject(const char* name, std::vector<std::string> components, Transform* parent = nullptr);
    // A system with the engine's defaults, playing from its awake, with the renderer that
    // adding a system gives its game object.
    ParticleSystem* NewSystem(const char* name, Transform* parent = nullptr);

private:
    std::vector<int> m_Objects;
};

// Back to the start as after a load with these settings: reseeded, empty, playing from 0.
void Restart(ParticleSystem& system);

class FakePhysics : public IPhysics
{
public:
    explicit FakePhysics(Vector3f g) : gravity(g) { SetIPhysics(this); }
    ~FakePhysics() override { SetIPhysics(nullptr); }
    Vector3f GetGravity() override { return gravity; }
    Vector3f gravity;
};

// A ground plane y = 0 facing up: a segment that goes from above it to below it hits it.
// Batches may come from several update jobs at once, as with the physics module.
class FakeGround : public IRaycast
{
public:
    explicit FakeGround(int collider = 7, int body = 9) : colliderID(collider), bodyID(body) { SetIRaycast(this); }
    ~FakeGround() override { SetIRaycast(nullptr); }
    int BatchSegmentCast(const dynamic_array<RaycastSegment>& segments, RaycastSegmentHit* hits, uint32_t layerMask, bool staticOnly) override;
    bool Raycast(const Vector3f&, const Vector3f&, float, uint32_t, RaycastHitResult&) override { return false; }

    int colliderID;
    int bodyID;
    std::mutex mutex;
    std::vector<int> castsPerCall;
    bool lastStaticOnly = false;
    uint32_t lastLayerMask = 0;
};
} // namespace particletest
