// The terrain module's one object, reached by the core through ITerrainManager: the list of
// active terrains (records a terrain component or test support creates and adds), the per-camera
// terrain work before a camera culls (level of detail, stitching across neighbours, patches),
// one set of renderers per terrain and camera released when the camera stops using it for 100
// frames or the terrain moves, and the height-field, size and height queries for a terrain's
// data. Main thread only, except SampleTerrainHeight (see ITerrainManager).
#pragma once

#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Terrain/DetailPatchDrawer.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/TreeDrawer.h"
#include "Runtime/Utilities/LinkedList.h"

#include <memory>
#include <vector>

class Camera;
class Material;
class TerrainData;

struct TerrainCameraCache
{
    Camera* camera = nullptr;
    std::unique_ptr<TerrainPatchTree> patchTree;
    std::unique_ptr<TreeDrawer> treeDrawer;
    std::unique_ptr<DetailPatchDrawer> detailDrawer;
    int lastUsedFrame = 0;
};

enum TerrainDrawFlags
{
    kTerrainDrawHeightmap = 1,
    kTerrainDrawTrees = 2,
    kTerrainDrawDetails = 4,
};

enum TerrainDirtyFlags
{
    kTerrainDirtyEverything = 1,
    kTerrainDirtyTrees = 2,
    kTerrainDirtyErrors = 4,
};

// The run-time record of one terrain. The component that shows a terrain owns it: it fills
// the settings, keeps draw and dirty flags, sets the neighbours, adds and removes it.
class ActiveTerrain
{
public:
    ActiveTerrain(Quarn::GameObject* gameObject, TerrainData* data);
    ~ActiveTerrain();

    PPtr<TerrainData> terrainData;
    Vector3f lastPosition{0.0f, 0.0f, 0.0f};
    Quarn::GameObject* gameObject = nullptr;
    float pixelError = 5.0f;
    int maxLOD = 0;
    float baseMapDistance = 1000.0f;
    int lightmapIndex = -1;
    float treeDistance = 5000.0f;
    float billboardDistance = 50.0f;
    float crossFadeLength = 5.0f;
    float detailDistance = 80.0f;
    float detailDensity = 1.0f;
    uint8_t castShadows = 1;
    uint8_t drawTreesAndDetails = 1;
    PPtr<Material> templateMaterial;
    ActiveTerrain* neighbors[4] = {}; // -X, +X, -Z, +Z
    uint32_t drawFlags = kTerrainDrawHeightmap | kTerrainDrawTrees | kTerrainDrawDetails;
    uint32_t dirtyFlags = 0;
    std::vector<TerrainCameraCache> cameraCaches;

    TerrainCameraCache* GetOrCreateCameraCache();
    TerrainPatchTree* FindPatchTree();
    void ReleaseAllCameraCaches() { cameraCaches.clear(); }
    void ReleaseStaleCameraCaches();
    void ApplyDirtyFlags();
    void SetLightmapIndex(int index);
    int GetLayer() const;
    Vector3f GetPosition() const;
};

struct ActiveTerrainNode : ListNode<ActiveTerrainNode>
{
    ActiveTerrain* terrain = nullptr;
};

class TerrainManager : public ITerrainManager
{
public:
    ~TerrainManager() override;

    PhysicsKit::HeightField* GetTerrainHeightField(Heightmap& heightmap) override;
    int GetTerrainPhysicMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetTerrainSize(Heightmap& heightmap) override;
    bool SampleTerrainHeight(Object* terrainData, const Vector3f& position, const Vector3f& point, float& outHeight) override;
    void CullAllTerrains(uint32_t cullingMask) override;
    void SetLightmapIndexAllTerrains(int index) override;
    void AddActiveTerrain(ActiveTerrain* terrain) override;
    void RemoveActiveTerrain(ActiveTerrain* terrain) override;
    ActiveTerrain* GetActiveTerrain() override { return m_ActiveTerrain; }
    List<ActiveTerrainNode>& GetActiveTerrains() override { return m_ActiveTerrains; }
    void UnloadTerrainGfxResources() override;
    void ReloadTerrainGfxResources() override;
    void CollectTreeCullingBounds(dynamic_array<RendererNode>& renderers, dynamic_array<AABB>& bounds) override;

    // The terrains the last culled camera saw, in list order.
    std::vector<ActiveTerrain*> GetCameraTerrains() const;

private:
    static void ClearList(List<ActiveTerrainNode>& list);
    List<ActiveTerrainNode> m_CameraTerrains;
    List<ActiveTerrainNode> m_ActiveTerrains;
    ActiveTerrain* m_ActiveTerrain = nullptr;
};

// Where the manager reads the frame count (the time manager's by default).
void SetTerrainFrameCountSourceForTests(int (*source)());

void CreateTerrainManager();
void DestroyTerrainManager();
TerrainManager* GetTerrainManagerPtr();
// The module's class step (TerrainData, then Tree), which the bundle builder and tests run.
void RegisterTerrainModuleClasses();
// The module's record in the core's module table, with that class step.
void RegisterTerrainModule();
