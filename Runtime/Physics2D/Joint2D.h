// 2D joints: each ties the Rigidbody2D of its own game object to a second Rigidbody2D or to the
// world's ground body through one Box2D joint, which exists while the object is active and the
// joint enabled. Distance (a rope: at most the distance), hinge (revolute with motor and angle
// limits, inverted limits exchanged), slider (prismatic along a fixed angle, inverted limits
// exchanged) and spring (soft distance). Hinges and sliders keep their reference angle across
// re-creation. A joint without a Rigidbody2D of its own, or connected to its own, makes no
// Box2D joint. Main thread only.
#pragma once

#include "Platform/Box2DKit/Box2DKit.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"

#include <limits>

class Rigidbody2D;

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "JointMotor2D"; }
};

struct JointAngleLimit2D
{
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "JointAngleLimit2D"; }
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
};

class Joint2D : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Joint2D, Behaviour, 230, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Joint2D(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~Joint2D() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(int mode) override;
    void AddToManager() override { RecreateJoint(); }
    void RemoveFromManager() override { CleanupJoint(); }

    virtual void CreateJoint() = 0;
    virtual void RecreateJoint();
    void CleanupJoint();

    b2Joint* GetJoint() const { return m_Joint; }
    void SetConnectedBody(Rigidbody2D* body) { m_ConnectedRigidBody = body; }
    void SetCollideConnected(bool collide) { m_CollideConnected = collide; }

protected:
    b2Body* GetOwnBody();
    b2Body* GetConnectedBody();
    // Scale (x, y) of the own Transform and of the connected body's Transform ((1, 1) without).
    Vector2f OwnScale() const;
    Vector2f ConnectedScale() const;
    // Completes and creates the joint; `def` has its type and own fields set.
    void FinalizeCreateJoint(b2JointDef& def);
    bool ActiveAndEnabled() const;
    static void RepairAnchor(Vector2f& anchor);

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_CollideConnected = false;
    b2Joint* m_Joint = nullptr;
};

class DistanceJoint2D : public Joint2D
{
    QUARN_DECLARE_OBJECT_CLASS(DistanceJoint2D, Joint2D, 232, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    DistanceJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}
    void CheckConsistency() override;
    void Reset() override;
    void CreateJoint() override;
    void SetAnchor(const Vector2f& a);
    void SetConnectedAnchor(const Vector2f& a);

    float m_Distance = 1.0f;
    Vector2f m_Anchor = Vector2f::zero;
    Vector2f m_ConnectedAnchor = Vector2f::zero;
};

class HingeJoint2D : public Joint2D
{
    QUARN_DECLARE_OBJECT_CLASS(HingeJoint2D, Joint2D, 233, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}
    void CheckConsistency() override;
    void Reset() override;
    void CreateJoint() override;
    void RecreateJoint() override;
    void SetAnchor(const Vector2f& a);
    void SetConnectedAnchor(const Vector2f& a);

    Vector2f m_Anchor = Vector2f::zero;
    Vector2f m_ConnectedAnchor = Vector2f::zero;
    JointMotor2D m_Motor;
    JointAngleLimit2D m_AngleLimits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;
    float m_ReferenceAngle = std::numeric_limits<float>::infinity();
};

class SliderJoint2D : public Joint2D
{
    QUARN_DECLARE_OBJECT_CLASS(SliderJoint2D, Joint2D, 234, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    SliderJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}
    void CheckConsistency() override;
    void Reset() override;
    void CreateJoint() override;
    void RecreateJoint() override;
    void SetAnchor(const Vector2f& a);
    void SetConnectedAnchor(const Vector2f& a);

    Vector2f m_Anchor = Vector2f::zero;
    Vector2f m_ConnectedAnchor = Vector2f::zero;
    float m_Angle = 0.0f;
    JointMotor2D m_Motor;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;
    float m_ReferenceAngle = std::numeric_limits<float>::infinity();
};

class SpringJoint2D : public Joint2D
{
    QUARN_DECLARE_OBJECT_CLASS(SpringJoint2D, Joint2D, 231, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    SpringJoint2D(MemLabelId label, ObjectCreationMode mode) : Joint2D(label, mode) {}
    void CheckConsistency() override;
    void Reset() override;
    void CreateJoint() override;
    void SetAnchor(const Vector2f& a);
    void SetConnectedAnchor(const Vector2f& a);

    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 10.0f;
    Vector2f m_Anchor = Vector2f::zero;
    Vector2f m_ConnectedAnchor = Vector2f::zero;
};

// The definitions the joints hand to Box2D, built without a world (what tests read).
b2RevoluteJointDef MakeHingeJointDef(const HingeJoint2D& joint, const Vector2f& scaleA, const Vector2f& scaleB, float angleA, float angleB);
b2PrismaticJointDef MakeSliderJointDef(const SliderJoint2D& joint, const Vector2f& scaleA, const Vector2f& scaleB, const b2Rot& rotationA,
                                       float angleA, float angleB);

void RegisterClassCallbacks_Joint2D();
void RegisterClassCallbacks_DistanceJoint2D();
void RegisterClassCallbacks_HingeJoint2D();
void RegisterClassCallbacks_SliderJoint2D();
void RegisterClassCallbacks_SpringJoint2D();
