/*
 * Checks how polygons get linked when tiles are loaded, removed and reloaded: inside a tile,
 * across tile borders and through off-mesh connections. Each test builds a small tile set, loads
 * it into a mesh and reads the links by walking a polygon's list, filtered by edge where needed. A
 * link found this way carries the target polygon, the edge, the border side and the part of the
 * edge it covers. The last test changes a connection's state through the mesh and reads the tile
 * data to see the effect.
 */
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Corner order fixes the edge numbers the tests rely on: edge 0 is x = x0, edge 1 is z = z1, edge
// 2 is x = x1 and edge 3 is z = z0. Edge 2 therefore faces the next tile along +x, and edge 0
// faces back.
NavWriterPolygon Quad(float x0, float z0, float x1, float z1, float y0 = 0, float y1 = 0)
{
    // y0 along z = z0, y1 along z = z1.
    NavWriterPolygon quad;
    quad.corners = {Vector3f(x0, y0, z0), Vector3f(x0, y1, z1), Vector3f(x1, y1, z1), Vector3f(x1, y0, z0)};
    return quad;
}

// Follows the index chain from the polygon's linkHead until NAV_NULL_LINK and keeps the chain's
// order. The links are copied, so a result stays readable after the tile changes, but it has to be
// fetched again to see the change.
std::vector<NavLink> LinksOf(const NavTile* tile, int poly)
{
    std::vector<NavLink> links;
    for (uint32_t i = tile->polys[poly].linkHead; i != NAV_NULL_LINK; i = tile->links[i].next)
        links.push_back(tile->links[i]);
    return links;
}

// Keeps the chain's order among the links that remain. For a connection polygon, edge 0 stands for
// its start and edge 1 for its end.
std::vector<NavLink> LinksOnEdge(const NavTile* tile, int poly, int edge)
{
    std::vector<NavLink> links = LinksOf(tile, poly);
    links.erase(std::remove_if(links.begin(), links.end(), [edge](const NavLink& l) { return l.edge != edge; }), links.end());
    return links;
}

// One quad in tile (0, 0) and one in tile (1, 0), meeting at x = 2.
NavWriterSet TwoQuads(const NavWriterPolygon& a, const NavWriterPolygon& b)
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    builder.AddPolygon(a);
    builder.AddPolygon(b);
    return builder.Build(NavWriterOptions());
}
} // namespace

TEST(NavLinks, InternalLinksRunInEdgeOrder)
{
    LoadedNavMesh nav(HoleTileSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const NavTile* tile = nav.Mesh().GetTileAt(0, 0, 0);
    // A polygon reference is the tile's base with the polygon index in its low bits, so base | 2
    // is polygon 2 of this tile.
    const NavPolyRef base = nav.Mesh().GetPolyRefBase(tile);
    // Cell (1, 0): west (0,0) on edge 0, east (2,0) on edge 2; the hole above is a wall.
    const std::vector<NavLink> links = LinksOf(tile, 1);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].ref, base | 0);
    EXPECT_EQ(links[0].edge, 0);
    EXPECT_EQ(links[1].ref, base | 2);
    EXPECT_EQ(links[1].edge, 2);
    // 0xFF marks a link that stays within the tile; links across a border carry the side number
    // instead.
    EXPECT_EQ(links[1].side, 0xFF);
}

TEST(NavLinks, BorderPortalsCoverTheOverlappingPartOfTheEdge)
{
    // A 2 x 2 quad in tile (0, 0) against two unit cells in tile (1, 0).
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    builder.AddPolygon(Quad(0, 0, 2, 2));
    builder.AddPolygon(Quad(2, 0, 3, 1));
    builder.AddPolygon(Quad(2, 1, 3, 2));
    LoadedNavMesh nav(builder.Build(NavWriterOptions()));
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const NavTile* big = nav.Mesh().GetTileAt(0, 0, 0);
    const NavTile* small = nav.Mesh().GetTileAt(1, 0, 0);
    const NavPolyRef smallBase = nav.Mesh().GetPolyRefBase(small);

    // Edge 2 runs (2,2) -> (2,0): the cell at z 1..2 covers its first half.
    std::vector<NavLink> links = LinksOnEdge(big, 0, 2);
    ASSERT_EQ(links.size(), 2u);
    // The chain order of border links is not what is tested here, so sort before comparing by
    // position.
    std::sort(links.begin(), links.end(), [](const NavLink& a, const NavLink& b) { return a.portalMin < b.portalMin; });
    EXPECT_EQ(links[0].ref, smallBase | 1);
    EXPECT_EQ(links[0].portalMin, 0);
    // Portal limits run from 0 to 255 along the edge from its first corner. The middle, 127.5, is
    // stored as 127 for both cells, so the two portals meet without a gap.
    EXPECT_EQ(links[0].portalMax, 127);
    EXPECT_EQ(links[1].ref, smallBase | 0);
    EXPECT_EQ(links[1].portalMin, 127);
    EXPECT_EQ(links[1].portalMax, 255);
    EXPECT_EQ(links[1].side, 0);
    // Each small cell's whole edge leads into the big quad.
    const std::vector<NavLink> back = LinksOnEdge(small, 0, 0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].ref, nav.Mesh().GetPolyRefBase(big));
    EXPECT_EQ(back[0].portalMin, 0);
    EXPECT_EQ(back[0].portalMax, 255);
    // Seen from the small tile the big one lies on the opposite side, 0 + 4.
    EXPECT_EQ(back[0].side, 4);

    // Removing the small tile takes the big quad's border links out.
    ASSERT_EQ(nav.Mesh().RemoveTile(nav.Mesh().GetTileRef(small), nullptr, nullptr), NAV_SUCCESS);
    EXPECT_TRUE(LinksOnEdge(big, 0, 2).empty());
}

