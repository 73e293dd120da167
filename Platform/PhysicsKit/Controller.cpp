// Character controllers over Bullet's convex sweeps. A move first pushes the capsule out of
// anything it has come to overlap, then runs three passes: up (the move's upward part plus the
// step offset while it moves sideways), sideways (collide and slide, steep surfaces acting as
// vertical walls) and down (the step undone plus the move's downward part, stopping on
// walkable ground and sliding down steeper surfaces). A step that lands on a steep surface, or
// climbs higher than the step offset, is undone and the move made again without it, so steps
// never carry the capsule up a slope it could not walk nor onto a ledge above the offset. Every sweep keeps the capsule the skin width short of what it meets.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{
namespace
{
constexpr int kMaxSlideIterations = 8;
constexpr int kMaxRecoverIterations = 4;
const btVector3 kUp(0, 1, 0);

bool Finite(const ExtendedVec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

btVector3 ToBt(const ExtendedVec3& p) { return btVector3(btScalar(p.x), btScalar(p.y), btScalar(p.z)); }

// The shape that a sweep or contact found on an object, when the capsule should meet it: not
// itself, not a trigger, in one of the active groups.
Shape* Obstacle(const btCollisionObject* object, int childIndex, const btCollisionObject* self, uint32_t groups)
{
    const ObjectInfo* info = InfoOf(object);
    if (!info || object == self || info->trigger)
        return nullptr;
    Shape* shape = ShapeOfPart(object, childIndex);
    if (!shape && childIndex < 0 && object->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
    {
        // A triangle mesh inside a body's compound reports its triangle, not its child index.
        auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        for (int i = 0; i < compound->getNumChildShapes() && !shape; ++i)
            if (auto* s = static_cast<Shape*>(compound->getChildShape(i)->getUserPointer()); s && s->GetType() == kShapeMesh)
                shape = s;
    }
    if (!shape || shape->IsTrigger() || shape->GetType() == kShapeWheel || !(groups & (1u << (shape->GetGroup() & 31))))
        return nullptr;
    return shape;
}

// The child index a query reports for a compound's part (-1 otherwise).
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info && info->m_shapePart == -1 ? info->m_triangleIndex : -1; }

// The closest shape ahead of the swept capsule; contacts whose normal does not oppose the
// motion (surfaces it slides along or moves away from) do not stop it.
struct SweepCallback : btCollisionWorld::ConvexResultCallback
{
    const btCollisionObject* self = nullptr;
    uint32_t groups = 0;
    btVector3 direction;
    Shape* shape = nullptr;
    btVector3 normal;
    btVector3 point;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const ObjectInfo* info = InfoOf(object);
        return info && object != self && !info->trigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        Shape* hit = Obstacle(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo), self, groups);
        if (!hit)
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() < 1e-12f)
            return m_closestHitFraction;
        n.normalize();
        if (n.dot(direction) > -1e-4f)
            return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        shape = hit;
        normal = n;
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

// How far the capsule is inside what it overlaps, as one push that clears every contact.
struct OverlapCallback : btCollisionWorld::ContactResultCallback
{
    const btCollisionObject* self = nullptr;  // the controller's actor
    const btCollisionObject* probe = nullptr; // the capsule tested in its place
    uint32_t groups = 0;
    btVector3 push{0, 0, 0};
    bool any = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const ObjectInfo* info = InfoOf(object);
        if (!info || object == self || info->trigger)
            return false;
        // Freely moving bodies are pushed by the capsule's actor, not the other way round.
        return !info->actor->IsDynamic() || info->actor->IsKinematic();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override
    {
        const bool selfFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
        const int child = selfFirst ? index1 : index0;
        // A compound's child wrapper carries its own shape; its index is the child's.
        const btCollisionObject* object = other->getCollisionObject();
        const int childIndex = object->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE ? child : -1;
        if (!Obstacle(object, childIndex, self, groups) || cp.getDistance() >= 0)
            return 0;
        // The normal on B points from B towards A; the capsule leaves along it when it is A.
        const btVector3 n = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        const btScalar need = -cp.getDistance() - push.dot(n);
        if (need > 0)
            push += n * need;
        any = true;
        return 0;
    }
};
} // namespace

