// Off-mesh links added while the game runs. They never touch a tile blob: each tile slot keeps
// growable pools of link records and of runtime links, and a second list of links per baked
// polygon that searches follow before the baked ones.
#include "Runtime/NavMesh/NavTileMesh.h"

#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavVector.h"

#include <cmath>
#include <cstring>

using namespace navvec;

namespace
{
// The field that chains a pool's records (free chain, and for links also the polygon lists).
int32_t& Chain(NavLink& link) { return reinterpret_cast<int32_t&>(link.next); }
// The in-use list and the free chain share listNext, so a record sits on just one of them at a
// time and must leave the list before PoolFree overwrites the field.
int32_t& Chain(NavRuntimeOffMeshLink& record) { return record.listNext; }

void InitNewRecord(NavLink& link) { std::memset(&link, 0, sizeof(link)); }
void InitNewRecord(NavRuntimeOffMeshLink& record)
{
    std::memset(&record, 0, sizeof(record));
    // Zero would be a valid index naming link 0; -1 marks an empty chain, which lookups by index
    // rely on even for records not yet handed out.
    record.linkHead = -1;
}

// Growing may move the array, so a reference or pointer into a pool does not outlive the next
// PoolAlloc on that same pool.
template <typename T>
int32_t PoolAlloc(NavRecordPool<T>& pool)
{
    // The pool grows only once its free chain is empty, so no free slot is lost. Going from
    // capacity 4 to 8 chains slots 4, 5, 6, 7, ends at 7 with -1 and sets freeHead to 4.
    if (pool.freeHead == -1)
    {
        const uint32_t oldCapacity = pool.capacity;
        const uint32_t newCapacity = oldCapacity ? oldCapacity * 2 : 4;
        pool.records = static_cast<T*>(NavRealloc(pool.records, sizeof(T) * newCapacity));
        for (uint32_t i = oldCapacity; i < newCapacity; ++i)
        {
            // Only the added slots are initialised. A recycled slot keeps its old contents apart
            // from the chain field, so whoever allocates must set every field that matters.
            InitNewRecord(pool.records[i]);
            Chain(pool.records[i]) = i + 1 < newCapacity ? static_cast<int32_t>(i + 1) : -1;
        }
        pool.freeHead = static_cast<int32_t>(oldCapacity);
        pool.capacity = newCapacity;
    }
    const int32_t index = pool.freeHead;
    pool.freeHead = Chain(pool.records[index]);
    // The 0 left here is itself a valid index, not an end mark: the caller must set the chain
    // field before anything walks through the record.
    Chain(pool.records[index]) = 0;
    return index;
}

// The index the next PoolAlloc will hand out.
template <typename T>
uint32_t PoolNextIndex(const NavRecordPool<T>& pool)
{
    // This must stay in step with PoolAlloc: an exhausted pool grows and hands out its old
    // capacity as the first new index.
    return pool.freeHead != -1 ? static_cast<uint32_t>(pool.freeHead) : pool.capacity;
}

template <typename T>
void PoolFree(NavRecordPool<T>& pool, int32_t index)
{
    // Last freed is first reused, so an index can soon name a different record.
    Chain(pool.records[index]) = pool.freeHead;
    pool.freeHead = index;
}

template <typename T>
void PoolReset(NavRecordPool<T>& pool)
{
    // Memory and the other fields stay; only the chaining restarts at slot 0. Heads kept outside
    // the pool still hold old indexes, so callers must reset those too.
    for (uint32_t i = 0; i < pool.capacity; ++i)
        Chain(pool.records[i]) = i + 1 < pool.capacity ? static_cast<int32_t>(i + 1) : -1;
    pool.freeHead = pool.capacity ? 0 : -1;
}

const NavLink* PoolLink(const NavRecordPool<NavLink>& pool, int32_t index)
{
    // The -1 that ends a chain becomes a null pointer here, which is what stops the loops over
    // links.
    if (index < 0 || static_cast<uint32_t>(index) >= pool.capacity)
        return nullptr;
    return &pool.records[index];
}

// Pushes a new link of the tile's pool onto the front of the chain `head`.
void PushRuntimeLink(NavRuntimeLinks& rec, int32_t& head, NavPolyRef ref, uint8_t edge, uint8_t side)
{
    // The slot is allocated before the reference is taken because growth may move the links.
    // `head` stays valid, since callers keep it in polyHeads or in a record, never in the link
    // pool.
    const int32_t index = PoolAlloc(rec.linkPool);
    NavLink& link = rec.linkPool.records[index];
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    link.portalMin = 0;
    link.portalMax = 0;
    Chain(link) = head;
    head = index;
}

// Unlinks and frees every link of the chain `head` that `drop` selects.
template <typename Pred>
void DropFromChain(NavRuntimeLinks& rec, int32_t& head, Pred drop)
{
    int32_t prev = -1;
    int32_t cur = head;
    while (cur != -1)
    {
        NavLink& link = rec.linkPool.records[cur];
        // Read before PoolFree, which overwrites this field with the free chain.
        const int32_t next = Chain(link);
        if (drop(link))
        {
            // In a chain 5, 3, 8, dropping 3 makes 5 point to 8 and leaves prev at 5; dropping 5
            // instead moves the head to 3.
            if (prev == -1)
                head = next;
            else
                Chain(rec.linkPool.records[prev]) = next;
            PoolFree(rec.linkPool, cur);
        }
        else
        {
            prev = cur;
        }
        cur = next;
    }
}

bool NavRuntimeLinkEndpointFits(const float* snap, const float* p, float radius, float climb)
{
    // The horizontal test is round: with radius 0.5, an offset of 0.4 along both x and z fails
    // (0.32 against 0.25), though each axis alone is within the radius. Height is checked
    // separately against climb.
    return DistSq2D(snap, p) <= radius * radius && std::fabs(snap[1] - p[1]) <= climb;
}
} // namespace

