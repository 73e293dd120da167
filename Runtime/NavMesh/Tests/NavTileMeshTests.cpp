/*
 * Covers loading, adding, removing and reloading tiles, and the references that name them. Most of
 * the checks are about refusal: a good set or tile is made with the writer, one field is damaged,
 * and the mesh must return the right status and hold no tile. Blob gives typed access to the parts
 * of a tile so that an edit can hit a single field. Other tests follow a reference through removal
 * and reload, where the salt in it tells an old tile from a new one in the same slot, or compare
 * box queries with and without a tree.
 */
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// A tile blob (16-byte aligned storage) with views of its sections.
struct Blob
{
    // Whole words instead of bytes, so the header and the sections can be read in place through
    // typed pointers.
    std::vector<uint32_t> storage;
    int size = 0;

    // The storage is rounded up to whole words while size keeps the true length: 13 bytes take 4
    // words. The mesh must be given size and not the storage length.
    explicit Blob(const std::vector<uint8_t>& bytes) : storage((bytes.size() + 3) / 4), size(static_cast<int>(bytes.size()))
    {
        std::memcpy(storage.data(), bytes.data(), bytes.size());
    }
    unsigned char* Data() { return reinterpret_cast<unsigned char*>(storage.data()); }
    NavTileHeader& Header() { return *reinterpret_cast<NavTileHeader*>(Data()); }
    // Finds a section by adding up the ones before it, after the 104-byte header. With 9 vertices
    // section 1 starts at 104 + 9 * 12 = 212. The counts are read from the header at each call, so
    // an edit that changes a count also moves the later sections. Fetch a section before changing
    // the counts.
    unsigned char* Section(int index)
    {
        const NavTileHeader& h = Header();
        // The sums are 64-bit because a count of 0x7FFFFFFF times 12 does not fit in 32 bits.
        const int64_t sizes[] = {int64_t(h.vertCount) * 12,      int64_t(h.polyCount) * 36,   int64_t(h.linkCapacity) * 12,
                                 int64_t(h.detailMeshCount) * 12, int64_t(h.detailVertCount) * 12, int64_t(h.detailTriCount) * 8,
                                 int64_t(h.bvNodeCount) * 16};
        int64_t offset = 104;
        for (int i = 0; i < index; ++i)
            offset += sizes[i];
        return Data() + offset;
    }
    NavPoly* Polys() { return reinterpret_cast<NavPoly*>(Section(1)); }
    NavPolyDetail* Details() { return reinterpret_cast<NavPolyDetail*>(Section(3)); }
    uint16_t* Tris() { return reinterpret_cast<uint16_t*>(Section(5)); }
    NavBVNode* Nodes() { return reinterpret_cast<NavBVNode*>(Section(6)); }
    NavOffMeshConnection* Connections() { return reinterpret_cast<NavOffMeshConnection*>(Section(7)); }
};

// Tile (0, 0) of the connection fixture, with a tree: it has every section.
std::vector<uint8_t> FullTileBytes()
{
    NavWriterOptions options;
    // Without this the tile would have no tree nodes, and the tests that damage them would have
    // nothing to edit.
    options.tree = true;
    const NavWriterSet set = ConnectionTileSet(options);
    return WriteNavTile(set.tiles[0], NavWriterParams(set), options);
}

NavMeshParams Params(int maxTiles, int maxPolys)
{
    // Everything not set here is zero, so the grid starts at the origin, and the tile size of 2
    // matches the connection fixture.
    NavMeshParams params = {};
    params.tileWidth = params.tileHeight = 2;
    params.maxTiles = maxTiles;
    params.maxPolys = maxPolys;
    return params;
}

// Writes a uint32/int32 field of a set at a byte offset.
void Poke(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }
} // namespace

