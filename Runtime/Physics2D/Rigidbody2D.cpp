/*
 * Ties a game object to a Box2D body: builds the body from the stored fields and the Transform's
 * pose, keeps it in step as either changes, and tears it down on deactivation or destruction. The
 * fields are the lasting copy. Setters store first and touch m_Body only when it exists, so values
 * set without a body are picked up by CreateBody. Whatever makes Box2D recompute the body's mass
 * has to be followed by UpdateMass, and Cleanup has to release colliders and joints before the
 * body goes.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Deactivate may have run Cleanup already; a second run finds no body and no interpolation info
// and does nothing.
Rigidbody2D::~Rigidbody2D() { Cleanup(); }

template <typename TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_GravityScale, "m_GravityScale");
        transfer.TransferWithTypeString(m_FixedAngle, "m_FixedAngle", "bool");
        transfer.TransferWithTypeString(m_IsKinematic, "m_IsKinematic", "bool");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Transfer(m_SleepingMode, "m_SleepingMode");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::GetTransformPose(Vector2f& position, float& angle) const
{
    Transform* t = QueryComponent<Transform>();
    if (!t)
    {
        position = Vector2f::zero;
        angle = 0.0f;
        return;
    }
    const Vector3f p = t->GetPosition();
    position = Vector2f(p.x, p.y);
    // Only the turn about Z reaches the body; any tilt about X or Y is dropped. Box2D takes this
    // angle in radians.
    angle = QuaternionToEuler(t->GetRotation()).z;
}

// Returns the existing body if there is one, so repeated calls are harmless, and null while there
// is no world. Callers must allow for m_Body staying null.
b2Body* Rigidbody2D::CreateBody()
{
    if (m_Body)
        return m_Body;
    b2World* world = GetPhysics2DWorld();
    if (!world)
        return nullptr;
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    m_BodyTransform = QueryComponent<Transform>();
    Quarn::GameObject* go = GetGameObjectPtr();
    // Without an active game object the definition keeps its defaults, so the body starts at the
    // origin with angle 0.
    if (go && go->IsActive())
    {
        Vector2f p;
        float angle;
        GetTransformPose(p, angle);
        def.position.Set(p.x, p.y);
        def.angle = angle;
    }
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = m_FixedAngle;
    def.bullet = m_CollisionDetection == 1;
    // Mode 0 never sleeps, mode 1 starts awake and may sleep, mode 2 starts asleep until something
    // wakes it.
    def.allowSleep = m_SleepingMode != 0;
    def.awake = m_SleepingMode != 2;
    Box2DKit::SetBodyActive(def, true);
    // The body points back at this component, so it must not outlive it; the destructor's Cleanup
    // ensures that.
    Box2DKit::SetUserData(def, this);
    m_Body = world->CreateBody(&def);
    // The new body has no fixtures yet, so this takes the fallback inertia: a mass of 1 gives 10.
    UpdateMass();
    UpdateInterpolationInfo();
    return m_Body;
}

// Makes the list node when m_Interpolate is nonzero and removes it when it is 0, so the node
// exists at most once. Going from one nonzero mode to another keeps the same node. It must leave
// the manager's list before it is deleted, or the list would hold a dangling link.
void Rigidbody2D::UpdateInterpolationInfo()
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (m_Interpolate != 0 && !m_InterpolationInfo && manager)
    {
        m_InterpolationInfo = QUARN_NEW(Rigidbody2DInterpolationInfo, kMemPhysics)();
        m_InterpolationInfo->rigidbody = this;
        manager->GetInterpolatedBodies().PushBack(*m_InterpolationInfo);
    }
    else if (m_Interpolate == 0 && m_InterpolationInfo)
    {
        m_InterpolationInfo->RemoveFromList();
        QUARN_DELETE(m_InterpolationInfo, kMemPhysics);
        m_InterpolationInfo = nullptr;
    }
}

void Rigidbody2D::UpdateMass()
{
    if (!m_Body || m_Body->GetType() != b2_dynamicBody)
        return;
    // Recomputes mass, centre and inertia from the fixtures' densities, replacing what an earlier
    // SetMassData left, so the scaling below starts from the current shapes.
    m_Body->ResetMassData();
    b2MassData data;
    m_Body->GetMassData(&data);
    // GetMassData answers the inertia about the body origin; the ratio keeps its distribution.
    const float m = data.mass;
    // Fixtures with mass 2 and inertia 3 under an m_Mass of 4 give a ratio of 2 and an inertia of
    // 6; the centre stays where the fixtures put it. A body without fixtures has no shape to scale
    // from and gets 10 times its mass.
    const float r = m > 0.0f ? m_Mass / m : 0.0f;
    b2MassData out;
    out.mass = m_Mass;
    out.center = data.center;
    out.I = m_Body->GetFixtureList() && m > 0.0f ? data.I * r : 10.0f * m_Mass;
    m_Body->SetMassData(&out);
}

void Rigidbody2D::Cleanup()
{
    // The stale pointer has to be dropped before the fixture and joint lists are read through it
    // below.
    if (m_Body && !GetPhysics2DWorld())
    {
        m_Body = nullptr; // the world took the body with it at shutdown
        m_BodyTransform = nullptr;
    }
    // Interpolation info can outlive the body when the world went first, so it is released on this
    // path as well.
    if (!m_Body)
    {
        if (m_InterpolationInfo)
        {
            m_InterpolationInfo->RemoveFromList();
            QUARN_DELETE(m_InterpolationInfo, kMemPhysics);
            m_InterpolationInfo = nullptr;
        }
        return;
    }
    // One collider may own several fixtures, so each is gathered once: three fixtures of one
    // collider give one entry. Gathering comes first because cleaning up a collider can change the
    // list being walked.
    std::vector<Collider2D*> colliders;
    for (b2Fixture* f = m_Body->GetFixtureList(); f; f = f->GetNext())
        if (auto* c = Box2DKit::GetUserData<Collider2D>(f); c && std::find(colliders.begin(), colliders.end(), c) == colliders.end())
            colliders.push_back(c);
    for (Collider2D* c : colliders)
        c->Cleanup();
    // Box2D destroys attached fixtures and joints along with a body, so the joint components let
    // go of theirs before DestroyBody, as the colliders did.
    std::vector<Joint2D*> joints;
    for (b2JointEdge* e = m_Body->GetJointList(); e; e = e->next)
        if (auto* j = Box2DKit::GetUserData<Joint2D>(e->joint))
            joints.push_back(j);
    for (Joint2D* j : joints)
        j->CleanupJoint();
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    m_BodyTransform = nullptr;
    if (m_InterpolationInfo)
    {
        m_InterpolationInfo->RemoveFromList();
        QUARN_DELETE(m_InterpolationInfo, kMemPhysics);
        m_InterpolationInfo = nullptr;
    }
}

void Rigidbody2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Quarn::GameObject* go = GetGameObjectPtr();
    // CreateBody already applies the stored fields, so after a load from disk nothing more is
    // needed here.
    if (go && go->IsActive() && !m_Body)
        CreateBody();
    // Reached when fields changed on an object that was neither loaded nor created just now: the
    // body may already exist with old values, so each field is clamped and sent through its setter
    // again.
    if (!(mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad)))
    {
        m_Mass = ClampRange(m_Mass, 0.0001f, 1000000.0f);
        UpdateMass();
        m_LinearDrag = ClampRange(m_LinearDrag, 0.0f, 1000000.0f);
        m_AngularDrag = ClampRange(m_AngularDrag, 0.0f, 1000000.0f);
        if (m_Body)
        {
            m_Body->SetLinearDamping(m_LinearDrag);
            m_Body->SetAngularDamping(m_AngularDrag);
        }
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        SetFixedAngle(m_FixedAngle);
        if (m_Body)
            m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepingMode(m_SleepingMode);
    }
    // Colliders already on the object may have been built before this body existed, so they are
    // rebuilt now.
    if (mode & kInstantiateOrCreateFromCodeAwakeFromLoad)
        RecreateColliders();
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = ClampRange(m_Mass, 0.0001f, 1000000.0f);
    m_LinearDrag = ClampRange(m_LinearDrag, 0.0f, 1000000.0f);
    m_AngularDrag = ClampRange(m_AngularDrag, 0.0f, 1000000.0f);
    m_GravityScale = ClampRange(m_GravityScale, -1000000.0f, 1000000.0f);
    // Unknown modes fall back to the values Reset gives: a sleeping mode of 7 becomes 1, a
    // collision detection of 2 becomes 0.
    if (m_Interpolate >= 3)
        m_Interpolate = 0;
    if (m_SleepingMode >= 3)
        m_SleepingMode = 1;
    if (m_CollisionDetection >= 2)
        m_CollisionDetection = 0;
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
}

// The stored fields survive, so AwakeAfterLoad can build an equal body once the game object is
// active again.
void Rigidbody2D::Deactivate(int operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = ClampRange(mass, 0.0001f, 1000000.0f);
    UpdateMass();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampRange(scale, -1000000.0f, 1000000.0f);
    if (!m_Body)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // With a scale of 0 gravity no longer pulls on the body, so a sleeping one is left asleep.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body)
    {
        m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
        m_Body->SetAwake(true);
        // A kinematic body keeps moving at whatever velocity it has, since forces and damping do
        // not act on it, so the old motion is cleared.
        if (kinematic)
        {
            m_Body->SetLinearVelocity(b2Vec2_zero);
            m_Body->SetAngularVelocity(0.0f);
        }
    }
    // SetType makes Box2D recompute the mass from the fixtures; a body that became dynamic needs
    // m_Mass put back.
    UpdateMass();
}

void Rigidbody2D::SetFixedAngle(bool fixed)
{
    m_FixedAngle = fixed;
    if (!m_Body)
        return;
    m_Body->SetFixedRotation(fixed);
    // Changing fixed rotation also resets the mass data in Box2D, which would lose m_Mass without
    // this call.
    UpdateMass();
}

void Rigidbody2D::SetSleepingMode(uint8_t mode)
{
    m_SleepingMode = mode;
    if (!m_Body)
        return;
    m_Body->SetSleepingAllowed(mode != 0);
    // On a live body mode 2 only allows sleep, as mode 1 does; its start-asleep part takes effect
    // in CreateBody.
    if (mode == 0)
        m_Body->SetAwake(true);
}

void Rigidbody2D::AddForce(const Vector2f& force)
{
    if (!m_Body || m_Body->GetType() != b2_dynamicBody)
        return;
    // Box2D adds the force up for the next step, and the true argument wakes a sleeping body so
    // that it counts.
    m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::RecreateColliders()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go)
        return;
    dynamic_array<Quarn::Component*> colliders(kMemTempAlloc);
    go->GetComponentsDerived(false, Collider2D::kClassID, colliders);
    // Disabled colliders are skipped, so they gain no fixtures from this.
    for (Quarn::Component* c : colliders)
        if (auto* collider = static_cast<Collider2D*>(c); collider->GetEnabled())
            collider->Recreate(nullptr);
}

void Rigidbody2D::RecreateJoints()
{
    if (!m_Body)
        return;
    // Rebuilding a joint relinks the body's joint edges, so the joints are gathered before the
    // first one is touched.
    std::vector<Joint2D*> joints;
    for (b2JointEdge* e = m_Body->GetJointList(); e; e = e->next)
        if (auto* j = Box2DKit::GetUserData<Joint2D>(e->joint))
            joints.push_back(j);
    for (Joint2D* j : joints)
        j->RecreateJoint();
}

Vector3f Rigidbody2D::GetPosition() const
{
    Transform* t = QueryComponent<Transform>();
    // A 2D body has no depth, so z comes from the Transform even when x and y come from the body.
    Vector3f p = t ? t->GetPosition() : Vector3f::zero;
    if (m_Body)
    {
        p.x = m_Body->GetPosition().x;
        p.y = m_Body->GetPosition().y;
    }
    return p;
}

Quaternionf Rigidbody2D::GetRotation() const { return EulerToQuaternion(Vector3f(0.0f, 0.0f, m_Body ? m_Body->GetAngle() : 0.0f)); }

Vector2f Rigidbody2D::GetVelocity() const
{
    if (!m_Body)
        return Vector2f::zero;
    return Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
}

// Box2D works in radians per second and this answers degrees: about 3.14159 gives 180.
float Rigidbody2D::GetAngularVelocity() const { return m_Body ? m_Body->GetAngularVelocity() * 57.29578f : 0.0f; }

bool Rigidbody2D::IsSleeping() const { return m_Body && !m_Body->IsAwake(); }

void Rigidbody2D::TransformChanged(int flags)
{
    Physics2DManager* manager = GetPhysics2DManager();
    // With transform messages turned off the change is ignored; otherwise a pose written from the
    // body to its Transform would come back here, set the body again and wake it.
    if (!m_Body || !manager || !manager->GetTransformMessageEnabled())
        return;
    if (flags & (Transform::kPositionChanged | Transform::kRotationChanged))
    {
        Vector2f p;
        float angle;
        GetTransformPose(p, angle);
        m_Body->SetTransform(b2Vec2(p.x, p.y), angle);
        m_Body->SetAwake(true);
        // The pose stored for interpolation predates this move, so skip returns to 1, the value a
        // new info starts with.
        if (m_InterpolationInfo)
            m_InterpolationInfo->skip = 1;
    }
    // A b2Body has no scale of its own, so a scale change leaves the body alone and only rebuilds
    // its joints.
    if (flags & Transform::kScaleChanged)
        RecreateJoints();
}

// Applies one frame of root motion. The handled flag lets a single receiver consume the record;
// without a body it stays unset for others.
void Rigidbody2D::OnAnimatorMoveBuiltin(RootMotionRecord& r)
{
    if (!m_Body || r.handled)
        return;
    const float zAngle = QuaternionToEuler(r.rotation).z;
    if (m_Body->GetType() == b2_kinematicBody)
        m_Body->SetTransform(b2Vec2(m_Body->GetPosition().x + r.deltaPosition.x, m_Body->GetPosition().y + r.deltaPosition.y), zAngle);
    else
    {
        Transform* t = QueryComponent<Transform>();
        const Quaternionf q = t ? t->GetRotation() : Quaternionf::identity();
        TimeManager* time = static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager));
        // Turns the frame's movement into a velocity: 0.1 units at 50 frames per second is 5 units
        // per second. Without a time manager it is zero.
        const Vector3f a = r.deltaPosition * (time ? time->GetInvDeltaTime() : 0.0f);
        const b2Vec2 v = m_Body->GetLinearVelocity();
        const Quaternionf inverse = Inverse(q);
        const Vector3f la = RotateVectorByQuat(inverse, a);
        const Vector3f lv = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0.0f));
        const float w = r.gravityWeight;
        // Blending happens in the object's own axes, so "up" follows its rotation. Sideways speed
        // is the animation's; the vertical mixes both. With w 0.25, a body speed of -4 and an
        // animation speed of 2 give -1 + 1.5 = 0.5.
        const Vector3f local(la.x, w * lv.y + (1.0f - w) * la.y, la.z);
        if (m_GravityScale > 0.0f)
            if (Physics2DSettings* settings = GetPhysics2DSettings())
                AddForce(settings->GetGravity() * -(1.0f - w));
        const Vector3f world = RotateVectorByQuat(q, local);
        m_Body->SetLinearVelocity(b2Vec2(world.x, world.y));
        // Only the angle is set directly; the position is left to the velocity, so the solver can
        // still stop the body at obstacles.
        m_Body->SetTransform(m_Body->GetPosition(), zAngle);
    }
    m_Body->SetAwake(true);
    r.handled = true;
}

// Searches the object itself, then its ancestors, and returns the nearest match or null. A body
// that equals ignore or sits on an inactive object is passed over and the search goes on upward,
// so a body being removed can find its replacement.
Rigidbody2D* FindRigidbody2DInParents(Quarn::GameObject& go, Rigidbody2D* ignore)
{
    auto usable = [ignore](Quarn::GameObject* g) -> Rigidbody2D* {
        if (!g)
            return nullptr;
        auto* r = static_cast<Rigidbody2D*>(g->FindComponentDerived(Rigidbody2D::kClassID));
        return r && r != ignore && g->IsActive() ? r : nullptr;
    };
    if (Rigidbody2D* r = usable(&go))
        return r;
    Transform* t = go.QueryTransform();
    for (Transform* parent = t ? t->GetParent() : nullptr; parent; parent = parent->GetParent())
        if (Rigidbody2D* r = usable(parent->GetGameObjectPtr()))
            return r;
    return nullptr;
}

void RegisterClassCallbacks_Rigidbody2D()
{
    RegisterClassCallbacks(
        Rigidbody2D::kClassID, &RegisterObjectClass<Rigidbody2D>,
        [] {
            // The receiver casts in these callbacks hold because they are registered under
            // Rigidbody2D's own class ID.
            RegisterMessageCallback(
                Rigidbody2D::kClassID, kTransformChanged,
                [](Object* receiver, int, MessageData& data) { static_cast<Rigidbody2D*>(receiver)->TransformChanged(int(data.GetInt())); },
                kMessageValueInt);
            RegisterMessageCallback(
                Rigidbody2D::kClassID, kAnimatorMoveBuiltin,
                [](Object* receiver, int, MessageData& data) {
                    if (auto* record = reinterpret_cast<RootMotionRecord*>(data.data))
                        static_cast<Rigidbody2D*>(receiver)->OnAnimatorMoveBuiltin(*record);
                },
                kMessageValueAnimatorMove);
        },
        nullptr, nullptr);
}
