#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace PhysicsKit
{
namespace
{
// A manifold point counts as touching within this distance (Bullet keeps points up to its
// breaking threshold, 0.02, before they separate).
constexpr float kTouchDistance = 0.01f;
// Rays longer than this lose Bullet's precision; longer requests (up to infinity) are cut.
constexpr float kLongestRay = 1.0e6f;

bool ShapesCollide(const btCollisionShape* a, const btCollisionShape* b)
{
    auto* sa = static_cast<Shape*>(a->getUserPointer());
    auto* sb = static_cast<Shape*>(b->getUserPointer());
    if (!sa || !sb)
        return true;
    return sa->GetActor().GetScene().GetGroupCollisionFlag(sa->GetGroup(), sb->GetGroup());
}

float Combine(float a, float b, int mode)
{
    switch (mode)
    {
    case kCombineMin: return std::min(a, b);
    case kCombineMultiply: return a * b;
    case kCombineMax: return std::max(a, b);
    default: return (a + b) * 0.5f;
    }
}

// The kit shape a contact's side belongs to: a triangle of a mesh is a part below the mesh.
Shape* ShapeOfSide(const btCollisionObjectWrapper* w)
{
    for (; w; w = w->m_parent)
        if (auto* shape = static_cast<Shape*>(w->getCollisionShape()->getUserPointer()))
            return shape;
    return nullptr;
}

void SwapSides(btManifoldPoint& point)
{
    std::swap(point.m_localPointA, point.m_localPointB);
    std::swap(point.m_positionWorldOnA, point.m_positionWorldOnB);
    std::swap(point.m_partId0, point.m_partId1);
    std::swap(point.m_index0, point.m_index1);
    point.m_normalWorldOnB = -point.m_normalWorldOnB;
}

// Bullet's adjustment leaves a contact alone when its normal lies in the triangle's plane or
// behind it: a box whose edge rests along an edge between two coplanar triangles meets the
// neighbouring triangle's rim sideways. Such a contact on an edge with no bend between its two
// faces (every edge of the triangle near the point) takes the face's normal and the depth of the
// body's point below the face, like the other contacts of a resting body, instead of kicking
// the body sideways step after step.
void FlattenInnerEdgeContact(btManifoldPoint& point, bool meshIsFirst, const btCollisionObjectWrapper& side, const btCollisionObjectWrapper& other,
                             const btTriangleShape& triangle, btVector3 faceWorld, const Shape& meshShape, int part, int index)
{
    // The face as seen from the body's side (meshes may be met from either side).
    const btVector3 corner = side.getWorldTransform() * triangle.m_vertices1[0];
    if (faceWorld.dot(other.getWorldTransform().getOrigin() - corner) < 0)
        faceWorld = -faceWorld;
    // The normal points from the second body to the first: away from the mesh when the mesh is
    // the second, towards it when it is the first.
    const btVector3 away = meshIsFirst ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
    const btScalar along = faceWorld.dot(away);
    if (along > btScalar(0.99999) * away.length())
        return;
    const Mesh* mesh = meshShape.GetImpl()->mesh;
    if (!mesh || !mesh->edges)
        return;
    constexpr int kPartShift = 31 - MAX_NUM_PARTS_IN_BITS; // Bullet's key of a triangle's edge record
    const btTriangleInfo* info = mesh->edges->find(btHashInt((part << kPartShift) | index));
    if (!info)
        return;
    const btVector3& onMesh = meshIsFirst ? point.m_positionWorldOnA : point.m_positionWorldOnB;
    const btVector3& onBody = meshIsFirst ? point.m_positionWorldOnB : point.m_positionWorldOnA;
    const btVector3 local = side.getWorldTransform().invXform(onMesh);
    const btVector3* v = triangle.m_vertices1;
    const btScalar angles[3] = {info->m_edgeV0V1Angle, info->m_edgeV1V2Angle, info->m_edgeV2V0Angle};
    constexpr btScalar kNearEdge = btScalar(1e-3), kFlat = btScalar(1e-3);
    bool nearEdge = false;
    for (int e = 0; e < 3; ++e)
    {
        const btVector3& a = v[e];
        const btVector3& b = v[(e + 1) % 3];
        const btVector3 ab = b - a;
        const btScalar t = btClamped(ab.dot(local - a) / std::max(ab.length2(), btScalar(1e-20)), btScalar(0), btScalar(1));
        if ((a + ab * t - local).length2() > kNearEdge * kNearEdge)
            continue;
        if (std::fabs(angles[e]) > kFlat)
            return; // an outer edge or a bend: the sideways normal is the true one
        nearEdge = true;
    }
    if (!nearEdge)
        return;
    // The body's point measured from the face's plane.
    const btScalar depth = faceWorld.dot(onBody - corner);
    const btVector3 onFace = onBody - faceWorld * depth;
    point.m_distance1 = depth;
    if (meshIsFirst)
    {
        point.m_normalWorldOnB = -faceWorld;
        point.m_positionWorldOnA = onFace;
        point.m_localPointA = side.getWorldTransform().invXform(onFace);
    }
    else
    {
        point.m_normalWorldOnB = faceWorld;
        point.m_positionWorldOnB = onFace;
        point.m_localPointB = side.getWorldTransform().invXform(onFace);
    }
}

// A contact on an edge inside a flat or gently bent part of a triangle mesh takes the face's
// normal, so bodies slide and rest on tessellated ground as on one surface instead of catching
// on the edges between its triangles. Spheres and capsules only on meshes with smooth sphere
// collisions; without, they meet each triangle as it is.
void SmoothMeshContact(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int part0, int index0, const btCollisionObjectWrapper* w1,
                       int part1, int index1, const Shape* s0, const Shape* s1)
{
    const bool mesh0 = w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE && s0->GetType() == kShapeMesh;
    const bool mesh1 = w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE && s1->GetType() == kShapeMesh;
    if (mesh0 == mesh1)
        return;
    const Shape& mesh = mesh0 ? *s0 : *s1;
    const int other = mesh0 ? s1->GetType() : s0->GetType();
    if ((other == kShapeSphere || other == kShapeCapsule) && !(mesh.GetMeshFlags() & kMeshSmoothSphereCollisions))
        return;
    // A contact whose normal is already the triangle's own (a body on the face, the bulk of a
    // resting pile) has nothing to adjust.
    const btCollisionObjectWrapper* side = mesh0 ? w0 : w1;
    const auto* triangle = static_cast<const btTriangleShape*>(side->getCollisionShape());
    btVector3 face = side->getWorldTransform().getBasis() *
                     (triangle->m_vertices1[1] - triangle->m_vertices1[0]).cross(triangle->m_vertices1[2] - triangle->m_vertices1[0]);
    const btScalar faceLength2 = face.length2();
    if (faceLength2 > btScalar(1e-20))
    {
        const btScalar along = face.dot(point.m_normalWorldOnB);
        if (along * along > btScalar(0.99999) * faceLength2 * point.m_normalWorldOnB.length2())
            return;
    }
    // Bullet's adjustment takes the mesh as the second body of the contact.
    if (mesh1)
        btAdjustInternalEdgeContacts(point, w1, w0, part1, index1);
    else
    {
        SwapSides(point);
        btAdjustInternalEdgeContacts(point, w0, w1, part0, index0);
        SwapSides(point);
    }
    if (faceLength2 > btScalar(1e-20))
        FlattenInnerEdgeContact(point, mesh0, *side, mesh0 ? *w1 : *w0, *triangle, face / std::sqrt(faceLength2), mesh, mesh0 ? part0 : part1,
                                mesh0 ? index0 : index1);
}

bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int part0, int index0, const btCollisionObjectWrapper* w1, int part1,
                  int index1)
{
    Shape* s0 = ShapeOfSide(w0);
    Shape* s1 = ShapeOfSide(w1);
    if (!s0 || !s1)
        return false;
    SmoothMeshContact(point, w0, part0, index0, w1, part1, index1, s0, s1);
    Scene& scene = s0->GetActor().GetScene();
    MaterialDesc m0, m1;
    if (!scene.GetMaterial(s0->GetMaterial(), m0))
        scene.GetMaterial(0, m0);
    if (!scene.GetMaterial(s1->GetMaterial(), m1))
        scene.GetMaterial(0, m1);
    // The stronger mode of the two wins: average < minimum < multiply < maximum.
    point.m_combinedFriction = Combine(m0.dynamicFriction, m1.dynamicFriction, std::max(m0.frictionCombine, m1.frictionCombine));
    point.m_combinedRestitution = Combine(m0.restitution, m1.restitution, std::max(m0.restitutionCombine, m1.restitutionCombine));
    const bool aniso0 = (m0.flags & kMaterialAnisotropic) != 0, aniso1 = (m1.flags & kMaterialAnisotropic) != 0;
    if (aniso0 || aniso1)
    {
        // Two friction rows: along the anisotropic side's direction (projected onto the contact
        // plane) and across it. The solver limits both by one coefficient, the larger of the
        // two; a row's length scales its share of it.
        const MaterialDesc& m = aniso0 ? m0 : m1;
        const btCollisionObjectWrapper* w = aniso0 ? w0 : w1;
        const btVector3 n = point.m_normalWorldOnB;
        btVector3 along = w->getWorldTransform().getBasis() * ToBt(m.direction);
        along -= n * n.dot(along);
        if (along.length2() < 1e-12f)
            return true;
        along.normalize();
        const int mode = std::max(m0.frictionCombine, m1.frictionCombine);
        const float across = point.m_combinedFriction;
        const float lengthwise = Combine(aniso0 ? m0.dynamicFriction2 : m0.dynamicFriction, aniso1 ? m1.dynamicFriction2 : m1.dynamicFriction, mode);
        const float top = std::max(across, lengthwise);
        if (!(top > 0.0f))
            return true;
        constexpr float kSmallestShare = 1e-3f;
        point.m_combinedFriction = top;
        point.m_lateralFrictionDir1 = along * std::max(lengthwise / top, kSmallestShare);
        point.m_lateralFrictionDir2 = n.cross(along) * std::max(across / top, kSmallestShare);
        point.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
    }
    return true;
}

// The one shape an object stands for, when it is not a compound of several.
const Shape* SingleShape(const btCollisionObject* object)
{
    const ObjectInfo* info = InfoOf(object);
    if (info && info->shape)
        return info->shape;
    const btCollisionShape* shape = object->getCollisionShape();
    return shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE ? nullptr : static_cast<const Shape*>(shape->getUserPointer());
}

// Which object pairs are looked at: never two parts of one actor, never two triggers, a
// trigger only with a body's shape on one side, solid shapes only when one side moves freely;
// single-shape objects are filtered by group here, compound children by the child callback.
struct PairFilter : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const ObjectInfo* i0 = InfoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectInfo* i1 = InfoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!i0 || !i1 || i0->actor == i1->actor)
            return false;
        if (i0->trigger && i1->trigger)
            return false;
        const bool body0 = i0->actor->IsDynamic(), body1 = i1->actor->IsDynamic();
        if (i0->trigger || i1->trigger)
        {
            if (!body0 && !body1)
                return false;
        }
        else
        {
            const bool free0 = body0 && !i0->actor->IsKinematic(), free1 = body1 && !i1->actor->IsKinematic();
            if (!free0 && !free1)
                return false;
        }
        const Shape* s0 = SingleShape(static_cast<btCollisionObject*>(p0->m_clientObject));
        const Shape* s1 = SingleShape(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (s0 && s1)
            return i0->actor->GetScene().GetGroupCollisionFlag(s0->GetGroup(), s1->GetGroup());
        return true;
    }
};

