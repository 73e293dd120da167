// The tree part of a terrain: tree prototypes (prefabs), placed instances, and the run-time
// record of each prototype (mesh, material copies, billboard materials, colours, cutoffs and
// billboard size) that tree drawing uses. Unusable prefabs are reported and leave their record
// empty; the others are set up all the same. Main thread only.
#pragma once

#include "Runtime/Terrain/TerrainStructs.h"

#include <memory>
#include <vector>

class TerrainData;
class Material;
class Mesh;

struct TreePrototypeRenderData
{
    PPtr<Quarn::GameObject> prefab;
    PPtr<Mesh> mesh;
    std::vector<float> inverseCutoffs;
    std::vector<Material*> materials;       // copies, owned
    std::vector<ColorRGBAf> colors;
    std::vector<Material*> billboardMaterials; // copies with the "BillboardShader" dependency, owned
    float height = 1.0f;
    float top = 1.0f;
    float billboardWidth = 1.0f;
    float aspect = 1.0f;
    AABB meshBounds;
    float bendFactor = 0.0f;

    TreePrototypeRenderData() = default;
    TreePrototypeRenderData(const TreePrototypeRenderData&) = delete;
    TreePrototypeRenderData& operator=(const TreePrototypeRenderData&) = delete;
    ~TreePrototypeRenderData();
    void Setup(const TreePrototype& prototype, float bend, TerrainData* terrainData);
    bool SetupMaterial(int index, Material* material);
    // Sets up from the mesh bounds (min, max): height, top, billboard width and aspect.
    void SetBounds(const AABB& bounds);
};

class TerrainTreeData
{
public:
    explicit TerrainTreeData(TerrainData* owner) : m_Owner(owner) {}
    TerrainData* GetOwner() const { return m_Owner; }

    dynamic_array<TreeInstance>& GetInstances() { return m_Instances; }
    const dynamic_array<TreeInstance>& GetInstances() const { return m_Instances; }
    dynamic_array<TreePrototype>& GetPrototypes() { return m_Prototypes; }
    const dynamic_array<TreePrototype>& GetPrototypes() const { return m_Prototypes; }
    // Rebuilds every prototype's record, then tells the owner's users (8).
    void RebuildPrototypeData();
    void ReleasePrototypeData() { m_RenderData.clear(); }
    const std::vector<std::unique_ptr<TreePrototypeRenderData>>& GetRenderData() const { return m_RenderData; }

private:
    TerrainData* m_Owner;
    dynamic_array<TreeInstance> m_Instances{kMemTerrain};
    dynamic_array<TreePrototype> m_Prototypes{kMemTerrain};
    std::vector<std::unique_ptr<TreePrototypeRenderData>> m_RenderData;
};
