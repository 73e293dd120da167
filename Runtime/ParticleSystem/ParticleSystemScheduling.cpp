// The frame's particle updates: the list of systems that need updating, the two player-loop
// steps that bracket the update jobs, the wait every reader performs first, the sharing of the
// world-collision ray budget and the removal of finished systems. Main thread only.
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <vector>

namespace
{
// The list holds plain pointers and owns nothing. Each listed system stores its own slot in
// m_UpdateListIndex, and -1 there means it is not listed.
dynamic_array<ParticleSystem*>& UpdateList()
{
    static dynamic_array<ParticleSystem*> list = [] {
        dynamic_array<ParticleSystem*> systems(kMemDynamicArray);
        systems.reserve(32);
        return systems;
    }();
    return list;
}

// -1 means that no group is open: SubmitUpdate then runs the update on the spot and
// WaitForJobGroup has nothing to wait for.
int s_CollisionJobGroup = -1;
int s_OtherJobGroup = -1;
bool s_JobsPending = false;
float s_FrameDeltaTime = 0.0f;
// Only the pointer is kept, so the record given to SetParticleTimeForTests must stay alive until
// null is passed.
const ParticleTime* s_TestTime = nullptr;

bool IsActiveSystem(const ParticleSystem& system)
{
    Quarn::GameObject* go = system.GetGameObjectPtr();
    return go && go->IsActive();
}

// Runs the update of every system of the group, or at once when the scheduler cannot take it.
void SubmitUpdate(JobScheduler* scheduler, int group, ParticleSystem& system)
{
    if (scheduler && group >= 0)
        scheduler->SubmitJob(group, &ParticleSystem::UpdateJob, &system, nullptr);
    else
        ParticleSystem::UpdateJob(&system);
}

void WaitForJobGroup(int& group)
{
    if (group >= 0)
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->WaitForGroup(group);
    group = -1;
}
} // namespace

ParticleTime GetParticleTime()
{
    if (s_TestTime)
        return *s_TestTime;
    ParticleTime time;
    if (auto* manager = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager)))
    {
        time.deltaTime = manager->GetDeltaTime();
        time.fixedDeltaTime = manager->GetFixedDeltaTime();
        time.time = manager->GetCurTime();
        time.timeSinceLevelLoad = manager->GetTimeSinceLevelLoad();
    }
    return time;
}

void SetParticleTimeForTests(const ParticleTime* time) { s_TestTime = time; }

const dynamic_array<ParticleSystem*>& ParticleSystem::GetUpdateList() { return UpdateList(); }

void ParticleSystem::CleanupClass()
{
    // Jobs work on listed systems through plain pointers, so they have to end before the list is
    // freed.
    SyncJobs();
    for (ParticleSystem* system : UpdateList())
        system->m_UpdateListIndex = -1;
    UpdateList().clear_dealloc();
}

void ParticleSystem::AddToUpdateList()
{
    if (m_UpdateListIndex >= 0)
        return;
    dynamic_array<ParticleSystem*>& list = UpdateList();
    m_UpdateListIndex = int(list.size());
    list.push_back(this);
}

