/*
 * Holds the tiles of a navigation mesh in a fixed array of slots and resolves the references that
 * name them. Init sizes the slots and splits the 32 bits of a reference into salt, tile and
 * polygon index. AddTile checks a data block, claims a slot, points the tile into the block
 * without copying it, and links it to its neighbours; RemoveTile undoes this and changes the salt,
 * so that old references stop matching. Loaded tiles are found by cell through a hash table whose
 * chains use the same `next` field as the free slots. The polygon searches at the end serve the
 * landing of off-mesh connections while tiles are being linked.
 */
#include "Runtime/NavMesh/NavTileMesh.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/NavMesh/NavGeometry.h"
#include "Runtime/NavMesh/NavVector.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

using namespace navvec;

// A size of 0 is raised to 1, so that a null result means failure. Init relies on this when it is
// called with no tiles.
void* NavAlloc(size_t size)
{
    return AllocateMemory(size ? size : 1, 16, kMemNavigation, kAllocateOptionNone, "", 1);
}

void* NavRealloc(void* block, size_t size)
{
    return ReallocateMemory(block, size ? size : 1, 16, kMemNavigation, kAllocateOptionNone, "", 2);
}

void NavFree(void* block)
{
    FreeMemory(block, kMemNavigation);
}

namespace
{
// Rounds up to a power of two by copying the highest set bit of v - 1 into all lower bits and
// adding one: 5 becomes 4, then 7, then 8, while 8 stays 8. For 0 the decrement wraps and the
// result is 0 again, which Init and Log2 cope with.
uint32_t NextPow2(uint32_t v)
{
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    v++;
    return v;
}

// Position of the highest set bit: 8 gives 3, and both 0 and 1 give 0.
uint32_t Log2(uint32_t v)
{
    uint32_t r = 0;
    while (v > 1)
    {
        v >>= 1;
        ++r;
    }
    return r;
}

// Shifting a 32-bit value by 32 or more is undefined in C++, so that case gives 0 explicitly.
uint32_t ShiftLeft(uint32_t v, uint32_t s) { return s >= 32 ? 0 : v << s; }

// Multiplies as unsigned, so negative cells and overflow wrap in a defined way. The mask must be a
// power of two minus one. Different cells may share a bucket, hence lookups also compare x and y.
int ComputeTileHash(int x, int y, int mask)
{
    const uint32_t h1 = 0x8DA6B343u;
    const uint32_t h2 = 0xD8163841u;
    const uint32_t n = h1 * static_cast<uint32_t>(x) + h2 * static_cast<uint32_t>(y);
    return static_cast<int>(n & static_cast<uint32_t>(mask));
}

// Neighbouring cell of (x, y) on a side; wrapping arithmetic, as cells are only compared.
void NeighbourCell(int side, int& x, int& y)
{
    uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
    // Sides go round the cell in eighths, starting at +x, so side + 4 modulo 8 is always the
    // opposite one: 1 is (+1, +1) and 5 is (-1, -1).
    switch (side)
    {
    case 0: ux++; break;
    case 1: ux++; uy++; break;
    case 2: uy++; break;
    case 3: ux--; uy++; break;
    case 4: ux--; break;
    case 5: ux--; uy--; break;
    case 6: uy--; break;
    case 7: ux++; uy--; break;
    default: break;
    }
    x = static_cast<int>(ux);
    y = static_cast<int>(uy);
}

// Boxes that merely touch count as overlapping.
bool OverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2] ||
             amax[2] < bmin[2]);
}

// Byte offsets from the start of a tile's block. They are 64 bits wide so that large counts in a
// header cannot overflow the sums before they are compared with the real size.
struct TileSections
{
    int64_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvNodes, offMeshCons, end;
};

// The sections follow each other without gaps in this order, each starting where the one before
// ends: ten vertices of 12 bytes put the polygons 120 bytes after the vertices. Both the
// validation and AddTile use these offsets, so they agree on the layout. Counts must already be
// known not to be negative.
TileSections ComputeSections(const NavTileHeader& h)
{
    TileSections s;
    s.verts = sizeof(NavTileHeader);
    s.polys = s.verts + int64_t(h.vertCount) * 12;
    s.links = s.polys + int64_t(h.polyCount) * sizeof(NavPoly);
    s.detailMeshes = s.links + int64_t(h.linkCapacity) * sizeof(NavLink);
    s.detailVerts = s.detailMeshes + int64_t(h.detailMeshCount) * sizeof(NavPolyDetail);
    s.detailTris = s.detailVerts + int64_t(h.detailVertCount) * 12;
    s.bvNodes = s.detailTris + int64_t(h.detailTriCount) * 8;
    s.offMeshCons = s.bvNodes + int64_t(h.bvNodeCount) * sizeof(NavBVNode);
    s.end = s.offMeshCons + int64_t(h.offMeshCount) * sizeof(NavOffMeshConnection);
    return s;
}

