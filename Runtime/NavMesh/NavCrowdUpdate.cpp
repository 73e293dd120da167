// The crowd update: preparation on the calling thread (active lists, move requests through
// the path queue, one topology re-plan, the proximity grid), then the nine agent steps, the
// chunked ones as job groups when there are enough agents and workers.
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/NavMesh/NavCrowd.h"
#include "Runtime/NavMesh/NavVector.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace navvec;

namespace
{
// Snapshot layout per active agent: position, velocity, desired velocity.
constexpr int kSnapshotStride = 9;

// A job function receives just its chunk number, so the crowd, the time step and the chunk ranges
// reach it through this one global. Run fills them in before it starts a job and the jobs only
// read them, so two updates must not overlap, even for different crowds.
struct JobState
{
    // Chunk k works with queries[k] alone, so no two running jobs share a query. CreateQueries and
    // FreeQueries leave either all of them set or all null.
    NavMeshPathQuery* queries[NavCrowdJobs::kMaxJobs] = {};
    // 0 leaves the choice to ChooseJobCount.
    int forcedJobCount = 0;
    // The running update.
    NavCrowd* crowd = nullptr;
    float timeStep = 0;
    // Ranges over positions in the active list, not over agent slots.
    int chunkStart[NavCrowdJobs::kMaxJobs] = {};
    int chunkSize[NavCrowdJobs::kMaxJobs] = {};
};
JobState g_Jobs;

// Horizontal length; y is ignored.
inline float Len2D(const float* v) { return std::sqrt(v[0] * v[0] + v[2] * v[2]); }

// -1 lower, 0 equal, 1 higher: how the neighbour's priority compares with the agent's.
inline int ComparePriority(int own, int other) { return other == own ? 0 : (other > own ? 1 : -1); }
// An equal neighbour pushes with factor 1, a more important one with 2, a less important one not
// at all.
inline float SeparationFactor(int rel) { return rel == 0 ? 1.0f : (rel > 0 ? 2.0f : 0.0f); }
// How much of the avoiding this agent takes on. The weights of the two agents of a pair add up to
// 1: both take 0.5, or the less important one takes it all.
inline float AvoidanceWeight(int rel) { return rel == 0 ? 0.5f : (rel > 0 ? 1.0f : 0.0f); }
// The share of an overlap this agent moves by. As with avoidance, the two shares of a pair add up
// to 1, so an overlap is not corrected twice.
inline float CollisionShare(int rel) { return rel == 0 ? 0.5f : (rel > 0 ? 1.0f : 0.0f); }
// An agent with a priority below 255 takes the whole push from an obstacle; one at exactly 255
// takes half of it.
constexpr int kObstaclePriority = 255;
} // namespace

bool NavCrowdJobs::CreateQueries(const NavTileMesh* tileMesh)
{
    // Releasing the old set first lets the crowd be bound to another mesh without leaking queries.
    FreeQueries();
    for (int k = 0; k < kMaxJobs; ++k)
    {
        g_Jobs.queries[k] = NavAllocPathQuery(tileMesh, 0);
        if (!g_Jobs.queries[k])
        {
            // Drops the ones already made, so that testing query 0 is enough to know whether the
            // whole set exists.
            FreeQueries();
            return false;
        }
    }
    return true;
}

void NavCrowdJobs::FreeQueries()
{
    // By reference, so the slot itself becomes null and not just a copy of the pointer. A null
    // query 0 makes NavCrowd::Update stop after the preparation.
    for (NavMeshPathQuery*& q : g_Jobs.queries)
    {
        NavFreePathQuery(q);
        q = nullptr;
    }
}

void NavCrowdJobs::SetHeightQuery(const NavHeightQuery* heightQuery)
{
    // Reaches the queries that exist at this moment; nothing is kept here for queries made later.
    for (NavMeshPathQuery* q : g_Jobs.queries)
        if (q)
            q->SetHeightQuery(heightQuery);
}

NavMeshPathQuery* NavCrowdJobs::GetQuery(int k) { return k >= 0 && k < kMaxJobs ? g_Jobs.queries[k] : nullptr; }

// One job per 50 full agents, within a cap that grows with the workers. 120 agents and 4 workers
// give 120 / 50 = 2 jobs; 1000 agents and 1 worker give min(20, 8) = 8.
int NavCrowdJobs::ChooseJobCount(int activeCount, int workerCount)
{
    if (workerCount <= 0 || activeCount < kMinAgentsPerJob)
        return 1;
    // Somewhat more jobs than workers evens out chunks of unequal cost. One worker allows 8 and
    // two allow 12; from three on the limit is 16, the number of job queries and of chunk entries.
    const int cap = std::min(4 * workerCount + 4, kMaxJobs);
    return std::max(1, std::min(activeCount / kMinAgentsPerJob, cap));
}

// Dividing what is left by the jobs that are left hands out every agent, since the last job
// divides by 1. 103 agents in 4 jobs become 25, 26, 26 and 26.
void NavCrowdJobs::SplitAgents(int activeCount, int jobCount, int* sizes)
{
    int remaining = activeCount;
    for (int k = 0; k < jobCount; ++k)
    {
        sizes[k] = remaining / (jobCount - k);
        remaining -= sizes[k];
    }
}

// Clamped to 0..16, since the count indexes the fixed chunk and query arrays.
void NavCrowdJobs::SetJobCountForTests(int jobCount) { g_Jobs.forcedJobCount = std::max(0, std::min(jobCount, kMaxJobs)); }

// ---------------------------------------------------------------------------------------------
// Preparation.

void NavCrowd::CollectActiveAgents()
{
    // Rebuilt in ascending slot order. A position in this list is the id used by the grid, the
    // neighbour lists and the snapshot, so the list must stay unchanged until the update ends.
    m_ActiveAgentCount = 0;
    for (int i = 0; i < m_AgentCapacity; ++i)
        if (m_Agents[i].active)
            m_ActiveAgents[m_ActiveAgentCount++] = i;
}

void NavCrowd::CollectActiveObstacles()
{
    m_ActiveObstacleCount = 0;
    for (int i = 0; i < m_ObstacleCapacity; ++i)
        if (m_ObstacleUsed[i] & 1)
            m_ActiveObstacles[m_ActiveObstacleCount++] = i;
}

void NavCrowd::CollectBusyOffMeshLinks()
{
    // Rebuilt from the animations, so a link stays busy only while an active agent is on it. Each
    // agent has at most one link, and during the update TriggerOffMeshLinks adds links only for
    // agents without one, so the active count bounds the set.
    m_BusyLinks.Reset(m_ActiveAgentCount);
    for (int i = 0; i < m_ActiveAgentCount; ++i)
        if (m_Animations[m_ActiveAgents[i]].linkRef)
            m_BusyLinks.Add(m_Animations[m_ActiveAgents[i]].linkRef);
}