// A contact met during a pass, told once the pass's result is kept.
struct PendingHit
{
    Shape* shape;
    btVector3 point, normal, direction;
    float length;
};

struct Controller::Impl
{
    std::unique_ptr<btCapsuleShape> capsule;
    btCollisionObject probe; // the capsule for overlap tests, never in the world
    std::vector<PendingHit> hits; // kept across moves to spare allocations

    void Rebuild(float radius, float height)
    {
        capsule = std::make_unique<btCapsuleShape>(radius, height);
        probe.setCollisionShape(capsule.get());
    }
};

bool CapsuleControllerDesc::IsValid() const
{
    return Finite(position) && upDirection == 1 && slopeLimit >= 0.0f && skinWidth >= 0.0f && stepOffset >= 0.0f && radius > 0.0f &&
           height > 0.0f && std::isfinite(slopeLimit) && std::isfinite(skinWidth) && std::isfinite(stepOffset) && std::isfinite(radius) &&
           std::isfinite(height);
}

Controller::Controller(Scene& scene, Actor& actor, const CapsuleControllerDesc& desc)
    : m_Scene(&scene), m_Actor(&actor), m_Desc(desc), m_Position(desc.position), m_Filtered(desc.position), m_Impl(std::make_unique<Impl>())
{
    m_Impl->Rebuild(desc.radius, desc.height);
    actor.GetImpl()->controller = this;
}

Controller::~Controller()
{
    if (m_Actor)
        m_Scene->ReleaseActor(*m_Actor);
}

void Controller::PlaceActor()
{
    const Vec3 p{float(m_Position.x), float(m_Position.y), float(m_Position.z)};
    m_Actor->MoveGlobalPosition(p);
    // Other controllers sweep against this capsule before the next step updates its bounds.
    m_Scene->GetImpl()->world->updateSingleAabb(m_Actor->GetImpl()->body.get());
}

bool Controller::SetPosition(const ExtendedVec3& position)
{
    if (!Finite(position))
        return false;
    m_Position = m_Filtered = position;
    PlaceActor();
    return true;
}

void Controller::SetRadius(float radius)
{
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return;
    m_Desc.radius = radius;
    m_Impl->Rebuild(m_Desc.radius, m_Desc.height);
    if (!m_Actor->GetShapes().empty())
        m_Actor->GetShapes()[0]->SetRadius(radius);
}

void Controller::SetHeight(float height)
{
    if (!(height > 0.0f) || !std::isfinite(height))
        return;
    m_Desc.height = height;
    m_Impl->Rebuild(m_Desc.radius, m_Desc.height);
    if (!m_Actor->GetShapes().empty())
        m_Actor->GetShapes()[0]->SetHeight(height);
}

void Controller::ReportSceneChanged()
{
    // Sweeps read the world as it is now: shapes moved from outside have their bounds updated.
    m_Scene->GetImpl()->world->updateAabbs();
}