// Angular speeds are limited after the solver and before positions are integrated, so a
// step never turns a body faster than its limit.
struct World : btDiscreteDynamicsWorld
{
    Scene& scene;
    World(Scene& s, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* c, btCollisionConfiguration* k)
        : btDiscreteDynamicsWorld(d, b, c, k), scene(s)
    {
    }
    void integrateTransforms(btScalar timeStep) override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            const ObjectInfo* info = InfoOf(body);
            if (!info || !info->actor || body->isStaticOrKinematicObject())
                continue;
            const float own = info->actor->GetMaxAngularVelocity();
            const float limit = own >= 0.0f ? own : scene.GetMaxAngularVelocity();
            const btScalar speed = body->getAngularVelocity().length();
            if (limit >= 0.0f && speed > limit)
                body->setAngularVelocity(body->getAngularVelocity() * (limit / speed));
        }
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    }
    void internalSingleStepSimulation(btScalar timeStep) override
    {
        PrepareJoints(scene);
        StepWheels(scene, float(timeStep));
        btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
        if (!scene.GetImpl()->heightFieldShapes.empty())
            HoldBodiesAboveHeightFields(scene);
    }
};

void InstallGlobalCallbacks()
{
    gCompoundChildShapePairCallback = &ShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ShapesCollide;
    gContactAddedCallback = &ContactAdded;
    // A body falls asleep after staying below its sleep velocities for the wake counter's
    // 0.4 s (Bullet waits 2 s).
    gDeactivationTime = kWakeCounter;
}

