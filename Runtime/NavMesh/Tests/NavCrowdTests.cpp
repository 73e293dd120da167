/*
 * Runs the crowd against small generated NavMeshes, from handle bookkeeping and move requests to
 * collisions, links and job splitting. Most tests use CrowdFixture: add agents, request targets,
 * step the crowd and read the agents back. A request only queues work; the corridor changes during
 * an update, so tests step before looking at it. Some tests write into an agent or its link
 * animation directly to reach a state that would be hard to produce by walking. The final test
 * repeats one run under different job splits and compares the bits.
 */
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/NavMesh/NavCrowd.h"
#include "Runtime/NavMesh/Tests/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Two 3 x 3 islands (x 0..3 and 4..7) joined only by a two-way connection at z = 1.5.
NavWriterSet IslandsTileSet()
{
    NavTileSetBuilder builder(Vector3f(0, 0, 0), 8, 8);
    NavWriterCells a, b;
    a.origin = Vector3f(0, 0, 0);
    a.countX = a.countZ = 3;
    b.origin = Vector3f(4, 0, 0);
    b.countX = b.countZ = 3;
    builder.AddCells(a);
    builder.AddCells(b);
    NavWriterConnection link;
    // Both ends lie half a unit inside their island, so each has a polygon beneath it.
    link.start = Vector3f(2.5f, 0, 1.5f);
    link.end = Vector3f(4.5f, 0, 1.5f);
    builder.AddConnection(link);
    return builder.Build(NavWriterOptions());
}

struct CrowdFixture
{
    explicit CrowdFixture(const NavWriterSet& set, int capacity = 4) : nav(set)
    {
        // The second argument is the number of path search iterations allowed per update; 100
        // finishes the short searches here within a few frames.
        EXPECT_TRUE(crowd.Init(capacity, 100));
        EXPECT_TRUE(crowd.SetTileMesh(&nav.Mesh(), 10.0f));
    }
    int Add(float x, float z, uint8_t flags = NAV_CROWD_SEPARATION | NAV_CROWD_AUTO_TRAVERSE | NAV_CROWD_BRAKING, float radius = 0.5f)
    {
        NavCrowdAgentParams p;
        p.radius = radius;
        p.updateFlags = flags;
        p.maxSpeed = 2.0f;
        p.maxAcceleration = 20.0f;
        const float pos[3] = {x, 0, z};
        int h = -1;
        EXPECT_TRUE(crowd.AddAgent(h, pos, p));
        return h;
    }
    bool MoveTo(int h, float x, float z)
    {
        const float pos[3] = {x, 0, z};
        return crowd.RequestMoveTarget(h, nav.PolyAt(x, 0, z), pos);
    }
    // The handle must belong to a live agent: GetAgent returns null for a free slot, and this
    // dereferences it.
    const NavCrowdAgent& A(int h) { return *crowd.GetAgent(h); }
    // Updates run one after another with a fixed time step, so 60 frames are one second by
    // default.
    void Step(int frames, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            crowd.Update(dt, &context);
    }

    // Declared before the crowd so that it is destroyed after it; the crowd works on this object's
    // tile mesh.
    LoadedNavMesh nav;
    NavCrowd crowd;
    NavContext context;
};

float Dist2D(const float* a, const float* b) { return std::hypot(a[0] - b[0], a[2] - b[2]); }
} // namespace

TEST(NavCrowd, DoublingKeepsAgentsAndHandles)
{
    CrowdFixture f(OpenFloorTileSet(10, 10), 4);
    std::vector<int> handles;
    for (int i = 0; i < 9; ++i)
        handles.push_back(f.Add(0.5f + i, 0.5f));
    // Nine agents do not fit into 4 or 8 slots, so the capacity doubles twice. Handles are slot
    // numbers and must survive both moves.
    EXPECT_EQ(f.crowd.GetAgentCapacity(), 16);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(handles[size_t(i)], i);
        EXPECT_FLOAT_EQ(f.A(i).position[0], 0.5f + i);
    }
}

