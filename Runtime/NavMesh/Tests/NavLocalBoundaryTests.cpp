/*
 * Checks two structures used for local queries: the boundary, which keeps the nearest wall
 * segments around a position sorted by distance, and the proximity grid, which finds item ids by
 * box. Boundary tests either insert segments directly to pin down order and capacity, or update
 * from a loaded tile with a hole to see which edges count as walls. Grid tests follow the order
 * Init, Clear, Insert, Query.
 */
#include "Runtime/NavMesh/NavLocalBoundary.h"
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

namespace
{
// The tag goes into the x of both end points, so points[0] tells which segment ended up in a slot.
void Insert(NavLocalBoundary& b, float d, float tag)
{
    const float pts[6] = {tag, 0, 0, tag, 0, 1};
    b.InsertSegment(d, pts);
}
} // namespace

TEST(NavLocalBoundary, UpdatingOnNoPolygonEmptiesItAndFarCentres)
{
    LoadedNavMesh nav(HoleTileSet());
    NavLocalBoundary b;
    NavQueryFilter filter;
    const float pos[3] = {0.5f, 0, 0.5f};
    // Fill the boundary first, so that the empty result below comes from the second update and not
    // from the initial state.
    b.Update(nav.PolyRef(0, 0, 0, 0), pos, 2.0f, &nav.Query(), &filter);
    EXPECT_GT(b.GetSegmentCount(), 0);
    b.Update(0, pos, 2.0f, &nav.Query(), &filter);
    EXPECT_EQ(b.GetSegmentCount(), 0);
    EXPECT_EQ(b.GetCenter()[0], FLT_MAX);
    EXPECT_EQ(b.GetCenter()[2], FLT_MAX);
}

TEST(NavLocalBoundary, KeepsTheEightNearestInOrder)
{
    NavLocalBoundary b;
    for (int i = 0; i < 8; ++i)
        Insert(b, float(i + 1), float(i + 1));
    Insert(b, 9.0f, 9.0f);  // farther than all: dropped
    ASSERT_EQ(b.GetSegmentCount(), 8);
    EXPECT_EQ(b.GetSegment(7).distanceSq, 8.0f);
    // Distances are now 1, 2, 2.5, 3 and so on up to 7, and the 8 is gone. The tag 25 differs from
    // the distance, so slot 2 is recognised by its points.
    Insert(b, 2.5f, 25.0f);  // nearer: the farthest falls off
    ASSERT_EQ(b.GetSegmentCount(), 8);
    EXPECT_EQ(b.GetSegment(2).points[0], 25.0f);
    EXPECT_EQ(b.GetSegment(7).distanceSq, 7.0f);

    NavLocalBoundary c;
    Insert(c, 1.0f, 1.0f);
    Insert(c, 1.0f, 2.0f);  // same distance as the last: appended after it
    ASSERT_EQ(c.GetSegmentCount(), 2);
    EXPECT_EQ(c.GetSegment(1).points[0], 2.0f);
}

TEST(NavLocalBoundary, WallsOfTheHoleComeSortedAndPortalsAreLeftOut)
{
    LoadedNavMesh nav(HoleTileSet());
    NavLocalBoundary b;
    NavQueryFilter filter;
    const float pos[3] = {1.5f, 0, 0.5f};
    b.Update(nav.PolyRef(0, 0, 0, 1), pos, 1.0f, &nav.Query(), &filter);
    // With fewer than two segments the order check below would compare nothing.
    ASSERT_GT(b.GetSegmentCount(), 1);
    for (int i = 1; i < b.GetSegmentCount(); ++i)
        EXPECT_LE(b.GetSegment(i - 1).distanceSq, b.GetSegment(i).distanceSq);
    // The nearest walls lie 0.5 away: the hole's lower edge and the floor's outer edge.
    EXPECT_FLOAT_EQ(b.GetSegment(0).distanceSq, 0.25f);
    for (int i = 0; i < b.GetSegmentCount(); ++i)
    {
        // x is at 0 and 3, z at 2 and 5. The hole's own side walls also lie on x = 1 and x = 2,
        // but reach up to z = 2, so the limit on z keeps them from being taken for portals.
        const float* p = b.GetSegment(i).points;
        // No segment is the shared edge x = 1 or x = 2 between ground cells of row 0.
        const bool portal = p[0] == p[3] && (p[0] == 1.0f || p[0] == 2.0f) && std::max(p[2], p[5]) <= 1.0f;
        EXPECT_FALSE(portal) << i;
    }
}

TEST(NavProximityGrid, AQueryOutsideTheItemsFindsNothing)
{
    NavProximityGrid grid;
    ASSERT_TRUE(grid.Init(16));
    grid.Clear(1.0f, 1.0f);
    grid.Insert(3, {0.2f, 0.2f, 0.8f, 0.8f});
    uint16_t ids[8];
    // The item lies in cell (0, 0) and this box covers cells 5 to 6, so nothing may come back,
    // whatever bucket those cells fall into.
    EXPECT_EQ(grid.Query({5.2f, 5.2f, 6.8f, 6.8f}, ids, 8, 0), 0);
    ASSERT_EQ(grid.Query({0.1f, 0.1f, 0.3f, 0.3f}, ids, 8, 0), 1);
    EXPECT_EQ(ids[0], 3);
}

TEST(NavProximityGrid, AnItemOverSeveralCellsIsFoundOnce)
{
    NavProximityGrid grid;
    ASSERT_TRUE(grid.Init(64));
    grid.Clear(1.0f, 1.0f);
    // This box touches cells 0 to 2 on both axes, nine in all, and the query visits them all. The
    // id must still be returned once, with each combination of the two low flag bits.
    grid.Insert(1, {0.5f, 0.5f, 2.5f, 2.5f});
    grid.Insert(2, {1.5f, 1.5f, 1.6f, 1.6f});
    uint16_t ids[8];
    for (int flags = 0; flags < 4; ++flags)
    {
        const int n = grid.Query({0.0f, 0.0f, 3.0f, 3.0f}, ids, 8, flags);
        ASSERT_EQ(n, 2) << flags;
        EXPECT_EQ(std::count(ids, ids + n, 1), 1);
        EXPECT_EQ(std::count(ids, ids + n, 2), 1);
    }
}

TEST(NavProximityGrid, CellsBeyondSixteenBitsKeepTheirNeighbours)
{
    NavProximityGrid grid;
    ASSERT_TRUE(grid.Init(64));
    grid.Clear(1.0f, 1.0f);
    // Cell 40000 is past 32767, the largest signed 16-bit value. Item 8 sits in cell -25536, which
    // is 40000 - 65536 and has the same low 16 bits.
    grid.Insert(7, {40000.2f, 10.2f, 40000.8f, 10.8f});
    // The same cell number cut to 16 bits: must not be taken for the one above.
    grid.Insert(8, {40000.2f - 65536.0f, 10.2f, 40000.8f - 65536.0f, 10.8f});
    uint16_t ids[8];
    const int n = grid.Query({39999.5f, 9.5f, 40001.5f, 11.5f}, ids, 8, 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(ids[0], 7);
}

TEST(NavProximityGrid, CapacityIsLimitedToSixteenBitIds)
{
    NavProximityGrid grid;
    // A larger request succeeds but is cut down: the pool stops at 65535 entries and the bucket
    // count is the next power of two.
    ASSERT_TRUE(grid.Init(100000));
    EXPECT_EQ(grid.GetPoolSize(), 65535);
    EXPECT_EQ(grid.GetBucketCount(), 65536);
}
