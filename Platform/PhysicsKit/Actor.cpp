/*
 * Wraps Bullet bodies and collision objects as actors that carry shapes. A description is checked,
 * then turned into Bullet geometry by the Shape, and the actor puts it in the world: a static
 * actor as one collision object, a dynamic one through RebuildBody, which gathers solid shapes in
 * a compound and gives triggers objects of their own. Bullet places a body at its centre of mass
 * while callers use the actor's origin, so poses are converted through centerOfMass on the way in
 * and out. For a static actor that same field holds the actor's pose. Bullet keeps raw pointers,
 * so objects leave the world before their geometry is freed, and geometry goes before the mesh or
 * height data it reads.
 */
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{
namespace
{
bool Finite(const Pose& p) { return Finite(p.p) && std::isfinite(p.q.x) && std::isfinite(p.q.y) && std::isfinite(p.q.z) && std::isfinite(p.q.w); }

// Bullet expects unit rotations. A quaternion of almost zero length, such as (0, 0, 0, 0), can't
// be normalised without dividing by nearly zero, so it becomes the identity.
btTransform Normalized(const Pose& p)
{
    btQuaternion q = ToBt(p.q);
    if (q.length2() < 1e-12)
        q = btQuaternion::getIdentity();
    else
        q.normalize();
    return btTransform(q, ToBt(p.p));
}

// Used as a weight when mass is shared among shapes. A capsule is a cylinder plus one whole
// sphere, as `height` spans only the distance between the cap centres: radius 1 and height 2 give
// 6.28 + 4.19 = 10.47. Types without a formula use the volume of their bounding box.
float Volume(const ShapeDesc& d, const btCollisionShape& g)
{
    switch (d.type)
    {
    case kShapeSphere: return 4.0f / 3.0f * SIMD_PI * d.radius * d.radius * d.radius;
    case kShapeBox: return 8.0f * d.halfExtents.x * d.halfExtents.y * d.halfExtents.z;
    case kShapeCapsule: return SIMD_PI * d.radius * d.radius * d.height + 4.0f / 3.0f * SIMD_PI * d.radius * d.radius * d.radius;
    default:
    {
        btVector3 min, max;
        g.getAabb(btTransform::getIdentity(), min, max);
        const btVector3 e = max - min;
        return float(e.x() * e.y() * e.z());
    }
    }
}

// Builds the Bullet geometry for a description that has passed IsValid. The caller owns the
// result, but Bullet compounds don't own their children, so an inner capsule or terrain is kept in
// `impl` and must outlive the returned shape. The mesh and height field are only noted in `impl`;
// taking references is left to the caller.
std::unique_ptr<btCollisionShape> MakeGeometry(const ShapeDesc& d, Shape::Impl& impl)
{
    std::unique_ptr<btCollisionShape> g;
    switch (d.type)
    {
    case kShapeSphere: g = std::make_unique<btSphereShape>(d.radius); break;
    case kShapeWheel: g = std::make_unique<btSphereShape>(d.wheel.radius); break; // bounds only
    case kShapeBox:
    {
        auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
        const float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
        // The margin is a fifth of the smallest half extent, kept between 0.001 and 0.04. Half
        // extents of 0.1 get 0.02, and those of 1 are capped at 0.04, so a thin box isn't
        // swallowed by its margin.
        box->setMargin(std::min(0.04f, std::max(smallest * 0.2f, 0.001f)));
        // The core is shrunk by the margin Bullet adds around it, which leaves the outer surface
        // at the requested half extents: 0.1 is stored as 0.08 plus 0.02.
        box->setImplicitShapeDimensions(ToBt(d.halfExtents) - btVector3(box->getMargin(), box->getMargin(), box->getMargin()));
        g = std::move(box);
        break;
    }
    case kShapeCapsule:
        if (d.sweptCapsule)
        {
            // The capsule is raised by half its height, which puts the centre of its lower cap on
            // the shape's origin. With height 2 the child sits at y = 1 and its axis runs from 0
            // to 2. The holder only points at the capsule, hence `inner`.
            impl.inner = std::make_unique<btCapsuleShape>(d.radius, d.height);
            auto holder = std::make_unique<btCompoundShape>(false, 1);
            holder->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, d.height * 0.5f, 0)), impl.inner.get());
            g = std::move(holder);
        }
        else
            g = std::make_unique<btCapsuleShape>(d.radius, d.height);
        break;
    case kShapeConvex:
    {
        // Takes the address of the first vertex, so the mesh must have at least one. The stride is
        // that of btVector3, which has a fourth, unused component. Bullet copies the points.
        auto hull = std::make_unique<btConvexHullShape>(&d.mesh->vertices[0].x(), int(d.mesh->vertices.size()), int(sizeof(btVector3)));
        hull->setLocalScaling(ToBt(d.meshScale));
        hull->setMargin(0.01f);
        // With its faces known, a hull meets flat ground with a whole contact patch in one
        // step (faces clipped against each other), not one point a step: a resting hull then
        // stays still and falls asleep instead of rocking on its corners.
        hull->initializePolyhedralFeatures();
        g = std::move(hull);
        break;
    }
    case kShapeMesh:
    {
        const btVector3 scale = ToBt(d.meshScale);
        if (scale == btVector3(1, 1, 1))
        {
            // The shared tree is used as it is: a thin holder that does not own it.
            g = std::make_unique<btScaledBvhTriangleMeshShape>(d.mesh->bvh.get(), scale);
        }
        else
            g = std::make_unique<btScaledBvhTriangleMeshShape>(d.mesh->bvh.get(), scale);
        break;
    }
    case kShapeHeightField:
    {
        // Bullet centres its height field on the grid's middle and on the middle of the height
        // range; the compound puts sample (0, 0) at height 0 on the shape's origin. The full
        // 16-bit range keeps the bounds right whatever heights a reload brings.
        const HeightField& field = *d.heightField;
        // Bullet reads the heights in place and makes no copy, so the field has to stay alive as
        // long as this shape; the Shape constructor takes a reference for that.
        auto terrain = std::make_unique<btHeightfieldTerrainShape>(int(field.rows), int(field.columns), field.heights.data(), btScalar(1),
                                                                   btScalar(-32768), btScalar(32767), 1, PHY_SHORT, true);
        terrain->setLocalScaling(btVector3(d.rowScale, d.heightScale, d.columnScale));
        // Half the grid's size moves sample (0, 0) to the origin: 5 rows at scale 2 shift x by 4 *
        // 0.5 * 2 = 4. The height range -32768 to 32767 has its middle at -0.5, which gives the
        // vertical shift.
        const btVector3 offset(btScalar(field.rows - 1) * 0.5f * d.rowScale, -0.5f * d.heightScale,
                               btScalar(field.columns - 1) * 0.5f * d.columnScale);
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), offset), terrain.get());
        impl.heightFieldChild = std::move(terrain);
        impl.heightField = d.heightField;
        g = std::move(compound);
        break;
    }
    default: return nullptr;
    }
    // Kept with the scale for later use. This stores the pointer only and doesn't touch the mesh's
    // reference count.
    if (d.mesh)
    {
        impl.mesh = d.mesh;
        impl.meshScale = ToBt(d.meshScale);
    }
    return g;
}
} // namespace

