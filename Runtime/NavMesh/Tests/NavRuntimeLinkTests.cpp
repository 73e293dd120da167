/*
 * The tests load a small tile set, join two points with ConnectOffMeshLink and check what comes
 * back. They look at the reference, the link chains of the start and end polygons, the mesh's
 * change counter, and the cost and filter answers of the query. A link lives in the records of its
 * start tile, and for a two-way link the end polygon gets a chain entry too, so disconnecting,
 * resetting or reloading has to clear both sides. Refusals come back as reference 0. InitStatus is
 * asserted first in each test, because the mesh is of no use after a failed load.
 */
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
// The 2 x 2 tiles of unit cells, with room in the references for runtime links.
NavWriterSet RoomyFourTiles()
{
    NavWriterSet set = FourTileSet();
    // A tile here has 4 ground polygons, and the set's own maxPolys of 4 gives two polygon bits,
    // which they use up. 64 gives six bits, so indices 4 to 63 stay free for links.
    set.maxPolys = 64;
    return set;
}

// Walks the chain of runtime links that hangs from ref. The tile must be the one ref belongs to. A
// polygon without links gives 0, since the first lookup then returns null.
int RuntimeLinkCount(const NavTileMesh& mesh, const NavTile* tile, NavPolyRef ref)
{
    int n = 0;
    for (const NavLink* l = mesh.FirstRuntimeLink(tile, ref); l; l = mesh.NextRuntimeLink(tile, l))
        ++n;
    return n;
}

// Tiles are 2 units wide, so x = 2.5 falls into tile 1: kA to kB crosses a border, while kA to kC
// stays inside one tile.
const float kA[3] = {0.5f, 0, 0.5f};   // tile (0, 0)
const float kB[3] = {2.5f, 0, 0.5f};   // tile (1, 0), side 0 of (0, 0)
const float kC[3] = {1.5f, 0, 1.5f};   // tile (0, 0)
} // namespace

TEST(NavRuntimeLinks, ALinkGetsThePolygonIndexPastTheTilesPolygons)
{
    LoadedNavMesh nav(RoomyFourTiles());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    // Read before connecting, so that the check below sees exactly one step for the new link.
    const uint32_t counter = mesh.GetChangeCounter();
    const NavPolyRef ref = mesh.ConnectOffMeshLink(kA, kB, 9, 1, 2);
    ASSERT_NE(ref, 0u);
    EXPECT_EQ(mesh.GetChangeCounter(), counter + 1);
    const NavTile* start = mesh.GetTileAt(0, 0, 0);
    // The ground polygons hold indices 0 to 3 and this is the tile's first link record, so its
    // index is 4 + 0.
    EXPECT_EQ(ref, mesh.GetPolyRefBase(start) | 4); // past the tile's 4 polygons
    // A link reference still decodes to its tile but does not count as a polygon reference. Code
    // that may hold either has to ask GetOffMeshLinkByRef as well.
    EXPECT_FALSE(mesh.IsValidPolyRef(ref));
    EXPECT_EQ(mesh.GetTileByRef(ref), start);

    const NavRuntimeOffMeshLink* link = mesh.GetOffMeshLinkByRef(ref);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->side, 0);
    // The area goes in as a number and is kept as a mask bit: area 2 becomes 1 << 2 = 4.
    EXPECT_EQ(link->areaMask, 1u << 2);
    EXPECT_EQ(link->userValue, 9u);
    // A negative value means no override. Zero cannot mean that, because it is a cost a caller may
    // set.
    EXPECT_EQ(link->costOverride, -1.0f);
    // The link's own chain lists the end first, then the start.
    const NavLink* first = mesh.FirstRuntimeLink(start, ref);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->edge, 1);
    EXPECT_EQ(first->ref, nav.PolyAt(kB[0], 0, kB[2]));
    const NavLink* second = mesh.NextRuntimeLink(start, first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->edge, 0);
    EXPECT_EQ(mesh.NextRuntimeLink(start, second), nullptr);
    // Both ground polygons lead into it; the end one from side 4.
    const NavTile* end = mesh.GetTileAt(1, 0, 0);
    const NavLink* back = mesh.FirstRuntimeLink(end, nav.PolyAt(kB[0], 0, kB[2]));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ref, ref);
    EXPECT_EQ(back->side, 4);
    EXPECT_TRUE(mesh.IsRuntimeLinkAttached(nav.PolyAt(kA[0], 0, kA[2]), ref));

    float s[3], e[3];
    // The points come in the order of travel. Asked from the end's polygon, the link is entered at
    // kB and left at kA, the reverse of how it was made.
    ASSERT_EQ(mesh.GetOffMeshConnectionPolyEndPoints(nav.PolyAt(kB[0], 0, kB[2]), ref, s, e), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(s[0], kB[0]);
    EXPECT_FLOAT_EQ(e[0], kA[0]);
}

