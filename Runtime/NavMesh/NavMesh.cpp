/*
 * Turns baked tile bytes into the objects that navigation runs on, and hands them to the
 * NavMeshManager. NavMesh::Create builds a tile mesh from the bytes, a path query over it and,
 * where wanted, a height query that the path query then uses; Cleanup takes them down again.
 * NavMeshSettings awakes by rebuilding its mesh and passing the fresh pointers to the manager,
 * while the mesh stays their owner. During a height lookup the detail triangles and the terrains
 * are asked separately, and CombineHeights picks the answer.
 */
#include "Runtime/NavMesh/NavMesh.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Serialize/MathSerialize.h"

#include <cmath>

template <typename TransferFunction>
void HeightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position");
    transfer.Transfer(terrainData, "terrainData");
}

// ---------------------------------------------------------------------------------------------
// Height query

void HeightMeshQuery::Init(const dynamic_array<HeightmapData>* heightmaps, float verticalRange)
{
    // Keeps a pointer, not a copy, so the list must outlive this query. Create passes the mesh's
    // own m_Heightmaps, and Cleanup deletes the query with the mesh.
    m_Heightmaps = heightmaps;
    m_VerticalRange = verticalRange;
}

// Expects q already raised by the caller. Writes height only when a triangle lies under the point.
bool HeightMeshQuery::GetMeshHeight(const NavTile* tile, const NavPoly* poly, const float* q, float* height) const
{
    if (!tile || !tile->header || !poly || !tile->detailMeshes)
        return false;
    // A negative difference turns into a huge unsigned number, so the one comparison below rejects
    // indices off either end of the array.
    const unsigned int polyIndex = static_cast<unsigned int>(poly - tile->polys);
    if (polyIndex >= static_cast<unsigned int>(tile->header->polyCount))
        return false;
    const NavPolyDetail& pd = tile->detailMeshes[polyIndex];
    bool found = false;
    float best = 0.0f;
    for (int j = 0; j < pd.triCount; ++j)
    {
        const uint16_t* t = &tile->detailTris[(pd.triBase + j) * NAV_DETAIL_TRI_SHORTS];
        const float* v[3];
        // A corner index below vertCount names one of the polygon's own vertices; the rest count
        // on into the tile's detail vertices. With vertCount 4 and vertBase 10, index 5 is detail
        // vertex 10 + (5 - 4) = 11, whose floats start at 33.
        for (int k = 0; k < 3; ++k)
            v[k] = t[k] < poly->vertCount ? &tile->verts[poly->vertIndices[t[k]] * 3]
                                          : &tile->detailVerts[(pd.vertBase + (t[k] - poly->vertCount)) * 3];
        float h;
        if (!NavTriangleHeightAt(q, v[0], v[1], v[2], h))
            continue;
        // Overlapping triangles can each give a height; the one nearest q wins and the first stays
        // at a tie. For q[1] = 3, heights 1 and 2.5 give 2.5.
        if (!found || std::fabs(h - q[1]) < std::fabs(best - q[1]))
            best = h;
        found = true;
    }
    if (found)
        *height = best;
    return found;
}

// The listed terrains' heights under the point, through the terrain module (none without
// it); of several, the one nearest the query's height. Objects are looked up, never loaded:
// this runs on the crowd's worker threads.
bool HeightMeshQuery::GetTerrainHeight(const float* q, float* height) const
{
    // With no terrains listed the module is not even asked for.
    ITerrainManager* terrains = m_Heightmaps && !m_Heightmaps->empty() ? GetITerrainManager() : nullptr;
    if (!terrains)
        return false;
    const Vector3f point(q[0], q[1], q[2]);
    bool found = false;
    float best = 0.0f;
    for (const HeightmapData& heightmap : *m_Heightmaps)
    {
        Object* data = LookupInstanceID(heightmap.terrainData.GetInstanceID());
        float h;
        // A terrain that is not loaded is skipped. The test order matters: h is read only after a
        // sample has succeeded.
        if (!data || !terrains->SampleTerrainHeight(data, heightmap.position, point, h))
            continue;
        if (!found || std::fabs(h - q[1]) < std::fabs(best - q[1]))
            best = h;
        found = true;
    }
    if (found)
        *height = best;
    return found;
}

