#include "Runtime/Dynamics/Joint.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

template <typename TransferFunction>
void JointLimits::Transfer(TransferFunction& transfer)
{
    // The stream order differs from the memory order; the hardness is not stored.
    transfer.Transfer(min, "min", 0x800);
    transfer.Transfer(max, "max", 0x800);
    transfer.Transfer(minBounce, "minBounce", 0x800);
    transfer.Transfer(maxBounce, "maxBounce", 0x800);
}

template <typename TransferFunction>
void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring", 0x800);
    transfer.Transfer(damper, "damper", 0x800);
    transfer.Transfer(targetPosition, "targetPosition", 0x800);
}

template <typename TransferFunction>
void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", 0x100);
}

void ConvertJointLimits(PhysicsKit::JointLimitPoint& low, PhysicsKit::JointLimitPoint& high, const JointLimits& limits)
{
    low = PhysicsKit::JointLimitPoint{limits.min, limits.minBounce, limits.minHardness};
    high = PhysicsKit::JointLimitPoint{limits.max, limits.maxBounce, limits.maxHardness};
    for (PhysicsKit::JointLimitPoint* bound : {&low, &high})
    {
        if (bound->value < -360.0f || bound->value > 360.0f)
        {
            bound->value = bound->value < -360.0f ? -360.0f : 360.0f;
            ErrorString("Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
        }
        bound->value = JointRadians(bound->value);
    }
    if (low.value > high.value)
        std::swap(low, high);
}

namespace
{
Rigidbody* OwnBody(Quarn::Component& joint)
{
    Quarn::GameObject* go = joint.GetGameObjectPtr();
    return go ? static_cast<Rigidbody*>(go->FindComponentDerived(Rigidbody::kClassID)) : nullptr;
}

// The largest float stands for an unbreakable joint.
float BreakLimit(float value) { return std::isinf(value) && value > 0.0f ? FLT_MAX : value; }
} // namespace

namespace Quarn
{
Joint::~Joint() { ReleaseJoint(); }

template <typename TransferFunction>
void Joint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
}

template <typename TransferFunction>
void Joint::TransferFrames(TransferFunction& transfer, bool withAxis, bool withAnchors)
{
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        if (withAnchors)
            transfer.Transfer(m_Anchor, "m_Anchor", 0x800);
        if (withAxis)
            transfer.Transfer(m_Axis, "m_Axis", 0x800);
        if (withAnchors)
        {
            transfer.TransferWithTypeString(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", "bool", 0x800);
            transfer.Align();
            transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800);
        }
    }
}

template <typename TransferFunction>
void Joint::TransferBreakLimits(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_BreakForce, "m_BreakForce");
        transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Joint)

void Joint::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() && IsActive())
        CreateJoint();
    else
        ReleaseJoint();
}

void Joint::Deactivate(int operation)
{
    Super::Deactivate(operation);
    ReleaseJoint();
}

