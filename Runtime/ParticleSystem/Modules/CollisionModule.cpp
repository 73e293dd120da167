/*
 * Finds at most one candidate plane per particle, then resolves the candidates in a second pass
 * that moves, reflects and possibly kills particles. Candidates come from the planes PreparePlanes
 * stored in the state, from segment casts, or from planes remembered in planeCache. The state also
 * carries the ray budget and the index where the next call starts casting, so with caching on the
 * casts rotate through the particles over several calls. For plane collision PreparePlanes has to
 * run before Update, which reads only the stored planes and never the transforms.
 */
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <bit>
#include <cfloat>

namespace
{
// The plane a particle may hit, as the points p with Dot(normal, p) + distance = 0. A plane facing
// up at height 3 has distance -3, so a point at height 3.5 yields 0.5, its height above the
// surface.
struct CollisionCandidate
{
    Vector3f normal;
    float distance = FLT_MAX; // FLT_MAX: no collision
    // True when the plane comes from a cast over exactly this step, so the crossing need not be
    // checked again. Planes from longer casts or from the cache leave it false.
    bool exact = false;
    int32_t colliderInstanceID = 0;
    int32_t rigidBodyOrColliderInstanceID = 0;
    bool IsEmpty() const { return distance == FLT_MAX; }
};

// Copies the float bits unchanged into the four words the cache stores; UnpackPlane must read them
// in the same order. The instance IDs travel beside the words, not in them.
void PackPlane(const CollisionCandidate& c, uint32_t words[4])
{
    words[0] = std::bit_cast<uint32_t>(c.normal.x);
    words[1] = std::bit_cast<uint32_t>(c.normal.y);
    words[2] = std::bit_cast<uint32_t>(c.normal.z);
    words[3] = std::bit_cast<uint32_t>(c.distance);
}

void UnpackPlane(const uint32_t words[4], CollisionCandidate& c)
{
    c.normal = Vector3f(std::bit_cast<float>(words[0]), std::bit_cast<float>(words[1]), std::bit_cast<float>(words[2]));
    c.distance = std::bit_cast<float>(words[3]);
}

// The per-call settings of Update.
struct CollisionParameters
{
    float bounceLoss;  // 1 - bounce
    float friction;    // 1 - dampen
    float energyLoss;
    float minKillSpeedSquared;
    float radius;
    float voxelSize;
    ParticleCollisionCache* cache; // only above quality 0
};
} // namespace

// The order of the calls and the Align calls after the smaller fields define the stored layout, so
// a field cannot be moved here without changing the data format.
template <typename TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(type, "type");
    static const char* const planeNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    for (int i = 0; i < kMaxPlanes; ++i)
        transfer.Transfer(planes[i], planeNames[i]);
    transfer.Transfer(dampen, "dampen");
    transfer.Transfer(bounce, "bounce");
    transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(particleRadius, "particleRadius");
    transfer.Align();
    // The mask travels through a temporary BitField, so a read has to copy the bits back into
    // collidesWith afterwards.
    BitField layers{collidesWith};
    transfer.Transfer(layers, "collidesWith");
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        collidesWith = layers.m_Bits;
    transfer.Transfer(quality, "quality");
    transfer.Align();
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
}
QUARN_INSTANTIATE_TRANSFERS(CollisionModule)

void CollisionModule::CheckConsistency()
{
    // A NaN fails both comparisons and becomes the low bound; the radius test below likewise turns
    // it into 0.01.
    auto clamp = [](float v, float low, float high) { return v > high ? high : (v >= low ? v : low); };
    dampen = clamp(dampen, 0.0f, 1.0f);
    energyLossOnCollision = clamp(energyLossOnCollision, 0.0f, 1.0f);
    // Bounce may exceed 1: at 2 the loss factor 1 - bounce is -1 and a hit doubles the speed along
    // the normal.
    bounce = clamp(bounce, 0.0f, 2.0f);
    particleRadius = particleRadius >= 0.01f ? particleRadius : 0.01f;
}