struct ClosestRay : btCollisionWorld::RayResultCallback
{
    uint32_t groupMask = 0xFFFFFFFFu;
    bool staticOnly = false;
    Shape* shape = nullptr;
    btVector3 normal;
    int face = 0;
    const Shape* only = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const ObjectInfo* info = InfoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return info && !(staticOnly && info->actor->IsDynamic());
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        Shape* hit = only ? const_cast<Shape*>(only) : nullptr;
        int faceIndex = 0;
        if (!hit)
        {
            int child = -1;
            if (r.m_localShapeInfo)
            {
                // A compound's child reports its index as the triangle index of a part -1; a
                // triangle mesh reports its own part and triangle.
                if (r.m_localShapeInfo->m_shapePart == -1)
                    child = r.m_localShapeInfo->m_triangleIndex;
                else
                    faceIndex = r.m_localShapeInfo->m_triangleIndex;
            }
            hit = ShapeOfPart(r.m_collisionObject, child);
            if (!hit && child < 0 && InfoOf(r.m_collisionObject) && !InfoOf(r.m_collisionObject)->shape &&
                r.m_collisionObject->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
            {
                // A triangle mesh inside a compound: its child index is not reported.
                auto* compound = static_cast<const btCompoundShape*>(r.m_collisionObject->getCollisionShape());
                for (int i = 0; i < compound->getNumChildShapes() && !hit; ++i)
                {
                    auto* s = static_cast<Shape*>(compound->getChildShape(i)->getUserPointer());
                    if (s && s->GetType() == kShapeMesh)
                        hit = s;
                }
            }
        }
        else if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart != -1)
            faceIndex = r.m_localShapeInfo->m_triangleIndex;
        if (!hit || (hit->GetFlags() & kDisableRaycasting) || !(groupMask & (1u << (hit->GetGroup() & 31))))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        shape = hit;
        face = faceIndex;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

void FillHit(const ClosestRay& cb, const btVector3& from, const btVector3& dir, float length, RayHit& hit)
{
    hit.shape = cb.shape;
    const btVector3 p = from + dir * (length * cb.m_closestHitFraction);
    hit.point = FromBt(p);
    hit.normal = FromBt(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
    hit.distance = length * float(cb.m_closestHitFraction);
    hit.faceIndex = cb.face;
    hit.u = hit.v = 0.0f;
    const Shape* s = cb.shape;
    const Mesh* mesh = s->GetImpl()->mesh;
    const int f = cb.face;
    if (s->GetType() == kShapeMesh && mesh && f >= 0 && size_t(f) * 3 + 2 < mesh->indices.size())
    {
        // Barycentric coordinates of the hit in its triangle: point = (1-u-v) a + u b + v c.
        const btTransform t = ToBt(s->GetGlobalPose());
        const btVector3 scale = s->GetImpl()->meshScale;
        const btVector3 a = t * (mesh->vertices[size_t(mesh->indices[size_t(f) * 3])] * scale);
        const btVector3 b = t * (mesh->vertices[size_t(mesh->indices[size_t(f) * 3 + 1])] * scale);
        const btVector3 c = t * (mesh->vertices[size_t(mesh->indices[size_t(f) * 3 + 2])] * scale);
        const btVector3 e0 = b - a, e1 = c - a, e2 = p - a;
        const btScalar d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = e2.dot(e0), d21 = e2.dot(e1);
        const btScalar den = d00 * d11 - d01 * d01;
        if (den != 0)
        {
            hit.u = float((d11 * d20 - d01 * d21) / den);
            hit.v = float((d00 * d21 - d01 * d20) / den);
        }
    }
}
} // namespace

const ObjectInfo* InfoOf(const btCollisionObject* object) { return static_cast<const ObjectInfo*>(object->getUserPointer()); }

Shape* ShapeOfPart(const btCollisionObject* object, int childIndex)
{
    const ObjectInfo* info = InfoOf(object);
    if (!info)
        return nullptr;
    if (info->shape)
        return info->shape;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
        return static_cast<Shape*>(shape->getUserPointer()); // a body's only shape (null when it has none)
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes())
        return nullptr;
    return static_cast<Shape*>(compound->getChildShape(childIndex)->getUserPointer());
}

