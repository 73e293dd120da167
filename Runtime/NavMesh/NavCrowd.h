// The crowd: every navigation agent of the loaded mesh in a slot of a growing array, with its
// path corridor, local boundary and steering state, plus moving obstacles that agents avoid,
// move requests served through one path queue, and NavCrowd::Update, which advances all of it
// by one step (partly on the job workers). Handles are slot indices, -1 none; operations
// ignore, or answer false to, handles outside the slots or of free slots. Every operation runs
// on the main thread and none may overlap an update. Agent records move when the arrays double,
// so a record from GetAgent is valid only until the next call that can add agents.
#pragma once

#include "Runtime/NavMesh/NavAvoidance.h"
#include "Runtime/NavMesh/NavLocalBoundary.h"
#include "Runtime/NavMesh/NavPathCorridor.h"

// What the crowd update reports to: two enable flags (the second, timers, is read) and hooks
// that take an integer label. The crowd calls StartTimer and StopTimer around its timed phases.
class NavContext
{
public:
    virtual ~NavContext() = default;
    virtual void ResetLog(int) {}
    virtual void Log(int) {}
    virtual void ResetTimers(int) {}
    virtual void StartTimer(int) {}
    virtual void StopTimer(int) {}
    virtual int GetAccumulatedTime(int) const { return -1; }

    bool logEnabled = true;
    bool timersEnabled = true;
};

// Timer labels of the crowd update.
inline constexpr int NAV_TIMER_PROXIMITY_GRID = 4;
inline constexpr int NAV_TIMER_PATH_REQUESTS = 6;

struct NavCrowdAgentParams
{
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    int priority = 49;          // larger is more important
    uint8_t updateFlags = 0;
    uint8_t avoidanceType = 0;  // index of the avoidance set, 0..4
    uint32_t areaMask = 0xFFFFFFFFu;
};

// updateFlags bits.
inline constexpr uint8_t NAV_CROWD_SEPARATION = 1;      // neighbours, walls, separation, avoidance, collisions
inline constexpr uint8_t NAV_CROWD_AUTO_TRAVERSE = 2;   // off-mesh links animated by the crowd
inline constexpr uint8_t NAV_CROWD_BRAKING = 4;         // arrival braking

enum NavCrowdAgentState : uint8_t
{
    NAV_AGENT_IDLE = 0,
    NAV_AGENT_WALKING = 1,
    NAV_AGENT_ON_LINK = 2,
    NAV_AGENT_WAITING_AT_LINK = 3,
};

struct NavCrowdNeighbour
{
    int index;   // below activeAgentCount an active agent, else obstacle index - activeAgentCount
    float key;   // time to contact in seconds, 0 when touching
};

struct NavCrowdAgent
{
    static constexpr int kMaxNeighbours = 8;
    static constexpr int kMaxCorners = 4;

    NavPathCorridor corridor;
    NavLocalBoundary boundary;
    NavCrowdAgentParams params;
    NavCrowdNeighbour neighbours[kMaxNeighbours];
    int neighbourCount;         // links the free list while the slot is free
    NavPolyRef cornerPolys[kMaxCorners];
    float cornerPoints[kMaxCorners * 3];
    uint8_t cornerFlags[kMaxCorners];
    int cornerCount;
    float position[3];
    float displacement[3];
    float desiredVelocity[3];
    float velocity[3];
    float newVelocity[3];
    float remainingDistance;    // -1 not computed, +infinity end not in sight
    float topologyTimer;
    float desiredSpeed;
    uint8_t state;
    uint8_t active;
    uint8_t stopped;
    uint8_t braking;
    uint8_t moveRequested;

    bool IsPathStale() const { return corridor.IsPathStale(); }
};

struct NavCrowdObstacle
{
    float position[3];
    float velocity[3];
    float radius;
    float height;
};

enum NavMoveRequestState : uint8_t
{
    NAV_REQUEST_FAILED = 0,
    NAV_REQUEST_DONE = 1,
    NAV_REQUEST_WANTS_PATH = 2,
    NAV_REQUEST_WAITING_FOR_QUEUE = 3,
    NAV_REQUEST_ADJUST = 4,
};

