/*
 * Cuts obstacle boxes out of navigation mesh tiles and puts the baked polygons back where
 * obstacles have left. Each obstacle has an entry with its last shape and world box; a box it
 * gives up goes to m_RestoreBoxes. Update refreshes the entries, then CarveTiles reloads each
 * affected tile from the baked set and CarveTile cuts it with one convex hull per overlapping
 * obstacle. Tiles are replaced in place, so no query may run on the mesh meanwhile.
 */
#include "Runtime/NavMesh/ObstacleCarver.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/NavMesh/NavMesh.h"

#include <cmath>

namespace
{
// Zero counts as positive; in PlaneGrow that is harmless, as an offset along an axis where n is 0
// drops out of the dot product.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// The grow of a plane with normal n: the agent radius sideways, the agent height below.
Vector3f PlaneGrow(const Vector3f& n, float r, float c) { return Vector3f(r * Sign(n.x), n.y < 0.0f ? -c : 0.0f, r * Sign(n.z)); }

// Inside is where Dot(n, x) + d is negative: n = (1, 0, 0) through x = 3 stores d = -3, so x = 2
// gives -1. Planes beyond kMaxPlanes are dropped.
void AddPlane(CarveHull& hull, const Vector3f& n, const Vector3f& through)
{
    if (hull.planeCount < CarveHull::kMaxPlanes)
        hull.planes[hull.planeCount++] = {n, -Dot(n, through)};
}

AABB ToCenterExtent(const Vector3f& min, const Vector3f& max) { return AABB((min + max) * 0.5f, (max - min) * 0.5f); }
} // namespace

// Planes are relative to center. Returns false for a box with an axis shorter than 0.0001, leaving
// the hull partly filled, so the caller must discard it.
bool BuildCarveHull(const CarveShape& shape, const CarveBox& box, const Vector3f& center, float r, float c, CarveHull& hull)
{
    hull.planeCount = 0;
    const Vector3f p = shape.matrix.GetPosition() - center;
    const Vector3f axes[3] = {shape.matrix.GetAxisX(), shape.matrix.GetAxisY(), shape.matrix.GetAxisZ()};
    Vector3f normals[3];
    for (int k = 0; k < 3; ++k)
    {
        const float length2 = SqrMagnitude(axes[k]);
        if (length2 < 1e-8f)
            return false;
        const Vector3f n = axes[k] / std::sqrt(length2);
        normals[k] = n;
        // Uses the unnormalised axis so that matrix scale counts: axis length 2 with extent 0.5
        // reaches 1.
        const Vector3f reach = axes[k] * shape.extents[k];
        AddPlane(hull, -n, p - reach + PlaneGrow(-n, r, c));
        AddPlane(hull, n, p + reach + PlaneGrow(n, r, c));
    }
    // A world axis that no box axis follows within 10 degrees gets a bounding pair from the
    // box's world bounds.
    constexpr float kCos10 = 0.9848077f;
    const Vector3f min = box.min - center, max = box.max - center;
    for (int w = 0; w < 3; ++w)
    {
        bool covered = false;
        // Component w of a unit normal is its cosine to world axis w. A box turned 45 degrees
        // about y has 0.707 on x and z, so both get a pair: 10 planes in all.
        for (int k = 0; k < 3; ++k)
            covered = covered || std::fabs(normals[k][w]) > kCos10;
        if (covered)
            continue;
        Vector3f axis = Vector3f::zero;
        axis[w] = 1.0f;
        Vector3f lo = Vector3f::zero, hi = Vector3f::zero;
        // Downwards the hull grows by the agent height, so ground too low under the box to stand
        // on is cut as well; the top stays put.
        lo[w] = min[w] - (w == 1 ? c : r);
        hi[w] = max[w] + (w == 1 ? 0.0f : r);
        AddPlane(hull, -axis, lo);
        AddPlane(hull, axis, hi);
    }
    return true;
}