bool MaterialDesc::IsValid() const
{
    return std::isfinite(dynamicFriction) && std::isfinite(staticFriction) && std::isfinite(restitution) && dynamicFriction >= 0 &&
           staticFriction >= 0 && restitution >= 0 && restitution <= 1 && frictionCombine >= 0 && frictionCombine <= 3 &&
           restitutionCombine >= 0 && restitutionCombine <= 3;
}

Scene::Scene() : m_Impl(std::make_unique<Impl>())
{
    InstallGlobalCallbacks();
    for (uint32_t& row : m_GroupCollide)
        row = 0xFFFFFFFFu;
    m_Materials.push_back(MaterialDesc{0.6f, 0.6f, 0.0f, kCombineAverage, kCombineAverage});
    m_MaterialUsed.push_back(true);
    Impl& s = *m_Impl;
    // Bullet's default pools hold 4,096 contact manifolds (880 bytes each) and 4,096 pair
    // algorithms (192 bytes each), written through when made and resident from the start. A
    // quarter of the manifolds still holds a thousand bodies resting on the ground. Algorithms
    // get twice that: besides one per pair, a body on a triangle mesh makes and drops one for
    // every triangle under it, every step; with the pool full of pairs each of those came from
    // the heap (zeroed), which cost a scene of a thousand resting bodies about 5% of its step.
    // The dispatcher takes anything past the pools from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 2048;
    s.configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    s.dispatcher = std::make_unique<btCollisionDispatcher>(s.configuration.get());
    s.broadphase = std::make_unique<btDbvtBroadphase>();
    s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s.world = std::make_unique<World>(*this, s.dispatcher.get(), s.broadphase.get(), s.solver.get(), s.configuration.get());
    s.filter = std::make_unique<PairFilter>();
    s.world->getPairCache()->setOverlapFilterCallback(s.filter.get());
    s.world->setGravity(ToBt(m_Gravity));
    s.world->getSolverInfo().m_restitutionVelocityThreshold = m_BounceThreshold;
    s.world->getSolverInfo().m_linearSlop = m_SkinWidth;
    // Reports are read from the manifolds after the step; Bullet must not drop them early.
    s.world->setForceUpdateAllAabbs(true);
}

Scene::~Scene()
{
    while (!m_Impl->cloths.empty())
        ReleaseCloth(*m_Impl->cloths.back());
    while (!m_Impl->joints.empty())
        ReleaseJoint(*m_Impl->joints.back());
    while (!m_Actors.empty())
        ReleaseActor(*m_Actors.back());
}

void Scene::SetGravity(const Vec3& g)
{
    m_Gravity = g;
    m_Impl->world->setGravity(ToBt(g));
}

void Scene::SetSkinWidth(float width)
{
    m_SkinWidth = width;
    m_Impl->world->getSolverInfo().m_linearSlop = width;
}

void Scene::SetSleepThresholds(float linear, float angular)
{
    m_SleepLinear = linear;
    m_SleepAngular = angular;
    for (Actor* a : m_Actors)
        if (a->IsDynamic())
            a->GetImpl()->body->setSleepingThresholds(linear, angular);
}