TEST(NavTileMesh, SetAndTileHeaderErrors)
{
    const std::vector<uint8_t> good = WriteNavTileSet(HoleTileSet());
    // Where the only tile's blob starts: a set head of 40 bytes, then one entry of 8 bytes whose
    // size field is at 44.
    const size_t tile = 48;
    struct Case
    {
        const char* what;
        size_t offset;
        // Signed fields get their bit pattern: 0xFFFFFFFF is a tile count of -1 and 0xFFFFFFF0 an
        // entry size of -16.
        uint32_t value;
        NavStatus status;
    } cases[] = {
        {"set magic", 0, 0x4D534555, NAV_FAILURE | NAV_WRONG_MAGIC},
        {"set version", 4, 2, NAV_FAILURE | NAV_WRONG_VERSION},
        {"tile magic", tile, 0x444E4157, NAV_FAILURE | NAV_WRONG_MAGIC},
        {"tile version", tile + 4, 12, NAV_FAILURE | NAV_WRONG_VERSION},
        {"negative tile count", 8, 0xFFFFFFFF, NAV_FAILURE | NAV_INVALID_PARAM},
        {"more entries than bytes", 8, 1000, NAV_FAILURE | NAV_INVALID_PARAM},
        {"entry past the set", 44, 100000, NAV_FAILURE | NAV_INVALID_PARAM},
        {"negative entry size", 44, 0xFFFFFFF0, NAV_FAILURE | NAV_INVALID_PARAM},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so that only one field is wrong at a time and the status can
        // be traced to it.
        std::vector<uint8_t> bytes = good;
        Poke(bytes, c.offset, c.value);
        LoadedNavMesh nav(bytes);
        EXPECT_EQ(nav.InitStatus(), c.status) << c.what;
    }
    // A set shorter than its head.
    NavTileMesh* mesh = NavAllocTileMesh();
    // One byte less than the head. The data itself is good, so only the length can be the reason.
    EXPECT_EQ(mesh->InitFromTileSet(good.data(), 39), NAV_FAILURE | NAV_INVALID_PARAM);
    NavFreeTileMesh(mesh);
}

TEST(NavTileMesh, AnEmptySetGivesAMeshWithoutSlots)
{
    NavWriterSet set = HoleTileSet();
    set.tiles.clear();
    LoadedNavMesh nav(set);
    EXPECT_EQ(nav.InitStatus(), NAV_SUCCESS);
    EXPECT_EQ(nav.Mesh().GetTileCount(), 0);
    // This blob is a good tile, so the refusal below comes from the mesh having no slot and not
    // from the data.
    Blob blob(WriteNavTile(HoleTileSet().tiles[0], NavWriterParams(HoleTileSet()), NavWriterOptions()));
    EXPECT_EQ(nav.Mesh().AddTile(blob.Data(), blob.size, 0, 0, nullptr), NAV_FAILURE | NAV_OUT_OF_MEMORY);
    EXPECT_EQ(nav.Mesh().GetTileAt(0, 0, 0), nullptr);
}

TEST(NavTileMesh, ReferenceBitsComeFromTheParameters)
{
    struct Case
    {
        int maxTiles, maxPolys;
        NavStatus status;
        // The salt gets what the other two leave of 32 bits, at most 31: 32 - 10 - 12 = 10. Counts
        // are rounded up to a power of two, so 1000 tiles need 10 bits and 3000 polygons 12. Ten
        // salt bits are accepted and nine are not.
        uint32_t tileBits, polyBits, saltBits;
    } cases[] = {
        {1024, 4096, NAV_SUCCESS, 10, 12, 10},
        {1024, 8192, NAV_FAILURE | NAV_INVALID_PARAM, 10, 13, 9},
        {1, 1, NAV_SUCCESS, 0, 0, 31},
        {0, 0, NAV_SUCCESS, 0, 0, 31},
        {1000, 3000, NAV_SUCCESS, 10, 12, 10},
        // More index bits than a reference has leaves no salt at all.
        {1 << 20, 1 << 13, NAV_FAILURE | NAV_INVALID_PARAM, 20, 13, 0},
    };
    for (const Case& c : cases)
    {
        NavTileMesh mesh;
        EXPECT_EQ(mesh.Init(Params(c.maxTiles, c.maxPolys), 4), c.status) << c.maxTiles << "/" << c.maxPolys;
        // The bit counts are compared for the refused cases as well, since Init works them out
        // before it fails.
        EXPECT_EQ(mesh.GetTileBits(), c.tileBits);
        EXPECT_EQ(mesh.GetPolyBits(), c.polyBits);
        EXPECT_EQ(mesh.GetSaltBits(), c.saltBits);
    }
}