struct NavMoveRequest
{
    static constexpr int kMaxTempPath = 32;
    uint8_t requestState;
    int agentIndex;
    NavPolyRef targetRef;
    float targetPos[3];
    uint32_t queueId;
    NavPolyRef adjustRef;
    float adjustPos[3];
    NavPolyRef tempPath[kMaxTempPath];
    int tempPathCount;
};

struct NavOffMeshAnimation
{
    float initialPos[3];
    float linkStart[3];
    float linkEnd[3];
    NavPolyRef linkRef;  // 0: no traversal
    float progress;
    float length;
};

// The off-mesh links being traversed.
class NavRefSet
{
public:
    NavRefSet() = default;
    ~NavRefSet() { NavFree(m_Refs); }
    NavRefSet(const NavRefSet&) = delete;
    NavRefSet& operator=(const NavRefSet&) = delete;
    void Reset(int n);
    void Add(NavPolyRef ref);
    bool Contains(NavPolyRef ref) const;
    void Remove(NavPolyRef ref);
    int GetCount() const { return m_Count; }

private:
    NavPolyRef* m_Refs = nullptr;
    int m_Capacity = 0;
    int m_Count = 0;
};

class NavCrowd
{
public:
    static constexpr int kAvoidanceSetCount = 5;
    static constexpr int kMaxPathResult = 256;

    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool Init(int agentCapacity, int pathQueueIterations);
    void Purge();
    // Binds the crowd to a mesh, dropping queued searches; false when a query cannot be made.
    bool SetTileMesh(const NavTileMesh* tileMesh, float extentsScale);
    void SetHeightQuery(const NavHeightQuery* heightQuery);

    // Index 0..4; other indices are refused (false / the defaults).
    bool SetAvoidanceParams(int index, const NavAvoidanceParams& params);
    NavAvoidanceParams GetAvoidanceParams(int index) const;

    // Null for a handle that names no active agent.
    NavCrowdAgent* GetAgent(int handle);
    const NavCrowdAgent* GetAgent(int handle) const;
    const NavQueryFilter* GetFilter(int handle) const;

    bool AddAgent(int& handle, const float* position, const NavCrowdAgentParams& params);
    void RemoveAgent(int& handle);
    void UpdateAgentParameters(int handle, const NavCrowdAgentParams& params);
    void SetAgentAreaCosts(int handle, const float* costs, int count);
    void SetAgentPosition(int handle, const float* position);
    bool RequestMoveTarget(int handle, NavPolyRef polyRef, const float* position);
    bool AdjustMoveTarget(int handle, NavPolyRef polyRef, const float* position);
    void StopAgent(int handle);
    void ResumeAgent(int handle);
    bool RelocateAgent(int handle);
    void ResetAgentMove(int handle);
    float GetRemainingDistance(int handle) const;

    bool AddObstacle(int& handle);
    void RemoveObstacle(int& handle);
    void SetObstaclePosition(int handle, const float* position);
    void SetObstacleVelocity(int handle, const float* velocity);
    void SetObstacleSize(int handle, float radius, float height);
    const NavCrowdObstacle* GetObstacle(int handle) const;

    void Update(float timeStep, NavContext* context);

    bool IsOffMeshLinkBusy(NavPolyRef ref) const { return m_BusyLinks.Contains(ref); }
    void MarkOffMeshLinkBusy(NavPolyRef ref) { m_BusyLinks.Add(ref); }
    void EndOffMeshTraversal(int slot);