void Scene::Simulate(float dt)
{
    for (Actor* a : m_Actors)
        if (a->IsDynamic())
            a->SyncTriggers();
    btContactSolverInfo& solver = m_Impl->world->getSolverInfo();
    solver.m_restitutionVelocityThreshold = m_BounceThreshold;
    // Contacts of anisotropic materials bring their own two friction rows; the solver reads
    // them only in this mode, which also gives other contacts a second row, so it is on only
    // while such a material exists.
    bool anisotropic = false;
    for (size_t i = 0; i < m_Materials.size(); ++i)
        anisotropic = anisotropic || (m_MaterialUsed[i] && (m_Materials[i].flags & kMaterialAnisotropic));
    const int cached = SOLVER_ENABLE_FRICTION_DIRECTION_CACHING | SOLVER_USE_2_FRICTION_DIRECTIONS;
    solver.m_solverMode = anisotropic ? (solver.m_solverMode | cached) : (solver.m_solverMode & ~cached);
    // A scene of cloths alone (the cloth scenes) leaves Bullet's world out: it may step on a
    // worker thread.
    const bool rigid = !m_Actors.empty();
    if (rigid && dt > 0.0f)
        m_Impl->world->stepSimulation(dt, 0, dt);
    else if (rigid)
        m_Impl->world->performDiscreteCollisionDetection();
    for (Actor* a : m_Actors)
        if (a->IsDynamic())
            a->SyncTriggers();
    if (rigid)
    {
        GatherReports();
        if (dt > 0.0f)
            BreakJoints(dt);
    }
    StepCloths(dt);
}

Actor* Scene::CreateStaticActor(const ShapeDesc& desc, const Pose& pose)
{
    if (!desc.IsValid())
        return nullptr;
    auto* actor = new Actor(*this, nullptr, pose);
    if (!actor->CreateShape(desc))
    {
        delete actor;
        return nullptr;
    }
    m_Actors.push_back(actor);
    return actor;
}

Actor* Scene::CreateDynamicActor(const BodyDesc& body, const Pose& pose)
{
    auto* actor = new Actor(*this, &body, pose);
    m_Actors.push_back(actor);
    return actor;
}

void Scene::ReleaseActor(Actor& actor)
{
    auto it = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (it != m_Actors.end())
        m_Actors.erase(it);
    // Forget the pairs it was part of: a released actor is not told about.
    const std::vector<Shape*>& shapes = actor.GetShapes();
    auto mine = [&](const PairKey& p) {
        if (p.pa == &actor || p.pb == &actor)
            return true;
        for (Shape* s : shapes)
            if (p.pa == s || p.pb == s)
                return true;
        return false;
    };
    std::erase_if(m_Impl->triggerPairs, mine);
    std::erase_if(m_Impl->actorPairs, mine);
    for (Joint* joint : m_Impl->joints)
        joint->ForgetActor(actor);
    delete &actor;
}

int Scene::GetStaticShapeCount() const
{
    int n = 0;
    for (Actor* a : m_Actors)
        if (!a->IsDynamic())
            n += int(a->GetShapes().size());
    return n;
}

void Scene::SetGroupCollisionFlag(uint32_t g0, uint32_t g1, bool collide)
{
    if (g0 >= 32 || g1 >= 32)
        return;
    const uint32_t b0 = 1u << g0, b1 = 1u << g1;
    m_GroupCollide[g0] = collide ? (m_GroupCollide[g0] | b1) : (m_GroupCollide[g0] & ~b1);
    m_GroupCollide[g1] = collide ? (m_GroupCollide[g1] | b0) : (m_GroupCollide[g1] & ~b0);
}

bool Scene::GetGroupCollisionFlag(uint32_t g0, uint32_t g1) const
{
    return g0 < 32 && g1 < 32 && (m_GroupCollide[g0] & (1u << g1)) != 0;
}

void Scene::SetActorGroupPairFlags(uint32_t g0, uint32_t g1, uint32_t flags)
{
    if (g0 >= 32 || g1 >= 32)
        return;
    m_PairFlags[g0][g1] = m_PairFlags[g1][g0] = flags;
}

uint32_t Scene::GetActorGroupPairFlags(uint32_t g0, uint32_t g1) const { return g0 < 32 && g1 < 32 ? m_PairFlags[g0][g1] : 0; }

uint32_t Scene::CreateMaterial(const MaterialDesc& desc)
{
    if (!desc.IsValid())
        return 0xFFFF;
    for (size_t i = 1; i < m_Materials.size(); ++i)
        if (!m_MaterialUsed[i])
        {
            m_Materials[i] = desc;
            m_MaterialUsed[i] = true;
            return uint32_t(i);
        }
    if (m_Materials.size() >= 0xFFFF)
        return 0xFFFF;
    m_Materials.push_back(desc);
    m_MaterialUsed.push_back(true);
    return uint32_t(m_Materials.size() - 1);
}

void Scene::ReleaseMaterial(uint32_t index)
{
    if (index > 0 && index < m_Materials.size())
        m_MaterialUsed[index] = false;
}

bool Scene::GetMaterial(uint32_t index, MaterialDesc& out) const
{
    if (index >= m_Materials.size() || !m_MaterialUsed[index])
        return false;
    out = m_Materials[index];
    return true;
}

void Scene::SetMaterial(uint32_t index, const MaterialDesc& desc)
{
    if (index < m_Materials.size() && m_MaterialUsed[index] && desc.IsValid())
        m_Materials[index] = desc;
}

