// A collision shape of a game object in the main physics scene. A collider joins the actor of
// the nearest active Rigidbody on its game object or above it (several colliders under one
// body make one compound body); without one it makes a static actor holding only its shape.
// The shape exists only while the game object is active and the collider enabled. The kit
// shape's user data is the Collider; the attached Rigidbody is read back from the shape's actor.
// Main thread only.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Rigidbody;
class Transform;
class PhysicMaterial;

// Colliders mark a change they ask for themselves with this bit of the transform flags.
constexpr int kColliderOwnChange = int(0x80000000u);

class Collider : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(Collider, Quarn::Component, 56, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Collider(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ~Collider() override;

    // The operations colliders add, in slot order.
    virtual void SetEnabled(bool enabled);
    virtual bool SupportsMaterial() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual AABB GetBounds();
    virtual void CreateShape(Rigidbody* ignoreRigidbody) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void Recreate();
    virtual bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& out);
    virtual void TransformChanged(int flags);
    virtual void UpdateGlobalPose();
    virtual bool HasCCDSkeleton() const { return false; }
    // Whether adding the shape to a body redistributes the body's mass (triggers never do).
    virtual bool RedistributesMass() const { return true; }

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    bool GetEnabled() const { return m_Enabled; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    Rigidbody* GetRigidbody() const;
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignore) const;
    uint16_t GetMaterialIndex() const;
    int GetMaterialInstanceID() const { return m_Material.GetInstanceID(); }
    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    PhysicsKit::Shape* CreateShapeIfNeeded();
    void CreateShapeIgnoringRigidbody(Rigidbody* ignore);
    void UpdateRigidbodyMass();
    void UpdateCCDSkeleton();
    void UpdateLayer();
    bool GetRelativePoseWithCenter(Transform& colliderTransform, Transform& bodyTransform, const Vector3f& center, PhysicsKit::Pose& out);
    void UpdateGlobalPoseWithCenter(const Vector3f& center);

protected:
    // Completes the subclass's descriptor and creates the shape.
    void FinalizeCreate(PhysicsKit::ShapeDesc& desc, bool useMaterial, Rigidbody* ignoreRigidbody);
    // The center pattern of the primitives' transform changes.
    void TransformChangedWithCenter(int flags, const Vector3f& center);
    bool ActiveAndEnabled() const;

    PPtr<PhysicMaterial> m_Material;
    PhysicsKit::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

// The pose of `pose` seen from the frame of (position, rotation), without scale; false (and the
// message "Invalid parameter because it was infinity or nan.") when the result is not finite.
bool RelativePose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const Vector3f& position, const Quaternionf& rotation,
                  PhysicsKit::Pose& out);

void RegisterColliderClass();

struct ContactRecord;
// The managed Collision (a MonoObject*) that the side named by the record's swapped flag
// receives with a collision message; null when the scripting runtime lacks the classes.
void* ConvertCollisionToScripting(ContactRecord& record);
void RegisterClassCallbacks_Collider();