TEST(NavLinks, BorderEdgesLinkWithinTwiceTheClimbOrWhenTheyCross)
{
    // The west quad is level at height 0, so the heights given here are the differences at the
    // border. The crossing edge is 3 above at z = 0 and 3 below at z = 1: both ends are far past
    // the 0.8 limit, yet it meets the other edge at z = 0.5. The last quad shares only 0.005 of
    // the edge's length, which is too little for a link.
    struct Case
    {
        const char* what;
        NavWriterPolygon b;
        bool linked;
    } cases[] = {
        {"level", Quad(2, 0, 3, 1), true},
        {"0.8 higher", Quad(2, 0, 3, 1, 0.8f, 0.8f), true},
        {"0.81 higher", Quad(2, 0, 3, 1, 0.81f, 0.81f), false},
        {"crossing", Quad(2, 0, 3, 1, 3, -3), true},
        {"touching only at the end", Quad(2, 0.995f, 3, 2), false},
    };
    for (const Case& c : cases)
    {
        LoadedNavMesh nav(TwoQuads(Quad(1, 0, 2, 1), c.b));
        ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS) << c.what;
        EXPECT_EQ(LinksOnEdge(nav.Mesh().GetTileAt(0, 0, 0), 0, 2).size(), c.linked ? 1u : 0u) << c.what;
    }
}

