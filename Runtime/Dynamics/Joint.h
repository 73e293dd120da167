// Joints tie the Rigidbody of their game object to a connected Rigidbody or to a point of the
// world through one kit joint in the main physics scene. The base holds the anchors, the axis,
// the break limits and the life cycle: the kit joint exists only while the game object is
// active (created or reloaded on awake, released on deactivation and destruction); a joint
// whose game object has no Rigidbody makes no kit joint. The fixed, hinge and spring joints
// choose their kit kind and settings. When the kit breaks a joint, the physics manager sends
// "OnJointBreak" and destroys the component (see PhysicsManager). Main thread only.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <limits>

class Rigidbody;

// Angle limits in degrees (the hardness is not stored).
struct JointLimits
{
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f;
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f; // degrees for a hinge

    static const char* GetTypeString() { return "JointSpring"; }
    // Here rather than in a source file: the wheel collider stores one too.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
        transfer.Transfer(targetPosition, "targetPosition", 0x800);
    }
};

struct JointMotor
{
    float targetVelocity = 0.0f; // degrees per second
    float force = 0.0f;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// A soft limit: degrees for angles, distance for the linear limit.
struct SoftJointLimit
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// A drive: `mode` holds the kit's drive-type bits (1 position, 2 velocity).
struct JointDrive
{
    int32_t mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 3.4028235e38f;

