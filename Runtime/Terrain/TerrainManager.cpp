/*
 * Keeps the list of active terrains and, for each camera, prepares and submits what that camera
 * should draw of them. CullAllTerrains drives the work: it gathers the terrains on visible layers,
 * brings their per-camera caches up to date, picks levels of detail, links and evens out
 * neighbours, and only then renders. The current camera and frame number are read from the core's
 * managers rather than passed in, so the render manager's current camera must be set before
 * culling. List nodes belong to the manager, while the ActiveTerrain records they point to belong
 * to whoever added them.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <limits>

namespace
{
TerrainManager* gTerrainManager = nullptr;
int (*gFrameCountSource)() = nullptr;

// A source set by tests wins over the time manager. With neither present the frame stays 0, so
// caches do not age.
int CurrentFrame()
{
    if (gFrameCountSource)
        return gFrameCountSource();
    TimeManager* time = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager));
    return time ? time->GetFrameCount() : 0;
}

Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager ? manager->GetCurrentCamera() : nullptr;
}

// No camera sees nothing. Masking the layer with 31 keeps the shift inside 32 bits; layer 8 tests
// bit 0x100.
bool CameraSeesLayer(Camera* camera, int layer) { return camera && (camera->GetCullingMask() & (1u << (layer & 31))) != 0; }
} // namespace

// ---- ActiveTerrain

ActiveTerrain::ActiveTerrain(Quarn::GameObject* go, TerrainData* data) : terrainData(data), gameObject(go) {}

ActiveTerrain::~ActiveTerrain() { ReleaseAllCameraCaches(); }

int ActiveTerrain::GetLayer() const { return gameObject ? int(gameObject->GetLayer()) : 0; }

Vector3f ActiveTerrain::GetPosition() const
{
    Transform* t = gameObject ? gameObject->QueryTransform() : nullptr;
    return t ? t->GetPosition() : Vector3f(0, 0, 0);
}

// Returns the current camera's renderers for this terrain and marks them used in this frame. Null
// means no camera, a hidden layer or terrain data that no longer resolves. The pointer goes into
// the cameraCaches vector, so it must not be kept across a later creation or release.
TerrainCameraCache* ActiveTerrain::GetOrCreateCameraCache()
{
    Camera* camera = CurrentCamera();
    if (!CameraSeesLayer(camera, GetLayer()))
        return nullptr;
    for (TerrainCameraCache& entry : cameraCaches)
        if (entry.camera == camera)
        {
            if (entry.patchTree && entry.patchTree->GetTerrainData())
            {
                entry.lastUsedFrame = CurrentFrame();
                return &entry;
            }
            // All caches of this terrain were built from the same data, so when it is gone they
            // are all dropped. The break is required because clearing the vector ends the validity
            // of the loop's iterators.
            ReleaseAllCameraCaches();
            break;
        }
    TerrainData* data = terrainData.Resolve();
    if (!data)
        return nullptr;
    cameraCaches.reserve(cameraCaches.size() + 1);
    TerrainCameraCache entry;
    entry.camera = camera;
    // Position and lightmap index are handed over at construction. A later lightmap change is
    // passed on by SetLightmapIndex, but a moved terrain needs new caches, which CullAllTerrains
    // arranges.
    entry.patchTree = std::make_unique<TerrainPatchTree>(gameObject, data, GetPosition(), lightmapIndex);
    entry.treeDrawer = std::make_unique<TreeDrawer>(&data->GetTreeDatabase(), GetPosition(), lightmapIndex);
    entry.detailDrawer = std::make_unique<DetailPatchDrawer>(data, GetPosition(), lightmapIndex);
    entry.lastUsedFrame = CurrentFrame();
    cameraCaches.push_back(std::move(entry));
    return &cameraCaches.back();
}

// Lookup only: it neither creates a cache nor refreshes lastUsedFrame, so asking for a neighbour's
// tree does not keep that neighbour's cache alive.
TerrainPatchTree* ActiveTerrain::FindPatchTree()
{
    Camera* camera = CurrentCamera();
    if (!CameraSeesLayer(camera, GetLayer()))
        return nullptr;
    for (TerrainCameraCache& entry : cameraCaches)
        if (entry.camera == camera)
            return entry.patchTree.get();
    return nullptr;
}

void ActiveTerrain::ReleaseStaleCameraCaches()
{
    const int frame = CurrentFrame();
    // At frame 250 an entry last used in frame 150 stays (difference 100), and one last used in
    // frame 149 goes.
    cameraCaches.erase(std::remove_if(cameraCaches.begin(), cameraCaches.end(),
                                      [frame](const TerrainCameraCache& e) { return frame - e.lastUsedFrame > 100 || !e.camera; }),
                       cameraCaches.end());
}

// Applies the pending changes to every camera's cache, then clears them. Clearing is right even
// with no caches, because a cache made later reads the current data anyway.
void ActiveTerrain::ApplyDirtyFlags()
{
    for (TerrainCameraCache& entry : cameraCaches)
    {
        if (!entry.patchTree)
            continue;
        if (dirtyFlags & kTerrainDirtyErrors)
            entry.patchTree->RefreshErrors();
        // The everything flag includes the trees, so setting it alone also rebuilds the tree
        // drawer.
        if ((dirtyFlags & (kTerrainDirtyEverything | kTerrainDirtyTrees)) && entry.treeDrawer)
            entry.treeDrawer->Rebuild(TreeDrawer::kLeafSize);
        if ((dirtyFlags & kTerrainDirtyEverything) && entry.detailDrawer)
            entry.detailDrawer->ResetAllPatches();
        if (dirtyFlags & kTerrainDirtyEverything)
            entry.patchTree->Rebuild();
    }
    dirtyFlags = 0;
}

void ActiveTerrain::SetLightmapIndex(int index)
{
    // Stored as well as passed on, so that caches created later start with the same index.
    lightmapIndex = index;
    for (TerrainCameraCache& entry : cameraCaches)
    {
        if (entry.patchTree)
            entry.patchTree->SetLightmapIndex(index);
        if (entry.treeDrawer)
            entry.treeDrawer->SetLightmapIndex(index);
        if (entry.detailDrawer)
            entry.detailDrawer->SetLightmapIndex(index);
    }
}

// ---- TerrainManager

TerrainManager::~TerrainManager()
{
    // Frees the list nodes only; the terrain records they point to are left alone.
    ClearList(m_CameraTerrains);
    ClearList(m_ActiveTerrains);
}

void TerrainManager::ClearList(List<ActiveTerrainNode>& list)
{
    while (!list.Empty())
    {
        ActiveTerrainNode* node = list.First();
        // Unlinked before it is deleted, so the list never holds a freed node and First() gives
        // the next one.
        node->RemoveFromList();
        QUARN_DELETE(node, kMemRenderer);
    }
}

PhysicsKit::HeightField* TerrainManager::GetTerrainHeightField(Heightmap& heightmap) { return heightmap.GetHeightField(); }

int TerrainManager::GetTerrainPhysicMaterialIndex(Heightmap& heightmap) { return heightmap.GetPhysicMaterialIndex(); }

Vector3f TerrainManager::GetTerrainSize(Heightmap& heightmap) { return heightmap.GetSize(); }

bool TerrainManager::SampleTerrainHeight(Object* object, const Vector3f& position, const Vector3f& point, float& outHeight)
{
    // The class test must come before the static_cast below; it accepts TerrainData itself and
    // classes derived from it.
    if (!object || (object->GetCachedClassID() != TerrainData::kClassID && !IsDerivedFromClassID(object->GetCachedClassID(), TerrainData::kClassID)))
        return false;
    // u = (point.x - position.x) / (scale.x (width - 1)) in [0, 1], and likewise v, is the
    // grid coordinate (point.x - position.x) / scale.x in [0, width - 1].
    float height = 0.0f;
    if (!static_cast<TerrainData*>(object)->GetHeightmap().SampleAtOffset(point.x - position.x, point.z - position.z, height))
        return false;
    // The sampled height is relative to the terrain: with the terrain at y = 10 and a sample of 4
    // the result is 14. On failure outHeight is left untouched.
    outHeight = position.y + height;
    return true;
}

std::vector<ActiveTerrain*> TerrainManager::GetCameraTerrains() const
{
    std::vector<ActiveTerrain*> out;
    for (const ActiveTerrainNode* n = m_CameraTerrains.First(); n != m_CameraTerrains.End(); n = n->next)
        out.push_back(n->terrain);
    return out;
}

// Works in four passes over the terrains, because each pass reads what the one before left in all
// of them. Levels of detail must be chosen everywhere before neighbours are compared, and evening
// out one terrain can split patches in another, so nothing is rendered until that has finished for
// all.
void TerrainManager::CullAllTerrains(uint32_t cullingMask)
{
    ClearList(m_CameraTerrains);
    Camera* camera = CurrentCamera();
    for (ActiveTerrainNode* n = m_ActiveTerrains.First(); n != m_ActiveTerrains.End(); n = n->next)
    {
        ActiveTerrain& terrain = *n->terrain;
        if ((cullingMask & (1u << (terrain.GetLayer() & 31))) == 0)
            continue;
        auto* node = QUARN_NEW(ActiveTerrainNode, kMemRenderer)();
        node->terrain = &terrain;
        // Listed before a cache is known to exist; the later passes therefore test for a missing
        // tree or cache themselves.
        m_CameraTerrains.PushBack(*node);
        const Vector3f position = terrain.GetPosition();
        // The drawers keep the position they were built with, so any change, however small,
        // discards them for all cameras.
        if (position.x != terrain.lastPosition.x || position.y != terrain.lastPosition.y || position.z != terrain.lastPosition.z)
        {
            terrain.lastPosition = position;
            terrain.ReleaseAllCameraCaches();
        }
        // Stale caches go first so that no work is spent rebuilding them, and dirty flags are
        // applied before a new cache is made, since a new one is already current.
        terrain.ReleaseStaleCameraCaches();
        terrain.ApplyDirtyFlags();
        TerrainCameraCache* entry = terrain.GetOrCreateCameraCache();
        if (!entry)
            continue;
        if (TerrainData* data = terrain.terrainData.Resolve())
            data->GetSplatDatabase().UpdateBaseMapIfDirty();
        if ((terrain.drawFlags & kTerrainDrawHeightmap) && camera)
        {
            // With the heightmap as the only draw flag, the distance is the largest float. Its
            // square overflows to infinity, so every patch counts as near and gets the splat
            // passes instead of the base map.
            const float distance = terrain.drawFlags == kTerrainDrawHeightmap ? std::numeric_limits<float>::max() : terrain.baseMapDistance;
            entry->patchTree->SelectLOD(*camera, terrain.maxLOD, terrain.pixelError, distance);
        }
    }
    for (ActiveTerrainNode* n = m_CameraTerrains.First(); n != m_CameraTerrains.End(); n = n->next)
    {
        ActiveTerrain& terrain = *n->terrain;
        TerrainPatchTree* tree = terrain.FindPatchTree();
        if (!tree || !(terrain.drawFlags & kTerrainDrawHeightmap))
            continue;
        auto neighbor = [](ActiveTerrain* t) { return t ? t->FindPatchTree() : nullptr; };
        // The record orders neighbours -X, +X, -Z, +Z, while SetNeighbors takes left, top, right,
        // bottom, hence the indices 0, 3, 1, 2. A neighbour without a tree for this camera is
        // passed as null.
        tree->SetNeighbors(neighbor(terrain.neighbors[0]), neighbor(terrain.neighbors[3]), neighbor(terrain.neighbors[1]),
                           neighbor(terrain.neighbors[2]));
    }
    for (ActiveTerrainNode* n = m_CameraTerrains.First(); n != m_CameraTerrains.End(); n = n->next)
    {
        ActiveTerrain& terrain = *n->terrain;
        TerrainPatchTree* tree = terrain.FindPatchTree();
        // Safe to run terrain by terrain only because all trees were linked in the pass above.
        if (tree && (terrain.drawFlags & kTerrainDrawHeightmap))
            tree->LimitNeighborLOD();
    }
    for (ActiveTerrainNode* n = m_CameraTerrains.First(); n != m_CameraTerrains.End(); n = n->next)
    {
        ActiveTerrain& terrain = *n->terrain;
        TerrainCameraCache* entry = terrain.GetOrCreateCameraCache();
        if (!entry)
            continue;
        // Directional lights for this terrain's layer, used by the tree drawer alone.
        std::vector<Light*> lights;
        if (LightManager* lightManager = GetLightManagerPtr())
            lightManager->FindLights(lights, kLightDirectional, terrain.GetLayer());
        if (terrain.drawFlags & kTerrainDrawHeightmap)
            entry->patchTree->Render(camera, terrain.GetLayer(), (terrain.castShadows & 1) != 0, terrain.templateMaterial.Resolve());
        const bool treesAndDetails = (terrain.drawTreesAndDetails & 1) != 0;
        if (camera && (terrain.drawFlags & kTerrainDrawDetails) && treesAndDetails && terrain.detailDistance > 0.001f && entry->detailDrawer)
            entry->detailDrawer->Render(*camera, terrain.detailDistance, terrain.GetLayer(), terrain.detailDensity);
        if (camera && (terrain.drawFlags & kTerrainDrawTrees) && treesAndDetails && terrain.treeDistance > 0.001f && entry->treeDrawer)
            entry->treeDrawer->Render(*camera, lights, terrain.billboardDistance, terrain.treeDistance, terrain.crossFadeLength,
                                      terrain.GetLayer());
    }
}

void TerrainManager::SetLightmapIndexAllTerrains(int index)
{
    for (ActiveTerrainNode* n = m_ActiveTerrains.First(); n != m_ActiveTerrains.End(); n = n->next)
        n->terrain->SetLightmapIndex(index);
}

void TerrainManager::AddActiveTerrain(ActiveTerrain* terrain)
{
    // Adding a listed terrain again creates no second node, but still makes it the active terrain.
    bool listed = false;
    for (ActiveTerrainNode* n = m_ActiveTerrains.First(); n != m_ActiveTerrains.End(); n = n->next)
        listed = listed || n->terrain == terrain;
    if (!listed)
    {
        auto* node = QUARN_NEW(ActiveTerrainNode, kMemRenderer)();
        node->terrain = terrain;
        m_ActiveTerrains.PushBack(*node);
    }
    m_ActiveTerrain = terrain;
}

void TerrainManager::RemoveActiveTerrain(ActiveTerrain* terrain)
{
    // The camera list is searched too, as it would otherwise keep a pointer to a record its owner
    // may now delete.
    for (List<ActiveTerrainNode>* list : {&m_ActiveTerrains, &m_CameraTerrains})
        for (ActiveTerrainNode* n = list->First(); n != list->End(); n = n->next)
            if (n->terrain == terrain)
            {
                n->RemoveFromList();
                QUARN_DELETE(n, kMemRenderer);
                // Leaves the loop before its step would read next from the deleted node. One match
                // per list is enough, since neither list gets a terrain twice.
                break;
            }
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

void TerrainManager::UnloadTerrainGfxResources()
{
    for (ActiveTerrainNode* n = m_ActiveTerrains.First(); n != m_ActiveTerrains.End(); n = n->next)
        for (TerrainCameraCache& entry : n->terrain->cameraCaches)
            if (entry.patchTree)
                entry.patchTree->UnloadBuffers();
}

void TerrainManager::ReloadTerrainGfxResources()
{
    for (ActiveTerrainNode* n = m_ActiveTerrains.First(); n != m_ActiveTerrains.End(); n = n->next)
        for (TerrainCameraCache& entry : n->terrain->cameraCaches)
            if (entry.patchTree)
                entry.patchTree->ReloadBuffers();
}

void TerrainManager::CollectTreeCullingBounds(dynamic_array<RendererNode>& renderers, dynamic_array<AABB>& bounds)
{
    for (ActiveTerrainNode* n = m_ActiveTerrains.First(); n != m_ActiveTerrains.End(); n = n->next)
    {
        ActiveTerrain& terrain = *n->terrain;
        // Written as a negated comparison, so a NaN distance is skipped as well.
        if (!(terrain.drawFlags & kTerrainDrawTrees) || !(terrain.drawTreesAndDetails & 1) || !(terrain.treeDistance > 0.001f))
            continue;
        // May build the cache, so tree bounds can be collected before this camera's first cull.
        if (TerrainCameraCache* entry = terrain.GetOrCreateCameraCache(); entry && entry->treeDrawer)
            entry->treeDrawer->CollectCullingBounds(renderers, bounds);
    }
}

void CreateTerrainManager()
{
    if (gTerrainManager)
        return;
    gTerrainManager = new TerrainManager();
    SetITerrainManager(gTerrainManager);
}

void DestroyTerrainManager()
{
    // The core's pointer is cleared before the delete, and only if it still refers to this
    // manager; one installed by someone else stays.
    if (GetITerrainManager() == gTerrainManager)
        SetITerrainManager(nullptr);
    delete gTerrainManager;
    gTerrainManager = nullptr;
}

TerrainManager* GetTerrainManagerPtr() { return gTerrainManager; }

void SetTerrainFrameCountSourceForTests(int (*source)()) { gFrameCountSource = source; }

void RegisterTerrainModuleClasses()
{
    RegisterClassCallbacks_TerrainData();
    RegisterClassCallbacks_Tree();
}

void RegisterTerrainModule() { RegisterRuntimeModule({&RegisterTerrainModuleClasses, [] {}}); }