// Returns false only when the cut tile could not be built or added; having nothing to cut, or a
// failed import or cut, counts as true and leaves the tile as it is.
bool CarveTile(NavTileMesh& tileMesh, int tileIndex, const CarveShape* shapes, const CarveBox* boxes, int shapeCount,
               const uint8_t* tileSet, int tileSetSize)
{
    const NavTile* tile = tileMesh.GetTile(tileIndex);
    if (shapeCount == 0 || !tile->header)
        return true;
    const NavTileHeader* header = tile->header;
    // The hulls, the imported polygons and the rebuilt tile share this origin, so the same value
    // must go to all three calls.
    const Vector3f center((header->boundsMin[0] + header->boundsMax[0]) * 0.5f, (header->boundsMin[1] + header->boundsMax[1]) * 0.5f,
                          (header->boundsMin[2] + header->boundsMax[2]) * 0.5f);
    const float c = header->agentHeight, r = header->agentRadius;
    dynamic_array<CarveHull> hulls(kMemTempAlloc);
    for (int i = 0; i < shapeCount; ++i)
    {
        CarveHull hull;
        if (BuildCarveHull(shapes[i], boxes[i], center, r, c, hull))
            hulls.push_back(hull);
    }
    CarvePolyMesh mesh;
    if (!mesh.ImportTile(tile, center) || !mesh.CarveHulls(hulls.data(), int(hulls.size())))
        return true;
    mesh.Finalize();
    unsigned char* data = nullptr;
    int dataSize = 0;
    bool built = BuildCarvedTile(mesh, tile, center, &data, &dataSize);
    if (built)
    {
        // Taken before removal: passing it to AddTile puts the cut tile into the same slot with
        // the same salt.
        const NavTileRef ref = tileMesh.GetTileRef(tile);
        tileMesh.RemoveTile(ref, nullptr, nullptr);
        if (NavStatusFailed(tileMesh.AddTile(data, dataSize, NAV_TILE_OWNS_DATA, ref, nullptr)))
        {
            // A refused blob is still ours to free; an added one belongs to the mesh.
            NavFree(data);
            built = false;
        }
    }
    // A cut tile that cannot be made would leave a hole in the mesh: the baked tile stays.
    if (!built)
        tileMesh.ReloadTileFromSet(tileSet, tileSetSize, tileIndex);
    return built;
}

ObstacleCarver::ObstacleCarver() : m_Entries(kMemDynamicArray), m_RestoreBoxes(kMemDynamicArray) {}

// Keeps a pointer, so the obstacle must outlive its entry. The index can change later, when
// another obstacle is removed.
void ObstacleCarver::AddObstacle(NavMeshObstacle& obstacle, int& entryIndex)
{
    CarveEntry entry = {};
    for (float& v : entry.shape.matrix.m_Data)
        v = 0.0f;
    entry.obstacle = &obstacle;
    entryIndex = int(m_Entries.size());
    m_Entries.push_back(entry);
}

// Queues the old box so the next carve restores its tiles. An index out of range, such as -1 from
// an earlier removal, is only reset.
void ObstacleCarver::RemoveObstacle(int& entryIndex)
{
    if (entryIndex < 0 || size_t(entryIndex) >= m_Entries.size())
    {
        entryIndex = -1;
        return;
    }
    m_RestoreBoxes.push_back({m_Entries[size_t(entryIndex)].boxMin, m_Entries[size_t(entryIndex)].boxMax});
    const size_t last = m_Entries.size() - 1;
    if (size_t(entryIndex) != last)
    {
        // The last entry fills the gap and its obstacle is told the new index: removing 1 of 4
        // moves entry 3 to 1.
        m_Entries[size_t(entryIndex)] = m_Entries[last];
        m_Entries[size_t(entryIndex)].obstacle->CarveEntryIndex() = entryIndex;
    }
    m_Entries.pop_back();
    entryIndex = -1;
}

