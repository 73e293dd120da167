// Surface friction and bounciness: each awake material owns one kit material in the main scene,
// whose index colliders hand to their shapes. The project's default material is copied into
// the scene's material 0, which shapes without a material use.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"

class PhysicMaterial : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject, 134, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using NamedObject::NamedObject;
    ~PhysicMaterial() override;

    bool ReleaseMainThreadResources() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CopyToDefaultMaterial();

    int GetMaterialIndex() const { return m_MaterialIndex; }
    // Forgets the kit material (the scene that held it is gone) or takes a new one.
    void SetKitMaterial(int index) { m_MaterialIndex = index; }
    float GetBounciness() const { return bounciness; }
    void SetBounciness(float value) { bounciness = value; }
    void SetDynamicFriction(float value) { dynamicFriction = value; }
    void SetStaticFriction(float value) { staticFriction = value; }
    void SetFrictionDirection2(const Vector3f& direction) { frictionDirection2 = direction; }
    void SetCombineModes(int friction, int bounce)
    {
        frictionCombine = friction;
        bounceCombine = bounce;
    }

private:
    Vector3f frictionDirection2 = Vector3f::zero;
    int frictionCombine = 0;
    int bounceCombine = 0;
    float dynamicFriction = 0.4f;
    float staticFriction = 0.4f;
    float bounciness = 0.0f;
    float dynamicFriction2 = 0.0f;
    float staticFriction2 = 0.0f;
    int m_MaterialIndex = -1;
};

void RegisterClassCallbacks_PhysicMaterial();
