/*
 * Checks the queries that work outward from a known start polygon: moving along the surface,
 * casting rays, collecting a neighbourhood and listing wall segments. Each test loads a small tile
 * set, passes a start polygon and a filter, and compares status, outputs and visited polygons with
 * values worked out from the layout. Two layouts recur: a 3 x 3 floor with its middle cell
 * missing, and a tile border of which only half has a neighbour. Output arrays are also given too
 * little room, which must add NAV_OUTPUT_FULL to a successful status.
 */
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
// A 2 x 2 quad in tile (0, 0) against one unit cell at z 0..1 in tile (1, 0).
NavWriterSet HalfCoveredBorder()
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    NavWriterPolygon big, small;
    // The big quad's edge 2 runs from (2, 2) to (2, 0). Its half at z 1..2 has no polygon on the
    // other side, so one edge is both wall and portal.
    big.corners = {Vector3f(0, 0, 0), Vector3f(0, 0, 2), Vector3f(2, 0, 2), Vector3f(2, 0, 0)};
    small.corners = {Vector3f(2, 0, 0), Vector3f(2, 0, 1), Vector3f(3, 0, 1), Vector3f(3, 0, 0)};
    builder.AddPolygon(big);
    builder.AddPolygon(small);
    return builder.Build(NavWriterOptions());
}
} // namespace

TEST(NavLocalQueries, MovingIntoANeighbourReachesThePointExactly)
{
    LoadedNavMesh nav(HoleTileSet());
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {1.3f, 0, 0.4f};
    NavQueryFilter filter;
    float result[3];
    NavPolyRef visited[8];
    int count = 0;
    EXPECT_EQ(nav.Query().MoveAlongSurface(nav.PolyRef(0, 0, 0, 0), start, end, &filter, result, visited, &count, 8), NAV_SUCCESS);
    // Compared exactly: a target that lies inside a reached polygon is returned unchanged in x and
    // z.
    EXPECT_EQ(result[0], 1.3f);
    EXPECT_EQ(result[2], 0.4f);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(visited[0], nav.PolyRef(0, 0, 0, 0));
    EXPECT_EQ(visited[1], nav.PolyRef(0, 0, 0, 1));

    // With room for one polygon the list is cut after the start polygon and the status says so.
    EXPECT_EQ(nav.Query().MoveAlongSurface(nav.PolyRef(0, 0, 0, 0), start, end, &filter, result, visited, &count, 1),
              NAV_SUCCESS | NAV_OUTPUT_FULL);
    EXPECT_EQ(count, 1);
}

