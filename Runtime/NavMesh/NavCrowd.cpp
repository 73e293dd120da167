/*
 * Keeps the agents and obstacles of a crowd in plain arrays and carries out the calls that add,
 * steer, relocate and remove them. A handle is a slot index: free agent slots form a linked list,
 * while obstacle slots are found by their used flag. Init sets up the storage and SetTileMesh the
 * mesh queries, and agents can be added only after both. Target calls do not search for a path;
 * they record one request per agent and set its state. Growing moves the arrays, so pointers from
 * the getters last only until the next growth.
 */
#include "Runtime/NavMesh/NavCrowd.h"

#include "Runtime/Math/FloatConversion.h"
#include "Runtime/NavMesh/NavVector.h"

#include <cstring>
#include <limits>
#include <new>

using namespace navvec;

namespace
{
// Grows a block of `count` records to n, moving the old records; new entries are left raw.
template <typename T>
bool GrowArray(T*& array, int count, int n)
{
    // The records are moved as raw bytes and the old block is freed without running destructors,
    // so T must tolerate being moved in memory. If the allocation fails, the old array stays as it
    // was.
    T* fresh = static_cast<T*>(NavAlloc(sizeof(T) * static_cast<size_t>(n)));
    if (!fresh)
        return false;
    if (array && count > 0)
        std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(array), sizeof(T) * static_cast<size_t>(count));
    NavFree(array);
    array = fresh;
    return true;
}
} // namespace

void NavRefSet::Reset(int n)
{
    m_Count = 0;
    if (n > m_Capacity)
    {
        // If the allocation fails, the old block and capacity stay in use; the set is empty either
        // way.
        NavPolyRef* refs = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * n));
        if (refs)
        {
            NavFree(m_Refs);
            m_Refs = refs;
            m_Capacity = n;
        }
    }
}

void NavRefSet::Add(NavPolyRef ref)
{
    // A full set drops the reference silently, so a caller that must know has to ask Contains
    // afterwards.
    if (m_Count >= m_Capacity || Contains(ref))
        return;
    m_Refs[m_Count++] = ref;
}

bool NavRefSet::Contains(NavPolyRef ref) const
{
    if (!m_Refs)
        return false;
    for (int i = 0; i < m_Count; ++i)
        if (m_Refs[i] == ref)
            return true;
    return false;
}

void NavRefSet::Remove(NavPolyRef ref)
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Refs[i] == ref)
        {
            // The last entry fills the gap, so the order of the set is not kept.
            m_Refs[i] = m_Refs[--m_Count];
            return;
        }
}

NavCrowd::NavCrowd() = default;

NavCrowd::~NavCrowd()
{
    // Purge leaves the path queue alone, because Init calls it too; the queue is therefore emptied
    // separately here.
    Purge();
    m_PathQueue.Purge();
}

bool NavCrowd::Init(int agentCapacity, int pathQueueIterations)
{
    // Starting from nothing matters: GrowAgents reports failure unless the capacity really rises.
    // Purge also drops the mesh query, so SetTileMesh has to follow each Init.
    Purge();
    m_PathQueueIterations = pathQueueIterations;
    for (NavAvoidanceParams& p : m_AvoidanceParams)
        p = NavAvoidanceParams();
    if (agentCapacity < 1)
        agentCapacity = 1;
    if (!GrowAgents(agentCapacity) || !GrowObstacles(agentCapacity))
        return false;
    m_PathResult = static_cast<NavPolyRef*>(NavRealloc(m_PathResult, sizeof(NavPolyRef) * kMaxPathResult));
    return m_PathResult != nullptr;
}

