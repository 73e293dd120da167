// Searches over a NavTileMesh: nearest polygons, closest points and heights, the sliced A*
// path search with partial results, the straight path through the portals, and the local
// walks that agents run every frame (surface moves, raycasts, neighbourhoods, walls). A query
// object owns its search memory and runs one search at a time; several query objects may
// search one unchanged mesh at once. Nothing here allocates during a search.
#pragma once

#include "Runtime/NavMesh/NavTileMesh.h"

// Which polygons a search may enter and what crossing them costs per unit of distance.
// Owners start from every cost 1 and every area included.
struct NavQueryFilter
{
    NavQueryFilter()
    {
        for (float& cost : areaCost)
            cost = 1.0f;
    }
    float areaCost[NAV_AREA_COUNT];
    uint32_t includeMask = 0xFFFFFFFFu;
};

// Heights of ground polygons from outside the tile data (a height mesh, terrains). The result
// is NAV_SUCCESS with a height or a failure; queries return it unchanged.
class NavHeightQuery
{
public:
    virtual ~NavHeightQuery() = default;
    virtual NavStatus GetHeight(const NavTile* tile, const NavPoly* poly, const float* pos, float* height) const = 0;
};

enum NavNodeState : uint32_t
{
    NAV_NODE_NEW = 0,
    NAV_NODE_OPEN = 1,
    NAV_NODE_CLOSED = 2,
};

struct NavNode
{
    float pos[3];             // where the search enters the polygon
    float cost;               // from the start
    float total;              // cost plus heuristic
    uint32_t parentIndex : 30;  // 1-based index of the parent in the same pool, 0 none
    uint32_t state : 2;
    NavPolyRef ref;
    uint32_t heapIndex;       // place in the open list while open
    float heuristic;          // estimate to the end, computed on the first visit
};

// Search nodes with a hash from reference to node. Node indices are 16 bits, so maxNodes
// stays below 65535.
class NavNodePool
{
public:
    NavNodePool(int maxNodes, int hashSize);
    ~NavNodePool();
    NavNodePool(const NavNodePool&) = delete;
    NavNodePool& operator=(const NavNodePool&) = delete;
    bool IsValid() const { return m_Nodes && m_First && m_Next; }

    void Clear();
    // The node of ref, created when new; null when the pool is full.
    NavNode* GetNode(NavPolyRef ref);
    NavNode* FindNode(NavPolyRef ref) const;
    uint32_t GetNodeIdx(const NavNode* node) const { return node ? static_cast<uint32_t>(node - m_Nodes) + 1 : 0; }
    NavNode* GetNodeAtIdx(uint32_t idx) { return idx ? &m_Nodes[idx - 1] : nullptr; }
    // Turns the parent chain ending at `end` round to run from its start and writes its
    // references from there, at most maxRefs; NAV_OUTPUT_FULL once maxRefs is reached (also when
    // the chain fits exactly), else 0. A chain never holds more nodes than the pool, which
    // bounds the walk over a malformed one.
    NavStatus WritePathTo(NavNode* end, NavPolyRef* refs, int* count, int maxRefs);
    int GetMaxNodes() const { return m_MaxNodes; }
    int GetNodeCount() const { return m_NodeCount; }
    int GetHashSize() const { return m_HashSize; }

private:
    NavNode* m_Nodes;
    uint16_t* m_First;
    uint16_t* m_Next;
    int m_MaxNodes;
    int m_HashSize;
    int m_NodeCount;
};

// Min-heap of nodes ordered by total.
class NavNodeQueue
{
public:
    explicit NavNodeQueue(int capacity);
    ~NavNodeQueue();
    NavNodeQueue(const NavNodeQueue&) = delete;
    NavNodeQueue& operator=(const NavNodeQueue&) = delete;
    bool IsValid() const { return m_Heap != nullptr; }

    void Clear() { m_Size = 0; }
    NavNode* Top() { return m_Heap[0]; }
    NavNode* Pop();
    void Push(NavNode* node);
    // Moves a node of the list whose total decreased to its place (the node knows where it is,
    // so no scan is needed).
    void Modify(NavNode* node) { BubbleUp(static_cast<int>(node->heapIndex), node); }
    bool Empty() const { return m_Size == 0; }
    int Size() const { return m_Size; }

