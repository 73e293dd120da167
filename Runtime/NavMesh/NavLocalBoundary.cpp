/*
 * Finds the walls nearest to a point of the mesh and, separately, hashes swept boxes into grid
 * cells to find the ids near a box. For the walls, Update gathers the polygons around the centre,
 * measures their wall segments and hands those in range to InsertSegment, which keeps a short
 * sorted list. For the grid, Init allocates, each refill is a Clear followed by Inserts, and Query
 * reads the chains these leave. Pool, buckets and bounds describe the same entries, so they are
 * emptied together.
 */
#include "Runtime/NavMesh/NavLocalBoundary.h"

#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavVector.h"

#include <cfloat>
#include <cstring>
#include <new>

void NavLocalBoundary::Reset()
{
    m_Center[0] = m_Center[1] = m_Center[2] = FLT_MAX;
    m_SegmentCount = 0;
}

void NavLocalBoundary::InsertSegment(float distanceSq, const float* points)
{
    NavBoundarySegment* seg = nullptr;
    if (m_SegmentCount == 0)
    {
        seg = &m_Segments[0];
    }
    else if (m_Segments[m_SegmentCount - 1].distanceSq <= distanceSq)
    {
        // The list is full and its farthest entry is at least as near, so the newcomer is dropped.
        if (m_SegmentCount >= kMaxSegments)
            return;
        seg = &m_Segments[m_SegmentCount];
    }
    else
    {
        int i = 0;
        while (i < m_SegmentCount && m_Segments[i].distanceSq < distanceSq)
            ++i;
        // A full list gives up its last entry: with 8 segments and i = 3, tail is 8 - 3 - 1 = 4,
        // so slots 3 to 6 move to 4 to 7. With 5 segments tail is 2 and nothing is lost.
        const int tail = m_SegmentCount - i - (m_SegmentCount >= kMaxSegments ? 1 : 0);
        if (tail > 0)
            std::memmove(&m_Segments[i + 1], &m_Segments[i], sizeof(NavBoundarySegment) * tail);
        seg = &m_Segments[i];
    }
    seg->distanceSq = distanceSq;
    std::memcpy(seg->points, points, sizeof(seg->points));
    if (m_SegmentCount < kMaxSegments)
        m_SegmentCount++;
}

void NavLocalBoundary::Update(NavPolyRef polyRef, const float* position, float range, NavMeshPathQuery* query, const NavQueryFilter* filter)
{
    if (!polyRef)
    {
        Reset();
        return;
    }
    navvec::Copy(m_Center, position);
    m_SegmentCount = 0;

    const int kMaxPolys = 16, kMaxWalls = 18;
    NavPolyRef polys[kMaxPolys];
    int polyCount = 0;
    // This call and GetPolyWallSegments zero their count before they can fail, so a failure simply
    // leaves nothing to loop over.
    query->FindLocalNeighbourhood(polyRef, position, range, filter, polys, nullptr, &polyCount, kMaxPolys);
    const NavTileMesh* mesh = query->GetMesh();
    const float rangeSq = range * range;
    for (int p = 0; p < polyCount; ++p)
    {
        float segs[kMaxWalls * 6];
        NavPolyRef refs[kMaxWalls];
        int segCount = 0;
        query->GetPolyWallSegments(polys[p], filter, segs, refs, &segCount, kMaxWalls);
        for (int k = 0; k < segCount; ++k)
        {
            if (refs[k])
            {
                const NavTile* tile;
                const NavPoly* poly;
                // Runtime links have no polygon record; only ground neighbours are portals here.
                if (!NavStatusFailed(mesh->GetTileAndPolyByRef(refs[k], &tile, &poly)) && (poly->areaMask & filter->includeMask))
                    continue;
            }
            const float* s = &segs[k * 6];
            float t;
            const float distSq = NavDistancePointSegmentSq2D(position, &s[0], &s[3], t);
            if (distSq <= rangeSq)
                InsertSegment(distSq, s);
        }
    }
}

NavSweptBox ComputeSweptBounds(const float* p, const float* v, float radius)
{
    // The box spans the start and the point 2 seconds ahead: p[0] = 10, v[0] = -3 and radius 0.5
    // give ex = 4, minX = 3.5 and maxX = 10.5.
    const float ex = p[0] + 2.0f * v[0], ez = p[2] + 2.0f * v[2];
    NavSweptBox box;
    box.minX = (p[0] < ex ? p[0] : ex) - radius;
    box.minZ = (p[2] < ez ? p[2] : ez) - radius;
    box.maxX = (p[0] > ex ? p[0] : ex) + radius;
    box.maxZ = (p[2] > ez ? p[2] : ez) + radius;
    return box;
}

NavProximityGrid::~NavProximityGrid()
{
    NavFree(m_Pool);
    NavFree(m_Buckets);
}

void NavProximityGrid::ResetBounds()
{
    m_Bounds[0] = 65535;
    m_Bounds[1] = 65535;
    m_Bounds[2] = -65535;
    m_Bounds[3] = -65535;
}

