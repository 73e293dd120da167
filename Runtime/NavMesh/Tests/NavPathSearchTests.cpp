/*
 * Runs the sliced path search on small tile sets and compares the polygons and status bits it
 * returns. A search is started with InitSlicedFindPath, advanced by UpdateSlicedFindPath while it
 * is in progress, and read out by one of the finalize calls; FindPath of the fixture gives the
 * whole result in one call. The query object holds the state of the running search between these
 * calls, so one query serves one search at a time. The cases cover area costs and masks,
 * unreachable ends, exhausted nodes, full output buffers, removed tiles, runtime links and several
 * threads on one mesh.
 */
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace
{
// Turns polygon indices within one tile into references, in the given order. The results belong to
// the mesh of the given fixture and can't be compared with those of another.
std::vector<NavPolyRef> Refs(LoadedNavMesh& nav, std::initializer_list<int> polys, int tx = 0, int ty = 0)
{
    std::vector<NavPolyRef> refs;
    for (int p : polys)
        refs.push_back(nav.PolyRef(tx, ty, 0, p));
    return refs;
}

// A corridor of 7 cells along x with cell 3 missing.
NavWriterSet BrokenCorridor(int maxPolys = -1)
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 7, 7);
    NavWriterCells cells;
    cells.countX = 7;
    cells.countZ = 1;
    // Rectangles are given as minimum x, z and maximum x, z, so this removes just cell 3. Polygons
    // are numbered without a gap: cells 4, 5 and 6 become polygons 3, 4 and 5.
    cells.holes.push_back({3, 0, 4, 1});
    builder.AddCells(cells);
    NavWriterSet set = builder.Build(NavWriterOptions());
    // Tests that connect links at run time pass a larger limit here, because such links need
    // polygon room beyond the baked ones.
    set.maxPolys = maxPolys;
    return set;
}

// The hole tile with its bottom row in area 1 and its top row in area 2.
NavWriterSet ZonedHoleTile()
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 3, 3);
    NavWriterCells cells;
    cells.countX = cells.countZ = 3;
    cells.holes.push_back({1, 1, 2, 2});
    // The bottom row is polygons 0 to 2 and the top row 5 to 7. The side cells, polygons 3 and 4,
    // stay in area 0, so a mask can close either way without touching start or end.
    cells.areas.push_back({{0, 0, 3, 1}, 1});
    cells.areas.push_back({{0, 2, 3, 3}, 2});
    builder.AddCells(cells);
    return builder.Build(NavWriterOptions());
}

// At z = 1.3 both points lie below the hole's middle at 1.5. The way along the bottom is thus the
// shorter one and the expected path has no tie.
const float kWest[3] = {0.5f, 0, 1.3f};
const float kEast[3] = {2.5f, 0, 1.3f};
} // namespace

TEST(NavPathSearch, StartAndEndInOnePolygonGiveThatPolygon)
{
    LoadedNavMesh nav(HoleTileSet());
    const float a[3] = {0.2f, 0, 0.2f}, b[3] = {0.8f, 0, 0.7f};
    NavQueryFilter filter;
    const NavPolyRef ref = nav.PolyAt(a[0], 0, a[2]);
    // The search is complete at once, so Init answers with success instead of in progress and the
    // path can be finalized without an update.
    EXPECT_EQ(nav.Query().InitSlicedFindPath(ref, ref, a, b, &filter), NAV_SUCCESS);
    NavPolyRef path[4];
    int count = 0;
    EXPECT_EQ(nav.Query().FinalizeSlicedFindPath(path, &count, 4), NAV_SUCCESS);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(path[0], ref);
}

TEST(NavPathSearch, FindsTheWayRoundTheHole)
{
    LoadedNavMesh nav(HoleTileSet());
    std::vector<NavPolyRef> path;
    EXPECT_EQ(nav.FindPath(kWest, kEast, path), NAV_SUCCESS);
    EXPECT_EQ(path, Refs(nav, {3, 0, 1, 2, 4}));
}