bool Scene::RaycastClosestShape(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t groupMask, RayHit& hit,
                                bool staticOnly) const
{
    if (!(maxDistance > 0.0f))
        return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin), dir = ToBt(direction);
    // The broadphase finds the objects whose boxes the ray crosses; each of their shapes is
    // then tested exactly, nearest first kept.
    struct Candidates : btBroadphaseRayCallback
    {
        std::vector<const btCollisionObject*> objects;
        bool process(const btBroadphaseProxy* proxy) override
        {
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } candidates;
    const btVector3 to = from + dir * length;
    const btVector3 d = to - from;
    candidates.m_rayDirectionInverse = btVector3(d.x() == 0 ? BT_LARGE_FLOAT : 1 / d.x(), d.y() == 0 ? BT_LARGE_FLOAT : 1 / d.y(),
                                                 d.z() == 0 ? BT_LARGE_FLOAT : 1 / d.z());
    for (int i = 0; i < 3; ++i)
        candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0.0;
    candidates.m_lambda_max = 1.0;
    m_Impl->broadphase->rayTest(from, to, candidates);
    bool found = false;
    float best = length;
    auto consider = [&](Shape* s) {
        if (!s || (s->GetFlags() & kDisableRaycasting) || !(groupMask & (1u << (s->GetGroup() & 31))))
            return;
        RayHit h;
        if (s->Raycast(origin, direction, best, h) && (!found || h.distance < best))
        {
            found = true;
            best = h.distance;
            hit = h;
        }
    };
    for (const btCollisionObject* object : candidates.objects)
    {
        const ObjectInfo* info = InfoOf(object);
        if (!info || (staticOnly && info->actor->IsDynamic()))
            continue;
        if (info->shape)
        {
            consider(info->shape);
            continue;
        }
        for (Shape* s : info->actor->GetShapes())
            if (!s->IsTrigger())
                consider(s);
    }
    return found;
}

int Scene::OverlapAABBShapes(const Vec3& min, const Vec3& max, bool staticOnly, uint32_t groupMask, Shape** out, int capacity) const
{
    struct Collect : btBroadphaseAabbCallback
    {
        btVector3 min, max;
        bool staticOnly;
        uint32_t mask;
        Shape** out;
        int capacity;
        int count = 0;
        void Add(Shape* s)
        {
            if (s && count < capacity && (mask & (1u << (s->GetGroup() & 31))))
                out[count++] = s;
        }
        bool process(const btBroadphaseProxy* proxy) override
        {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const ObjectInfo* info = InfoOf(object);
            if (!info || (staticOnly && info->actor->IsDynamic()))
                return true;
            if (info->shape)
            {
                Add(info->shape);
                return true;
            }
            if (object->getCollisionShape()->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
            {
                Add(static_cast<Shape*>(object->getCollisionShape()->getUserPointer()));
                return true;
            }
            auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
            {
                btVector3 cmin, cmax;
                compound->getChildShape(i)->getAabb(object->getWorldTransform() * compound->getChildTransform(i), cmin, cmax);
                if (TestAabbAgainstAabb2(cmin, cmax, min, max))
                    Add(static_cast<Shape*>(compound->getChildShape(i)->getUserPointer()));
            }
            return true;
        }
    } collect;
    collect.min = ToBt(min);
    collect.max = ToBt(max);
    collect.staticOnly = staticOnly;
    collect.mask = groupMask;
    collect.out = out;
    collect.capacity = capacity;
    m_Impl->broadphase->aabbTest(collect.min, collect.max, collect);
    // The broadphase walks its trees in no stable order: report shapes by creation.
    std::sort(out, out + collect.count, [](Shape* a, Shape* b) { return a->GetImpl()->serial < b->GetImpl()->serial; });
    return collect.count;
}

namespace
{
// Exact ray tests in the shape's own frame: the ray is origin + t dir, t in [0, maxT]; a ray
// starting inside the shape does not hit it.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar maxT, btScalar& t, btVector3& n)
{
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(d[i]) < 1e-12)
        {
            if (o[i] < -h[i] || o[i] > h[i])
                return false;
            continue;
        }
        btScalar t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter)
        {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
        if (enter > exit)
            return false;
    }
    if (axis < 0 || enter < 0 || enter > maxT)
        return false;
    t = enter;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// A ray against a convex hull given by its face planes (outward normal, offset): exact, with
// no collision margin, for rays of any length. Like the box, a ray starting inside meets
// nothing.
bool RayHull(const btVector3& o, const btVector3& d, const std::vector<btVector4>& planes, btScalar maxT, btScalar& t, btVector3& n)
{
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int face = -1;
    for (size_t i = 0; i < planes.size(); ++i)
    {
        const btVector3 normal(planes[i].x(), planes[i].y(), planes[i].z());
        const btScalar distance = normal.dot(o) + planes[i].w();
        const btScalar along = normal.dot(d);
        if (std::fabs(along) < 1e-12)
        {
            if (distance > 0)
                return false;
            continue;
        }
        const btScalar at = -distance / along;
        if (along < 0)
        {
            if (at > enter)
            {
                enter = at;
                face = int(i);
            }
        }
        else
            exit = std::min(exit, at);
        if (enter > exit)
            return false;
    }
    if (face < 0 || enter < 0 || enter > maxT)
        return false;
    t = enter;
    n = btVector3(planes[size_t(face)].x(), planes[size_t(face)].y(), planes[size_t(face)].z());
    return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r, btScalar maxT, btScalar& t, btVector3& n)
{
    const btVector3 m = o - c;
    const btScalar b = m.dot(d), cc = m.dot(m) - r * r;
    if (cc < 0)
        return false; // inside
    const btScalar disc = b * b - cc;
    if (b > 0 || disc < 0)
        return false;
    const btScalar hitT = -b - std::sqrt(disc);
    if (hitT < 0 || hitT > maxT)
        return false;
    t = hitT;
    n = (m + d * hitT) / r;
    return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, btScalar r, btScalar halfHeight, btScalar maxT, btScalar& t, btVector3& n)
{
    bool found = false;
    btScalar best = maxT;
    // The cylinder about Y between the cap centres.
    const btScalar a = d.x() * d.x() + d.z() * d.z();
    const btScalar b = o.x() * d.x() + o.z() * d.z();
    const btScalar c = o.x() * o.x() + o.z() * o.z() - r * r;
    if (a > 1e-12 && c > 0)
    {
        const btScalar disc = b * b - a * c;
        if (disc >= 0)
        {
            const btScalar hitT = (-b - std::sqrt(disc)) / a;
            const btScalar y = o.y() + d.y() * hitT;
            if (hitT >= 0 && hitT <= best && y >= -halfHeight && y <= halfHeight)
            {
                found = true;
                best = hitT;
                n = btVector3(o.x() + d.x() * hitT, 0, o.z() + d.z() * hitT) / r;
            }
        }
    }
    for (btScalar cy : {-halfHeight, halfHeight})
    {
        btScalar ct;
        btVector3 cn;
        if (RaySphere(o, d, btVector3(0, cy, 0), r, best, ct, cn))
        {
            // Only the outer half of each cap counts; the cylinder covers the rest.
            const btScalar y = o.y() + d.y() * ct;
            if ((cy < 0 && y <= cy) || (cy > 0 && y >= cy) || halfHeight == 0)
            {
                found = true;
                best = ct;
                n = cn;
            }
        }
    }
    t = best;
    return found;
}
} // namespace

