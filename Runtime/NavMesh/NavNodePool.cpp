// The query object's working memory: node pools with hash lookup and the open list, the
// query filter rules, and the query object's creation.
#include "Runtime/NavMesh/NavMeshPathQuery.h"

#include <cfloat>
#include <cstring>
#include <new>
#include <utility>

namespace
{
// NavNodePool picks a bucket by masking the hash with the table size minus one, so the size must
// be a power of two. 25 gives 32, 512 stays 512, and 0 gives 1, so a tiny pool still has one
// bucket.
int NextPow2AtLeastOne(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

template <typename T, typename... Args>
T* NavNew(Args&&... args)
{
    void* memory = NavAlloc(sizeof(T));
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T>
void NavDelete(T* object)
{
    if (!object)
        return;
    object->~T();
    NavFree(object);
}
} // namespace

NavNodePool::NavNodePool(int maxNodes, int hashSize)
    : m_Nodes(nullptr), m_First(nullptr), m_Next(nullptr), m_MaxNodes(maxNodes), m_HashSize(hashSize), m_NodeCount(0)
{
    m_Nodes = static_cast<NavNode*>(NavAlloc(sizeof(NavNode) * size_t(m_MaxNodes)));
    m_Next = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * size_t(m_MaxNodes)));
    m_First = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * size_t(m_HashSize)));
    if (m_Nodes)
        std::memset(static_cast<void*>(m_Nodes), 0, sizeof(NavNode) * size_t(m_MaxNodes));
    // Filling with 0xFF bytes makes every 16-bit entry 0xFFFF, the end mark of a hash chain. That
    // value can therefore never be a node index.
    if (m_Next)
        std::memset(m_Next, 0xFF, sizeof(uint16_t) * size_t(m_MaxNodes));
    if (m_First)
        std::memset(m_First, 0xFF, sizeof(uint16_t) * size_t(m_HashSize));
}

NavNodePool::~NavNodePool()
{
    NavFree(m_Nodes);
    NavFree(m_Next);
    NavFree(m_First);
}

// Emptying the buckets is enough to forget all nodes, because GetNode rewrites a node's chain
// link, costs, parent and state when it hands the node out again. Node pointers and indices kept
// from before the call no longer mean anything.
void NavNodePool::Clear()
{
    std::memset(m_First, 0xFF, sizeof(uint16_t) * size_t(m_HashSize));
    m_NodeCount = 0;
}

// Reverses the parent links in place, so the chain can be written from its start without a second
// buffer. With C the end, B its parent and A the first, the links become A to B to C and refs
// receives A, B, C. With maxRefs 2 it receives A, B and the result is NAV_OUTPUT_FULL. The old
// chain is gone afterwards, so a second call with the same end would find that node alone.
NavStatus NavNodePool::WritePathTo(NavNode* end, NavPolyRef* refs, int* count, int maxRefs)
{
    NavNode* prev = nullptr;
    NavNode* node = end;
    for (int steps = 0; node && steps < m_NodeCount; ++steps)
    {
        NavNode* next = GetNodeAtIdx(node->parentIndex);
        // The first pass has no previous node, so the end node gets parent index 0, which stops
        // the second loop.
        node->parentIndex = GetNodeIdx(prev);
        prev = node;
        node = next;
    }
    *count = 0;
    if (maxRefs <= 0)
        return NAV_OUTPUT_FULL;
    int n = 0;
    node = prev;
    for (int steps = 0; node && steps < m_NodeCount; ++steps)
    {
        refs[n++] = node->ref;
        if (n >= maxRefs)
        {
            *count = n;
            return NAV_OUTPUT_FULL;
        }
        node = GetNodeAtIdx(node->parentIndex);
    }
    *count = n;
    return 0;
}

NavNodeQueue::NavNodeQueue(int capacity) : m_Heap(nullptr), m_Capacity(capacity), m_Size(0)
{
    m_Heap = static_cast<NavNode**>(NavAlloc(sizeof(NavNode*) * size_t(m_Capacity + 1)));
}

// The heap only points at nodes that belong to a pool, so just the pointer array is freed.
NavNodeQueue::~NavNodeQueue()
{
    NavFree(m_Heap);
}

NavMeshPathQuery::NavMeshPathQuery()
{
    ClearSearchState();
}

NavMeshPathQuery::~NavMeshPathQuery()
{
    NavDelete(m_SmallNodePool);
    NavDelete(m_NodePool);
    NavDelete(m_OpenList);
}

void NavMeshPathQuery::ClearSearchState()
{
    m_Search.status = 0;
    m_Search.lastBestNode = nullptr;
    m_Search.lastBestNodeCost = 0;
    m_Search.startRef = m_Search.endRef = 0;
    for (int i = 0; i < 3; ++i)
        m_Search.startPos[i] = m_Search.endPos[i] = 0;
    m_Search.filter = NavQueryFilter();
}