    int GetAgentCapacity() const { return m_AgentCapacity; }
    int GetObstacleCapacity() const { return m_ObstacleCapacity; }
    int GetObstacleCount() const { return m_ObstacleCount; }
    int GetMoveRequestCount() const { return m_MoveRequestCount; }
    const NavMoveRequest* GetMoveRequests() const { return m_MoveRequests; }
    int GetActiveAgentCount() const { return m_ActiveAgentCount; }
    const int* GetActiveAgents() const { return m_ActiveAgents; }
    const NavOffMeshAnimation* GetAnimation(int handle) const;
    NavOffMeshAnimation* GetAnimation(int handle);
    const float* GetQueryExtents() const { return m_QueryExtents; }
    NavMeshPathQuery* GetQuery() { return m_Query; }
    const NavMeshPathQuery* GetQuery() const { return m_Query; }
    NavPathQueue& GetPathQueue() { return m_PathQueue; }
    const NavProximityGrid* GetGrid() const { return m_Grid; }

private:
    friend struct NavCrowdJobs;
    friend struct NavCrowdSteps;

    bool IsAgentHandle(int handle) const { return handle >= 0 && handle < m_AgentCapacity && m_Agents[handle].active; }
    bool IsObstacleHandle(int handle) const { return handle >= 0 && handle < m_ObstacleCapacity && (m_ObstacleUsed[handle] & 1); }
    bool GrowAgents(int n);
    bool GrowObstacles(int n);
    void ResizeProximityGrid();
    void InvalidateAgentPath(int handle);
    NavMoveRequest* FindOrAppendRequest(int handle, uint8_t newState);
    float ComputeRemainingDistance(const NavCrowdAgent& agent, const float* corners, const uint8_t* flags, int count) const;

    void PrepareUpdate(float timeStep, NavContext* context);
    void CollectActiveAgents();
    void CollectActiveObstacles();
    void CollectBusyOffMeshLinks();
    void UpdateMoveRequests();
    void UpdateTopologyOptimization(float timeStep);
    void UpdateProximityGrid();

    int m_AgentCapacity = 0;
    int m_FreeAgent = 0;
    int m_PathQueueIterations = 0;
    NavCrowdAgent* m_Agents = nullptr;
    NavOffMeshAnimation* m_Animations = nullptr;
    NavQueryFilter* m_Filters = nullptr;
    NavPathQueue m_PathQueue;
    NavAvoidanceParams m_AvoidanceParams[kAvoidanceSetCount];
    NavProximityGrid* m_Grid = nullptr;
    NavPolyRef* m_PathResult = nullptr;
    NavRefSet m_BusyLinks;
    int* m_ActiveAgents = nullptr;
    int* m_ActiveObstacles = nullptr;
    int m_ActiveAgentCount = 0;
    int m_ActiveObstacleCount = 0;
    int m_ObstacleCapacity = 0;
    int m_ObstacleCount = 0;
    uint8_t* m_ObstacleUsed = nullptr;
    NavCrowdObstacle* m_Obstacles = nullptr;
    float m_QueryExtents[3] = {0, 0, 0};
    NavMoveRequest* m_MoveRequests = nullptr;
    int m_MoveRequestCount = 0;
    NavMeshPathQuery* m_Query = nullptr;
    // Positions and velocities of the active agents as they were before the steering and the
    // avoidance steps, read for other agents so that no job reads what another job writes.
    float* m_Snapshot = nullptr;
    int m_SnapshotCapacity = 0;
};

// The crowd update's job side: the 16 job path queries (without a search pool) shared by all
// crowds, and test seams.
struct NavCrowdJobs
{
    static constexpr int kMaxJobs = 16;
    static constexpr int kMinAgentsPerJob = 50;

    // False when one cannot be made (none are kept then).
    static bool CreateQueries(const NavTileMesh* tileMesh);
    static void FreeQueries();
    static void SetHeightQuery(const NavHeightQuery* heightQuery);
    static NavMeshPathQuery* GetQuery(int k);

    static int ChooseJobCount(int activeCount, int workerCount);
    // Chunk k takes remaining / (jobCount - k) agents: smaller chunks first.
    static void SplitAgents(int activeCount, int jobCount, int* sizes);
    // Forces the job count of the next updates (0: chosen as usual).
    static void SetJobCountForTests(int jobCount);

    static void Run(NavCrowd& crowd, float timeStep);
};