bool Shape::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RayHit& hit) const
{
    if (!(maxDistance > 0.0f))
        return false;
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin), dir = ToBt(direction);
    btTransform world;
    const btCollisionObject* object = nullptr;
    if (m_Impl->object)
    {
        object = m_Impl->object.get();
        world = object->getWorldTransform();
    }
    else
    {
        const Actor::Impl& a = *m_Actor->GetImpl();
        object = a.body.get();
        world = a.body->getWorldTransform() * a.centerOfMass.inverse() * ToBt(m_LocalPose);
    }
    // Primitives and hulls are met exactly in the shape's own space; a hull's planes are those
    // of its unscaled mesh, so the scale is undone too (the ray keeps its parameter).
    const bool hull = m_Type == kShapeConvex && m_Impl->mesh && !m_Impl->mesh->planes.empty();
    if (m_Type == kShapeBox || m_Type == kShapeSphere || m_Type == kShapeCapsule || hull)
    {
        const btTransform inverse = world.inverse();
        const btVector3 scale = hull ? m_Impl->meshScale : btVector3(1, 1, 1);
        const btVector3 o = (inverse * from) / scale;
        const btVector3 d = (inverse.getBasis() * dir) / scale;
        btScalar t = 0;
        btVector3 n;
        bool got = false;
        if (hull)
            got = RayHull(o, d, m_Impl->mesh->planes, length, t, n);
        else if (m_Type == kShapeBox)
            got = RayBox(o, d, ToBt(m_Desc.halfExtents), length, t, n);
        else if (m_Type == kShapeSphere)
            got = RaySphere(o, d, btVector3(0, 0, 0), m_Desc.radius, length, t, n);
        else
            got = RayCapsule(o, d, m_Desc.radius, m_Desc.height * 0.5f, length, t, n);
        if (!got)
            return false;
        hit.shape = const_cast<Shape*>(this);
        hit.distance = float(t);
        hit.point = FromBt(from + dir * t);
        hit.normal = FromBt((world.getBasis() * (n / scale)).normalized());
        hit.faceIndex = 0;
        hit.u = hit.v = 0.0f;
        return true;
    }
    ClosestRay cb;
    cb.only = this;
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), from + dir * length);
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(object), m_Impl->geometry.get(), world, cb);
    if (!cb.shape)
        return false;
    FillHit(cb, from, dir, length, hit);
    return true;
}

namespace
{
uint32_t SerialOf(const Shape* s) { return s ? s->GetImpl()->serial : 0; }
} // namespace