TEST(NavCrowd, AFreedHandleIsHandedOutFirstAndAFarAgentIsRefused)
{
    CrowdFixture f(OpenFloorTileSet(10, 10), 4);
    const int a = f.Add(0.5f, 0.5f), b = f.Add(1.5f, 0.5f);
    EXPECT_EQ(b, 1);
    // RemoveAgent sets the handle it is given to -1, so a copy is passed and a still names the
    // slot.
    int freed = a;
    f.crowd.RemoveAgent(freed);
    EXPECT_EQ(freed, -1);
    EXPECT_EQ(f.crowd.GetAgent(a), nullptr);
    // Extents (20, 15, 20): 30 units off the floor finds no polygon.
    NavCrowdAgentParams p;
    const float far[3] = {40.0f, 0, 5.0f};
    // Starts at 7 to show that a refused agent overwrites the handle.
    int h = 7;
    EXPECT_FALSE(f.crowd.AddAgent(h, far, p));
    EXPECT_EQ(h, -1);
    // The freed slot comes before the unused ones, and the refused agent in between must not have
    // used it up.
    EXPECT_EQ(f.Add(2.5f, 0.5f), a);
}

TEST(NavCrowd, HandlesOutsideTheSlotsOrOfFreeSlotsAreIgnored)
{
    CrowdFixture f(OpenFloorTileSet(4, 4), 4);
    const float pos[3] = {1, 0, 1};
    // No agent was added, so 3 is a free slot inside the capacity, 4 is the first index past it,
    // and the other two are far out on either side.
    for (int bad : {-1, 3, 4, 1000})
    {
        EXPECT_EQ(f.crowd.GetAgent(bad), nullptr) << bad;
        EXPECT_FALSE(f.crowd.RequestMoveTarget(bad, 1, pos)) << bad;
        EXPECT_FALSE(f.crowd.AdjustMoveTarget(bad, 1, pos)) << bad;
        EXPECT_FALSE(f.crowd.RelocateAgent(bad)) << bad;
        f.crowd.SetAgentPosition(bad, pos);
        f.crowd.StopAgent(bad);
        f.crowd.ResetAgentMove(bad);
        f.crowd.SetObstaclePosition(bad, pos);
        f.crowd.SetObstacleSize(bad, 1, 1);
        int h = bad;
        f.crowd.RemoveAgent(h);
        EXPECT_EQ(h, -1);
        h = bad;
        f.crowd.RemoveObstacle(h);
        EXPECT_EQ(h, -1);
    }
    EXPECT_EQ(f.crowd.GetObstacleCount(), 0);
    EXPECT_EQ(f.crowd.GetMoveRequestCount(), 0);
    NavAvoidanceParams p;
    p.adaptiveDivisions = 5;
    EXPECT_TRUE(f.crowd.SetAvoidanceParams(4, p));
    EXPECT_EQ(f.crowd.GetAvoidanceParams(4).adaptiveDivisions, 5);
    EXPECT_FALSE(f.crowd.SetAvoidanceParams(5, p));
    EXPECT_FALSE(f.crowd.SetAvoidanceParams(-1, p));
    // Reading outside the five sets yields 7 divisions, not the 5 just stored in the last one.
    EXPECT_EQ(f.crowd.GetAvoidanceParams(7).adaptiveDivisions, 7);
}

TEST(NavCrowd, ASecondRequestBeforeTheUpdateReplacesTheFirst)
{
    CrowdFixture f(OpenFloorTileSet(10, 10));
    const int h = f.Add(0.5f, 0.5f);
    EXPECT_TRUE(f.MoveTo(h, 5.5f, 0.5f));
    EXPECT_TRUE(f.MoveTo(h, 0.5f, 5.5f));
    ASSERT_EQ(f.crowd.GetMoveRequestCount(), 1);
    // The queue still holds one entry, now with the second target.
    EXPECT_EQ(f.crowd.GetMoveRequests()[0].targetPos[2], 5.5f);
    EXPECT_EQ(f.A(h).state, NAV_AGENT_WALKING);
    f.Step(1);
    EXPECT_EQ(f.crowd.GetMoveRequestCount(), 0);
    EXPECT_EQ(f.A(h).corridor.GetTarget()[2], 5.5f);
}

