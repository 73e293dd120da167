// Box, sphere and capsule colliders: a shape size and a center in the collider's own space,
// scaled by the transform's lossy world scale into the kit's dimensions. Size setters resize
// the live shape; center setters move it within its actor.
#pragma once

#include "Runtime/Dynamics/Collider.h"

// An oriented box defined by full edge lengths and a center. Unlike the sphere and the capsule it
// does not override GetBounds, so the inherited version answers for it.
class BoxCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(BoxCollider, Collider, 65, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Collider::Collider;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetForNewComponent() override;
    void CreateShape(Rigidbody* ignoreRigidbody) override;
    // Call only while a shape exists; the implementation uses m_Shape without a test.
    void ScaleChanged() override;
    bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& out) override;
    void TransformChanged(int flags) override;
    void UpdateGlobalPose() override { UpdateGlobalPoseWithCenter(m_Center); }

    // Takes full edge lengths before scaling; the halving happens in GetScaledHalfExtents.
    void SetSize(const Vector3f& size);
    void SetCenter(const Vector3f& center);
    const Vector3f& GetSize() const { return m_Size; }
    const Vector3f& GetCenter() const { return m_Center; }
    Vector3f GetScaledHalfExtents() const;

private:
    Vector3f m_Center = Vector3f::zero;
    // Stays zero until a reset, a setter or loading fills it; Reset makes it a unit cube.
    Vector3f m_Size = Vector3f::zero;
};

// Stays round under uneven scale by following the largest scale axis, which also lets GetBounds
// ignore rotation.
class SphereCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(SphereCollider, Collider, 135, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Collider::Collider;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetForNewComponent() override;
    void CreateShape(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& out) override;
    void TransformChanged(int flags) override;
    void UpdateGlobalPose() override { UpdateGlobalPoseWithCenter(m_Center); }
    AABB GetBounds() override;

    void SetRadius(float radius);
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    const Vector3f& GetCenter() const { return m_Center; }
    // The radius sent to the kit, floored at 0.00001 so that a zero scale still gives a shape with
    // some size.
    float GetScaledRadius() const;

private:
    float m_Radius = 0.0f;
    Vector3f m_Center = Vector3f::zero;
};

// A cylinder with round caps along one local axis. The direction turns the shape, so this class
// builds its own poses in GetWorldPose rather than using the center-only helpers of the other two.
class CapsuleCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, 136, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using Collider::Collider;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetForNewComponent() override;
    void CreateShape(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& out) override;
    void TransformChanged(int flags) override;
    void UpdateGlobalPose() override;
    AABB GetBounds() override;

    void SetRadius(float radius);
    void SetHeight(float height);
    // Only stores the value; a live shape takes it up when its pose is next rebuilt.
    void SetDirection(int direction) { m_Direction = direction; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    int GetDirection() const { return m_Direction; }
    const Vector3f& GetCenter() const { return m_Center; }
    // The kit radius and the kit height (the cylinder between the cap centres).
    void GetScaledRadiusAndHeight(float& radius, float& height) const;
    // The world pose of the kit capsule, its own Y axis along the direction.
    PhysicsKit::Pose GetWorldPose() const;

private:
    float m_Radius = 0.0f;
    // Full length from cap to cap before scaling, unlike the kit height.
    float m_Height = 0.0f;
    // 0, 1 and 2 stand for X, Y and Z. The field starts at 0, while Reset chooses 1.
    int m_Direction = 0;
    Vector3f m_Center = Vector3f::zero;
};

void RegisterClassCallbacks_BoxCollider();
void RegisterClassCallbacks_SphereCollider();
void RegisterClassCallbacks_CapsuleCollider();