void Scene::GatherReports()
{
    Impl& s = *m_Impl;
    btDispatcher& dispatcher = *s.dispatcher;
    std::vector<Impl::Touch>& touches = s.touches;
    std::vector<PairKey>& triggers = s.triggerScratch;
    touches.clear();
    triggers.clear();
    // Which pairs touch: trigger-shape pairs, and actor pairs with the manifolds of each.
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const ObjectInfo* i0 = InfoOf(manifold->getBody0());
        const ObjectInfo* i1 = InfoOf(manifold->getBody1());
        if (!i0 || !i1)
            continue;
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > kTouchDistance)
                continue;
            if (i0->trigger || i1->trigger)
            {
                Shape* s0 = ShapeOfPart(manifold->getBody0(), point.m_index0);
                Shape* s1 = ShapeOfPart(manifold->getBody1(), point.m_index1);
                if (!s0 || !s1)
                    continue;
                Shape* trigger = i0->trigger ? s0 : s1;
                Shape* other = i0->trigger ? s1 : s0;
                triggers.push_back(PairKey{SerialOf(trigger), SerialOf(other), trigger, other});
                continue;
            }
            touching = true;
            break;
        }
        if (!touching)
            continue;
        // Pairs are keyed and told with the older actor first.
        const bool swap = i0->actor->GetImpl()->serial > i1->actor->GetImpl()->serial;
        Actor* a0 = swap ? i1->actor : i0->actor;
        Actor* a1 = swap ? i0->actor : i1->actor;
        touches.push_back(Impl::Touch{PairKey{a0->GetImpl()->serial, a1->GetImpl()->serial, a0, a1}, m, swap});
    }
    std::sort(triggers.begin(), triggers.end());
    triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());
    std::stable_sort(touches.begin(), touches.end(), [](const Impl::Touch& x, const Impl::Touch& y) { return x.key < y.key; });

    std::vector<PairKey> previousTriggers;
    previousTriggers.swap(s.triggerPairs);
    s.triggerPairs.assign(triggers.begin(), triggers.end());
    std::vector<PairKey> previousContacts;
    previousContacts.swap(s.actorPairs);
    s.actorPairs.clear();
    for (size_t i = 0; i < touches.size(); ++i)
        if (i == 0 || !(touches[i].key == touches[i - 1].key))
            s.actorPairs.push_back(touches[i].key);
    auto contains = [](const std::vector<PairKey>& sorted, const PairKey& key) { return std::binary_search(sorted.begin(), sorted.end(), key); };
    if (!m_Sink)
        return;
    for (const PairKey& key : triggers)
    {
        Shape* trigger = static_cast<Shape*>(key.pa);
        const int status = contains(previousTriggers, key) ? kTriggerStay : kTriggerEnter;
        if ((trigger->GetFlags() & kTriggerEnable) & uint32_t(status))
            m_Sink->OnTrigger(*trigger, *static_cast<Shape*>(key.pb), status);
    }
    for (const PairKey& key : previousTriggers)
        if (!contains(triggers, key))
        {
            Shape* trigger = static_cast<Shape*>(key.pa);
            if (trigger->GetFlags() & kTriggerOnLeave)
                m_Sink->OnTrigger(*trigger, *static_cast<Shape*>(key.pb), kTriggerLeave);
        }
    std::vector<ContactPoint>& points = s.points;
    for (size_t i = 0; i < touches.size();)
    {
        size_t end = i + 1;
        while (end < touches.size() && touches[end].key == touches[i].key)
            ++end;
        const PairKey& key = touches[i].key;
        auto* a0 = static_cast<Actor*>(key.pa);
        auto* a1 = static_cast<Actor*>(key.pb);
        const uint32_t flags = GetActorGroupPairFlags(a0->GetGroup(), a1->GetGroup());
        const uint32_t events = flags & (contains(previousContacts, key) ? kNotifyOnTouch : kNotifyOnStartTouch);
        if (events)
        {
            // The contact stream only for pairs that are told.
            points.clear();
            for (size_t t = i; t < end; ++t)
            {
                btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(touches[t].manifold);
                const bool swap = touches[t].swap;
                for (int p = 0; p < manifold->getNumContacts(); ++p)
                {
                    const btManifoldPoint& point = manifold->getContactPoint(p);
                    if (point.getDistance() > kTouchDistance)
                        continue;
                    Shape* s0 = ShapeOfPart(manifold->getBody0(), point.m_index0);
                    Shape* s1 = ShapeOfPart(manifold->getBody1(), point.m_index1);
                    if (!s0 || !s1)
                        continue;
                    ContactPoint cp;
                    cp.shape0 = swap ? s1 : s0;
                    cp.shape1 = swap ? s0 : s1;
                    cp.point = FromBt(swap ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
                    cp.normal = FromBt(swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
                    cp.separation = float(point.getDistance());
                    points.push_back(cp);
                }
            }
            m_Sink->OnContact(*a0, *a1, events, points);
        }
        i = end;
    }
    const std::vector<ContactPoint> none;
    for (const PairKey& key : previousContacts)
        if (!contains(s.actorPairs, key))
        {
            auto* a0 = static_cast<Actor*>(key.pa);
            auto* a1 = static_cast<Actor*>(key.pb);
            if (GetActorGroupPairFlags(a0->GetGroup(), a1->GetGroup()) & kNotifyOnEndTouch)
                m_Sink->OnContact(*a0, *a1, kNotifyOnEndTouch, none);
        }
}
} // namespace PhysicsKit
