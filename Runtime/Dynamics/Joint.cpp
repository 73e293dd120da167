/*
 * Turns the stored settings of the joint components into kit joint descriptors and keeps a live
 * kit joint in step with them. Each CreateJoint hands a fill callback to CreateOrReload, which
 * starts from a simulating joint's descriptor or a fresh one, applies the callback, lets
 * SetupJointDesc add break limits, actors and frames, and then reloads or creates. The axis and
 * anchor setters store their value and go through ApplyJointChanges, which recomputes the flagged
 * frames of a live joint and never makes a new one. Both paths share m_Joint and m_OwnSlot;
 * SetupJointDesc sets the slot that CalculateLocalFrames later writes to. Components hold angles
 * in degrees, descriptors in radians.
 */
#include "Runtime/Dynamics/Joint.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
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

// The call order is the stored layout here too, so moving a field changes how existing data is
// read. freeSpin travels as a 32-bit integer, not as a bool, so no Align follows it.
template <typename TransferFunction>
void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", 0x100);
}

template <typename TransferFunction>
void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit", 0x800);
    transfer.Transfer(bounciness, "bounciness", 0x800);
    transfer.Transfer(spring, "spring", 0x800);
    transfer.Transfer(damper, "damper", 0x800);
}

template <typename TransferFunction>
void JointDrive::Transfer(TransferFunction& transfer)
{
    // The version is declared before the first field, so the transfer already knows it when the
    // fields pass through.
    transfer.SetVersion(2);
    transfer.Transfer(mode, "mode", 0x800);
    transfer.Transfer(positionSpring, "positionSpring", 0x800);
    transfer.Transfer(positionDamper, "positionDamper", 0x800);
    transfer.Transfer(maximumForce, "maximumForce", 0x800);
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
// Gives null both for a joint without a game object and for a game object without a Rigidbody, so
// callers need a single check. The search by Rigidbody's class id is what justifies the
// static_cast.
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
// ReleaseJoint returns at once when m_Joint is null, so this has no effect if Deactivate has
// already released the kit joint.
Joint::~Joint() { ReleaseJoint(); }

// The connected body is an object reference, so it passes through in every kind of transfer,
// including the reference-remapping one that the plain value fields skip.
template <typename TransferFunction>
void Joint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
}

// Subclasses choose the parts they store: a spring joint has no axis, and a fixed joint does not
// call this at all. The anchor, axis, auto-configure flag and connected anchor keep this order
// whichever parts are left out.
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
            // The bool takes less room than the vector after it, so the stream is padded here;
            // reading and writing must both do this at the same place.
            transfer.Align();
            transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800);
        }
    }
}

// Subclasses call this last, which puts the break limits behind their own fields in the stream.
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
    // CreateJoint also reloads a kit joint that already exists, so waking a live joint again does
    // not stack a second one on top. A joint that is inactive or has no game object gives up its
    // kit joint.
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
    // Without a physics scene there is nothing to return the joint to and the pointer is just
    // dropped. m_FramesInitialized stays set; SetupJointDesc also tests m_Joint, so the next joint
    // still gets new frames.
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        scene->ReleaseJoint(*m_Joint);
    m_Joint = nullptr;
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* own = OwnBody(*this);
    // A body cannot be joined to itself, so such a link is cleared, which leaves the joint tied to
    // the world. Comparing instance ids avoids resolving the reference.
    if (own && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    // Puts the anchor at the top of the object's local bounds, on its own y axis. Bounds centred
    // on the origin with a half height of 0.5 give (0, 0.5, 0); without bounds the anchor is the
    // origin.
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
    // The flags are bits: 1 recomputes axis and normal, 2 recomputes the anchors, 3 does both.
    ApplyJointChanges(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyJointChanges(2);
}

// The value lasts only while auto-configure is off: with it on, the next frame calculation
// overwrites m_ConnectedAnchor with the place of the own anchor.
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

// Gives the joint frame in world space. Subclasses that store a second axis override this, and
// CalculateLocalFrames reaches their version through the virtual call.
void Joint::CalculateGlobalAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& t0 = *QueryComponent<Transform>();
    Vector3f a = m_Axis;
    // An axis shorter than about 0.003 has no usable direction, so x stands in for it. m_Axis
    // itself keeps its value.
    if (Dot(a, a) < 1e-5f)
        a = Vector3f(1.0f, 0.0f, 0.0f);
    anchor = t0.TransformPoint(m_Anchor);
    // There is no stored second axis here, so the normal comes from the axis and the anchor. Axis
    // (1, 0, 0) with anchor (0, 0.5, 0) gives (0, 0, 0.5), which is normalized to (0, 0, 1).
    Vector3f n = Cross(a, m_Anchor);
    OrthoNormalize(&a, &n);
    axis = t0.TransformDirection(a);
    normal = t0.TransformDirection(n);
}

