// A collider that stands for a ray of a given length: a very thin swept capsule from its centre
// half its length down the collider's local y, turned half a turn about x. It never changes its
// body's mass distribution. Main thread only.
#pragma once

#include "Runtime/Dynamics/Collider.h"

class RaycastCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(RaycastCollider, Collider, 140, false)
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
    bool RedistributesMass() const override { return false; }

    void SetLength(float length);
    void SetCenter(const Vector3f& center);
    float GetLength() const { return m_Length; }
    const Vector3f& GetCenter() const { return m_Center; }
    float GetScaledLength() const;
    // The shape's world pose: the transformed point half the (unscaled) length below the
    // centre, the world rotation turned half a turn about x.
    void GetShapePose(Vector3f& position, Quaternionf& rotation) const;

private:
    Vector3f m_Center = Vector3f::zero;
    float m_Length = 0.0f;
};

void RegisterClassCallbacks_RaycastCollider();