// Gate for CreateShape: the geometry code relies on these checks and doesn't repeat them. Groups
// run from 0 to 31, and material 0xFFFF is refused. A box may be flat, with zero half extents, but
// a sphere, capsule or wheel needs a positive radius. Comparisons with NaN are false, so NaN fails
// the range tests too.
bool ShapeDesc::IsValid() const
{
    if (!Finite(localPose) || group >= 32 || material == 0xFFFF)
        return false;
    switch (type)
    {
    case kShapeSphere: return std::isfinite(radius) && radius > 0.0f;
    case kShapeBox: return Finite(halfExtents) && halfExtents.x >= 0 && halfExtents.y >= 0 && halfExtents.z >= 0;
    case kShapeCapsule: return std::isfinite(radius) && std::isfinite(height) && radius > 0.0f && height >= 0.0f;
    // Convex and triangle shapes need opposite kinds of mesh: the first reads the vertices, the
    // second the triangle tree.
    case kShapeConvex: return mesh && IsConvex(*mesh) && Finite(meshScale);
    case kShapeMesh: return mesh && !IsConvex(*mesh) && Finite(meshScale);
    case kShapeWheel:
        return std::isfinite(wheel.radius) && wheel.radius > 0.0f && std::isfinite(wheel.suspensionTravel) && wheel.suspensionTravel >= 0.0f &&
               wheel.spring >= 0.0f && wheel.damper >= 0.0f && std::isfinite(wheel.inverseWheelMass) && wheel.inverseWheelMass > 0.0f &&
               wheel.longitudinal.IsValid() && wheel.lateral.IsValid();
    case kShapeHeightField:
        return heightField && std::isfinite(heightScale) && std::isfinite(rowScale) && std::isfinite(columnScale) && rowScale > 0.0f &&
               columnScale > 0.0f;
    default: return false;
    }
}

Shape::Shape(Actor& actor, const ShapeDesc& desc)
    : m_Actor(&actor), m_Type(desc.type), m_Flags(desc.flags), m_Group(desc.group), m_Material(desc.material), m_LocalPose(desc.localPose),
      m_Desc(desc), m_Impl(std::make_unique<Impl>())
{
    userData = desc.userData;
    // Comes first because it also fills in the inner shape, mesh and height field that the
    // following lines test. The description must be valid, as the geometry is used at once.
    m_Impl->geometry = MakeGeometry(desc, *m_Impl);
    // Lets code that holds only the Bullet geometry get back to this Shape; an inner capsule needs
    // the same pointer for itself.
    m_Impl->geometry->setUserPointer(this);
    if (m_Impl->inner)
        m_Impl->inner->setUserPointer(this);
    // One reference per shape, given back in the destructor.
    if (m_Impl->mesh)
        RetainMesh(*m_Impl->mesh);
    if (m_Impl->heightField)
        RetainHeightField(*m_Impl->heightField);
    m_Impl->info = ObjectInfo{&actor, this, IsTrigger()};
    m_Impl->serial = actor.GetScene().GetImpl()->nextSerial++;
    if (m_Impl->heightField)
        actor.GetScene().GetImpl()->heightFieldShapes.push_back(this);
}

