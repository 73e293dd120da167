/*
 * Exercises what happens to a polygon path after it was found: merging newly visited polygons into
 * it, moving along it, crossing an off-mesh link, and fetching it from a queue of sliced searches.
 * The merge functions are checked on plain numbers, without a mesh; the other tests load a small
 * tile set and take their polygon references from it. A corridor is used in the order Init, Reset,
 * then SetPath or MovePosition. A queue request goes through Enqueue, as many Update calls as its
 * search needs, and TakeResult.
 */
#include "Runtime/NavMesh/NavPathCorridor.h"
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using RefList = std::vector<NavPolyRef>;

// One row of the merge table. The three merge functions share a signature, so a function pointer
// lets one loop run them all.
struct MergeCase
{
    const char* name;
    int (*merge)(NavPolyRef*, int, int, const NavPolyRef*, int);
    RefList path;
    // Limit handed to the merge, not the size of the buffer behind path.
    int max;
    RefList visited;
    RefList expected;
};
} // namespace

TEST(NavPathMerges, Cases)
{
    // At the start, the visited polygons behind the last common one are put in front in reverse:
    // path 1 2 3 with visited 1 9 gives 9 1 2 3. At the end they are appended in order after the
    // common one. A shortcut replaces the path up to the common polygon with the visited run, so 1
    // 4 turns 1 2 3 4 5 into 1 4 5.
    const MergeCase cases[] = {
        {"start: moved on by two", MergeVisitedAtStart, {1, 2, 3, 4}, 8, {1, 2, 3}, {3, 4}},
        {"start: moved back off the path", MergeVisitedAtStart, {1, 2, 3}, 8, {1, 9}, {9, 1, 2, 3}},
        {"start: no common polygon", MergeVisitedAtStart, {1, 2, 3}, 8, {7, 8}, {1, 2, 3}},
        {"start: the old tail is cut, not the new polygons", MergeVisitedAtStart, {1, 2, 3, 4}, 4, {1, 7, 8}, {8, 7, 1, 2}},
        {"end: extended", MergeVisitedAtEnd, {1, 2, 3}, 8, {3, 4, 5}, {1, 2, 3, 4, 5}},
        {"end: moved back onto the path", MergeVisitedAtEnd, {1, 2, 3, 4}, 8, {2}, {1, 2}},
        {"end: capacity", MergeVisitedAtEnd, {1, 2, 3}, 4, {3, 4, 5}, {1, 2, 3, 4}},
        {"end: no common polygon", MergeVisitedAtEnd, {1, 2}, 8, {5, 6}, {1, 2}},
        {"shortcut: skips the middle", MergeShortcutAtStart, {1, 2, 3, 4, 5}, 8, {1, 4}, {1, 4, 5}},
        {"shortcut: common polygon first is ignored", MergeShortcutAtStart, {1, 2, 3}, 8, {1, 9}, {1, 2, 3}},
        {"shortcut: capacity cuts the tail", MergeShortcutAtStart, {1, 2, 3, 4}, 3, {1, 7, 8, 3}, {1, 7, 8}},
    };
    for (const MergeCase& c : cases)
    {
        RefList path = c.path;
        // Merging works in place and can lengthen the path, so the buffer is padded to 16, above
        // the largest max of 8. The count passed on must therefore come from c.path, since
        // path.size() is now 16.
        path.resize(16, 0);
        const int n = c.merge(path.data(), int(c.path.size()), c.max, c.visited.data(), int(c.visited.size()));
        // Cutting to the returned length keeps the padding out of the comparison.
        path.resize(size_t(n));
        EXPECT_EQ(path, c.expected) << c.name;
    }
}

TEST(NavPathCorridor, MovingToTheSameXAndZDoesNothing)
{
    LoadedNavMesh nav(HoleTileSet());
    NavPathCorridor corridor;
    ASSERT_TRUE(corridor.Init(&nav.Mesh(), 16));
    const float start[3] = {0.5f, 0, 0.5f};
    corridor.Reset(nav.PolyRef(0, 0, 0, 0), start);
    // Only y differs from the start. Had the move been carried out with this height, the position
    // would no longer read 0.
    const float up[3] = {0.5f, 3.0f, 0.5f};
    NavQueryFilter filter;
    corridor.MovePosition(up, &nav.Query(), &filter);
    EXPECT_EQ(corridor.GetPosition()[1], 0.0f);
    EXPECT_TRUE(corridor.IsValid());

    const float next[3] = {1.5f, 0, 0.5f};
    corridor.MovePosition(next, &nav.Query(), &filter);
    EXPECT_EQ(corridor.GetPosition()[0], 1.5f);
    // Cells are one unit wide and numbered along x first, so x = 1.5 in the bottom row lies in
    // polygon 1.
    EXPECT_EQ(corridor.GetFirstPoly(), nav.PolyRef(0, 0, 0, 1));
}