// Reads and checks the 40-byte head of a tile set; the count is bounded by the bytes there are,
// as every entry takes at least its 8-byte head.
NavStatus ReadSetHeader(const unsigned char* set, int setSize, NavTileSetHeader& header)
{
    if (!set || setSize < static_cast<int>(sizeof(NavTileSetHeader)))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    // Copied out rather than cast, so the set needs no particular alignment.
    std::memcpy(&header, set, sizeof(header));
    if (header.magic != NAV_TILESET_MAGIC)
        return NAV_FAILURE | NAV_WRONG_MAGIC;
    if (header.version != NAV_TILESET_VERSION)
        return NAV_FAILURE | NAV_WRONG_VERSION;
    // Dividing the remaining bytes avoids the overflow that multiplying a large count could cause.
    // A set of 72 bytes has 32 left after its head and so allows at most four entries.
    if (header.tileCount < 0 || header.tileCount > (setSize - int(sizeof(NavTileSetHeader))) / int(sizeof(NavTileSetEntryHeader)))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    return NAV_SUCCESS;
}

// The entry at `offset` of a set of setSize bytes, with its data inside the set; false otherwise.
bool ReadSetEntry(const unsigned char* set, int setSize, int64_t offset, NavTileSetEntryHeader& entry)
{
    if (offset + int64_t(sizeof(NavTileSetEntryHeader)) > setSize)
        return false;
    std::memcpy(&entry, set + offset, sizeof(entry));
    // A negative size would move the caller's offset backwards, so it is refused before it enters
    // the sum.
    return entry.dataSize >= 0 && offset + int64_t(sizeof(NavTileSetEntryHeader)) + entry.dataSize <= setSize;
}
} // namespace

// Checks the sizes and indices that the rest of the mesh code follows without looking again. It
// reads the sections in place, so the block must be aligned as AddTile demands, and AddTile also
// compares magic and version beforehand.
bool NavValidateTileData(const unsigned char* data, int dataSize)
{
    if (!data || dataSize < static_cast<int>(sizeof(NavTileHeader)))
        return false;
    NavTileHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.polyCount < 0 || h.vertCount < 0 || h.linkCapacity < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshCount < 0)
        return false;
    // The sections must fit before any of them is read. Data longer than the sections is accepted.
    const TileSections s = ComputeSections(h);
    if (s.end > dataSize)
        return false;
    // The connection polygons form one run inside the polygon array, which
    // GetOffMeshConnectionByRef needs to get from a polygon to its connection.
    if (h.firstOffMeshPoly < 0 || int64_t(h.firstOffMeshPoly) + h.offMeshCount > h.polyCount)
        return false;

    const NavPoly* polys = reinterpret_cast<const NavPoly*>(data + s.polys);
    for (int i = 0; i < h.polyCount; ++i)
    {
        const NavPoly& p = polys[i];
        if (p.GetArea() >= NAV_AREA_COUNT)
            return false;
        const bool offMesh = p.GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION;
        if (offMesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > NAV_VERTS_PER_POLYGON))
            return false;
        for (int k = 0; k < p.vertCount; ++k)
        {
            if (p.vertIndices[k] >= h.vertCount)
                return false;
            const uint16_t nei = p.neighbours[k];
            // A neighbour is an index plus one, so a value equal to polyCount is valid and names
            // the last polygon. Border codes hold a side instead of an index and are exempt.
            if (!(nei & NAV_EXT_LINK) && nei > h.polyCount)
                return false;
        }
        // Ground polygons take their surface from the detail mesh of the same index.
        if (!offMesh && i >= h.detailMeshCount)
            return false;
    }

    const NavPolyDetail* details = reinterpret_cast<const NavPolyDetail*>(data + s.detailMeshes);
    const uint16_t* tris = reinterpret_cast<const uint16_t*>(data + s.detailTris);
    for (int i = 0; i < h.polyCount && i < h.detailMeshCount; ++i)
    {
        const NavPoly& p = polys[i];
        if (p.GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
            continue;
        const NavPolyDetail& d = details[i];
        if (int64_t(d.triBase) + d.triCount > h.detailTriCount || int64_t(d.vertBase) + d.vertCount > h.detailVertCount)
            return false;
        for (int t = 0; t < d.triCount; ++t)
        {
            const uint16_t* tri = &tris[(int64_t(d.triBase) + t) * NAV_DETAIL_TRI_SHORTS];
            // A corner below vertCount is one of the polygon's own vertices, anything higher
            // counts on into its detail vertices. With vertCount 4 and vertBase 10, corner 6 is
            // detail vertex 12.
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount && int64_t(d.vertBase) + (tri[k] - p.vertCount) >= h.detailVertCount)
                    return false;
        }
    }

    const NavBVNode* nodes = reinterpret_cast<const NavBVNode*>(data + s.bvNodes);
    for (int i = 0; i < h.bvNodeCount; ++i)
    {
        const int32_t index = nodes[i].index;
        // A node with an index of 0 or more is a leaf and must name a ground polygon. A negative
        // index is the distance to jump when a subtree is skipped: node 3 with -5 continues at 8.
        // Landing exactly on bvNodeCount is allowed and ends the walk.
        if (index >= 0)
        {
            if (index >= h.polyCount || polys[index].GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
                return false;
        }
        else if (int64_t(i) - int64_t(index) > h.bvNodeCount)
            return false;
    }

    // The linking code writes to the two vertices of this polygon, so it must really be a
    // connection and not a piece of ground.
    const NavOffMeshConnection* cons = reinterpret_cast<const NavOffMeshConnection*>(data + s.offMeshCons);
    for (int i = 0; i < h.offMeshCount; ++i)
        if (cons[i].polyIndex >= h.polyCount || polys[cons[i].polyIndex].GetKind() != NAV_POLYKIND_OFFMESH_CONNECTION)
            return false;
    return true;
}