    void BubbleUp(int i, NavNode* node);
    void TrickleDown(int i, NavNode* node);

private:
    NavNode** m_Heap;
    int m_Capacity;
    int m_Size;
};

class NavMeshPathQuery
{
public:
    NavMeshPathQuery();
    ~NavMeshPathQuery();
    NavMeshPathQuery(const NavMeshPathQuery&) = delete;
    NavMeshPathQuery& operator=(const NavMeshPathQuery&) = delete;

    NavStatus Init(const NavTileMesh* mesh, int maxNodes);
    const NavTileMesh* GetMesh() const { return m_Mesh; }
    // Not owned; null uses the tile data.
    void SetHeightQuery(const NavHeightQuery* heightQuery) { m_HeightQuery = heightQuery; }
    const NavHeightQuery* GetHeightQuery() const { return m_HeightQuery; }

    // Filter and costs (runtime off-mesh links included).
    bool PassFilter(NavPolyRef ref, const NavQueryFilter* filter) const;
    float GetCost(const NavQueryFilter* filter, NavPolyRef ref) const;
    // The same for a reference already resolved (poly null for a runtime link).
    float GetCostOf(const NavQueryFilter* filter, NavPolyRef ref, const NavTile* tile, const NavPoly* poly) const;

    // Points and heights.
    void FindNearestPoly(const float* center, const float* extents, const NavQueryFilter* filter, NavPolyRef* nearestRef,
                         float* nearestPt) const;
    NavStatus ClosestPointOnPoly(NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus ClosestPointOnPolyBoundary(NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus GetPolyHeight(NavPolyRef ref, const float* pos, float* height) const;
    void ClosestPointOnGroundPoly(const NavTile* tile, const NavPoly* poly, NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus GetTilePolyHeight(const NavTile* tile, const NavPoly* poly, const float* pos, float* height) const;
    NavStatus GetDetailHeight(const NavTile* tile, const NavPoly* poly, const float* pos, float* height) const;
    NavStatus GetPolyFanHeight(const NavTile* tile, const NavPoly* poly, const float* pos, float* height) const;

    // The sliced path search: Init, Update until the result lacks NAV_IN_PROGRESS, then one
    // Finalize, which clears the search state.
    NavStatus InitSlicedFindPath(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
                                 const NavQueryFilter* filter);
    NavStatus UpdateSlicedFindPath(int maxIter, int* doneIters);
    NavStatus FinalizeSlicedFindPath(NavPolyRef* path, int* pathCount, int maxPath);
    NavStatus FinalizeSlicedFindPathPartial(const NavPolyRef* existing, int existingSize, NavPolyRef* path, int* pathCount, int maxPath);

    NavStatus GetPortalPoints(NavPolyRef from, NavPolyRef to, float* left, float* right, unsigned char* fromKind,
                              unsigned char* toKind) const;
    NavStatus GetPortalPointsOf(NavPolyRef from, const NavPoly* fromPoly, const NavTile* fromTile, NavPolyRef to, const NavPoly* toPoly,
                                const NavTile* toTile, float* left, float* right) const;

    // Corner points of a polygon path; outFlags and outRefs may be null. maxPoints >= 1.
    NavStatus FindStraightPath(const float* startPos, const float* endPos, const NavPolyRef* path, int pathSize, float* straightPath,
                               unsigned char* straightPathFlags, NavPolyRef* straightPathRefs, int* straightPathCount,
                               int maxStraightPath) const;

    // Local walks (baked links only).
    NavStatus MoveAlongSurface(NavPolyRef startRef, const float* startPos, const float* endPos, const NavQueryFilter* filter,
                               float* resultPos, NavPolyRef* visited, int* visitedCount, int maxVisitedSize);
    NavStatus Raycast(NavPolyRef startRef, const float* startPos, const float* endPos, const NavQueryFilter* filter, float* t,
                      float* hitPos, float* hitNormal, NavPolyRef* path, int* pathCount, int maxPath) const;
    NavStatus RaycastCost(NavPolyRef startRef, const float* startPos, const float* endPos, const NavQueryFilter* filter, float* t,
                          float* hitNormal, uint32_t* blockMask, float* cost, float* height) const;
    NavStatus FindLocalNeighbourhood(NavPolyRef startRef, const float* centerPos, float radius, const NavQueryFilter* filter,
                                     NavPolyRef* resultRef, NavPolyRef* resultParent, int* resultCount, int maxResult);
    NavStatus GetPolyWallSegments(NavPolyRef ref, const NavQueryFilter* filter, float* segmentVerts, NavPolyRef* segmentRefs,
                                  int* segmentCount, int maxSegments) const;

    // The search pools, for inspection.
    const NavNodePool* GetNodePool() const { return m_NodePool; }
    const NavNodePool* GetSmallNodePool() const { return m_SmallNodePool; }

private:
    // bestCost: the cost per unit of leaving the best node's polygon; bakedLink: the link is one
    // of the best polygon's own (not a runtime link).
    void ExpandNeighbour(const NavLink& link, bool bakedLink, NavPolyRef parentRef, NavNode* bestNode, const NavTile* bestTile, const NavPoly* bestPoly,
                         float bestCost);
    void ClearSearchState();

    struct SearchState
    {
        NavStatus status;
        NavNode* lastBestNode;
        float lastBestNodeCost;
        NavPolyRef startRef, endRef;
        float startPos[3], endPos[3];
        NavQueryFilter filter;  // a copy, so the caller's may go away between slices
    };

    const NavTileMesh* m_Mesh = nullptr;
    const NavHeightQuery* m_HeightQuery = nullptr;
    SearchState m_Search;
    NavNodePool* m_SmallNodePool = nullptr;
    NavNodePool* m_NodePool = nullptr;
    NavNodeQueue* m_OpenList = nullptr;
};

// The pools and the open list are used in the searches' innermost loops.
// The bucket hash of a reference.
inline uint32_t NavHashRef(NavPolyRef a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

inline NavNode* NavNodePool::FindNode(NavPolyRef ref) const
{
    const uint32_t bucket = NavHashRef(ref) & uint32_t(m_HashSize - 1);
    for (uint16_t i = m_First[bucket]; i != 0xFFFF; i = m_Next[i])
        if (m_Nodes[i].ref == ref)
            return &m_Nodes[i];
    return nullptr;
}
inline NavNode* NavNodePool::GetNode(NavPolyRef ref)
{
    const uint32_t bucket = NavHashRef(ref) & uint32_t(m_HashSize - 1);
    for (uint16_t i = m_First[bucket]; i != 0xFFFF; i = m_Next[i])
        if (m_Nodes[i].ref == ref)
            return &m_Nodes[i];
    if (m_NodeCount >= m_MaxNodes)
        return nullptr;

    const uint16_t i = static_cast<uint16_t>(m_NodeCount);
    m_NodeCount++;
    NavNode* node = &m_Nodes[i];
    node->parentIndex = 0;
    node->cost = 0;
    node->total = 0;
    node->ref = ref;
    node->state = NAV_NODE_NEW;
    m_Next[i] = m_First[bucket];
    m_First[bucket] = i;
    return node;
}
inline void NavNodeQueue::BubbleUp(int i, NavNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_Heap[parent]->total > node->total)
    {
        m_Heap[i] = m_Heap[parent];
        m_Heap[i]->heapIndex = static_cast<uint32_t>(i);
        i = parent;
        parent = (i - 1) / 2;
    }
    m_Heap[i] = node;
    node->heapIndex = static_cast<uint32_t>(i);
}
inline void NavNodeQueue::TrickleDown(int i, NavNode* node)
{
    int child = i * 2 + 1;
    while (child < m_Size)
    {
        if (child + 1 < m_Size && m_Heap[child]->total > m_Heap[child + 1]->total)
            child++;
        m_Heap[i] = m_Heap[child];
        m_Heap[i]->heapIndex = static_cast<uint32_t>(i);
        i = child;
        child = i * 2 + 1;
    }
    BubbleUp(i, node);
}
inline void NavNodeQueue::Push(NavNode* node)
{
    m_Size++;
    BubbleUp(m_Size - 1, node);
}
inline NavNode* NavNodeQueue::Pop()
{
    NavNode* result = m_Heap[0];
    m_Size--;
    TrickleDown(0, m_Heap[m_Size]);
    return result;
}

// A query of maxNodes search nodes (0: local walks only), or null when it cannot be made.
NavMeshPathQuery* NavAllocPathQuery(const NavTileMesh* mesh, int maxNodes);
void NavFreePathQuery(NavMeshPathQuery* query);