TEST(NavPathCorridor, CornersAtThePositionAreDropped)
{
    LoadedNavMesh nav(HoleTileSet());
    NavPathCorridor corridor;
    ASSERT_TRUE(corridor.Init(&nav.Mesh(), 16));
    const float start[3] = {0.5f, 0, 0.5f};
    corridor.Reset(nav.PolyRef(0, 0, 0, 0), start);
    const NavPolyRef path[1] = {nav.PolyRef(0, 0, 0, 0)};
    // The target is only 0.005 from the position, so its corner counts as already reached and the
    // list comes back empty, still with success.
    const float target[3] = {0.505f, 0, 0.5f};
    corridor.SetPath(target, path, 1, false);
    float pts[12];
    uint8_t flags[4];
    NavPolyRef polys[4];
    // Starting at -1 shows that the call itself wrote the 0.
    int n = -1;
    EXPECT_EQ(corridor.GetCorners(pts, flags, polys, &n, 4, &nav.Query()), NAV_SUCCESS);
    EXPECT_EQ(n, 0);

    // Round the hole: the corner at (1, 0, 1)... then the end.
    std::vector<NavPolyRef> full;
    const float s[3] = {0.5f, 0, 0.5f}, e[3] = {1.5f, 0, 2.5f};
    ASSERT_EQ(nav.FindPath(s, e, full), NAV_SUCCESS);
    corridor.SetPath(e, full.data(), int(full.size()), false);
    EXPECT_EQ(corridor.GetCorners(pts, flags, polys, &n, 4, &nav.Query()), NAV_SUCCESS);
    // The way round the hole needs at least one turn before the end, and the last corner has to
    // carry the end flag.
    ASSERT_GE(n, 2);
    EXPECT_TRUE(flags[n - 1] & NAV_CORNER_END);
}

TEST(NavPathCorridor, EnteringALinkThatIsTheLastPolygonFails)
{
    LoadedNavMesh nav(ConnectionTileSet());
    NavPathCorridor corridor;
    ASSERT_TRUE(corridor.Init(&nav.Mesh(), 16));
    // The two-way connection is the last polygon of tile (0, 0).
    const NavTile* tile = nav.Mesh().GetTileAt(0, 0, 0);
    ASSERT_NE(tile, nullptr);
    // 0 stands for "not found" and is caught by the assertion after the loop.
    NavPolyRef link = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
        if (tile->polys[i].GetKind() == NAV_POLYKIND_OFFMESH_CONNECTION)
            link = nav.PolyRef(0, 0, 0, i);
    ASSERT_NE(link, 0u);
    const NavPolyRef ground = nav.PolyAt(1.5f, 0, 1.5f);
    const float pos[3] = {1.5f, 0, 1.5f};
    corridor.Reset(ground, pos);
    // With nothing behind the link there is no polygon to land on: the call must refuse and leave
    // both path entries as they were.
    const NavPolyRef ending[2] = {ground, link};
    corridor.SetPath(pos, ending, 2, false);
    float a[3], b[3];
    EXPECT_FALSE(corridor.EnterOffMeshLink(link, a, b, &nav.Query()));
    EXPECT_EQ(corridor.GetPathCount(), 2);

    const NavPolyRef across[3] = {ground, link, nav.PolyAt(2.5f, 0, 1.5f)};
    corridor.SetPath(pos, across, 3, false);
    ASSERT_TRUE(corridor.EnterOffMeshLink(link, a, b, &nav.Query()));
    // Entering drops the ground polygon and the link itself, so three entries shrink to the
    // landing polygon, and the position jumps to the link's far end b.
    EXPECT_EQ(corridor.GetPathCount(), 1);
    EXPECT_EQ(corridor.GetFirstPoly(), across[2]);
    EXPECT_EQ(corridor.GetPosition()[0], b[0]);
    EXPECT_NEAR(b[0], 2.5f, 0.01f);
}