TEST(NavRuntimeLinks, LinksThatCannotBeMadeAreRefused)
{
    LoadedNavMesh nav(RoomyFourTiles());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    // Each point breaks one rule while the other end stays good. The floor covers x and z from 0
    // to 4, so z = -0.5 lies in tile row -1 and x = 5.5 is 1.5 past the last cell.
    const float high[3] = {1.5f, 0.5f, 1.5f};     // above the climb
    const float outside[3] = {0.5f, 0, -0.5f};    // a cell without tile
    const float lost[3] = {5.5f, 0, 0.5f};        // beyond the ground of the neighbour tile
    struct Case
    {
        const char* what;
        const float* start;
        const float* end;
    } cases[] = {{"end above the climb", kA, high}, {"start in no tile", outside, kA}, {"end off the neighbour", kA, lost}};
    // One value serves all the cases: a refused link must leave the counter as it was.
    const uint32_t counter = mesh.GetChangeCounter();
    for (const Case& c : cases)
        EXPECT_EQ(mesh.ConnectOffMeshLink(c.start, c.end, 0, 1, 0), 0u) << c.what;
    EXPECT_EQ(mesh.GetChangeCounter(), counter);

    // The end's neighbour removed: refused too.
    ASSERT_EQ(mesh.RemoveTile(mesh.GetTileRef(mesh.GetTileAt(1, 0, 0)), nullptr, nullptr), NAV_SUCCESS);
    // This comes last because the case that ends off the neighbour's ground needs that tile to be
    // loaded. Here kA is still good and only the landing side is missing.
    EXPECT_EQ(mesh.ConnectOffMeshLink(kA, kB, 0, 1, 0), 0u);
}

TEST(NavRuntimeLinks, EndsFartherThanTheRadiusFromTheGroundAreRefused)
{
    // One unit square in a 4 x 4 tile: (1.4, 1.4) is within the search box of its corner but
    // 0.57 from it.
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 4, 4);
    NavWriterPolygon square;
    square.corners = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0)};
    builder.AddPolygon(square);
    NavWriterSet set = builder.Build(NavWriterOptions());
    // The square is polygon 0, so with 16 indices a refusal below cannot come from a lack of
    // polygon bits.
    set.maxPolys = 16;
    LoadedNavMesh nav(set);
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    // Along each axis the points lie 0.3 and 0.4 past the corner (1, 1), which is 0.42 and 0.57 in
    // a straight line. The limit falls between the two, so a test per axis would not tell them
    // apart.
    const float inside[3] = {0.5f, 0, 0.5f}, nearCorner[3] = {1.3f, 0, 1.3f}, beyond[3] = {1.4f, 0, 1.4f};
    EXPECT_NE(nav.Mesh().ConnectOffMeshLink(inside, nearCorner, 0, 1, 0), 0u);
    EXPECT_EQ(nav.Mesh().ConnectOffMeshLink(inside, beyond, 0, 1, 0), 0u);
    // The same point is refused as a start too: both ends are measured against the ground.
    EXPECT_EQ(nav.Mesh().ConnectOffMeshLink(beyond, inside, 0, 1, 0), 0u);
}