void NavCrowd::Purge()
{
    // The corridors were constructed in place in raw memory, so their destructors are called by
    // hand, for free slots as well, before the block goes.
    for (int i = 0; i < m_AgentCapacity; ++i)
        m_Agents[i].corridor.~NavPathCorridor();
    NavFree(m_Agents);
    NavFree(m_Animations);
    NavFree(m_Filters);
    NavFree(m_PathResult);
    NavFree(m_MoveRequests);
    NavFree(m_ActiveAgents);
    NavFree(m_ActiveObstacles);
    NavFree(m_ObstacleUsed);
    NavFree(m_Obstacles);
    NavFree(m_Snapshot);
    NavFreeProximityGrid(m_Grid);
    NavFreePathQuery(m_Query);
    NavCrowdJobs::FreeQueries();
    // Cleared pointers and zero counts let the object be purged again or filled anew by Init.
    m_Agents = nullptr;
    m_Animations = nullptr;
    m_Filters = nullptr;
    m_PathResult = nullptr;
    m_MoveRequests = nullptr;
    m_ActiveAgents = nullptr;
    m_ActiveObstacles = nullptr;
    m_ObstacleUsed = nullptr;
    m_Obstacles = nullptr;
    m_Snapshot = nullptr;
    m_Grid = nullptr;
    m_Query = nullptr;
    m_AgentCapacity = m_FreeAgent = 0;
    m_ActiveAgentCount = m_ActiveObstacleCount = 0;
    m_ObstacleCapacity = m_ObstacleCount = 0;
    m_MoveRequestCount = 0;
    m_SnapshotCapacity = 0;
}

// Adds agent slots up to n. It returns false if n is not larger than the present capacity, and it
// expects the free list to be used up, since the list is restarted at the first new slot.
bool NavCrowd::GrowAgents(int n)
{
    if (n <= m_AgentCapacity)
        return false;
    const int old = m_AgentCapacity;
    // The capacity is raised only once the five arrays have grown. After a failure part of them
    // may be larger than recorded, but the old capacity still holds for each.
    if (!GrowArray(m_Agents, old, n) || !GrowArray(m_MoveRequests, m_MoveRequestCount, n) || !GrowArray(m_Filters, old, n) ||
        !GrowArray(m_Animations, old, n) || !GrowArray(m_ActiveAgents, m_ActiveAgentCount, n))
        return false;
    for (int i = old; i < n; ++i)
    {
        new (&m_Filters[i]) NavQueryFilter();
        std::memset(static_cast<void*>(&m_Agents[i]), 0, sizeof(NavCrowdAgent));
        new (&m_Agents[i].corridor) NavPathCorridor();
        new (&m_Agents[i].boundary) NavLocalBoundary();
        m_Agents[i].params = NavCrowdAgentParams();
        m_Agents[i].active = 0;
        std::memset(&m_Animations[i], 0, sizeof(NavOffMeshAnimation));
        // In a free slot neighbourCount holds the index of the next free one. Growing from 4 to 8
        // links 4 to 5, 5 to 6, 6 to 7 and 7 to 8; 8 equals the capacity and so marks the end.
        m_Agents[i].neighbourCount = i + 1;
    }
    m_AgentCapacity = n;
    m_FreeAgent = old;
    ResizeProximityGrid();
    return true;
}

// Unlike GrowAgents, this reports success when there is already enough room.
bool NavCrowd::GrowObstacles(int n)
{
    if (m_ObstacleCapacity >= n)
        return true;
    const int old = m_ObstacleCapacity;
    if (!GrowArray(m_ObstacleUsed, old, n) || !GrowArray(m_Obstacles, old, n) || !GrowArray(m_ActiveObstacles, m_ActiveObstacleCount, n))
        return false;
    std::memset(m_ObstacleUsed + old, 0, static_cast<size_t>(n - old));
    std::memset(m_Obstacles + old, 0, sizeof(NavCrowdObstacle) * static_cast<size_t>(n - old));
    m_ObstacleCapacity = n;
    ResizeProximityGrid();
    return true;
}

void NavCrowd::ResizeProximityGrid()
{
    // The new grid is made ready before the old one is freed, so a failure leaves the crowd with
    // its former grid. With 16 agent and 16 obstacle slots, Init is given 128.
    NavProximityGrid* grid = NavAllocProximityGrid();
    if (grid && grid->Init(4 * (m_AgentCapacity + m_ObstacleCapacity)))
    {
        NavFreeProximityGrid(m_Grid);
        m_Grid = grid;
    }
    else
    {
        NavFreeProximityGrid(grid);
    }
}

// Points the path queue, the crowd's own query and the job queries at the mesh. The scale s sizes
// the box in which AddAgent and RelocateAgent look for a polygon: at 1 its extents are 2, 1.5 and
// 2.
bool NavCrowd::SetTileMesh(const NavTileMesh* tileMesh, float s)
{
    if (!tileMesh)
        return false;
    if (!m_PathQueue.Init(kMaxPathResult, 4096, tileMesh))
        return false;
    NavFreePathQuery(m_Query);
    m_Query = NavAllocPathQuery(tileMesh, 512);
    if (!m_Query)
        return false;
    if (!NavCrowdJobs::CreateQueries(tileMesh))
        return false;
    Set(m_QueryExtents, 2.0f * s, 1.5f * s, 2.0f * s);
    return true;
}