TEST(NavPathQueue, IdsAreNeverZeroAndUntakenResultsExpireOnTheThirdUpdate)
{
    LoadedNavMesh nav(HoleTileSet());
    NavPathQueue queue;
    ASSERT_TRUE(queue.Init(64, 256, &nav.Mesh()));
    // Starting at the largest 32-bit value forces a wrap: the next ID would be 0, which is skipped
    // in favour of 1.
    queue.SetNextIdForTests(0xFFFFFFFFu);
    NavQueryFilter filter;
    const float s[3] = {0.5f, 0, 0.5f}, e[3] = {2.5f, 0, 2.5f};
    const uint32_t last = queue.Enqueue(nav.PolyRef(0, 0, 0, 0), nav.PolyRef(0, 0, 0, 7), s, e, &filter);
    const uint32_t wrapped = queue.Enqueue(nav.PolyRef(0, 0, 0, 0), nav.PolyRef(0, 0, 0, 7), s, e, &filter);
    EXPECT_EQ(last, 0xFFFFFFFFu);
    EXPECT_EQ(wrapped, 1u);

    queue.Update(100);
    EXPECT_TRUE(NavStatusSucceeded(queue.GetStatus(last)));
    EXPECT_TRUE(NavStatusSucceeded(queue.GetStatus(wrapped)));
    int n = 0;
    uint32_t stamp = 0;
    NavPolyRef out[64];
    EXPECT_EQ(queue.TakeResult(wrapped, out, &n, &stamp, 64), NAV_SUCCESS);
    // Either way round the hole from cell 0 to cell 7 has five polygons, such as 0 1 2 4 7.
    EXPECT_EQ(n, 5);
    EXPECT_EQ(out[0], nav.PolyRef(0, 0, 0, 0));
    EXPECT_EQ(stamp, nav.Mesh().GetChangeCounter());
    // Taking a result uses it up, so the same ID fails the second time.
    EXPECT_EQ(queue.TakeResult(wrapped, out, &n, &stamp, 64), NAV_FAILURE);

    // The update that finished the search does not count towards expiry: the untaken result
    // outlives two more updates and its slot is freed by the third.
    queue.Update(100);
    queue.Update(100);
    EXPECT_EQ(queue.GetUsedSlotCount(), 1);
    queue.Update(100);
    EXPECT_EQ(queue.GetUsedSlotCount(), 0);
    EXPECT_EQ(queue.GetStatus(last), NAV_FAILURE);
}

TEST(NavPathQueue, MarkingStaleReachesOnlyASearchInProgress)
{
    LoadedNavMesh nav(HoleTileSet());
    NavPathQueue queue;
    ASSERT_TRUE(queue.Init(64, 256, &nav.Mesh()));
    NavQueryFilter filter;
    const float s[3] = {0.5f, 0, 0.5f}, e[3] = {2.5f, 0, 2.5f};
    const uint32_t slow = queue.Enqueue(nav.PolyRef(0, 0, 0, 0), nav.PolyRef(0, 0, 0, 7), s, e, &filter);
    // One iteration is too few to finish, which leaves the search in progress for MarkStale to act
    // on.
    queue.Update(1);
    ASSERT_TRUE(NavStatusInProgress(queue.GetStatus(slow)));
    queue.MarkStale(slow);
    while (NavStatusInProgress(queue.GetStatus(slow)))
        queue.Update(1);
    int n = 0;
    // Set to a non-zero value so that the 0 expected of a stale result must have been written by
    // TakeResult.
    uint32_t stamp = 1;
    NavPolyRef out[64];
    ASSERT_EQ(queue.TakeResult(slow, out, &n, &stamp, 64), NAV_SUCCESS);
    EXPECT_EQ(stamp, 0u);

    const uint32_t fast = queue.Enqueue(nav.PolyRef(0, 0, 0, 0), nav.PolyRef(0, 0, 0, 7), s, e, &filter);
    queue.Update(100);
    // This search is already complete, so marking it changes nothing and the result keeps the
    // mesh's change counter as its stamp.
    queue.MarkStale(fast);
    ASSERT_EQ(queue.TakeResult(fast, out, &n, &stamp, 64), NAV_SUCCESS);
    EXPECT_EQ(stamp, nav.Mesh().GetChangeCounter());
}