TEST(NavRuntimeLinks, ALinkIndexPastThePolygonBitsIsRefused)
{
    // Four polygons per tile and maxPolys 4: two polygon bits, no index left for a link.
    LoadedNavMesh nav(FourTileSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    // Two bits hold indices 0 to 3, all taken by ground polygons. Index 4 is binary 100 and would
    // spill into the rest of the reference.
    EXPECT_EQ(nav.Mesh().GetPolyBits(), 2u);
    EXPECT_EQ(nav.Mesh().ConnectOffMeshLink(kA, kC, 0, 1, 0), 0u);
}

TEST(NavRuntimeLinks, OneWayLinksGiveTheEndNoWayBack)
{
    LoadedNavMesh nav(RoomyFourTiles());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    // The fourth argument is the direction flag: 0 makes the link one-way, 1 two-way.
    const NavPolyRef ref = mesh.ConnectOffMeshLink(kA, kB, 0, 0, 0);
    ASSERT_NE(ref, 0u);
    const NavPolyRef endPoly = nav.PolyAt(kB[0], 0, kB[2]);
    EXPECT_EQ(RuntimeLinkCount(mesh, mesh.GetTileAt(1, 0, 0), endPoly), 0);
    // The start keeps its way in, so the empty chain at the end is not just a link that failed to
    // attach.
    EXPECT_EQ(RuntimeLinkCount(mesh, mesh.GetTileAt(0, 0, 0), nav.PolyAt(kA[0], 0, kA[2])), 1);
    EXPECT_FALSE(mesh.IsRuntimeLinkAttached(endPoly, ref));
}

TEST(NavRuntimeLinks, DisconnectingTwiceChangesNothingTheSecondTime)
{
    LoadedNavMesh nav(RoomyFourTiles());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    const NavPolyRef first = mesh.ConnectOffMeshLink(kA, kB, 0, 1, 0);
    // Both links start at kA, so that polygon's chain holds two entries and disconnecting the
    // first must leave the second in place.
    const NavPolyRef second = mesh.ConnectOffMeshLink(kA, kC, 0, 1, 0);
    ASSERT_NE(second, 0u);
    const NavTile* start = mesh.GetTileAt(0, 0, 0);
    // Tiles sit in one array, so the distance from tile 0 is the slot number that GetRuntimeLinks
    // takes.
    const NavRuntimeLinks* rec = mesh.GetRuntimeLinks(static_cast<int>(start - mesh.GetTile(0)));

    uint32_t counter = mesh.GetChangeCounter();
    mesh.DisconnectOffMeshLink(first);
    EXPECT_EQ(mesh.GetChangeCounter(), counter + 1);
    EXPECT_EQ(RuntimeLinkCount(mesh, mesh.GetTileAt(1, 0, 0), nav.PolyAt(kB[0], 0, kB[2])), 0);
    EXPECT_EQ(RuntimeLinkCount(mesh, start, nav.PolyAt(kA[0], 0, kA[2])), 1); // the second link's
    // The heads of both free lists are noted after the first disconnect. The second call must move
    // neither of them, nor the counter.
    const int32_t linkHead = rec->linkPool.freeHead;
    const int32_t recordHead = rec->recordPool.freeHead;
    counter = mesh.GetChangeCounter();
    mesh.DisconnectOffMeshLink(first);
    EXPECT_EQ(rec->linkPool.freeHead, linkHead);
    EXPECT_EQ(rec->recordPool.freeHead, recordHead);
    EXPECT_EQ(mesh.GetChangeCounter(), counter);
    // A disconnected link no longer passes any filter.
    NavQueryFilter filter;
    // Both links were made with area 0, so the filter can tell them apart only by the first being
    // disconnected.
    EXPECT_FALSE(nav.Query().PassFilter(first, &filter));
    EXPECT_TRUE(nav.Query().PassFilter(second, &filter));
}

TEST(NavRuntimeLinks, DisconnectingALinkWhoseEndTileIsGoneSkipsThatEnd)
{
    LoadedNavMesh nav(RoomyFourTiles());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    const NavPolyRef ref = mesh.ConnectOffMeshLink(kA, kB, 0, 1, 0);
    ASSERT_NE(ref, 0u);
    ASSERT_EQ(mesh.RemoveTile(mesh.GetTileRef(mesh.GetTileAt(1, 0, 0)), nullptr, nullptr), NAV_SUCCESS);
    const uint32_t counter = mesh.GetChangeCounter();
    // Only the start side is left to clear. The call still counts as a change and empties the
    // chain at kA.
    mesh.DisconnectOffMeshLink(ref);
    EXPECT_EQ(mesh.GetChangeCounter(), counter + 1);
    EXPECT_EQ(RuntimeLinkCount(mesh, mesh.GetTileAt(0, 0, 0), nav.PolyAt(kA[0], 0, kA[2])), 0);
}

TEST(NavRuntimeLinks, ResetStartsTheRecordsAgainAndRemovalDropsThem)
{
    LoadedNavMesh nav(RoomyFourTiles());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    // The order matters: this link takes record 0 and the next one record 1, which the reset check
    // below relies on.
    const NavPolyRef first = mesh.ConnectOffMeshLink(kA, kC, 0, 1, 0);
    const NavPolyRef second = mesh.ConnectOffMeshLink(kA, kB, 0, 1, 0);
    ASSERT_NE(second, first);
    const uint32_t counter = mesh.GetChangeCounter();
    mesh.ResetOffMeshLinks();
    // Unlike connecting and disconnecting, a reset does not move the counter, so code that watches
    // it learns nothing of the reset.
    EXPECT_EQ(mesh.GetChangeCounter(), counter);
    EXPECT_EQ(RuntimeLinkCount(mesh, mesh.GetTileAt(1, 0, 0), nav.PolyAt(kB[0], 0, kB[2])), 0);
    // The value of first came from the link to kC and now names the one to kB. A reference kept
    // across a reset can therefore name another link.
    EXPECT_EQ(mesh.ConnectOffMeshLink(kA, kB, 0, 1, 0), first); // record index 0 again

    // Reloading the start tile drops its links; their references stop naming anything, and the
    // landing link in the neighbour goes too.
    const NavTile* start = mesh.GetTileAt(0, 0, 0);
    const int slot = static_cast<int>(start - mesh.GetTile(0));
    ASSERT_EQ(mesh.ReloadTileFromSet(nav.Bytes().data(), static_cast<int>(nav.Bytes().size()), slot), NAV_SUCCESS);
    EXPECT_EQ(mesh.GetOffMeshLinkByRef(first), nullptr);
    EXPECT_EQ(RuntimeLinkCount(mesh, mesh.GetTileAt(1, 0, 0), nav.PolyAt(kB[0], 0, kB[2])), 0);
    const NavPolyRef again = mesh.ConnectOffMeshLink(kA, kB, 0, 1, 0);
    EXPECT_NE(again, 0u);
    // The record index is 0 once more, but the reload raised the tile's salt, so the whole
    // reference differs.
    EXPECT_NE(again, first); // the new salt
}

TEST(NavRuntimeLinks, CostOverridesApplyToRuntimeLinksFirst)
{
    LoadedNavMesh nav(RoomyFourTiles());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    const NavPolyRef ref = mesh.ConnectOffMeshLink(kA, kB, 0, 1, 3);
    NavQueryFilter filter;
    filter.areaCost[3] = 4.0f;
    EXPECT_EQ(nav.Query().GetCost(&filter, ref), 4.0f);
    // Until here the cost came from area 3 of the filter. An override of 0 replaces it, which
    // shows that zero is a real cost and not a missing value.
    ASSERT_EQ(mesh.SetOffMeshLinkCostOverride(ref, 0.0f), NAV_SUCCESS);
    EXPECT_EQ(nav.Query().GetCost(&filter, ref), 0.0f);
    filter.includeMask = ~(1u << 3);
    // The override changes the cost only. With bit 3 cleared from the include mask the link is
    // still turned away.
    EXPECT_FALSE(nav.Query().PassFilter(ref, &filter));
}