void CollisionModule::PreparePlanes(const ParticleSystemInitialState& initialState, ParticleSystemState& state) const
{
    state.cachedCollisionPlanes.clear();
    Matrix4x4f toSimulation;
    if (initialState.moveWithTransform)
        toSimulation = state.worldToLocal;
    for (const PPtr<Transform>& reference : planes)
    {
        // An unassigned or unresolved reference adds no plane, so the stored list can be shorter
        // than kMaxPlanes and its indices need not match those of planes.
        Transform* transform = reference.Resolve();
        if (!transform)
            continue;
        const Vector3f n = RotateVectorByQuat(transform->GetRotation(), Vector3f::yAxis);
        const Vector3f p = transform->GetPosition();
        const Vector3f normal = toSimulation.MultiplyVector3(n);
        const float distance = -Dot(normal, toSimulation.MultiplyPoint3(p));
        // The matrix may scale the normal, so both parts are divided by its length; only then does
        // the plane equation give true distances to compare with the particle radius. A normal of
        // length 2 with distance 6 becomes a unit normal with distance 3.
        const float length = Magnitude(normal);
        ParticleCollisionPlane plane;
        plane.normal = normal / length;
        plane.distance = distance / length;
        state.cachedCollisionPlanes.push_back(plane);
    }
}

void CollisionModule::FreePlanes(ParticleSystemState& state) { state.cachedCollisionPlanes.clear_dealloc(); }

namespace
{
// Applies one hit: mirrors the overshoot and the velocity at the plane, fires the collision
// sub-emitters, takes lifetime and records an event. It does not kill the particle; Update decides
// that from the lifetime and speed left here.
void CollideParticle(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles, size_t i,
                     const Vector3f& contact, const CollisionCandidate& candidate, const CollisionParameters& p)
{
    const Vector3f& n = candidate.normal;
    const Vector3f x = particles.position[i];
    const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
    const Vector3f e = x - contact;
    // The part of the step beyond the contact is mirrored and damped like the velocity, so the
    // particle ends where the bounce would have taken it rather than on the surface.
    const Vector3f r = (e - n * (2.0f * Dot(e, n))) * p.friction;
    particles.position[i] = contact + r - n * (p.bounceLoss * Dot(r, n));
    // Friction scales the whole mirrored vector, then the bounce loss shortens its normal part.
    // With normal (0, 1, 0), velocity (3, -4, 0), dampen 0.2 and bounce 0.5, the mirrored (3, 4,
    // 0) becomes (2.4, 3.2, 0) and then (2.4, 1.6, 0).
    const Vector3f w = (v - n * (2.0f * Dot(v, n))) * p.friction;
    const Vector3f reflected = w - n * (p.bounceLoss * Dot(w, n));
    particles.velocity[i] = reflected - particles.animatedVelocity[i];
    dynamic_array<ParticleSystemEmissionData>& targets = state.cachedSubData[kSubEmitterCollision];
    for (size_t t = 0; t < targets.size(); ++t)
    {
        // A new emission state for each target and hit, so nothing carries over from an earlier
        // collision.
        ParticleSystemEmissionState fresh;
        TriggerSubEmitter(fresh, targets[t], initialState, state, particles, kSubEmitterCollision, int(t), i, 0.0f, 0.0001f, 1.0f);
    }
    // The loss is a share of the starting lifetime, not of what remains: with a start of 5 and a
    // loss of 0.2, each hit costs 1.
    particles.lifetime[i] -= particles.startLifetime[i] * p.energyLoss;
    // Candidates from module planes keep collider ID 0 and so record no event; only hits on scene
    // colliders do.
    if (particles.usesCollisionEvents && candidate.colliderInstanceID != 0)
    {
        ParticleCollisionEvent event;
        event.intersection = contact;
        event.normal = n;
        // The event reports the velocity before the bounce, including the animated part.
        event.velocity = v;
        if (initialState.moveWithTransform)
        {
            event.intersection = state.localToWorld.MultiplyPoint3(contact);
            event.normal = state.localToWorld.MultiplyVector3(n);
            event.velocity = state.localToWorld.MultiplyVector3(v);
        }
        event.colliderInstanceID = candidate.colliderInstanceID;
        event.rigidBodyOrColliderInstanceID = candidate.rigidBodyOrColliderInstanceID;
        particles.collisionEvents.AddEvent(event);
    }
}
} // namespace

