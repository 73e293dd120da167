/*
 * Keeps a serialized set of surface values and mirrors it into a kit material of the main scene.
 * AwakeAfterLoad is the step that pushes the values: setters and Reset change only the fields.
 * m_MaterialIndex ties the two together: above 0 it names a kit material of this object's own, 0
 * stands for the scene's default, and -1 means none.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>

PhysicMaterial::~PhysicMaterial() { ReleaseMainThreadResources(); }

template <typename TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(dynamicFriction, "dynamicFriction");
        transfer.Transfer(staticFriction, "staticFriction");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(frictionCombine, "frictionCombine");
        transfer.Transfer(bounceCombine, "bounceCombine");
        transfer.Transfer(frictionDirection2, "frictionDirection2");
        transfer.Transfer(dynamicFriction2, "dynamicFriction2");
        transfer.Transfer(staticFriction2, "staticFriction2");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

bool PhysicMaterial::ReleaseMainThreadResources()
{
    // Index 0 is the scene's default, shared by others, so it is not released. Setting -1
    // afterwards makes a second call, such as the destructor's, do nothing.
    if (m_MaterialIndex > 0)
        if (PhysicsKit::Scene* scene = GetPhysicsScene())
            scene->ReleaseMaterial(uint32_t(m_MaterialIndex));
    m_MaterialIndex = -1;
    return true;
}

void PhysicMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (!scene)
        return;
    PhysicsKit::MaterialDesc desc;
    desc.dynamicFriction = dynamicFriction;
    desc.staticFriction = staticFriction;
    // Kept within 0 to 1: a bounciness of 1.5 gives 1 and -0.2 gives 0. The friction values go
    // through unchanged.
    desc.restitution = bounciness < 0.0f ? 0.0f : std::min(bounciness, 1.0f);
    desc.dynamicFriction2 = dynamicFriction2;
    desc.staticFriction2 = staticFriction2;
    desc.frictionCombine = frictionCombine;
    desc.restitutionCombine = bounceCombine;
    const float length = Magnitude(frictionDirection2);
    // A direction too short to trust turns the second friction direction off, which also keeps the
    // division below away from zero. A direction of (0, 0, 2) becomes (0, 0, 1).
    if (length < 0.1f)
    {
        desc.direction = PhysicsKit::Vec3{};
        desc.flags &= ~1u;
    }
    else
    {
        desc.direction = ToKit(frictionDirection2 / length);
        desc.flags |= 1u;
    }
    // Updating in place keeps the index, so shapes that already use it take the new values.
    if (m_MaterialIndex > 0)
        scene->SetMaterial(uint32_t(m_MaterialIndex), desc);
    else
    {
        const uint32_t index = scene->CreateMaterial(desc);
        // 0xFFFF is the kit's answer for no material; the object then falls back to the default at
        // index 0.
        m_MaterialIndex = index == 0xFFFF ? 0 : int(index);
    }
    // Material 0 is a copy, so it has to be refreshed when its source changes.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager && manager->GetDefaultMaterial() == this)
        CopyToDefaultMaterial();
}

void PhysicMaterial::CopyToDefaultMaterial()
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    PhysicsKit::MaterialDesc desc;
    // Copying the kit's description rather than the fields carries over the clamped and normalized
    // values. Without a kit material of its own, material 0 stays as it is.
    if (scene && m_MaterialIndex > 0 && scene->GetMaterial(uint32_t(m_MaterialIndex), desc))
        scene->SetMaterial(0, desc);
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    frictionDirection2 = Vector3f::zero;
    frictionCombine = bounceCombine = 0;
    dynamicFriction = staticFriction = 0.4f;
    bounciness = dynamicFriction2 = staticFriction2 = 0.0f;
}

void RegisterClassCallbacks_PhysicMaterial()
{
    RegisterClassCallbacks(
        PhysicMaterial::kClassID, &RegisterObjectClass<PhysicMaterial>,
        [] { RegisterFieldRename("PhysicMaterial", "bouncyness", "bounciness"); }, nullptr, [] {});
}