    static const char* GetTypeString() { return "JointDrive"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// Degrees to radians as the joints compute it: value / 360 x 2 x pi, single precision.
inline float JointRadians(float degrees) { return degrees / 360.0f * 2.0f * 3.1415927f; }

// The hinge's limit pair in radians, each bound clamped to -360..360 degrees (an error logged
// per clamped bound) and the two bounds in order, each keeping its restitution and hardness.
void ConvertJointLimits(PhysicsKit::JointLimitPoint& low, PhysicsKit::JointLimitPoint& high, const JointLimits& limits);

namespace Quarn
{
class Joint : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Joint, Component, 57, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Joint(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    ~Joint() override;

    // The operations joints add, in slot order.
    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void CalculateGlobalAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    virtual void CreateJoint() = 0;
    virtual void ApplyJointChanges(int flags) = 0;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;

    void ReleaseJoint();
    // Completes a descriptor before create or reload: break limits, user data, the actors of
    // the own body (slot `actorIndex`) and the connected one, and new frames for a new joint.
    // The own body takes slot `actorIndex` (1 for a configurable joint that swaps its bodies)
    // and every frame computed goes to the slot of its actor.
    void SetupJointDesc(PhysicsKit::JointDesc& desc, int actorIndex);
    void CalculateLocalFrames(PhysicsKit::JointDesc& desc, int flags);
    Vector3f CalculateGlobalConnectedAnchor(bool autoConfigure);

    PhysicsKit::Joint* GetKitJoint() const { return m_Joint; }
    // The kit freed a broken joint.
    void ForgetKitJoint() { m_Joint = nullptr; }
    Vector3f GetAnchor() const { return m_Anchor; }
    Vector3f GetConnectedAnchor() const { return m_ConnectedAnchor; }
    Vector3f GetAxis() const { return m_Axis; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetConnectedBody(Rigidbody* body);
    Rigidbody* GetConnectedBody() const;
    void SetBreakForce(float force) { m_BreakForce = force; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }

protected:
    // The create-or-reload pattern: `fill` writes the subclass's settings into a descriptor of
    // `type` (read back from a simulating kit joint, or the kit's defaults).
    template <typename Fill> void CreateOrReload(int type, int actorIndex, Fill fill, bool recreateWhenRefused = false);
    void ApplyChanges(int type, int flags);
    template <typename TransferFunction> void TransferFrames(TransferFunction& transfer, bool withAxis, bool withAnchors);
    template <typename TransferFunction> void TransferBreakLimits(TransferFunction& transfer);

    PhysicsKit::Joint* m_Joint = nullptr;
    int m_OwnSlot = 0; // the own body's actor slot in the kit joint
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor = Vector3f::zero;
    Vector3f m_ConnectedAnchor = Vector3f::zero;
    Vector3f m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    bool m_FramesInitialized = false;
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();
    PPtr<Rigidbody> m_ConnectedBody;
};

// Welds its body to the connected body or to the world (a six-axis joint, all motions locked).
class FixedJoint : public Joint
{
    QUARN_DECLARE_OBJECT_CLASS(FixedJoint, Joint, 138, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Joint::Joint;
    void CreateJoint() override;
    void ApplyJointChanges(int flags) override;
};

// Turns about one axis, with optional limits, spring and motor (a revolute joint).
class HingeJoint : public Joint
{
    QUARN_DECLARE_OBJECT_CLASS(HingeJoint, Joint, 59, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Joint::Joint;
    void CreateJoint() override;
    void ApplyJointChanges(int flags) override;

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

// Keeps the two anchors between a smallest and a largest distance with a spring (a distance
// joint).
class SpringJoint : public Joint
{
    QUARN_DECLARE_OBJECT_CLASS(SpringJoint, Joint, 145, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Joint::Joint;
    void CreateJoint() override;
    void ApplyJointChanges(int flags) override;
    void Reset() override;

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Spring = 0.0f;
    float m_Damper = 0.0f;
};

// Locks the linear motion and limits the rotation with soft twist and swing limits (a six-axis
// joint), with a slerp drive towards the start rotation.
class CharacterJoint : public Joint
{
    QUARN_DECLARE_OBJECT_CLASS(CharacterJoint, Joint, 144, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Joint::Joint;
    virtual void SetSwingAxis(const Vector3f& axis);
    void CalculateGlobalAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void CreateJoint() override;
    void ApplyJointChanges(int flags) override;
    void Reset() override;
    void CheckConsistency() override;

    Quaternionf GetStartRotation() const { return m_StartRotation; }

    bool m_RotationDrive = false;
    Quaternionf m_StartRotation = Quaternionf::identity();
    Vector3f m_TargetAngularVelocity = Vector3f::zero;
    mutable Quaternionf m_FrameRotation = Quaternionf::identity();
    Vector3f m_SwingAxis = Vector3f(0.0f, 1.0f, 0.0f);
    float m_DriveSpring = 0.0f;
    float m_DriveDamper = 0.0f;
    float m_DriveForceLimit = 0.0f;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;

private:
    void FillDesc(PhysicsKit::JointDesc& desc) const;
};

// The six-axis joint field by field: motions, soft limits, drives and their targets,
// projection, a secondary axis that may be in world space, and swapped bodies.
class ConfigurableJoint : public Joint
{
    QUARN_DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint, 153, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Joint::Joint;
    virtual void SetSecondaryAxis(const Vector3f& axis);
    void CalculateGlobalAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void CreateJoint() override;
    void ApplyJointChanges(int flags) override;
    void Reset() override;

    int32_t m_XMotion = 2, m_YMotion = 2, m_ZMotion = 2;
    int32_t m_AngularXMotion = 2, m_AngularYMotion = 2, m_AngularZMotion = 2;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive, m_AngularYZDrive, m_AngularXDrive, m_SlerpDrive;
    int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 5.0f;
    int32_t m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition = Vector3f::zero;
    Quaternionf m_TargetRotation = Quaternionf::identity();
    Vector3f m_TargetVelocity = Vector3f::zero;
    Vector3f m_TargetAngularVelocity = Vector3f::zero;
    Vector3f m_SecondaryAxis = Vector3f::zero;

private:
    void SetupD6Desc(PhysicsKit::JointDesc& desc) const;
};
} // namespace Quarn

void RegisterClassCallbacks_Joint();
void RegisterClassCallbacks_CharacterJoint();
void RegisterClassCallbacks_ConfigurableJoint();
void RegisterClassCallbacks_HingeJoint();
void RegisterClassCallbacks_FixedJoint();
void RegisterClassCallbacks_SpringJoint();