TEST(NavTileMesh, RemovedTilesLeaveStaleReferencesAndReloadsRaiseTheSalt)
{
    LoadedNavMesh nav(FourTileSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    const NavTile* tile = mesh.GetTileAt(1, 0, 0);
    const int slot = static_cast<int>(tile - mesh.GetTile(0));
    const NavTileRef oldTileRef = mesh.GetTileRef(tile);
    // A tile reference has zeros in its polygon bits, so putting in an index gives the reference
    // of that polygon.
    const NavPolyRef oldPoly = oldTileRef | 2;
    ASSERT_TRUE(mesh.IsValidPolyRef(oldPoly));

    ASSERT_EQ(mesh.RemoveTile(oldTileRef, nullptr, nullptr), NAV_SUCCESS);
    EXPECT_FALSE(mesh.IsValidPolyRef(oldPoly));
    EXPECT_EQ(mesh.GetTileByRef(oldTileRef), nullptr);
    // The reference went stale with the first removal, so using it again is an error and cannot
    // take out a later tile.
    EXPECT_EQ(mesh.RemoveTile(oldTileRef, nullptr, nullptr), NAV_FAILURE | NAV_INVALID_PARAM);
    EXPECT_EQ(mesh.GetTileCount(), 3);

    // Reloading puts the tile back into the same slot, its salt one higher.
    ASSERT_EQ(mesh.ReloadTileFromSet(nav.Bytes().data(), static_cast<int>(nav.Bytes().size()), slot), NAV_SUCCESS);
    const NavTile* reloaded = mesh.GetTileAt(1, 0, 0);
    EXPECT_EQ(reloaded, tile);
    // The higher salt is what keeps oldPoly invalid, even though slot and polygon index are the
    // same as before.
    EXPECT_EQ(mesh.DecodePolyIdSalt(mesh.GetTileRef(reloaded)), mesh.DecodePolyIdSalt(oldTileRef) + 1);
    EXPECT_FALSE(mesh.IsValidPolyRef(oldPoly));
    EXPECT_TRUE(mesh.IsValidPolyRef(mesh.GetTileRef(reloaded) | 2));
    // Reloading a loaded tile again does the same.
    ASSERT_EQ(mesh.ReloadTileFromSet(nav.Bytes().data(), static_cast<int>(nav.Bytes().size()), slot), NAV_SUCCESS);
    EXPECT_EQ(mesh.DecodePolyIdSalt(mesh.GetTileRef(mesh.GetTileAt(1, 0, 0))), mesh.DecodePolyIdSalt(oldTileRef) + 2);
    // The mesh has slots 0 to 3, so slot 4 is refused and, as the count below shows, no tile is
    // lost.
    EXPECT_EQ(mesh.ReloadTileFromSet(nav.Bytes().data(), static_cast<int>(nav.Bytes().size()), 4), NAV_FAILURE);
    EXPECT_EQ(mesh.GetTileCount(), 4);
}

TEST(NavTileMesh, ATakenCellOrSlotRefusesTheTile)
{
    LoadedNavMesh nav(LayeredTileSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    const NavWriterSet set = LayeredTileSet();
    Blob ground(WriteNavTile(set.tiles[0], NavWriterParams(set), set.options));
    // The tile at cell (0, 0), layer 0 is already loaded. A taken cell gives a plain failure,
    // while a taken slot further down adds the out-of-memory bit.
    EXPECT_EQ(mesh.AddTile(ground.Data(), ground.size, 0, 0, nullptr), NAV_FAILURE);

    // Free the slot of layer 1, then ask for layer 0's slot, which is in use.
    const NavTile* upper = mesh.GetTileAt(0, 0, 1);
    // Kept from before the removal, because it is needed later to ask for this very slot.
    const NavTileRef upperRef = mesh.GetTileRef(upper);
    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_EQ(mesh.RemoveTile(upperRef, &data, &size), NAV_SUCCESS);
    EXPECT_EQ(data, nullptr); // the mesh owned and freed it
    Blob upperBlob(WriteNavTile(set.tiles[1], NavWriterParams(set), set.options));
    const NavTileRef lowerRef = mesh.GetTileRef(mesh.GetTileAt(0, 0, 0));
    // Layer 1 is free now, so the cell is no obstacle. The reference asks for one particular slot,
    // and the mesh does not fall back to the free one.
    EXPECT_EQ(mesh.AddTile(upperBlob.Data(), upperBlob.size, 0, lowerRef, nullptr), NAV_FAILURE | NAV_OUT_OF_MEMORY);

    // With the freed slot's reference the tile lands there, with that salt, and stays the caller's.
    NavTileRef added = 0;
    ASSERT_EQ(mesh.AddTile(upperBlob.Data(), upperBlob.size, 0, upperRef, &added), NAV_SUCCESS);
    EXPECT_EQ(added, upperRef);
    ASSERT_EQ(mesh.RemoveTile(added, &data, &size), NAV_SUCCESS);
    // Added without an ownership flag, the data stays with the caller and is handed back on
    // removal with its size. Until then the mesh uses the blob's memory, so the blob has to live
    // at least as long as the tile.
    EXPECT_EQ(data, upperBlob.Data());
    EXPECT_EQ(size, upperBlob.size);
}

TEST(NavTileMesh, BlobsWhoseSectionsOrIndicesDoNotFitAreRefused)
{
    using Edit = std::function<void(Blob&)>;
    struct Case
    {
        const char* what;
        // Changes one thing in an otherwise good tile. The tile has ground polygons 0 to 3 and
        // connections 4 and 5, so a tree leaf naming 4 is in range but of the wrong kind, and two
        // connections starting at 5 would run to 7 of 6 polygons.
        Edit edit;
    } cases[] = {
        {"negative polygon count", [](Blob& b) { b.Header().polyCount = -1; }},
        {"negative link capacity", [](Blob& b) { b.Header().linkCapacity = -5; }},
        {"sections past the size", [](Blob& b) { b.Header().detailTriCount += 1; }},
        {"huge counts", [](Blob& b) { b.Header().vertCount = 0x7FFFFFFF; }},
        {"a corner past the vertices", [](Blob& b) { b.Polys()[1].vertIndices[2] = static_cast<uint16_t>(b.Header().vertCount); }},
        {"seven corners", [](Blob& b) { b.Polys()[0].vertCount = 7; }},
        {"a two-corner ground polygon", [](Blob& b) { b.Polys()[0].vertCount = 2; }},
        {"an internal neighbour past the polygons", [](Blob& b) { b.Polys()[0].neighbours[1] = static_cast<uint16_t>(b.Header().polyCount + 1); }},
        {"a detail range past the triangles", [](Blob& b) { b.Details()[3].triCount = 3; }},
        {"detail vertices past their section", [](Blob& b) { b.Details()[0].vertCount = 1; }},
        {"a detail corner past the detail vertices", [](Blob& b) { b.Tris()[0] = 4; }},
        {"a ground polygon without detail mesh", [](Blob& b) { b.Header().detailMeshCount = 3; }},
        {"an escape past the tree", [](Blob& b) { b.Nodes()[0].index = -(b.Header().bvNodeCount + 1); }},
        {"an escape of int min", [](Blob& b) { b.Nodes()[0].index = INT32_MIN; }},
        {"a leaf past the polygons", [](Blob& b) { b.Nodes()[1].index = b.Header().polyCount; }},
        {"a leaf naming a connection", [](Blob& b) { b.Nodes()[1].index = 4; }},
        {"connections past the polygons", [](Blob& b) { b.Header().firstOffMeshPoly = 5; }},
        {"a negative first connection polygon", [](Blob& b) { b.Header().firstOffMeshPoly = -1; }},
        {"a connection naming a ground polygon", [](Blob& b) { b.Connections()[0].polyIndex = 0; }},
        {"area 32", [](Blob& b) { b.Polys()[2].areaAndKind = 32; }},
        {"area 63 on a connection", [](Blob& b) { b.Polys()[4].areaAndKind = 63 | 0x40; }},
    };
    const std::vector<uint8_t> good = FullTileBytes();
    // 64 polygons give six bits, far more than the tile needs, so no case below is refused for its
    // polygon bits.
    NavMeshParams params = Params(4, 64);
    for (const Case& c : cases)
    {
        NavTileMesh mesh;
        ASSERT_EQ(mesh.Init(params, 4), NAV_SUCCESS);
        // Both the mesh and the blob are new for each case, so neither an earlier edit nor an
        // earlier tile can affect the result.
        Blob blob(good);
        c.edit(blob);
        EXPECT_EQ(mesh.AddTile(blob.Data(), blob.size, 0, 0, nullptr), NAV_FAILURE | NAV_INVALID_PARAM) << c.what;
        // A refusal must come before the tile takes a slot, so the mesh still counts none.
        EXPECT_EQ(mesh.GetTileCount(), 0) << c.what;
    }
    NavTileMesh mesh;
    ASSERT_EQ(mesh.Init(params, 4), NAV_SUCCESS);
    Blob blob(good);
    EXPECT_EQ(mesh.AddTile(blob.Data(), blob.size - 1, 0, 0, nullptr), NAV_FAILURE | NAV_INVALID_PARAM) << "one byte short";
    // The size shrinks with the shifted start, so the range still ends where the buffer does.
    EXPECT_EQ(mesh.AddTile(blob.Data() + 1, blob.size - 1, 0, 0, nullptr), NAV_FAILURE | NAV_INVALID_PARAM) << "misaligned";
    // Polygon indices must fit the references' polygon bits (6 polygons need 3 bits).
    NavTileMesh narrow;
    // Four polygons give two bits and indices up to 3, but the last connection is polygon 5,
    // binary 101.
    ASSERT_EQ(narrow.Init(Params(4, 4), 4), NAV_SUCCESS);
    EXPECT_EQ(narrow.AddTile(blob.Data(), blob.size, 0, 0, nullptr), NAV_FAILURE | NAV_INVALID_PARAM) << "polygon bits";
    // The unedited blob goes in at the end, into the mesh that refused it twice. This shows that
    // the cases above fail because of their edits.
    EXPECT_EQ(mesh.AddTile(blob.Data(), blob.size, 0, 0, nullptr), NAV_SUCCESS);
}

TEST(NavTileMesh, TreeQueriesClampTheBoxToTheTile)
{
    // Both ways of searching a tile run on the same floor: through the tree, and polygon by
    // polygon without one.
    for (bool tree : {false, true})
    {
        NavWriterOptions options;
        options.tree = tree;
        LoadedNavMesh nav(HoleTileSet(options));
        ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
        const NavTile* tile = nav.Mesh().GetTileAt(0, 0, 0);
        NavPolyRef refs[16];
        const NavPolyRef base = nav.Mesh().GetPolyRefBase(tile);
        // Inside: the cell (2, 2) and its neighbours touching the box.
        const float qmin[3] = {2.2f, -1, 2.2f}, qmax[3] = {2.8f, 1, 2.8f};
        int n = nav.Mesh().QueryPolygonsInTile(tile, qmin, qmax, refs, 16);
        // The count is asserted first, because the search below covers only the first n entries.
        // Extra neighbours are allowed, so the test looks for polygon 7 and not for an exact list.
        ASSERT_GE(n, 1);
        EXPECT_NE(std::find(refs, refs + n, base | 7), refs + n);
        // Wholly outside beyond x = 3: only a tree clamps the box back onto the tile.
        const float omin[3] = {5, -1, 0.2f}, omax[3] = {6, 1, 0.4f};
        n = nav.Mesh().QueryPolygonsInTile(tile, omin, omax, refs, 16);
        if (tree)
        {
            // The clamp moves x from 5..6 back to the edge at 3, and z from 0.2 to 0.4 then picks
            // the cell (2, 0), polygon 2. A caller that needs a true overlap has to test the
            // results itself.
            ASSERT_GE(n, 1);
            EXPECT_NE(std::find(refs, refs + n, base | 2), refs + n);
        }
        else
        {
            // Here the box is compared as it is with each polygon, and none reaches x = 5.
            EXPECT_EQ(n, 0);
        }
    }
}

TEST(NavTileMesh, ATileWithoutLinkRoomLoadsWithoutLinks)
{
    NavWriterOptions options;
    // With no room for links the neighbouring cells cannot be joined. The load still has to
    // succeed, with each polygon's chain left empty.
    options.linkCapacity = 0;
    LoadedNavMesh nav(HoleTileSet(options));
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const NavTile* tile = nav.Mesh().GetTileAt(0, 0, 0);
    for (int i = 0; i < tile->header->polyCount; ++i)
        EXPECT_EQ(tile->polys[i].linkHead, NAV_NULL_LINK);
}