// Returns the connected anchor in world space. With autoConfigure it also rewrites
// m_ConnectedAnchor, in the connected body's local space or, without such a body, as a world
// point, so that both anchors coincide at that moment.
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

// Takes the world-space frame back into the space of each actor. Only the parts named in flags are
// written; the rest of the descriptor keeps what it held, which lets ApplyChanges alter one part
// of a live joint.
void Joint::CalculateLocalFrames(PhysicsKit::JointDesc& desc, int flags)
{
    Vector3f anchorW, axisW, normalW;
    CalculateGlobalAnchorAndAxes(anchorW, axisW, normalW);
    const Vector3f connectedW = CalculateGlobalConnectedAnchor(m_AutoConfigureConnectedAnchor);
    const Transform& t0 = *QueryComponent<Transform>();
    Rigidbody* connected = m_ConnectedBody.Resolve();
    Transform* t1 = connected ? connected->QueryComponent<Transform>() : nullptr;
    // Each frame goes to its actor's slot (the bodies may be swapped).
    const int own = m_OwnSlot, other = 1 - m_OwnSlot;
    // Subtracting the position and undoing only the rotation keeps the transform's scale in the
    // offset. With an unrotated body at scale 2 and anchor (0, 0.5, 0), the world offset is (0, 1,
    // 0) and the kit gets (0, 1, 0).
    if (flags & 2)
        desc.localAnchor[own] = ToKit(t0.InverseTransformDirection(anchorW - t0.GetPosition()));
    if (flags & 1)
    {
        desc.localNormal[own] = ToKit(t0.InverseTransformDirection(normalW));
        desc.localAxis[own] = ToKit(t0.InverseTransformDirection(axisW));
    }
    if (t1)
    {
        if (flags & 2)
            desc.localAnchor[other] = ToKit(t1->InverseTransformDirection(connectedW - t1->GetPosition()));
        if (flags & 1)
        {
            desc.localAxis[other] = ToKit(t1->InverseTransformDirection(axisW));
            desc.localNormal[other] = ToKit(t1->InverseTransformDirection(normalW));
        }
    }
    else
    {
        // With no connected body the other side of the joint is the world, so the world-space
        // values are used as they are.
        if (flags & 2)
            desc.localAnchor[other] = ToKit(connectedW);
        if (flags & 1)
        {
            desc.localAxis[other] = ToKit(axisW);
            desc.localNormal[other] = ToKit(normalW);
        }
    }
}

