/*
 * The tests turn a list of polygons into corner points with FindStraightPath and compare points,
 * flags and references. Some lists come from a real search through FindPath, others are put
 * together by hand to reach cases such as a connection, a gap or an empty path. StraightPath wraps
 * the raw output arrays so that results can be compared as vectors. A path that cannot be followed
 * to its end still succeeds, but with the partial bit set and its last point on the last polygon
 * reached.
 */
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct Straight
{
    NavStatus status = 0;
    std::vector<std::array<float, 3>> points;
    std::vector<unsigned char> flags;
    std::vector<NavPolyRef> refs;
};

// Gives the query buffers of maxPoints entries and copies out only the count it reports, so unused
// entries never reach a comparison. A small maxPoints tests the full-output case.
Straight StraightPath(LoadedNavMesh& nav, const float* start, const float* end, const std::vector<NavPolyRef>& path, int maxPoints = 16)
{
    std::vector<float> points(size_t(maxPoints) * 3);
    std::vector<unsigned char> flags(maxPoints);
    std::vector<NavPolyRef> refs(maxPoints);
    int count = 0;
    Straight s;
    s.status = nav.Query().FindStraightPath(start, end, path.data(), static_cast<int>(path.size()), points.data(), flags.data(), refs.data(),
                                            &count, maxPoints);
    for (int i = 0; i < count; ++i)
    {
        s.points.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
        s.flags.push_back(flags[i]);
        s.refs.push_back(refs[i]);
    }
    return s;
}

using P = std::array<float, 3>;
} // namespace