void NavTileMesh::PrepareRuntimeLinksOfTile(unsigned int tileIndex)
{
    NavRuntimeLinks& rec = m_RuntimeLinks[tileIndex];
    const NavTile& tile = m_Tiles[tileIndex];
    NavFree(rec.polyHeads);
    // This count divides the index space: polygon indexes below it are baked, and index polyCount
    // + r stands for record r. The tile's header must therefore be in place before this runs.
    rec.polyCount = static_cast<uint32_t>(tile.header->polyCount);
    rec.polyHeads = static_cast<int32_t*>(NavAlloc(sizeof(int32_t) * rec.polyCount));
    for (uint32_t i = 0; i < rec.polyCount; ++i)
        rec.polyHeads[i] = -1;
    // Both pools restart together, because the records' chains and the polygon lists hold indexes
    // into the link pool.
    PoolReset(rec.linkPool);
    PoolReset(rec.recordPool);
    rec.listHead = -1;
}

// Needs the tile's header for its grid position, so it has to run while the header is still there.
// Neighbours lose only their landing links from this direction; their own records stay.
void NavTileMesh::ClearRuntimeLinksOfTile(unsigned int tileIndex)
{
    const NavTile& tile = m_Tiles[tileIndex];
    const int kMaxNeis = 32;
    NavTile* neis[kMaxNeis];
    for (int side = 0; side < 8; ++side)
    {
        const int nneis = GetNeighbourTilesAt(tile.header->x, tile.header->y, side, neis, kMaxNeis);
        // A neighbour sees this tile from the opposite side: one found at side 2 stored its
        // landing links with side 6.
        for (int j = 0; j < nneis; ++j)
            DropRuntimeLinksBySide(static_cast<unsigned int>(neis[j] - m_Tiles), (side + 4) % 8);
    }
    NavRuntimeLinks& rec = m_RuntimeLinks[tileIndex];
    // With a count of 0, loops over the polygon lists do nothing and the null polyHeads is never
    // indexed.
    rec.polyCount = 0;
    NavFree(rec.polyHeads);
    rec.polyHeads = nullptr;
    rec.listHead = -1;
}

void NavTileMesh::DropRuntimeLinksBySide(unsigned int tileIndex, int side)
{
    NavRuntimeLinks& rec = m_RuntimeLinks[tileIndex];
    for (uint32_t p = 0; p < rec.polyCount; ++p)
        DropFromChain(rec, rec.polyHeads[p], [side](const NavLink& link) { return link.side == side; });
}