TEST(NavCrowd, AdjustingWithoutARequestMovesOnlyTheCorridorEnd)
{
    CrowdFixture f(OpenFloorTileSet(10, 10));
    const int h = f.Add(0.5f, 0.5f);
    f.MoveTo(h, 5.5f, 0.5f);
    f.Step(1);
    // The first request was finished by the step above, so this adjustment has nothing to join and
    // queues an entry of its own.
    const float adjusted[3] = {6.5f, 0, 0.5f};
    EXPECT_TRUE(f.crowd.AdjustMoveTarget(h, f.nav.PolyAt(6.5f, 0, 0.5f), adjusted));
    ASSERT_EQ(f.crowd.GetMoveRequests()[0].requestState, NAV_REQUEST_ADJUST);
    f.Step(1);
    EXPECT_FLOAT_EQ(f.A(h).corridor.GetTarget()[0], 6.5f);
    EXPECT_EQ(f.A(h).corridor.GetLastPoly(), f.nav.PolyAt(6.5f, 0, 0.5f));
}

TEST(NavCrowd, ATargetAdjustedWhileItsSearchRunsIsMergedIntoTheResult)
{
    CrowdFixture f(OpenFloorTileSet(30, 3));
    NavCrowd slow;
    // A route of some twenty cells cannot be found in one iteration, which keeps the search open
    // long enough to adjust its target.
    ASSERT_TRUE(slow.Init(4, 1));  // one search iteration per update
    ASSERT_TRUE(slow.SetTileMesh(&f.nav.Mesh(), 10.0f));
    NavCrowdAgentParams p;
    const float start[3] = {0.5f, 0, 0.5f}, target[3] = {20.5f, 0, 0.5f}, adjusted[3] = {22.5f, 0, 0.5f};
    int h = -1;
    ASSERT_TRUE(slow.AddAgent(h, start, p));
    ASSERT_TRUE(slow.RequestMoveTarget(h, f.nav.PolyAt(20.5f, 0, 0.5f), target));
    // A time step of 0 advances the search while the agent stays where it is.
    slow.Update(0.0f, nullptr);
    ASSERT_EQ(slow.GetMoveRequests()[0].requestState, NAV_REQUEST_WAITING_FOR_QUEUE);
    ASSERT_TRUE(slow.AdjustMoveTarget(h, f.nav.PolyAt(22.5f, 0, 0.5f), adjusted));
    // The limit of 200 keeps the test from hanging if the request never completes.
    for (int i = 0; i < 200 && slow.GetMoveRequestCount() > 0; ++i)
        slow.Update(0.0f, nullptr);
    ASSERT_EQ(slow.GetMoveRequestCount(), 0);
    EXPECT_FLOAT_EQ(slow.GetAgent(h)->corridor.GetTarget()[0], 22.5f);
    // The search was aimed at x = 20.5, so the finished path has to be extended to the polygon at
    // 22.5 and still be valid.
    EXPECT_EQ(slow.GetAgent(h)->corridor.GetLastPoly(), f.nav.PolyAt(22.5f, 0, 0.5f));
    EXPECT_TRUE(slow.GetAgent(h)->corridor.IsValid());
}