// Hands the pointer to the queries that exist now and keeps no copy, so after SetTileMesh has
// created new queries it must be called again.
void NavCrowd::SetHeightQuery(const NavHeightQuery* heightQuery)
{
    if (m_Query)
        m_Query->SetHeightQuery(heightQuery);
    NavCrowdJobs::SetHeightQuery(heightQuery);
    if (m_PathQueue.GetQuery())
        m_PathQueue.GetQuery()->SetHeightQuery(heightQuery);
}

bool NavCrowd::SetAvoidanceParams(int index, const NavAvoidanceParams& params)
{
    if (index < 0 || index >= kAvoidanceSetCount)
        return false;
    m_AvoidanceParams[index] = params;
    return true;
}

NavAvoidanceParams NavCrowd::GetAvoidanceParams(int index) const
{
    if (index < 0 || index >= kAvoidanceSetCount)
        return NavAvoidanceParams();
    return m_AvoidanceParams[index];
}

NavCrowdAgent* NavCrowd::GetAgent(int handle) { return IsAgentHandle(handle) ? &m_Agents[handle] : nullptr; }
const NavCrowdAgent* NavCrowd::GetAgent(int handle) const { return IsAgentHandle(handle) ? &m_Agents[handle] : nullptr; }
const NavQueryFilter* NavCrowd::GetFilter(int handle) const { return IsAgentHandle(handle) ? &m_Filters[handle] : nullptr; }
const NavOffMeshAnimation* NavCrowd::GetAnimation(int handle) const { return IsAgentHandle(handle) ? &m_Animations[handle] : nullptr; }
NavOffMeshAnimation* NavCrowd::GetAnimation(int handle) { return IsAgentHandle(handle) ? &m_Animations[handle] : nullptr; }

bool NavCrowd::AddAgent(int& handle, const float* position, const NavCrowdAgentParams& params)
{
    handle = -1;
    if (!m_Query)
        return false;
    // The list is empty once its head reaches the capacity. Growth has to come before the
    // reference to the agent is taken, because it moves the array.
    if (m_FreeAgent >= m_AgentCapacity && !GrowAgents(m_AgentCapacity > 0 ? 2 * m_AgentCapacity : 1))
        return false;
    const int slot = m_FreeAgent;
    NavCrowdAgent& agent = m_Agents[slot];
    // The link is read before neighbourCount goes back to its ordinary meaning below.
    m_FreeAgent = agent.neighbourCount;

    NavQueryFilter filter;
    filter.includeMask = params.areaMask;
    NavPolyRef ref = 0;
    float nearest[3];
    m_Query->FindNearestPoly(position, m_QueryExtents, &filter, &ref, nearest);
    if (!ref || !m_Query->GetMesh() || !agent.corridor.Init(m_Query->GetMesh(), kMaxPathResult))
    {
        // No polygon nearby or no corridor memory: the slot returns to the head of the list and
        // the handle stays -1.
        agent.neighbourCount = m_FreeAgent;
        m_FreeAgent = slot;
        return false;
    }
    handle = slot;
    // The whole filter is replaced, so area costs set for an earlier agent in this slot do not
    // carry over.
    m_Filters[slot] = filter;
    agent.corridor.Reset(ref, nearest);
    agent.boundary.Reset();
    agent.params = params;
    // The filter already holds the mask; only the parameters are copied here.
    agent.neighbourCount = 0;
    agent.cornerCount = 0;
    Set(agent.displacement, 0, 0, 0);
    Set(agent.desiredVelocity, 0, 0, 0);
    Set(agent.velocity, 0, 0, 0);
    Set(agent.newVelocity, 0, 0, 0);
    Copy(agent.position, nearest);
    // A negative value means the distance is not known, and GetRemainingDistance then works it out
    // itself.
    agent.remainingDistance = -1.0f;
    agent.topologyTimer = 0;
    agent.desiredSpeed = 0;
    agent.state = NAV_AGENT_IDLE;
    agent.active = 1;
    agent.stopped = agent.braking = agent.moveRequested = 0;
    std::memset(&m_Animations[slot], 0, sizeof(NavOffMeshAnimation));
    return true;
}

