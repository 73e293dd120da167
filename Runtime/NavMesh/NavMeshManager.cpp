/*
 * Keeps the lists of live navigation components and drives them through loading, the frame step
 * and unloading. LoadNavMesh binds a crowd to the mesh, then tells the components, which join it
 * through the manager; UnloadNavMesh tells them first and deletes the crowd after. In between,
 * Update runs carving, link upkeep, the crowd and the agents in that order, so later steps see the
 * mesh as the earlier ones left it. The lists hold raw pointers, and each component stores its own
 * position, so entries must be removed before their component dies.
 */
#include "Runtime/NavMesh/NavMeshManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ClassCallbacksQuery.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/ObstacleCarver.h"

namespace
{
NavMeshManager* g_NavMeshManager = nullptr;

template <typename T>
void Append(dynamic_array<T*>& list, T& object, int& index)
{
    index = int(list.size());
    list.push_back(&object);
}

// Removes in constant time without keeping order. With [A, B, C] and index 0, C moves to slot 0,
// C's stored index becomes 0, the list shrinks to [C, B] and the caller's index ends as -1.
template <typename T>
void SwapRemove(dynamic_array<T*>& list, int& index)
{
    // An index of -1 or one past the end changes nothing in the list, so unregistering twice does
    // no harm.
    if (index < 0 || size_t(index) >= list.size())
    {
        index = -1;
        return;
    }
    const size_t last = list.size() - 1;
    if (size_t(index) != last)
    {
        list[size_t(index)] = list[last];
        list[size_t(index)]->ManagerIndex() = index;
    }
    list.pop_back();
    index = -1;
}
} // namespace

NavMeshManager::NavMeshManager()
    : m_Agents(kMemDynamicArray), m_Obstacles(kMemDynamicArray), m_Links(kMemDynamicArray)
{
    m_Profiler = QUARN_NEW(CrowdProfiler, kMemNavigation)();
}

NavMeshManager::~NavMeshManager()
{
    // Purge runs before the delete, the same order as in UnloadNavMesh.
    if (m_Crowd)
    {
        m_Crowd->Purge();
        QUARN_DELETE(m_Crowd, kMemNavigation);
    }
    QUARN_DELETE(m_Profiler, kMemNavigation);
    QUARN_DELETE(m_Carver, kMemNavigation);
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index) { Append(m_Agents, agent, index); }
void NavMeshManager::UnregisterAgent(int& index) { SwapRemove(m_Agents, index); }
void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& index) { Append(m_Obstacles, obstacle, index); }
void NavMeshManager::UnregisterObstacle(int& index) { SwapRemove(m_Obstacles, index); }
void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& index) { Append(m_Links, link, index); }
void NavMeshManager::UnregisterOffMeshLink(int& index) { SwapRemove(m_Links, index); }

// Null while there is no crowd, which callers use as the test for a loaded NavMesh.
NavMeshPathQuery* NavMeshManager::GetPathQuery() const { return m_Crowd ? m_Crowd->GetQuery() : nullptr; }

void NavMeshManager::Update()
{
    if (!m_Crowd || !m_Crowd->GetQuery())
        return;
    // Carving can change the mesh and invalidate links, so it comes before link upkeep, and both
    // come before the crowd moves on the result.
    UpdateCarving();
    UpdateOffMeshLinks();
    auto* time = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager));
    const float deltaTime = time ? time->GetDeltaTime() : 0.0f;
    // With no time manager or a delta of zero the step ends here; carving and links have been
    // brought up to date, but the crowd and agents stand still.
    if (deltaTime == 0.0f)
        return;
    m_Crowd->Update(deltaTime, m_Profiler);
    // The lists are read again after every element: a component may leave during its call.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateState();
    // A second pass, so the agents' states are updated before the first transform is written.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->SyncTransform(deltaTime);
}

void NavMeshManager::UpdateCarving()
{
    // Links and agents are disturbed only when the carver's update returns true.
    if (!m_Carver || !m_Carver->Update())
        return;
    InvalidateOffMeshLinks();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshChanged();
}

void NavMeshManager::InvalidateOffMeshLinks()
{
    if (NavTileMesh* tileMesh = GetSceneTileMesh())
        tileMesh->ResetOffMeshLinks();
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->Invalidate();
}

// In play mode a link is rebuilt only when it needs it; otherwise it is rebuilt on each call.
// Rebuild keeps the link's list entry, so the loop's positions stay valid.
void NavMeshManager::UpdateOffMeshLinks()
{
    const bool playing = IsPlayModeActive();
    for (size_t i = 0; i < m_Links.size(); ++i)
    {
        if (playing)
            m_Links[i]->UpdateRuntimeLink();
        else
            m_Links[i]->Rebuild();
    }
}

// The carver is made once and outlives unloads; only the destructor deletes it.
void NavMeshManager::EnsureCarver()
{
    if (!m_Carver)
        m_Carver = QUARN_NEW(ObstacleCarver, kMemNavigation)();
}

