#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

// ---- Behaviour ----

void Behaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Quarn::GameObject* go = GetGameObjectPtr();
    UpdateEnabledState(go && go->IsActive());
}

void Behaviour::Deactivate(int mode)
{
    Super::Deactivate(mode);
    UpdateEnabledState(false);
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    Quarn::GameObject* go = GetGameObjectPtr();
    UpdateEnabledState(go && go->IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    if (active)
    {
        if (m_IsAdded == m_Enabled)
            return;
        if (m_Enabled)
        {
            m_IsAdded = 1;
            AddToManager();
        }
        else
        {
            m_IsAdded = 0;
            RemoveFromManager();
        }
    }
    else if (m_IsAdded)
    {
        m_IsAdded = 0;
        RemoveFromManager();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

// ---- Dispatchers ----

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
        QUARN_DELETE(entry.second, kMemBaseObject);
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    auto it = m_Lists.find(executionOrder);
    if (it == m_Lists.end())
        it = m_Lists.emplace(executionOrder, QUARN_NEW(Lists, kMemBaseObject)()).first;
    it->second->pending.PushBack(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
        entry.second->active.SpliceBack(entry.second->pending);
}

template <typename Call>
void BaseBehaviourManager::CommonUpdate(Call call)
{
    IntegrateLists();
    for (auto& entry : m_Lists)
    {
        BehaviourList running;
        running.SpliceBack(entry.second->active);
        while (!running.Empty())
        {
            BehaviourListNode* node = running.First();
            // The behaviours lie scattered in memory: start loading the head of the next one (its
            // first 64 bytes may straddle two cache lines) and the list node after it while this
            // one runs. The sentinel has no behaviour.
            BehaviourListNode* next = node->next;
            if (next->behaviour)
            {
                const char* head = reinterpret_cast<const char*>(next->behaviour);
                __builtin_prefetch(head);
                __builtin_prefetch(head + 63);
                __builtin_prefetch(next->next);
            }
            entry.second->active.PushBack(*node);
            call(*node->behaviour);
        }
    }
}

void BehaviourManager::Update() { CommonUpdate([](Behaviour& b) { b.Update(); }); }
void FixedBehaviourManager::Update() { CommonUpdate([](Behaviour& b) { b.FixedUpdate(); }); }
void LateBehaviourManager::Update() { CommonUpdate([](Behaviour& b) { b.LateUpdate(); }); }
void UpdateManager::Update() { CommonUpdate([](Behaviour& b) { b.Update(); }); }

namespace
{
BehaviourManager* g_BehaviourManager = nullptr;
FixedBehaviourManager* g_FixedBehaviourManager = nullptr;
LateBehaviourManager* g_LateBehaviourManager = nullptr;
UpdateManager* g_UpdateManager = nullptr;

void RegisterBehaviour() { RegisterObjectClass<Behaviour>(); }
} // namespace

BehaviourManager& GetBehaviourManager() { return *g_BehaviourManager; }
FixedBehaviourManager& GetFixedBehaviourManager() { return *g_FixedBehaviourManager; }
LateBehaviourManager& GetLateBehaviourManager() { return *g_LateBehaviourManager; }
UpdateManager& GetUpdateManager() { return *g_UpdateManager; }

void CreateBehaviourManagers()
{
    if (g_BehaviourManager)
        return;
    g_BehaviourManager = QUARN_NEW(BehaviourManager, kMemBaseObject)();
    g_FixedBehaviourManager = QUARN_NEW(FixedBehaviourManager, kMemBaseObject)();
    g_LateBehaviourManager = QUARN_NEW(LateBehaviourManager, kMemBaseObject)();
    g_UpdateManager = QUARN_NEW(UpdateManager, kMemBaseObject)();
}

void DestroyBehaviourManagers()
{
    QUARN_DELETE(g_BehaviourManager, kMemBaseObject);
    QUARN_DELETE(g_FixedBehaviourManager, kMemBaseObject);
    QUARN_DELETE(g_LateBehaviourManager, kMemBaseObject);
    QUARN_DELETE(g_UpdateManager, kMemBaseObject);
    g_BehaviourManager = nullptr;
    g_FixedBehaviourManager = nullptr;
    g_LateBehaviourManager = nullptr;
    g_UpdateManager = nullptr;
}

void RegisterClassCallbacks_Behaviour()
{
    RegisterClassCallbacks(8, RegisterBehaviour, CreateBehaviourManagers, nullptr, DestroyBehaviourManagers);
}
