// Bullet-side state of the kit's objects, shared by the kit's sources.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace PhysicsKit
{
inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3{float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat{float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.q), ToBt(p.p)); }
inline Pose FromBt(const btTransform& t) { return Pose{FromBt(t.getRotation()), FromBt(t.getOrigin())}; }
inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What a Bullet collision object stands for: a dynamic actor's compound body (shape null), a
// static actor's one shape, or a trigger shape riding on a dynamic actor.
struct ObjectInfo
{
    Actor* actor = nullptr;
    Shape* shape = nullptr;
    bool trigger = false;
};

class Mesh
{
public:
    int references = 1;
    bool convex = false;
    std::vector<btVector3> vertices;
    std::vector<int> indices; // three per triangle
    std::vector<btVector4> planes; // a hull's faces: outward normal and offset (n.x + w = 0)
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
    // Which edges lie between faces of one flat or gently bent surface (the cooked active
    // edges): contacts found on such an edge take the face's normal.
    std::unique_ptr<btTriangleInfoMap> edges;
};

class HeightField
{
public:
    int references = 1;
    uint32_t rows = 0, columns = 0;
    // Heights in Bullet's order (index column x rows + row, rows along local X), and the
    // samples as given, row by row.
    std::vector<short> heights;
    std::vector<HeightFieldSample> samples;
    float verticalExtent = 0.0f;
};

struct Shape::Impl
{
    std::unique_ptr<btCollisionShape> geometry;
    std::unique_ptr<btCollisionShape> inner; // a swept capsule's capsule, held by `geometry`
    std::unique_ptr<btCollisionObject> object; // a static actor's object, or a trigger's
    ObjectInfo info;
    int childIndex = -1; // position in the actor's compound
    Mesh* mesh = nullptr; // retained while the shape lives
    HeightField* heightField = nullptr; // retained while the shape lives
    std::unique_ptr<btCollisionShape> heightFieldChild; // inside `geometry`, a compound
    btVector3 meshScale{1, 1, 1};
    uint32_t serial = 0;
};

struct Actor::Impl
{
    Controller* controller = nullptr; // the character controller owning this kinematic actor
    std::unique_ptr<btRigidBody> body;               // dynamic actors
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    btTransform centerOfMass = btTransform::getIdentity(); // body frame in the actor frame
    btVector3 inertia{1, 1, 1};
    ObjectInfo info;
    uint32_t serial = 0;
    bool inWorld = false;
};

struct PairKey
{
    uint32_t a, b;
    void* pa;
    void* pb;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

struct Scene::Impl
{
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    uint32_t nextSerial = 1;
    // Pairs touching after the last step, sorted: trigger-shape pairs and actor pairs.
    std::vector<PairKey> triggerPairs;
    std::vector<PairKey> actorPairs;
    // Scratch of the report pass, kept to spare allocations.
    struct Touch
    {
        PairKey key;
        int manifold;
        bool swap;
    };
    std::vector<Touch> touches;
    std::vector<PairKey> triggerScratch;
    std::vector<ContactPoint> points;
    std::vector<Joint*> joints;
    std::vector<Cloth*> cloths;
    std::vector<Shape*> heightFieldShapes;
};

// Height fields are solid from their surface down to their vertical extent: a body whose
// centre a step has carried below the surface (a small fast body passes the thin surface
// within one step) is put back on top of it, its motion into the field taken away.
void HoldBodiesAboveHeightFields(Scene& scene);

// What a Bullet object stands for (null for objects the kit did not make).
const ObjectInfo* InfoOf(const btCollisionObject* object);
// The kit shape of a part of an object: its one shape, or the compound child at childIndex.
Shape* ShapeOfPart(const btCollisionObject* object, int childIndex);

// Joint upkeep around a step (Joint.cpp): before it, frames, feedback and soft springs.
void PrepareJoints(Scene& scene);
// Cloth (Cloth.cpp): a shape going away is forgotten by the cloths attached to it.
void ForgetShapeInCloths(Scene& scene, Shape& shape);
// Wheels (Wheel.cpp): suspension and tyre forces before every step.
void StepWheels(Scene& scene, float dt);
} // namespace PhysicsKit