NavStatus NavMeshPathQuery::Init(const NavTileMesh* mesh, int maxNodes)
{
    m_Mesh = mesh;
    NavDelete(m_SmallNodePool);
    NavDelete(m_NodePool);
    NavDelete(m_OpenList);
    // The pointers are cleared before the first early return, so a failed Init leaves nothing for
    // the destructor to free twice.
    m_SmallNodePool = nullptr;
    m_NodePool = nullptr;
    m_OpenList = nullptr;
    // Node indices are 16 bits with 0xFFFF reserved, so 65534 is the largest pool accepted.
    if (maxNodes < 0 || maxNodes >= 0xFFFF)
        return NAV_FAILURE | NAV_INVALID_PARAM;

    m_SmallNodePool = NavNew<NavNodePool>(64, 32);
    if (!m_SmallNodePool || !m_SmallNodePool->IsValid())
    {
        NavDelete(m_SmallNodePool);
        m_SmallNodePool = nullptr;
        return NAV_FAILURE | NAV_OUT_OF_MEMORY;
    }
    // Without search nodes the main pool and the open list stay null; such a query must not be
    // given a sliced path search.
    if (maxNodes == 0)
        return NAV_SUCCESS;

    // A quarter as many buckets as nodes keeps chains at about four nodes when the pool is full:
    // 2048 nodes get 512 buckets.
    m_NodePool = NavNew<NavNodePool>(maxNodes, NextPow2AtLeastOne(maxNodes / 4));
    if (!m_NodePool || !m_NodePool->IsValid())
        return NAV_FAILURE | NAV_OUT_OF_MEMORY;
    m_OpenList = NavNew<NavNodeQueue>(maxNodes);
    if (!m_OpenList || !m_OpenList->IsValid())
        return NAV_FAILURE | NAV_OUT_OF_MEMORY;
    return NAV_SUCCESS;
}

NavMeshPathQuery* NavAllocPathQuery(const NavTileMesh* mesh, int maxNodes)
{
    NavMeshPathQuery* query = NavNew<NavMeshPathQuery>();
    if (!query)
        return nullptr;
    if (NavStatusFailed(query->Init(mesh, maxNodes)))
    {
        NavDelete(query);
        return nullptr;
    }
    return query;
}

void NavFreePathQuery(NavMeshPathQuery* query)
{
    NavDelete(query);
}

bool NavMeshPathQuery::PassFilter(NavPolyRef ref, const NavQueryFilter* filter) const
{
    // The area is checked before the shift because shifting a 32-bit value by 32 or more is
    // undefined. Area 3 tests mask bit 8. A link whose linkHead is -1 is refused whatever its
    // area.
    if (const NavRuntimeOffMeshLink* link = m_Mesh->GetOffMeshLinkByRef(ref))
        return link->area < NAV_AREA_COUNT && (filter->includeMask & (1u << link->area)) != 0 && link->linkHead != -1;
    const NavTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)))
        return false;
    return (filter->includeMask & poly->areaMask) != 0;
}

float NavMeshPathQuery::GetCost(const NavQueryFilter* filter, NavPolyRef ref) const
{
    const NavTile* tile;
    const NavPoly* poly;
    if (!NavStatusFailed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)))
        return GetCostOf(filter, ref, tile, poly);
    // A reference that does not resolve to a baked polygon may still name a runtime link, so it
    // goes on with a null polygon and GetCostOf looks there.
    return GetCostOf(filter, ref, nullptr, nullptr);
}

float NavMeshPathQuery::GetCostOf(const NavQueryFilter* filter, NavPolyRef ref, const NavTile* tile, const NavPoly* poly) const
{
    if (poly)
    {
        if (poly->GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
        {
            // The 64-bit difference stays signed, so a polygon index below firstOffMeshPoly turns
            // negative and fails the range check instead of wrapping to a large index.
            const int64_t i = int64_t(m_Mesh->DecodePolyIdPoly(ref)) - tile->header->firstOffMeshPoly;
            // An override of exactly -1 means none is set. Other values, 0 included, replace the
            // area cost.
            if (i >= 0 && i < tile->header->offMeshCount && tile->offMeshCons[i].costOverride != -1.0f)
                return tile->offMeshCons[i].costOverride;
        }
        return filter->areaCost[poly->GetArea()];
    }
    if (const NavRuntimeOffMeshLink* link = m_Mesh->GetOffMeshLinkByRef(ref))
    {
        if (link->costOverride != -1.0f)
            return link->costOverride;
        return link->area < NAV_AREA_COUNT ? filter->areaCost[link->area] : FLT_MAX;
    }
    // A reference that names neither a polygon nor a runtime link costs the largest float, so it
    // never looks cheap.
    return FLT_MAX;
}
