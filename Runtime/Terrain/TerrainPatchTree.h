// Draws a terrain's heightmap for one camera: a quad tree of 17 x 17-vertex patches whose level
// of detail follows each node's stored error seen from the camera, forced so that drawn
// neighbours (across neighbouring terrains too) differ by at most one level, each drawn patch
// a triangle strip from a cache of 16 (one per edge mask) whose reduced edges stitch to a
// coarser neighbour. Drawn patches become per-frame renderers, one per material pass; their
// vertex buffers are filled lazily and recycled. A heightmap that cannot be cut into patches
// (see Heightmap::CanDrawPatches) draws nothing. Main thread only.
#pragma once

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Terrain/Heightmap.h"

#include <memory>
#include <vector>

class Camera;
class Material;
class SplatMaterialSet;
class TerrainPatchTree;
class VBO;

// The cached strip for an edge mask (mask & 15): bit k set keeps edge k (0 -X, 1 +X, 2 +Z,
// 3 -Z) at full resolution. Null with count 0 when the triangles form no single strip.
const uint16_t* GetPatchIndexStrip(int edgeMask, int& count);
// The triangle list of an edge mask, three indices per triangle, vertex (i, j) = 17 i + j.
void BuildPatchTriangles(int edgeMask, std::vector<uint32_t>& out);

struct PatchNode
{
    VBO* vertexBuffer = nullptr;
    SubMesh submesh;
    int32_t edgeMask = -1;
    float error = 1.0f;
    int32_t state = 0; // 0 inactive, 1 split, 2 drawn
    int32_t previousState = 0;
    int32_t x = 0, y = 0, level = 0;
    AABB worldBounds;
    uint8_t flags = 0; // bit 0 near (splat passes), bit 1 vertices dirty, bit 2 indices dirty
};

enum PatchNodeFlags : uint8_t
{
    kPatchNear = 1,
    kPatchVerticesDirty = 2,
    kPatchIndicesDirty = 4,
};

enum PatchNodeState
{
    kPatchInactive = 0,
    kPatchSplit = 1,
    kPatchDrawn = 2,
};

class QuadTreeNodeRenderer : public MeshIntermediateRenderer
{
public:
    void Render(int subsetIndex, const ShaderChannelBindings& channels) override;
    void Destroy() override;
    TerrainPatchTree* tree = nullptr;
    PatchNode* node = nullptr;
};

QuadTreeNodeRenderer* CreateQuadTreeNodeRenderer(const Matrix4x4f& matrix, const AABB& localBounds, Material* material, int layer,
                                                 bool castShadows, bool receiveShadows, Camera* camera);
size_t GetQuadTreeNodeRendererPoolUse();

class TerrainPatchTree : public HeightmapNeighbors
{
public:
    TerrainPatchTree(Quarn::GameObject* terrain, TerrainData* terrainData, const Vector3f& position, int lightmapIndex);
    ~TerrainPatchTree() override;
    TerrainPatchTree(const TerrainPatchTree&) = delete;
    TerrainPatchTree& operator=(const TerrainPatchTree&) = delete;

    void SelectLOD(Camera& camera, int maxLOD, float pixelError, float baseMapDistance);
    // The same from the camera's position, vertical field of view (degrees), near plane and
    // viewport height in pixels.
    void SelectLOD(const Vector3f& cameraPosition, float fieldOfView, float nearPlane, float viewportHeight, int maxLOD, float pixelError,
                   float baseMapDistance);
    // Left (-X), top (+Z), right (+X), bottom (-Z).
    void SetNeighbors(TerrainPatchTree* left, TerrainPatchTree* top, TerrainPatchTree* right, TerrainPatchTree* bottom);
    void LimitNeighborLOD() { if (PatchNode* root = GetRoot()) LimitNeighborLOD(*root); }
    void Render(Camera* camera, int layer, bool castShadows, Material* templateMaterial);
    void Rebuild();
    void RefreshErrors();
    void UnloadBuffers();
    void ReloadBuffers() {}
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }

    // HeightmapNeighbors: 0 -X, 1 +X, 2 -Z, 3 +Z.
    const Heightmap* GetNeighborHeightmap(int side) const override;

    // Node lookup across neighbouring trees; sets `owner` to the tree holding the node.
    static PatchNode* FindNode(TerrainPatchTree* tree, int x, int y, int level, TerrainPatchTree** owner = nullptr);
    int GetEdgeMask(const PatchNode& node);
    PatchNode* GetRoot() { return m_Nodes.empty() ? nullptr : &m_Nodes.back(); }
    std::vector<PatchNode>& GetNodes() { return m_Nodes; }
    PatchNode* GetNode(int x, int y, int level);
    int GetLevels() const { return m_Levels; }
    int GetFinestLevel() const { return m_FinestLevel; }
    float GetLODFactor() const { return m_LODFactor; }
    TerrainData* GetTerrainData() const;
    SplatMaterialSet* GetSplatMaterials() { return m_SplatMaterials.get(); }
    int GetPassCount() const { return m_PassCount; }
    size_t GetFreeBufferCount() const { return m_FreeBuffers.size(); }

    VBO* AcquireBuffer();
    void ReturnBuffer(PatchNode& node);

private:
    void BuildNodes();
    void SelectNodeLOD(PatchNode& node);
    void DeactivateDescendants(PatchNode& node);
    void LimitNeighborLOD(PatchNode& node);
    static void ForceSplit(TerrainPatchTree& tree, PatchNode& parent);
    void UpdateNode(PatchNode& node);
    void ReleaseDescendants(PatchNode& node);
    void DrawNode(PatchNode& node);
    void MarkNear(PatchNode& node);

    TerrainPatchTree* m_Neighbors[4] = {}; // +Z, +X, -Z, -X
    std::vector<PatchNode> m_Nodes;
    int m_Levels = 0;
    std::unique_ptr<SplatMaterialSet> m_SplatMaterials;
    Vector3f m_Position;
    bool m_CastShadows = false;
    Vector3f m_CameraPosition;
    int m_FinestLevel = 0;
    float m_LODFactor = 0.0f;
    float m_BaseMapDistanceSqr = 0.0f;
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    Material* m_BaseMapMaterial = nullptr;
    int m_PassCount = 0;
    Material** m_PassMaterials = nullptr;
    PPtr<TerrainData> m_TerrainData;
    int m_LightmapIndex = -1;
    std::vector<VBO*> m_FreeBuffers;
};