// An edge is on a border when both its ends are within 0.01 of the same tile bound: max x gives
// side 0, max z 2, min x 4, min z 6. The bounds are tried in that order and the first match wins.
// Inner edges give 0, which cannot be mistaken for side 0, since that carries NAV_EXT_LINK.
uint16_t NavBorderEdgeCode(const float* a, const float* b, const float* bmin, const float* bmax)
{
    const float eps = 0.01f;
    if (std::fmax(std::fabs(a[0] - bmax[0]), std::fabs(b[0] - bmax[0])) < eps)
        return NAV_EXT_LINK | 0;
    if (std::fmax(std::fabs(a[2] - bmax[2]), std::fabs(b[2] - bmax[2])) < eps)
        return NAV_EXT_LINK | 2;
    if (std::fmax(std::fabs(a[0] - bmin[0]), std::fabs(b[0] - bmin[0])) < eps)
        return NAV_EXT_LINK | 4;
    if (std::fmax(std::fabs(a[2] - bmin[2]), std::fabs(b[2] - bmin[2])) < eps)
        return NAV_EXT_LINK | 6;
    return 0;
}

// Constructs the mesh in memory from NavAlloc, so it has to be released with NavFreeTileMesh and
// not with delete. The mesh has no slots until one of the Init methods has run.
NavTileMesh* NavAllocTileMesh()
{
    void* memory = NavAlloc(sizeof(NavTileMesh));
    if (!memory)
        return nullptr;
    return new (memory) NavTileMesh();
}

void NavFreeTileMesh(NavTileMesh* mesh)
{
    if (!mesh)
        return;
    mesh->~NavTileMesh();
    NavFree(mesh);
}

NavTileMesh::NavTileMesh() = default;

NavTileMesh::~NavTileMesh()
{
    for (int i = 0; i < m_MaxTiles; ++i)
    {
        NavFree(m_Tiles[i].flatPolys);
        m_Tiles[i].flatPolys = nullptr;
        // Blocks added without NAV_TILE_OWNS_DATA belong to the caller and are left alone.
        if (m_Tiles[i].flags & NAV_TILE_OWNS_DATA)
        {
            NavFree(m_Tiles[i].data);
            m_Tiles[i].data = nullptr;
            m_Tiles[i].dataSize = 0;
        }
    }
    FreeRuntimeLinks();
    NavFree(m_PosLookup);
    NavFree(m_Tiles);
}

// Frees the three blocks of each slot and then the array. The pointer is cleared, so a second call
// does nothing.
void NavTileMesh::FreeRuntimeLinks()
{
    if (!m_RuntimeLinks)
        return;
    for (int i = 0; i < m_MaxTiles; ++i)
    {
        NavFree(m_RuntimeLinks[i].polyHeads);
        NavFree(m_RuntimeLinks[i].linkPool.records);
        NavFree(m_RuntimeLinks[i].recordPool.records);
    }
    NavFree(m_RuntimeLinks);
    m_RuntimeLinks = nullptr;
}

NavStatus NavTileMesh::Init(const NavMeshParams& params, int tileCount)
{
    if (tileCount < 0)
        return NAV_FAILURE | NAV_INVALID_PARAM;
    m_Params = params;
    m_MaxTiles = tileCount;
    // Aims at about four tiles to a bucket: 100 tiles give 25, rounded up to 32 buckets with mask
    // 31. Below four tiles the division gives 0, which is raised to one bucket with mask 0.
    m_TileLookupSize = static_cast<int>(NextPow2(static_cast<uint32_t>(tileCount / 4)));
    if (m_TileLookupSize < 1)
        m_TileLookupSize = 1;
    m_TileLookupMask = m_TileLookupSize - 1;

    m_RuntimeLinks = static_cast<NavRuntimeLinks*>(NavAlloc(sizeof(NavRuntimeLinks) * size_t(m_MaxTiles)));
    if (!m_RuntimeLinks)
        return NAV_FAILURE | NAV_OUT_OF_MEMORY;
    // NavAlloc returns raw memory, so each element is constructed in place before anything reads
    // it.
    for (int i = 0; i < m_MaxTiles; ++i)
        new (&m_RuntimeLinks[i]) NavRuntimeLinks{0, nullptr, {}, {}, -1};

    m_Tiles = static_cast<NavTile*>(NavAlloc(sizeof(NavTile) * size_t(m_MaxTiles)));
    if (!m_Tiles)
        return NAV_FAILURE | NAV_OUT_OF_MEMORY;
    m_PosLookup = static_cast<NavTile**>(NavAlloc(sizeof(NavTile*) * size_t(m_TileLookupSize)));
    if (!m_PosLookup)
        return NAV_FAILURE | NAV_OUT_OF_MEMORY;
    std::memset(static_cast<void*>(m_Tiles), 0, sizeof(NavTile) * size_t(m_MaxTiles));
    std::memset(m_PosLookup, 0, sizeof(NavTile*) * size_t(m_TileLookupSize));

    m_NextFree = nullptr;
    // Runs backwards so that the free list starts at slot 0. Salts start at 1, because salt 0
    // would make the reference of slot 0 equal to 0, the value for no tile.
    for (int i = m_MaxTiles - 1; i >= 0; --i)
    {
        m_Tiles[i].salt = 1;
        m_Tiles[i].next = m_NextFree;
        m_NextFree = &m_Tiles[i];
    }

    // A worked split: 1000 tiles round up to 1024 and take 10 bits, 4096 polygons take 12, and 10
    // bits remain for the salt, just enough. With 4097 polygons the index needs 13 bits, only 9
    // remain, and the mesh is refused.
    m_TileBits = Log2(NextPow2(static_cast<uint32_t>(params.maxTiles)));
    m_PolyBits = Log2(NextPow2(static_cast<uint32_t>(params.maxPolys)));
    // More than 32 bits of tile and polygon index leave no room for a salt at all: such a
    // mesh could never resolve a reference, so it is refused like one with too few salt bits.
    const uint32_t indexBits = m_TileBits + m_PolyBits;
    m_SaltBits = indexBits >= 32 ? 0 : (32 - indexBits < 31 ? 32 - indexBits : 31);
    m_SaltShift = indexBits < 32 ? indexBits : 0;
    m_SaltMask = indexBits < 32 ? BitMask(m_SaltBits) : 0;
    m_TileShift = m_PolyBits < 32 ? m_PolyBits : 0;
    m_TileMask = m_PolyBits < 32 ? BitMask(m_TileBits) : 0;
    m_PolyMask = BitMask(m_PolyBits);
    if (m_SaltBits < 10)
        return NAV_FAILURE | NAV_INVALID_PARAM;
    return NAV_SUCCESS;
}