// Constant-time removal: the last system moves into the freed slot. Taking A out of [A, B, C]
// leaves [C, B] with C's index set to 0, so list order is not kept and a loop that removes must
// look at the same slot again.
void ParticleSystem::RemoveFromUpdateList()
{
    if (m_UpdateListIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& list = UpdateList();
    const int slot = m_UpdateListIndex;
    m_UpdateListIndex = -1;
    ParticleSystem* last = list.back();
    list[size_t(slot)] = last;
    // If this system is itself the last one, its index has to stay at the -1 set above.
    if (last != this)
        last->m_UpdateListIndex = slot;
    list.pop_back();
}

bool ParticleSystem::JobsArePending() { return s_JobsPending; }

bool ParticleSystem::DoesWorldCollisionThisFrame(const ParticleSystem& system)
{
    const CollisionModule& collision = *system.m_CollisionModule;
    return IsActiveSystem(system) && collision.enabled && collision.type == CollisionModule::kWorld && system.m_CollisionSkipCounter == 0;
}

// At quality 0 a system gets one ray per particle; the others split the quality settings' budget
// in two passes. With a budget of 100 and systems of 10, 50 and 80 particles the share is 33: the
// first pass gives 10, 33 and 33 and leaves 24, the second adds 17 and then 7, which makes 10, 50
// and 40.
void ParticleSystem::AssignRaycastBudgets()
{
    dynamic_array<ParticleSystem*>& list = UpdateList();
    std::vector<ParticleSystem*> limited;
    for (ParticleSystem* system : list)
    {
        const int quality = system->m_CollisionModule->quality;
        if (quality != system->m_CollisionQuality)
        {
            // Quality 2 casts in one update out of five: the counter runs 4, 3, 2, 1, 0, and rays
            // are cast only at 0. Other qualities keep both values at 0 and cast in every update.
            system->m_CollisionQuality = quality;
            system->m_CollisionSkipInterval = system->m_CollisionSkipCounter = quality == 2 ? 4 : 0;
        }
        system->m_RayBudget = 0;
        if (DoesWorldCollisionThisFrame(*system))
        {
            if (quality == 0)
                system->m_RayBudget = int(system->m_Particles.array_size());
            else
                limited.push_back(system);
        }
    }
    if (!limited.empty())
    {
        const QualitySettings* settings = GetQualitySettingsPtr();
        int budget = settings ? settings->GetCurrent().particleRaycastBudget : 0;
        const int share = std::max(budget / int(limited.size()), 0);
        for (ParticleSystem* system : limited)
        {
            system->m_RayBudget = std::min(share, int(system->m_Particles.array_size()));
            budget = std::max(budget - system->m_RayBudget, 0);
        }
        for (ParticleSystem* system : limited)
        {
            const int extra = std::min(int(system->m_Particles.array_size()) - system->m_RayBudget, budget);
            system->m_RayBudget += extra;
            budget -= extra;
        }
    }
    // The counters move on only after the budgets are set, because DoesWorldCollisionThisFrame
    // reads them.
    for (ParticleSystem* system : list)
        system->m_CollisionSkipCounter = system->m_CollisionSkipCounter != 0 ? system->m_CollisionSkipCounter - 1 : system->m_CollisionSkipInterval;
}

void ParticleSystem::BeginUpdateAll()
{
    const float dt = GetParticleTime().deltaTime;
    if (dt < 1e-4f)
        return;
    dynamic_array<ParticleSystem*>& list = UpdateList();
    for (size_t i = 0; i < list.size();)
    {
        ParticleSystem& system = *list[i];
        if (!IsActiveSystem(system))
        {
            system.RemoveFromUpdateList(); // another system moved into the slot: look at it again
            continue;
        }
        // Must be set before PrepareUpdate, which sizes the command buffer only for prepared
        // systems, and before the job, which then records sub-emitter commands instead of emitting
        // into other systems.
        system.m_State.prepared = true;
        system.PrepareUpdate(dt, false);
        ++i;
    }
    s_JobsPending = true;
    s_FrameDeltaTime = dt;
    AssignRaycastBudgets();
    // Each group is opened with its number of jobs, so this test has to match the one that picks
    // the group at submission.
    int withRays = 0;
    for (ParticleSystem* system : list)
        withRays += system->m_RayBudget >= 1 ? 1 : 0;
    JobScheduler* scheduler = GetJobScheduler();
    s_CollisionJobGroup = scheduler ? scheduler->BeginGroup(withRays) : -1;
    s_OtherJobGroup = scheduler ? scheduler->BeginGroup(int(list.size()) - withRays) : -1;
    // The jobs may not change the list; a copy keeps the order they were given.
    for (ParticleSystem* system : list)
    {
        system->m_JobDeltaTime = dt;
        SubmitUpdate(scheduler, system->m_RayBudget >= 1 ? s_CollisionJobGroup : s_OtherJobGroup, *system);
    }
    // Systems that cast rays finish here, before the main thread goes on with the physics scene.
    WaitForJobGroup(s_CollisionJobGroup);
}

void ParticleSystem::SyncJobs()
{
    if (!s_JobsPending)
        return;
    WaitForJobGroup(s_OtherJobGroup);
    // Cleared before the finishing loop, so that a nested call returns at once instead of
    // finishing the systems twice.
    s_JobsPending = false;
    if (s_FrameDeltaTime < 1e-4f)
        return;
    dynamic_array<ParticleSystem*>& list = UpdateList();
    // Finishing may add sub-emitter targets to the list; they are finished too.
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->FinishUpdate();
}

void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    dynamic_array<ParticleSystem*>& list = UpdateList();
    // Scripts receive the collision messages and may destroy systems or change the list:
    // every system is found again by its instance id.
    std::vector<int> ids;
    for (ParticleSystem* system : list)
        if (IsActiveSystem(*system) && system->m_CollisionModule->collisionMessages)
            ids.push_back(system->GetInstanceID());
    for (int id : ids)
    {
        ParticleSystem* system = DynamicCast<ParticleSystem>(LookupInstanceID(id));
        // An earlier callback may have destroyed the system, or taken it off the list.
        if (!system || system->m_UpdateListIndex < 0)
            continue;
        system->m_Particles.collisionEvents.SwapCollisionEventArrays();
        system->m_Particles.collisionEvents.SendCollisionEventCallbacks(*system);
    }
    for (size_t i = 0; i < list.size();)
    {
        ParticleSystem& system = *list[i];
        // A system leaves once it may not emit and its last particle is gone. Sub-emitter targets,
        // whose stopEmitting is set, leave this way too; EmitFromSubEmitterCommand lists them
        // again when new particles arrive.
        if (system.m_Particles.array_size() == 0 && system.m_State.playing && system.m_State.stopEmitting)
        {
            system.m_State.playing = false;
            system.RemoveFromUpdateList();
            continue;
        }
        ++i;
    }
}