TEST(NavPathSearch, AreaCostsAndTheMaskSteerThePath)
{
    LoadedNavMesh nav(ZonedHoleTile());
    NavQueryFilter costly;
    // A tenfold cost on the bottom row outweighs its shorter way, so the path goes over the top,
    // through 5 6 7.
    costly.areaCost[1] = 10.0f;
    std::vector<NavPolyRef> path;
    EXPECT_EQ(nav.FindPath(kWest, kEast, path, costly), NAV_SUCCESS);
    EXPECT_EQ(path, Refs(nav, {3, 5, 6, 7, 4}));

    NavQueryFilter noBottom;
    // Bit n of the mask admits area n; clearing bit 1 closes the bottom row outright, whatever its
    // cost.
    noBottom.includeMask = ~(1u << 1);
    EXPECT_EQ(nav.FindPath(kWest, kEast, path, noBottom), NAV_SUCCESS);
    EXPECT_EQ(path, Refs(nav, {3, 5, 6, 7, 4}));

    // Both ways closed: the open list runs dry and the best partial path is the start.
    NavQueryFilter closed;
    closed.includeMask = ~((1u << 1) | (1u << 2));
    EXPECT_EQ(nav.FindPath(kWest, kEast, path, closed), NAV_SUCCESS | NAV_PARTIAL_RESULT);
    EXPECT_EQ(path, Refs(nav, {3}));

    // An excluded start refuses the search.
    NavQueryFilter noStart;
    // Bit 0 is area 0, that of the start polygon 3.
    noStart.includeMask = ~1u;
    const NavPolyRef start = nav.PolyAt(kWest[0], 0, kWest[2]);
    EXPECT_EQ(nav.Query().InitSlicedFindPath(start, nav.PolyAt(kEast[0], 0, kEast[2]), kWest, kEast, &noStart), NAV_FAILURE);
    int count = 0;
    NavPolyRef out[4];
    // After a refused start there is no search to finalize: the call fails and reports zero
    // polygons.
    EXPECT_EQ(nav.Query().FinalizeSlicedFindPath(out, &count, 4), NAV_FAILURE);
    EXPECT_EQ(count, 0);
}