// Builds the mesh from a stored set and puts each tile back into the slot and under the salt of
// its stored reference, so stored references resolve again. An empty set succeeds without creating
// any slots. If a later entry fails, the tiles added before it stay in the mesh.
NavStatus NavTileMesh::InitFromTileSet(const unsigned char* set, int setSize)
{
    NavTileSetHeader header;
    NavStatus status = ReadSetHeader(set, setSize, header);
    if (NavStatusFailed(status))
        return status;
    if (header.tileCount == 0)
    {
        m_TileCount = 0;
        return NAV_SUCCESS;
    }
    status = Init(header.params, header.tileCount);
    if (NavStatusFailed(status))
        return status;

    int64_t offset = sizeof(NavTileSetHeader);
    for (int i = 0; i < header.tileCount; ++i)
    {
        NavTileSetEntryHeader entry;
        if (!ReadSetEntry(set, setSize, offset, entry))
            return NAV_FAILURE | NAV_INVALID_PARAM;
        const unsigned char* tileData = set + offset + sizeof(NavTileSetEntryHeader);
        // The offset moves on before empty entries are skipped; otherwise the next round would
        // read the same entry again.
        offset += int64_t(sizeof(NavTileSetEntryHeader)) + entry.dataSize;
        if (entry.tileRef == 0 || entry.dataSize == 0)
            continue;
        unsigned char* copy = static_cast<unsigned char*>(NavAlloc(size_t(entry.dataSize)));
        if (!copy)
            return NAV_FAILURE | NAV_OUT_OF_MEMORY;
        std::memcpy(copy, tileData, size_t(entry.dataSize));
        status = AddTile(copy, entry.dataSize, NAV_TILE_OWNS_DATA, entry.tileRef, nullptr);
        if (NavStatusFailed(status))
        {
            // AddTile takes over the block only on success: all its failures come before the slot
            // is claimed, so the copy still belongs to this method here.
            NavFree(copy);
            return status;
        }
    }
    return NAV_SUCCESS;
}

// Replaces the tile in a slot by the entry at the same position in the set. Entries vary in
// length, so the ones before it have to be walked.
NavStatus NavTileMesh::ReloadTileFromSet(const unsigned char* set, int setSize, int tileIndex)
{
    NavTileSetHeader header;
    NavStatus status = ReadSetHeader(set, setSize, header);
    if (NavStatusFailed(status))
        return status;
    if (tileIndex < 0 || tileIndex >= header.tileCount || tileIndex >= m_MaxTiles)
        return NAV_FAILURE;

    // Find the entry before touching the slot, so that a short set changes nothing.
    int64_t offset = sizeof(NavTileSetHeader);
    NavTileSetEntryHeader entry = {};
    for (int i = 0; i <= tileIndex; ++i)
    {
        if (!ReadSetEntry(set, setSize, offset, entry))
            return NAV_FAILURE | NAV_INVALID_PARAM;
        if (i < tileIndex)
            offset += int64_t(sizeof(NavTileSetEntryHeader)) + entry.dataSize;
    }

    // The result is ignored because the slot may already be empty. From here on a failure leaves
    // the slot without its old tile.
    RemoveTile(GetTileRef(&m_Tiles[tileIndex]), nullptr, nullptr);
    if (entry.tileRef == 0 || entry.dataSize == 0)
        return NAV_FAILURE;
    unsigned char* copy = static_cast<unsigned char*>(NavAlloc(size_t(entry.dataSize)));
    if (!copy)
        return NAV_FAILURE | NAV_OUT_OF_MEMORY;
    std::memcpy(copy, set + offset + sizeof(NavTileSetEntryHeader), size_t(entry.dataSize));
    // With no reference to restore, AddTile takes the head of the free list. When the slot held a
    // tile, RemoveTile has just put it there, so the new tile gets the same slot with a raised
    // salt and references to the old one stay invalid.
    status = AddTile(copy, entry.dataSize, NAV_TILE_OWNS_DATA, 0, nullptr);
    if (NavStatusFailed(status))
        NavFree(copy);
    return status;
}