// Serves the requests in stages: apply target adjustments and enqueue searches, let the queue
// work, install the results that are ready, then compact the list. A request goes from WANTS_PATH
// through WAITING_FOR_QUEUE to DONE or FAILED, and an unfinished one is taken up again in the next
// update.
void NavCrowd::UpdateMoveRequests()
{
    for (int r = 0; r < m_MoveRequestCount; ++r)
    {
        NavMoveRequest& req = m_MoveRequests[r];
        const int a = req.agentIndex;
        // The agent may have been removed, or its move cancelled, since the request was made.
        // Failing the request here also protects the second loop, which indexes m_Agents for
        // waiting requests without checking the handle again.
        if (!IsAgentHandle(a) || !m_Agents[a].moveRequested)
        {
            req.requestState = NAV_REQUEST_FAILED;
            continue;
        }
        NavCrowdAgent& agent = m_Agents[a];
        const NavQueryFilter* filter = &m_Filters[a];
        if (req.adjustRef)
        {
            // No search is pending in this state, so moving the end of the agent's present
            // corridor is all there is to do.
            if (req.requestState == NAV_REQUEST_ADJUST)
            {
                agent.corridor.MoveTarget(req.adjustPos, m_Query, filter);
                req.requestState = NAV_REQUEST_DONE;
            }
            else
            {
                // The search is not finished, so the target is slid over the surface from the last
                // polygon of tempPath, which must hold at least one entry. The polygons crossed
                // are recorded there and joined to the search result once it arrives; targetRef
                // stays the polygon the search was asked for.
                const int kMaxVisited = 16;
                NavPolyRef visited[kMaxVisited];
                int visitedCount = 0;
                float result[3];
                const NavStatus st = m_Query->MoveAlongSurface(req.tempPath[req.tempPathCount - 1], req.targetPos, req.adjustPos, filter, result,
                                                               visited, &visitedCount, kMaxVisited);
                if (!NavStatusFailed(st))
                {
                    req.tempPathCount =
                        MergeVisitedAtEnd(req.tempPath, req.tempPathCount, NavMoveRequest::kMaxTempPath, visited, visitedCount);
                    Copy(req.targetPos, result);
                }
                // Cleared even when the slide failed, so one adjustment is not applied again in
                // the next update. After a failure the target keeps its previous position.
                req.adjustRef = 0;
                Set(req.adjustPos, 0, 0, 0);
            }
        }
        if (req.requestState == NAV_REQUEST_WANTS_PATH)
        {
            const NavPolyRef start = agent.corridor.GetFirstPoly();
            // When the queue hands out no id, the request stays in WANTS_PATH and is tried again
            // in the next update.
            req.queueId = m_PathQueue.Enqueue(start, req.targetRef, agent.corridor.GetPosition(), req.targetPos, filter);
            if (req.queueId)
            {
                // While the search runs the corridor is cut down to the start polygon with the
                // agent's own position as target, so it no longer heads for the old one. The last
                // corridor polygon is then the search's start, which the check on the result
                // relies on.
                agent.corridor.SetPath(agent.corridor.GetPosition(), &start, 1, false);
                req.requestState = NAV_REQUEST_WAITING_FOR_QUEUE;
            }
        }
    }

    // Runs between the two loops, so a search enqueued above can already be finished and installed
    // in this same update.
    m_PathQueue.Update(m_PathQueueIterations);

    for (int r = 0; r < m_MoveRequestCount; ++r)
    {
        NavMoveRequest& req = m_MoveRequests[r];
        if (req.requestState != NAV_REQUEST_WAITING_FOR_QUEUE)
            continue;
        NavCrowdAgent& agent = m_Agents[req.agentIndex];
        // A status that is neither failed nor succeeded means the search still runs; the request
        // is left as it is.
        const NavStatus status = m_PathQueue.GetStatus(req.queueId);
        if (NavStatusFailed(status))
        {
            req.queueId = 0;
            req.requestState = NAV_REQUEST_FAILED;
            agent.corridor.SetValid(false);
        }
        else if (NavStatusSucceeded(status))
        {
            int n = 0;
            uint32_t stamp = 0;
            const NavStatus taken = m_PathQueue.TakeResult(req.queueId, m_PathResult, &n, &stamp, kMaxPathResult);
            agent.corridor.SetStamp(stamp);
            // Decided before the merge below changes n, so it speaks of the search result alone.
            const bool usable = !NavStatusFailed(taken) && n > 0;
            // Two or more polygons here describe a walk of the target over the surface, so the
            // path's end has to follow it.
            if (req.tempPathCount >= 2)
                n = MergeVisitedAtEnd(m_PathResult, n, kMaxPathResult, req.tempPath, req.tempPathCount);
            // The agent may have entered other polygons during the search, which lengthens the
            // corridor at its front. The result fits only if it begins at the polygon where the
            // corridor ends; otherwise the request fails.
            if (usable && m_PathResult[0] == agent.corridor.GetLastPoly())
            {
                const int pathCount = agent.corridor.GetPathCount();
                // Puts the polygons between the agent and the start of the search in front of the
                // result, keeping the shared polygon once. Corridor A B C and result C D E become
                // A B C D E: the result moves up by 2, then A and B are copied in, and n is 5.
                if (pathCount >= 2)
                {
                    // The end of the result is cut so that the joined path fits the buffer. With 3
                    // corridor polygons and 256 in the result, n becomes 254 and the total is 2 +
                    // 254 = 256.
                    if (n + pathCount - 1 > kMaxPathResult)
                        n = kMaxPathResult + 1 - pathCount;
                    // The ranges overlap, hence memmove, and it has to come before the copy that
                    // overwrites the front of the buffer.
                    std::memmove(m_PathResult + pathCount - 1, m_PathResult, sizeof(NavPolyRef) * n);
                    std::memcpy(m_PathResult, agent.corridor.GetPath(), sizeof(NavPolyRef) * (pathCount - 1));
                    n += pathCount - 1;
                }
                float target[3];
                Copy(target, req.targetPos);
                bool ok = true;
                // The path can end elsewhere than at the requested polygon: after a partial
                // result, a cut, or a target that was moved. The target is then pulled to the
                // closest point on the last polygon, so that it lies inside the corridor.
                if (m_PathResult[n - 1] != req.targetRef)
                {
                    float closest[3];
                    if (m_Query->ClosestPointOnPoly(m_PathResult[n - 1], req.targetPos, closest) == NAV_SUCCESS)
                        Copy(target, closest);
                    else
                        ok = false;
                }
                if (ok)
                {
                    // The partial flag comes from the status read before the result was taken.
                    agent.corridor.SetPath(target, m_PathResult, n, NavStatusDetail(status, NAV_PARTIAL_RESULT));
                    req.requestState = NAV_REQUEST_DONE;
                }
                else
                {
                    req.requestState = NAV_REQUEST_FAILED;
                }
            }
            else
            {
                req.requestState = NAV_REQUEST_FAILED;
            }
        }
    }

    // Finished requests leave the list; the rest keep their order.
    int kept = 0;
    for (int r = 0; r < m_MoveRequestCount; ++r)
    {
        NavMoveRequest& req = m_MoveRequests[r];
        if (req.requestState == NAV_REQUEST_FAILED || req.requestState == NAV_REQUEST_DONE)
        {
            // The handle is tested again because requests of agents that are no longer active also
            // end up here.
            if (IsAgentHandle(req.agentIndex))
                m_Agents[req.agentIndex].moveRequested = 0;
            continue;
        }
        if (kept != r)
            m_MoveRequests[kept] = req;
        kept++;
    }
    m_MoveRequestCount = kept;
}