void NavTileMesh::DropRuntimeLinksTo(NavPolyRef groundRef, NavPolyRef linkRef)
{
    // The ground polygon's tile may have been replaced or removed since the link was made:
    // only a reference that still names a loaded polygon has a list to clean.
    if (!IsValidPolyRef(groundRef))
        return;
    NavRuntimeLinks& rec = m_RuntimeLinks[DecodePolyIdTile(groundRef)];
    const uint32_t p = DecodePolyIdPoly(groundRef);
    if (p >= rec.polyCount)
        return;
    DropFromChain(rec, rec.polyHeads[p], [linkRef](const NavLink& link) { return link.ref == linkRef; });
}

// Every check comes before the first allocation, so a refused link returns 0 and leaves the pools
// and lists unchanged. The record belongs to the tile under the start point.
NavPolyRef NavTileMesh::ConnectOffMeshLink(const float* start, const float* end, uint32_t userValue, int bidirectional, int area)
{
    if (m_TileCount == 0)
        return 0;
    int tx, ty;
    CalcTileLoc(start, &tx, &ty);
    NavTile* startTile = GetTileAt(tx, ty, 0);
    if (!startTile)
        return 0;
    const NavTileHeader* sh = startTile->header;

    // The end is looked up only in the start tile or in a layer 0 tile adjacent on this side, so a
    // link cannot skip over a tile.
    const uint8_t side = NavClassifyOffMeshPoint(end, sh->boundsMin, sh->boundsMax);
    NavTile* endTile = nullptr;
    if (side == NAV_SIDE_SAME_TILE)
    {
        endTile = startTile;
    }
    else
    {
        const int kMaxNeis = 32;
        NavTile* neis[kMaxNeis];
        const int nneis = GetNeighbourTilesAt(sh->x, sh->y, side, neis, kMaxNeis);
        for (int i = 0; i < nneis && !endTile; ++i)
            if (neis[i]->header->layer == 0)
                endTile = neis[i];
    }
    if (!endTile)
        return 0;

    const float radius = sh->agentRadius;
    const float climb = sh->agentClimb;
    const float extents[3] = {radius, climb, radius};
    float startSnap[3], endSnap[3];
    const NavPolyRef startRef = FindNearestPolyInTile(startTile, start, extents, startSnap);
    const NavPolyRef endRef = FindNearestPolyInTile(endTile, end, extents, endSnap);
    if (!startRef || !endRef)
        return 0;
    if (!NavRuntimeLinkEndpointFits(startSnap, start, radius, climb) || !NavRuntimeLinkEndpointFits(endSnap, end, radius, climb))
        return 0;

    const unsigned int startIndex = static_cast<unsigned int>(startTile - m_Tiles);
    NavRuntimeLinks& startRec = m_RuntimeLinks[startIndex];
    // The link's polygon index (past the baked ones) must fit the references' polygon bits,
    // or its reference would name a polygon of another tile.
    if (uint64_t(startRec.polyCount) + PoolNextIndex(startRec.recordPool) > GetPolyMask())
        return 0;

    // The reference to the record stays valid below, since only link pools can grow from here on.
    const int32_t recordIndex = PoolAlloc(startRec.recordPool);
    NavRuntimeOffMeshLink& record = startRec.recordPool.records[recordIndex];
    record.listNext = startRec.listHead;
    startRec.listHead = recordIndex;
    Copy(&record.endpoints[0], start);
    Copy(&record.endpoints[3], end);
    record.radius = radius;
    record.costOverride = -1.0f;
    record.polyIndex = 0;
    record.flags = static_cast<uint8_t>(bidirectional);
    record.side = side;
    record.userValue = userValue;
    // Must be set before the pushes, which chain onto whatever head they find.
    record.linkHead = -1;
    Copy(&record.snapped[0], startSnap);
    Copy(&record.snapped[3], endSnap);
    // The cast turns a negative area into a huge value, so one comparison rejects both ends of the
    // range and avoids an invalid shift. Area 3 gives mask 8; an area out of range gives 0.
    record.areaMask = static_cast<unsigned>(area) < unsigned(NAV_AREA_COUNT) ? (1u << area) : 0u;
    record.area = static_cast<uint8_t>(area);

    // Pushed onto the front: the record's chain lists the end link first.
    PushRuntimeLink(startRec, record.linkHead, startRef, 0, NAV_SIDE_SAME_TILE);
    // Edge 0 marks the start and edge 1 the end; GetRuntimeLinkEndPoints tells the direction of
    // travel by it.
    PushRuntimeLink(startRec, record.linkHead, endRef, 1, NAV_SIDE_SAME_TILE);

    // With 100 baked polygons, record 3 becomes polygon 103. The mask check above keeps this sum
    // inside the polygon bits.
    const NavPolyRef ref = GetPolyRefBase(startTile) | (startRec.polyCount + static_cast<uint32_t>(recordIndex));
    PushRuntimeLink(startRec, startRec.polyHeads[DecodePolyIdPoly(startRef)], ref, 0, NAV_SIDE_SAME_TILE);
    if (bidirectional == 1)
    {
        NavRuntimeLinks& endRec = m_RuntimeLinks[endTile - m_Tiles];
        // The side is stored as the end tile sees it, which is the value DropRuntimeLinksBySide
        // compares when the start tile is cleared.
        const uint8_t landSide = side == NAV_SIDE_SAME_TILE ? NAV_SIDE_SAME_TILE : static_cast<uint8_t>((side + 4) % 8);
        PushRuntimeLink(endRec, endRec.polyHeads[DecodePolyIdPoly(endRef)], ref, 1, landSide);
    }
    RaiseChangeCounter();
    return ref;
}