void NavCrowd::RemoveAgent(int& handle)
{
    if (!IsAgentHandle(handle))
    {
        handle = -1;
        return;
    }
    // Has to come first, while the animation still names the link; otherwise the link would stay
    // marked as busy.
    EndOffMeshTraversal(handle);
    NavCrowdAgent& agent = m_Agents[handle];
    agent.active = 0;
    agent.corridor.Release();
    // The freed slot becomes the head of the list and is the next to be handed out, so an old copy
    // of the handle may then refer to a different agent.
    agent.neighbourCount = m_FreeAgent;
    m_FreeAgent = handle;
    handle = -1;
}

void NavCrowd::UpdateAgentParameters(int handle, const NavCrowdAgentParams& params)
{
    if (!IsAgentHandle(handle))
        return;
    m_Agents[handle].params = params;
    // A different mask can forbid areas the present path crosses, so the path is marked stale.
    // Other parameters leave it in place.
    if (params.areaMask != m_Filters[handle].includeMask)
    {
        m_Filters[handle].includeMask = params.areaMask;
        InvalidateAgentPath(handle);
    }
}

// Expects a valid handle, as it does no check of its own.
void NavCrowd::InvalidateAgentPath(int handle)
{
    NavCrowdAgent& agent = m_Agents[handle];
    // An agent without corners whose corridor is one polygon and not partial has no route to
    // renew.
    if (agent.cornerCount > 0 || agent.corridor.GetPathCount() > 1 || agent.corridor.IsPartial())
        agent.corridor.SetStale(true);
    if (agent.moveRequested)
        for (int i = 0; i < m_MoveRequestCount; ++i)
            if (m_MoveRequests[i].agentIndex == handle)
            {
                // A search still in the queue was started with the old filter, so its result must
                // not pass as current. An agent has at most one request, hence the break.
                m_PathQueue.MarkStale(m_MoveRequests[i].queueId);
                break;
            }
}

void NavCrowd::SetAgentAreaCosts(int handle, const float* costs, int count)
{
    if (!IsAgentHandle(handle) || count < 1)
        return;
    // Costs beyond the given count keep their values and extra ones are ignored. The present path
    // is not marked stale.
    const int n = count < NAV_AREA_COUNT ? count : NAV_AREA_COUNT;
    for (int i = 0; i < n; ++i)
        m_Filters[handle].areaCost[i] = costs[i];
}

void NavCrowd::SetAgentPosition(int handle, const float* position)
{
    if (!IsAgentHandle(handle))
        return;
    NavCrowdAgent& agent = m_Agents[handle];
    Copy(agent.position, position);
    agent.remainingDistance = -1.0f;
    // A moving agent keeps its corridor; only its position is overwritten here.
    if (agent.state != NAV_AGENT_IDLE)
        return;
    // For an idle agent the corridor first moves over the mesh towards the position and is then
    // cut down to the polygon it ended on. The agent takes the corridor's point, which may differ
    // from the one asked for.
    agent.corridor.MovePosition(position, m_Query, &m_Filters[handle]);
    agent.corridor.Reset(agent.corridor.GetFirstPoly(), agent.corridor.GetPosition());
    Copy(agent.position, agent.corridor.GetPosition());
    agent.cornerCount = 0;
}

// Returns the agent's request, or appends a cleared one. newState applies only to a new entry: an
// existing one keeps its state, which lets AdjustMoveTarget add a target to a pending request
// without restarting it. Null means the array, sized like the agents, is full.
NavMoveRequest* NavCrowd::FindOrAppendRequest(int handle, uint8_t newState)
{
    for (int i = 0; i < m_MoveRequestCount; ++i)
        if (m_MoveRequests[i].agentIndex == handle)
            return &m_MoveRequests[i];
    if (m_MoveRequestCount >= m_AgentCapacity)
        return nullptr;
    NavMoveRequest* req = &m_MoveRequests[m_MoveRequestCount++];
    std::memset(req, 0, sizeof(NavMoveRequest));
    req->agentIndex = handle;
    req->requestState = newState;
    return req;
}