// A topology search is costly and uses the main query, so at most one agent gets it per update:
// the one that has waited longest beyond half a second. With timers of 0.6 and 0.9 the second is
// served; the first keeps its time and gets its turn later.
void NavCrowd::UpdateTopologyOptimization(float timeStep)
{
    float best = 0.5f;
    int chosen = -1;
    for (int i = 0; i < m_ActiveAgentCount; ++i)
    {
        NavCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        // A path of one or two polygons has no detour to remove. The timer of such an agent, or of
        // one that is not walking, stands still but is not reset.
        if (agent.state != NAV_AGENT_WALKING || agent.corridor.GetPathCount() < 3)
            continue;
        agent.topologyTimer += timeStep;
        // Strictly greater, so among equal timers the lowest slot wins.
        if (agent.topologyTimer > best)
        {
            best = agent.topologyTimer;
            chosen = m_ActiveAgents[i];
        }
    }
    if (chosen >= 0)
    {
        m_Agents[chosen].corridor.ShortcutBySearch(m_Query, &m_Filters[chosen]);
        m_Agents[chosen].topologyTimer = 0;
    }
}

void NavCrowd::UpdateProximityGrid()
{
    if (!m_Grid)
        return;
    // Agents go first when the grid's capacity is short, and obstacles take what is left.
    // Obstacles get room only if every active agent fitted, so their ids, which follow the
    // agents', stay below kMaxItems.
    const int n = std::min(m_ActiveAgentCount, NavProximityGrid::kMaxItems);
    const int m = std::min(m_ActiveObstacleCount, NavProximityGrid::kMaxItems - n);
    // Cells are as large as the widest item: its diameter plus the way it covers in two seconds,
    // the time window FindNeighbours accepts. A radius of 0.5 moving at 3.5 along x gives 1 + 7 =
    // 8. One fast item therefore enlarges the cells for all.
    float cellX = 0, cellZ = 0;
    for (int i = 0; i < n; ++i)
    {
        const NavCrowdAgent& a = m_Agents[m_ActiveAgents[i]];
        cellX = std::max(cellX, 2 * a.params.radius + 2 * std::fabs(a.velocity[0]));
        cellZ = std::max(cellZ, 2 * a.params.radius + 2 * std::fabs(a.velocity[2]));
    }
    for (int j = 0; j < m; ++j)
    {
        const NavCrowdObstacle& o = m_Obstacles[m_ActiveObstacles[j]];
        cellX = std::max(cellX, 2 * o.radius + 2 * std::fabs(o.velocity[0]));
        cellZ = std::max(cellZ, 2 * o.radius + 2 * std::fabs(o.velocity[2]));
    }
    m_Grid->Clear(cellX, cellZ);
    for (int i = 0; i < n; ++i)
    {
        const NavCrowdAgent& a = m_Agents[m_ActiveAgents[i]];
        // The id is the position in the active list, not the slot; FindNeighbours decodes it that
        // way.
        m_Grid->Insert(static_cast<uint16_t>(i), ComputeSweptBounds(a.position, a.velocity, a.params.radius));
    }
    for (int j = 0; j < m; ++j)
    {
        const NavCrowdObstacle& o = m_Obstacles[m_ActiveObstacles[j]];
        // Counting on from the active agents keeps the two kinds apart, the same coding as
        // NavCrowdNeighbour::index.
        m_Grid->Insert(static_cast<uint16_t>(m_ActiveAgentCount + j), ComputeSweptBounds(o.position, o.velocity, o.radius));
    }
}

// The active lists come first because all later stages walk them. With no active agent nothing
// else runs, so the path queue does not advance either.
void NavCrowd::PrepareUpdate(float timeStep, NavContext* context)
{
    CollectActiveAgents();
    if (m_ActiveAgentCount == 0)
        return;
    CollectActiveObstacles();
    CollectBusyOffMeshLinks();
    const bool timers = context && context->timersEnabled;
    if (timers)
        context->StartTimer(NAV_TIMER_PATH_REQUESTS);
    if (m_Query)
    {
        UpdateMoveRequests();
        UpdateTopologyOptimization(timeStep);
    }
    if (timers)
    {
        context->StopTimer(NAV_TIMER_PATH_REQUESTS);
        context->StartTimer(NAV_TIMER_PROXIMITY_GRID);
    }
    // Built after the requests from positions and velocities that this update has not changed yet.
    // It is not refreshed while the steps move the agents.
    UpdateProximityGrid();
    if (timers)
        context->StopTimer(NAV_TIMER_PROXIMITY_GRID);
}

void NavCrowd::Update(float timeStep, NavContext* context)
{
    PrepareUpdate(timeStep, context);
    // PrepareUpdate returns before collecting obstacles when there is no agent, which would leave
    // the previous update's obstacle list in place.
    if (m_ActiveAgentCount == 0)
        m_ActiveObstacleCount = 0;
    // Without a bound mesh there are no queries to move agents with. Looking at query 0 suffices,
    // as the job queries exist all together or not at all.
    if (!m_Query || !NavCrowdJobs::GetQuery(0))
        return;
    NavCrowdJobs::Run(*this, timeStep);
}

// ---------------------------------------------------------------------------------------------
// The agent steps.

struct NavCrowdSteps
{
    // Two kinds of index occur in the steps. A list index is a position in m_ActiveAgents and
    // selects snapshot rows, grid ids and neighbour entries; a slot selects m_Agents, m_Animations
    // and m_Filters. Using one for the other silently reads a different agent.
    NavCrowd& c;
    const float dt;

    NavCrowdAgent& AgentAt(int listIndex) const { return c.m_Agents[c.m_ActiveAgents[listIndex]]; }
    bool OnLink(int slot) const { return c.m_Animations[slot].linkRef != 0; }
    const float* SnapPosition(int listIndex) const { return &c.m_Snapshot[listIndex * kSnapshotStride]; }
    const float* SnapVelocity(int listIndex) const { return &c.m_Snapshot[listIndex * kSnapshotStride + 3]; }
    const float* SnapDesired(int listIndex) const { return &c.m_Snapshot[listIndex * kSnapshotStride + 6]; }

    // Must run on the calling thread between two job groups, when no job is writing agents. The
    // copy before the avoidance step carries the desired velocities that the steering step has
    // just computed.
    void TakeSnapshot() const
    {
        for (int i = 0; i < c.m_ActiveAgentCount; ++i)
        {
            const NavCrowdAgent& a = AgentAt(i);
            float* s = &c.m_Snapshot[i * kSnapshotStride];
            Copy(s, a.position);
            Copy(s + 3, a.velocity);
            Copy(s + 6, a.desiredVelocity);
        }
    }

