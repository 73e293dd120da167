// A ray-cast wheel on the Rigidbody above or on its game object: a kit wheel shape with a
// spring suspension and forward and sideways tyre friction curves. Without a Rigidbody it makes
// no shape and says so; it takes no physic material (the kit's wheel material) and is never a
// trigger. Every change of a live wheel wakes its body. Main thread only.
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"

// The parameters of a tyre force function.
struct WheelFrictionCurve
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    bool operator==(const WheelFrictionCurve&) const = default;
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

class WheelCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(WheelCollider, Collider, 146, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Collider::Collider;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetForNewComponent() override;
    bool SupportsMaterial() const override { return false; }
    void CreateShape(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& out) override;
    void TransformChanged(int flags) override;
    void UpdateGlobalPose() override { UpdateGlobalPoseWithCenter(m_Center); }

    void SetCenter(const Vector3f& center);
    void SetRadius(float radius);
    void SetSuspensionDistance(float distance);
    void SetSuspensionSpring(const JointSpring& spring);
    void SetForwardFriction(const WheelFrictionCurve& curve);
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    void SetMass(float mass);

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    float GetMass() const { return m_Mass; }
    float GetScaledRadius() const;
    float GetScaledSuspensionDistance() const;

private:
    PhysicsKit::WheelDesc MakeWheel() const;
    void PushAndWake();

    Vector3f m_Center = Vector3f::zero;
    JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 0.0f;
    float m_SuspensionDistance = 0.0f;
    float m_Mass = 0.0f;
};

void RegisterClassCallbacks_WheelCollider();
