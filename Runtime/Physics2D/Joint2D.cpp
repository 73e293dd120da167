/*
 * Keeps at most one Box2D joint per component and builds it from the component's settings. Each
 * joint type's CreateJoint fills a Box2D definition and hands it to FinalizeCreateJoint, which
 * adds the two bodies and stores the new joint in m_Joint. Settings reach an existing joint by
 * RecreateJoint, which destroys it and builds another; hinge and slider first save the reference
 * angle, so that a rebuild does not move their zero position. The component's own body is body A,
 * and the connected body, or the ground body without one, is body B.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr float kDegToRad = 0.017453292f;
// Box2D bodies have no scale, so an anchor given in Transform space is multiplied by it first:
// anchor (0.5, 1) at scale (2, 3) becomes (1, 3).
b2Vec2 Scaled(const Vector2f& s, const Vector2f& a) { return b2Vec2(s.x * a.x, s.y * a.y); }
} // namespace

template <typename TransferFunction>
void JointMotor2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
    transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
}
template <typename TransferFunction>
void JointAngleLimit2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LowerAngle, "m_LowerAngle");
    transfer.Transfer(m_UpperAngle, "m_UpperAngle");
}
template <typename TransferFunction>
void JointTranslationLimits2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
    transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
}

// ---- Joint2D --------------------------------------------------------------------------

Joint2D::~Joint2D() { CleanupJoint(); }

template <typename TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        // The flag is followed by Align so that the next value starts on an aligned position;
        // reading and writing share this order.
        transfer.TransferWithTypeString(m_CollideConnected, "m_CollideConnected", "bool");
        transfer.Align();
    }
    // The reference stays outside the condition because the RemapPPtr pass has to visit it, unlike
    // the plain flag above.
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(Joint2D)

bool Joint2D::ActiveAndEnabled() const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    return go && go->IsActive() && GetEnabled();
}

// A default load rebuilds even an existing joint, so that it takes on the loaded values. In the
// other modes only a missing joint is made, and only while the component is active and enabled.
void Joint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A component added from code was already added to its manager before its Reset cleaned
    // the joint up: it is made again here.
    if (mode == kDefaultAwakeFromLoad || (!m_Joint && ActiveAndEnabled()))
        RecreateJoint();
}

// Leaves the component without a joint; building it again is left to a later call such as
// AwakeAfterLoad.
void Joint2D::Reset()
{
    Super::Reset();
    CleanupJoint();
    m_ConnectedRigidBody = nullptr;
    m_CollideConnected = false;
}

// The joint goes before the base class deactivates, so an inactive component holds no constraint
// on the bodies.
void Joint2D::Deactivate(int mode)
{
    CleanupJoint();
    Super::Deactivate(mode);
}

// Box2D fixes a joint's bodies and local anchors when it is created, so changing them takes a new
// joint. On an inactive or disabled component this only destroys. Hinge and slider override it,
// and calls from this base class reach their versions.
void Joint2D::RecreateJoint()
{
    CleanupJoint();
    if (ActiveAndEnabled())
        CreateJoint();
}

// Can be called again at no cost, since the pointer is cleared. If the world no longer exists, its
// joints went with it and only the pointer is dropped. Box2D also destroys a body's joints
// together with the body, so m_Joint must have been cleared before a call that follows such a
// destruction.
void Joint2D::CleanupJoint()
{
    if (!m_Joint)
        return;
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

// Null when the game object has no Rigidbody2D. The hinge and slider then work with angle 0, and
// FinalizeCreateJoint gives up without making a joint.
b2Body* Joint2D::GetOwnBody()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    auto* r = go ? static_cast<Rigidbody2D*>(go->FindComponentDerived(Rigidbody2D::kClassID)) : nullptr;
    return r ? r->CreateBody() : nullptr;
}

// Without a connected body the joint is tied to the static ground body, and m_ConnectedAnchor is
// then a point in the ground body's space.
b2Body* Joint2D::GetConnectedBody()
{
    if (Rigidbody2D* r = m_ConnectedRigidBody.Resolve())
        return r->CreateBody();
    return GetPhysics2DGroundBody();
}

Vector2f Joint2D::OwnScale() const
{
    Transform* t = QueryComponent<Transform>();
    const Vector3f s = t ? t->GetLossyScale() : Vector3f(1, 1, 1);
    return Vector2f(s.x, s.y);
}

// Must agree with GetConnectedBody: the ground body has no Transform, so its anchor is used at
// scale 1.
Vector2f Joint2D::ConnectedScale() const
{
    Rigidbody2D* r = m_ConnectedRigidBody.Resolve();
    Transform* t = r ? r->QueryComponent<Transform>() : nullptr;
    if (!t)
        return Vector2f(1.0f, 1.0f);
    const Vector3f s = t->GetLossyScale();
    return Vector2f(s.x, s.y);
}

// Expects that the previous joint is already destroyed, because m_Joint is simply overwritten.
// RecreateJoint sees to that. The early returns leave m_Joint untouched, which after a cleanup
// means null.
void Joint2D::FinalizeCreateJoint(b2JointDef& def)
{
    Quarn::GameObject* go = GetGameObjectPtr();
    b2World* world = GetPhysics2DWorld();
    if (!go || !go->IsActive() || !world)
        return;
    b2Body* a = GetOwnBody();
    b2Body* b = GetConnectedBody();
    // Without a Rigidbody2D of its own the joint has nothing to hold.
    if (!a || !b)
        return;
    // Happens when the connected body is the component's own Rigidbody2D. Box2D asserts that the
    // two bodies differ, so the joint is refused with a warning.
    if (a == b)
    {
        WarningStringInstanceID(std::string("Cannot create 2D joint on '") + go->GetName() + "' as it connects to itself.\n", GetInstanceID());
        return;
    }
    def.bodyA = a;
    def.bodyB = b;
    def.collideConnected = m_CollideConnected;
    // Lets code that is handed only the Box2D joint find its component again.
    Box2DKit::SetUserData(def, this);
    m_Joint = world->CreateJoint(&def);
}

// One bad component discards both: (NaN, 2) becomes (0, 0), not (0, 2).
void Joint2D::RepairAnchor(Vector2f& anchor)
{
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y))
        anchor = Vector2f::zero;
}

// ---- Distance (a rope) ----------------------------------------------------------------

template <typename TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.Transfer(m_Distance, "m_Distance");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The lower bound equals Box2D's default linear slop of 0.005, the shortest length it gives a
    // distance joint.
    m_Distance = ClampRange(m_Distance, 0.005f, 1000000.0f);
    RepairAnchor(m_Anchor);
    RepairAnchor(m_ConnectedAnchor);
}

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_Anchor = m_ConnectedAnchor = Vector2f::zero;
}

// The definition needs no bodies here, as FinalizeCreateJoint sets them. The scales are read at
// this moment, so a later change of either Transform's scale reaches the anchors only with a
// rebuild.
void DistanceJoint2D::CreateJoint()
{
    if (!ActiveAndEnabled())
        return;
    b2DistanceJointDef def = Box2DKit::MakeRopeJointDef(Scaled(OwnScale(), m_Anchor), Scaled(ConnectedScale(), m_ConnectedAnchor), m_Distance);
    FinalizeCreateJoint(def);
}

// Without a joint the value is just stored, and the next CreateJoint picks it up.
void DistanceJoint2D::SetAnchor(const Vector2f& a)
{
    m_Anchor = a;
    if (m_Joint)
        RecreateJoint();
}
void DistanceJoint2D::SetConnectedAnchor(const Vector2f& a)
{
    m_ConnectedAnchor = a;
    if (m_Joint)
        RecreateJoint();
}

// ---- Hinge ----------------------------------------------------------------------------

template <typename TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.TransferWithTypeString(m_UseMotor, "m_UseMotor", "bool");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.TransferWithTypeString(m_UseLimits, "m_UseLimits", "bool");
        transfer.Align();
        transfer.Transfer(m_AngleLimits, "m_AngleLimits");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.m_MotorSpeed = ClampRange(m_Motor.m_MotorSpeed, -1000000.0f, 1000000.0f);
    m_Motor.m_MaximumMotorForce = ClampRange(m_Motor.m_MaximumMotorForce, 0.0f, 1000000.0f);
    // Each limit is held within one turn either way, but their order is not checked here;
    // MakeHingeJointDef puts them in order.
    m_AngleLimits.m_LowerAngle = ClampRange(m_AngleLimits.m_LowerAngle, -359.9999f, 359.9999f);
    m_AngleLimits.m_UpperAngle = ClampRange(m_AngleLimits.m_UpperAngle, -359.9999f, 359.9999f);
    RepairAnchor(m_Anchor);
    RepairAnchor(m_ConnectedAnchor);
}

// m_ReferenceAngle needs no reset: the base class destroys the joint, and the next RecreateJoint,
// finding none, marks the angle as unknown.
void HingeJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = m_ConnectedAnchor = Vector2f::zero;
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimit2D();
    m_UseMotor = m_UseLimits = false;
}

// Works only from its arguments and touches neither body nor world. Settings are in degrees and
// Box2D takes radians, so a motor speed of 180 becomes about 3.1416.
b2RevoluteJointDef MakeHingeJointDef(const HingeJoint2D& joint, const Vector2f& scaleA, const Vector2f& scaleB, float angleA, float angleB)
{
    b2RevoluteJointDef def;
    def.localAnchorA = Scaled(scaleA, joint.m_Anchor);
    def.localAnchorB = Scaled(scaleB, joint.m_ConnectedAnchor);
    def.enableMotor = joint.m_UseMotor;
    def.enableLimit = joint.m_UseLimits;
    def.motorSpeed = joint.m_Motor.m_MotorSpeed * kDegToRad;
    def.maxMotorTorque = joint.m_Motor.m_MaximumMotorForce;
    def.lowerAngle = joint.m_AngleLimits.m_LowerAngle * kDegToRad;
    def.upperAngle = joint.m_AngleLimits.m_UpperAngle * kDegToRad;
    // The limits may be entered in either order: 45 and -30 reach Box2D as about -0.524 and 0.785.
    // Only the definition is changed, not the component's settings.
    if (def.lowerAngle > def.upperAngle)
        std::swap(def.lowerAngle, def.upperAngle);
    // Infinity means that no angle was saved, so the present angle between the bodies becomes zero
    // for the limits. With the bodies at 10 and 40 degrees that is 30 degrees. If body B has swung
    // to 70 by the time of a rebuild, the saved 30 is used; measuring again would give 60 and
    // shift the limits.
    def.referenceAngle = std::isinf(joint.m_ReferenceAngle) ? angleB - angleA : joint.m_ReferenceAngle;
    return def;
}

void HingeJoint2D::CreateJoint()
{
    if (!ActiveAndEnabled())
        return;
    b2Body* a = GetOwnBody();
    b2Body* b = GetConnectedBody();
    // A missing body counts as angle 0. That value has no effect, because FinalizeCreateJoint
    // makes no joint without both bodies.
    b2RevoluteJointDef def = MakeHingeJointDef(*this, OwnScale(), ConnectedScale(), a ? a->GetAngle() : 0.0f, b ? b->GetAngle() : 0.0f);
    FinalizeCreateJoint(def);
}

void HingeJoint2D::RecreateJoint()
{
    // Has to run before the base version, which destroys the joint that holds the angle. When
    // there is no joint, or the component is inactive or disabled, infinity makes the next joint
    // measure the angle afresh. The cast holds because this class creates only revolute joints.
    m_ReferenceAngle = m_Joint && ActiveAndEnabled() ? static_cast<b2RevoluteJoint*>(m_Joint)->GetReferenceAngle()
                                                     : std::numeric_limits<float>::infinity();
    Joint2D::RecreateJoint();
}

// The rebuild goes through this class's own RecreateJoint, so moving the anchor keeps the hinge's
// zero angle and its limits where they were.
void HingeJoint2D::SetAnchor(const Vector2f& a)
{
    m_Anchor = a;
    if (m_Joint)
        RecreateJoint();
}
void HingeJoint2D::SetConnectedAnchor(const Vector2f& a)
{
    m_ConnectedAnchor = a;
    if (m_Joint)
        RecreateJoint();
}

// ---- Slider ---------------------------------------------------------------------------

template <typename TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.TransferWithTypeString(m_UseMotor, "m_UseMotor", "bool");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.TransferWithTypeString(m_UseLimits, "m_UseLimits", "bool");
        transfer.Align();
        transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.m_MotorSpeed = ClampRange(m_Motor.m_MotorSpeed, -1000000.0f, 1000000.0f);
    m_Motor.m_MaximumMotorForce = ClampRange(m_Motor.m_MaximumMotorForce, 0.0f, 1000000.0f);
    m_TranslationLimits.m_LowerTranslation = ClampRange(m_TranslationLimits.m_LowerTranslation, -1000000.0f, 1000000.0f);
    m_TranslationLimits.m_UpperTranslation = ClampRange(m_TranslationLimits.m_UpperTranslation, -1000000.0f, 1000000.0f);
    // The direction is kept within 0 and just under one full turn; the order of the two
    // translation limits is left to MakeSliderJointDef.
    m_Angle = ClampRange(m_Angle, 0.0f, 359.9999f);
    RepairAnchor(m_Anchor);
    RepairAnchor(m_ConnectedAnchor);
}

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = m_ConnectedAnchor = Vector2f::zero;
    m_Angle = 0.0f;
    m_Motor = JointMotor2D();
    m_TranslationLimits = JointTranslationLimits2D();
    m_UseMotor = m_UseLimits = false;
}

// Takes body A's rotation as well as its angle, because the slide direction is given in world
// space while Box2D wants it in body A's space.
b2PrismaticJointDef MakeSliderJointDef(const SliderJoint2D& joint, const Vector2f& scaleA, const Vector2f& scaleB, const b2Rot& rotationA,
                                       float angleA, float angleB)
{
    b2PrismaticJointDef def;
    def.localAnchorA = Scaled(scaleA, joint.m_Anchor);
    def.localAnchorB = Scaled(scaleB, joint.m_ConnectedAnchor);
    const float theta = joint.m_Angle * kDegToRad;
    const float s = rotationA.s, c = rotationA.c;
    // The world direction is (sin theta, -cos theta), so 0 degrees points down and 90 points
    // right. It is turned back by body A's rotation: with A at 90 degrees (s = 1, c = 0) and theta
    // 90 the local axis is (0, -1), which A's rotation turns into (1, 0) in the world. After
    // creation the axis turns with body A.
    def.localAxisA = b2Vec2(c * std::sin(theta) - s * std::cos(theta), -s * std::sin(theta) - c * std::cos(theta));
    // Works as in the hinge: a saved angle survives a rebuild, and infinity takes the present
    // difference. A slider holds its bodies at this relative angle, so measuring again would fix
    // any drift in place.
    def.referenceAngle = std::isinf(joint.m_ReferenceAngle) ? angleB - angleA : joint.m_ReferenceAngle;
    def.enableMotor = joint.m_UseMotor;
    def.enableLimit = joint.m_UseLimits;
    // The hinge's degree factor, although the slider's motor moves along its axis.
    def.motorSpeed = joint.m_Motor.m_MotorSpeed * kDegToRad;
    def.maxMotorForce = joint.m_Motor.m_MaximumMotorForce;
    def.lowerTranslation = joint.m_TranslationLimits.m_LowerTranslation;
    def.upperTranslation = joint.m_TranslationLimits.m_UpperTranslation;
    // Box2D asserts on inverted limits: they are passed exchanged.
    if (def.lowerTranslation > def.upperTranslation)
        std::swap(def.lowerTranslation, def.upperTranslation);
    return def;
}

void SliderJoint2D::CreateJoint()
{
    if (!ActiveAndEnabled())
        return;
    b2Body* a = GetOwnBody();
    b2Body* b = GetConnectedBody();
    // Without a body of its own the axis is computed for no rotation, and FinalizeCreateJoint then
    // drops the definition.
    const b2Rot rotation = a ? a->GetTransform().q : b2Rot(0.0f);
    b2PrismaticJointDef def = MakeSliderJointDef(*this, OwnScale(), ConnectedScale(), rotation, a ? a->GetAngle() : 0.0f, b ? b->GetAngle() : 0.0f);
    FinalizeCreateJoint(def);
}

void SliderJoint2D::RecreateJoint()
{
    // Read before the base version destroys the joint. The cast relies on this class creating
    // nothing but prismatic joints.
    m_ReferenceAngle = m_Joint && ActiveAndEnabled() ? static_cast<b2PrismaticJoint*>(m_Joint)->GetReferenceAngle()
                                                     : std::numeric_limits<float>::infinity();
    Joint2D::RecreateJoint();
}

void SliderJoint2D::SetAnchor(const Vector2f& a)
{
    m_Anchor = a;
    if (m_Joint)
        RecreateJoint();
}
void SliderJoint2D::SetConnectedAnchor(const Vector2f& a)
{
    m_ConnectedAnchor = a;
    if (m_Joint)
        RecreateJoint();
}

// ---- Spring ---------------------------------------------------------------------------

template <typename TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.Transfer(m_Distance, "m_Distance");
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampRange(m_Distance, 0.005f, 1000000.0f);
    // A frequency of 0 is allowed and means no spring stiffness; damping ratio 1 is critical
    // damping, the upper end.
    m_Frequency = ClampRange(m_Frequency, 0.0f, 1000000.0f);
    m_DampingRatio = ClampRange(m_DampingRatio, 0.0f, 1.0f);
    RepairAnchor(m_Anchor);
    RepairAnchor(m_ConnectedAnchor);
}

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 10.0f;
    m_Anchor = m_ConnectedAnchor = Vector2f::zero;
}

void SpringJoint2D::CreateJoint()
{
    if (!ActiveAndEnabled())
        return;
    b2DistanceJointDef def;
    def.localAnchorA = Scaled(OwnScale(), m_Anchor);
    def.localAnchorB = Scaled(ConnectedScale(), m_ConnectedAnchor);
    // Unlike the other joints, the spring sets its bodies before FinalizeCreateJoint, which later
    // sets the same ones again. Turning a frequency and damping ratio into Box2D's stiffness and
    // damping depends on the masses of both bodies, so they must be present before SetSpring is
    // called.
    def.bodyA = GetOwnBody();
    def.bodyB = GetConnectedBody();
    if (!def.bodyA || !def.bodyB)
        return;
    Box2DKit::SetSpring(def, m_Distance, m_Frequency, m_DampingRatio);
    FinalizeCreateJoint(def);
}

// The new spring starts from the bodies' present positions and the stored distance; no state of
// the old joint is carried over.
void SpringJoint2D::SetAnchor(const Vector2f& a)
{
    m_Anchor = a;
    if (m_Joint)
        RecreateJoint();
}
void SpringJoint2D::SetConnectedAnchor(const Vector2f& a)
{
    m_ConnectedAnchor = a;
    if (m_Joint)
        RecreateJoint();
}

void RegisterClassCallbacks_Joint2D() { RegisterClassCallbacks(Joint2D::kClassID, &RegisterObjectClass<Joint2D>, nullptr, nullptr, nullptr); }
void RegisterClassCallbacks_DistanceJoint2D()
{
    RegisterClassCallbacks(DistanceJoint2D::kClassID, &RegisterObjectClass<DistanceJoint2D>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_HingeJoint2D()
{
    RegisterClassCallbacks(HingeJoint2D::kClassID, &RegisterObjectClass<HingeJoint2D>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_SliderJoint2D()
{
    RegisterClassCallbacks(SliderJoint2D::kClassID, &RegisterObjectClass<SliderJoint2D>, nullptr, nullptr, nullptr);
}
void RegisterClassCallbacks_SpringJoint2D()
{
    RegisterClassCallbacks(SpringJoint2D::kClassID, &RegisterObjectClass<SpringJoint2D>, nullptr, nullptr, nullptr);
}