TEST(NavCrowd, AreaCostsLeaveThePathFreshButTheMaskMakesItStale)
{
    CrowdFixture f(OpenFloorTileSet(10, 10));
    const int h = f.Add(0.5f, 0.5f);
    f.MoveTo(h, 8.5f, 0.5f);
    f.Step(2);
    ASSERT_GT(f.A(h).corridor.GetPathCount(), 1);
    ASSERT_FALSE(f.A(h).IsPathStale());
    const float costs[2] = {3.0f, 4.0f};
    f.crowd.SetAgentAreaCosts(h, costs, 2);
    EXPECT_EQ(f.crowd.GetFilter(h)->areaCost[1], 4.0f);
    EXPECT_FALSE(f.A(h).IsPathStale());
    NavCrowdAgentParams p = f.A(h).params;
    // A cost changes which route is cheapest but not whether the present one can be walked. A new
    // mask may exclude polygons the path crosses, so the path has to be planned again.
    p.areaMask = 0x3;
    f.crowd.UpdateAgentParameters(h, p);
    EXPECT_EQ(f.crowd.GetFilter(h)->includeMask, 0x3u);
    EXPECT_TRUE(f.A(h).IsPathStale());
}

TEST(NavCrowd, HeadOnAgentsKeepApartAndBothArrive)
{
    CrowdFixture f(OpenFloorTileSet(12, 5));
    const int a = f.Add(1.0f, 2.5f), b = f.Add(11.0f, 2.5f);
    f.MoveTo(a, 11.0f, 2.5f);
    f.MoveTo(b, 1.0f, 2.5f);
    float closest = 100;
    // Ten seconds; the 10 units between start and target take about five at speed 2, and the rest
    // allows for giving way.
    for (int i = 0; i < 600; ++i)
    {
        f.Step(1);
        closest = std::min(closest, Dist2D(f.A(a).position, f.A(b).position));
    }
    // Two radii of 0.5 touch at a distance of 1, so a brief overlap of up to 0.05 is tolerated.
    EXPECT_GE(closest, 0.95f);
    EXPECT_LT(f.crowd.GetRemainingDistance(a), 0.05f);
    EXPECT_LT(f.crowd.GetRemainingDistance(b), 0.05f);
}

TEST(NavCrowd, OverlappingAgentsArePushedApartByTheirShares)
{
    // Four passes each push 0.35 of the remaining overlap (0.7 for the less important agent).
    struct Case
    {
        int priorityB;
        float moveA, moveB;
    } cases[] = {{49, 0.35f, 0.35f}, {60, 0.7f, 0.0f}};
    for (const Case& c : cases)
    {
        CrowdFixture f(OpenFloorTileSet(6, 6));
        // The centres are 0.8 apart and the radii add up to 1, an overlap of 0.2. No targets are
        // set, so separation alone moves the agents.
        const int a = f.Add(2.6f, 3.0f), b = f.Add(3.4f, 3.0f);
        NavCrowdAgentParams p = f.A(b).params;
        p.priority = c.priorityB;
        f.crowd.UpdateAgentParameters(b, p);
        f.Step(1);
        // Both shares add up to 0.7 in either case, so a pass leaves 0.3 of the overlap: 0.2,
        // 0.06, 0.018, 0.0054. With equal shares each agent moves 0.35 * 0.2834, about 0.099.
        const float x = 0.2f, shrink = 1.0f - (c.moveA + c.moveB);
        float sumA = 0, sumB = 0, overlap = x;
        for (int pass = 0; pass < 4; ++pass)
        {
            sumA += c.moveA * overlap;
            sumB += c.moveB * overlap;
            overlap *= shrink;
        }
        EXPECT_NEAR(f.A(a).position[0], 2.6f - sumA, 1e-5f) << c.priorityB;
        EXPECT_NEAR(f.A(b).position[0], 3.4f + sumB, 1e-5f) << c.priorityB;
    }
}

TEST(NavCrowd, CoincidentAgentsSplitAcrossTheirWay)
{
    CrowdFixture f(OpenFloorTileSet(10, 6));
    // With identical positions there is no direction between the two to push along. Both head
    // along +x, so the split has to show in z.
    const int a = f.Add(2.0f, 3.0f), b = f.Add(2.0f, 3.0f);
    f.MoveTo(a, 8.0f, 3.0f);
    f.MoveTo(b, 8.0f, 3.0f);
    f.Step(3);
    EXPECT_GT(std::fabs(f.A(a).position[2] - f.A(b).position[2]), 0.005f);
    // A negative product means they stand on opposite sides of the line z = 3.
    EXPECT_LT((f.A(a).position[2] - 3.0f) * (f.A(b).position[2] - 3.0f), 0.0f);
}