bool NavCrowd::RequestMoveTarget(int handle, NavPolyRef polyRef, const float* position)
{
    if (!IsAgentHandle(handle))
        return false;
    NavMoveRequest* req = FindOrAppendRequest(handle, NAV_REQUEST_WANTS_PATH);
    if (!req)
        return false;
    req->targetRef = polyRef;
    Copy(req->targetPos, position);
    req->queueId = 0;
    // Set again because a reused request may be in a later state; with queueId at 0 it no longer
    // refers to the search for the former target.
    req->requestState = NAV_REQUEST_WANTS_PATH;
    req->tempPath[0] = polyRef;
    req->tempPathCount = 1;
    NavCrowdAgent& agent = m_Agents[handle];
    // An agent on a link keeps that state until EndOffMeshTraversal switches it to walking.
    if (agent.state != NAV_AGENT_ON_LINK)
        agent.state = NAV_AGENT_WALKING;
    agent.moveRequested = 1;
    return true;
}

bool NavCrowd::AdjustMoveTarget(int handle, NavPolyRef polyRef, const float* position)
{
    if (!IsAgentHandle(handle))
        return false;
    NavMoveRequest* req = FindOrAppendRequest(handle, NAV_REQUEST_ADJUST);
    if (!req)
        return false;
    // The new target is stored beside the requested one, which stays untouched.
    req->adjustRef = polyRef;
    Copy(req->adjustPos, position);
    NavCrowdAgent& agent = m_Agents[handle];
    if (agent.state != NAV_AGENT_ON_LINK)
        agent.state = NAV_AGENT_WALKING;
    agent.moveRequested = 1;
    return true;
}

void NavCrowd::StopAgent(int handle)
{
    // Only the flag changes; path and request remain, so ResumeAgent can carry on with them.
    if (IsAgentHandle(handle))
        m_Agents[handle].stopped = 1;
}

void NavCrowd::ResumeAgent(int handle)
{
    if (IsAgentHandle(handle))
        m_Agents[handle].stopped = 0;
}

void NavCrowd::EndOffMeshTraversal(int slot)
{
    NavOffMeshAnimation& anim = m_Animations[slot];
    // A linkRef of 0 means no traversal is running, so callers need not check first.
    if (anim.linkRef == 0)
        return;
    m_BusyLinks.Remove(anim.linkRef);
    anim.linkRef = 0;
    m_Agents[slot].state = NAV_AGENT_WALKING;
    // Breaking off a traversal puts the agent at the far end of the link rather than leaving it in
    // between.
    Copy(m_Agents[slot].position, anim.linkEnd);
}

void NavCrowd::ResetAgentMove(int handle)
{
    if (!IsAgentHandle(handle))
        return;
    // Goes first because it may change both position and state: the corridor below is reset at the
    // new position, and the idle state must have the last word.
    EndOffMeshTraversal(handle);
    NavCrowdAgent& agent = m_Agents[handle];
    agent.cornerCount = 0;
    agent.moveRequested = 0;
    agent.corridor.Reset(agent.corridor.GetFirstPoly(), agent.position);
    agent.state = NAV_AGENT_IDLE;
    agent.remainingDistance = -1.0f;
    Set(agent.desiredVelocity, 0, 0, 0);
}

bool NavCrowd::RelocateAgent(int handle)
{
    if (!IsAgentHandle(handle) || !m_Query)
        return false;
    NavCrowdAgent& agent = m_Agents[handle];
    NavPolyRef ref = 0;
    float point[3];
    m_Query->FindNearestPoly(agent.corridor.GetPosition(), m_QueryExtents, &m_Filters[handle], &ref, point);
    if (!ref)
    {
        ResetAgentMove(handle);
        agent.corridor.SetValid(false);
        agent.cornerCount = 0;
        return false;
    }
    Copy(agent.position, point);
    agent.corridor.Reset(ref, point);
    agent.corridor.SetStale(true);
    agent.corridor.SetPartial(true);
    if (agent.cornerCount == 0)
        return true;

    agent.cornerCount = 1;
    const int kMaxPolys = 32;
    NavPolyRef polys[kMaxPolys];
    int polyCount = 0;
    float t = 0, normal[3];
    m_Query->Raycast(ref, point, &agent.cornerPoints[0], &m_Filters[handle], &t, nullptr, normal, polys, &polyCount, kMaxPolys);
    if (polyCount > 0)
    {
        float hit[3], dir[3];
        Sub(dir, &agent.cornerPoints[0], point);
        // The clamp stops a ray that meets no wall at the corner instead of beyond it. From x 0 to
        // a corner at x 10, a t of 0.3 gives 3, and a t above 1 gives 10.
        Mad(hit, point, dir, t < 1.0f ? t : 1.0f);
        agent.corridor.SetPath(hit, polys, polyCount, true);
        Copy(&agent.cornerPoints[0], hit);
        agent.cornerPolys[0] = polys[polyCount - 1];
    }
    else
    {
        Copy(&agent.cornerPoints[0], point);
        agent.cornerPolys[0] = ref;
    }
    // The single corner is now the end of the path, which also lets ComputeRemainingDistance
    // return a finite length.
    agent.cornerFlags[0] = NAV_CORNER_END;
    return true;
}