// Writes height on every path, so it must not be null here. For qy = 3, mesh 2.5 and terrain 2
// give 2.5; mesh 2 and terrain 4 are equally far, and the strict comparison gives 4.
NavStatus HeightMeshQuery::CombineHeights(float qy, bool meshFound, float meshHeight, bool terrainFound, float terrainHeight, float fallback,
                                          float* height)
{
    if (meshFound && terrainFound)
        *height = std::fabs(qy - meshHeight) < std::fabs(qy - terrainHeight) ? meshHeight : terrainHeight;
    else if (meshFound)
        *height = meshHeight;
    else if (terrainFound)
        *height = terrainHeight;
    else
    {
        *height = fallback;
        return NAV_FAILURE;
    }
    return NAV_SUCCESS;
}

NavStatus HeightMeshQuery::GetHeight(const NavTile* tile, const NavPoly* poly, const float* pos, float* height) const
{
    // Raising the point favours the upper of two close surfaces. With pos[1] = 1 and a range of
    // 0.42 the query is at 1.42, so a surface at 1.1 beats one at 0.95, which would have won from
    // 1.
    const float q[3] = {pos[0], pos[1] + m_VerticalRange, pos[2]};
    float meshHeight = 0.0f, terrainHeight = 0.0f;
    const bool meshFound = GetMeshHeight(tile, poly, q, &meshHeight);
    const bool terrainFound = GetTerrainHeight(q, &terrainHeight);
    float h;
    // The fallback is the height before raising, so a failed lookup hands back the caller's own
    // height. The local h lets callers pass a null height.
    const NavStatus status = CombineHeights(q[1], meshFound, meshHeight, terrainFound, terrainHeight, pos[1], &h);
    if (height)
        *height = h;
    return status;
}

// ---------------------------------------------------------------------------------------------
// NavMesh

NavMesh::NavMesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_MeshData(kMemDynamicArray), m_Heightmaps(kMemDynamicArray)
{
}

NavMesh::~NavMesh() { Cleanup(); }

template <typename TransferFunction>
void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // This pass deals only with object references. The raw bytes hold none, while the height maps
    // refer to terrains.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Heightmaps, "m_Heightmaps");
    }
    else
    {
        transfer.Transfer(m_MeshData, "m_MeshData");
        // The byte array can end at any length, so padding follows it before the next field.
        // Stored data depends on this order.
        transfer.Align();
        transfer.Transfer(m_Heightmaps, "m_Heightmaps");
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

void NavMesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Create();
}

// Can be called repeatedly, since the pointers are nulled. Pointers handed out earlier by the
// getters are dead afterwards.
void NavMesh::Cleanup()
{
    if (m_TileMesh)
    {
        // The manager must let go of the tile mesh before it is freed, because its crowd may still
        // be running on it.
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->ReleaseTileMesh(m_TileMesh);
    }
    NavFreeTileMesh(m_TileMesh);
    m_TileMesh = nullptr;
    NavFreePathQuery(m_PathQuery);
    m_PathQuery = nullptr;
    QUARN_DELETE(m_HeightQuery, kMemNavigation);
    m_HeightQuery = nullptr;
}

