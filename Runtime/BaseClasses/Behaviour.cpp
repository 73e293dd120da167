/*
 * Keeps a behaviour's listing in step with its enabled flag and its game object's activity, and
 * runs the per-frame calls over the listed ones. UpdateEnabledState decides when AddToManager or
 * RemoveFromManager is called; an added node waits in a pending array until IntegrateLists moves
 * it to the active array that UpdateAll walks. Node and slot refer to each other, so code that
 * moves a slot must also update the node's m_Slots and m_Index. A removal only empties its slot,
 * because a walk may be under way.
 */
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
    // m_Enabled stays as it is, so a behaviour that was enabled is added again by the next
    // UpdateEnabledState(true).
    Super::Deactivate(mode);
    UpdateEnabledState(false);
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    // With an inactive or absent game object only this flag changes; the listing follows once the
    // object is active.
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
            // Set before the call, so that a nested UpdateEnabledState(true) finds nothing left to
            // do.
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

void BehaviourListNode::RemoveFromList()
{
    if (!m_Slots)
        return;
    // The slot is not erased, since that would shift later slots away from the m_Index their nodes
    // hold. The call record goes with it.
    m_Slots->slots[m_Index] = BehaviourSlots::Slot{nullptr, nullptr};
    ++m_Slots->empty;
    m_Slots = nullptr;
}

void BehaviourListNode::SetCallRecord(void* object, const void* method)
{
    if (!m_Slots)
        return;
    // A record set while the node is still pending is kept, because Append copies the whole slot.
    BehaviourSlots::Slot& slot = m_Slots->slots[m_Index];
    slot.object = object;
    slot.method = method;
}

namespace
{
BehaviourSlotCall g_SlotCall = nullptr;
}

void SetBehaviourSlotCall(BehaviourSlotCall call) { g_SlotCall = call; }

// Nodes may outlive the dispatcher. Detaching them first turns their later RemoveFromList into a
// no-op instead of a write into deleted arrays.
BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        Detach(entry.second->active);
        Detach(entry.second->pending);
        QUARN_DELETE(entry.second, kMemBaseObject);
    }
}

void BaseBehaviourManager::Detach(BehaviourSlots& slots)
{
    for (BehaviourSlots::Slot& slot : slots.slots)
        if (slot.node)
            slot.node->m_Slots = nullptr;
    slots.slots.clear();
    slots.empty = 0;
}

// Appending A, empty, B to an array of five slots gives A index 5 and B index 6. Only filled slots
// are added, so `to.empty` stays correct.
void BaseBehaviourManager::Append(BehaviourSlots& to, BehaviourSlots& from)
{
    for (BehaviourSlots::Slot& slot : from.slots)
    {
        if (!slot.node)
            continue;
        slot.node->m_Slots = &to;
        slot.node->m_Index = uint32_t(to.slots.size());
        to.slots.push_back(slot);
    }
    from.slots.clear();
    from.empty = 0;
}

// Closes the gaps in place and keeps the call order; `kept` never overtakes the slot being read,
// so nothing unread is overwritten.
void BaseBehaviourManager::Squeeze(BehaviourSlots& slots)
{
    size_t kept = 0;
    for (BehaviourSlots::Slot& slot : slots.slots)
    {
        if (!slot.node)
            continue;
        slot.node->m_Index = uint32_t(kept);
        slots.slots[kept++] = slot;
    }
    slots.slots.resize(kept);
    slots.empty = 0;
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    // A node holds one slot at most: adding it again, even under the same order, gives up its old
    // place and puts it last.
    node.RemoveFromList();
    auto it = m_Lists.find(executionOrder);
    if (it == m_Lists.end())
        it = m_Lists.emplace(executionOrder, QUARN_NEW(Lists, kMemBaseObject)()).first;
    BehaviourSlots& pending = it->second->pending;
    node.m_Slots = &pending;
    node.m_Index = uint32_t(pending.slots.size());
    pending.slots.push_back(BehaviourSlots::Slot{node.behaviour, &node, nullptr, nullptr});
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
    {
        // With 100 slots, 12 empty ones are left alone (96 < 100) and 13 are squeezed out (104 >=
        // 100).
        BehaviourSlots& active = entry.second->active;
        // Squeezing moves slots, so never under a walk; a few empty slots cost the walk less
        // than squeezing after every removal.
        if (m_Walking == 0 && active.empty != 0 && active.empty * 8 >= active.slots.size())
            Squeeze(active);
        Append(active, entry.second->pending);
    }
}