TEST(NavLocalQueries, MovingIntoAWallStopsAtTheNearestEdgePoint)
{
    LoadedNavMesh nav(HoleTileSet());
    // From cell (1, 0) up into the hole.
    const float start[3] = {1.5f, 0, 0.5f}, end[3] = {1.5f, 0, 1.3f};
    NavQueryFilter filter;
    float result[3];
    NavPolyRef visited[8];
    int count = 0;
    EXPECT_EQ(nav.Query().MoveAlongSurface(nav.PolyRef(0, 0, 0, 1), start, end, &filter, result, visited, &count, 8), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(result[0], 1.5f);
    // The target at z = 1.3 lies in the hole, so the move ends on the hole's lower edge at z = 1.
    // The list holds the start polygon alone.
    EXPECT_FLOAT_EQ(result[2], 1.0f);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(visited[0], nav.PolyRef(0, 0, 0, 1));

    // A mask of 0 excludes the start polygon as well, so the call fails instead of staying in
    // place.
    NavQueryFilter none;
    none.includeMask = 0;
    EXPECT_EQ(nav.Query().MoveAlongSurface(nav.PolyRef(0, 0, 0, 1), start, end, &none, result, visited, &count, 8), NAV_FAILURE);
}

TEST(NavLocalQueries, RaycastsReportTheWallTheNormalAndTheHeightThere)
{
    // The hole tile rising along z: y = z.
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 3, 3);
    NavWriterCells cells;
    cells.countX = cells.countZ = 3;
    cells.holes.push_back({1, 1, 2, 2});
    cells.ramps.push_back({false, 0, 3, 3});
    builder.AddCells(cells);
    LoadedNavMesh nav(builder.Build(NavWriterOptions()));
    NavQueryFilter filter;
    // Polygons are numbered row by row with the hole skipped, so number 3 is cell (0, 1).
    const NavPolyRef start = nav.PolyRef(0, 0, 0, 3);
    // The ray is given at height 0 although the floor here is at 1.5, which lets the hit height
    // show where it comes from. It covers 2 along x and meets the hole at x = 1, hence t = 0.5 / 2
    // = 0.25. The normal points back towards the ray's start.
    const float from[3] = {0.5f, 0, 1.5f}, to[3] = {2.5f, 0, 1.5f};
    float t = 0, hit[3], normal[3];
    NavPolyRef path[8];
    int count = 0;
    EXPECT_EQ(nav.Query().Raycast(start, from, to, &filter, &t, hit, normal, path, &count, 8), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_FLOAT_EQ(normal[0], -1.0f);
    EXPECT_FLOAT_EQ(normal[2], 0.0f);
    EXPECT_FLOAT_EQ(hit[0], 1.0f);
    EXPECT_FLOAT_EQ(hit[1], 1.5f); // the wall edge's height, not the ray's
    ASSERT_EQ(count, 1);

    // Ending inside the start polygon: no wall.
    const float inside[3] = {0.8f, 0, 1.9f};
    EXPECT_EQ(nav.Query().Raycast(start, from, inside, &filter, &t, hit, normal, path, &count, 8), NAV_SUCCESS);
    // FLT_MAX means that no wall was hit, so t must be tested before it is used as a fraction.
    EXPECT_EQ(t, FLT_MAX);
    EXPECT_EQ(count, 1);
    // Round the hole's corner through two polygons, and a path without room.
    const float down[3] = {1.5f, 0, 0.3f};
    EXPECT_EQ(nav.Query().Raycast(start, from, down, &filter, &t, hit, normal, path, &count, 8), NAV_SUCCESS);
    EXPECT_EQ(t, FLT_MAX);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(nav.Query().Raycast(start, from, down, &filter, &t, hit, normal, path, &count, 1), NAV_SUCCESS | NAV_OUTPUT_FULL);
    EXPECT_EQ(count, 1);
}

TEST(NavLocalQueries, RaycastsCrossOnlyThePortalPartOfABorderEdge)
{
    LoadedNavMesh nav(HalfCoveredBorder());
    NavQueryFilter filter;
    const NavPolyRef big = nav.PolyRef(0, 0, 0, 0);
    float t, hit[3], normal[3];
    NavPolyRef path[4];
    int count = 0;
    const float from[3] = {1, 0, 0.5f}, through[3] = {2.5f, 0, 0.5f}, blocked[3] = {2.5f, 0, 1.5f};
    EXPECT_EQ(nav.Query().Raycast(big, from, through, &filter, &t, hit, normal, path, &count, 4), NAV_SUCCESS);
    EXPECT_EQ(t, FLT_MAX);
    EXPECT_EQ(count, 2);
    // Both rays leave through edge 2 at x = 2. At z = 0.5 there is a neighbour; at z = 1.5 the
    // same edge is a wall, met after 1 of 1.5, so t = 2/3.
    const float high[3] = {1, 0, 1.5f};
    EXPECT_EQ(nav.Query().Raycast(big, high, blocked, &filter, &t, hit, normal, path, &count, 4), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(t, 2.0f / 3.0f);
    EXPECT_EQ(count, 1);
}

TEST(NavLocalQueries, RaycastCostPricesEachPolygonsShare)
{
    // Two cells along x: area 0 (cost 1) then area 1 (cost 3); the segment ends in the second.
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    NavWriterCells cells;
    cells.countX = 2;
    cells.countZ = 1;
    cells.areas.push_back({{1, 0, 2, 1}, 1});
    builder.AddCells(cells);
    LoadedNavMesh nav(builder.Build(NavWriterOptions()));
    NavQueryFilter filter;
    filter.areaCost[1] = 3.0f;
    const float from[3] = {0.2f, 0, 0.5f}, to[3] = {1.8f, 0, 0.5f};
    // s is the share of the segment in the first cell: 0.8 of 1.6, or 0.5. The expected cost is
    // 1.6 * (0.5 * 1 + 0.5 * 3) = 3.2.
    const float L = 1.6f, s = 0.8f / 1.6f;
    // The outputs start at values the call should not produce, so an output left unwritten shows
    // up.
    float t = -1, cost = 0, height = -7, normal[3];
    uint32_t block = 9;
    EXPECT_EQ(nav.Query().RaycastCost(nav.PolyRef(0, 0, 0, 0), from, to, &filter, &t, normal, &block, &cost, &height), NAV_SUCCESS);
    // Reaching the end gives 1 here, whereas Raycast reports FLT_MAX when it hits no wall.
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(block, 0u);
    EXPECT_NEAR(cost, L * (s + 3 * (1 - s)), 1e-5f);
    EXPECT_FLOAT_EQ(height, 0.0f);
    EXPECT_EQ(normal[0], 0.0f);

    // Area 1 is now excluded. The ray stops at the border between the cells, block returns that
    // area's bit, and the cost becomes FLT_MAX. The height output may be null.
    filter.includeMask = ~(1u << 1);
    EXPECT_EQ(nav.Query().RaycastCost(nav.PolyRef(0, 0, 0, 0), from, to, &filter, &t, normal, &block, &cost, nullptr), NAV_SUCCESS);
    EXPECT_EQ(block, 1u << 1);
    EXPECT_EQ(cost, FLT_MAX);
    EXPECT_FLOAT_EQ(t, s);
    EXPECT_FLOAT_EQ(normal[0], -1.0f); // the edge crossed into the blocking polygon

    // A wall: out of the first cell's side.
    const float side[3] = {0.2f, 0, 1.5f};
    // Resets both the mask and the area cost changed above.
    filter = NavQueryFilter();
    EXPECT_EQ(nav.Query().RaycastCost(nav.PolyRef(0, 0, 0, 0), from, side, &filter, &t, normal, &block, &cost, nullptr), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // A plain wall keeps a finite cost, the length travelled up to it: from z = 0.5 to z = 1 at
    // cost 1.
    EXPECT_FLOAT_EQ(cost, 0.5f);
}

TEST(NavLocalQueries, NeighbourhoodsHoldPolygonsWithinTheRadius)
{
    LoadedNavMesh nav(HoleTileSet());
    NavQueryFilter filter;
    NavPolyRef refs[8], parents[8];
    int count = -1;
    // The edges x = 1 and z = 1 are 0.5 away and so within the radius of 0.6. That brings in cells
    // (1, 0) and (0, 1), while the cell between them is the hole.
    const float center[3] = {0.5f, 0, 0.5f};
    // No room at all is still a success with the full flag, and count is set to 0 rather than left
    // at -1.
    EXPECT_EQ(nav.Query().FindLocalNeighbourhood(nav.PolyRef(0, 0, 0, 0), center, 0.6f, &filter, refs, parents, &count, 0),
              NAV_SUCCESS | NAV_OUTPUT_FULL);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(nav.Query().FindLocalNeighbourhood(nav.PolyRef(0, 0, 0, 0), center, 0.6f, &filter, refs, parents, &count, 8), NAV_SUCCESS);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(refs[0], nav.PolyRef(0, 0, 0, 0));
    // The start polygon comes first and has no parent, shown as 0.
    EXPECT_EQ(parents[0], 0u);
    // The order of the two neighbours is left open, so they are sorted before the comparison.
    std::vector<NavPolyRef> found(refs + 1, refs + 3);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<NavPolyRef>{nav.PolyRef(0, 0, 0, 1), nav.PolyRef(0, 0, 0, 3)}));
    EXPECT_EQ(parents[1], nav.PolyRef(0, 0, 0, 0));
}

TEST(NavLocalQueries, WallSegmentsSplitAHalfCoveredBorderEdge)
{
    LoadedNavMesh nav(HalfCoveredBorder());
    NavQueryFilter filter;
    // Six floats per segment: both end points, three each.
    float segments[16 * 6];
    NavPolyRef refs[16];
    int count = 0;
    ASSERT_EQ(nav.Query().GetPolyWallSegments(nav.PolyRef(0, 0, 0, 0), &filter, segments, refs, &count, 16), NAV_SUCCESS);
    // Edges 3, 0, 1 are walls of the tile's outline; edge 2 (2,2)->(2,0) is a wall then a portal.
    ASSERT_EQ(count, 5);
    int portals = 0;
    for (int i = 0; i < count; ++i)
    {
        const float* s = &segments[i * 6];
        // Only pieces of edge 2 have both ends at x = 2; edges 1 and 3 touch that line with one
        // end.
        if (s[0] != 2.0f || s[3] != 2.0f)
            continue;
        // A segment with a reference is a portal into that polygon; 0 marks a wall.
        if (refs[i])
        {
            ++portals;
            EXPECT_EQ(refs[i], nav.PolyRef(1, 0, 0, 0));
            // The split is not exactly at 1 because portal limits are stored in 255ths: 127 / 255
            // of the length 2 puts it at about z = 1.004.
            EXPECT_NEAR(s[2], 1.0f, 0.01f);
            EXPECT_EQ(s[5], 0.0f);
        }
        else
        {
            EXPECT_EQ(s[2], 2.0f);
            EXPECT_NEAR(s[5], 1.0f, 0.01f);
        }
    }
    EXPECT_EQ(portals, 1);
    // Without refs the portal is left out.
    ASSERT_EQ(nav.Query().GetPolyWallSegments(nav.PolyRef(0, 0, 0, 0), &filter, segments, nullptr, &count, 16), NAV_SUCCESS);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(nav.Query().GetPolyWallSegments(nav.PolyRef(0, 0, 0, 0), &filter, segments, refs, &count, 2), NAV_SUCCESS | NAV_OUTPUT_FULL);
    EXPECT_EQ(count, 2);
}

TEST(NavLocalQueries, AnExcludedInternalNeighbourIsAWall)
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 2, 2);
    NavWriterCells cells;
    cells.countX = 2;
    cells.countZ = 1;
    cells.areas.push_back({{1, 0, 2, 1}, 4});
    builder.AddCells(cells);
    LoadedNavMesh nav(builder.Build(NavWriterOptions()));
    float segments[8 * 6];
    NavPolyRef refs[8];
    int count = 0;
    NavQueryFilter filter;
    ASSERT_EQ(nav.Query().GetPolyWallSegments(nav.PolyRef(0, 0, 0, 0), &filter, segments, refs, &count, 8), NAV_SUCCESS);
    ASSERT_EQ(count, 4);
    // The visit starts at edge 3 and goes on with 0, 1 and 2, so edge 2 lands in slot 3.
    EXPECT_EQ(refs[3], nav.PolyRef(0, 0, 0, 1)); // edge 2, (1,1)->(1,0), visited last
    filter.includeMask = ~(1u << 4);
    ASSERT_EQ(nav.Query().GetPolyWallSegments(nav.PolyRef(0, 0, 0, 0), &filter, segments, refs, &count, 8), NAV_SUCCESS);
    // The edge stays in the list when the filter excludes its neighbour, but its reference becomes
    // 0, which makes it a wall.
    EXPECT_EQ(refs[3], 0u);
}