void Joint::ReleaseJoint()
{
    if (!m_Joint)
        return;
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        scene->ReleaseJoint(*m_Joint);
    m_Joint = nullptr;
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* own = OwnBody(*this);
    if (own && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    if (Quarn::GameObject* go = GetGameObjectPtr(); go && CalculateLocalAABB(*go, bounds))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    else
        m_Anchor = Vector3f::zero;
    m_ConnectedAnchor = Vector3f::zero;
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplyJointChanges(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyJointChanges(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyJointChanges(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplyJointChanges(3);
}

void Joint::SetConnectedBody(Rigidbody* body) { m_ConnectedBody = body; }
Rigidbody* Joint::GetConnectedBody() const { return m_ConnectedBody.Resolve(); }

void Joint::CalculateGlobalAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& t0 = *QueryComponent<Transform>();
    Vector3f a = m_Axis;
    if (Dot(a, a) < 1e-5f)
        a = Vector3f(1.0f, 0.0f, 0.0f);
    anchor = t0.TransformPoint(m_Anchor);
    Vector3f n = Cross(a, m_Anchor);
    OrthoNormalize(&a, &n);
    axis = t0.TransformDirection(a);
    normal = t0.TransformDirection(n);
}

Vector3f Joint::CalculateGlobalConnectedAnchor(bool autoConfigure)
{
    const Transform& t0 = *QueryComponent<Transform>();
    Rigidbody* connected = m_ConnectedBody.Resolve();
    Transform* t1 = connected ? connected->QueryComponent<Transform>() : nullptr;
    if (autoConfigure)
    {
        const Vector3f p = t0.TransformPoint(m_Anchor);
        if (t1)
        {
            m_ConnectedAnchor = t1->InverseTransformPoint(p);
            return t1->TransformPoint(m_ConnectedAnchor);
        }
        m_ConnectedAnchor = p;
        return p;
    }
    return t1 ? t1->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::CalculateLocalFrames(PhysicsKit::JointDesc& desc, int flags)
{
    Vector3f anchorW, axisW, normalW;
    CalculateGlobalAnchorAndAxes(anchorW, axisW, normalW);
    const Vector3f connectedW = CalculateGlobalConnectedAnchor(m_AutoConfigureConnectedAnchor);
    const Transform& t0 = *QueryComponent<Transform>();
    Rigidbody* connected = m_ConnectedBody.Resolve();
    Transform* t1 = connected ? connected->QueryComponent<Transform>() : nullptr;
    if (flags & 2)
        desc.localAnchor[0] = ToKit(t0.InverseTransformDirection(anchorW - t0.GetPosition()));
    if (flags & 1)
    {
        desc.localNormal[0] = ToKit(t0.InverseTransformDirection(normalW));
        desc.localAxis[0] = ToKit(t0.InverseTransformDirection(axisW));
    }
    if (t1)
    {
        if (flags & 2)
            desc.localAnchor[1] = ToKit(t1->InverseTransformDirection(connectedW - t1->GetPosition()));
        if (flags & 1)
        {
            desc.localAxis[1] = ToKit(t1->InverseTransformDirection(axisW));
            desc.localNormal[1] = ToKit(t1->InverseTransformDirection(normalW));
        }
    }
    else
    {
        if (flags & 2)
            desc.localAnchor[1] = ToKit(connectedW);
        if (flags & 1)
        {
            desc.localAxis[1] = ToKit(axisW);
            desc.localNormal[1] = ToKit(normalW);
        }
    }
}

void Joint::SetupJointDesc(PhysicsKit::JointDesc& desc, int actorIndex)
{
    desc.maxForce = BreakLimit(m_BreakForce);
    desc.maxTorque = BreakLimit(m_BreakTorque);
    desc.userData = this;
    const int own = actorIndex, other = 1 - actorIndex;
    bool ownChanged = false, otherChanged = false;
    if (Rigidbody* body = OwnBody(*this))
    {
        body->Create(true);
        body->SetPoseFromTransform();
        if (desc.actor[own] != body->GetActor())
        {
            desc.actor[own] = body->GetActor();
            ownChanged = true;
        }
    }
    Rigidbody* connected = m_ConnectedBody.Resolve();
    PhysicsKit::Actor* connectedActor = nullptr;
    if (connected && connected->GetGameObjectPtr() && connected->IsActive())
    {
        connected->Create(true);
        connected->SetPoseFromTransform();
        connectedActor = connected->GetActor();
    }
    if (desc.actor[other] != connectedActor)
    {
        desc.actor[other] = connectedActor;
        otherChanged = true;
    }
    if (otherChanged || ownChanged)
        ReleaseJoint();
    if (!m_FramesInitialized || !m_Joint)
    {
        CalculateLocalFrames(desc, 3);
        m_FramesInitialized = true;
    }
}

template <typename Fill>
void Joint::CreateOrReload(int type, int actorIndex, Fill fill)
{
    // Without a Rigidbody on the game object there is nothing to tie.
    if (!OwnBody(*this))
    {
        ReleaseJoint();
        return;
    }
    PhysicsKit::JointDesc desc;
    desc.type = type;
    if (m_Joint && m_Joint->GetState() == PhysicsKit::kJointSimulating)
        m_Joint->SaveToDesc(desc);
    fill(desc);
    SetupJointDesc(desc, actorIndex);
    if (m_Joint)
    {
        if (!m_Joint->LoadFromDesc(desc))
            ReleaseJoint();
        return;
    }
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        m_Joint = scene->CreateJoint(desc);
}

void Joint::ApplyChanges(int type, int flags)
{
    if (!GetGameObjectPtr() || !IsActive() || !m_Joint)
        return;
    PhysicsKit::JointDesc desc;
    desc.type = type;
    m_Joint->SaveToDesc(desc);
    CalculateLocalFrames(desc, flags);
    if (!m_Joint->LoadFromDesc(desc))
        ReleaseJoint();
}

// ---- FixedJoint ---------------------------------------------------------------------------

template <typename TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferBreakLimits(transfer);
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::CreateJoint()
{
    CreateOrReload(PhysicsKit::kJointD6, 0, [](PhysicsKit::JointDesc& d) {
        d.xMotion = d.yMotion = d.zMotion = PhysicsKit::kMotionLocked;
        d.swing1Motion = d.swing2Motion = d.twistMotion = PhysicsKit::kMotionLocked;
    });
}

void FixedJoint::ApplyJointChanges(int flags) { ApplyChanges(PhysicsKit::kJointD6, flags); }

// ---- HingeJoint ---------------------------------------------------------------------------

template <typename TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferFrames(transfer, true, true);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.TransferWithTypeString(m_UseSpring, "m_UseSpring", "bool");
        transfer.Align();
        transfer.Transfer(m_Spring, "m_Spring");
        transfer.TransferWithTypeString(m_UseMotor, "m_UseMotor", "bool");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.TransferWithTypeString(m_UseLimits, "m_UseLimits", "bool");
        transfer.Align();
        transfer.Transfer(m_Limits, "m_Limits");
    }
    TransferBreakLimits(transfer);
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

void HingeJoint::CreateJoint()
{
    CreateOrReload(PhysicsKit::kJointRevolute, 0, [this](PhysicsKit::JointDesc& d) {
        d.motor.velTarget = JointRadians(m_Motor.targetVelocity);
        d.motor.maxForce = m_Motor.force;
        d.motor.freeSpin = m_Motor.freeSpin;
        d.spring.spring = m_Spring.spring;
        d.spring.damper = m_Spring.damper;
        d.spring.targetValue = JointRadians(m_Spring.targetPosition);
        ConvertJointLimits(d.limitLow, d.limitHigh, m_Limits);
        d.flags = (m_UseLimits ? PhysicsKit::kRevoluteLimitEnabled : 0u) | (m_UseMotor ? PhysicsKit::kRevoluteMotorEnabled : 0u) |
                  (m_UseSpring ? PhysicsKit::kRevoluteSpringEnabled : 0u);
    });
}

void HingeJoint::ApplyJointChanges(int flags) { ApplyChanges(PhysicsKit::kJointRevolute, flags); }

// ---- SpringJoint --------------------------------------------------------------------------

template <typename TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferFrames(transfer, false, true);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Spring, "m_Spring", 0x800);
        transfer.Transfer(m_Damper, "m_Damper", 0x800);
        transfer.Transfer(m_MinDistance, "m_MinDistance", 0x800);
        transfer.Transfer(m_MaxDistance, "m_MaxDistance", 0x800);
    }
    TransferBreakLimits(transfer);
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

void SpringJoint::CreateJoint()
{
    CreateOrReload(PhysicsKit::kJointDistance, 0, [this](PhysicsKit::JointDesc& d) {
        d.spring.spring = m_Spring;
        d.spring.damper = m_Damper;
        d.minDistance = std::min(m_MinDistance, m_MaxDistance);
        d.maxDistance = std::max(m_MinDistance, m_MaxDistance);
        d.flags |= PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled | PhysicsKit::kDistanceSpringEnabled;
    });
}

void SpringJoint::ApplyJointChanges(int flags) { ApplyChanges(PhysicsKit::kJointDistance, flags); }
} // namespace Quarn

void RegisterClassCallbacks_Joint()
{
    RegisterClassCallbacks(Quarn::Joint::kClassID, &RegisterObjectClass<Quarn::Joint>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_HingeJoint()
{
    RegisterClassCallbacks(Quarn::HingeJoint::kClassID, &RegisterObjectClass<Quarn::HingeJoint>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_FixedJoint()
{
    RegisterClassCallbacks(Quarn::FixedJoint::kClassID, &RegisterObjectClass<Quarn::FixedJoint>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_SpringJoint()
{
    RegisterClassCallbacks(Quarn::SpringJoint::kClassID, &RegisterObjectClass<Quarn::SpringJoint>, nullptr, nullptr, nullptr);
}
