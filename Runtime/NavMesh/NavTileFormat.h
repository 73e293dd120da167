// The stored navigation formats, byte by byte: a tile set ("MSET", version 1) holding tile
// blobs ("DNAV", version 13). Both are little-endian with IEEE single floats. A tile blob is
// used in place once added to a NavTileMesh: these records are views of its bytes, so the
// blob must be 4-byte aligned, and link records and snapped connection ends are written
// into it.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t NAV_TILESET_MAGIC = 0x4D534554; // "TESM" in memory order
inline constexpr int32_t NAV_TILESET_VERSION = 1;
inline constexpr uint32_t NAV_TILE_MAGIC = 0x444E4156; // "VAND" in memory order
inline constexpr int32_t NAV_TILE_VERSION = 13;

// The mesh parameters: bytes 12 to 39 of a tile set.
struct NavMeshParams
{
    float origin[3];   // world position of tile (0, 0)'s minimum corner
    float tileWidth;   // along x
    float tileHeight;  // along z
    int32_t maxTiles;  // sizes the tile bits of references
    int32_t maxPolys;  // sizes the polygon bits of references
};

struct NavTileSetHeader
{
    uint32_t magic;
    int32_t version;
    int32_t tileCount;
    NavMeshParams params;
};

// Each tile-set entry: this, then dataSize bytes of tile blob.
struct NavTileSetEntryHeader
{
    uint32_t tileRef;  // the reference the tile had when saved; 0 = empty entry
    int32_t dataSize;
};

struct NavTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    int32_t layer;
    uint32_t userValue;
    int32_t polyCount;        // including off-mesh connection polygons
    int32_t vertCount;
    int32_t linkCapacity;
    int32_t detailMeshCount;  // indexed by polygon index
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t bvNodeCount;      // 0: no bounding-volume tree
    int32_t offMeshCount;
    int32_t firstOffMeshPoly;
    uint32_t flags;           // NAV_TILE_HEIGHT_MESH
    float agentHeight;
    float agentRadius;
    float agentClimb;
    float boundsMin[3];
    float boundsMax[3];
    float bvQuantScale;
};

struct NavPoly
{
    uint32_t linkHead;        // first link, NAV_NULL_LINK none; rebuilt when the tile is added
    uint16_t vertIndices[6];
    // Per edge i (vertex i to i+1): 0 wall; 1..n internal neighbour n-1; NAV_EXT_LINK | side
    // for a tile-border edge.
    uint16_t neighbours[6];
    uint32_t areaMask;        // 1 << area while enabled, 0 when disabled
    uint8_t vertCount;
    uint8_t areaAndKind;      // bits 0..5 area, 6..7 kind
    uint8_t padding[2];

    uint8_t GetArea() const { return areaAndKind & 0x3F; }
    uint8_t GetKind() const { return areaAndKind >> 6; }
};

struct NavLink
{
    uint32_t ref;   // target polygon
    uint32_t next;  // next link index, NAV_NULL_LINK ends
    uint8_t edge;   // the owner's edge, or 0xFF
    uint8_t side;   // neighbour side code, 0xFF inside the tile
    uint8_t portalMin;
    uint8_t portalMax;
};

struct NavPolyDetail
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};

// Detail triangle: three indices (below the polygon's vertCount: a polygon corner; else detail
// vertex vertBase + index - vertCount) and edge flags.
inline constexpr int NAV_DETAIL_TRI_SHORTS = 4;

struct NavBVNode
{
    uint16_t quantMin[3];
    uint16_t quantMax[3];
    int32_t index;  // >= 0 leaf polygon; < 0 inner node spanning -index nodes
};

struct NavOffMeshConnection
{
    float endpoints[6];  // start x, y, z, end x, y, z
    float radius;
    float costOverride;  // -1: the area cost
    uint16_t polyIndex;
    uint8_t flags;       // NAV_OFFMESH_BIDIRECTIONAL
    uint8_t side;        // side of the tile holding the end, 0xFF this tile
    uint32_t userValue;
};

static_assert(sizeof(NavMeshParams) == 28);
static_assert(sizeof(NavTileSetHeader) == 40);
static_assert(sizeof(NavTileSetEntryHeader) == 8);
static_assert(sizeof(NavTileHeader) == 104);
static_assert(offsetof(NavTileHeader, agentHeight) == 64 && offsetof(NavTileHeader, bvQuantScale) == 100);
static_assert(sizeof(NavPoly) == 36 && offsetof(NavPoly, areaMask) == 28 && offsetof(NavPoly, vertCount) == 32);
static_assert(sizeof(NavLink) == 12);
static_assert(sizeof(NavPolyDetail) == 12);
static_assert(sizeof(NavBVNode) == 16);
static_assert(sizeof(NavOffMeshConnection) == 40 && offsetof(NavOffMeshConnection, polyIndex) == 32);