// Runs after the fill callback and may release m_Joint, so callers have to test m_Joint again
// afterwards.
void Joint::SetupJointDesc(PhysicsKit::JointDesc& desc, int actorIndex)
{
    desc.maxForce = BreakLimit(m_BreakForce);
    desc.maxTorque = BreakLimit(m_BreakTorque);
    // Lets code that holds only the kit joint find its component again.
    desc.userData = this;
    const int own = actorIndex, other = 1 - actorIndex;
    if (m_OwnSlot != own)
    {
        // The bodies changed places: the live joint's frames do not fit any more.
        m_OwnSlot = own;
        m_FramesInitialized = false;
    }
    bool ownChanged = false, otherChanged = false;
    if (Rigidbody* body = OwnBody(*this))
    {
        // Create comes before GetActor so that the body has had the chance to make its actor, and
        // the pose is taken from the transform because the frames below are computed from the
        // transform as well.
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
    // Only a connected body that is active and on a game object supplies an actor; otherwise that
    // slot is set to null.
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
    // A live joint is not moved to other actors by a reload. Releasing it here makes
    // CreateOrReload find m_Joint null and build a new joint from the same descriptor.
    if (otherChanged || ownChanged)
        ReleaseJoint();
    // A reload with unchanged actors keeps the frames read back from the live joint. Computing
    // them again would take the bodies' present pose as the new rest pose, so a joint that has
    // been pulled or turned would settle there.
    if (!m_FramesInitialized || !m_Joint)
    {
        CalculateLocalFrames(desc, 3);
        m_FramesInitialized = true;
    }
}

template <typename Fill>
void Joint::CreateOrReload(int type, int actorIndex, Fill fill, bool recreateWhenRefused)
{
    // Without a Rigidbody on the game object there is nothing to tie.
    if (!OwnBody(*this))
    {
        ReleaseJoint();
        return;
    }
    PhysicsKit::JointDesc desc;
    desc.type = type;
    // Starting from the live joint's own values preserves its actors and frames. A joint that is
    // no longer simulating is not read, and the descriptor keeps its defaults.
    if (m_Joint && m_Joint->GetState() == PhysicsKit::kJointSimulating)
        m_Joint->SaveToDesc(desc);
    // The settings go in before SetupJointDesc, which then has the last word on break limits, user
    // data, actors and frames.
    fill(desc);
    SetupJointDesc(desc, actorIndex);
    if (m_Joint)
    {
        // Success needs both an accepted descriptor and a joint still simulating afterwards.
        // Otherwise the joint is released, and unless recreateWhenRefused is set the component
        // stays without one until CreateJoint runs again.
        if (m_Joint->LoadFromDesc(desc) && m_Joint->GetState() == PhysicsKit::kJointSimulating)
            return;
        ReleaseJoint();
        if (!recreateWhenRefused)
            return;
    }
    // Reached with m_Joint null, either because there was none, because the actors changed or
    // because a refused joint was released. Without a scene it stays null.
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        m_Joint = scene->CreateJoint(desc);
}

// Pushes new axes or anchors into a live joint. The fill callback does not run, so motors, limits
// and drives keep the values the kit already has. A joint not yet made needs nothing here, since
// CreateJoint will read the stored members.
void Joint::ApplyChanges(int type, int flags)
{
    if (!GetGameObjectPtr() || !IsActive() || !m_Joint)
        return;
    PhysicsKit::JointDesc desc;
    desc.type = type;
    m_Joint->SaveToDesc(desc);
    CalculateLocalFrames(desc, flags);
    // A refused descriptor ends the kit joint rather than leaving it on the old frames.
    if (!m_Joint->LoadFromDesc(desc))
        ReleaseJoint();
}

// ---- FixedJoint ---------------------------------------------------------------------------

template <typename TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    // Only the connected body and the break limits are stored; with every motion locked, anchors
    // and axis are not offered as settings.
    Super::Transfer(transfer);
    TransferBreakLimits(transfer);
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::CreateJoint()
{
    // The bodies hold the relative pose they had when the frames were computed, because no axis
    // may move from there.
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
        // Each bool is followed by its own Align because a block of wider fields comes next.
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
    // Spring, motor and limits are filled in even when switched off; the flags alone decide which
    // of them act. A motor speed of 90 degrees per second becomes 1.571 radians per second.
    CreateOrReload(PhysicsKit::kJointRevolute, 0, [this](PhysicsKit::JointDesc& d) {
        d.motor.velTarget = JointRadians(m_Motor.targetVelocity);
        d.motor.maxForce = m_Motor.force;
        d.motor.freeSpin = m_Motor.freeSpin;
        d.spring.spring = m_Spring.spring;
        d.spring.damper = m_Spring.damper;
        d.spring.targetValue = JointRadians(m_Spring.targetPosition);
        ConvertJointLimits(d.limitLow, d.limitHigh, m_Limits);
        // Assigned, not or-ed: the descriptor may come from a live joint, and an option switched
        // off since then must lose its flag.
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
    // The spring acts along the line between the anchors, so no axis is stored.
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
    // The base sets the anchor; the values below differ from the member initializers, which are
    // all zero.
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
        // The two distances may be stored in either order: a minimum of 3 and a maximum of 1 reach
        // the kit as 1 to 3. The members are left as they were.
        d.minDistance = std::min(m_MinDistance, m_MaxDistance);
        d.maxDistance = std::max(m_MinDistance, m_MaxDistance);
        d.flags |= PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled | PhysicsKit::kDistanceSpringEnabled;
    });
}

void SpringJoint::ApplyJointChanges(int flags) { ApplyChanges(PhysicsKit::kJointDistance, flags); }

// ---- CharacterJoint -----------------------------------------------------------------------

namespace
{
// Only the limit itself changes unit: 40 degrees becomes 0.698 when angular is set, while a linear
// limit stays a distance. Bounciness, spring and damper pass unchanged.
PhysicsKit::JointSoftLimitDesc SoftLimit(const SoftJointLimit& limit, bool angular)
{
    return PhysicsKit::JointSoftLimitDesc{angular ? JointRadians(limit.limit) : limit.limit, limit.bounciness, limit.spring, limit.damper};
}
PhysicsKit::JointDriveDesc Drive(const JointDrive& drive)
{
    return PhysicsKit::JointDriveDesc{drive.mode, drive.positionSpring, drive.positionDamper, drive.maximumForce};
}
// Swaps whole limits, so each keeps its own spring and damper. Twist limits of 70 and -20 degrees
// arrive as 1.222 and -0.349 and leave as -0.349 and 1.222.
void OrderTwist(PhysicsKit::JointDesc& d)
{
    if (d.twistLimitLow.value > d.twistLimitHigh.value)
        std::swap(d.twistLimitLow, d.twistLimitHigh);
}
} // namespace

template <typename TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferFrames(transfer, true, true);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        // The rotation drive's settings and the target angular velocity are not stored, so loading
        // leaves them as they are in memory.
        transfer.Transfer(m_SwingAxis, "m_SwingAxis");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
    TransferBreakLimits(transfer);
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

void CharacterJoint::Reset()
{
    Super::Reset();
    m_DriveSpring = 50.0f;
    m_DriveDamper = 5.0f;
    m_DriveForceLimit = 20.0f;
    m_LowTwistLimit = SoftJointLimit{-20.0f, 0.0f, 0.0f, 0.0f};
    m_HighTwistLimit = SoftJointLimit{70.0f, 0.0f, 0.0f, 0.0f};
    m_Swing1Limit = SoftJointLimit{40.0f, 0.0f, 0.0f, 0.0f};
    m_Swing2Limit = SoftJointLimit{0.0f, 0.0f, 0.0f, 0.0f};
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // Twist has two signed bounds, while a swing limit is one opening angle to either side and so
    // cannot be negative: a swing of -10 becomes 0, a low twist of -200 becomes -180. The order of
    // the twist pair is left to OrderTwist.
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    // The swing axis only feeds the normal, so the anchors need no new calculation.
    ApplyJointChanges(1);
}

// Uses the stored swing axis for the normal and also caches m_FrameRotation, which CreateJoint
// needs for the drive target; that is why the member is mutable.
void CharacterJoint::CalculateGlobalAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& t0 = *QueryComponent<Transform>();
    Vector3f a = m_Axis;
    if (Dot(a, a) < 1e-5f)
        a = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f n = m_SwingAxis;
    // The axis keeps its direction and the swing axis is bent to a right angle with it: axis (1,
    // 0, 0) and swing axis (1, 1, 0) give the normal (0, 1, 0).
    OrthoNormalize(&a, &n);
    anchor = t0.TransformPoint(m_Anchor);
    axis = t0.TransformDirection(a);
    normal = t0.TransformDirection(n);
    Matrix3x3f basis;
    // The cross product completes a right-handed basis, which a matrix must be to convert to a
    // rotation.
    basis.SetBasis(axis, normal, Cross(axis, normal));
    Quaternionf f;
    MatrixToQuaternion(basis, f);
    // For a unit quaternion the conjugate is the inverse, so this is the joint frame's world
    // rotation with the body's own rotation taken out.
    m_FrameRotation = f * Conjugate(t0.GetRotation());
}

