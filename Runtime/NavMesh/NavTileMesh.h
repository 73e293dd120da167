// The run-time navigation mesh: a fixed number of tile slots, each holding one tile blob used
// in place, a hash from grid cell to tiles, salted 32-bit references that go stale when a
// tile is replaced, the links between polygons (built when a tile is added) and off-mesh
// links added while the game runs. The mesh has no locks: adding or removing tiles and
// changing links must not overlap a query; unchanged, it can be read by any number of query
// objects at once.
#pragma once

#include "Runtime/NavMesh/NavMeshTypes.h"
#include "Runtime/NavMesh/NavTileFormat.h"

// One tile slot. A slot is in use exactly while header is set; it is then in one bucket
// chain, else on the free list (both through next).
struct NavTile
{
    uint32_t salt;          // >= 1
    uint32_t linkFreeHead;  // first free link, NAV_NULL_LINK none
    NavTileHeader* header;
    NavPoly* polys;
    float* verts;
    NavLink* links;
    NavPolyDetail* detailMeshes;
    float* detailVerts;
    uint16_t* detailTris;
    NavBVNode* bvNodes;     // null without a tree
    NavOffMeshConnection* offMeshCons;
    unsigned char* data;
    int dataSize;
    int flags;              // NAV_TILE_OWNS_DATA
    NavTile* next;
    // Per polygon, 1 for a ground polygon of a detail-triangle tile whose corners and detail
    // vertices all lie at one height (its height anywhere is its first corner's); made when the
    // tile is added, null when that failed.
    uint8_t* flatPolys;
};

// True for a ground polygon of a detail-triangle tile that has detail triangles and whose
// corners and detail vertices all lie at one height, its first corner's.
bool NavIsFlatDetailPolygon(const NavTile& tile, int polyIndex);

// An off-mesh link added at run time. The first seven fields match NavOffMeshConnection.
struct NavRuntimeOffMeshLink
{
    float endpoints[6];   // requested start and end
    float radius;
    float costOverride;   // -1: the area cost
    uint16_t polyIndex;
    uint8_t flags;        // 1: both ways
    uint8_t side;         // side of the end tile seen from the start tile, 0xFF the same tile
    uint32_t userValue;
    int32_t linkHead;     // the links to the two ground polygons
    float snapped[6];     // start and end on the ground polygons
    uint32_t areaMask;
    uint8_t area;
    int32_t listNext;     // in-use list or free chain
};

// A growable pool of records chained through one of their fields (free chain: freeHead, -1
// empty). Growth doubles the capacity (4 when empty) and moves the records.
template <typename T>
struct NavRecordPool
{
    int32_t freeHead = -1;
    uint32_t capacity = 0;
    T* records = nullptr;
};

// Runtime links of one tile slot.
struct NavRuntimeLinks
{
    uint32_t polyCount;   // baked polygon count of the loaded tile, 0 when empty
    int32_t* polyHeads;   // first runtime link of each baked polygon, -1 none
    NavRecordPool<NavLink> linkPool;
    NavRecordPool<NavRuntimeOffMeshLink> recordPool;
    int32_t listHead;     // first record in use, chained through listNext
};

class NavTileMesh
{
public:
    NavTileMesh();
    ~NavTileMesh();
    NavTileMesh(const NavTileMesh&) = delete;
    NavTileMesh& operator=(const NavTileMesh&) = delete;

    NavStatus Init(const NavMeshParams& params, int tileCount);
    // Reads a tile set of setSize bytes: every entry is checked against that size, and each
    // tile blob is copied into memory the mesh owns.
    NavStatus InitFromTileSet(const unsigned char* set, int setSize);
    // Replaces the tile in slot tileIndex with entry tileIndex of the set (same slot, salt + 1).
    NavStatus ReloadTileFromSet(const unsigned char* set, int setSize, int tileIndex);

