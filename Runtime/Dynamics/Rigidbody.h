// Makes its game object a dynamic body: one kit actor to which the colliders on the object and
// below it attach their shapes. The actor lives in the main scene while the game object is
// active and in the never-simulated inactive scene otherwise, so the body keeps its state
// across deactivation. Moving the Transform moves the actor (a kinematic body gets it as its
// target); the physics manager writes simulated poses back. Main thread only.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Animator/RootMotionRecord.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"


class Rigidbody : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Rigidbody, Quarn::Component, 54, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    void Create(bool active);
    void ReleaseActor(bool recreateColliders);
    PhysicsKit::Actor* GetActor() const { return m_Actor; }

    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetUseGravity(bool useGravity);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetInterpolation(int mode);
    int GetInterpolation() const { return m_Interpolate; }
    bool GetKinematicTargetSet() const { return m_KinematicTargetSet != 0; }

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    Vector3f GetVelocity() const;
    Vector3f GetAngularVelocity() const;
    bool IsSleeping() const;
    void SetVelocity(const Vector3f& v);
    void SetAngularVelocity(const Vector3f& w);
    void AddForce(const Vector3f& f, int mode);
    void AddRelativeForce(const Vector3f& f, int mode);
    void AddTorque(const Vector3f& t, int mode);
    void AddRelativeTorque(const Vector3f& t, int mode);
    void SetPosition(const Vector3f& p);
    void SetRotation(const Quaternionf& q);
    void SetPoseFromTransform();
    void UpdateMassDistribution();

    void TransformChanged(int flags);
    void AnimatorMove(RootMotionRecord& record);
    void UpdateInterpolationEntry();
    void UpdateDepthOrder();
    InterpolationEntry* GetInterpolationEntry() const { return m_InterpolationEntry; }
    DepthLink& GetDepthLink() { return m_DepthLink; }

private:
    DepthLink m_DepthLink;
    PhysicsKit::Actor* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InMainScene = false;
    bool m_AutomaticMassDistribution = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    int m_AppliedCollisionDetection = 0;
    uint8_t m_Interpolate = 0;
    int m_KinematicTargetSet = 0;
    InterpolationEntry* m_InterpolationEntry = nullptr;
};

void RegisterClassCallbacks_Rigidbody();