template <typename Call>
void BaseBehaviourManager::UpdateAll(Call call)
{
    // How far ahead the walk loads what a call reads (about one memory latency of calls):
    // a slot's script object when it holds a call record, else the behaviour, and then, half
    // as far ahead, the script object of a behaviour already loaded.
    constexpr size_t kAhead = 24;
    constexpr size_t kObjectAhead = 12;
    // Must come before ++m_Walking: IntegrateLists squeezes only at zero, so the other order would
    // let empty slots pile up forever.
    IntegrateLists();
    ++m_Passes;
    ++m_Walking;
    // Read once, so a handler installed during this pass is first used by the next one started.
    const BehaviourSlotCall slotCall = g_SlotCall;
    for (auto& entry : m_Lists)
    {
        // The array cannot shrink below `end` during the walk, as squeezing waits for m_Walking to
        // be zero.
        BehaviourSlots& active = entry.second->active;
        // Slots appended during the walk (a pass started from inside this one) wait.
        const size_t end = active.slots.size();
        for (size_t i = 0; i < end; ++i)
        {
            // The slots are read afresh at every step: a call may empty any of them or grow
            // the array.
            // A behaviour's first 64 bytes hold what the call reads: one cache line, since
            // objects that size start on a line.
            if (i + kAhead < end)
            {
                const BehaviourSlots::Slot& ahead = active.slots[i + kAhead];
                if (ahead.object)
                    __builtin_prefetch(ahead.object);
                else if (ahead.behaviour)
                    __builtin_prefetch(ahead.behaviour);
            }
            if (i + kObjectAhead < end)
            {
                const BehaviourSlots::Slot& ahead = active.slots[i + kObjectAhead];
                if (!ahead.object && ahead.behaviour)
                    __builtin_prefetch(ahead.behaviour->GetCachedScriptingObject());
            }
            const BehaviourSlots::Slot& slot = active.slots[i];
            if (slot.object && slotCall && slotCall(slot.object, slot.method))
                continue;
            // Indexed again rather than through `slot`: the short call may have emptied the slot,
            // or grown the array and left that reference dangling.
            if (Behaviour* behaviour = active.slots[i].behaviour)
                call(*behaviour);
        }
    }
    --m_Walking;
}

void BehaviourManager::Update() { UpdateAll([](Behaviour& b) { b.Update(); }); }
void FixedBehaviourManager::Update() { UpdateAll([](Behaviour& b) { b.FixedUpdate(); }); }
void LateBehaviourManager::Update() { UpdateAll([](Behaviour& b) { b.LateUpdate(); }); }
// Calls the same method as BehaviourManager but over its own lists.
void UpdateManager::Update() { UpdateAll([](Behaviour& b) { b.Update(); }); }

namespace
{
BehaviourManager* g_BehaviourManager = nullptr;
FixedBehaviourManager* g_FixedBehaviourManager = nullptr;
LateBehaviourManager* g_LateBehaviourManager = nullptr;
UpdateManager* g_UpdateManager = nullptr;

void RegisterClass_Behaviour() { RegisterObjectClass<Behaviour>(); }
} // namespace

// The four getters dereference their pointer unchecked, so they are valid only between
// CreateBehaviourManagers and DestroyBehaviourManagers.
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
    // Nulled so that CreateBehaviourManagers, which tests the first pointer for all four, can
    // build them again.
    g_BehaviourManager = nullptr;
    g_FixedBehaviourManager = nullptr;
    g_LateBehaviourManager = nullptr;
    g_UpdateManager = nullptr;
}

void RegisterClassCallbacks_Behaviour()
{
    // The 8 is the class ID given in Behaviour's class declaration.
    RegisterClassCallbacks(8, RegisterClass_Behaviour, CreateBehaviourManagers, nullptr, DestroyBehaviourManagers);
}