    // Collects what the agent could touch within two seconds, ordered by the time to contact, and
    // keeps the eight most urgent.
    void FindNeighbours(int listIndex, NavCrowdAgent& agent) const
    {
        const NavSweptBox box = ComputeSweptBounds(agent.position, agent.velocity, agent.params.radius);
        // The scan starts from the side that matches the direction of motion. This matters because
        // at most 64 ids come back and because the scan order ranks entries with equal keys.
        const int flags = (agent.velocity[0] < 0 ? NavProximityGrid::kScanReverseX : 0) | (agent.velocity[2] < 0 ? NavProximityGrid::kScanReverseZ : 0);
        uint16_t ids[64];
        const int count = c.m_Grid ? c.m_Grid->Query(box, ids, 64, flags) : 0;
        NavCrowdNeighbour found[64];
        int n = 0;
        for (int k = 0; k < count; ++k)
        {
            const int id = ids[k];
            const float* pos;
            const float* vel;
            float radius, height;
            if (id < c.m_ActiveAgentCount)
            {
                if (id == listIndex)
                    continue;
                // Live data of other agents can be read here although jobs run in parallel: this
                // phase writes neighbours, boundaries and corridors, but no position, velocity or
                // parameter.
                const NavCrowdAgent& other = AgentAt(id);
                // Less important agents are left out, so the more important one of a pair does not
                // react and the other does all the yielding.
                if (ComparePriority(agent.params.priority, other.params.priority) < 0)
                    continue;
                pos = other.position;
                vel = other.velocity;
                radius = other.params.radius;
                height = other.params.height;
            }
            else
            {
                const int o = id - c.m_ActiveAgentCount;
                if (o >= c.m_ActiveObstacleCount)
                    continue;
                const NavCrowdObstacle& ob = c.m_Obstacles[c.m_ActiveObstacles[o]];
                pos = ob.position;
                vel = ob.velocity;
                radius = ob.radius;
                height = ob.height;
            }
            // Skips what stands clearly above or below. A 2 m agent at height 0 ignores one whose
            // feet are at 3, for example on the next floor.
            if (agent.position[1] + agent.params.height < pos[1] || pos[1] + height < agent.position[1])
                continue;
            const float dx = pos[0] - agent.position[0], dz = pos[2] - agent.position[2];
            const float dist = std::sqrt(dx * dx + dz * dz);
            const float gap = dist - radius - agent.params.radius;
            // Kept when the circles touch or overlap, whichever way the two are moving, so
            // contacts sort first.
            float key = 0;
            if (gap > 0.00001f)
            {
                const float rvx = agent.velocity[0] - vel[0], rvz = agent.velocity[2] - vel[2];
                // The gap divided by the closing speed along the line between the centres. Centres
                // 5 apart with radii of 0.5 leave a gap of 4; at 2 m/s straight towards a standing
                // neighbour that is 4 * 5 / (2 * 5) = 2 seconds, just accepted.
                const float t = gap * dist / (rvx * dx + rvz * dz);
                // A pair moving apart gives a negative time and one keeping its distance an
                // infinite one. Written as a negation so that NaN is dropped as well.
                if (!(t >= 0 && t <= 2))
                    continue;
                key = t;
            }
            found[n].index = id;
            found[n].key = key;
            n++;
        }
        // Stable, so equal keys keep the scan order and every chunking gives the same list.
        std::stable_sort(found, found + n, [](const NavCrowdNeighbour& a, const NavCrowdNeighbour& b) { return a.key < b.key; });
        agent.neighbourCount = std::min(n, NavCrowdAgent::kMaxNeighbours);
        for (int i = 0; i < agent.neighbourCount; ++i)
            agent.neighbours[i] = found[i];
    }

    // Handles the chunk in two passes. The corners read in the second are those FinalizeAgents
    // left at the end of the previous update.
    void UpdateNeighboursAndBoundaries(int start, int count, NavMeshPathQuery* q) const
    {
        for (int i = start; i < start + count; ++i)
        {
            NavCrowdAgent& a = AgentAt(i);
            // Agents on a link, or without the separation flag, get an empty list. That also takes
            // them out of separation and of correcting their own overlaps later on.
            if (!OnLink(c.m_ActiveAgents[i]) && (a.params.updateFlags & NAV_CROWD_SEPARATION))
                FindNeighbours(i, a);
            else
                a.neighbourCount = 0;
        }
        for (int i = start; i < start + count; ++i)
        {
            const int slot = c.m_ActiveAgents[i];
            NavCrowdAgent& a = AgentAt(i);
            if (OnLink(slot) || !(a.params.updateFlags & NAV_CROWD_SEPARATION))
                continue;
            const int pc = a.corridor.GetPathCount();
            // No walls are needed when the path begins and ends in the same polygon, or when the
            // next corner is already the end or an off-mesh link.
            if (pc == 0 || a.corridor.GetPath()[0] == a.corridor.GetPath()[pc - 1] ||
                (a.cornerCount > 0 && (a.cornerFlags[0] & (NAV_CORNER_END | NAV_CORNER_OFFMESH))))
            {
                a.boundary.Reset();
                continue;
            }
            // The walls matter as far as the agent can get in two seconds, plus its radius.
            const float range = a.params.radius + 2.0f * Len(a.velocity);
            // The walls are collected again only after the agent has moved a quarter of the range
            // away from where they were gathered. With radius 0.5 and speed 3.5 the range is 7.5
            // and the refresh comes after 1.875.
            if (DistSq2D(a.boundary.GetCenter(), a.position) >= (range / 4) * (range / 4))
                a.boundary.Update(a.corridor.GetPath()[0], a.position, range, q, &c.m_Filters[slot]);
        }
    }

    // Tests the stretch of path directly ahead against the filter and checks that the link into
    // its last polygon still exists. It can turn a valid corridor invalid but not the other way
    // round.
    void CheckPathValidity(NavCrowdAgent& a, const NavMeshPathQuery* q, const NavQueryFilter* filter) const
    {
        if (!a.corridor.IsValid())
            return;
        const int pc = a.corridor.GetPathCount();
        const NavPolyRef* path = a.corridor.GetPath();
        // The polygon up to which the path is tested: that of the next corner if known, else the
        // second of the path, else the only one. Changes farther along are noticed once the agent
        // gets closer.
        NavPolyRef check = 0;
        if (a.cornerCount > 0 && a.cornerPolys[0])
            check = a.cornerPolys[0];
        else if (pc > 1)
            check = path[1];
        else if (pc > 0)
            check = path[0];
        if (!check)
            return;
        bool valid = true;
        for (int i = 0; i < pc; ++i)
        {
            if (!q->PassFilter(path[i], filter))
            {
                valid = false;
                break;
            }
            if (path[i] == check)
            {
                // The first polygon of the path is entered through no link, so there is nothing to
                // test for it. The main query serves only to reach the mesh.
                valid = i == 0 || c.m_Query->GetMesh()->IsRuntimeLinkAttached(path[i - 1], check);
                break;
            }
        }
        a.corridor.SetValid(valid);
    }

