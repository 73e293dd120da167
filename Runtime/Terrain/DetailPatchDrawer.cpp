/*
 * Keeps meshes for the detail patches near a camera in one map per render mode and queues the
 * visible ones for drawing. Render drives it: it moves the frame counter, walks the patches round
 * the camera and asks GetPatchEntry for each, which builds a missing mesh through the terrain's
 * DetailDatabase and stamps the entry with the frame. A last sweep erases entries with an old
 * stamp, so being asked for is what keeps a mesh alive. Map nodes come from a pool shared by the
 * drawers.
 */
#include "Runtime/Terrain/DetailPatchDrawer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainShaders.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <algorithm>
#include <cmath>

namespace
{
// The index is the render mode, which also picks the material, the patch map and the mode given to
// BuildPatchMesh, so the order matters.
const char* const kDetailShaderNames[3] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
                                       "Hidden/TerrainEngine/Details/WavingDoublePass"};

struct DetailProperties
{
    Chromaton::FastPropertyName cutoff = Chromaton::PropertyName("_Cutoff"), mainTex = Chromaton::PropertyName("_MainTex"), maxDistanceSqr = Chromaton::PropertyName("_maxDistanceSqr"),
                                cameraPosition = Chromaton::PropertyName("_CameraPosition"), waveAndDistance = Chromaton::PropertyName("_WaveAndDistance"),
                                wavingTint = Chromaton::PropertyName("_WavingTint"), cameraRight = Chromaton::PropertyName("_CameraRight"), cameraUp = Chromaton::PropertyName("_CameraUp");
};

const DetailProperties& DetailNames()
{
    static const DetailProperties names;
    return names;
}

FixedSizeAllocator* gDetailNodePool = nullptr;

// Drawers must be gone before this runs: a node freed later would make GetDetailPatchNodePool
// create a new pool and be handed to it, though it came from the old one.
void DestroyDetailNodePool()
{
    delete gDetailNodePool;
    gDetailNodePool = nullptr;
}

void DestroyDetailEntryMesh(DetailPatchMeshEntry& entry)
{
    if (entry.mesh)
        DestroySingleObject(entry.mesh);
    entry.mesh = nullptr;
}
} // namespace

QUARN_STATIC_INIT_CALLBACKS(DetailPatchNodePool, [] {}, DestroyDetailNodePool, 0);

FixedSizeAllocator& GetDetailPatchNodePool(size_t elementSize)
{
    // Only the first call's elementSize counts; later calls get the same pool. This works because
    // the drawers' maps share one type and so one node size.
    if (!gDetailNodePool)
        gDetailNodePool = new FixedSizeAllocator(true, "mempoolalloc", elementSize, 32768, kMemTerrain);
    return *gDetailNodePool;
}

DetailPatchDrawer::DetailPatchDrawer(TerrainData* terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData), m_LightmapIndex(uint8_t(lightmapIndex)), m_Position(position)
{
    bool fellBack = false;
    for (int mode = 0; mode < 3; ++mode)
        if (Shader* shader = FindShaderOrDiffuse(kDetailShaderNames[mode], fellBack))
        {
            m_Materials[mode] = Material::CreateMaterial(*shader, 13);
            m_Materials[mode]->SetFloat(DetailNames().cutoff, 0.375f);
        }
    if (fellBack)
        ReportMissingTerrainShaders();
}

DetailPatchDrawer::~DetailPatchDrawer()
{
    ResetAllPatches();
    for (Material*& material : m_Materials)
        if (material)
        {
            DestroySingleObject(material);
            material = nullptr;
        }
}

void DetailPatchDrawer::ResetAllPatches()
{
    for (PatchMap& patches : m_Patches)
    {
        // An entry does not free its mesh when it is destroyed, so the meshes go before the map is
        // cleared.
        for (auto& [key, entry] : patches)
            DestroyDetailEntryMesh(entry);
        patches.clear();
    }
}

int DetailPatchDrawer::CenterPatch(float relative, int patchCount, float size)
{
    // Rounds to the nearest patch boundary: 25 on a terrain of 100 with 16 patches gives 4 + 0.5,
    // so 4. The result may lie outside the grid; Render clamps it.
    float v = relative * float(patchCount) / size + 0.5f;
    // int() cuts towards zero, so a negative value is first moved down by almost one: -1.1 becomes
    // about -2.1 and gives -2, not -1.
    if (v < 0.0f)
        v += -0.99999994f;
    return int(v);
}

DetailPatchMeshEntry& DetailPatchDrawer::GetPatchEntry(int x, int y, int lightmapIndex, int renderMode, float density)
{
    (void)lightmapIndex;
    TerrainData* data = m_TerrainData.Resolve();
    const int patchCount = data ? data->GetDetailDatabase().GetPatchCount() : 0;
    // operator[] adds a blank entry for a new key. Keys are unique while x stays below patchCount:
    // with 16 patches a side, (3, 2) is 35.
    DetailPatchMeshEntry& entry = m_Patches[renderMode][x + y * patchCount];
    // Built once per entry: a mode with nothing to place is remembered as empty, not tried again
    // each frame, and a new density or terrain size reaches the mesh only after the entry is
    // dropped.
    if (!entry.initialised)
    {
        entry.mesh = data ? data->GetDetailDatabase().BuildPatchMesh(x, y, m_TerrainSize, renderMode, density) : nullptr;
        entry.empty = entry.mesh == nullptr;
        entry.x = x;
        entry.y = y;
        entry.initialised = true;
    }
    entry.lastUsed = m_Frame;
    return entry;
}