Shape::~Shape()
{
    // Everything that refers to this shape is cut off first: the cloths, then the scene's list of
    // height field shapes, then the world.
    ForgetShapeInCloths(m_Actor->GetScene(), *this);
    std::erase(m_Actor->GetScene().GetImpl()->heightFieldShapes, this);
    if (m_Impl->object)
    {
        // The world holds a raw pointer to the object, and the object one to the geometry, so the
        // object must leave before either is freed.
        m_Actor->GetScene().GetImpl()->world->removeCollisionObject(m_Impl->object.get());
        m_Impl->object.reset();
    }
    // Freed from the outside in: the compound before the terrain child it points to, and both
    // before the mesh or height field whose data they read.
    m_Impl->geometry.reset();
    m_Impl->heightFieldChild.reset();
    if (m_Impl->mesh)
        ReleaseMesh(*m_Impl->mesh);
    if (m_Impl->heightField)
        ReleaseHeightField(*m_Impl->heightField);
}

void Shape::SetFlag(uint32_t flag, bool value)
{
    const uint32_t before = m_Flags;
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag);
    // Only a change of the trigger flag needs a rebuild, because it moves the shape between the
    // body's compound and an object of its own. Other flags, and setting trigger again to the same
    // value, are just stored.
    if (((before & kTriggerEnable) != 0) != ((m_Flags & kTriggerEnable) != 0))
    {
        m_Impl->info.trigger = IsTrigger();
        m_Actor->RebuildBody();
    }
}

void Shape::SetGroup(uint32_t group)
{
    // Keeps the group in 0 to 31; for example 33 becomes 1.
    m_Group = group & 31;
    // A shape with its own object only needs that object's broadphase entry refreshed. A solid
    // shape on a dynamic actor is part of the body, so the whole body re-enters the world.
    if (m_Impl->object)
        m_Actor->GetScene().GetImpl()->world->refreshBroadphaseProxy(m_Impl->object.get());
    else if (m_Actor->IsDynamic())
        m_Actor->RebuildBody();
}

// Moves the shape relative to its actor, whose own pose stays put. The mass, centre of mass and
// inertia keep their values until UpdateMassFromShapes is called.
void Shape::SetLocalPose(const Pose& pose)
{
    if (!Finite(pose))
        return;
    m_LocalPose = pose;
    m_Desc.localPose = pose;
    m_Actor->RebuildBody();
}

Pose Shape::GetGlobalPose() const
{
    // Only a static shape's object is read directly. A trigger's object on a dynamic actor moves
    // when SyncTriggers runs and may lag behind the body, so there the pose is worked out from the
    // actor.
    if (m_Impl->object && !m_Actor->IsDynamic())
        return FromBt(m_Impl->object->getWorldTransform());
    return FromBt(ToBt(m_Actor->GetGlobalPose()) * Normalized(m_LocalPose));
}

void Shape::SetGlobalPose(const Pose& pose)
{
    if (m_Actor->IsDynamic() || !Finite(pose))
        return;
    m_Actor->SetGlobalPose(pose);
}

// The old geometry outlives the rebuild: the body still points at it until then.
void Shape::ReplaceGeometry()
{
    std::unique_ptr<btCollisionShape> old = std::move(m_Impl->geometry);
    std::unique_ptr<btCollisionShape> oldInner = std::move(m_Impl->inner);
    // The new geometry refers to the same mesh as the old one. The extra reference covers the time
    // both exist, and the release at the end brings the count back to where it was.
    if (m_Impl->mesh)
        RetainMesh(*m_Impl->mesh);
    Mesh* oldMesh = m_Impl->mesh;
    // Reads the new size from m_Desc, so the setters must store it there before they call this.
    m_Impl->geometry = MakeGeometry(m_Desc, *m_Impl);
    m_Impl->geometry->setUserPointer(this);
    if (m_Impl->inner)
        m_Impl->inner->setUserPointer(this);
    m_Actor->RebuildBody();
    // The outer holder goes before the inner capsule it points to.
    old.reset();
    oldInner.reset();
    if (oldMesh)
        ReleaseMesh(*oldMesh);
}