    // Straightens the path of walking agents by ray casts, then tests the paths as they are
    // afterwards. The corners found go to local arrays; those stored in the agent are left for
    // FinalizeAgents to renew.
    void UpdateCorners(int start, int count, NavMeshPathQuery* q) const
    {
        for (int i = start; i < start + count; ++i)
        {
            const int slot = c.m_ActiveAgents[i];
            NavCrowdAgent& a = AgentAt(i);
            if (a.state != NAV_AGENT_WALKING)
                continue;
            const NavQueryFilter* filter = &c.m_Filters[slot];
            float pts[3 * 3];
            uint8_t flags[3];
            NavPolyRef polys[3];
            int n = 0;
            const NavStatus st = a.corridor.GetCorners(pts, flags, polys, &n, 3, q);
            if (n == 0)
                continue;
            const float* pos = a.corridor.GetPosition();
            // A single corner means no turn lies ahead. If GetCorners reports a partial result,
            // the corridor is marked invalid, otherwise the path is cut straight towards the
            // corner.
            if (n == 1)
            {
                if (NavStatusDetail(st, NAV_PARTIAL_RESULT))
                    a.corridor.SetValid(false);
                else if (DistSq2D(&pts[0], pos) >= 0.0001f)
                    a.corridor.ShortcutByRaycast(&pts[0], q, filter);
                continue;
            }
            // A second corner within 1 cm of the agent gives the ray no usable direction.
            if (DistSq2D(&pts[3], pos) < 0.0001f)
                continue;
            float t = 0, normal[3], c02 = 0, c01 = 0, c12 = 0, h;
            uint32_t block = 0;
            const NavPolyRef first = a.corridor.GetPath()[0];
            q->RaycastCost(first, pos, &pts[3], filter, &t, normal, &block, &c02, &h);
            // t is 1 only if the ray reached the second corner; with a wall in between the first
            // corner is needed.
            if (t != 1.0f)
                continue;
            q->RaycastCost(first, pos, &pts[0], filter, &t, normal, &block, &c01, &h);
            q->RaycastCost(polys[0], &pts[0], &pts[3], filter, &t, normal, &block, &c12, &h);
            // Skips the first corner only if the direct way is really cheaper, because crossing an
            // expensive area can cost more than walking round it. With legs of 3 and 4 and a
            // direct way of 5 at equal cost, 5 < 7 takes the shortcut; if the direct way costs
            // double, 10 does not.
            if (c02 < c01 + c12)
                a.corridor.ShortcutByRaycast(&pts[3], q, filter);
        }
        for (int i = start; i < start + count; ++i)
            CheckPathValidity(AgentAt(i), q, &c.m_Filters[c.m_ActiveAgents[i]]);
    }

    // Runs on the calling thread because the agents share the set of busy links. When several
    // reach a free link in the same update, the first in the active list gets it and the others
    // wait.
    void TriggerOffMeshLinks() const
    {
        for (int i = 0; i < c.m_ActiveAgentCount; ++i)
        {
            const int slot = c.m_ActiveAgents[i];
            NavCrowdAgent& a = c.m_Agents[slot];
            NavOffMeshAnimation& anim = c.m_Animations[slot];
            if (anim.linkRef)
                continue;
            const int last = a.cornerCount - 1;
            // An agent of radius 0.5 starts the link from within 1.125 of its entry, and the
            // animation covers the remaining way.
            const float reach = 2.25f * a.params.radius;
            if (a.cornerCount > 0 && (a.cornerFlags[last] & NAV_CORNER_OFFMESH) && DistSq2D(a.position, &a.cornerPoints[last * 3]) < reach * reach)
            {
                // Set before the link is tried, so an agent that finds it busy or cannot enter it
                // stands still in this state; the steering step gives it speed 0.
                a.state = NAV_AGENT_WAITING_AT_LINK;
                const NavPolyRef link = a.cornerPolys[last];
                if (c.IsOffMeshLinkBusy(link))
                    continue;
                if (!a.corridor.EnterOffMeshLink(link, anim.linkStart, anim.linkEnd, c.m_Query))
                {
                    a.corridor.SetValid(false);
                    continue;
                }
                c.MarkOffMeshLinkBusy(link);
                // The agent is usually some way off the link's start; the animation leads it there
                // from this point without a jump.
                Copy(anim.initialPos, a.position);
                anim.linkRef = link;
                anim.progress = 0;
                // Horizontal length, which is 0 for a link that goes straight up or down.
                anim.length = std::sqrt(DistSq2D(anim.linkStart, anim.linkEnd));
                a.state = NAV_AGENT_ON_LINK;
                // FinalizeAgents skips agents on a link, so corners and neighbours from before the
                // link would otherwise stay in use by the following steps.
                a.cornerCount = 0;
                a.neighbourCount = 0;
            }
            else if (a.state == NAV_AGENT_WAITING_AT_LINK)
            {
                // The entry is out of reach or no longer the last corner, for instance after a new
                // path.
                a.state = NAV_AGENT_WALKING;
            }
        }
    }

    // Horizontal distance to the end of the path, or cap when the end is not in sight. A result
    // below cap therefore means that the end is both visible and nearer than cap.
    float DistanceToPathEnd(const NavCrowdAgent& a, float cap) const
    {
        const float* end;
        if (a.cornerCount == 0)
            end = a.corridor.GetTarget();
        else if (a.cornerFlags[a.cornerCount - 1] & NAV_CORNER_END)
            end = &a.cornerPoints[(a.cornerCount - 1) * 3];
        else
            return cap;
        return std::min(cap, std::sqrt(DistSq2D(a.position, end)));
    }