    // Adds a tile blob (4-byte aligned, used in place; with NAV_TILE_OWNS_DATA the mesh frees
    // it). A blob whose counts, sections or indices do not fit dataSize, or with more polygons
    // than the references' polygon bits can name, is refused with NAV_FAILURE |
    // NAV_INVALID_PARAM. lastRef != 0 puts the tile back into that free slot with that salt.
    NavStatus AddTile(unsigned char* data, int dataSize, int flags, NavTileRef lastRef, NavTileRef* outRef);
    // Removes a tile; a blob the mesh does not own is handed back through the outputs.
    NavStatus RemoveTile(NavTileRef ref, unsigned char** outData, int* outDataSize);

    NavTileRef GetTileRef(const NavTile* tile) const;
    NavPolyRef GetPolyRefBase(const NavTile* tile) const;
    const NavTile* GetTile(int i) const { return &m_Tiles[i]; }
    NavTile* GetTile(int i) { return &m_Tiles[i]; }
    int GetMaxTiles() const { return m_MaxTiles; }
    int GetTileCount() const { return m_TileCount; }
    // Polygons of all loaded tiles (bounds the walks over malformed meshes).
    int64_t GetLoadedPolyCount() const { return m_LoadedPolyCount; }
    const NavMeshParams& GetParams() const { return m_Params; }

    NavTile* GetTileAt(int x, int y, int layer) const;
    int GetTilesAt(int x, int y, NavTile** tiles, int maxTiles) const;
    int GetNeighbourTilesAt(int x, int y, int side, NavTile** tiles, int maxTiles) const;
    void CalcTileLoc(const float* pos, int* tx, int* ty) const;