TEST(NavCrowd, AnAgentWithoutSeparationIgnoresOthers)
{
    CrowdFixture f(OpenFloorTileSet(6, 6));
    // These two also overlap by 0.2, but with no flags set neither neighbours nor boundary
    // segments are gathered and nothing pushes them.
    const int a = f.Add(2.6f, 3.0f, 0), b = f.Add(3.4f, 3.0f, 0);
    f.Step(1);
    EXPECT_EQ(f.A(a).neighbourCount, 0);
    EXPECT_EQ(f.A(a).boundary.GetSegmentCount(), 0);
    EXPECT_FLOAT_EQ(f.A(a).position[0], 2.6f);
    EXPECT_FLOAT_EQ(f.A(b).position[0], 3.4f);
}

TEST(NavCrowd, BrakingStopsExactlyOnTheTarget)
{
    CrowdFixture f(OpenFloorTileSet(10, 3));
    const int h = f.Add(0.5f, 1.5f);
    f.MoveTo(h, 6.25f, 1.5f);
    f.Step(400);
    // Exact comparison on purpose: the agent has to land on the target itself and its velocity has
    // to become zero, not merely small.
    EXPECT_EQ(f.A(h).position[0], 6.25f);
    EXPECT_EQ(f.A(h).position[2], 1.5f);
    EXPECT_EQ(f.A(h).velocity[0], 0.0f);
    EXPECT_EQ(f.A(h).velocity[2], 0.0f);
    EXPECT_EQ(f.crowd.GetRemainingDistance(h), 0.0f);
}

TEST(NavCrowd, ABrokenPathWhoseOnlyCornerIsPartialInvalidatesTheCorridor)
{
    CrowdFixture f(HoleTileSet());
    const int h = f.Add(0.5f, 0.5f);
    f.MoveTo(h, 2.5f, 2.5f);
    f.Step(1);
    ASSERT_TRUE(f.A(h).corridor.IsValid());
    // Polygons 0 and 7 share no edge: the straight path ends early with a partial result.
    const NavPolyRef broken[2] = {f.nav.PolyRef(0, 0, 0, 0), f.nav.PolyRef(0, 0, 0, 7)};
    const float target[3] = {2.5f, 0, 2.5f};
    // Replaces the corridor's path without a request, so the following update is the first to meet
    // the break.
    f.crowd.GetAgent(h)->corridor.SetPath(target, broken, 2, false);
    f.Step(1);
    EXPECT_FALSE(f.A(h).corridor.IsValid());
}

TEST(NavCrowd, ABusyLinkMakesTheNextAgentWaitAndALinkReadsAsInfinitelyFar)
{
    CrowdFixture f(IslandsTileSet());
    // Both near the link's start: the first in the list takes it, the other waits.
    const int a = f.Add(2.0f, 1.0f), b = f.Add(2.0f, 2.0f);
    f.MoveTo(a, 6.5f, 1.5f);
    f.MoveTo(b, 6.5f, 2.5f);
    // The checks in the loop run only while the first agent is on the link; these two flags prove
    // that the situations really occurred.
    bool sawOnLink = false, sawWaiting = false;
    for (int i = 0; i < 900; ++i)
    {
        f.Step(1);
        if (f.A(a).state == NAV_AGENT_ON_LINK)
        {
            sawOnLink = true;
            EXPECT_EQ(f.crowd.GetRemainingDistance(a), std::numeric_limits<float>::infinity());
            if (f.A(b).state == NAV_AGENT_WAITING_AT_LINK)
            {
                sawWaiting = true;
                EXPECT_EQ(f.A(b).desiredSpeed, 0.0f);
            }
            EXPECT_NE(f.A(b).state, NAV_AGENT_ON_LINK);
        }
    }
    EXPECT_TRUE(sawOnLink);
    EXPECT_TRUE(sawWaiting);
    // Past x = 4 means standing on the second island, so the waiting agent got its turn as well.
    EXPECT_GT(f.A(a).position[0], 4.0f);
    EXPECT_GT(f.A(b).position[0], 4.0f);
}

