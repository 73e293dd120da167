/*
 * Turns each tree prototype's prefab into the record that tree drawing reads. RebuildPrototypeData
 * makes one record per prototype and runs Setup on it, which checks the prefab's mesh, renderer
 * and materials, then fills the per-material lists through SetupMaterial and the sizes through
 * SetBounds. A prefab that fails a check is logged and leaves its material lists empty, for which
 * the drawer creates no mesh renderers. A record owns its material copies and destroys them with
 * itself.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
void DestroyAll(std::vector<Material*>& materials)
{
    for (Material*& m : materials)
        if (m)
        {
            DestroySingleObject(m);
            m = nullptr;
        }
}

} // namespace

TreePrototypeRenderData::~TreePrototypeRenderData()
{
    DestroyAll(materials);
    DestroyAll(billboardMaterials);
}

// The width is 1.9 times the box's farthest reach from the pivot in x or z, so an off-centre mesh
// gets a wider billboard. With centre (0, 4, 0) and extent (2, 5, 3): height 10, top 9, width 5.7,
// aspect 0.57.
void TreePrototypeRenderData::SetBounds(const AABB& bounds)
{
    meshBounds = bounds;
    const Vector3f mn = bounds.m_Center - bounds.m_Extent, mx = bounds.m_Center + bounds.m_Extent;
    height = 2.0f * bounds.m_Extent.y;
    top = mx.y;
    billboardWidth = 1.9f * std::max({std::fabs(mn.x), std::fabs(mx.x), std::fabs(mn.z), std::fabs(mx.z)});
    aspect = billboardWidth / height;
}

// Returns false only when no "BillboardShader" dependency is found; both copies are in place by
// then, so the caller can warn and go on. An index out of range or a null material changes nothing
// and counts as success.
bool TreePrototypeRenderData::SetupMaterial(int index, Material* material)
{
    if (index < 0 || size_t(index) >= materials.size() || !material)
        return true;
    static const Chromaton::FastPropertyName color = Chromaton::PropertyName("_Color"), cutoff = Chromaton::PropertyName("_Cutoff");
    colors[size_t(index)] = material->HasProperty(color) ? material->GetColor(color) : ColorRGBAf(1, 1, 1, 1);
    // A cutoff of 0 gives +infinity, as the division does.
    inverseCutoffs[size_t(index)] = material->HasProperty(cutoff) ? 0.5f / material->GetFloat(cutoff) : 1.0f;
    // The slot owns its copy, so a second call for the same index must destroy the old one before
    // overwriting it.
    if (materials[size_t(index)])
        DestroySingleObject(materials[size_t(index)]);
    materials[size_t(index)] = Material::CreateCopy(*material, 13);
    if (billboardMaterials[size_t(index)])
        DestroySingleObject(billboardMaterials[size_t(index)]);
    // A separate copy, because its shader is swapped below while the mesh copy keeps the prefab's
    // shader.
    Material* billboard = Material::CreateCopy(*material, 13);
    billboardMaterials[size_t(index)] = billboard;
    Shader* shader = billboard->GetShader();
    Shader* billboardShader = shader ? shader->GetDependency("BillboardShader") : nullptr;
    if (!billboardShader)
        return false;
    billboard->SetShader(billboardShader);
    return true;
}

void TreePrototypeRenderData::Setup(const TreePrototype& prototype, float bend, TerrainData* terrainData)
{
    prefab = prototype.prefab;
    Quarn::GameObject* go = prefab.Resolve();
    if (!go)
    {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the %s asset in a scene and "
                      "make it reference only tree prefabs that exist.",
                      terrainData ? terrainData->GetName() : "");
        ErrorStringInstanceID(text, terrainData ? terrainData->GetInstanceID() : 0);
        return;
    }
    const std::string name = go->GetName();
    auto* filter = static_cast<MeshFilter*>(go->FindComponentDerived(MeshFilter::kClassID));
    auto* renderer = static_cast<Renderer*>(go->FindComponentDerived(Renderer::kClassID));
    Mesh* sharedMesh = filter ? filter->GetSharedMesh().Resolve() : nullptr;
    if (!filter || !sharedMesh || !renderer)
    {
        WarningStringInstanceID(("The tree " + name + " couldn't be instanced because the prefab contains no valid mesh renderer").c_str(),
                                go->GetInstanceID());
        return;
    }
    mesh = filter->GetSharedMesh();
    const int count = renderer->GetMaterialCount();
    // All materials are checked before the lists are sized, so a fresh record's lists end up
    // either empty or with one entry per material.
    for (int j = 0; j < count; ++j)
        if (!renderer->GetMaterial(j).Resolve())
        {
            WarningStringInstanceID(("The tree " + name + " couldn't be instanced because one of the materials is missing").c_str(),
                                    go->GetInstanceID());
            return;
        }
    inverseCutoffs.assign(size_t(count), 1.0f);
    materials.assign(size_t(count), nullptr);
    colors.assign(size_t(count), ColorRGBAf(1, 1, 1, 1));
    billboardMaterials.assign(size_t(count), nullptr);
    for (int j = 0; j < count; ++j)
        if (!SetupMaterial(j, renderer->GetMaterial(j).Resolve()))
            WarningStringInstanceID(("The tree " + name +
                                     " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work correctly.")
                                        .c_str(),
                                    go->GetInstanceID());
    SetBounds(sharedMesh->GetBounds());
    bendFactor = bend;
}

void TerrainTreeData::RebuildPrototypeData()
{
    // Destroys the old records with their material copies; pointers taken from GetRenderData are
    // invalid from here on.
    m_RenderData.clear();
    for (const TreePrototype& prototype : m_Prototypes)
    {
        // Added even if Setup then fails: a tree finds its record by prototype index, so no
        // prototype may be skipped.
        m_RenderData.push_back(std::make_unique<TreePrototypeRenderData>());
        m_RenderData.back()->Setup(prototype, prototype.bendFactor, m_Owner);
    }
    if (m_Owner)
        m_Owner->NotifyUsers(8);
}