// True when the whole surface of a ground polygon lies at one height. Heights are compared
// exactly, so the smallest difference in a corner or detail vertex is enough to say no. Needs the
// tile's header and section pointers to be set.
bool NavIsFlatDetailPolygon(const NavTile& tile, int polyIndex)
{
    const NavTileHeader& h = *tile.header;
    const NavPoly& poly = tile.polys[polyIndex];
    if ((h.flags & NAV_TILE_HEIGHT_MESH) || poly.GetKind() != NAV_POLYKIND_GROUND || polyIndex >= h.detailMeshCount)
        return false;
    const NavPolyDetail& pd = tile.detailMeshes[polyIndex];
    if (pd.triCount == 0)
        return false;
    const float y = tile.verts[poly.vertIndices[0] * 3 + 1];
    for (int k = 1; k < poly.vertCount; ++k)
        if (tile.verts[poly.vertIndices[k] * 3 + 1] != y)
            return false;
    for (int k = 0; k < pd.vertCount; ++k)
        if (tile.detailVerts[(pd.vertBase + k) * 3 + 1] != y)
            return false;
    return true;
}

namespace
{
// The flat-polygon marks of a tile just added (see NavTile::flatPolys); null when the block
// cannot be had, and the searches then look at the polygons themselves.
uint8_t* MarkFlatPolys(const NavTile& tile)
{
    const int count = tile.header->polyCount;
    auto* marks = static_cast<uint8_t*>(NavAlloc(size_t(count > 0 ? count : 1)));
    if (!marks)
        return nullptr;
    for (int i = 0; i < count; ++i)
        marks[i] = NavIsFlatDetailPolygon(tile, i) ? 1 : 0;
    return marks;
}
} // namespace

