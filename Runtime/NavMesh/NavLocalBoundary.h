// Two spatial helpers of the crowd. NavLocalBoundary caches an agent's 8 nearest mesh walls,
// gathered around a centre point; the avoidance treats them as walls. NavProximityGrid is a
// hashed uniform grid over x/z, refilled every crowd update, where every agent and obstacle
// registers the box it can sweep in 2 seconds; neighbour searches read it concurrently and
// never write it. Cell coordinates are kept at full width, so big maps keep their neighbours.
#pragma once

#include "Runtime/NavMesh/NavMeshPathQuery.h"

struct NavBoundarySegment
{
    float points[6];    // start x, y, z, end x, y, z
    float distanceSq;   // squared horizontal distance from the centre
};

class NavLocalBoundary
{
public:
    static constexpr int kMaxSegments = 8;

    NavLocalBoundary() { Reset(); }
    // No segments; the centre at the largest float, so the next distance test asks for a refresh.
    void Reset();
    // Keeps the 8 nearest segments sorted by ascending distance.
    void InsertSegment(float distanceSq, const float* points);
    void Update(NavPolyRef polyRef, const float* position, float range, NavMeshPathQuery* query, const NavQueryFilter* filter);

    const float* GetCenter() const { return m_Center; }
    int GetSegmentCount() const { return m_SegmentCount; }
    const NavBoundarySegment& GetSegment(int i) const { return m_Segments[i]; }

private:
    float m_Center[3];
    NavBoundarySegment m_Segments[kMaxSegments];
    int m_SegmentCount = 0;
};

// (minX, minZ, maxX, maxZ) of the disc at position swept along 2 seconds of velocity.
struct NavSweptBox
{
    float minX, minZ, maxX, maxZ;
};
NavSweptBox ComputeSweptBounds(const float* position, const float* velocity, float radius);

class NavProximityGrid
{
public:
    static constexpr int kMaxItems = 65535;
    static constexpr uint16_t kEnd = 0xFFFF;
    // scanFlags: bit 0 scans columns from the largest x, bit 1 rows from the largest z.
    static constexpr int kScanReverseX = 1;
    static constexpr int kScanReverseZ = 2;

    NavProximityGrid() = default;
    ~NavProximityGrid();
    NavProximityGrid(const NavProximityGrid&) = delete;
    NavProximityGrid& operator=(const NavProximityGrid&) = delete;

    // At most 65535 items.
    bool Init(int maxItems);
    void Clear(float cellSizeX, float cellSizeZ);
    // Registers the item in every cell of the box, rows outer; cells past the pool's end are dropped.
    void Insert(uint16_t id, const NavSweptBox& box);
    // Ids of items in the cells of the box, each once, at most maxIds.
    int Query(const NavSweptBox& box, uint16_t* outIds, int maxIds, int scanFlags) const;

    int GetPoolSize() const { return m_PoolSize; }
    int GetPoolCount() const { return m_PoolCount; }
    int GetBucketCount() const { return m_BucketCount; }
    const int* GetBounds() const { return m_Bounds; }
    int CellX(float x) const { return NavFloorToInt(x * m_InvCellSizeX); }
    int CellY(float z) const { return NavFloorToInt(z * m_InvCellSizeZ); }

private:
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int32_t x;
        int32_t y;
    };
    uint32_t BucketOf(int x, int y) const
    {
        const uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
        return h & static_cast<uint32_t>(m_BucketCount - 1);
    }
    void ResetBounds();

    float m_InvCellSizeX = 1.0f;
    float m_InvCellSizeZ = 1.0f;
    Item* m_Pool = nullptr;
    int m_PoolCount = 0;
    int m_PoolSize = 0;
    uint16_t* m_Buckets = nullptr;
    int m_BucketCount = 0;
    int m_Bounds[4] = {65535, 65535, -65535, -65535};
};

NavProximityGrid* NavAllocProximityGrid();
void NavFreeProximityGrid(NavProximityGrid* grid);
