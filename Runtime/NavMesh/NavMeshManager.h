// The navigation module's frame step and the one place that ties the engine's navigation
// components to the runtime: the lists of live agents, obstacles and off-mesh links, the crowd
// (present exactly while the scene's NavMesh is loaded), the obstacle carver and the profiling
// context of crowd updates. The scene's NavMeshSettings hands the NavMesh in when it awakes; the
// player loop calls the step once per frame, after mouse messages and before Update. Main
// thread only; the crowd update joins its workers before it returns.
#pragma once

#include "Runtime/NavMesh/NavCrowd.h"
#include "Runtime/Utilities/dynamic_array.h"

class NavMeshAgent;
class NavMeshObstacle;
class OffMeshLink;
class ObstacleCarver;

// The context passed to every crowd update: both flags on, hooks that do nothing.
class CrowdProfiler : public NavContext
{
};

class NavMeshManager
{
public:
    NavMeshManager();
    virtual ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // The per-frame step: carving, off-mesh link upkeep, then (when time advances) the crowd
    // and the agents' transforms.
    virtual void Update();

    // Registration appends and writes the array position into the index field; removal
    // swap-removes (the last entry takes the freed place and its index field is rewritten) and
    // sets the caller's field to -1.
    void RegisterAgent(NavMeshAgent& agent, int& index);
    void UnregisterAgent(int& index);
    void RegisterObstacle(NavMeshObstacle& obstacle, int& index);
    void UnregisterObstacle(int& index);
    void RegisterOffMeshLink(OffMeshLink& link, int& index);
    void UnregisterOffMeshLink(int& index);

    // Binds a loaded NavMesh (either may be null); a mesh without tiles or without a header
    // in tile 0, or one the crowd cannot bind, leaves the manager without a crowd.
    void LoadNavMesh(const NavTileMesh* tileMesh, const NavHeightQuery* heightQuery);
    void UnloadNavMesh();
    // Called by a NavMesh before it frees its tile mesh: unloads when the crowd runs on it.
    void ReleaseTileMesh(const NavTileMesh* tileMesh);

    NavMeshPathQuery* GetPathQuery() const;
    NavCrowd* GetCrowd() const { return m_Crowd; }
    ObstacleCarver* GetCarver() const { return m_Carver; }
    CrowdProfiler& GetProfiler() { return *m_Profiler; }

    const dynamic_array<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const dynamic_array<NavMeshObstacle*>& GetObstacles() const { return m_Obstacles; }
    const dynamic_array<OffMeshLink*>& GetLinks() const { return m_Links; }

    // The avoidance sets 1-4 made from set 0 at every load: (divisions, rings, depth).
    static constexpr uint8_t kAvoidancePresets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

private:
    void UpdateCarving();
    void InvalidateOffMeshLinks();
    void UpdateOffMeshLinks();
    void EnsureCarver();
    bool CreateCrowd(const NavTileMesh* tileMesh, const NavHeightQuery* heightQuery);
    void SetupAvoidancePresets();
    void ActivateAll();
    void DeactivateAll();

    dynamic_array<NavMeshAgent*> m_Agents;
    dynamic_array<NavMeshObstacle*> m_Obstacles;
    dynamic_array<OffMeshLink*> m_Links;
    ObstacleCarver* m_Carver = nullptr;
    NavCrowd* m_Crowd = nullptr;
    CrowdProfiler* m_Profiler = nullptr;
};

// The singleton: made and destroyed by NavMeshSettings' class callbacks. Creation installs
// UpdateNavMeshManager in the player loop's navigation hook, which stays installed.
void CreateNavMeshManager();
void DestroyNavMeshManager();
NavMeshManager* GetNavMeshManager();
void UpdateNavMeshManager();

// The module record: RegisterNavMeshClasses registers NavMeshLayers, NavMesh, NavMeshAgent,
// NavMeshSettings, OffMeshLink and NavMeshObstacle (skipping those the class list already
// registered); its initialise step does nothing. The player's class list registers only the
// layers and the settings, so the other four exist only where RegisterNavMeshClasses runs
// (the bundle builder, the tests).
void RegisterNavMeshClasses();
void RegisterNavMeshModule();