TEST(NavCrowd, ALinkOfLengthZeroEndsAtOnceAtItsEnd)
{
    CrowdFixture f(OpenFloorTileSet(6, 6));
    const int h = f.Add(2.5f, 2.5f);
    // Sets up a link crossing by hand, with start and end in the same place.
    NavOffMeshAnimation* anim = f.crowd.GetAnimation(h);
    const float end[3] = {3.0f, 0, 3.0f};
    std::memcpy(anim->linkStart, end, sizeof(end));
    std::memcpy(anim->linkEnd, end, sizeof(end));
    std::memcpy(anim->initialPos, f.A(h).position, sizeof(end));
    // Any nonzero reference marks the animation as running; it reads 0 again once the link is
    // finished.
    anim->linkRef = f.nav.PolyAt(3.0f, 0, 3.0f);
    anim->length = 0;
    anim->progress = 0;
    f.crowd.GetAgent(h)->state = NAV_AGENT_ON_LINK;
    f.Step(1);
    EXPECT_EQ(f.crowd.GetAnimation(h)->linkRef, 0u);
    EXPECT_EQ(f.A(h).state, NAV_AGENT_WALKING);
    EXPECT_FLOAT_EQ(f.A(h).position[0], 3.0f);
    EXPECT_FLOAT_EQ(f.A(h).position[2], 3.0f);
}

TEST(NavCrowdJobs, ChunksFollowTheAgentAndWorkerCounts)
{
    struct Case
    {
        int agents, workers, jobs;
        std::vector<int> sizes;
    } cases[] = {
        {49, 3, 1, {49}},
        {500, 0, 1, {500}},
        {120, 1, 2, {60, 60}},
        {1000, 3, 16, {62, 62, 62, 62, 62, 62, 62, 62, 63, 63, 63, 63, 63, 63, 63, 63}},
        {101, 7, 2, {50, 51}},
    };
    for (const Case& c : cases)
    {
        // Small crowds stay in one piece, and so does a crowd without workers: 49 agents give one
        // job, 101 give two.
        const int jobs = NavCrowdJobs::ChooseJobCount(c.agents, c.workers);
        ASSERT_EQ(jobs, c.jobs) << c.agents;
        // SplitAgents fills one entry per job, so the array has room for the largest count and
        // only the first entries are compared.
        int sizes[NavCrowdJobs::kMaxJobs];
        // Agents left over go to the last chunks, one each: 1000 over 16 jobs is 62 with 8 left,
        // so the last eight chunks have 63.
        NavCrowdJobs::SplitAgents(c.agents, jobs, sizes);
        EXPECT_EQ(std::vector<int>(sizes, sizes + jobs), c.sizes) << c.agents;
    }
}