void NavTileMesh::DisconnectOffMeshLink(NavPolyRef ref)
{
    unsigned int tileIndex, recordIndex;
    if (!GetTileByRef(ref) || !DecodeRuntimeLinkRef(ref, &tileIndex, &recordIndex))
        return;
    NavRuntimeLinks& rec = m_RuntimeLinks[tileIndex];
    // Only a record on the in-use list is a live link.
    int32_t prev = -1;
    int32_t cur = rec.listHead;
    // DecodeRuntimeLinkRef also accepts free slots, so this walk keeps a second disconnect from
    // freeing a record twice. It also finds the predecessor needed for unlinking.
    while (cur != -1 && cur != static_cast<int32_t>(recordIndex))
    {
        prev = cur;
        cur = rec.recordPool.records[cur].listNext;
    }
    if (cur == -1)
        return;

    NavRuntimeOffMeshLink& record = rec.recordPool.records[recordIndex];
    // The record's own chain must still be whole here, as it names the ground polygons to clean.
    // The calls free only links on polygon lists, so walking on through this chain is sound. A
    // one-way link simply finds no match at its end polygon.
    for (int32_t l = record.linkHead; l != -1; l = Chain(rec.linkPool.records[l]))
        DropRuntimeLinksTo(rec.linkPool.records[l].ref, ref);
    DropFromChain(rec, record.linkHead, [](const NavLink&) { return true; });
    record.linkHead = -1;

    // The record leaves the list before PoolFree, which reuses listNext.
    if (prev == -1)
        rec.listHead = record.listNext;
    else
        rec.recordPool.records[prev].listNext = record.listNext;
    PoolFree(rec.recordPool, static_cast<int32_t>(recordIndex));
    RaiseChangeCounter();
}

void NavTileMesh::ResetOffMeshLinks()
{
    if (!m_RuntimeLinks)
        return;
    for (int i = 0; i < m_MaxTiles; ++i)
    {
        NavRuntimeLinks& rec = m_RuntimeLinks[i];
        PoolReset(rec.linkPool);
        PoolReset(rec.recordPool);
        // Free records are covered too, because FirstRuntimeLink reads a record by index without
        // asking whether it is in use, and an old head would lead into the free chain.
        for (uint32_t j = 0; j < rec.recordPool.capacity; ++j)
            rec.recordPool.records[j].linkHead = -1;
        rec.listHead = -1;
        for (uint32_t p = 0; p < rec.polyCount; ++p)
            rec.polyHeads[p] = -1;
    }
}

bool NavTileMesh::DecodeRuntimeLinkRef(NavPolyRef ref, unsigned int* tileIndex, unsigned int* recordIndex) const
{
    if (!ref || !m_RuntimeLinks)
        return false;
    // A stale reference (its tile replaced since) names nothing.
    const NavTile* tile = GetTileByRef(ref);
    if (!tile || !tile->header)
        return false;
    const unsigned int t = DecodePolyIdTile(ref);
    const NavRuntimeLinks& rec = m_RuntimeLinks[t];
    const uint32_t p = DecodePolyIdPoly(ref);
    // With 100 baked polygons and capacity 4, indexes 100 to 103 pass. The first test also keeps
    // the unsigned subtraction from wrapping. Passing does not mean the record is in use.
    if (p < rec.polyCount || p - rec.polyCount >= rec.recordPool.capacity)
        return false;
    *tileIndex = t;
    *recordIndex = p - rec.polyCount;
    return true;
}

