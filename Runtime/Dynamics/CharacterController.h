// A walking character: an upright capsule collider moved by displacements through the kit's
// character controller, sliding along, stepping over and stopping at other colliders instead of
// being pushed by the solver. The kit controller's kinematic actor holds the capsule, which is
// the Collider's shape (its user data is this component). Moves come from root motion
// ("OnAnimatorMoveBuiltin") or a direct `Move`; every collider met is told to the game object as
// "OnControllerColliderHit" with a managed ControllerColliderHit, with immediate destruction
// held off for the dispatch. A refused descriptor (negative skin width or step offset) leaves
// the component without a controller or shape: its moves return 0. Main thread only.
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"

#include <vector>

// One collider met during a move.
struct ControllerHitRecord
{
    Collider* collider = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
};

class CharacterController : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(CharacterController, Collider, 143, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    CharacterController(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) {}
    ~CharacterController() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetForNewComponent() override;
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() override;
    void CreateShape(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int flags) override;
    bool SupportsMaterial() const override { return false; }

    // Moves by the displacement; the collision flags (1 sides, 2 above, 4 below), 0 without a
    // kit controller.
    uint32_t Move(const Vector3f& displacement);
    void SetRadius(float radius);
    void SetHeight(float height);
    // The capsule's radius and cylinder height in world units: the lossy scale's larger
    // horizontal factor scales the radius, its y the full height; never below 1e-5.
    void GetScaledRadiusAndHeight(float& radius, float& height) const;
    void OnAnimatorMoveBuiltin(RootMotionRecord& record);

    PhysicsKit::Controller* GetController() const { return m_Controller; }
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    void SetDetectCollisions(bool detect) { m_DetectCollisions = detect; }
    float GetFallSpeed() const { return m_FallSpeed; }
    void SetFallSpeed(float speed) { m_FallSpeed = speed; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }

    // The process-wide controller manager, made and released with the physics scenes.
    static void InitializeControllerManager();
    static void CleanupControllerManager();
    static PhysicsKit::ControllerManager* GetControllerManager();

private:
    void ApplyRadiusAndHeight();

    PhysicsKit::Controller* m_Controller = nullptr;
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center = Vector3f::zero;
    bool m_DetectCollisions = true;
    float m_FallSpeed = 0.0f;
    Vector3f m_Velocity = Vector3f::zero;
    uint32_t m_CollisionFlags = 0;
};

// The managed ControllerColliderHit (a MonoObject*) of a record met by the controller; null
// when the scripting runtime lacks the class.
void* ConvertControllerHitToScripting(CharacterController& controller, const ControllerHitRecord& record);

void RegisterClassCallbacks_CharacterController();