TEST(NavPathSearch, AnUnreachableEndGivesThePathToTheNearestPolygon)
{
    LoadedNavMesh nav(BrokenCorridor());
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {6.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    // A partial result still carries the success bit, so a caller that only tests for success
    // would take this path for a complete one.
    EXPECT_EQ(nav.FindPath(a, b, path), NAV_SUCCESS | NAV_PARTIAL_RESULT);
    // Polygon 2 is the last cell before the gap and the reachable one nearest to the end.
    EXPECT_EQ(path, Refs(nav, {0, 1, 2}));
}

TEST(NavPathSearch, EightNodesRunOutOnALongCorridor)
{
    LoadedNavMesh nav(CorridorTileSet(20), 8);
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {19.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    // The polygons 0 to 7 use up the eight nodes of the pool, so the search stops twelve cells
    // short and reports both the lack of nodes and a partial path.
    EXPECT_EQ(nav.FindPath(a, b, path), NAV_SUCCESS | NAV_OUT_OF_NODES | NAV_PARTIAL_RESULT);
    EXPECT_EQ(path, Refs(nav, {0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(NavPathSearch, OneIterationPerCallEqualsOneShot)
{
    LoadedNavMesh nav(BundleLayoutSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    const float a[3] = {1.5f, 0, 20.5f}, b[3] = {21.5f, 2, 1.5f};
    NavQueryFilter filter;
    const NavPolyRef startRef = nav.PolyAt(a[0], a[1], a[2]), endRef = nav.PolyAt(b[0], b[1], b[2]);
    ASSERT_NE(startRef, 0u);
    ASSERT_NE(endRef, 0u);

    std::vector<NavPolyRef> oneShot;
    EXPECT_EQ(nav.FindPath(a, b, oneShot, filter), NAV_SUCCESS);
    // A long path makes sure that the sliced run below is spread over many calls.
    ASSERT_GT(oneShot.size(), 20u);

    // The query has just finished another search; a new Init starts over, and no state of the
    // first may show in the second.
    ASSERT_EQ(nav.Query().InitSlicedFindPath(startRef, endRef, a, b, &filter), NAV_IN_PROGRESS);
    EXPECT_EQ(nav.Query().UpdateSlicedFindPath(0, nullptr), NAV_IN_PROGRESS); // no iteration
    int calls = 0, done = 0;
    NavStatus status = NAV_IN_PROGRESS;
    while (NavStatusInProgress(status))
    {
        status = nav.Query().UpdateSlicedFindPath(1, &done);
        // The last call, too, must report one iteration, since the loop checks the count before it
        // looks at the status again.
        EXPECT_EQ(done, 1);
        ++calls;
    }
    EXPECT_EQ(status, NAV_SUCCESS);
    // Polygons off the final path are expanded as well, so there are more iterations than polygons
    // in the path.
    EXPECT_GT(calls, static_cast<int>(oneShot.size()));
    std::vector<NavPolyRef> sliced(256);
    int count = 0;
    EXPECT_EQ(nav.Query().FinalizeSlicedFindPath(sliced.data(), &count, 256), NAV_SUCCESS);
    sliced.resize(count);
    EXPECT_EQ(sliced, oneShot);
}

TEST(NavPathSearch, ARemovedTileEndsTheSearch)
{
    LoadedNavMesh nav(FourTileSet());
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {3.5f, 0, 3.5f};
    NavQueryFilter filter;
    ASSERT_EQ(nav.Query().InitSlicedFindPath(nav.PolyAt(a[0], 0, a[2]), nav.PolyAt(b[0], 0, b[2]), a, b, &filter), NAV_IN_PROGRESS);
    // Two iterations leave the search unfinished, so the tile disappears while the query still
    // holds nodes and references.
    EXPECT_EQ(nav.Query().UpdateSlicedFindPath(2, nullptr), NAV_IN_PROGRESS);
    ASSERT_EQ(nav.Mesh().RemoveTile(nav.Mesh().GetTileRef(nav.Mesh().GetTileAt(1, 1, 0)), nullptr, nullptr), NAV_SUCCESS);
    // The search must fail here rather than go on over a mesh that has lost a tile.
    EXPECT_EQ(nav.Query().UpdateSlicedFindPath(100, nullptr), NAV_FAILURE);
    NavPolyRef path[16];
    // Starts at 5 so that the 0 checked below must have been written by the failing call.
    int count = 5;
    EXPECT_EQ(nav.Query().FinalizeSlicedFindPath(path, &count, 16), NAV_FAILURE);
    EXPECT_EQ(count, 0);
}

TEST(NavPathSearch, AFullPathCarriesOutputFull)
{
    LoadedNavMesh nav(CorridorTileSet(5));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {4.5f, 0, 0.5f};
    struct Case
    {
        int maxPath;
        NavStatus status;
        // The path has five polygons. With room for 6 nothing is flagged; with exactly 5 the flag
        // is set although nothing was lost; with 3 the path is cut. The flag therefore means that
        // the buffer is full, not that polygons are missing.
        size_t count;
    } cases[] = {{6, NAV_SUCCESS, 5}, {5, NAV_SUCCESS | NAV_OUTPUT_FULL, 5}, {3, NAV_SUCCESS | NAV_OUTPUT_FULL, 3}};
    for (const Case& c : cases)
    {
        std::vector<NavPolyRef> path;
        EXPECT_EQ(nav.FindPath(a, b, path, NavQueryFilter(), c.maxPath), c.status) << c.maxPath;
        EXPECT_EQ(path.size(), c.count) << c.maxPath;
        // Cutting takes polygons from the end and keeps the start.
        EXPECT_EQ(path.front(), nav.PolyRef(0, 0, 0, 0));
    }
}

TEST(NavPathSearch, PartialFinalizeEndsAtTheFurthestPolygonOfTheExistingPath)
{
    LoadedNavMesh nav(CorridorTileSet(6));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {5.5f, 0, 0.5f};
    NavQueryFilter filter;
    const std::vector<NavPolyRef> existing = Refs(nav, {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(nav.Query().InitSlicedFindPath(existing.front(), existing.back(), a, b, &filter), NAV_IN_PROGRESS);
    // The first iteration expands polygon 0 and reaches 1, the second expands 1 and reaches 2.
    // Polygons 3 to 5 of the existing path have no node yet.
    nav.Query().UpdateSlicedFindPath(2, nullptr);
    NavPolyRef path[8];
    int count = 0;
    // An empty existing path is refused, and the refusal leaves the search intact, as the next
    // call still finalizes it.
    EXPECT_EQ(nav.Query().FinalizeSlicedFindPathPartial(existing.data(), 0, path, &count, 8), NAV_FAILURE);
    EXPECT_EQ(nav.Query().FinalizeSlicedFindPathPartial(existing.data(), 6, path, &count, 8), NAV_SUCCESS);
    EXPECT_EQ(std::vector<NavPolyRef>(path, path + count), Refs(nav, {0, 1, 2}));
}

TEST(NavPathSearch, RuntimeLinkNodesSitOnTheRequestedEnds)
{
    LoadedNavMesh nav(BrokenCorridor(64));
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {6.5f, 0, 0.5f};
    const float from[3] = {1.5f, 0, 0.5f}, to[3] = {5.5f, 0, 0.5f};
    // The link bridges the missing cell 3, from cell 1 to cell 5, and belongs to area 3. Cell 5 is
    // polygon 4, since the numbering skips the hole.
    const NavPolyRef link = nav.Mesh().ConnectOffMeshLink(from, to, 0, 1, 3);
    ASSERT_NE(link, 0u);
    NavQueryFilter filter;
    filter.areaCost[3] = 2.0f;
    std::vector<NavPolyRef> path;
    EXPECT_EQ(nav.FindPath(a, b, path, filter), NAV_SUCCESS);
    const std::vector<NavPolyRef> expected = {nav.PolyRef(0, 0, 0, 0), nav.PolyRef(0, 0, 0, 1), link, nav.PolyRef(0, 0, 0, 4),
                                              nav.PolyRef(0, 0, 0, 5)};
    EXPECT_EQ(path, expected);

    const NavNodePool* pool = nav.Query().GetNodePool();
    // Nodes stay in the pool after FindPath returns, so positions and costs can be read back; this
    // has to happen before the next search uses the pool again.
    const NavNode* linkNode = pool->FindNode(link);
    const NavNode* landing = pool->FindNode(nav.PolyRef(0, 0, 0, 4));
    const NavNode* before = pool->FindNode(nav.PolyRef(0, 0, 0, 1));
    ASSERT_TRUE(linkNode && landing && before);
    EXPECT_FLOAT_EQ(linkNode->pos[0], 1.5f);
    EXPECT_FLOAT_EQ(landing->pos[0], 5.5f);
    // The way to the link's start lies in ordinary ground and is charged at 1.0.
    EXPECT_FLOAT_EQ(linkNode->cost - before->cost, (1.5f - before->pos[0]) * 1.0f);
    // The link runs from x = 1.5 to 5.5, a length of 4, and at its area's cost of 2 adds 8.
    EXPECT_FLOAT_EQ(landing->cost - linkNode->cost, 4.0f * 2.0f);

    // Disconnected, the link is gone from the search.
    nav.Mesh().DisconnectOffMeshLink(link);
    // Without the link the gap splits the corridor again, so the same request ends as a partial
    // path.
    EXPECT_EQ(nav.FindPath(a, b, path, filter), NAV_SUCCESS | NAV_PARTIAL_RESULT);
}

TEST(NavPathSearch, TheBundleLayoutJoinsFloorRampAndFirstIslandButNotTheSecond)
{
    LoadedNavMesh nav(BundleLayoutSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    EXPECT_EQ(nav.Mesh().GetTileCount(), 4);
    NavQueryFilter filter;
    std::vector<NavPolyRef> path;

    // Across the hole: round one of its ends, over the ramp's plateau or through the west gap.
    const float south[3] = {10.5f, 0, 9.5f}, north[3] = {10.5f, 0, 14.5f};
    ASSERT_EQ(nav.FindPath(south, north, path), NAV_SUCCESS);
    float points[32 * 3];
    unsigned char flags[32];
    int count = 0;
    ASSERT_EQ(nav.Query().FindStraightPath(south, north, path.data(), static_cast<int>(path.size()), points, flags, nullptr, &count, 32),
              NAV_SUCCESS);
    // The hole's west end is nearer: the way turns at its two corners there.
    std::vector<std::array<float, 3>> corners;
    for (int i = 0; i < count; ++i)
        corners.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
    // Corner points are compared exactly, which works because turns fall on mesh vertices with
    // whole coordinates.
    EXPECT_NE(std::find(corners.begin(), corners.end(), std::array<float, 3>{4, 0, 11}), corners.end());
    EXPECT_NE(std::find(corners.begin(), corners.end(), std::array<float, 3>{4, 0, 13}), corners.end());

    // Up the ramp: the corners stay on the surface.
    const float foot[3] = {14.5f, 0, 5.5f}, top[3] = {22.5f, 2, 5.5f};
    ASSERT_EQ(nav.FindPath(foot, top, path), NAV_SUCCESS);
    float h = 0;
    ASSERT_EQ(nav.Query().GetPolyHeight(path.back(), top, &h), NAV_SUCCESS);
    EXPECT_FLOAT_EQ(h, 2.0f);
    // The foot of the ramp lies outside the polygon found at x = 18, so the height query refuses
    // the point.
    ASSERT_EQ(nav.Query().GetPolyHeight(nav.PolyAt(18, 1, 5.5f), foot, &h), NAV_FAILURE | NAV_INVALID_PARAM);
    const float midRamp[3] = {18.25f, 0, 5.5f};
    ASSERT_EQ(nav.Query().GetPolyHeight(nav.PolyAt(18.25f, 1, 5.5f), midRamp, &h), NAV_SUCCESS);
    // The point was given with y = 0, so this height can only come from the ramp's surface.
    EXPECT_FLOAT_EQ(h, 1.125f);

    // The first island through its baked connection; the second not at all.
    const float floor[3] = {8.5f, 0, 3.5f}, island[3] = {3.5f, 2.5f, 3.5f}, lonely[3] = {9.5f, 2.5f, 19.5f};
    ASSERT_EQ(nav.FindPath(floor, island, path), NAV_SUCCESS);
    ASSERT_EQ(nav.Query().FindStraightPath(floor, island, path.data(), static_cast<int>(path.size()), points, flags, nullptr, &count, 32),
              NAV_SUCCESS);
    // Only the first count entries are searched, as the array may still hold flags of the earlier
    // call behind them.
    EXPECT_NE(std::find(flags, flags + count, NAV_STRAIGHTPATH_OFFMESH), flags + count);
    ASSERT_EQ(nav.FindPath(island, floor, path), NAV_SUCCESS) << "the connection runs both ways";
    EXPECT_EQ(nav.FindPath(floor, lonely, path), NAV_SUCCESS | NAV_PARTIAL_RESULT);
}

TEST(NavPathSearch, QueryObjectsOfTheirOwnSearchOneMeshAtOnce)
{
    LoadedNavMesh nav(BundleLayoutSet());
    ASSERT_EQ(nav.InitStatus(), NAV_SUCCESS);
    // Pairs of floor points, and the paths one query finds for them.
    std::vector<std::array<float, 6>> pairs;
    // The multipliers scatter the points over the floor while z keeps starts south of the hole and
    // ends north of it. For i = 5 the pair is (11.5, 3.5) to (15.5, 18.5).
    for (int i = 0; i < 40; ++i)
        pairs.push_back({0.5f + (i * 7) % 24, 0, 0.5f + (i * 5) % 11, 0.5f + (i * 3) % 24, 0, 13.5f + (i * 11) % 10});
    // Works only on its arguments and its own locals, which is what lets several threads call it
    // at once, each with its own query.
    auto search = [&](NavMeshPathQuery& query, const std::array<float, 6>& pair) {
        const float extents[3] = {0.5f, 3, 0.5f};
        NavQueryFilter filter;
        NavPolyRef a = 0, b = 0, path[256];
        float pa[3], pb[3];
        query.FindNearestPoly(&pair[0], extents, &filter, &a, pa);
        query.FindNearestPoly(&pair[3], extents, &filter, &b, pb);
        // When both points share a polygon, Init is already complete and the update is skipped.
        if (NavStatusInProgress(query.InitSlicedFindPath(a, b, pa, pb, &filter)))
            query.UpdateSlicedFindPath(100000, nullptr);
        int count = 0;
        query.FinalizeSlicedFindPath(path, &count, 256);
        return std::vector<NavPolyRef>(path, path + count);
    };
    // Filled by one query before the threads start and only read afterwards.
    std::vector<std::vector<NavPolyRef>> expected;
    for (const auto& pair : pairs)
        expected.push_back(search(nav.Query(), pair));

    // Each thread counts in an element of its own, so no lock is needed.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value because the loop goes on changing it; the locals captured by
        // reference must outlive the threads, which the joins below ensure.
        threads.emplace_back([&, t] {
            // Search state lives in the query, so each thread allocates its own and frees it; only
            // the mesh is shared.
            NavMeshPathQuery* query = NavAllocPathQuery(&nav.Mesh(), 2048);
            // Starting at pair t makes the threads work on different searches at the same moment.
            for (int round = 0; round < 5; ++round)
                for (size_t i = 0; i < pairs.size(); ++i)
                    mismatches[t] += search(*query, pairs[(i + t) % pairs.size()]) != expected[(i + t) % pairs.size()];
            NavFreePathQuery(query);
        });
    }
    // The counters may be read only after all threads are joined.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