TEST(NavCrowd, OnlyTheLongestWaitingAgentReplansItsPathStart)
{
    CrowdFixture f(OpenFloorTileSet(30, 6));
    const int a = f.Add(0.5f, 0.5f), b = f.Add(0.5f, 2.5f), c = f.Add(0.5f, 4.5f);
    f.MoveTo(a, 29.5f, 0.5f);
    f.MoveTo(b, 29.5f, 2.5f);
    f.MoveTo(c, 29.5f, 4.5f);
    // Paths must be in place first, since it is their beginning that gets replanned.
    for (int i = 0; i < 20 && f.crowd.GetMoveRequestCount() > 0; ++i)
        f.Step(1);
    ASSERT_EQ(f.crowd.GetMoveRequestCount(), 0);
    for (int h : {a, b, c})
        ASSERT_GE(f.A(h).corridor.GetPathCount(), 3);
    f.crowd.GetAgent(a)->topologyTimer = 0.3f;
    // The second and third agent wait equally long. After the update adds 0.1 the earlier one is
    // served and reset to 0, while the other keeps 0.7 and stays in line.
    f.crowd.GetAgent(b)->topologyTimer = 0.6f;
    f.crowd.GetAgent(c)->topologyTimer = 0.6f;
    f.crowd.Update(0.1f, &f.context);
    EXPECT_FLOAT_EQ(f.A(a).topologyTimer, 0.4f);
    EXPECT_EQ(f.A(b).topologyTimer, 0.0f);
    EXPECT_FLOAT_EQ(f.A(c).topologyTimer, 0.7f);
}

TEST(NavCrowd, AZeroTimeStepMovesNobody)
{
    CrowdFixture f(OpenFloorTileSet(10, 10));
    const int h = f.Add(0.5f, 0.5f);
    f.MoveTo(h, 8.5f, 8.5f);
    f.Step(1, 0.0f);
    EXPECT_FLOAT_EQ(f.A(h).position[0], 0.5f);
    EXPECT_FLOAT_EQ(f.A(h).position[2], 0.5f);
    // Ordinary steps afterwards show that the zero step left the agent able to move.
    f.Step(30);
    EXPECT_GT(f.A(h).position[0], 0.6f);
}

namespace
{
// 80 agents crossing a floor; their state after 90 frames.
std::vector<float> CrowdRun(int forcedJobs, int workers)
{
    // Without workers no scheduler is created, and the crowd has to do its jobs without one.
    if (workers > 0)
        CreateJobScheduler(workers, 0);
    NavCrowdJobs::SetJobCountForTests(forcedJobs);
    std::vector<float> out;
    {
        // The surrounding block destroys the crowd before the scheduler goes away. The capacity of
        // 8 also has to double four times, to 128, for the 80 agents.
        CrowdFixture f(OpenFloorTileSet(20, 20), 8);
        std::vector<int> handles;
        for (int i = 0; i < 80; ++i)
        {
            // Ten columns and eight rows, at least 1.1 apart, so radii of 0.5 do not overlap at
            // the start.
            const float x = 1.0f + float(i % 10) * 1.8f, z = 1.0f + float(i / 10) * 1.1f;
            handles.push_back(f.Add(x, z));
        }
        for (int i = 0; i < 80; ++i)
            f.MoveTo(handles[size_t(i)], 19.0f - float(i % 10) * 1.7f, 18.5f - float(i / 10) * 1.3f);
        f.Step(90);
        for (int h : handles)
        {
            const NavCrowdAgent& a = f.A(h);
            out.insert(out.end(), a.position, a.position + 3);
            out.insert(out.end(), a.velocity, a.velocity + 3);
            out.push_back(a.remainingDistance);
        }
    }
    // The forced job count is shared by all crowds, so it is put back for the tests that follow.
    NavCrowdJobs::SetJobCountForTests(0);
    if (workers > 0)
        DestroyJobScheduler();
    return out;
}
} // namespace

TEST(NavCrowd, EveryChunkingAndWorkerCountGivesBitIdenticalAgents)
{
    const std::vector<float> one = CrowdRun(1, 0);
    for (auto [jobs, workers] : {std::pair{2, 0}, {16, 0}, {2, 3}, {16, 3}, {0, 1}, {0, 3}})
    {
        const std::vector<float> other = CrowdRun(jobs, workers);
        ASSERT_EQ(other.size(), one.size());
        // Compares bytes, not values, so even a different sign of zero fails. This holds only if
        // no agent's result depends on which chunk it is in or which chunk finishes first.
        EXPECT_EQ(std::memcmp(other.data(), one.data(), one.size() * sizeof(float)), 0) << jobs << " jobs, " << workers << " workers";
    }
}