    NavTile* GetTileByRef(NavTileRef ref) const;
    NavStatus GetTileAndPolyByRef(NavPolyRef ref, const NavTile** tile, const NavPoly** poly) const
    {
        if (!ref)
            return NAV_FAILURE;
        const uint32_t tileIndex = DecodePolyIdTile(ref);
        if (tileIndex >= static_cast<uint32_t>(m_MaxTiles))
            return NAV_FAILURE | NAV_INVALID_PARAM;
        const NavTile* t = &m_Tiles[tileIndex];
        if (t->salt != DecodePolyIdSalt(ref) || !t->header || DecodePolyIdPoly(ref) >= static_cast<uint32_t>(t->header->polyCount))
            return NAV_FAILURE | NAV_INVALID_PARAM;
        *tile = t;
        *poly = &t->polys[DecodePolyIdPoly(ref)];
        return NAV_SUCCESS;
    }
    void GetTileAndPolyByRefUnsafe(NavPolyRef ref, const NavTile** tile, const NavPoly** poly) const
    {
        const NavTile* t = &m_Tiles[DecodePolyIdTile(ref)];
        *tile = t;
        *poly = &t->polys[DecodePolyIdPoly(ref)];
    }
    bool IsValidPolyRef(NavPolyRef ref) const
    {
        const NavTile* tile;
        const NavPoly* poly;
        return !NavStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly));
    }

    int QueryPolygonsInTile(const NavTile* tile, const float* qmin, const float* qmax, NavPolyRef* polys, int maxPolys) const;
    NavPolyRef FindNearestPolyInTile(const NavTile* tile, const float* center, const float* extents, float* nearestPt) const;
    void ClosestPointOnPolyInTile(const NavTile* tile, unsigned int polyIndex, const float* pos, float* closest) const;

    // Reference encoding.
    NavPolyRef EncodePolyId(uint32_t salt, uint32_t tileIndex, uint32_t polyIndex) const;
    // A shift of 32 or more gives 0.
    uint32_t DecodePolyIdSalt(NavPolyRef ref) const { return (ref >> m_SaltShift) & m_SaltMask; }
    uint32_t DecodePolyIdTile(NavPolyRef ref) const { return (ref >> m_TileShift) & m_TileMask; }
    uint32_t DecodePolyIdPoly(NavPolyRef ref) const { return ref & m_PolyMask; }
    uint32_t GetPolyMask() const { return m_PolyMask; }
    uint32_t GetSaltBits() const { return m_SaltBits; }
    uint32_t GetTileBits() const { return m_TileBits; }
    uint32_t GetPolyBits() const { return m_PolyBits; }

    // Links (built when a tile is added, taken out when it is removed).
    void ConnectIntLinks(NavTile* tile);
    void ConnectExtLinks(NavTile* tile, NavTile* target, int side);
    int FindConnectingPolys(const float* va, const float* vb, const NavTile* target, int side, NavPolyRef* con, float* conarea,
                            int maxcon) const;
    static void CalcSlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side);
    void UnconnectExtLinks(NavTile* tile, const NavTile* target);
    void BaseOffMeshLinks(NavTile* tile);
    void ConnectExtOffMeshLinks(NavTile* tile, NavTile* target, int side);

    // Baked off-mesh connections.
    bool GetOffMeshConnectionByRef(NavPolyRef ref, const NavOffMeshConnection** connection, const NavPoly** poly) const;
    NavStatus GetOffMeshConnectionPolyEndPoints(NavPolyRef prevRef, NavPolyRef polyRef, float* startPos, float* endPos) const;
    NavStatus SetOffMeshLinkValue(NavPolyRef ref, uint32_t value);
    NavStatus SetOffMeshLinkActive(NavPolyRef ref, int active);
    // Runtime links first, then baked connections.
    NavStatus SetOffMeshLinkCostOverride(NavPolyRef ref, float cost);

    // Raised after every change of an off-mesh connection or runtime link; never 0.
    uint32_t GetChangeCounter() const { return m_ChangeCounter; }

    // Runtime off-mesh links. ConnectOffMeshLink returns 0 when it cannot make the link, also
    // when the link's polygon index would not fit the references' polygon bits.
    NavPolyRef ConnectOffMeshLink(const float* start, const float* end, uint32_t userValue, int bidirectional, int area);
    void DisconnectOffMeshLink(NavPolyRef ref);
    void ResetOffMeshLinks();
    const NavRuntimeOffMeshLink* GetOffMeshLinkByRef(NavPolyRef ref) const;
    bool DecodeRuntimeLinkRef(NavPolyRef ref, unsigned int* tileIndex, unsigned int* recordIndex) const;
    const NavLink* FirstRuntimeLink(const NavTile* tile, NavPolyRef ref) const;
    const NavLink* NextRuntimeLink(const NavTile* tile, const NavLink* link) const;
    bool IsRuntimeLinkAttached(NavPolyRef groundRef, NavPolyRef linkRef) const;
    NavStatus GetRuntimeLinkEndPoints(NavPolyRef prevRef, const NavRuntimeOffMeshLink* record, unsigned int tileIndex, float* startPos,
                                      float* endPos) const;
    // The runtime record of a slot (null before Init).
    const NavRuntimeLinks* GetRuntimeLinks(int tileIndex) const { return m_RuntimeLinks ? &m_RuntimeLinks[tileIndex] : nullptr; }

    // Steps of AddTile and RemoveTile on the runtime records.
    void PrepareRuntimeLinksOfTile(unsigned int tileIndex);
    void ClearRuntimeLinksOfTile(unsigned int tileIndex);
    void DropRuntimeLinksBySide(unsigned int tileIndex, int side);
    void DropRuntimeLinksTo(NavPolyRef groundRef, NavPolyRef linkRef);