void Shape::SetBoxHalfExtents(const Vec3& h)
{
    if (m_Type != kShapeBox || !Finite(h))
        return;
    // Signs are dropped: (-1, 2, 3) gives the same box as (1, 2, 3).
    m_Desc.halfExtents = Vec3{std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    ReplaceGeometry();
}

void Shape::SetRadius(float r)
{
    // Written as !(r > 0) so that NaN is refused along with zero and negative values.
    if ((m_Type != kShapeSphere && m_Type != kShapeCapsule) || !(r > 0.0f) || !std::isfinite(r))
        return;
    m_Desc.radius = r;
    ReplaceGeometry();
}

void Shape::SetHeight(float h)
{
    // Zero is allowed here, unlike for the radius: the capsule is then just a sphere.
    if (m_Type != kShapeCapsule || !(h >= 0.0f) || !std::isfinite(h))
        return;
    m_Desc.height = h;
    ReplaceGeometry();
}

void Shape::SetCCD(bool ccd)
{
    // The flag takes effect in RebuildBody, where a single solid shape asking for it turns it on
    // for the whole body.
    m_Desc.ccd = ccd;
    m_Actor->RebuildBody();
}

void Shape::GetWorldBounds(Vec3& min, Vec3& max) const
{
    btVector3 a, b;
    // Computed from the current pose on each call, so it also works for solid shapes, which have
    // no world object of their own.
    m_Impl->geometry->getAabb(ToBt(GetGlobalPose()), a, b);
    min = FromBt(a);
    max = FromBt(b);
}

// A null `body` makes a static actor: it gets no Bullet body and enters the world only when
// CreateShape adds its shape.
Actor::Actor(Scene& scene, const BodyDesc* body, const Pose& pose) : m_Scene(&scene), m_Dynamic(body != nullptr), m_Impl(std::make_unique<Impl>())
{
    m_Impl->info = ObjectInfo{this, nullptr, false};
    m_Impl->serial = scene.GetImpl()->nextSerial++;
    if (!body)
    {
        m_Impl->centerOfMass = Normalized(pose); // a static actor's pose, kept until its shape exists
        return;
    }
    m_Mass = body->mass;
    m_BodyFlags = body->flags;
    m_SolverIterations = body->solverIterations;
    m_MaxAngularVelocity = body->maxAngularVelocity;
    // Stands in as the body's shape while there is no solid one, so the body always has a shape to
    // point at.
    m_Impl->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(body->mass, nullptr, m_Impl->empty.get(), btVector3(1, 1, 1));
    info.m_linearDamping = body->linearDamping;
    info.m_angularDamping = body->angularDamping;
    info.m_friction = 0.6f;
    // A negative threshold in the description means the scene's default.
    info.m_linearSleepingThreshold = body->sleepThresholdLinear >= 0 ? body->sleepThresholdLinear : scene.GetSleepLinear();
    info.m_angularSleepingThreshold = body->sleepThresholdAngular >= 0 ? body->sleepThresholdAngular : scene.GetSleepAngular();
    m_Impl->body = std::make_unique<btRigidBody>(info);
    m_Impl->body->setUserPointer(&m_Impl->info);
    m_Impl->body->setWorldTransform(Normalized(pose));
    // Both transforms start out equal, so no motion can be read from their difference.
    m_Impl->body->setInterpolationWorldTransform(Normalized(pose));
    m_Impl->body->setLinearVelocity(ToBt(body->linearVelocity));
    m_Impl->body->setAngularVelocity(ToBt(body->angularVelocity));
    // Applies mass, flags and gravity, and puts the still shapeless body into the world.
    RebuildBody();
}

Actor::~Actor()
{
    Scene::Impl& s = *m_Scene->GetImpl();
    // Each Shape removes its own world object as it goes, so this has to happen while the scene's
    // world is still there.
    for (Shape* shape : m_Shapes)
        delete shape;
    m_Shapes.clear();
    if (m_Impl->body && m_Impl->inWorld)
        s.world->removeRigidBody(m_Impl->body.get());
}

Shape* Actor::CreateShape(const ShapeDesc& desc)
{
    if (!desc.IsValid())
        return nullptr;
    if (!m_Dynamic && !m_Shapes.empty())
        return nullptr; // a static actor holds exactly one shape
    if (!m_Dynamic && desc.type == kShapeWheel)
        return nullptr; // a wheel needs a body to carry
    if (m_Dynamic && desc.type == kShapeHeightField)
        return nullptr; // height fields are static ground only
    // The actor owns the shape from here on; it is deleted by ReleaseShape or by the actor's
    // destructor.
    auto* shape = new Shape(*this, desc);
    if (!shape->m_Impl->geometry)
    {
        delete shape;
        return nullptr;
    }
    m_Shapes.push_back(shape);
    // Kept in step with the subtraction in ReleaseShape.
    m_WheelCount += desc.type == kShapeWheel ? 1 : 0;
    if (!m_Dynamic)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape->m_Impl->geometry.get());
        // For a static actor centerOfMass is the pose given at construction or set since, so this
        // is the actor's pose times the local pose.
        object->setWorldTransform(m_Impl->centerOfMass * Normalized(desc.localPose));
        object->setUserPointer(&shape->m_Impl->info);
        int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (shape->IsTrigger())
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        object->setFriction(0.6f);
        shape->m_Impl->object = std::move(object);
        m_Scene->GetImpl()->world->addCollisionObject(shape->m_Impl->object.get());
        return shape;
    }
    // Places the shape only. Mass and inertia don't change until UpdateMassFromShapes is called.
    RebuildBody();
    return shape;
}

void Actor::ReleaseShape(Shape& shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
        return;
    // Taken off the list before the rebuild, so that RebuildBody leaves it out. A shape that
    // belongs to another actor has already been turned away above.
    m_Shapes.erase(it);
    m_WheelCount -= shape.GetType() == kShapeWheel ? 1 : 0;
    Scene::Impl& s = *m_Scene->GetImpl();
    // The pairs identify shapes by raw pointer, so those naming this shape must go before it is
    // deleted.
    std::erase_if(s.triggerPairs, [&](const PairKey& p) { return p.pa == &shape || p.pb == &shape; });
    // The compound must stop pointing at the geometry before it goes.
    if (m_Dynamic && shape.m_Impl->childIndex >= 0)
    {
        shape.m_Impl->childIndex = -1;
        Shape* keep = &shape;
        (void)keep;
    }
    if (m_Dynamic)
    {
        // Keeps the shape alive during the rebuild, because the old compound still points at its
        // geometry. It is deleted on return, and the caller's reference is invalid after that.
        auto holder = std::unique_ptr<Shape>(&shape);
        RebuildBody();
        return;
    }
    // The destructor takes the object out of the world. The actor keeps its pose in centerOfMass
    // and can be given another shape.
    delete &shape;
}