void DetailPatchDrawer::Render(Camera& camera, float viewDistance, int layer, float density)
{
    TerrainData* data = m_TerrainData.Resolve();
    if (!data)
        return;
    density = density < 0.0f ? 0.0f : std::min(density, 1.0f);
    DetailDatabase& details = data->GetDetailDatabase();
    // The player always plays: the grass waves on.
    if (auto* time = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager)))
        m_WavePhase += details.GetWavingGrassStrength() * time->GetDeltaTime() * 0.05f;
    // Must move before any GetPatchEntry call, so that entries asked for in this pass carry a
    // newer stamp than the rest and outlive the sweep at the end.
    ++m_Frame;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int P = details.GetPatchCount();
    if (P == 0)
        return;
    // Comes before the atlas is read and before any patch mesh is built, as both depend on the
    // rebuilt prototypes.
    details.RebuildPrototypesIfDirty();
    for (Material* material : m_Materials)
        if (material && material->HasProperty(DetailNames().mainTex))
            material->SetTexture(DetailNames().mainTex, details.GetAtlas());

    Transform* eye = camera.GetGameObject().QueryTransform();
    const Vector3f rel = camera.GetPosition() - m_Position;
    const float r = viewDistance;
    const int cx = CenterPatch(rel.x, P, m_TerrainSize.x), cz = CenterPatch(rel.z, P, m_TerrainSize.z);
    // Patches to visit on each side: 16 patches over 1000 units and a distance of 80 give
    // ceil(1.28) + 1 = 3. The extra one makes up for the rounding in CenterPatch.
    const int rx = int(std::ceil(float(P) * r / m_TerrainSize.x) + 1.0f), rz = int(std::ceil(float(P) * r / m_TerrainSize.z) + 1.0f);
    const int x0 = std::clamp(cx - rx, 0, P - 1), x1 = std::clamp(cx + rx, 0, P - 1);
    const int z0 = std::clamp(cz - rz, 0, P - 1), z1 = std::clamp(cz + rz, 0, P - 1);
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    const float r2 = r * r;
    const bool billboards = m_Materials[0] && m_Materials[0]->GetShader() && m_Materials[0]->GetShader()->IsSupported();
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            if (details.PatchHasNoObjects(x, z))
                continue;
            for (int mode = billboards ? 0 : 1; mode < 3; ++mode)
            {
                DetailPatchMeshEntry& entry = GetPatchEntry(x, z, m_LightmapIndex, mode, density);
                if (entry.empty || !entry.mesh)
                {
                    entry.visible = false;
                    continue;
                }
                const AABB& bounds = entry.mesh->GetBounds();
                // Mesh bounds are relative to the terrain, as rel is; the frustum planes are in
                // world space, so the box is moved by m_Position for that test.
                entry.visible = SqrDistancePointAABB(rel, bounds) <= r2 &&
                                IntersectAABBFrustum(AABB(bounds.m_Center + m_Position, bounds.m_Extent), planes);
            }
        }

    // Flattens world up onto the view plane: into camera space, drop the depth part, and back.
    // Looking straight down leaves nothing of it, and the fixed axes below stand in.
    Vector3f up = eye ? eye->InverseTransformDirection(Vector3f(0, 1, 0)) : Vector3f(0, 1, 0);
    up.z = 0.0f;
    up = eye ? eye->TransformDirection(up) : up;
    const Vector3f forward = eye ? eye->TransformDirection(Vector3f(0, 0, -1)) : Vector3f(0, 0, -1);
    Vector3f right = Cross(forward, up);
    up = Magnitude(up) > 1e-5f ? Normalize(up) : Vector3f::yAxis;
    right = Magnitude(right) > 1e-5f ? Normalize(right) : Vector3f::xAxis;

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    const ColorRGBAf& tint = details.GetWavingGrassTint();
    for (int mode = 0; mode < 3; ++mode)
    {
        MaterialPropertyBlock block;
        const float maxDistance[4] = {r2, 0, 0, 0};
        const float cameraPosition[4] = {rel.x, rel.y, rel.z, 1.0f / r2};
        const float wave[4] = {m_WavePhase, details.GetWavingGrassSpeed() * 0.4f, mode == 1 ? 0.0f : details.GetWavingGrassAmount() * 6.0f,
                               r2};
        const float tintValues[4] = {tint.r, tint.g, tint.b, tint.a};
        const float rightValues[4] = {right.x, right.y, right.z, 0.0f};
        const float upValues[4] = {up.x, up.y, up.z, 0.0f};
        block.AddVector(DetailNames().maxDistanceSqr.index, maxDistance, 1);
        block.AddVector(DetailNames().cameraPosition.index, cameraPosition, 4);
        block.AddVector(DetailNames().waveAndDistance.index, wave, 4);
        block.AddVector(DetailNames().wavingTint.index, tintValues, 4);
        block.AddVector(DetailNames().cameraRight.index, rightValues, 4);
        block.AddVector(DetailNames().cameraUp.index, upValues, 4);
        for (auto& [key, entry] : m_Patches[mode])
        {
            if (!entry.visible || !entry.mesh)
                continue;
            MeshIntermediateRenderer* renderer =
                AddMeshIntermediateRenderer(matrix, entry.mesh, PPtr<Material>(m_Materials[mode]), layer, false, true, 0, &camera);
            if (!renderer)
                continue;
            renderer->SetPropertyBlock(block);
            renderer->SetLightmapIndex(m_LightmapIndex);
        }
    }

    for (PatchMap& patches : m_Patches)
        for (auto it = patches.begin(); it != patches.end();)
            if (it->second.lastUsed < m_Frame)
            {
                // Erasing the entry would lose the owned pointer, so the mesh goes first. erase
                // returns the next element, so only the other branch steps the iterator.
                DestroyDetailEntryMesh(it->second);
                it = patches.erase(it);
            }
            else
                ++it;
}