private:
    static uint32_t BitMask(uint32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }
    uint32_t AllocLink(NavTile* tile);
    // A new link (portal 0, 0) on the front of the polygon's list; null when the tile has no
    // room left (the link is then silently not made).
    NavLink* PushLink(NavTile* tile, NavPoly& poly, NavPolyRef ref, uint8_t edge, uint8_t side);
    void FreeLink(NavTile* tile, uint32_t link);
    void RaiseChangeCounter();
    NavTile* GetTileByIndexChecked(unsigned int tileIndex) const;
    void FreeRuntimeLinks();

    NavRuntimeLinks* m_RuntimeLinks = nullptr;
    NavMeshParams m_Params = {};
    int m_MaxTiles = 0;
    int m_TileLookupSize = 0;
    int m_TileLookupMask = 0;
    int m_TileCount = 0;
    NavTile** m_PosLookup = nullptr;
    NavTile* m_NextFree = nullptr;
    NavTile* m_Tiles = nullptr;
    uint32_t m_SaltBits = 0;
    uint32_t m_TileBits = 0;
    uint32_t m_PolyBits = 0;
    // Decoding, from the bits above. A field that starts at bit 32 or beyond reads as 0: its
    // shift is 0 and its mask 0, so no shift ever reaches 32.
    uint32_t m_SaltShift = 0;
    uint32_t m_TileShift = 0;
    uint32_t m_SaltMask = 0;
    uint32_t m_TileMask = 0;
    uint32_t m_PolyMask = 0;
    uint32_t m_ChangeCounter = 1;
    int64_t m_LoadedPolyCount = 0;
};

// Calls visit(polygon index) for every leaf of the tile's bounding-volume tree that overlaps
// the box qmin..qmax (clamped to the tile bounds and quantised), in tree order.
template <typename Visit>
void NavVisitTreeLeaves(const NavTile* tile, const float* qmin, const float* qmax, Visit&& visit)
{
    const NavTileHeader* h = tile->header;
    uint16_t bmin[3], bmax[3];
    for (int i = 0; i < 3; ++i)
    {
        const float lo = (qmin[i] < h->boundsMin[i] ? h->boundsMin[i] : (qmin[i] > h->boundsMax[i] ? h->boundsMax[i] : qmin[i])) - h->boundsMin[i];
        const float hi = (qmax[i] < h->boundsMin[i] ? h->boundsMin[i] : (qmax[i] > h->boundsMax[i] ? h->boundsMax[i] : qmax[i])) - h->boundsMin[i];
        bmin[i] = static_cast<uint16_t>(NavTruncToInt(h->bvQuantScale * lo) & 0xFFFE);
        bmax[i] = static_cast<uint16_t>(NavTruncToInt(h->bvQuantScale * hi + 1) | 1);
    }
    const NavBVNode* node = tile->bvNodes;
    const NavBVNode* end = tile->bvNodes + h->bvNodeCount;
    while (node < end)
    {
        const bool overlap = !(node->quantMin[0] > bmax[0] || node->quantMax[0] < bmin[0] || node->quantMin[1] > bmax[1] ||
                               node->quantMax[1] < bmin[1] || node->quantMin[2] > bmax[2] || node->quantMax[2] < bmin[2]);
        const bool isLeaf = node->index >= 0;
        if (isLeaf && overlap)
            visit(node->index);
        // An inner node that misses the box is skipped with its whole subtree.
        if (overlap || isLeaf)
            node++;
        else
            node += -node->index;
    }
}

NavTileMesh* NavAllocTileMesh();
void NavFreeTileMesh(NavTileMesh* mesh);

// The neighbour code of a polygon edge without neighbour: NAV_EXT_LINK | side when both ends
// lie within 0.01 of one side of the tile bounds (max x: 0, max z: 2, min x: 4, min z: 6, the
// first that applies), else 0.
uint16_t NavBorderEdgeCode(const float* a, const float* b, const float* boundsMin, const float* boundsMax);

// Checks a tile blob before it is used in place: every count non-negative, every section
// inside dataSize, and every index inside the section it names (polygon corners and
// neighbours, detail ranges and triangle corners, tree leaves and escape offsets, off-mesh
// polygons), areas below 32. True when it may be used in place.
bool NavValidateTileData(const unsigned char* data, int dataSize);
