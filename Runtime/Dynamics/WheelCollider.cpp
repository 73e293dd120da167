/*
 * Turns the wheel's stored settings into a kit wheel shape and keeps a live shape in step with
 * them. Most setters store the value and then push a description built from all the fields, so a
 * value set before a shape exists simply waits for CreateShape to read it. The fields stay
 * unscaled; the transform's vertical scale is applied when the description is built. The centre is
 * part of the pose and not of the description, so it travels through TransformChanged.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// The kit's wheel material: the second extra material the physics manager makes.
constexpr uint32_t kWheelMaterialIndex = 2;
// Lower bound for the scaled sizes and the mass; it keeps the division in MakeWheel finite.
constexpr float kSmallest = 0.00001f;
// A wheel gets this curve from a reset, since the struct's own initial values differ
// (extremumValue 0.02 against 20000 here).
const WheelFrictionCurve kResetCurve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};

// Only y counts, so a lossy scale that differs in x or z alone leaves the wheel's size as it is.
float ScaleY(const Quarn::Component& c)
{
    Transform* t = c.QueryComponent<Transform>();
    return t ? t->GetLossyScale().y : 1.0f;
}

PhysicsKit::TireFunctionDesc TireFunction(const WheelFrictionCurve& c)
{
    // The initialiser is positional: this order has to match the order of the kit's fields.
    return PhysicsKit::TireFunctionDesc{c.extremumSlip, c.extremumValue, c.asymptoteSlip, c.asymptoteValue, c.stiffnessFactor};
}
} // namespace

template <typename TransferFunction>
void WheelFrictionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(extremumSlip, "extremumSlip", 0x800);
    transfer.Transfer(extremumValue, "extremumValue", 0x800);
    transfer.Transfer(asymptoteSlip, "asymptoteSlip", 0x800);
    transfer.Transfer(asymptoteValue, "asymptoteValue", 0x800);
    transfer.Transfer(stiffnessFactor, "stiffnessFactor", 0x800);
}

// The wheel stores neither a material nor the trigger switch: its own fields, then m_Enabled.
template <typename TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    Quarn::Component::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Radius, "m_Radius", 0x800);
        transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", 0x800);
        transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", 0x800);
        transfer.Transfer(m_Mass, "m_Mass", 0x800);
        transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
        transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
        transfer.TransferWithTypeString(m_Enabled, "m_Enabled", "bool", 0x101);
        transfer.Align();
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

float WheelCollider::GetScaledRadius() const { return std::max(std::fabs(ScaleY(*this) * m_Radius), kSmallest); }
// A mirrored object works through fabs: scale -2 with distance 0.1 gives 0.2. Scale 0 gives
// 0.00001, not 0.
float WheelCollider::GetScaledSuspensionDistance() const { return std::max(std::fabs(ScaleY(*this) * m_SuspensionDistance), kSmallest); }

// With a shape, starts from what the kit holds and overwrites just the members set below; without
// one, starts from a default description.
PhysicsKit::WheelDesc WheelCollider::MakeWheel() const
{
    PhysicsKit::WheelDesc w;
    if (m_Shape)
        w = m_Shape->GetWheel(); // motor, brake and steering stay as the kit has them
    w.radius = GetScaledRadius();
    w.suspensionTravel = GetScaledSuspensionDistance();
    w.spring = m_SuspensionSpring.spring;
    w.damper = m_SuspensionSpring.damper;
    w.targetValue = m_SuspensionSpring.targetPosition;
    w.longitudinal = TireFunction(m_ForwardFriction);
    w.lateral = TireFunction(m_SidewaysFriction);
    // The kit takes the inverse: mass 20 gives 0.05, and mass 0, the field's initial value, gives
    // about 100000 instead of a division by zero.
    w.inverseWheelMass = 1.0f / std::max(m_Mass, kSmallest);
    return w;
}

void WheelCollider::PushAndWake()
{
    if (!m_Shape)
        return;
    m_Shape->SetWheel(MakeWheel());
    m_Shape->GetActor().WakeUp();
}

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_SuspensionSpring = JointSpring{1.0f, 0.0f, 0.0f};
    m_ForwardFriction = m_SidewaysFriction = kResetCurve;
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1.0f;
}

void WheelCollider::ResetForNewComponent()
{
    Super::ResetForNewComponent();
    AABB bounds;
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go && CalculateLocalAABB(*go, bounds))
    {
        SetCenter(bounds.m_Center);
        // The extent is half the box's size, which is what a radius needs: a mesh 0.8 high has
        // extent 0.4, so radius 0.4 and suspension distance 0.04.
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    }
    else
    {
        SetCenter(Vector3f::zero);
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(kResetCurve);
    SetSidewaysFriction(kResetCurve);
}

void WheelCollider::CreateShape(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeWheel;
    desc.wheel = MakeWheel();
    desc.wheel.wheelFlags = 6;
    desc.material = kWheelMaterialIndex;
    m_IsTrigger = false;
    // Checked before FinalizeCreate, so without a body no shape is made and the setters go on
    // storing values only.
    if (!FindNewAttachedRigidbody(ignoreRigidbody))
    {
        ErrorStringInstanceID("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    FinalizeCreate(desc, false, ignoreRigidbody);
}

// The stored sizes do not depend on the scale; MakeWheel reads the current one, so a push is
// enough.
void WheelCollider::ScaleChanged()
{
    if (m_Shape)
        PushAndWake();
}

bool WheelCollider::GetRelativePose(Transform& own, Transform& body, PhysicsKit::Pose& out)
{
    return GetRelativePoseWithCenter(own, body, m_Center, out);
}

// Unlike other colliders a wheel stays on the body it was made on until it is made again.
void WheelCollider::TransformChanged(int flags)
{
    if (!m_Shape)
        return;
    // On a dynamic actor the shape is placed relative to the body, otherwise in world space.
    if (m_Shape->GetActor().IsDynamic())
    {
        Rigidbody* body = GetRigidbody();
        Transform* own = QueryComponent<Transform>();
        Transform* bodyTransform = body ? body->QueryComponent<Transform>() : nullptr;
        PhysicsKit::Pose pose;
        // If a transform is missing or no pose results, the shape keeps its last local pose.
        if (own && bodyTransform && GetRelativePose(*own, *bodyTransform, pose))
            m_Shape->SetLocalPose(pose);
    }
    else
        UpdateGlobalPose();
    if (flags & 8)
        ScaleChanged();
    // Needed even after the step above, because PushAndWake runs only when bit 8 is set.
    m_Shape->GetActor().WakeUp();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        TransformChanged(1 | 2 | kColliderOwnChange);
}

void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    PushAndWake();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    PushAndWake();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    PushAndWake();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_ForwardFriction))
        m_ForwardFriction = curve;
    // Pushes for an equal curve too: AwakeAfterLoad passes the field to its own setter and relies
    // on this.
    PushAndWake();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_SidewaysFriction))
        m_SidewaysFriction = curve;
    PushAndWake();
}

void WheelCollider::SetMass(float mass)
{
    // The bound applies to a changed value only: setting 0 over 1 stores 0.00001, while a loaded 0
    // stays 0 and is bounded in MakeWheel.
    if (mass != m_Mass)
        m_Mass = std::max(mass, kSmallest);
    PushAndWake();
}

void WheelCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Loading writes the fields past the setters, so a live shape has to be brought up to date
    // here. Without a shape CreateShape will read the fields anyway.
    if (m_Shape)
    {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionDistance(m_SuspensionDistance);
        SetSuspensionSpring(m_SuspensionSpring);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
        SetMass(m_Mass);
    }
    Super::AwakeAfterLoad(mode);
}

void RegisterClassCallbacks_WheelCollider()
{
    RegisterClassCallbacks(WheelCollider::kClassID, &RegisterObjectClass<WheelCollider>, nullptr, nullptr, nullptr);
}