void NavMeshManager::LoadNavMesh(const NavTileMesh* tileMesh, const NavHeightQuery* heightQuery)
{
    EnsureCarver();
    // CreateCrowd reads the agent radius from tile 0's header, so a mesh without one must be
    // turned away first.
    if (!tileMesh || tileMesh->GetTileCount() == 0 || !tileMesh->GetTile(0)->header)
    {
        UnloadNavMesh();
        return;
    }
    // CreateCrowd can fail with m_Crowd already allocated; unloading deletes it, so no half-bound
    // crowd stays visible to components.
    if (!CreateCrowd(tileMesh, heightQuery))
    {
        UnloadNavMesh();
        return;
    }
    // The avoidance sets are in place before ActivateAll lets agents react to the new mesh.
    SetupAvoidancePresets();
    ActivateAll();
}

// Reuses an existing crowd and binds it to the new mesh; Init runs only on a new one. On false the
// caller has to clean up.
bool NavMeshManager::CreateCrowd(const NavTileMesh* tileMesh, const NavHeightQuery* heightQuery)
{
    if (!m_Crowd)
    {
        m_Crowd = QUARN_NEW(NavCrowd, kMemNavigation)();
        if (!m_Crowd->Init(4, 100))
            return false;
    }
    // The second argument scales with the agent: a radius of 0.5 passes 5.0.
    if (!m_Crowd->SetTileMesh(tileMesh, 10.0f * tileMesh->GetTile(0)->header->agentRadius))
        return false;
    m_Crowd->SetHeightQuery(heightQuery);
    return true;
}

void NavMeshManager::SetupAvoidancePresets()
{
    // Set 0 is only read, so repeated loads start from the same base. Fields other than the three
    // below carry over from it; i = 0 writes set 1 with 5, 2, 1.
    const NavAvoidanceParams base = m_Crowd->GetAvoidanceParams(0);
    for (int i = 0; i < 4; ++i)
    {
        NavAvoidanceParams params = base;
        params.adaptiveDivisions = kAvoidancePresets[i][0];
        params.adaptiveRings = kAvoidancePresets[i][1];
        params.adaptiveDepth = kAvoidancePresets[i][2];
        m_Crowd->SetAvoidanceParams(i + 1, params);
    }
}

void NavMeshManager::ActivateAll()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->OnNavMeshChanged();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnNavMeshLoaded();
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->Invalidate();
}

// Must run while m_Crowd still exists, because components give back their crowd entries through
// it.
void NavMeshManager::DeactivateAll()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->RemoveFromCrowd();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i]->OnNavMeshUnloaded();
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->ForgetRuntimeLink();
}

void NavMeshManager::UnloadNavMesh()
{
    // Components are told even when there is no crowd, as after a load that was refused.
    DeactivateAll();
    if (m_Crowd)
    {
        m_Crowd->Purge();
        QUARN_DELETE(m_Crowd, kMemNavigation);
        m_Crowd = nullptr;
    }
}

void NavMeshManager::ReleaseTileMesh(const NavTileMesh* tileMesh)
{
    // Without a crowd the query is null and nothing happens; a crowd running on a different mesh
    // is left alone too.
    const NavMeshPathQuery* query = GetPathQuery();
    if (tileMesh && query && query->GetMesh() == tileMesh)
        UnloadNavMesh();
}

void CreateNavMeshManager()
{
    if (!g_NavMeshManager)
        g_NavMeshManager = QUARN_NEW(NavMeshManager, kMemNavigation)();
    // Set on each call, also when the manager already exists.
    GetFrameHooks().navMeshUpdate = &UpdateNavMeshManager;
}

void DestroyNavMeshManager()
{
    if (!g_NavMeshManager)
        return;
    QUARN_DELETE(g_NavMeshManager, kMemNavigation);
    // Cleared so that getters return null and a later create makes a new manager.
    g_NavMeshManager = nullptr;
}

NavMeshManager* GetNavMeshManager() { return g_NavMeshManager; }

void UpdateNavMeshManager()
{
    // The hook stays installed after the manager is destroyed, so this can run with no manager.
    if (g_NavMeshManager)
        g_NavMeshManager->Update();
}

void RegisterNavMeshClasses()
{
    struct Entry
    {
        int classID;
        void (*registerCallbacks)();
    };
    static const Entry kClasses[] = {
        {NavMeshLayers::kClassID, RegisterClassCallbacks_NavMeshLayers}, {NavMesh::kClassID, RegisterClassCallbacks_NavMesh},
        {NavMeshAgent::kClassID, RegisterClassCallbacks_NavMeshAgent},   {NavMeshSettings::kClassID, RegisterClassCallbacks_NavMeshSettings},
        {OffMeshLink::kClassID, RegisterClassCallbacks_OffMeshLink},     {NavMeshObstacle::kClassID, RegisterClassCallbacks_NavMeshObstacle},
    };
    // Classes that already have callbacks are passed over, which makes repeated calls harmless.
    for (const Entry& entry : kClasses)
        if (!HasClassCallbacks(entry.classID))
            entry.registerCallbacks();
}

void RegisterNavMeshModule() { RegisterRuntimeModule({&RegisterNavMeshClasses, [] {}}); }
