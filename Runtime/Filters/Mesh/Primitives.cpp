/*
 * Builds a primitive in steps: a game object with three components from a recipe table, then its
 * mesh, collider shape and material. Components are found by class name and changed through the
 * global hooks, so this code needs no mesh, physics or material headers.
 */
#include "Runtime/Filters/Mesh/Primitives.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"

namespace
{
PrimitiveHooks g_Hooks;

struct PrimitiveRecipe
{
    const char* name;
    const char* collider;
    const char* mesh;
};

// Indexed by PrimitiveType, so the rows must keep the enum's order.
const PrimitiveRecipe kRecipes[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},  {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},      {"Quad", "MeshCollider", "Quad.fbx"},
};

Quarn::Component* FindByClassName(Quarn::GameObject& go, const char* className, bool exact)
{
    // An unregistered class gives -1, which callers treat like an absent component.
    const int classID = Object::ClassIDForNameCStr(className);
    if (classID == -1)
        return nullptr;
    return exact ? go.FindComponentExact(classID) : go.FindComponentDerived(classID);
}
} // namespace

void SetPrimitiveHooks(const PrimitiveHooks& hooks) { g_Hooks = hooks; }
const PrimitiveHooks& GetPrimitiveHooks() { return g_Hooks; }

Quarn::GameObject* CreatePrimitive(unsigned type)
{
    // The type is unsigned, so a negative value converted to it is large and is refused here too.
    if (type > kPrimitiveQuad)
        return nullptr;
    const PrimitiveRecipe& recipe = kRecipes[type];
    Quarn::GameObject* go = CreateGameObjectWithComponents(recipe.name, {"MeshFilter", recipe.collider, "MeshRenderer"});

    if (Quarn::Component* filter = FindByClassName(*go, "MeshFilter", false))
        if (g_Hooks.findBuiltinMesh && g_Hooks.setSharedMesh)
            if (Object* mesh = g_Hooks.findBuiltinMesh(recipe.mesh))
                g_Hooks.setSharedMesh(*filter, mesh);

    if (type == kPrimitiveCapsule || type == kPrimitiveCylinder)
    {
        if (Quarn::Component* capsule = FindByClassName(*go, "CapsuleCollider", false))
            if (g_Hooks.setCapsuleColliderHeight)
                g_Hooks.setCapsuleColliderHeight(*capsule, 2.0f);
    }
    else if (type != kPrimitiveSphere)
    {
        // Cube, plane and quad have different collider classes, hence the lookup by their base
        // class. The mesh has already been assigned when the collider is reset.
        if (Quarn::Component* collider = FindByClassName(*go, "Collider", false))
            ResetObjectAndAwake(*collider);
    }

    if (Quarn::Component* renderer = FindByClassName(*go, "Renderer", false))
        if (g_Hooks.getDefaultDiffuseMaterial && g_Hooks.setMaterial)
            if (Object* material = g_Hooks.getDefaultDiffuseMaterial())
                g_Hooks.setMaterial(*renderer, 0, material);
    return go;
}
