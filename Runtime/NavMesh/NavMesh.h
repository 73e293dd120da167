// The baked navigation mesh as an asset: the tile-set bytes ("MSET") and the terrains whose
// heights refine agent placement. Awakening it builds its runtime objects (tile mesh, path
// query, and a height query when the tiles carry a height mesh or terrains are listed); the
// scene's NavMeshSettings names one NavMesh and hands it to the NavMeshManager. A NavMesh that
// frees a tile mesh the crowd runs on first unloads the crowd.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/NavMeshPathQuery.h"
#include "Runtime/Utilities/dynamic_array.h"

// A terrain used for height refinement.
struct HeightmapData
{
    Vector3f position = Vector3f::zero;
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Heights of ground polygons from the tile's detail triangles and the listed terrains, sampled
// verticalRange above the asked point; the nearer of the two wins (the terrain at a tie).
// Terrains give heights once the terrain module's interface samples them; until then only the
// detail triangles do. Runs on the crowd's workers: it reads only tile data and the list.
class HeightMeshQuery : public NavHeightQuery
{
public:
    void Init(const dynamic_array<HeightmapData>* heightmaps, float verticalRange);
    NavStatus GetHeight(const NavTile* tile, const NavPoly* poly, const float* pos, float* height) const override;

    bool GetMeshHeight(const NavTile* tile, const NavPoly* poly, const float* q, float* height) const;
    bool GetTerrainHeight(const float* q, float* height) const;
    // The rule that joins the two: success with the nearer (terrain at a tie), the one found,
    // or failure with fallback.
    static NavStatus CombineHeights(float qy, bool meshFound, float meshHeight, bool terrainFound, float terrainHeight, float fallback,
                                    float* height);
    float GetVerticalRange() const { return m_VerticalRange; }

private:
    const dynamic_array<HeightmapData>* m_Heightmaps = nullptr;
    float m_VerticalRange = 0.0f;
};

class NavMesh : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(NavMesh, NamedObject, 194, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    NavMesh(MemLabelId label, ObjectCreationMode mode);
    ~NavMesh() override;

    // Awakening rebuilds the runtime objects.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Tears down what exists, then builds the tile mesh, the path query (2048 nodes) and the
    // height query from the bytes. Corrupt bytes log "Creating NavMesh failed" and leave none.
    void Create();
    void Cleanup();

    NavTileMesh* GetTileMesh() const { return m_TileMesh; }
    NavMeshPathQuery* GetPathQuery() const { return m_PathQuery; }
    const HeightMeshQuery* GetHeightQuery() const { return m_HeightQuery; }
    const dynamic_array<uint8_t>& GetMeshData() const { return m_MeshData; }
    void SetMeshData(const uint8_t* data, size_t size) { m_MeshData.assign(data, data + size); }
    dynamic_array<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

private:
    dynamic_array<uint8_t> m_MeshData;
    dynamic_array<HeightmapData> m_Heightmaps;
    NavTileMesh* m_TileMesh = nullptr;
    NavMeshPathQuery* m_PathQuery = nullptr;
    HeightMeshQuery* m_HeightQuery = nullptr;
};

// The per-scene manager (slot 21) that names the scene's NavMesh and loads it into the
// NavMeshManager when it awakes; the other navigation components reach the scene's tile mesh
// through it. Its class callbacks create and destroy the NavMeshManager.
class NavMeshSettings : public LevelGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager, 196, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    NavMeshSettings(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);
    ~NavMeshSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    NavMesh* GetNavMesh() const;
    void SetNavMesh(NavMesh* mesh) { m_NavMesh = mesh; }
    NavTileMesh* GetTileMesh() const;

    // True only when the tile mesh answers exactly NAV_SUCCESS; false without a tile mesh.
    bool SetOffMeshLinkOwner(NavPolyRef ref, uint32_t instanceID);
    void SetOffMeshLinkCostOverride(NavPolyRef ref, float cost);
    void SetOffMeshLinkActive(NavPolyRef ref, bool active);

private:
    PPtr<NavMesh> m_NavMesh;
};

NavMeshSettings* GetNavMeshSettings();
// The scene's tile mesh, or null.
NavTileMesh* GetSceneTileMesh();

void RegisterClassCallbacks_NavMesh();
void RegisterClassCallbacks_NavMeshSettings();