// Loads a tile into the slot named by lastRef, or into the next free one when lastRef is 0. Links
// and landed connection ends are written into `data`, so the block must be writable and has to
// live as long as the tile. It becomes the mesh's to free only with NAV_TILE_OWNS_DATA and only on
// success.
NavStatus NavTileMesh::AddTile(unsigned char* data, int dataSize, int flags, NavTileRef lastRef, NavTileRef* outRef)
{
    if (!data || dataSize < static_cast<int>(sizeof(NavTileHeader)) || (reinterpret_cast<uintptr_t>(data) & 3) != 0)
        return NAV_FAILURE | NAV_INVALID_PARAM;
    NavTileHeader* header = reinterpret_cast<NavTileHeader*>(data);
    if (header->magic != NAV_TILE_MAGIC)
        return NAV_FAILURE | NAV_WRONG_MAGIC;
    if (header->version != NAV_TILE_VERSION)
        return NAV_FAILURE | NAV_WRONG_VERSION;
    if (!NavValidateTileData(data, dataSize))
        return NAV_FAILURE | NAV_INVALID_PARAM;

    // A cell holds at most one tile per layer; the old one must be removed before its replacement
    // is added.
    if (GetTileAt(header->x, header->y, header->layer))
        return NAV_FAILURE;
    // Every polygon index must be expressible in this mesh's references (a mesh without slots
    // answers below that it has no room).
    if (m_MaxTiles > 0 && m_PolyBits < 32 && int64_t(header->polyCount) > (int64_t(1) << m_PolyBits))
        return NAV_FAILURE | NAV_INVALID_PARAM;

    NavTile* tile = nullptr;
    if (lastRef)
    {
        const uint32_t tileIndex = DecodePolyIdTile(lastRef);
        if (tileIndex >= static_cast<uint32_t>(m_MaxTiles))
            return NAV_FAILURE | NAV_OUT_OF_MEMORY;
        NavTile* target = &m_Tiles[tileIndex];
        NavTile* prev = nullptr;
        NavTile* cur = m_NextFree;
        // The walk both proves that the wanted slot is free and finds its predecessor, which is
        // needed to take it out of a singly linked list. An occupied slot is answered as out of
        // memory.
        while (cur && cur != target)
        {
            prev = cur;
            cur = cur->next;
        }
        if (cur != target)
            return NAV_FAILURE | NAV_OUT_OF_MEMORY;
        if (prev)
            prev->next = cur->next;
        else
            m_NextFree = cur->next;
        tile = target;
        // A slot's salt is never 0 (a stored reference with salt 0 would make its tile's
        // reference 0, which names nothing).
        const uint32_t salt = DecodePolyIdSalt(lastRef);
        tile->salt = salt ? salt : 1;
    }
    else
    {
        if (!m_NextFree)
            return NAV_FAILURE | NAV_OUT_OF_MEMORY;
        tile = m_NextFree;
        m_NextFree = tile->next;
    }
    tile->next = nullptr;

    const int bucket = ComputeTileHash(header->x, header->y, m_TileLookupMask);
    // `next` now chains the bucket instead of the free list. A slot is in exactly one of the two,
    // so one field is enough.
    tile->next = m_PosLookup[bucket];
    m_PosLookup[bucket] = tile;

    const TileSections s = ComputeSections(*header);
    tile->verts = reinterpret_cast<float*>(data + s.verts);
    tile->polys = reinterpret_cast<NavPoly*>(data + s.polys);
    tile->links = reinterpret_cast<NavLink*>(data + s.links);
    tile->detailMeshes = reinterpret_cast<NavPolyDetail*>(data + s.detailMeshes);
    tile->detailVerts = reinterpret_cast<float*>(data + s.detailVerts);
    tile->detailTris = reinterpret_cast<uint16_t*>(data + s.detailTris);
    // A null pointer tells QueryPolygonsInTile to test the polygons one by one.
    tile->bvNodes = header->bvNodeCount ? reinterpret_cast<NavBVNode*>(data + s.bvNodes) : nullptr;
    tile->offMeshCons = reinterpret_cast<NavOffMeshConnection*>(data + s.offMeshCons);

    // Chains all links into the free list, whatever the data held there: a capacity of 3 gives 0,
    // 1, 2, end. With no capacity the list starts out empty and AllocLink fails at once.
    tile->linkFreeHead = 0;
    for (int i = 0; i < header->linkCapacity - 1; ++i)
        tile->links[i].next = static_cast<uint32_t>(i + 1);
    if (header->linkCapacity > 0)
        tile->links[header->linkCapacity - 1].next = NAV_NULL_LINK;
    else
        tile->linkFreeHead = NAV_NULL_LINK;

    tile->header = header;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;
    // Reads the header and the section pointers, so it must come after they are set.
    tile->flatPolys = MarkFlatPolys(*tile);

    // The order matters: the first call clears the link lists, and the second adds to them, after
    // searching the ground polygons of this tile.
    ConnectIntLinks(tile);
    BaseOffMeshLinks(tile);

    const int kMaxNeis = 32;
    NavTile* neis[kMaxNeis];
    int nneis = GetTilesAt(header->x, header->y, neis, kMaxNeis);
    for (int j = 0; j < nneis; ++j)
    {
        // The tile is already in the hash table, so the search of its own cell finds it too.
        if (neis[j] == tile)
            continue;
        ConnectExtLinks(tile, neis[j], -1);
        ConnectExtLinks(neis[j], tile, -1);
        ConnectExtOffMeshLinks(tile, neis[j], -1);
        ConnectExtOffMeshLinks(neis[j], tile, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        nneis = GetNeighbourTilesAt(header->x, header->y, side, neis, kMaxNeis);
        for (int j = 0; j < nneis; ++j)
        {
            // The same border has a different number from each tile: if the neighbour is on side 2
            // of this tile, this tile is on side 6 of the neighbour. Links live in the tile they
            // start from, hence a call for each direction.
            ConnectExtLinks(tile, neis[j], side);
            ConnectExtLinks(neis[j], tile, (side + 4) % 8);
            ConnectExtOffMeshLinks(tile, neis[j], side);
            ConnectExtOffMeshLinks(neis[j], tile, (side + 4) % 8);
        }
    }

    if (outRef)
        *outRef = GetTileRef(tile);
    PrepareRuntimeLinksOfTile(static_cast<unsigned int>(tile - m_Tiles));
    m_TileCount++;
    m_LoadedPolyCount += header->polyCount;
    return NAV_SUCCESS;
}

// Unloads the tile that `ref` names, provided the salt still matches and a tile is loaded. A block
// that the mesh owns is freed and the outputs become null and 0; otherwise the block is handed
// back to the caller. Both outputs are optional.
NavStatus NavTileMesh::RemoveTile(NavTileRef ref, unsigned char** outData, int* outDataSize)
{
    if (!ref)
        return NAV_FAILURE | NAV_INVALID_PARAM;
    const uint32_t tileIndex = DecodePolyIdTile(ref);
    if (tileIndex >= static_cast<uint32_t>(m_MaxTiles))
        return NAV_FAILURE | NAV_INVALID_PARAM;
    NavTile* tile = &m_Tiles[tileIndex];
    if (tile->salt != DecodePolyIdSalt(ref) || !tile->header)
        return NAV_FAILURE | NAV_INVALID_PARAM;

    // This and the steps down to the unlinking of neighbours need the tile's header for its
    // polygon count and cell, so they come before the data is released.
    ClearRuntimeLinksOfTile(tileIndex);
    m_LoadedPolyCount -= tile->header->polyCount;

    const int bucket = ComputeTileHash(tile->header->x, tile->header->y, m_TileLookupMask);
    NavTile* prev = nullptr;
    NavTile* cur = m_PosLookup[bucket];
    while (cur)
    {
        if (cur == tile)
        {
            if (prev)
                prev->next = cur->next;
            else
                m_PosLookup[bucket] = cur->next;
            break;
        }
        prev = cur;
        cur = cur->next;
    }

    const int kMaxNeis = 32;
    NavTile* neis[kMaxNeis];
    int nneis = GetTilesAt(tile->header->x, tile->header->y, neis, kMaxNeis);
    // Neighbours would otherwise keep links into a slot that may soon hold another tile, and those
    // links would stay lost to their pools. The tile's own links need no such care, as they go
    // with its data.
    for (int j = 0; j < nneis; ++j)
        if (neis[j] != tile)
            UnconnectExtLinks(neis[j], tile);
    for (int side = 0; side < 8; ++side)
    {
        nneis = GetNeighbourTilesAt(tile->header->x, tile->header->y, side, neis, kMaxNeis);
        for (int j = 0; j < nneis; ++j)
            UnconnectExtLinks(neis[j], tile);
    }

    if (tile->flags & NAV_TILE_OWNS_DATA)
    {
        NavFree(tile->data);
        tile->data = nullptr;
        tile->dataSize = 0;
        if (outData)
            *outData = nullptr;
        if (outDataSize)
            *outDataSize = 0;
    }
    else
    {
        if (outData)
            *outData = tile->data;
        if (outDataSize)
            *outDataSize = tile->dataSize;
    }

    NavFree(tile->flatPolys);
    tile->flatPolys = nullptr;
    tile->header = nullptr;
    tile->flags = 0;
    tile->linkFreeHead = 0;
    tile->polys = nullptr;
    tile->verts = nullptr;
    tile->links = nullptr;
    tile->detailMeshes = nullptr;
    tile->detailVerts = nullptr;
    tile->detailTris = nullptr;
    tile->bvNodes = nullptr;
    tile->offMeshCons = nullptr;

    // The new salt makes references to the removed tile fail. It wraps within its bits and skips
    // 0: with 10 salt bits, 1023 is followed by 1.
    tile->salt = (tile->salt + 1) & BitMask(m_SaltBits);
    if (tile->salt == 0)
        tile->salt++;
    // The slot goes to the front, so the next AddTile without a reference reuses it first.
    tile->next = m_NextFree;
    m_NextFree = tile;
    m_TileCount--;
    return NAV_SUCCESS;
}

// Salt in the high bits, then tile, then polygon. With 12 polygon and 10 tile bits, salt 1, tile 2
// and polygon 5 give 4194304 + 8192 + 5 = 4202501. Nothing is masked, so each part must fit its
// field; AddTile refuses tiles with too many polygons for that reason.
NavPolyRef NavTileMesh::EncodePolyId(uint32_t salt, uint32_t tileIndex, uint32_t polyIndex) const
{
    return ShiftLeft(salt, m_PolyBits + m_TileBits) | ShiftLeft(tileIndex, m_PolyBits) | polyIndex;
}

// The slot index comes from the pointer's distance to m_Tiles, so the tile must be an element of
// that array. Null gives 0.
NavTileRef NavTileMesh::GetTileRef(const NavTile* tile) const
{
    if (!tile)
        return 0;
    return EncodePolyId(tile->salt, static_cast<uint32_t>(tile - m_Tiles), 0);
}

// A tile's reference has all polygon bits at 0, so callers can simply OR a polygon index into it.
NavPolyRef NavTileMesh::GetPolyRefBase(const NavTile* tile) const
{
    return GetTileRef(tile);
}

// There is no lookup table before Init or after loading an empty set, and then no tile is found.
// The whole cell and layer are compared, as a bucket may mix several cells.
NavTile* NavTileMesh::GetTileAt(int x, int y, int layer) const
{
    if (!m_PosLookup)
        return nullptr;
    NavTile* tile = m_PosLookup[ComputeTileHash(x, y, m_TileLookupMask)];
    while (tile)
    {
        if (tile->header && tile->header->x == x && tile->header->y == y && tile->header->layer == layer)
            return tile;
        tile = tile->next;
    }
    return nullptr;
}

// Gathers all layers of a cell, the latest added first, because AddTile inserts at the head of a
// bucket. Tiles beyond maxTiles are dropped without notice.
int NavTileMesh::GetTilesAt(int x, int y, NavTile** tiles, int maxTiles) const
{
    if (!m_PosLookup)
        return 0;
    int n = 0;
    NavTile* tile = m_PosLookup[ComputeTileHash(x, y, m_TileLookupMask)];
    while (tile)
    {
        if (tile->header && tile->header->x == x && tile->header->y == y)
        {
            if (n < maxTiles)
                tiles[n++] = tile;
        }
        tile = tile->next;
    }
    return n;
}

// x and y are copies, so stepping them to the neighbouring cell does not reach the caller.
int NavTileMesh::GetNeighbourTilesAt(int x, int y, int side, NavTile** tiles, int maxTiles) const
{
    NeighbourCell(side, x, y);
    return GetTilesAt(x, y, tiles, maxTiles);
}

// Cells lie in the x-z plane, so tileHeight is an extent along z and not a vertical one. With
// origin 0 and a width of 10, x = 25 falls into column 2.
void NavTileMesh::CalcTileLoc(const float* pos, int* tx, int* ty) const
{
    *tx = NavFloorToInt((pos[0] - m_Params.origin[0]) / m_Params.tileWidth);
    *ty = NavFloorToInt((pos[2] - m_Params.origin[2]) / m_Params.tileHeight);
}

// Accepts only slots with a loaded tile. No salt is involved, so it cannot tell whether the slot
// has been refilled since the index was obtained.
NavTile* NavTileMesh::GetTileByIndexChecked(unsigned int tileIndex) const
{
    if (tileIndex >= static_cast<unsigned int>(m_MaxTiles) || !m_Tiles[tileIndex].header)
        return nullptr;
    return &m_Tiles[tileIndex];
}

// The polygon bits are ignored, so a polygon reference finds its tile as well. A slot waiting for
// a tile already carries its next salt; whether something is loaded shows only in `header`.
NavTile* NavTileMesh::GetTileByRef(NavTileRef ref) const
{
    if (!ref)
        return nullptr;
    const uint32_t tileIndex = DecodePolyIdTile(ref);
    if (tileIndex >= static_cast<uint32_t>(m_MaxTiles))
        return nullptr;
    NavTile* tile = &m_Tiles[tileIndex];
    if (tile->salt != DecodePolyIdSalt(ref))
        return nullptr;
    return tile;
}

// Collects ground polygons whose bounds touch the box, through the tree if the tile has one and by
// a scan otherwise. The tile must be loaded. Results beyond maxPolys are dropped, and the count
// does not reveal it.
int NavTileMesh::QueryPolygonsInTile(const NavTile* tile, const float* qmin, const float* qmax, NavPolyRef* polys, int maxPolys) const
{
    const NavTileHeader* h = tile->header;
    const NavPolyRef base = GetPolyRefBase(tile);
    int n = 0;
    if (tile->bvNodes)
    {
        NavVisitTreeLeaves(tile, qmin, qmax, [&](int index) {
            if (n < maxPolys)
                polys[n++] = base | static_cast<NavPolyRef>(index);
        });
        return n;
    }

    for (int i = 0; i < h->polyCount; ++i)
    {
        const NavPoly& p = tile->polys[i];
        if (p.GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
            continue;
        // Bounds come from the polygon's own corners; detail vertices that rise above or dip below
        // them are not counted.
        float bmin[3], bmax[3];
        Copy(bmin, &tile->verts[p.vertIndices[0] * 3]);
        Copy(bmax, bmin);
        for (int j = 1; j < p.vertCount; ++j)
        {
            const float* v = &tile->verts[p.vertIndices[j] * 3];
            Min(bmin, v);
            Max(bmax, v);
        }
        if (OverlapBounds(qmin, qmax, bmin, bmax) && n < maxPolys)
            polys[n++] = base | static_cast<NavPolyRef>(i);
    }
    return n;
}

// `extents` are half sizes, added on both sides of the centre. At most 128 candidates are
// compared, and on equal distance the first stays. With no candidate the result is 0 and nearestPt
// is left as it was.
NavPolyRef NavTileMesh::FindNearestPolyInTile(const NavTile* tile, const float* center, const float* extents, float* nearestPt) const
{
    float bmin[3], bmax[3];
    Sub(bmin, center, extents);
    Add(bmax, center, extents);
    NavPolyRef polys[128];
    const int polyCount = QueryPolygonsInTile(tile, bmin, bmax, polys, 128);

    NavPolyRef nearest = 0;
    float nearestDistanceSqr = FLT_MAX;
    for (int i = 0; i < polyCount; ++i)
    {
        // A polygon without detail triangles leaves this point untouched. Its squared distance
        // then overflows to infinity, which is not below FLT_MAX, so such a polygon is never
        // chosen.
        float closest[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
        ClosestPointOnPolyInTile(tile, DecodePolyIdPoly(polys[i]), center, closest);
        const float d = DistSq(center, closest);
        if (d < nearestDistanceSqr)
        {
            if (nearestPt)
                Copy(nearestPt, closest);
            nearestDistanceSqr = d;
            nearest = polys[i];
        }
    }
    return nearest;
}

// Tests the triangles of the surface and keeps the nearest point. Tiles marked
// NAV_TILE_HEIGHT_MESH use the polygon itself, the others its detail triangles; if there are none
// of those, `closest` is not written and the caller must have set it.
void NavTileMesh::ClosestPointOnPolyInTile(const NavTile* tile, unsigned int polyIndex, const float* pos, float* closest) const
{
    const NavPoly& poly = tile->polys[polyIndex];
    if (tile->header->flags & NAV_TILE_HEIGHT_MESH)
    {
        float best[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
        float bestDistSq = FLT_MAX;
        bool found = false;
        const float* v0 = &tile->verts[poly.vertIndices[0] * 3];
        // Splits the polygon into a fan around its first corner: five corners give the triangles
        // 0-1-2, 0-2-3 and 0-3-4.
        for (int i = 1; i + 1 < poly.vertCount; ++i)
        {
            float pt[3];
            NavClosestPointOnTriangle(pt, pos, v0, &tile->verts[poly.vertIndices[i] * 3], &tile->verts[poly.vertIndices[i + 1] * 3]);
            const float d = DistSq(pos, pt);
            if (!found || d < bestDistSq)
            {
                Copy(best, pt);
                bestDistSq = d;
                found = true;
            }
        }
        Copy(closest, best);
        return;
    }

    const NavPolyDetail& pd = tile->detailMeshes[polyIndex];
    float closestDistSqr = FLT_MAX;
    for (int j = 0; j < pd.triCount; ++j)
    {
        const uint16_t* t = &tile->detailTris[(pd.triBase + j) * NAV_DETAIL_TRI_SHORTS];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            // Corner numbers run through the polygon's vertices first and then on into its detail
            // vertices: with four corners, 1 is the polygon's second vertex and 5 is detail vertex
            // vertBase + 1. NavValidateTileData has checked these ranges.
            if (t[k] < poly.vertCount)
                v[k] = &tile->verts[poly.vertIndices[t[k]] * 3];
            else
                v[k] = &tile->detailVerts[(pd.vertBase + (t[k] - poly.vertCount)) * 3];
        }
        float pt[3];
        NavClosestPointOnTriangle(pt, pos, v[0], v[1], v[2]);
        const float d = DistSq(pos, pt);
        if (d < closestDistSqr)
        {
            Copy(closest, pt);
            closestDistSqr = d;
        }
    }
}