    // Turns the next corner into a wanted velocity, slows it down near the end of the path and
    // then adds the push of close neighbours.
    void ComputeDesiredVelocities(int start, int count) const
    {
        for (int i = start; i < start + count; ++i)
        {
            const int slot = c.m_ActiveAgents[i];
            NavCrowdAgent& a = c.m_Agents[slot];
            a.braking = 0;
            // The zeroed velocity also goes into the second snapshot, where other agents read it
            // as this agent's intention.
            if (a.state == NAV_AGENT_IDLE || OnLink(slot) || a.state == NAV_AGENT_ON_LINK)
            {
                a.desiredSpeed = 0;
                Set(a.desiredVelocity, 0, 0, 0);
                continue;
            }
            float dir[3] = {0, 0, 0};
            if (a.state == NAV_AGENT_WALKING)
            {
                const float* towards = nullptr;
                // Without corners, the corridor's target is the next best point to head for.
                if (a.cornerCount > 0)
                    towards = &a.cornerPoints[0];
                else if (a.corridor.GetPathCount() >= 1)
                    towards = a.corridor.GetTarget();
                if (towards)
                {
                    const float dx = towards[0] - a.position[0], dz = towards[2] - a.position[2];
                    const float len = std::sqrt(dx * dx + dz * dz);
                    // An agent exactly on the point keeps a zero direction; dividing would give
                    // NaN.
                    if (len > 0)
                        Set(dir, dx / len, 0, dz / len);
                }
            }
            a.desiredSpeed = (a.stopped || a.state == NAV_AGENT_WAITING_AT_LINK) ? 0.0f : a.params.maxSpeed;

            if (a.params.updateFlags & NAV_CROWD_BRAKING)
            {
                const float r2 = 2.0f * a.params.radius;
                const float d = DistanceToPathEnd(a, r2);
                const float speed = Len(a.velocity);
                const float step = speed * dt;
                // The end is reached within this step, so the agent is put on it. The second half
                // covers fast agents: d is capped at r2 and cannot see an end farther away, so
                // when one step is longer than r2 the distance is measured again with the step as
                // cap.
                if ((d < step + 0.0001f && d < r2) || (r2 < step && DistanceToPathEnd(a, step) < step))
                {
                    a.desiredSpeed = 0;
                    a.corridor.CollapseToTarget();
                    // Position and velocity change here while other chunks are still steering,
                    // which is why the separation below reads the snapshot.
                    Copy(a.position, a.corridor.GetPosition());
                    Set(a.velocity, 0, 0, 0);
                    a.boundary.Reset();
                    a.braking = 1;
                }
                else if (d < r2 && d * a.params.maxSpeed < r2 * speed)
                {
                    // One step of the constant deceleration v² / (2d) that would stop the agent
                    // exactly at the end. Speed 2, d 0.5 and a step of 0.02 give 2 - 0.08 = 1.92.
                    // The first case has already taken every d up to one step, so d is not 0 and
                    // at most half the speed is lost.
                    a.desiredSpeed = speed - speed * speed * dt / (2.0f * d);
                    a.boundary.Reset();
                    a.braking = 1;
                }
            }
            Set(a.desiredVelocity, dir[0] * a.desiredSpeed, 0, dir[2] * a.desiredSpeed);

            if (a.neighbourCount > 0)
            {
                const float sepDist = 2.5f * a.params.radius;
                const float* own = SnapPosition(i);
                float sum[3] = {0, 0, 0};
                float n = 0;
                for (int k = 0; k < a.neighbourCount; ++k)
                {
                    const int id = a.neighbours[k].index;
                    // Obstacles do not push here; they are handled by avoidance and collision.
                    if (id >= c.m_ActiveAgentCount)
                        continue;
                    const float* other = SnapPosition(id);
                    const float diff[3] = {own[0] - other[0], 0, own[2] - other[2]};
                    const float dsq = diff[0] * diff[0] + diff[2] * diff[2];
                    // Out of range, or so close that the difference gives no dependable direction;
                    // ResolveCollisions deals with the latter.
                    if (dsq < 0.00001f || dsq > sepDist * sepDist)
                        continue;
                    const float dd = std::sqrt(dsq);
                    // Falls from 1 at no distance to 0 at sepDist, slowly at first: 0.75 halfway.
                    const float w = 1.0f - (dd / sepDist) * (dd / sepDist);
                    const float factor = SeparationFactor(ComparePriority(a.params.priority, AgentAt(id).params.priority));
                    Mad(sum, sum, diff, factor * 0.7f * w / dd);
                    n += 1;
                }
                if (n > 0.0001f)
                {
                    // The average push, so a dense group does not push harder just by its number.
                    Mad(a.desiredVelocity, a.desiredVelocity, sum, 1.0f / n);
                    const float lsq = LenSq(a.desiredVelocity);
                    // Scaling by s² / L² leaves a length of s² / L, which is below the wanted
                    // speed s: with s = 3 and L = 4 it is 2.25, so a strong push also slows the
                    // agent. With s = 0 nothing remains, and standing agents are not pushed along.
                    if (lsq > a.desiredSpeed * a.desiredSpeed)
                        Scale(a.desiredVelocity, a.desiredVelocity, a.desiredSpeed * a.desiredSpeed / lsq);
                }
            }
        }
    }

    void ComputeAvoidanceVelocities(int start, int count) const
    {
        // One per chunk on the job's own stack, so nothing is shared between jobs; Reset empties
        // it for each agent.
        NavAvoidanceQuery query;
        for (int i = start; i < start + count; ++i)
        {
            const int slot = c.m_ActiveAgents[i];
            NavCrowdAgent& a = c.m_Agents[slot];
            if (OnLink(slot))
                continue;
            if (!(a.params.updateFlags & NAV_CROWD_SEPARATION))
            {
                // Without avoidance the wanted velocity is what IntegrateAgents works towards.
                Copy(a.newVelocity, a.desiredVelocity);
                continue;
            }
            query.Reset();
            for (int k = 0; k < a.neighbourCount; ++k)
            {
                const int id = a.neighbours[k].index;
                if (id < c.m_ActiveAgentCount)
                {
                    const NavCrowdAgent& other = AgentAt(id);
                    // Other agents come from the snapshot, because another job may already be
                    // integrating them. Radius and priority are read live, since no step changes
                    // them.
                    query.AddCircleObstacle(SnapPosition(id), other.params.radius,
                                            AvoidanceWeight(ComparePriority(a.params.priority, other.params.priority)), SnapVelocity(id),
                                            SnapDesired(id));
                }
                else
                {
                    const NavCrowdObstacle& ob = c.m_Obstacles[c.m_ActiveObstacles[id - c.m_ActiveAgentCount]];
                    // An obstacle does not yield, so the agent takes the full weight, and the
                    // obstacle's present velocity also stands for its intended one.
                    query.AddCircleObstacle(ob.position, ob.radius, 1.0f, ob.velocity, ob.velocity);
                }
            }
            for (int k = 0; k < a.boundary.GetSegmentCount(); ++k)
            {
                const float* s = &a.boundary.GetSegment(k).points[0];
                const float* e = &a.boundary.GetSegment(k).points[3];
                const float* p = a.position;
                // The sign tells on which side of the wall the agent is. Walls seen from behind
                // are left out, otherwise they would hold it back from the wrong side.
                if ((e[0] - p[0]) * (s[2] - p[2]) - (s[0] - p[0]) * (e[2] - p[2]) >= 0)
                    query.AddSegmentObstacle(s, e);
            }
            // An index outside the sets falls back to set 0 instead of reading beyond the array.
            const int type = a.params.avoidanceType < NavCrowd::kAvoidanceSetCount ? a.params.avoidanceType : 0;
            query.SampleAdaptive(a.position, a.params.radius, a.desiredSpeed, a.velocity, a.desiredVelocity, a.newVelocity,
                                 c.m_AvoidanceParams[type]);
        }
    }

    void IntegrateAgents(int start, int count) const
    {
        for (int i = start; i < start + count; ++i)
        {
            const int slot = c.m_ActiveAgents[i];
            NavCrowdAgent& a = c.m_Agents[slot];
            if (OnLink(slot))
                continue;
            // The position advances with the velocity from before this step; the change made below
            // takes effect in the next update.
            Mad(a.position, a.position, a.velocity, dt);
            const float maxDelta = a.params.maxAcceleration * dt;
            if (a.braking)
            {
                // Slowing down while braking is not limited by the acceleration, so the agent does
                // not overshoot the end. Only speeding up is limited.
                if (LenSq(a.desiredVelocity) <= LenSq(a.velocity))
                {
                    Copy(a.velocity, a.desiredVelocity);
                }
                else
                {
                    float dv[3];
                    Sub(dv, a.desiredVelocity, a.velocity);
                    const float len = Len(dv);
                    if (len > maxDelta)
                        Scale(dv, dv, maxDelta / len);
                    Add(a.velocity, a.velocity, dv);
                }
                // Braking ignores the avoidance result, so both stored velocities are brought in
                // line with the one really used.
                Copy(a.desiredVelocity, a.velocity);
                Copy(a.newVelocity, a.velocity);
            }
            else
            {
                float dv[3];
                Sub(dv, a.newVelocity, a.velocity);
                const float len = Len(dv);
                // Limits the change per step: 8 m/s² and 0.02 s allow 0.16 m/s. len is above 0
                // whenever the division is made.
                if (len > maxDelta)
                    Scale(dv, dv, maxDelta / len);
                Add(a.velocity, a.velocity, dv);
            }
        }
    }