const NavRuntimeOffMeshLink* NavTileMesh::GetOffMeshLinkByRef(NavPolyRef ref) const
{
    unsigned int tileIndex, recordIndex;
    if (!DecodeRuntimeLinkRef(ref, &tileIndex, &recordIndex))
        return nullptr;
    // The pointer leads into the pool, so it must not be kept across a ConnectOffMeshLink call,
    // which may move the records.
    return &m_RuntimeLinks[tileIndex].recordPool.records[recordIndex];
}

const NavLink* NavTileMesh::FirstRuntimeLink(const NavTile* tile, NavPolyRef ref) const
{
    if (!m_RuntimeLinks || !tile)
        return nullptr;
    const NavRuntimeLinks& rec = m_RuntimeLinks[tile - m_Tiles];
    const uint32_t p = DecodePolyIdPoly(ref);
    int32_t head = -1;
    // Both kinds of polygon are served: a baked one yields the links that leave it, a link's own
    // polygon yields the ground polygons at its two ends. The tile must be the one that `ref`
    // names, as this is not checked.
    if (p < rec.polyCount)
        head = rec.polyHeads[p];
    else if (p - rec.polyCount < rec.recordPool.capacity)
        head = rec.recordPool.records[p - rec.polyCount].linkHead;
    return PoolLink(rec.linkPool, head);
}

const NavLink* NavTileMesh::NextRuntimeLink(const NavTile* tile, const NavLink* link) const
{
    if (!link || !tile)
        return nullptr;
    const NavRuntimeLinks& rec = m_RuntimeLinks[tile - m_Tiles];
    // The chain's -1 is stored in an unsigned field; the cast restores it, so PoolLink returns
    // null at the end.
    return PoolLink(rec.linkPool, static_cast<int32_t>(link->next));
}

bool NavTileMesh::IsRuntimeLinkAttached(NavPolyRef groundRef, NavPolyRef linkRef) const
{
    unsigned int tileIndex, recordIndex;
    // A reference that is not a runtime link has nothing to be detached from, so it counts as
    // attached.
    if (!DecodeRuntimeLinkRef(linkRef, &tileIndex, &recordIndex))
        return true;
    if (DecodeRuntimeLinkRef(groundRef, &tileIndex, &recordIndex))
        return true;
    const NavTile* groundTile = GetTileByRef(groundRef);
    if (!groundTile || !groundTile->header)
        return false;
    // The end polygon of a one-way link has no entry for it, so the answer there is false.
    for (const NavLink* link = FirstRuntimeLink(groundTile, groundRef); link; link = NextRuntimeLink(groundTile, link))
        if (link->ref == linkRef)
            return true;
    return false;
}

NavStatus NavTileMesh::GetRuntimeLinkEndPoints(NavPolyRef prevRef, const NavRuntimeOffMeshLink* record, unsigned int tileIndex,
                                               float* startPos, float* endPos) const
{
    const NavRuntimeLinks& rec = m_RuntimeLinks[tileIndex];
    for (const NavLink* link = PoolLink(rec.linkPool, record->linkHead); link; link = PoolLink(rec.linkPool, static_cast<int32_t>(link->next)))
    {
        // prevRef is the polygon the link is entered from. If both ends lie on that polygon, the
        // end link comes first in the chain and decides the direction.
        if (link->ref != prevRef)
            continue;
        if (link->edge == 1)
        {
            Copy(startPos, &record->snapped[3]);
            Copy(endPos, &record->snapped[0]);
            return NAV_SUCCESS;
        }
        if (link->edge == 0)
        {
            Copy(startPos, &record->snapped[0]);
            Copy(endPos, &record->snapped[3]);
            return NAV_SUCCESS;
        }
        return NAV_FAILURE;
    }
    // On failure neither output position has been written.
    return NAV_FAILURE;
}
