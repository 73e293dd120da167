// Tile sets from outside bytes: whatever the reader accepts must answer nearest-polygon, path,
// straight-path, raycast and local queries without reading or writing outside its tables, and
// carving an accepted tile must give a blob that the mesh either takes or refuses.
#include "Runtime/NavMesh/CarvePolyMesh.h"
#include "Runtime/NavMesh/NavMeshPathQuery.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void Center(const NavTile* tile, float* c)
{
    for (int i = 0; i < 3; ++i)
        c[i] = Finite((tile->header->boundsMin[i] + tile->header->boundsMax[i]) * 0.5f, 0.0f);
}

void RunQueries(NavTileMesh& mesh, NavMeshPathQuery& query, const NavTile* a, const NavTile* b)
{
    const NavMeshParams& params = mesh.GetParams();
    // Boxes of about one tile, so that the cells a search visits stay few.
    const float extents[3] = {std::fabs(Finite(params.tileWidth, 1.0f)) * 0.5f, 2.0f, std::fabs(Finite(params.tileHeight, 1.0f)) * 0.5f};
    NavQueryFilter filter;
    float pa[3], pb[3], na[3] = {}, nb[3] = {};
    Center(a, pa);
    Center(b, pb);
    NavPolyRef ra = 0, rb = 0;
    query.FindNearestPoly(pa, extents, &filter, &ra, na);
    query.FindNearestPoly(pb, extents, &filter, &rb, nb);
    if (!ra || !rb)
        return;

    NavPolyRef path[64];
    int count = 0;
    float points[16 * 3];
    unsigned char flags[16];
    NavPolyRef refs[16];
    int n = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        if (NavStatusInProgress(query.InitSlicedFindPath(ra, rb, na, nb, &filter)))
            query.UpdateSlicedFindPath(4096, nullptr);
        query.FinalizeSlicedFindPath(path, &count, 64);
        if (count > 0)
            query.FindStraightPath(na, nb, path, count, points, flags, refs, &n, 16);
        // The second pass runs with a runtime link between the two points.
        if (pass == 0 && !mesh.ConnectOffMeshLink(na, nb, 1, 1, 0))
            break;
    }

    float t, hit[3], normal[3], cost, height, result[3];
    uint32_t block;
    query.Raycast(ra, na, nb, &filter, &t, hit, normal, refs, &n, 16);
    query.RaycastCost(ra, na, nb, &filter, &t, normal, &block, &cost, &height);
    query.MoveAlongSurface(ra, na, nb, &filter, result, refs, &n, 16);
    NavPolyRef parents[16];
    query.FindLocalNeighbourhood(ra, na, 2.0f, &filter, refs, parents, &n, 16);
    float segments[16 * 6];
    query.GetPolyWallSegments(rb, &filter, segments, refs, &n, 16);
    query.GetPolyHeight(rb, nb, &height);
    mesh.ResetOffMeshLinks();
}

void CarveTile(NavTileMesh& mesh, const NavTile* tile)
{
    float c[3];
    Center(tile, c);
    const Vector3f center(c);
    CarvePolyMesh carve;
    if (!carve.ImportTile(tile, center))
        return;
    // A box of half the tile around its center.
    CarveHull hull;
    const float half[3] = {std::fabs(Finite(mesh.GetParams().tileWidth, 1.0f)) * 0.25f, 1.0f,
                           std::fabs(Finite(mesh.GetParams().tileHeight, 1.0f)) * 0.25f};
    for (int k = 0; k < 3; ++k)
    {
        Vector3f axis(0, 0, 0);
        axis[k] = 1;
        hull.planes[hull.planeCount++] = {-axis, -half[k]};
        hull.planes[hull.planeCount++] = {axis, -half[k]};
    }
    if (!carve.CarveHulls(&hull, 1))
        return;
    carve.Finalize();
    unsigned char* data = nullptr;
    int size = 0;
    if (!BuildCarvedTile(carve, tile, center, &data, &size))
        return;
    const NavTileRef ref = mesh.GetTileRef(tile);
    mesh.RemoveTile(ref, nullptr, nullptr);
    if (NavStatusFailed(mesh.AddTile(data, size, NAV_TILE_OWNS_DATA, ref, nullptr)))
        NavFree(data);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0 || size > (1 << 20))
        return 0;
    // Stored sets arrive aligned (they are arrays of the serialized file).
    std::vector<uint32_t> aligned((size + 3) / 4);
    std::memcpy(aligned.data(), bytes, size);
    const unsigned char* set = reinterpret_cast<const unsigned char*>(aligned.data());

    NavTileMesh* mesh = NavAllocTileMesh();
    if (!NavStatusFailed(mesh->InitFromTileSet(set, static_cast<int>(size))) && mesh->GetTileCount() > 0)
    {
        NavMeshPathQuery* query = NavAllocPathQuery(mesh, 256);
        std::vector<const NavTile*> tiles;
        for (int i = 0; i < mesh->GetMaxTiles(); ++i)
            if (mesh->GetTile(i)->header)
                tiles.push_back(mesh->GetTile(i));
        RunQueries(*mesh, *query, tiles.front(), tiles.back());
        CarveTile(*mesh, tiles.front());
        // Carved or refused, the mesh still answers; then the baked tile comes back.
        for (int i = 0; i < mesh->GetMaxTiles(); ++i)
            if (mesh->GetTile(i)->header)
            {
                RunQueries(*mesh, *query, mesh->GetTile(i), tiles.back()->header ? tiles.back() : mesh->GetTile(i));
                break;
            }
        mesh->ReloadTileFromSet(set, static_cast<int>(size), 0);
        NavFreePathQuery(query);
    }
    NavFreeTileMesh(mesh);
    return 0;
}