float NavCrowd::ComputeRemainingDistance(const NavCrowdAgent& agent, const float* corners, const uint8_t* flags, int count) const
{
    if (count > 0)
    {
        // Corners that stop short of the end leave an unknown remainder, so the distance is
        // infinite. Otherwise the legs are added: from the origin over (3,0,0) to an end at
        // (3,0,4) it is 3 + 4 = 7.
        if (!(flags[count - 1] & NAV_CORNER_END))
            return kInfinity;
        float sum = Dist(agent.position, &corners[0]);
        for (int i = 1; i < count; ++i)
            sum += Dist(&corners[(i - 1) * 3], &corners[i * 3]);
        return sum;
    }
    // Within a single polygon the straight line to the target is the way itself.
    if (agent.corridor.GetPathCount() == 1)
        return Dist(agent.position, agent.corridor.GetTarget());
    return kInfinity;
}

float NavCrowd::GetRemainingDistance(int handle) const
{
    if (!IsAgentHandle(handle))
        return kInfinity;
    const NavCrowdAgent& agent = m_Agents[handle];
    // A stored value wins. Otherwise the corners are looked up afresh on each call and the result
    // is not kept; during a link traversal the answer is infinite.
    if (agent.remainingDistance >= 0)
        return agent.remainingDistance;
    if (m_Animations[handle].linkRef != 0)
        return kInfinity;
    float points[NavCrowdAgent::kMaxCorners * 3];
    uint8_t flags[NavCrowdAgent::kMaxCorners];
    NavPolyRef polys[NavCrowdAgent::kMaxCorners];
    int count = 0;
    if (m_Query)
        agent.corridor.GetCorners(points, flags, polys, &count, NavCrowdAgent::kMaxCorners, m_Query);
    return ComputeRemainingDistance(agent, points, flags, count);
}

bool NavCrowd::AddObstacle(int& handle)
{
    handle = -1;
    int slot = -1;
    // Fewer obstacles than slots means a free one exists, and the lowest is taken. When full, the
    // capacity doubles and the first new slot is used: growing from 8 to 16 yields slot 8.
    if (m_ObstacleCount < m_ObstacleCapacity)
    {
        for (int i = 0; i < m_ObstacleCapacity; ++i)
            if (!(m_ObstacleUsed[i] & 1))
            {
                slot = i;
                break;
            }
    }
    else
    {
        const int old = m_ObstacleCapacity;
        if (!GrowObstacles(old > 0 ? 2 * old : 1))
            return false;
        slot = old;
    }
    if (slot < 0)
        return false;
    m_ObstacleUsed[slot] = 1;
    // A reused slot starts with zero size, position and velocity until the setters are called.
    std::memset(&m_Obstacles[slot], 0, sizeof(NavCrowdObstacle));
    m_ObstacleCount++;
    handle = slot;
    return true;
}

void NavCrowd::RemoveObstacle(int& handle)
{
    // The count falls only for a valid handle, so removing twice through the same variable, which
    // is -1 after the first call, changes nothing.
    if (IsObstacleHandle(handle))
    {
        m_ObstacleUsed[handle] = 0;
        m_ObstacleCount--;
    }
    handle = -1;
}

void NavCrowd::SetObstaclePosition(int handle, const float* position)
{
    if (IsObstacleHandle(handle))
        Copy(m_Obstacles[handle].position, position);
}

void NavCrowd::SetObstacleVelocity(int handle, const float* velocity)
{
    if (IsObstacleHandle(handle))
        Copy(m_Obstacles[handle].velocity, velocity);
}

void NavCrowd::SetObstacleSize(int handle, float radius, float height)
{
    if (!IsObstacleHandle(handle))
        return;
    m_Obstacles[handle].radius = radius;
    m_Obstacles[handle].height = height;
}

const NavCrowdObstacle* NavCrowd::GetObstacle(int handle) const { return IsObstacleHandle(handle) ? &m_Obstacles[handle] : nullptr; }