int ObstacleCarver::CollectChangedShapes()
{
    int changed = 0;
    for (CarveEntry& entry : m_Entries)
    {
        if (!entry.obstacle->NeedsCarveUpdate())
            continue;
        // Must come before the box is overwritten, or tiles the obstacle has left would keep their
        // holes.
        m_RestoreBoxes.push_back({entry.boxMin, entry.boxMax});
        entry.obstacle->GetCarveShape(entry.shape);
        ++changed;
        AABB world;
        TransformAABBSlow(AABB(Vector3f::zero, entry.shape.extents), entry.shape.matrix, world);
        entry.boxMin = world.GetCenter() - world.GetExtent();
        entry.boxMax = world.GetCenter() + world.GetExtent();
    }
    return changed;
}

// True when a tile was reloaded, even if carving it failed. Without a mesh the queued restore
// boxes wait for a later call.
bool ObstacleCarver::Update()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    NavMesh* navMesh = settings ? settings->GetNavMesh() : nullptr;
    if (!navMesh || !navMesh->GetTileMesh())
        return false;
    const int changed = CollectChangedShapes();
    if (changed == 0 && m_RestoreBoxes.empty())
        return false;
    return CarveTiles(*navMesh);
}

bool ObstacleCarver::CarveTiles(NavMesh& navMesh)
{
    NavTileMesh& tileMesh = *navMesh.GetTileMesh();
    const dynamic_array<uint8_t>& set = navMesh.GetMeshData();
    dynamic_array<CarveShape> shapes(kMemTempAlloc);
    dynamic_array<CarveBox> boxes(kMemTempAlloc);
    bool anyChanged = false;
    for (int j = 0; j < tileMesh.GetMaxTiles(); ++j)
    {
        const NavTileHeader* header = tileMesh.GetTile(j)->header;
        if (!header)
            continue;
        const float r = header->agentRadius;
        // Widened sideways by the radius because hulls grow by it: with r = 0.5, an obstacle
        // ending at x = 9.7 still cuts a tile starting at 10.
        const Vector3f tileMin(header->boundsMin[0] - r, header->boundsMin[1], header->boundsMin[2] - r);
        const Vector3f tileMax(header->boundsMax[0] + r, header->boundsMax[1] + r, header->boundsMax[2] + r);
        const AABB tileBox = ToCenterExtent(tileMin, tileMax);

        shapes.clear();
        boxes.clear();
        // Unchanged obstacles are collected too, since the reload below wipes out their cuts.
        for (const CarveEntry& entry : m_Entries)
            if (IntersectAABBAABB(ToCenterExtent(entry.boxMin, entry.boxMax), tileBox))
            {
                shapes.push_back(entry.shape);
                boxes.push_back({entry.boxMin, entry.boxMax});
            }
        // 0 leaves the tile alone, 1 only restores it, 2 restores and carves it.
        int kind = shapes.empty() ? 0 : 2;
        if (kind == 0)
            for (const CarveBox& box : m_RestoreBoxes)
                if (IntersectAABBAABB(ToCenterExtent(box.min, box.max), tileBox))
                {
                    kind = 1;
                    break;
                }
        if (kind == 0)
            continue;
        // Cutting starts from the baked tile, so old cuts do not pile up. The header pointer is
        // stale after this call.
        tileMesh.ReloadTileFromSet(set.data(), int(set.size()), j);
        anyChanged = true;
        // CarveTile must stay ahead of the m_ReportedFailure test; the other way round, one
        // failure would stop all later carving instead of just silencing the message.
        if (kind == 2 && !CarveTile(tileMesh, j, shapes.data(), boxes.data(), int(shapes.size()), set.data(), int(set.size())) &&
            !m_ReportedFailure)
        {
            m_ReportedFailure = true;
            ErrorString("Carving a NavMesh tile failed; the tile keeps its baked polygons");
        }
    }
    // Cleared only after the loop, as one box can touch several tiles.
    m_RestoreBoxes.clear();
    return anyChanged;
}