bool NavProximityGrid::Init(int maxItems)
{
    if (maxItems < 1)
        maxItems = 1;
    const int poolSize = maxItems < kMaxItems ? maxItems : kMaxItems;
    int bucketCount = 1;
    // BucketOf masks the hash with the bucket count minus 1, which needs a power of two; 100 items
    // give 128 buckets.
    while (bucketCount < poolSize)
        bucketCount <<= 1;
    Item* pool = static_cast<Item*>(NavRealloc(m_Pool, sizeof(Item) * poolSize));
    if (!pool)
        return false;
    m_Pool = pool;
    m_PoolSize = poolSize;
    uint16_t* buckets = static_cast<uint16_t*>(NavRealloc(m_Buckets, sizeof(uint16_t) * bucketCount));
    if (!buckets)
        return false;
    m_Buckets = buckets;
    m_BucketCount = bucketCount;
    // Bytes of 0xFF make each 16-bit head equal kEnd, an empty chain. The pool has at most 65535
    // entries, so its last index, 65534, cannot be mistaken for kEnd.
    std::memset(m_Buckets, 0xFF, sizeof(uint16_t) * bucketCount);
    m_PoolCount = 0;
    ResetBounds();
    m_InvCellSizeX = m_InvCellSizeZ = 1.0f;
    return true;
}

void NavProximityGrid::Clear(float cellSizeX, float cellSizeZ)
{
    if (m_Buckets)
        std::memset(m_Buckets, 0xFF, sizeof(uint16_t) * m_BucketCount);
    m_PoolCount = 0;
    ResetBounds();
    m_InvCellSizeX = 1.0f / cellSizeX;
    m_InvCellSizeZ = 1.0f / cellSizeZ;
}

void NavProximityGrid::Insert(uint16_t id, const NavSweptBox& box)
{
    const int minX = CellX(box.minX), minY = CellY(box.minZ), maxX = CellX(box.maxX), maxY = CellY(box.maxZ);
    // The bounds grow before the pool is checked, so they may cover cells whose entries were
    // dropped; Query then merely visits empty cells.
    if (minX < m_Bounds[0]) m_Bounds[0] = minX;
    if (minY < m_Bounds[1]) m_Bounds[1] = minY;
    if (maxX > m_Bounds[2]) m_Bounds[2] = maxX;
    if (maxY > m_Bounds[3]) m_Bounds[3] = maxY;
    // 64-bit counters let the loops end even when maxX or maxY is the largest int.
    for (int64_t y = minY; y <= maxY; ++y)
        for (int64_t x = minX; x <= maxX; ++x)
        {
            if (m_PoolCount >= m_PoolSize)
                return;
            const uint16_t idx = static_cast<uint16_t>(m_PoolCount++);
            const uint32_t h = BucketOf(static_cast<int>(x), static_cast<int>(y));
            Item& item = m_Pool[idx];
            item.id = id;
            item.next = m_Buckets[h];
            item.x = static_cast<int32_t>(x);
            item.y = static_cast<int32_t>(y);
            m_Buckets[h] = idx;
        }
}

int NavProximityGrid::Query(const NavSweptBox& box, uint16_t* outIds, int maxIds, int scanFlags) const
{
    if (!m_Buckets || maxIds < 1)
        return 0;
    int minX = CellX(box.minX), minY = CellY(box.minZ), maxX = CellX(box.maxX), maxY = CellY(box.maxZ);
    // Clamping to the occupied cells keeps a huge box cheap. After ResetBounds the minimum exceeds
    // the maximum, so an empty grid returns 0 here.
    minX = minX > m_Bounds[0] ? minX : m_Bounds[0];
    minY = minY > m_Bounds[1] ? minY : m_Bounds[1];
    maxX = maxX < m_Bounds[2] ? maxX : m_Bounds[2];
    maxY = maxY < m_Bounds[3] ? maxY : m_Bounds[3];
    if (minX > maxX || minY > maxY)
        return 0;

    int n = 0;
    if (minX == maxX && minY == maxY)
    {
        // An Insert adds an id to a cell once, so one cell needs no duplicate check. Cells can
        // share a bucket, hence the x and y test.
        for (uint16_t i = m_Buckets[BucketOf(minX, minY)]; i != kEnd && n < maxIds; i = m_Pool[i].next)
            if (m_Pool[i].x == minX && m_Pool[i].y == minY)
                outIds[n++] = m_Pool[i].id;
        return n;
    }

    // The direction decides the order of the ids, and so which ones are kept when maxIds cuts the
    // scan short.
    const bool revX = (scanFlags & kScanReverseX) != 0, revY = (scanFlags & kScanReverseZ) != 0;
    const int64_t rows = int64_t(maxY) - minY + 1, cols = int64_t(maxX) - minX + 1;
    for (int64_t r = 0; r < rows; ++r)
    {
        const int y = static_cast<int>(revY ? maxY - r : minY + r);
        for (int64_t c = 0; c < cols; ++c)
        {
            const int x = static_cast<int>(revX ? maxX - c : minX + c);
            // Ids found in this cell are compared only with those of earlier cells.
            const int before = n;
            for (uint16_t i = m_Buckets[BucketOf(x, y)]; i != kEnd; i = m_Pool[i].next)
            {
                const Item& item = m_Pool[i];
                if (item.x != x || item.y != y)
                    continue;
                bool seen = false;
                for (int k = 0; k < before && !seen; ++k)
                    seen = outIds[k] == item.id;
                if (seen)
                    continue;
                outIds[n++] = item.id;
                if (n >= maxIds)
                    return n;
            }
        }
    }
    return n;
}

NavProximityGrid* NavAllocProximityGrid()
{
    void* mem = NavAlloc(sizeof(NavProximityGrid));
    return mem ? new (mem) NavProximityGrid() : nullptr;
}

void NavFreeProximityGrid(NavProximityGrid* grid)
{
    if (!grid)
        return;
    // Placement new built the object, so its destructor must be called by hand, before the memory
    // is released.
    grid->~NavProximityGrid();
    NavFree(grid);
}