TEST(NavLinks, OneWayConnectionsLandOnlyWhileTheirEndTileIsLoaded)
{
    LoadedNavMesh nav(ConnectionTileSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    const NavTile* west = mesh.GetTileAt(0, 0, 0);
    const NavTile* east = mesh.GetTileAt(1, 0, 0);
    // The connections of this tile are polygons 4 and 5, one way and two way in that order.
    const NavPolyRef oneWay = mesh.GetPolyRefBase(west) | 4;
    const NavPolyRef twoWay = mesh.GetPolyRefBase(west) | 5;

    // The start lands in the connection's own tile, the end in the east tile.
    EXPECT_EQ(LinksOnEdge(west, 4, 0).size(), 1u);
    ASSERT_EQ(LinksOnEdge(west, 4, 1).size(), 1u);
    EXPECT_EQ(LinksOnEdge(west, 4, 1)[0].side, 0);
    EXPECT_EQ(LinksOnEdge(west, 4, 1)[0].ref, nav.PolyAt(2.5f, 0, 0.5f));
    // Only the two-way connection is entered from the east.
    const auto eastLinksTo = [&](NavPolyRef ref) {
        // Counts the links to a given polygon over the whole east tile, since any of its polygons
        // could hold one.
        int n = 0;
        for (int p = 0; p < east->header->polyCount; ++p)
            for (const NavLink& l : LinksOf(east, p))
                n += l.ref == ref;
        return n;
    };
    EXPECT_EQ(eastLinksTo(oneWay), 0);
    EXPECT_EQ(eastLinksTo(twoWay), 1);
    // The end was snapped onto the ground: vertex 1 of the connection polygon.
    float start[3], end[3];
    // The first argument is the polygon the connection is entered from, and it decides which end
    // is returned as the start.
    ASSERT_EQ(mesh.GetOffMeshConnectionPolyEndPoints(nav.PolyAt(1.5f, 0, 0.5f), oneWay, start, end), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(start[0], 1.5f);
    EXPECT_FLOAT_EQ(end[0], 2.5f);
    ASSERT_EQ(mesh.GetOffMeshConnectionPolyEndPoints(nav.PolyAt(2.5f, 0, 1.5f), twoWay, start, end), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(start[0], 2.5f); // entered from its end: the ends come swapped
    EXPECT_FLOAT_EQ(end[0], 1.5f);

    // Remember the slot before removing the tile, so that the reload puts the same tile of the set
    // back. Taking the difference works because tiles sit in one array beginning at GetTile(0).
    const int eastSlot = static_cast<int>(east - mesh.GetTile(0));
    ASSERT_EQ(mesh.RemoveTile(mesh.GetTileRef(east), nullptr, nullptr), NAV_SUCCESS);
    EXPECT_TRUE(LinksOnEdge(west, 4, 1).empty());
    // The start landed on the connection's own tile, so removing the east tile leaves its link
    // alone.
    EXPECT_EQ(LinksOnEdge(west, 4, 0).size(), 1u);
    ASSERT_EQ(mesh.ReloadTileFromSet(nav.Bytes().data(), static_cast<int>(nav.Bytes().size()), eastSlot), NAV_SUCCESS);
    // Loading the end tile again restores the link, although the tile that owns the connection was
    // never reloaded.
    EXPECT_EQ(LinksOnEdge(west, 4, 1).size(), 1u);
}

TEST(NavLinks, TilesOfOneCellLandNoneOfEachOthersConnections)
{
    // Layer 1's connection ends beside the cell, on side 3; layer 0 lies within its radius there.
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    NavWriterCells lower;
    lower.countX = lower.countZ = 2;
    builder.AddCells(lower);
    // The upper layer copies the lower one's 2 x 2 cells and then moves 3 up, so both occupy the
    // same tile cell.
    NavWriterCells upper = lower;
    upper.origin = Vector3f(0, 3, 0);
    upper.layer = 1;
    builder.AddCells(upper);
    NavWriterConnection jump;
    jump.start = Vector3f(0.5f, 3, 1.5f);
    jump.end = Vector3f(-0.2f, 0, 2.1f);
    jump.layer = 1;
    builder.AddConnection(jump);
    const NavWriterSet set = builder.Build(NavWriterOptions());
    ASSERT_EQ(set.tiles.size(), 2u);
    {
        // Confirms the setup first: the end at x = -0.2, z = 2.1 is beyond both the min x and the
        // max z border, which is side 3. The connection is read from the tail of the tile's bytes,
        // so this depends on it being the last record written. Copying it out avoids reading a
        // struct at an unaligned address.
        const std::vector<uint8_t> blob = WriteNavTile(set.tiles[1], NavWriterParams(set), set.options);
        NavOffMeshConnection con;
        std::memcpy(&con, blob.data() + blob.size() - sizeof(con), sizeof(con));
        ASSERT_EQ(con.side, 3);
    }
    LoadedNavMesh nav(set);
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const NavTile* upperTile = nav.Mesh().GetTileAt(0, 0, 1);
    // Polygon 4 is the connection, after the four ground cells. Its start finds ground in its own
    // layer, while its end must not take the ground of layer 0.
    EXPECT_EQ(LinksOnEdge(upperTile, 4, 0).size(), 1u);
    EXPECT_TRUE(LinksOnEdge(upperTile, 4, 1).empty());
}

TEST(NavLinks, OnlyTheValueOneEnablesAConnection)
{
    LoadedNavMesh nav(ConnectionTileSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    NavTileMesh& mesh = nav.Mesh();
    const NavTile* west = mesh.GetTileAt(0, 0, 0);
    const NavPolyRef twoWay = mesh.GetPolyRefBase(west) | 5;
    const uint32_t counter = mesh.GetChangeCounter();

    // The cases run in order on one connection. 2 and -1 are accepted as calls but disable it just
    // as 0 does, and the final 1 shows that it can be enabled again.
    struct Case
    {
        int active;
        uint32_t mask;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}, {1, 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(mesh.SetOffMeshLinkActive(twoWay, c.active), NAV_SUCCESS);
        EXPECT_EQ(west->polys[5].areaMask, c.mask) << c.active;
    }
    // Every call counts, even one that leaves the mask as it was, such as -1 after 2.
    EXPECT_EQ(mesh.GetChangeCounter(), counter + 5);

    EXPECT_EQ(mesh.SetOffMeshLinkValue(twoWay, 77), NAV_SUCCESS);
    // Connection 1 of the tile belongs to polygon 5, because polygon 4 holds connection 0.
    EXPECT_EQ(west->offMeshCons[1].userValue, 77u);
    EXPECT_EQ(mesh.SetOffMeshLinkCostOverride(twoWay, -3.0f), NAV_SUCCESS);
    // The negative override is stored as -1, not as the value passed in.
    EXPECT_EQ(west->offMeshCons[1].costOverride, -1.0f);
    // The two setters above raise the counter by one between them, not by two.
    EXPECT_EQ(mesh.GetChangeCounter(), counter + 6);
    // Ground polygons are no connections.
    EXPECT_EQ(mesh.SetOffMeshLinkActive(mesh.GetPolyRefBase(west) | 0, 1), NAV_FAILURE);
    EXPECT_EQ(mesh.SetOffMeshLinkValue(mesh.GetPolyRefBase(west) | 0, 1), NAV_FAILURE);
}
