// Makes its game object a simulated 2D body: one Box2D body in the 2D world, carrying the
// component's mass (whatever its fixtures' areas), drag, gravity scale, kinematic, fixed-angle,
// sleeping and continuous settings. The 2D manager copies the body to the Transform after each
// fixed step; a Transform moved by other code teleports the body and suspends its
// interpolation until the next fixed step. Colliders on the object or below it put their
// fixtures on this body; 2D joints tie it. The body exists while the game object is active.
// Main thread only.
#pragma once

#include "Platform/Box2DKit/Box2DKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Transform;

struct Rigidbody2DInterpolationInfo;
struct RootMotionRecord;

class Rigidbody2D : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Rigidbody2D, Quarn::Component, 50, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Rigidbody2D(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ~Rigidbody2D() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;

    b2Body* CreateBody();
    b2Body* GetBody() const { return m_Body; }
    // The Transform the body writes back to, looked up when the body was made (a game object
    // keeps its Transform as long as its components live).
    Transform* GetBodyTransform() const { return m_BodyTransform; }
    void Cleanup();
    void UpdateMass();
    void UpdateInterpolationInfo();
    Rigidbody2DInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }

    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetGravityScale(float scale);
    float GetGravityScale() const { return m_GravityScale; }
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetFixedAngle(bool fixed);
    void SetSleepingMode(uint8_t mode);
    uint8_t GetInterpolate() const { return m_Interpolate; }
    void SetInterpolate(uint8_t mode) { m_Interpolate = mode; }
    void SetLinearDrag(float drag) { m_LinearDrag = drag; }
    void SetCollisionDetection(uint8_t mode) { m_CollisionDetection = mode; }
    void AddForce(const Vector2f& force);
    void RecreateColliders();
    void RecreateJoints();

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    Vector2f GetVelocity() const;
    float GetAngularVelocity() const;
    bool IsSleeping() const;
    // The Transform's world x, y and its Z Euler angle in radians.
    void GetTransformPose(Vector2f& position, float& angle) const;

    void TransformChanged(int flags);
    void OnAnimatorMoveBuiltin(RootMotionRecord& record);

private:
    b2Body* m_Body = nullptr;
    Transform* m_BodyTransform = nullptr;
    Rigidbody2DInterpolationInfo* m_InterpolationInfo = nullptr;
    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_FixedAngle = false;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;
};

// The first Rigidbody2D of the game object (unless it is `ignore` or its object is inactive),
// else of the nearest ancestor that has one; it need not have a body.
Rigidbody2D* FindRigidbody2DInParents(Quarn::GameObject& go, Rigidbody2D* ignore);

void RegisterClassCallbacks_Rigidbody2D();