    // Separates overlapping circles in four passes. Each pass first computes all displacements
    // from the same positions and applies them afterwards, so the result does not depend on the
    // order of the agents. The neighbour lists are still those from the start of the update.
    void ResolveCollisions() const
    {
        for (int pass = 0; pass < 4; ++pass)
        {
            for (int i = 0; i < c.m_ActiveAgentCount; ++i)
            {
                const int slot = c.m_ActiveAgents[i];
                NavCrowdAgent& a = c.m_Agents[slot];
                if (OnLink(slot))
                    continue;
                Set(a.displacement, 0, 0, 0);
                float w = 0;
                for (int k = 0; k < a.neighbourCount; ++k)
                {
                    const int id = a.neighbours[k].index;
                    const float* pos;
                    float radius;
                    int otherSlot;
                    int rel;
                    if (id < c.m_ActiveAgentCount)
                    {
                        otherSlot = c.m_ActiveAgents[id];
                        const NavCrowdAgent& other = c.m_Agents[otherSlot];
                        pos = other.position;
                        radius = other.params.radius;
                        rel = ComparePriority(a.params.priority, other.params.priority);
                    }
                    else
                    {
                        const NavCrowdObstacle& ob = c.m_Obstacles[c.m_ActiveObstacles[id - c.m_ActiveAgentCount]];
                        pos = ob.position;
                        radius = ob.radius;
                        // Obstacles have no slot of their own: the agent counts as the larger.
                        otherSlot = -1;
                        rel = ComparePriority(a.params.priority, kObstaclePriority);
                    }
                    float diff[3] = {a.position[0] - pos[0], 0, a.position[2] - pos[2]};
                    const float dsq = diff[0] * diff[0] + diff[2] * diff[2];
                    const float rs = a.params.radius + radius;
                    if (dsq > rs * rs)
                        continue;
                    const float d = std::sqrt(dsq);
                    float pen;
                    // Two centres in the same place give no direction to push in. The agents
                    // sidestep at right angles to their wanted velocity, and the slot comparison
                    // sends the two to opposite turns so that they do not move off together.
                    if (d < 0.0001f)
                    {
                        pen = 0.01f;
                        if (slot > otherSlot)
                            Set(diff, -a.desiredVelocity[2], 0, a.desiredVelocity[0]);
                        else
                            Set(diff, a.desiredVelocity[2], 0, -a.desiredVelocity[0]);
                    }
                    else
                    {
                        // Dividing by d turns diff into a unit direction. With radii of 0.5, d =
                        // 0.8 and equal priority, each moves 0.5 * 0.2 * 0.7 = 0.07, so one pass
                        // closes 70 percent of the overlap without overshooting and four leave
                        // under one percent.
                        pen = CollisionShare(rel) * (rs - d) * 0.7f / d;
                    }
                    Mad(a.displacement, a.displacement, diff, pen);
                    w += 1;
                }
                // Averaged over the contacts, so an agent in a crowd is not thrown out by the sum
                // of many pushes.
                if (w > 0.0001f)
                    Scale(a.displacement, a.displacement, 1.0f / w);
            }
            for (int i = 0; i < c.m_ActiveAgentCount; ++i)
            {
                const int slot = c.m_ActiveAgents[i];
                if (!OnLink(slot))
                    Add(c.m_Agents[slot].position, c.m_Agents[slot].position, c.m_Agents[slot].displacement);
            }
        }
    }

    void AnimateOffMeshLinks() const
    {
        for (int i = 0; i < c.m_ActiveAgentCount; ++i)
        {
            const int slot = c.m_ActiveAgents[i];
            NavCrowdAgent& a = c.m_Agents[slot];
            NavOffMeshAnimation& anim = c.m_Animations[slot];
            // A stopped agent pauses in the middle of its link. Without the automatic flag the
            // agent is left alone here and stays on the link until EndOffMeshTraversal is called.
            if (a.stopped || anim.linkRef == 0 || !(a.params.updateFlags & NAV_CROWD_AUTO_TRAVERSE))
                continue;
            // A link whose ends share x and z has nothing to cross: it ends at once at its end.
            if (!(anim.length > 0))
            {
                c.EndOffMeshTraversal(slot);
                Set(a.velocity, 0, 0, 0);
                continue;
            }
            // Progress is horizontal distance and advances at twice the maximum speed: 0.14 per
            // step for 3.5 m/s and 0.02 s.
            anim.progress += 2.0f * a.params.maxSpeed * dt;
            if (anim.progress > anim.length)
                c.EndOffMeshTraversal(slot);
            // The first part of the progress leads from where the agent stood to the link's start,
            // the rest along the link. For length 3 and radius 0.5 it is min(0.45, 1.125) = 0.45,
            // leaving 2.55. At most 15 percent of the length is used, so the divisor length - ta
            // stays positive.
            const float ta = std::min(0.15f * anim.length, 2.25f * a.params.radius);
            float dir[3];
            if (anim.progress < ta)
            {
                Sub(dir, anim.linkStart, anim.initialPos);
                Mad(a.position, anim.initialPos, dir, anim.progress / ta);
            }
            else
            {
                Sub(dir, anim.linkEnd, anim.linkStart);
                Mad(a.position, anim.linkStart, dir, (anim.progress - ta) / (anim.length - ta));
            }
            const float len = Len2D(dir);
            // The velocity follows the present part of the way horizontally; a part without
            // horizontal extent gives zero instead of a division by 0.
            if (len > 0)
                Set(a.velocity, dir[0] / len * a.params.maxSpeed, 0, dir[2] / len * a.params.maxSpeed);
            else
                Set(a.velocity, 0, 0, 0);
        }
    }

    // Brings the freely moved positions back onto the mesh. The corridor has to move first, since
    // the position is then taken from it and the corners are searched from there.
    void FinalizeAgents(int start, int count, NavMeshPathQuery* q) const
    {
        for (int i = start; i < start + count; ++i)
        {
            const int slot = c.m_ActiveAgents[i];
            NavCrowdAgent& a = c.m_Agents[slot];
            if (OnLink(slot))
            {
                // On a link the end of the path is not in sight, and the corner list was emptied
                // when the link was entered.
                a.remainingDistance = kInfinity;
                continue;
            }
            a.corridor.MovePosition(a.position, q, &c.m_Filters[slot]);
            // Whatever the steps did to the position, the agent ends up where its corridor could
            // follow, for example at a wall instead of behind it.
            Copy(a.position, a.corridor.GetPosition());
            // These corners steer the next update: its boundaries, path tests, links and wanted
            // velocities all start from them.
            a.corridor.GetCorners(a.cornerPoints, a.cornerFlags, a.cornerPolys, &a.cornerCount, NavCrowdAgent::kMaxCorners, q);
            a.remainingDistance = c.ComputeRemainingDistance(a, a.cornerPoints, a.cornerFlags, a.cornerCount);
        }
    }
};