namespace
{
enum Pass
{
    kPassUp,
    kPassSide,
    kPassDown,
};

struct MoveContext
{
    Controller* controller;
    btCollisionWorld* world;
    const btCollisionObject* self;
    btCapsuleShape* capsule;
    const CapsuleControllerDesc* desc;
    uint32_t groups;
    float minDistance;
    std::vector<PendingHit>* hits;
    // Where the ground under the capsule was when the move began (its foot less the skin).
    btScalar groundY = 0;
    // What the passes found: the flags, whether the down pass came onto a steep surface or
    // onto a ledge higher above the ground than the step offset.
    uint32_t flags = 0;
    bool landedOnSteep = false;
};

bool Walkable(const MoveContext& c, const btVector3& n) { return c.desc->slopeLimit <= 0.0f || n.dot(kUp) >= c.desc->slopeLimit; }

// The normal of the surface the capsule came down on: a contact on an edge has a slanted normal
// although the face beyond the edge is flat, so the face is found with a short ray straight
// down just outside the contact, away from the capsule's axis. The contact normal when the ray
// finds nothing.
btVector3 SurfaceNormal(const Shape& shape, const btVector3& centre, const btVector3& point, const btVector3& contactNormal)
{
    btVector3 away = point - centre;
    away -= kUp * away.dot(kUp);
    if (away.length2() > 1e-12f)
        away.normalize();
    const btVector3 origin = point + away * 0.01f + kUp * 0.05f;
    RayHit hit;
    if (!shape.Raycast(FromBt(origin), Vec3{0, -1, 0}, 0.1f, hit))
        return contactNormal;
    return PhysicsKit::ToBt(hit.normal);
}

// Tells the hit report about the contacts of the kept passes, in the order they were met.
void TellHits(Controller& controller, const CapsuleControllerDesc& desc, const std::vector<PendingHit>& hits)
{
    if (!desc.callback)
        return;
    for (const PendingHit& h : hits)
    {
        if (Controller* other = h.shape->GetActor().GetImpl()->controller)
        {
            desc.callback->onControllerHit(ControllersHit{&controller, other});
            continue;
        }
        ControllerShapeHit hit;
        hit.controller = &controller;
        hit.shape = h.shape;
        hit.worldPos = ExtendedVec3{double(h.point.x()), double(h.point.y()), double(h.point.z())};
        hit.worldNormal = FromBt(h.normal);
        hit.dir = FromBt(h.direction);
        hit.length = h.length;
        desc.callback->onShapeHit(hit);
    }
}

// One pass: moves `position` by `motion`, sliding along what it meets. Answers whether
// anything was met.
bool Sweep(MoveContext& c, btVector3& position, btVector3 motion, Pass pass)
{
    const float skin = c.desc->skinWidth;
    const btScalar requested = motion.length();
    if (requested <= 0)
        return false;
    const btVector3 requestedDirection = motion / requested;
    bool met = false;
    for (int i = 0; i < kMaxSlideIterations; ++i)
    {
        const btScalar length = motion.length();
        if (length <= std::max(c.minDistance, 1e-6f))
            break;
        const btVector3 direction = motion / length;
        // The sweep reaches the skin further, so a surface within the skin ahead is met too.
        const btVector3 target = position + direction * (length + skin);
        SweepCallback sweep;
        sweep.self = c.self;
        sweep.groups = c.groups;
        sweep.direction = direction;
        const btTransform from(btQuaternion::getIdentity(), position), to(btQuaternion::getIdentity(), target);
        c.world->convexSweepTest(c.capsule, from, to, sweep);
        if (!sweep.shape)
        {
            position += motion;
            break;
        }
        met = true;
        const btScalar reach = (length + skin) * sweep.m_closestHitFraction;
        const btScalar advance = std::max(btScalar(0), reach - skin);
        position += direction * std::min(advance, length);
        c.hits->push_back(PendingHit{sweep.shape, sweep.point, sweep.normal, requestedDirection, float(requested)});
        btVector3 n = sweep.normal;
        if (pass == kPassUp)
        {
            c.flags |= kCollisionUp;
            break;
        }
        if (pass == kPassDown)
        {
            if (n.dot(kUp) > 0)
                c.flags |= kCollisionDown;
            // Raised by the step offset, the capsule's rounded bottom can ride up the edge of a
            // step higher than the offset (up to the offset plus the radius) and come down on
            // it: such a landing counts as one on a steep surface.
            if (sweep.point.y() - c.groundY > btScalar(c.desc->stepOffset) + btScalar(1e-3))
                c.landedOnSteep = true;
            if (Walkable(c, SurfaceNormal(*sweep.shape, position, sweep.point, n)))
                break;
            c.landedOnSteep = true;
        }
        else
        {
            c.flags |= n.dot(kUp) < -1e-3f ? kCollisionUp : kCollisionSides;
            if (!Walkable(c, n))
            {
                // Too steep to walk up: a vertical wall for sideways motion.
                n -= kUp * n.dot(kUp);
                if (n.length2() < 1e-8f)
                    break;
                n.normalize();
            }
        }
        motion -= direction * std::min(advance, length);
        motion -= n * motion.dot(n);
        if (pass == kPassDown && motion.dot(kUp) >= 0)
            break;
    }
    return met;
}

// Pushes the capsule out of the static and kinematic shapes it overlaps.
void Recover(MoveContext& c, btCollisionObject& probe, btVector3& position)
{
    for (int i = 0; i < kMaxRecoverIterations; ++i)
    {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        OverlapCallback overlap;
        overlap.self = c.self;
        overlap.probe = &probe;
        overlap.groups = c.groups;
        c.world->contactTest(&probe, overlap);
        if (!overlap.any || overlap.push.length2() < 1e-12f)
            break;
        position += overlap.push;
    }
}

// The three passes with a given step offset; the position at the end.
btVector3 Passes(MoveContext& c, btVector3 position, const btVector3& displacement, float step)
{
    const btScalar vertical = displacement.dot(kUp);
    const btVector3 side = displacement - kUp * vertical;
    const btScalar up = std::max(btScalar(0), vertical) + step;
    const btScalar down = std::max(btScalar(0), -vertical);
    const btScalar before = position.y();
    if (up > 0)
        Sweep(c, position, kUp * up, kPassUp);
    const btScalar raised = position.y() - before;
    if (side.length2() > 0)
        Sweep(c, position, side, kPassSide);
    // The step (as far as it got) comes down again with the move's own downward part.
    const btScalar lower = std::min(raised, btScalar(step)) + down;
    if (lower > 0)
        Sweep(c, position, -kUp * lower, kPassDown);
    return position;
}
} // namespace

