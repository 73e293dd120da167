// The project's 2D physics settings (global manager slot 16): gravity, the default material,
// the solver iteration counts, whether queries see triggers and the 32x32 layer collision
// matrix. Its class start-up and clean-up create and destroy the 2D world. `PhysicsMaterial2D`
// is the asset giving fixtures their friction and bounciness. Out-of-range values are repaired
// silently; nothing here logs.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

class PhysicsMaterial2D : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject, 62, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using NamedObject::NamedObject;
    void CheckConsistency() override;
    void Reset() override;

    float friction = 0.4f;
    float bounciness = 0.0f;
};

class Physics2DSettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager, 19, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Physics2DSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    const Vector2f& GetGravity() const { return m_Gravity; }
    // Stores the gravity, hands it to the world and, when it is not zero, wakes every dynamic
    // body whose gravity scale is not 0.
    void SetGravity(const Vector2f& gravity);
    int GetVelocityIterations() const { return m_VelocityIterations; }
    int GetPositionIterations() const { return m_PositionIterations; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    void SetLayerCollisionMatrix(const std::vector<uint32_t>& matrix);
    PhysicsMaterial2D* GetDefaultMaterial() const { return m_DefaultMaterial.Resolve(); }
    void SetDefaultMaterial(PhysicsMaterial2D* material) { m_DefaultMaterial = material; }
    void SetIterations(int velocity, int position)
    {
        m_VelocityIterations = velocity;
        m_PositionIterations = position;
    }

private:
    Vector2f m_Gravity{0.0f, -9.81f};
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int m_VelocityIterations = 8;
    int m_PositionIterations = 3;
    bool m_RaycastsHitTriggers = true;
    std::vector<uint32_t> m_LayerCollisionMatrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);
};

void RegisterClassCallbacks_Physics2DSettings();
void RegisterClassCallbacks_PhysicsMaterial2D();