void CharacterJoint::FillDesc(PhysicsKit::JointDesc& d) const
{
    d.xMotion = d.yMotion = d.zMotion = PhysicsKit::kMotionLocked;
    d.twistLimitLow = SoftLimit(m_LowTwistLimit, true);
    d.twistLimitHigh = SoftLimit(m_HighTwistLimit, true);
    OrderTwist(d);
    d.swing1Limit = SoftLimit(m_Swing1Limit, true);
    d.swing2Limit = SoftLimit(m_Swing2Limit, true);
    d.swing1Motion = d.swing2Motion = d.twistMotion = PhysicsKit::kMotionLimited;
    d.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    d.flags = PhysicsKit::kD6SlerpDrive;
    // One drive serves swing, twist and slerp. m_RotationDrive picks mode 1 (position) or 0, so
    // with it off the spring and damper values are still passed but no drive type is selected.
    const PhysicsKit::JointDriveDesc drive{m_RotationDrive ? 1 : 0, m_DriveSpring, m_DriveDamper, m_DriveForceLimit};
    d.swingDrive = d.twistDrive = d.slerpDrive = drive;
}

void CharacterJoint::CreateJoint()
{
    CreateOrReload(PhysicsKit::kJointD6, 0, [this](PhysicsKit::JointDesc& d) { FillDesc(d); });
    if (!m_Joint)
        return;
    // The drive pulls towards the rotation the body had when the joint was made.
    m_StartRotation = NormalizeSafe(QueryComponent<Transform>()->GetRotation());
    // Has to follow CreateOrReload, because computing the frames there is what sets
    // m_FrameRotation. The inverse start rotation is expressed in the joint frame; a body that
    // starts unrotated gives the identity.
    const Quaternionf target = m_FrameRotation * Conjugate(m_StartRotation) * Conjugate(m_FrameRotation);
    m_Joint->SetDriveOrientation(ToKit(target));
}