uint32_t Controller::Move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float /*sharpness*/)
{
    if (!Finite(displacement))
        return 0;
    btVector3 position = ToBt(m_Position);
    const btVector3 motion = PhysicsKit::ToBt(displacement);
    if (!m_Collision)
    {
        position += motion;
        m_Position = m_Filtered = ExtendedVec3{double(position.x()), double(position.y()), double(position.z())};
        PlaceActor();
        return 0;
    }
    btCollisionWorld* world = m_Scene->GetImpl()->world.get();
    std::vector<PendingHit>& hits = m_Impl->hits;
    hits.clear();
    MoveContext c{this, world, m_Actor->GetImpl()->body.get(), m_Impl->capsule.get(), &m_Desc, activeGroups, std::max(0.0f, minDistance), &hits};
    Recover(c, m_Impl->probe, position);
    const btVector3 start = position;
    c.groundY = start.y() - btScalar(m_Desc.radius + m_Desc.height * 0.5f + m_Desc.skinWidth);
    const bool sideways = (motion - kUp * motion.dot(kUp)).length2() > 0;
    MoveContext kept = c;
    btVector3 end = Passes(kept, start, motion, sideways ? m_Desc.stepOffset : 0.0f);
    if (kept.landedOnSteep && sideways && m_Desc.stepOffset > 0.0f)
    {
        hits.clear();
        kept = c;
        end = Passes(kept, start, motion, 0.0f);
    }
    m_Position = m_Filtered = ExtendedVec3{double(end.x()), double(end.y()), double(end.z())};
    PlaceActor();
    // A report that moves this controller again works on a list of its own.
    std::vector<PendingHit> told;
    told.swap(hits);
    TellHits(*this, m_Desc, told);
    told.clear();
    if (m_Impl->hits.empty())
        m_Impl->hits.swap(told);
    return kept.flags;
}

Controller* ControllerManager::CreateController(Scene& scene, const CapsuleControllerDesc& desc)
{
    if (!desc.IsValid())
        return nullptr;
    BodyDesc body;
    body.flags = kKinematic | kDisableGravity;
    const Pose pose{Quat{}, Vec3{float(desc.position.x), float(desc.position.y), float(desc.position.z)}};
    Actor* actor = scene.CreateDynamicActor(body, pose);
    ShapeDesc capsule;
    capsule.type = kShapeCapsule;
    capsule.radius = desc.radius;
    capsule.height = desc.height;
    if (!actor || !actor->CreateShape(capsule))
    {
        if (actor)
            scene.ReleaseActor(*actor);
        return nullptr;
    }
    auto* controller = new Controller(scene, *actor, desc);
    m_Controllers.push_back(controller);
    return controller;
}

void ControllerManager::ReleaseController(Controller& controller)
{
    auto it = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (it == m_Controllers.end())
        return;
    m_Controllers.erase(it);
    delete &controller;
}

ControllerManager::~ControllerManager()
{
    while (!m_Controllers.empty())
        ReleaseController(*m_Controllers.back());
}
} // namespace PhysicsKit