void CollisionModule::Update(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles,
                             size_t from, float dt)
{
    size_t count = particles.array_size();
    if (from >= count)
        return;
    particles.SetUsesCollisionEvents(collisionMessages);
    CollisionParameters p;
    p.bounceLoss = 1.0f - bounce;
    p.friction = 1.0f - dampen;
    p.energyLoss = energyLossOnCollision;
    p.minKillSpeedSquared = minKillSpeed * minKillSpeed;
    p.radius = particleRadius;
    p.voxelSize = ParticleCollisionCache::UsableCellSize(voxelSize);
    p.cache = quality > 0 ? &planeCache : nullptr;
    IRaycast* raycaster = GetIRaycast();
    const int budget = std::max(state.rayBudget, 0);
    size_t start = from;
    // Resumes where the previous call stopped casting. A start at or past the current count falls
    // back to `from`, which also begins the next round.
    if (state.collisionRayStart >= 0 && size_t(state.collisionRayStart) < count)
        start = std::max(size_t(state.collisionRayStart), from);

    dynamic_array<CollisionCandidate> candidates(kMemTempAlloc);
    // One slot per particle, indexed by i - from. A slot that no plane fills stays empty and is
    // skipped in the second pass.
    candidates.resize_initialized(count - from);
    bool anything = false;
    int casts = 0;
    if (type == kPlanes)
    {
        // The first plane within the radius wins, so the order of the planes decides when a
        // particle touches several at once.
        for (size_t i = from; i < count; ++i)
            for (const ParticleCollisionPlane& plane : state.cachedCollisionPlanes)
                if (Dot(plane.normal, particles.position[i]) + plane.distance <= particleRadius)
                {
                    CollisionCandidate& c = candidates[i - from];
                    c.normal = plane.normal;
                    c.distance = plane.distance;
                    anything = true;
                    break;
                }
    }
    else if (type == kWorld && raycaster)
    {
        const bool cached = p.cache != nullptr;
        // With caching on, only a window of at most `budget` particles is cast. With 100
        // particles, a start of 40 and a budget of 30, this call casts 40 to 69 and the next one
        // begins at 70. Without caching every particle is cast, whatever the budget.
        const size_t windowBegin = cached ? start : from;
        const size_t windowEnd = cached ? std::min(count, start + size_t(budget)) : count;
        // The position has already been advanced, so the step's start is found by going back along
        // the total velocity.
        auto segmentOf = [&](size_t k, Vector3f& a, Vector3f& b) {
            b = particles.position[k];
            a = b - (particles.velocity[k] + particles.animatedVelocity[k]) * dt;
        };
        dynamic_array<RaycastSegment> segments(kMemTempAlloc);
        segments.reserve(windowEnd - windowBegin);
        for (size_t k = windowBegin; k < windowEnd; ++k)
        {
            RaycastSegment segment;
            segment.index = int32_t(k);
            segmentOf(k, segment.start, segment.end);
            if (cached)
            {
                const Vector3f motion = segment.end - segment.start;
                const float length = Magnitude(motion);
                // A cached cast ignores the step's length and reaches four cells ahead, 2 units
                // for a cell size of 0.5, so that it finds planes before particles get there. That
                // is why its hits are not exact. A particle at rest gets a segment of zero length
                // instead of a division by 0.
                segment.end = length > 0.0f ? segment.start + motion * (std::max(p.voxelSize, 4.0f * p.voxelSize) / length) : segment.start;
            }
            CollisionCandidate& c = candidates[k - from];
            c.exact = !cached;
            c.colliderInstanceID = c.rigidBodyOrColliderInstanceID = -1;
            if (initialState.moveWithTransform)
            {
                // Casts run in world space, so particles simulated in local space are converted
                // here and their hits converted back below.
                segment.start = state.localToWorld.MultiplyPoint3(segment.start);
                segment.end = state.localToWorld.MultiplyPoint3(segment.end);
            }
            segments.push_back(segment);
        }
        casts = int(segments.size());
        anything = casts > 0;
        if (!segments.empty())
        {
            dynamic_array<RaycastSegmentHit> hits(kMemTempAlloc);
            hits.resize_initialized(segments.size());
            // The hit array has one entry per segment, and the clamp keeps the loop inside it
            // whatever count is returned.
            const int hitCount = std::clamp(raycaster->BatchSegmentCast(segments, hits.data(), collidesWith, cached), 0, int(segments.size()));
            for (int h = 0; h < hitCount; ++h)
            {
                const RaycastSegmentHit& hit = hits[size_t(h)];
                if (hit.segment < 0 || size_t(hit.segment) >= segments.size())
                    continue;
                const RaycastSegment& segment = segments[size_t(hit.segment)];
                Vector3f point = hit.point, normal = hit.normal;
                if (initialState.moveWithTransform)
                {
                    point = state.worldToLocal.MultiplyPoint3(point);
                    normal = state.worldToLocal.MultiplyVector3(normal);
                }
                // Two mappings: the hit names a segment, and the segment names a particle. With
                // `from` 10 and a window starting at 40, hit segment 3 is particle 43, in
                // candidate slot 33.
                CollisionCandidate& c = candidates[size_t(segment.index) - from];
                c.normal = normal;
                c.distance = -Dot(normal, point);
                c.colliderInstanceID = hit.colliderInstanceID;
                c.rigidBodyOrColliderInstanceID = hit.rigidBodyOrColliderInstanceID;
                if (cached)
                {
                    uint32_t words[4];
                    PackPlane(c, words);
                    planeCache.Store(segment.start, segment.end - segment.start, words, c.colliderInstanceID, c.rigidBodyOrColliderInstanceID,
                                     p.voxelSize);
                }
            }
        }
        if (cached)
        {
            // Particles outside the window were not cast in this call and rely on planes stored by
            // earlier casts or by the ones just made; a miss leaves the slot empty.
            for (size_t k = from; k < count; ++k)
            {
                if (k >= windowBegin && k < windowEnd)
                    continue;
                Vector3f a, b;
                segmentOf(k, a, b);
                // Store was keyed with world-space segments, so the lookup needs the same space,
                // and the same cell size.
                if (initialState.moveWithTransform)
                {
                    a = state.localToWorld.MultiplyPoint3(a);
                    b = state.localToWorld.MultiplyPoint3(b);
                }
                uint32_t words[4];
                int32_t collider = 0, body = 0;
                anything = true;
                if (planeCache.Lookup(a, b - a, words, collider, body, p.voxelSize))
                {
                    CollisionCandidate& c = candidates[k - from];
                    UnpackPlane(words, c);
                    c.exact = false;
                    c.colliderInstanceID = collider;
                    c.rigidBodyOrColliderInstanceID = body;
                }
            }
        }
    }
    // Both values are saved before the early return below, so the rotation and the spent budget
    // are kept even when nothing can collide.
    state.collisionRayStart = int32_t(std::min<size_t>(size_t(budget) + start, size_t(INT32_MAX)));
    state.rayBudget = std::max(budget - casts, 0);
    if (!anything)
        return;

    // The index advances only for particles that stay, because a kill puts another particle into
    // slot i.
    for (size_t i = from; i < count;)
    {
        CollisionCandidate& c = candidates[i - from];
        if (c.IsEmpty())
        {
            ++i;
            continue;
        }
        const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        const Vector3f x = particles.position[i];
        const Vector3f& n = c.normal;
        Vector3f contact;
        bool collides = true;
        if (type == kWorld)
        {
            const Vector3f m = v * dt;
            // Negative when the step runs against the normal. Planes that are not exact count only
            // from that side, so a particle moving away from a remembered surface is left alone.
            const float k = Dot(n, m);
            // A motion along the plane never crosses it, even for a hit of this very step (a
            // division by 0 would place the particle nowhere).
            if (k == 0.0f || (!c.exact && k >= 0.0f))
                collides = false;
            else
            {
                // The fraction of the step at which the plane is met: starting 1 above it with a
                // step of -4 along the normal gives 0.25. For an inexact plane a value outside 0
                // to 1 means the plane is not reached in this step.
                const float s = -(c.distance + Dot(n, x - m)) / k;
                if (!c.exact && (s < 0.0f || s > 1.0f))
                    collides = false;
                else
                    contact = (x - m) + m * s + n * 1e-5f;
            }
        }
        else
        {
            const float g = Dot(n, x) + c.distance;
            const float k = Dot(n, v);
            if (g > p.radius || k == 0.0f)
                collides = false;
            else
                contact = x + v * (-(g - p.radius) / k);
        }
        if (!collides)
        {
            ++i;
            continue;
        }
        CollideParticle(initialState, state, particles, i, contact, c, p);
        const Vector3f after = particles.velocity[i] + particles.animatedVelocity[i];
        // Comparing squares avoids a root. With minKillSpeed 0 the speed test never holds, and
        // only used-up lifetime kills.
        if (particles.lifetime[i] < 0.0f || p.minKillSpeedSquared > SqrMagnitude(after))
        {
            KillParticle(initialState, state, particles, i, count);
            // The last particle takes the killed one's place, so its candidate must follow it.
            // Since c refers to slot i, this overwrites that slot: killing 4 of 10 with `from` 0
            // copies slot 9 into slot 4, which is then handled next.
            c = candidates[count - from];
            continue;
        }
        ++i;
    }
    particles.array_resize(count);
    if (particles.usesCollisionEvents)
        particles.collisionEvents.SortCurrentBuffer();
}
