// Draws one terrain's trees for one camera (the terrain manager keeps one per terrain and
// camera). Near trees are their prefab meshes: each instance has ready-made renderers, one per
// submesh, that culling picks up through the terrain manager, and every frame they get the
// shader properties for wind bending, colour, scale and the squash that flattens them toward
// the billboard range. Farther trees, up to the tree distance, are camera-facing quads
// textured from the terrain's billboard atlas: whole far clusters as cached meshes whose quads
// are sorted back to front per camera sector, and the trees of the cross-fade band as one mesh
// rebuilt every frame. A two-way spatial split of the instances (TreeCluster) decides which is
// which. Up to four directional lights reach the tree shaders as global properties. Main
// thread only.
#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/ForwardBlockAllocator.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <memory>
#include <vector>

class Camera;
class Light;
class Material;
class Mesh;
class TerrainTreeData;
class TreeBillboardAtlas;
class TreeDrawer;
struct Plane;

// An instance renderer: a mesh renderer of one submesh of a tree's prefab mesh, made once per
// rebuild in the drawer's block allocator (never freed one by one).
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer
{
public:
    void SetLayer(int layer) { m_Layer = uint32_t(layer) < 32 ? layer : 0; }
    void Destroy() override {}
};

struct TreeCluster
{
    std::vector<int> instances;
    AABB bounds;
    Mesh* billboardMesh = nullptr; // owned
    int sortedSector = -1;
    int currentSector = 0;
    int state = 0; // 0 no mesh, 1 in use this frame, -1 in use last frame only
    Vector3f planeNormal{0, 0, 0};
    float planeDistance = 0.0f;
    std::vector<int> prototypes;
    std::unique_ptr<TreeCluster> children[2];

    TreeCluster() = default;
    ~TreeCluster();
    TreeCluster(const TreeCluster&) = delete;
    TreeCluster& operator=(const TreeCluster&) = delete;
    bool IsLeaf() const { return !children[0]; }
    void Build(const TreeDrawer& drawer, int leafSize);
};

class TreeDrawer
{
public:
    static constexpr int kLeafSize = 500;

    TreeDrawer(TerrainTreeData* trees, const Vector3f& position, int lightmapIndex);
    ~TreeDrawer();
    TreeDrawer(const TreeDrawer&) = delete;
    TreeDrawer& operator=(const TreeDrawer&) = delete;

    void Rebuild(int leafSize);
    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance, float crossFadeLength,
                int layer);
    // Appends the mesh trees' renderer records and world bounds of the last Render.
    void CollectCullingBounds(dynamic_array<RendererNode>& records, dynamic_array<AABB>& bounds) const;
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    // The world position of instance i and the world box of its prototype's mesh there.
    Vector3f GetWorldPosition(int instance) const;
    AABB GetTreeBounds(int instance) const;
    TerrainTreeData* GetTreeData() const { return m_TreeData; }
    TreeCluster* GetClusters() const { return m_Clusters.get(); }
    TreeBillboardAtlas* GetAtlas() const { return m_Atlas.get(); }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    const std::vector<int>& GetMeshTrees() const { return m_MeshTrees; }
    const std::vector<TreeCluster*>& GetLeavesInUse() const { return m_LeavesInUse; }
    Mesh* GetCrossFadeMesh() const { return m_CrossFadeMesh; }
    TreeMeshIntermediateRenderer* GetInstanceRenderer(int instance, int submesh) const;
    // The squash of a mesh tree at the squared horizontal distance (1 inside the billboard
    // distance, 0 at its end plus the cross-fade length).
    float GetSquash(float distanceSquared) const;
    float GetTreeDistanceSquared() const { return m_TreeDistanceSqr; }
    float GetBillboardDistanceSquared() const { return m_BillboardDistanceSqr; }
    float GetCrossFadeEndSquared() const { return m_CrossFadeEndSqr; }

    // Writes the billboard quads of the listed instances into the mesh (with their triangles
    // when `withIndices`).
    void FillBillboardMesh(Mesh& mesh, const std::vector<int>& instances, bool withIndices) const;

private:
    struct InstanceRange
    {
        int first = -1;
        int count = 0;
    };

    void CreateInstanceRenderers(int instance);
    void DestroyInstanceRenderers();
    void CollectVisibleTrees(TreeCluster& cluster, const Vector3f& camera, const Plane* planes, std::vector<int>& crossFade);
    void UseClusterMesh(TreeCluster& leaf);
    void SortLeaf(TreeCluster& leaf, const Vector3f& camera);
    void SetBillboardProperties(Camera& camera);
    void DrawBillboardMesh(Mesh& mesh, int layer, Camera& camera);
    void UpdateMeshTrees(Camera& camera, int layer);

    MaterialPropertyBlock m_PropertyBlock;
    TerrainTreeData* m_TreeData = nullptr;
    Material* m_BillboardMaterial = nullptr; // owned
    Vector3f m_TerrainSize{0, 0, 0};
    Vector3f m_Position{0, 0, 0};
    std::unique_ptr<TreeCluster> m_Clusters;
    float m_TreeDistanceSqr = 0, m_BillboardDistanceSqr = 0, m_CrossFadeLength = 0, m_CrossFadeEndSqr = 0;
    float m_BillboardDistance = 0;
    int m_LightmapIndex = -1;
    Mesh* m_CrossFadeMesh = nullptr; // owned
    std::vector<int> m_MeshTrees;
    std::vector<TreeCluster*> m_LeavesInUse;
    std::unique_ptr<TreeBillboardAtlas> m_Atlas;
    ForwardBlockAllocator m_RendererAllocator{8192, kMemTerrain};
    std::vector<TreeMeshIntermediateRenderer*> m_Renderers;
    dynamic_array<RendererNode> m_Records{kMemTerrain};
    dynamic_array<AABB> m_RendererBounds{kMemTerrain};
    std::vector<InstanceRange> m_Ranges;
};
