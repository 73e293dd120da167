// The base of every 2D collider. It owns the collider's Box2D fixtures and decides when they
// are built and destroyed and which body carries them: the collider's own Rigidbody2D, one
// further up the Transform hierarchy, or the world's static ground body. Every fixture carries
// the material's friction and bounciness, density 1, the trigger flag as sensor and the
// collider as user data; subclasses only turn their parameters into shapes (`CreateShapes`).
// Fixtures exist only while the game object is active and the collider enabled. Main thread only.
#pragma once

#include "Platform/Box2DKit/Box2DKit.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class Rigidbody2D;
class PhysicsMaterial2D;

class Collider2D : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Collider2D, Behaviour, 53, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Collider2D(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~Collider2D() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    // Rebuilds the fixtures; `rigidbodyToIgnore` is passed over by the body look-up.
    virtual void CreateShapes(Rigidbody2D* rigidbodyToIgnore) = 0;

    void Cleanup();
    // The body the fixtures go to and the matrix from the collider's Transform space to that
    // body's space (rotation and translation only); sets the static flag.
    void FindAttachedBody(Rigidbody2D* rigidbodyToIgnore, b2Body*& body, Matrix4x4f& matrix);
    // Creates one fixture per shape (or one from `def`'s own shape without a list); false when
    // the collider is not active and enabled.
    bool FinalizeCreate(b2FixtureDef& def, b2Body* body, const std::vector<b2Shape*>* shapes = nullptr);
    void Recreate(Rigidbody2D* rigidbodyToIgnore);
    Rigidbody2D* GetRigidbody() const;
    bool OverlapPoint(const Vector2f& point) const;
    void TransformChanged(int flags);
    bool HasTransformChanged() const;
    void CacheTransform();

    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    bool IsStatic() const { return m_Static; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger) { m_IsTrigger = trigger; }
    void SetMaterial(PhysicsMaterial2D* material);
    bool ActiveAndEnabled() const;

protected:
    // The common start of CreateShapes: releases the fixtures; false when the game object is
    // missing or inactive.
    bool BeginCreate();
    // Lossy scale of the collider's Transform (x and y).
    Vector2f GetScale2D() const;

private:
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    bool m_Static = false;
    std::vector<b2Fixture*> m_Fixtures;
    int m_SensorFixtures = 0; // of m_Fixtures, counted in the module's sensor total
    Vector3f m_CachedPosition = Vector3f::zero;
    Quaternionf m_CachedRotation = Quaternionf::identity();
    bool m_CacheValid = false;
};

// A collider parameter point in body space: scaled, then through `matrix`.
inline b2Vec2 ToBodySpace(const Matrix4x4f& matrix, const Vector2f& point, const Vector2f& scale)
{
    const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x * scale.x, point.y * scale.y, 0.0f));
    return b2Vec2(p.x, p.y);
}

void RegisterClassCallbacks_Collider2D();