// Rebuilds the body from the shapes: solid shapes as compound children placed relative to the
// centre of mass, trigger shapes as objects of their own; re-enters the world so the
// broadphase sees the new shape and flags.
void Actor::RebuildBody()
{
    if (!m_Dynamic)
    {
        // A static actor has no body: its single object gets the current geometry, flags and pose,
        // and is then removed and added again.
        if (!m_Shapes.empty() && m_Shapes[0]->m_Impl->object)
        {
            Shape& s = *m_Shapes[0];
            btCollisionObject& o = *s.m_Impl->object;
            o.setCollisionShape(s.m_Impl->geometry.get());
            int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
            if (s.IsTrigger())
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o.setCollisionFlags(flags);
            o.setWorldTransform(m_Impl->centerOfMass * Normalized(s.m_LocalPose));
            Scene::Impl& sc = *m_Scene->GetImpl();
            sc.world->removeCollisionObject(&o);
            sc.world->addCollisionObject(&o);
        }
        return;
    }
    Scene::Impl& sc = *m_Scene->GetImpl();
    btRigidBody& body = *m_Impl->body;
    // The body stands at actor pose times centre of mass, so undoing the latter gives the actor's
    // pose. Without rotation, a body at (5, 3, 0) with its centre of mass at (0, 1, 0) belongs to
    // an actor at (5, 2, 0).
    const btTransform actorPose = body.getWorldTransform() * m_Impl->centerOfMass.inverse();
    if (m_Impl->inWorld)
    {
        sc.world->removeRigidBody(&body);
        m_Impl->inWorld = false;
    }
    auto compound = std::make_unique<btCompoundShape>(true, int(m_Shapes.size()));
    const btTransform toBody = m_Impl->centerOfMass.inverse();
    // The starting value doubles as a mark for "no solid shape found" in the test for continuous
    // collision below.
    float smallest = 1e30f;
    bool ccd = false;
    for (Shape* s : m_Shapes)
    {
        Shape::Impl& si = *s->m_Impl;
        if (s->GetType() == kShapeWheel)
        {
            si.childIndex = -1; // wheels act through their rays only
            continue;
        }
        // A trigger stays out of the compound and so adds nothing to the body's collisions. Its
        // object is created on the first rebuild; on later ones it is taken out of the world,
        // updated and added again.
        if (s->IsTrigger())
        {
            si.childIndex = -1;
            if (!si.object)
            {
                si.object = std::make_unique<btCollisionObject>();
                si.object->setUserPointer(&si.info);
            }
            else
                sc.world->removeCollisionObject(si.object.get());
            si.object->setCollisionShape(si.geometry.get());
            // Kinematic because the actor's code moves it, and without contact response so that it
            // reports overlaps but pushes nothing.
            si.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            si.object->setActivationState(DISABLE_DEACTIVATION);
            si.object->setWorldTransform(actorPose * Normalized(s->m_LocalPose));
            sc.world->addCollisionObject(si.object.get());
            continue;
        }
        // The shape was a trigger before and is solid now, so its separate object is no longer
        // wanted.
        if (si.object)
        {
            sc.world->removeCollisionObject(si.object.get());
            si.object.reset();
        }
        // Read before the child is added, so the count equals the index the child will get.
        si.childIndex = compound->getNumChildShapes();
        // Local poses are relative to the actor, but the compound's origin is the centre of mass.
        // A shape at (0, 1, 0) with the centre of mass at the same place becomes an identity
        // child, which allows the shortcut below.
        compound->addChildShape(toBody * Normalized(s->m_LocalPose), si.geometry.get());
        btVector3 min, max;
        si.geometry->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 e = (max - min) * 0.5f;
        // Tracks the smallest half extent over all solid shapes. A box of (0.5, 0.2, 1) brings it
        // to 0.2, which later gives a swept radius and a motion threshold of 0.1.
        smallest = std::min(smallest, float(std::min({e.x(), e.y(), e.z()})));
        ccd = ccd || s->m_Desc.ccd;
    }
    // Frees the old compound. The body is out of the world at this point and gets its new shape a
    // few lines on.
    m_Impl->compound = std::move(compound);
    // An actor with only wheels or triggers, or with no shapes at all, keeps the empty shape.
    btCollisionShape* bodyShape = m_Impl->empty.get();
    if (m_Impl->compound->getNumChildShapes() == 1 && m_Impl->compound->getChildTransform(0) == btTransform::getIdentity())
    {
        // One solid shape at the centre of mass: the body uses it directly, without the cost
        // of a compound.
        bodyShape = m_Impl->compound->getChildShape(0);
    }
    else if (m_Impl->compound->getNumChildShapes() > 0)
        bodyShape = m_Impl->compound.get();
    body.setCollisionShape(bodyShape);
    // Continuous collision as a swept sphere inside the smallest solid shape.
    if (ccd && smallest < 1e30f)
    {
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.5f);
    }
    else
        body.setCcdMotionThreshold(0);

    const bool kinematic = IsKinematic();
    // A kinematic body has zero mass in Bullet. The real mass stays in m_Mass, ready for when the
    // flag is cleared.
    body.setMassProps(kinematic ? 0.0f : m_Mass, kinematic ? btVector3(0, 0, 0) : m_Impl->inertia);
    // Must come after setMassProps, which marks a body of zero mass as static; that mark is
    // cleared here and the kinematic one set where it applies.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // A kinematic body must not fall asleep while it is being moved. On the way back to dynamic
    // the state has to be forced, since setActivationState doesn't leave DISABLE_DEACTIVATION.
    if (kinematic)
        body.setActivationState(DISABLE_DEACTIVATION);
    else if (body.getActivationState() == DISABLE_DEACTIVATION)
        body.forceActivationState(ACTIVE_TAG);
    const uint32_t f = m_BodyFlags;
    // A factor of 0 freezes motion along or about that world axis.
    body.setLinearFactor(btVector3(f & kFrozenPosX ? 0 : 1, f & kFrozenPosY ? 0 : 1, f & kFrozenPosZ ? 0 : 1));
    body.setAngularFactor(btVector3(f & kFrozenRotX ? 0 : 1, f & kFrozenRotY ? 0 : 1, f & kFrozenRotZ ? 0 : 1));
    // Has to be set before addRigidBody, which applies the world's gravity to bodies without this
    // flag.
    body.setFlags((f & kDisableGravity) ? (body.getFlags() | BT_DISABLE_WORLD_GRAVITY) : (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
    sc.world->addRigidBody(&body);
    m_Impl->inWorld = true;
    // An explicit zero clears the gravity left from before the flag was raised.
    if (f & kDisableGravity)
        body.setGravity(btVector3(0, 0, 0));
    else
        body.setGravity(sc.world->getGravity());
    // The local inertia may have changed, so the world-space tensor has to be worked out again.
    body.updateInertiaTensor();
}

// Triggers on a dynamic actor are separate world objects, so moving the body doesn't carry them
// along; this does.
void Actor::SyncTriggers()
{
    // Runs for every dynamic actor twice a step: the pose is worked out only for an actor that
    // carries a trigger.
    bool posed = false;
    btTransform pose;
    for (Shape* s : m_Shapes)
        if (s->m_Impl->object && s->IsTrigger())
        {
            if (!posed)
            {
                pose = ToBt(GetGlobalPose());
                posed = true;
            }
            s->m_Impl->object->setWorldTransform(pose * Normalized(s->m_LocalPose));
        }
}

// Weighs the solid shapes by volume and derives mass, centre of mass and inertia. A positive
// totalMass takes precedence over density. Volumes 2 and 6 at density 0.5 give mass 4, split 1 and
// 3; with totalMass 10 the split is 2.5 and 7.5. Triggers, wheels and swept capsules weigh
// nothing.
void Actor::UpdateMassFromShapes(float density, float totalMass)
{
    if (!m_Dynamic)
        return;
    btCompoundShape solids(false);
    btAlignedObjectArray<btScalar> masses;
    float volume = 0.0f;
    for (Shape* s : m_Shapes)
        if (!s->IsTrigger() && s->GetType() != kShapeWheel && !s->m_Desc.sweptCapsule)
        {
            // The floor keeps a flat shape from having zero volume, which would lead to a division
            // by zero when the mass is split.
            const float v = std::max(Volume(s->m_Desc, *s->m_Impl->geometry), 1e-9f);
            solids.addChildShape(Normalized(s->m_LocalPose), s->m_Impl->geometry.get());
            masses.push_back(v);
            volume += v;
        }
    float mass = totalMass > 0.0f ? totalMass : density * volume;
    // Also catches NaN, so the body always ends up with a positive mass.
    if (!(mass > 0.0f))
        mass = 1.0f;
    m_Mass = mass;
    if (masses.size() == 0)
    {
        m_Impl->centerOfMass = btTransform(m_Impl->centerOfMass.getBasis()).inverse() * btTransform::getIdentity();
        m_Impl->inertia = btVector3(1, 1, 1);
    }
    else
    {
        for (int i = 0; i < masses.size(); ++i)
            masses[i] *= mass / volume;
        btTransform principal;
        btVector3 inertia;
        // Gives the centre of mass together with the axes about which the inertia is diagonal.
        // Bullet stores only a diagonal inertia, so the body's frame has to be turned to those
        // axes.
        solids.calculatePrincipalAxisTransform(&masses[0], principal, inertia);
        // Must be computed before centerOfMass is replaced. The body is then moved to the new
        // centre, and the actor's own pose stays the same.
        const btTransform actorPose = m_Impl->body->getWorldTransform() * m_Impl->centerOfMass.inverse();
        m_Impl->centerOfMass = principal;
        // Bullet reads a zero inertia component as an axis that can't turn; the small addition
        // prevents that.
        m_Impl->inertia = inertia.absolute() + btVector3(1e-9f, 1e-9f, 1e-9f);
        m_Impl->body->setWorldTransform(actorPose * principal);
        m_Impl->body->setInterpolationWorldTransform(actorPose * principal);
    }
    // The compound's children are placed relative to the centre of mass, so they must be laid out
    // again.
    RebuildBody();
}

void Actor::SetMass(float mass)
{
    if (!m_Dynamic || !(mass > 0.0f) || !std::isfinite(mass))
        return;
    // Inertia grows in proportion to mass for the same shape: going from 2 to 5 multiplies it by
    // 2.5.
    if (m_Mass > 0.0f)
        m_Impl->inertia *= mass / m_Mass;
    m_Mass = mass;
    // A kinematic body keeps its zero mass in Bullet; the stored values are used by RebuildBody
    // once the flag is cleared.
    if (!IsKinematic())
    {
        m_Impl->body->setMassProps(mass, m_Impl->inertia);
        m_Impl->body->updateInertiaTensor();
    }
}

void Actor::SetCMassOffsetLocalPosition(const Vec3& offset)
{
    if (!m_Dynamic || !Finite(offset))
        return;
    // Taken with the old centre of mass, so that the actor stays where it is while the body moves
    // to the new centre. The new frame has the actor's own axes.
    const btTransform actorPose = GetImpl()->body->getWorldTransform() * m_Impl->centerOfMass.inverse();
    m_Impl->centerOfMass = btTransform(btQuaternion::getIdentity(), ToBt(offset));
    m_Impl->body->setWorldTransform(actorPose * m_Impl->centerOfMass);
    m_Impl->body->setInterpolationWorldTransform(actorPose * m_Impl->centerOfMass);
    RebuildBody();
}

// A static actor returns zero, because its centerOfMass holds the pose.
Vec3 Actor::GetCMassLocalPosition() const { return m_Dynamic ? FromBt(m_Impl->centerOfMass.getOrigin()) : Vec3{}; }

void Actor::SetMassSpaceInertiaTensor(const Vec3& inertia)
{
    if (!m_Dynamic || !Finite(inertia))
        return;
    // The values apply to the axes of the mass frame, which needn't be the actor's. A zero
    // component stops rotation about that axis in Bullet.
    m_Impl->inertia = ToBt(inertia);
    if (!IsKinematic())
    {
        m_Impl->body->setMassProps(m_Mass, m_Impl->inertia);
        m_Impl->body->updateInertiaTensor();
    }
}

Vec3 Actor::GetMassSpaceInertiaTensor() const { return FromBt(m_Impl->inertia); }

void Actor::RaiseBodyFlag(uint32_t flags)
{
    // Returns if no new bit would be set: a rebuild takes the body out of the world and puts it
    // back, which isn't worth it for nothing. ClearBodyFlag does the same for bits already clear.
    if (!m_Dynamic || (m_BodyFlags | flags) == m_BodyFlags)
        return;
    m_BodyFlags |= flags;
    RebuildBody();
}

void Actor::ClearBodyFlag(uint32_t flags)
{
    if (!m_Dynamic || (m_BodyFlags & ~flags) == m_BodyFlags)
        return;
    m_BodyFlags &= ~flags;
    RebuildBody();
}

void Actor::SetLinearDamping(float d)
{
    // Bullet sets both dampings in one call, so the angular one is read back and passed through.
    if (m_Dynamic)
        m_Impl->body->setDamping(std::clamp(d, 0.0f, 1.0e6f), m_Impl->body->getAngularDamping());
}

void Actor::SetAngularDamping(float d)
{
    if (m_Dynamic)
        m_Impl->body->setDamping(m_Impl->body->getLinearDamping(), std::clamp(d, 0.0f, 1.0e6f));
}

float Actor::GetLinearDamping() const { return m_Dynamic ? float(m_Impl->body->getLinearDamping()) : 0.0f; }
float Actor::GetAngularDamping() const { return m_Dynamic ? float(m_Impl->body->getAngularDamping()) : 0.0f; }

Vec3 Actor::GetLinearVelocity() const { return m_Dynamic ? FromBt(m_Impl->body->getLinearVelocity()) : Vec3{}; }
Vec3 Actor::GetAngularVelocity() const { return m_Dynamic ? FromBt(m_Impl->body->getAngularVelocity()) : Vec3{}; }

void Actor::SetLinearVelocity(const Vec3& v)
{
    if (m_Dynamic && Finite(v))
    {
        m_Impl->body->setLinearVelocity(ToBt(v));
        // A zero velocity doesn't wake a sleeping body.
        if (v.x != 0 || v.y != 0 || v.z != 0)
            m_Impl->body->activate(true);
    }
}

void Actor::SetAngularVelocity(const Vec3& w)
{
    if (m_Dynamic && Finite(w))
    {
        m_Impl->body->setAngularVelocity(ToBt(w));
        if (w.x != 0 || w.y != 0 || w.z != 0)
            m_Impl->body->activate(true);
    }
}

void Actor::AddForce(const Vec3& f, int mode, bool wake)
{
    if (!m_Dynamic || IsKinematic() || !Finite(f))
        return;
    btRigidBody& b = *m_Impl->body;
    const btVector3 v = ToBt(f);
    // With mass 2 and f = (10, 0, 0), an impulse adds 5 to the x velocity and a velocity change
    // adds 10. An acceleration becomes a force of 20, so the mass cancels out. The velocity change
    // honours frozen axes through the linear factor. Forces build up until the next step, while
    // the other two act at once.
    switch (mode)
    {
    case kImpulse: b.applyCentralImpulse(v); break;
    case kVelocityChange: b.setLinearVelocity(b.getLinearVelocity() + v * b.getLinearFactor()); break;
    case kAcceleration: b.applyCentralForce(v * m_Mass); break;
    default: b.applyCentralForce(v); break;
    }
    if (wake)
        b.activate(true);
}

void Actor::AddLocalForce(const Vec3& f, int mode, bool wake)
{
    // Uses the actor's rotation and not the body's, which may be turned towards the principal
    // axes. AddForce makes the checks.
    const btVector3 world = btMatrix3x3(ToBt(GetGlobalPose().q)) * ToBt(f);
    AddForce(FromBt(world), mode, wake);
}

void Actor::AddTorque(const Vec3& t, int mode, bool wake)
{
    if (!m_Dynamic || IsKinematic() || !Finite(t))
        return;
    btRigidBody& b = *m_Impl->body;
    const btVector3 v = ToBt(t);
    switch (mode)
    {
    case kImpulse: b.applyTorqueImpulse(v); break;
    case kVelocityChange: b.setAngularVelocity(b.getAngularVelocity() + v * b.getAngularFactor()); break;
    case kAcceleration:
    {
        // The inertia is diagonal only in the body's frame, so the acceleration is turned into
        // that frame, scaled for each axis and turned back. For an unrotated body with inertia (1,
        // 2, 3), (0, 4, 0) becomes a torque of 8 about y.
        const btMatrix3x3& basis = b.getWorldTransform().getBasis();
        const btVector3 local = basis.transpose() * v;
        b.applyTorque(basis * (local * m_Impl->inertia));
        break;
    }
    default: b.applyTorque(v); break;
    }
    if (wake)
        b.activate(true);
}

void Actor::AddLocalTorque(const Vec3& t, int mode, bool wake)
{
    const btVector3 world = btMatrix3x3(ToBt(GetGlobalPose().q)) * ToBt(t);
    AddTorque(FromBt(world), mode, wake);
}

Pose Actor::GetGlobalPose() const
{
    // With a shape in place, the static pose is read from its object with the local pose undone;
    // without one, the stored pose is returned.
    if (!m_Dynamic)
        return m_Shapes.empty() || !m_Shapes[0]->m_Impl->object
                   ? FromBt(m_Impl->centerOfMass)
                   : FromBt(m_Shapes[0]->m_Impl->object->getWorldTransform() * Normalized(m_Shapes[0]->m_LocalPose).inverse());
    return FromBt(m_Impl->body->getWorldTransform() * m_Impl->centerOfMass.inverse());
}

void Actor::SetGlobalPose(const Pose& pose)
{
    if (!Finite(pose))
        return;
    const btTransform t = Normalized(pose);
    if (!m_Dynamic)
    {
        // Stored as well as applied to the object, since RebuildBody and CreateShape place the
        // shape from this field.
        m_Impl->centerOfMass = t;
        if (!m_Shapes.empty() && m_Shapes[0]->m_Impl->object)
        {
            btCollisionObject& o = *m_Shapes[0]->m_Impl->object;
            o.setWorldTransform(t * Normalized(m_Shapes[0]->m_LocalPose));
            // Refreshes the object's bounds right away, so that queries made before the next step
            // find it in its new place.
            m_Scene->GetImpl()->world->updateSingleAabb(&o);
        }
        return;
    }
    btRigidBody& b = *m_Impl->body;
    b.setWorldTransform(t * m_Impl->centerOfMass);
    // Setting both transforms makes this a jump without velocity, unlike MoveGlobalPose.
    b.setInterpolationWorldTransform(t * m_Impl->centerOfMass);
    b.activate(true);
    SyncTriggers();
}

void Actor::SetGlobalPosition(const Vec3& p)
{
    // Starts from the current pose so that the orientation is kept; SetGlobalPose then refuses a
    // position that isn't finite.
    Pose pose = GetGlobalPose();
    pose.p = p;
    SetGlobalPose(pose);
}

void Actor::SetGlobalOrientation(const Quat& q)
{
    Pose pose = GetGlobalPose();
    pose.q = q;
    SetGlobalPose(pose);
}

void Actor::MoveGlobalPose(const Pose& pose)
{
    if (!m_Dynamic || !IsKinematic() || !Finite(pose))
        return;
    // The interpolation transform keeps the pose before the move: the step takes the body's
    // velocity from the difference.
    m_Impl->body->setWorldTransform(Normalized(pose) * m_Impl->centerOfMass);
}

void Actor::MoveGlobalPosition(const Vec3& p)
{
    // The current pose already includes an earlier move in the same step, so a position move and
    // an orientation move add up.
    Pose pose = GetGlobalPose();
    pose.p = p;
    MoveGlobalPose(pose);
}

void Actor::MoveGlobalOrientation(const Quat& q)
{
    Pose pose = GetGlobalPose();
    pose.q = q;
    MoveGlobalPose(pose);
}

void Actor::WakeUp()
{
    if (m_Dynamic)
        m_Impl->body->activate(true);
}

void Actor::PutToSleep()
{
    if (m_Dynamic && !IsKinematic())
    {
        // The velocities are cleared so that the body doesn't carry on with its old motion when it
        // is woken. Kinematic bodies are left out, as they are kept from sleeping.
        m_Impl->body->setLinearVelocity(btVector3(0, 0, 0));
        m_Impl->body->setAngularVelocity(btVector3(0, 0, 0));
        m_Impl->body->setActivationState(ISLAND_SLEEPING);
    }
}

bool Actor::IsSleeping() const
{
    // A static actor never moves by itself and counts as asleep.
    if (!m_Dynamic)
        return true;
    const int state = m_Impl->body->getActivationState();
    return state == ISLAND_SLEEPING || state == DISABLE_SIMULATION;
}

void Actor::SaveBodyState(BodyDesc& desc) const
{
    // For a static actor `desc` is left untouched. For a dynamic one, the sleep thresholds in it
    // keep the values they had, and the pose must be saved separately.
    if (!m_Dynamic)
        return;
    desc.mass = m_Mass;
    desc.linearVelocity = GetLinearVelocity();
    desc.angularVelocity = GetAngularVelocity();
    desc.linearDamping = GetLinearDamping();
    desc.angularDamping = GetAngularDamping();
    desc.flags = m_BodyFlags;
    desc.solverIterations = m_SolverIterations;
    desc.maxAngularVelocity = m_MaxAngularVelocity;
}
} // namespace PhysicsKit