namespace
{
uint32_t NeighboursJob(void* data)
{
    // The pointer itself carries the chunk number; it is not the address of anything.
    const int k = static_cast<int>(reinterpret_cast<intptr_t>(data));
    NavCrowdSteps steps{*g_Jobs.crowd, g_Jobs.timeStep};
    steps.UpdateNeighboursAndBoundaries(g_Jobs.chunkStart[k], g_Jobs.chunkSize[k], g_Jobs.queries[k]);
    // After the boundaries, which use the first polygon of the path before the shortcuts here may
    // change it.
    steps.UpdateCorners(g_Jobs.chunkStart[k], g_Jobs.chunkSize[k], g_Jobs.queries[k]);
    return 0;
}
uint32_t SteeringJob(void* data)
{
    const int k = static_cast<int>(reinterpret_cast<intptr_t>(data));
    NavCrowdSteps steps{*g_Jobs.crowd, g_Jobs.timeStep};
    steps.ComputeDesiredVelocities(g_Jobs.chunkStart[k], g_Jobs.chunkSize[k]);
    return 0;
}
uint32_t AvoidanceJob(void* data)
{
    const int k = static_cast<int>(reinterpret_cast<intptr_t>(data));
    NavCrowdSteps steps{*g_Jobs.crowd, g_Jobs.timeStep};
    steps.ComputeAvoidanceVelocities(g_Jobs.chunkStart[k], g_Jobs.chunkSize[k]);
    // Moves agents while other chunks may still be computing avoidance, which works only because
    // they read positions and velocities of others from the snapshot.
    steps.IntegrateAgents(g_Jobs.chunkStart[k], g_Jobs.chunkSize[k]);
    return 0;
}
uint32_t FinalizeJob(void* data)
{
    const int k = static_cast<int>(reinterpret_cast<intptr_t>(data));
    NavCrowdSteps steps{*g_Jobs.crowd, g_Jobs.timeStep};
    steps.FinalizeAgents(g_Jobs.chunkStart[k], g_Jobs.chunkSize[k], g_Jobs.queries[k]);
    return 0;
}

// Runs the function once for each chunk and returns when all are done, which the following step
// depends on.
void RunGroup(JobScheduler* scheduler, int jobCount, JobFunction function)
{
    const int group = scheduler->BeginGroup(jobCount);
    // Without a group the chunks run here one after another; the update becomes slower but not
    // different.
    if (group < 0)
    {
        for (int k = 0; k < jobCount; ++k)
            function(reinterpret_cast<void*>(static_cast<intptr_t>(k)));
        return;
    }
    // A job the scheduler refuses is run at once on this thread, so no chunk is left out.
    for (int k = 0; k < jobCount; ++k)
        if (!scheduler->SubmitJob(group, function, reinterpret_cast<void*>(static_cast<intptr_t>(k)), nullptr))
            function(reinterpret_cast<void*>(static_cast<intptr_t>(k)));
    scheduler->WaitForGroup(group);
}
} // namespace

void NavCrowdJobs::Run(NavCrowd& crowd, float timeStep)
{
    const int active = crowd.m_ActiveAgentCount;
    // The buffer only grows. If it cannot, the agents skip their steps in this update and the old
    // buffer stays owned by the crowd, because m_Snapshot is replaced only after success.
    if (crowd.m_SnapshotCapacity < active)
    {
        float* snapshot = static_cast<float*>(NavRealloc(crowd.m_Snapshot, sizeof(float) * kSnapshotStride * active));
        if (!snapshot)
            return;
        crowd.m_Snapshot = snapshot;
        crowd.m_SnapshotCapacity = active;
    }
    g_Jobs.crowd = &crowd;
    g_Jobs.timeStep = timeStep;

    JobScheduler* scheduler = GetJobScheduler();
    const int workers = scheduler ? scheduler->GetWorkerCount() : 0;
    // A forced count is held to one job per agent, but stays at least 1 when no agent is active,
    // since SplitAgents divides by it.
    int jobCount = g_Jobs.forcedJobCount > 0 ? std::min(g_Jobs.forcedJobCount, std::max(1, active)) : ChooseJobCount(active, workers);
    if (!scheduler && jobCount > 1 && g_Jobs.forcedJobCount == 0)
        jobCount = 1;
    SplitAgents(active, jobCount, g_Jobs.chunkSize);
    // Chunks follow one another without gaps, so each active agent belongs to exactly one.
    for (int k = 0, start = 0; k < jobCount; ++k)
    {
        g_Jobs.chunkStart[k] = start;
        start += g_Jobs.chunkSize[k];
    }

    NavCrowdSteps steps{crowd, timeStep};
    if (jobCount == 1 || !scheduler)
    {
        // Chunks run one after another on this thread (a forced count without workers too).
        for (int k = 0; k < jobCount; ++k)
            NeighboursJob(reinterpret_cast<void*>(static_cast<intptr_t>(k)));
        // Comes after the corner pass, which may have shortened corridors, and before steering, so
        // that agents entering a link get no wanted velocity.
        steps.TriggerOffMeshLinks();
        steps.TakeSnapshot();
        for (int k = 0; k < jobCount; ++k)
            SteeringJob(reinterpret_cast<void*>(static_cast<intptr_t>(k)));
        // Taken again because steering has set new wanted velocities and may have put braking
        // agents on their target. Avoidance has to see both.
        steps.TakeSnapshot();
        for (int k = 0; k < jobCount; ++k)
            AvoidanceJob(reinterpret_cast<void*>(static_cast<intptr_t>(k)));
        steps.ResolveCollisions();
        // After the collisions, which leave agents on a link alone. An agent whose link ends here
        // is already put back onto the mesh by FinalizeJob in the same update.
        steps.AnimateOffMeshLinks();
        for (int k = 0; k < jobCount; ++k)
            FinalizeJob(reinterpret_cast<void*>(static_cast<intptr_t>(k)));
    }
    else
    {
        // Same order as above. Each group is finished before the next step starts, so the steps
        // between groups can change shared state without locks.
        RunGroup(scheduler, jobCount, &NeighboursJob);
        steps.TriggerOffMeshLinks();
        steps.TakeSnapshot();
        RunGroup(scheduler, jobCount, &SteeringJob);
        steps.TakeSnapshot();
        RunGroup(scheduler, jobCount, &AvoidanceJob);
        steps.ResolveCollisions();
        steps.AnimateOffMeshLinks();
        RunGroup(scheduler, jobCount, &FinalizeJob);
    }
    // The crowd belongs to the caller and may be destroyed after this, so no pointer to it is
    // kept.
    g_Jobs.crowd = nullptr;
}