// Without bytes the mesh ends up with no runtime objects, and nothing is logged.
void NavMesh::Create()
{
    Cleanup();
    if (m_MeshData.empty())
        return;
    m_TileMesh = NavAllocTileMesh();
    if (!m_TileMesh || NavStatusFailed(m_TileMesh->InitFromTileSet(m_MeshData.data(), int(m_MeshData.size()))))
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    // A tile set that loads but holds no tiles is treated like empty data, without an error. Past
    // this point tile 0 can be asked for.
    if (m_TileMesh->GetTileCount() == 0)
    {
        Cleanup();
        return;
    }
    m_PathQuery = NavAllocPathQuery(m_TileMesh, 2048);
    if (!m_PathQuery)
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    // The first tile speaks for the whole mesh: its flags and climb height decide on the height
    // query.
    const NavTileHeader* header = m_TileMesh->GetTile(0)->header;
    if (!header)
        return;
    if ((header->flags & NAV_TILE_HEIGHT_MESH) || !m_Heightmaps.empty())
    {
        m_HeightQuery = QUARN_NEW(HeightMeshQuery, kMemNavigation)();
        // The range is the agent's climb plus five percent: a climb of 0.4 gives 0.42.
        m_HeightQuery->Init(&m_Heightmaps, 1.05f * header->agentClimb);
        m_PathQuery->SetHeightQuery(m_HeightQuery);
    }
}

// ---------------------------------------------------------------------------------------------
// NavMeshSettings

NavMeshSettings::NavMeshSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

NavMeshSettings::~NavMeshSettings()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->UnloadNavMesh();
}

template <typename TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

void NavMeshSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NavMeshManager* manager = GetNavMeshManager();
    if (NavMesh* mesh = GetNavMesh())
    {
        // Must come before the getters below, since it frees the old objects and builds new ones.
        // If building fails both getters give null, and the manager is loaded with nothing, as in
        // the branch without a mesh.
        mesh->Create();
        if (manager)
            manager->LoadNavMesh(mesh->GetTileMesh(), mesh->GetHeightQuery());
    }
    else if (manager)
    {
        manager->UnloadNavMesh();
        manager->LoadNavMesh(nullptr, nullptr);
    }
}

NavMesh* NavMeshSettings::GetNavMesh() const { return m_NavMesh.Resolve(); }

NavTileMesh* NavMeshSettings::GetTileMesh() const
{
    NavMesh* mesh = GetNavMesh();
    return mesh ? mesh->GetTileMesh() : nullptr;
}

bool NavMeshSettings::SetOffMeshLinkOwner(NavPolyRef ref, uint32_t instanceID)
{
    NavTileMesh* tileMesh = GetTileMesh();
    return tileMesh && tileMesh->SetOffMeshLinkValue(ref, instanceID) == NAV_SUCCESS;
}

void NavMeshSettings::SetOffMeshLinkCostOverride(NavPolyRef ref, float cost)
{
    // Without a tile mesh the call is silently dropped, as in SetOffMeshLinkActive.
    if (NavTileMesh* tileMesh = GetTileMesh())
        tileMesh->SetOffMeshLinkCostOverride(ref, cost);
}

void NavMeshSettings::SetOffMeshLinkActive(NavPolyRef ref, bool active)
{
    if (NavTileMesh* tileMesh = GetTileMesh())
        tileMesh->SetOffMeshLinkActive(ref, active ? 1 : 0);
}

NavMeshSettings* GetNavMeshSettings() { return DynamicCast<NavMeshSettings>(GetGlobalManagerPointer(kNavMeshSettings)); }

// Null when there is no settings object, when it names no mesh, or when that mesh built no tile
// mesh.
NavTileMesh* GetSceneTileMesh()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    return settings ? settings->GetTileMesh() : nullptr;
}

void RegisterClassCallbacks_NavMesh()
{
    RegisterClassCallbacks(NavMesh::kClassID, [] { RegisterObjectClass<NavMesh>(); }, nullptr, nullptr, nullptr);
}

void RegisterClassCallbacks_NavMeshSettings()
{
    // The NavMeshManager's lifetime hangs on this class's callbacks and not on a scene, so code
    // here tests for a null manager before using it.
    RegisterClassCallbacks(NavMeshSettings::kClassID, [] { RegisterObjectClass<NavMeshSettings>(); }, CreateNavMeshManager, nullptr,
                           DestroyNavMeshManager);
}