// Follows the same steps as ApplyChanges but also sets the three angular motions to limited again
// before the reload.
void CharacterJoint::ApplyJointChanges(int flags)
{
    if (!GetGameObjectPtr() || !IsActive() || !m_Joint)
        return;
    PhysicsKit::JointDesc desc;
    desc.type = PhysicsKit::kJointD6;
    m_Joint->SaveToDesc(desc);
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = PhysicsKit::kMotionLimited;
    CalculateLocalFrames(desc, flags);
    if (!m_Joint->LoadFromDesc(desc))
        ReleaseJoint();
}

// ---- ConfigurableJoint --------------------------------------------------------------------

template <typename TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferFrames(transfer, true, true);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
        transfer.Transfer(m_XMotion, "m_XMotion");
        transfer.Transfer(m_YMotion, "m_YMotion");
        transfer.Transfer(m_ZMotion, "m_ZMotion");
        transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
        transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
        transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
        transfer.Transfer(m_TargetPosition, "m_TargetPosition");
        transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
        transfer.Transfer(m_XDrive, "m_XDrive");
        transfer.Transfer(m_YDrive, "m_YDrive");
        transfer.Transfer(m_ZDrive, "m_ZDrive");
        transfer.Transfer(m_TargetRotation, "m_TargetRotation");
        transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
        transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
        transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
        transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
        transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
        transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
        transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
        transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
        // The two bools sit side by side and share the one Align after them; a bool added here
        // belongs before it.
        transfer.TransferWithTypeString(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace", "bool");
        transfer.TransferWithTypeString(m_SwapBodies, "m_SwapBodies", "bool");
        transfer.Align();
    }
    TransferBreakLimits(transfer);
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::Reset()
{
    Super::Reset();
    // A reset joint restrains nothing: every motion is free, and the default drives have mode 0
    // with the largest float as maximum force.
    m_XMotion = m_YMotion = m_ZMotion = m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = PhysicsKit::kMotionFree;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit{};
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive{};
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f::zero;
    m_TargetRotation = Quaternionf::identity();
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    ApplyChanges(PhysicsKit::kJointD6, 1);
}

