// Ready-made game objects: sphere, capsule, cylinder, cube, plane and quad, each with a
// built-in mesh, a matching collider, a mesh renderer and the default diffuse material.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"

enum PrimitiveType : unsigned
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
};

// What primitives need of meshes, physics and materials; those subsystems install them.
// A missing hook skips its step (no mesh, no height, no material).
struct PrimitiveHooks
{
    // A mesh of the built-in resources by name.
    Object* (*findBuiltinMesh)(const char* name) = nullptr;
    void (*setSharedMesh)(Quarn::Component& meshFilter, Object* mesh) = nullptr;
    // The physics module's capsule-height operation.
    void (*setCapsuleColliderHeight)(Quarn::Component& capsuleCollider, float height) = nullptr;
    Object* (*getDefaultDiffuseMaterial)() = nullptr;
    void (*setMaterial)(Quarn::Component& renderer, int index, Object* material) = nullptr;
};
void SetPrimitiveHooks(const PrimitiveHooks& hooks);
const PrimitiveHooks& GetPrimitiveHooks();

// The new game object, or null (creating nothing) for a type above 5.
Quarn::GameObject* CreatePrimitive(unsigned type);
