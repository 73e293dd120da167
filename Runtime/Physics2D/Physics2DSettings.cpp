/*
 * Loads, repairs and resets the 2D physics settings and the material asset, passes gravity to the
 * running Box2D world and registers the module's classes. Gravity needs a push because the world
 * holds its own copy: SetGravity writes both, and AwakeAfterLoad calls it with the stored value.
 * The other settings stay in the object for callers to read. Registering Physics2DSettings also
 * ties the world's creation and destruction to that class's start-up and clean-up.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Colliders2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>

template <typename TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(friction, "friction");
        transfer.Transfer(bounciness, "bounciness");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored friction of -0.5 becomes 0 and 250000 becomes 100000; a bounciness of 1.7 becomes
    // 1.
    friction = friction < 0.0f ? 0.0f : std::min(friction, 100000.0f);
    bounciness = bounciness < 0.0f ? 0.0f : std::min(bounciness, 1.0f);
}

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    friction = 0.4f;
    bounciness = 0.0f;
}

template <typename TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
        transfer.Transfer(m_Gravity, "m_Gravity");
    // An object reference must be seen by RemapPPtr passes too, so this field stands outside the
    // guards. It sits between the two guarded groups to keep its place in the stored order.
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
        transfer.Transfer(m_PositionIterations, "m_PositionIterations");
        transfer.TransferWithTypeString(m_RaycastsHitTriggers, "m_RaycastsHitTriggers", "bool");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            // A short matrix keeps the missing rows colliding with everything.
            m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu);
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void Physics2DSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    SetGravity(m_Gravity);
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Negative counts, 0 and 1 all end as 1; larger counts pass unchanged.
    m_VelocityIterations = m_VelocityIterations < 2 ? 1 : m_VelocityIterations;
    m_PositionIterations = m_PositionIterations < 2 ? 1 : m_PositionIterations;
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_Gravity = Vector2f(0.0f, -9.81f);
    if (m_LayerCollisionMatrix.size() < 32)
        m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu);
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    b2World* world = GetPhysics2DWorld();
    if (!world)
        return;
    world->SetGravity(b2Vec2(gravity.x, gravity.y));
    // Box2D does not integrate sleeping bodies, so without the wake-up below a resting body would
    // ignore the new gravity. Zero gravity gives it nothing to react to, so it may sleep on.
    if (gravity == Vector2f::zero)
        return;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
}

void Physics2DSettings::SetLayerCollisionMatrix(const std::vector<uint32_t>& matrix)
{
    m_LayerCollisionMatrix = matrix;
    // Three rows in give rows 3 to 31 with all bits set, and 40 rows are cut to the first 32.
    m_LayerCollisionMatrix.resize(32, 0xFFFFFFFFu);
}

void RegisterClassCallbacks_Physics2DSettings()
{
    // Outside the span between these two callbacks there is no world, which is why SetGravity and
    // Rigidbody2D test GetPhysics2DWorld for null.
    RegisterClassCallbacks(Physics2DSettings::kClassID, &RegisterObjectClass<Physics2DSettings>, &InitializePhysics2D, nullptr, &CleanupPhysics2D);
}

void RegisterClassCallbacks_PhysicsMaterial2D()
{
    RegisterClassCallbacks(PhysicsMaterial2D::kClassID, &RegisterObjectClass<PhysicsMaterial2D>, nullptr, nullptr, nullptr);
}

// The module's record lives beside the settings, whose class start-up creates the world, so
// that linking the settings links the module's record too.

void RegisterPhysics2DClassCallbacks()
{
    // A new 2D class needs its line here, or code that relies on this step will lack its
    // callbacks.
    RegisterClassCallbacks_Physics2DSettings();
    RegisterClassCallbacks_Rigidbody2D();
    RegisterClassCallbacks_Collider2D();
    RegisterClassCallbacks_CircleCollider2D();
    RegisterClassCallbacks_PolygonCollider2D();
    RegisterClassCallbacks_PolygonColliderBase2D();
    RegisterClassCallbacks_BoxCollider2D();
    RegisterClassCallbacks_EdgeCollider2D();
    RegisterClassCallbacks_Joint2D();
    RegisterClassCallbacks_SpringJoint2D();
    RegisterClassCallbacks_DistanceJoint2D();
    RegisterClassCallbacks_HingeJoint2D();
    RegisterClassCallbacks_SliderJoint2D();
    RegisterClassCallbacks_PhysicsMaterial2D();
}

void RegisterPhysics2DModule() { RegisterRuntimeModule({&RegisterPhysics2DClassCallbacks, [] {}}); }
