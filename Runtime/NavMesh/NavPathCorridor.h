// The path an agent follows (NavPathCorridor): a polygon path from the agent's snapped position
// to its target, kept short and valid while the agent moves; and the crowd's one path queue
// (NavPathQueue), which runs at most one sliced search at a time on a fixed iteration budget
// per update. A corridor is used by one thread at a time with that thread's query; the queue
// only from the thread that prepares the crowd update.
#pragma once

#include "Runtime/NavMesh/NavMeshPathQuery.h"

// Merges of a visited list into a path; each returns the new count and never cuts the new
// polygons, only the old tail, when capacity runs out.
int MergeVisitedAtStart(NavPolyRef* path, int count, int max, const NavPolyRef* visited, int visitedCount);
int MergeVisitedAtEnd(NavPolyRef* path, int count, int max, const NavPolyRef* visited, int visitedCount);
int MergeShortcutAtStart(NavPolyRef* path, int count, int max, const NavPolyRef* visited, int visitedCount);

// Corner flags of the straight path used by the crowd.
inline constexpr uint8_t NAV_CORNER_END = NAV_STRAIGHTPATH_END;
inline constexpr uint8_t NAV_CORNER_OFFMESH = NAV_STRAIGHTPATH_OFFMESH;

class NavPathCorridor
{
public:
    static constexpr uint8_t kValid = 1;
    static constexpr uint8_t kPartial = 2;

    NavPathCorridor() = default;
    ~NavPathCorridor() { Release(); }
    NavPathCorridor(const NavPathCorridor&) = delete;
    NavPathCorridor& operator=(const NavPathCorridor&) = delete;

    bool Init(const NavTileMesh* tileMesh, int maxPath);
    void Release();
    void Reset(NavPolyRef ref, const float* pos);
    // Callers never pass more than the capacity.
    void SetPath(const float* target, const NavPolyRef* refs, int count, bool partial);
    void CollapseToTarget();
    void SetValid(bool valid) { m_Flags = valid ? (m_Flags | kValid) : (m_Flags & ~kValid); }
    void SetPartial(bool partial) { m_Flags = partial ? (m_Flags | kPartial) : (m_Flags & ~kPartial); }
    void SetStale(bool stale);
    void SetStamp(uint32_t stamp) { m_Stamp = stamp; }
    bool IsPathStale() const;

    NavStatus GetCorners(float* points, uint8_t* cornerFlags, NavPolyRef* polys, int* count, int maxCorners,
                         const NavMeshPathQuery* query) const;
    void ShortcutByRaycast(const float* next, const NavMeshPathQuery* query, const NavQueryFilter* filter);
    bool ShortcutBySearch(NavMeshPathQuery* query, const NavQueryFilter* filter);
    bool EnterOffMeshLink(NavPolyRef linkRef, float* startPos, float* endPos, const NavMeshPathQuery* query);
    void MovePosition(const float* pos, NavMeshPathQuery* query, const NavQueryFilter* filter);
    void MoveTarget(const float* pos, NavMeshPathQuery* query, const NavQueryFilter* filter);

    const float* GetPosition() const { return m_Position; }
    const float* GetTarget() const { return m_Target; }
    const NavPolyRef* GetPath() const { return m_Path; }
    NavPolyRef* GetPath() { return m_Path; }
    int GetPathCount() const { return m_PathCount; }
    int GetMaxPath() const { return m_MaxPath; }
    NavPolyRef GetFirstPoly() const { return m_PathCount ? m_Path[0] : 0; }
    NavPolyRef GetLastPoly() const { return m_PathCount ? m_Path[m_PathCount - 1] : 0; }
    uint8_t GetFlags() const { return m_Flags; }
    bool IsValid() const { return (m_Flags & kValid) != 0; }
    bool IsPartial() const { return (m_Flags & kPartial) != 0; }
    uint32_t GetStamp() const { return m_Stamp; }
    const NavTileMesh* GetTileMesh() const { return m_TileMesh; }

private:
    float m_Position[3] = {0, 0, 0};
    float m_Target[3] = {0, 0, 0};
    const NavTileMesh* m_TileMesh = nullptr;
    NavPolyRef* m_Path = nullptr;
    int m_PathCount = 0;
    int m_MaxPath = 0;
    uint8_t m_Flags = 0;
    uint32_t m_Stamp = 0;
};

class NavPathQueue
{
public:
    static constexpr int kSlotCount = 8;

    NavPathQueue() = default;
    ~NavPathQueue() { Purge(); }
    NavPathQueue(const NavPathQueue&) = delete;
    NavPathQueue& operator=(const NavPathQueue&) = delete;

    // Drops every pending request.
    bool Init(int maxPath, int maxSearchNodes, const NavTileMesh* tileMesh);
    void Purge();
    // The request id (never 0), or 0 when no slot is free.
    uint32_t Enqueue(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos, const NavQueryFilter* filter);
    void Update(int maxIterations);
    // NAV_FAILURE for an id no slot holds.
    NavStatus GetStatus(uint32_t id) const;
    NavStatus TakeResult(uint32_t id, NavPolyRef* outPath, int* outCount, uint32_t* outStamp, int maxOut);
    void MarkStale(uint32_t id);

    NavMeshPathQuery* GetQuery() { return m_Query; }
    uint32_t GetNextId() const { return m_NextId; }
    void SetNextIdForTests(uint32_t id) { m_NextId = id; }
    int GetUsedSlotCount() const;

private:
    struct Slot
    {
        uint32_t id = 0;
        float startPos[3] = {0, 0, 0};
        float endPos[3] = {0, 0, 0};
        NavPolyRef startRef = 0, endRef = 0;
        NavPolyRef* path = nullptr;
        int pathCount = 0;
        NavStatus status = 0;
        int keepAlive = 0;
        uint32_t stamp = 0;
        NavQueryFilter filter;
    };
    Slot m_Slots[kSlotCount];
    uint32_t m_NextId = 1;
    int m_MaxPath = 0;
    int m_Head = 0;
    NavMeshPathQuery* m_Query = nullptr;
    const NavTileMesh* m_TileMesh = nullptr;
};