// The anchor is local to the body in both modes; m_ConfiguredInWorldSpace concerns the two axes
// only.
void ConfigurableJoint::CalculateGlobalAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& t0 = *QueryComponent<Transform>();
    Vector3f a = m_Axis;
    if (Dot(a, a) < 1e-5f)
        a = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f n = m_SecondaryAxis;
    OrthoNormalize(&a, &n);
    anchor = t0.TransformPoint(m_Anchor);
    // For a body turned 90 degrees about z, axis (1, 0, 0) stays (1, 0, 0) in world mode and
    // becomes (0, 1, 0) otherwise. CalculateLocalFrames later turns either result into body space.
    axis = m_ConfiguredInWorldSpace ? a : t0.TransformDirection(a);
    normal = m_ConfiguredInWorldSpace ? n : t0.TransformDirection(n);
}

void ConfigurableJoint::SetupD6Desc(PhysicsKit::JointDesc& d) const
{
    // The motion members go to the kit unconverted, so they must hold the kit's own motion
    // constants.
    d.xMotion = m_XMotion;
    d.yMotion = m_YMotion;
    d.zMotion = m_ZMotion;
    // Angular x is the twist about the joint's axis, y is swing 1 and z is swing 2; limits and
    // drives below follow the same mapping.
    d.twistMotion = m_AngularXMotion;
    d.swing1Motion = m_AngularYMotion;
    d.swing2Motion = m_AngularZMotion;
    d.linearLimit = SoftLimit(m_LinearLimit, false);
    d.twistLimitLow = SoftLimit(m_LowAngularXLimit, true);
    d.twistLimitHigh = SoftLimit(m_HighAngularXLimit, true);
    OrderTwist(d);
    d.swing1Limit = SoftLimit(m_AngularYLimit, true);
    d.swing2Limit = SoftLimit(m_AngularZLimit, true);
    d.xDrive = Drive(m_XDrive);
    d.yDrive = Drive(m_YDrive);
    d.zDrive = Drive(m_ZDrive);
    d.swingDrive = Drive(m_AngularYZDrive);
    d.twistDrive = Drive(m_AngularXDrive);
    d.slerpDrive = Drive(m_SlerpDrive);
    d.projectionMode = m_ProjectionMode;
    d.projectionDistance = m_ProjectionDistance;
    d.projectionAngle = JointRadians(m_ProjectionAngle);
    // All rotation drives are filled in, and this flag tells the kit to use the slerp drive in
    // place of the separate swing and twist drives.
    d.flags = m_RotationDriveMode != 0 ? PhysicsKit::kD6SlerpDrive : 0u;
    d.drivePosition = ToKit(m_TargetPosition);
    d.driveOrientation = ToKit(m_TargetRotation);
    d.driveLinearVelocity = ToKit(m_TargetVelocity);
    d.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
}

// A refused reload (or one that leaves the joint broken) is followed by a new joint.
void ConfigurableJoint::CreateJoint()
{
    // With m_SwapBodies the own body takes slot 1 and the connected one slot 0. Changing it on a
    // live joint alters both slots, so SetupJointDesc releases that joint and computes new frames.
    CreateOrReload(PhysicsKit::kJointD6, m_SwapBodies ? 1 : 0, [this](PhysicsKit::JointDesc& d) { SetupD6Desc(d); }, true);
}

void ConfigurableJoint::ApplyJointChanges(int flags) { ApplyChanges(PhysicsKit::kJointD6, flags); }
} // namespace Quarn

// These functions sit outside the namespace. Each passes its class id with a pointer to the
// class's RegisterObjectClass instance, without calling that instance itself.
void RegisterClassCallbacks_CharacterJoint()
{
    RegisterClassCallbacks(Quarn::CharacterJoint::kClassID, &RegisterObjectClass<Quarn::CharacterJoint>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_ConfigurableJoint()
{
    RegisterClassCallbacks(Quarn::ConfigurableJoint::kClassID, &RegisterObjectClass<Quarn::ConfigurableJoint>, nullptr, nullptr, nullptr);
}

// Joint is registered although it cannot be instantiated, CreateJoint being pure virtual: the
// concrete joints name it as their base class.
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