TEST(NavStraightPath, CornersOfThePathRoundTheHole)
{
    LoadedNavMesh nav(HoleTileSet());
    const float start[3] = {0.5f, 0, 1.3f}, end[3] = {2.5f, 0, 1.3f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(nav.FindPath(start, end, path), NAV_SUCCESS);
    const Straight s = StraightPath(nav, start, end, path);
    EXPECT_EQ(s.status, NAV_SUCCESS);
    // At z = 1.3 both points are 0.3 from the hole's edge at z = 1 and 0.7 from the one at z = 2.
    // The shorter way bends round the corners (1, 1) and (2, 1).
    const std::vector<P> expected = {P{0.5f, 0, 1.3f}, P{1, 0, 1}, P{2, 0, 1}, P{2.5f, 0, 1.3f}};
    EXPECT_EQ(s.points, expected);
    EXPECT_EQ(s.flags, (std::vector<unsigned char>{NAV_STRAIGHTPATH_START, 0, 0, NAV_STRAIGHTPATH_END}));
    EXPECT_EQ(s.refs.front(), path.front());
    // Each point carries the polygon entered there. Nothing is entered at the end point, so its
    // reference is 0.
    EXPECT_EQ(s.refs.back(), 0u);

    // Room for two points: the start and the first corner.
    const Straight two = StraightPath(nav, start, end, path, 2);
    // Running out of room is not a failure: the full bit is added to success and the points
    // written so far are good.
    EXPECT_EQ(two.status, NAV_SUCCESS | NAV_OUTPUT_FULL);
    EXPECT_EQ(two.points, (std::vector<P>{P{0.5f, 0, 1.3f}, P{1, 0, 1}}));
}

TEST(NavStraightPath, StraightCorridorsAndSinglePolygonsGiveTwoPoints)
{
    LoadedNavMesh nav(CorridorTileSet(5));
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {4.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    ASSERT_EQ(nav.FindPath(start, end, path), NAV_SUCCESS);
    ASSERT_EQ(path.size(), 5u);
    // The portals at x = 1 to 4 span z from 0 to 1, and the line at z = 0.5 passes through all
    // four, so no corner is added.
    EXPECT_EQ(StraightPath(nav, start, end, path).points.size(), 2u);

    const std::vector<NavPolyRef> one = {path[0]};
    const float near[3] = {0.7f, 0, 0.6f};
    Straight s = StraightPath(nav, start, near, one);
    EXPECT_EQ(s.points, (std::vector<P>{P{0.5f, 0, 0.5f}, P{0.7f, 0, 0.6f}}));
    // Start and end within 1/16384: only the end point.
    const float same[3] = {0.5f, 0, 0.50004f};
    // The points are 0.00004 apart and 1/16384 is about 0.00006, so they count as one. The single
    // point left has the end's position, flag and reference.
    s = StraightPath(nav, start, same, one);
    ASSERT_EQ(s.points.size(), 1u);
    EXPECT_EQ(s.flags[0], NAV_STRAIGHTPATH_END);
    EXPECT_EQ(s.refs[0], 0u);
    EXPECT_EQ(s.points[0][2], 0.50004f);

    // A start lying on the first portal skips it.
    const float onPortal[3] = {1.0f, 0, 0.2f}, beyond[3] = {2.5f, 0, 0.9f};
    // The start has x = 1, on the border of path[0] and path[1], though the list still begins with
    // path[0]. That portal must not add a corner on top of the start.
    s = StraightPath(nav, onPortal, beyond, {path[0], path[1], path[2]});
    EXPECT_EQ(s.points.size(), 2u);

    const std::vector<NavPolyRef> none;
    EXPECT_EQ(StraightPath(nav, start, end, none).status, NAV_FAILURE | NAV_INVALID_PARAM);
    // An empty list and a list whose first reference is 0 are refused alike, before any point is
    // asked for.
    EXPECT_EQ(StraightPath(nav, start, end, {0u}).status, NAV_FAILURE | NAV_INVALID_PARAM);
}

TEST(NavStraightPath, AConnectionIsEnteredAtAnOffMeshCorner)
{
    LoadedNavMesh nav(ConnectionTileSet());
    // The tile has ground polygons 0 to 3, then the one-way connection as 4 and the two-way one as
    // 5.
    const NavPolyRef con = nav.PolyRef(0, 0, 0, 5);
    const NavPolyRef before = nav.PolyAt(1.5f, 0, 1.5f), after = nav.PolyAt(2.5f, 0, 1.5f);
    const float start[3] = {1.2f, 0, 1.2f}, end[3] = {2.8f, 0, 1.8f};
    const Straight s = StraightPath(nav, start, end, {before, con, after});
    EXPECT_EQ(s.status, NAV_SUCCESS);
    EXPECT_EQ(s.points, (std::vector<P>{P{1.2f, 0, 1.2f}, P{1.5f, 0, 1.5f}, P{2.5f, 0, 1.5f}, P{2.8f, 0, 1.8f}}));
    // The corner where the connection is entered has the off-mesh flag and the connection's
    // reference. The landing point is an ordinary corner that names the polygon behind it.
    EXPECT_EQ(s.flags, (std::vector<unsigned char>{NAV_STRAIGHTPATH_START, NAV_STRAIGHTPATH_OFFMESH, 0, NAV_STRAIGHTPATH_END}));
    EXPECT_EQ(s.refs[1], con);
    EXPECT_EQ(s.refs[2], after);
}

TEST(NavStraightPath, ABrokenPathEndsOnTheLastGoodPolygon)
{
    LoadedNavMesh nav(CorridorTileSet(5));
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {4.5f, 0, 0.8f};
    // Cells 0 and 2 are not neighbours.
    const Straight s = StraightPath(nav, start, end, {nav.PolyRef(0, 0, 0, 0), nav.PolyRef(0, 0, 0, 2)});
    EXPECT_EQ(s.status, NAV_SUCCESS | NAV_PARTIAL_RESULT);
    // The end cannot be reached, so it is moved to the nearest point of cell 0: (4.5, 0.8) becomes
    // (1, 0.8). The last flag is 0 and not the end flag, which tells a caller that the goal was
    // missed.
    EXPECT_EQ(s.points, (std::vector<P>{P{0.5f, 0, 0.5f}, P{1, 0, 0.8f}}));
    EXPECT_EQ(s.flags.back(), 0);
    EXPECT_EQ(s.refs.back(), nav.PolyRef(0, 0, 0, 0));
}

// A vertex that is not a number (a corrupt tile) used to restart the funnel in place forever:
// the side on the apex never took the portal's end. The portal now breaks the path there.
TEST(NavStraightPath, APortalWithACorruptVertexEndsThePathBeforeIt)
{
    LoadedNavMesh nav(CorridorTileSet(5));
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {4.5f, 0, 0.5f};
    std::vector<NavPolyRef> path;
    // The search runs while the tile is still whole, so the path has all five cells and only the
    // straight path meets the damage.
    ASSERT_EQ(nav.FindPath(start, end, path), NAV_SUCCESS);
    ASSERT_EQ(path.size(), 5u);
    // Every vertex at x = 3 (the portal between the third and fourth cells) loses its x.
    NavTile* tile = nav.Mesh().GetTile(0);
    // Comparing with == is exact here, since unit cells put their vertices on whole numbers, which
    // a float holds without rounding.
    for (int v = 0; v < tile->header->vertCount; ++v)
        if (tile->verts[v * 3] == 3.0f)
            tile->verts[v * 3] = std::numeric_limits<float>::quiet_NaN();
    const Straight s = StraightPath(nav, start, end, path);
    EXPECT_EQ(s.status, NAV_SUCCESS | NAV_PARTIAL_RESULT);
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.refs.back(), path[2]) << "ends in the last polygon before the broken portal";
    // The broken coordinates must not leak into the output, not even into the point where the path
    // stops.
    for (const P& p : s.points)
        for (float c : p)
            EXPECT_TRUE(std::isfinite(c));
}
