#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace
{
ScriptExecutionOrderFunction g_ExecutionOrder = nullptr;

constexpr int kGameObjectClassID = 1;
constexpr int kTransformClassID = 4;
constexpr int kComponentClassID = 2;
constexpr int kGameManagerClassID = 9;
constexpr int kRigidbody2DClassID = 50;
constexpr int kRigidbodyClassID = 54;
constexpr int kAnimatorClassID = 95;
constexpr int kMonoBehaviourClassID = 114;
constexpr int kTerrainDataClassID = 156;

// The file an object of a load was read from, for a repair's message: its identity's, or the
// queue's when a scene's objects keep none.
std::string LoadedFileName(const Object& object, const std::string& fallback)
{
    std::string name;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        name = manager->InstanceIDToPathName(object.GetInstanceID());
    return name.empty() ? fallback : name;
}
} // namespace

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function) { g_ExecutionOrder = function; }

int GetScriptExecutionOrder(int instanceID)
{
    Object* object = LookupInstanceIDNoLock(instanceID);
    if (!object)
        object = LoadObjectForInstanceID(instanceID);
    if (!object || !g_ExecutionOrder || !IsDerivedFromClassID(object->GetCachedClassID(), kMonoBehaviourClassID))
        return 0;
    return g_ExecutionOrder(*object);
}

bool CompareInstanceIDsByExecutionOrder(int a, int b)
{
    const int orderA = GetScriptExecutionOrder(a);
    const int orderB = GetScriptExecutionOrder(b);
    return orderA != orderB ? orderA < orderB : a < b;
}

void CallAwakeAfterLoad(Object& object, int mode) { object.AwakeAfterLoad(AwakeFromLoadMode(mode)); }

void AwakeAfterLoadQueue::RepairLoadedObjects(int mode)
{
    if ((mode & kDidLoadFromDisk) == 0 || !m_RepairPending)
        return;
    m_RepairPending = false;
    const dynamic_array<Item>& items = m_Queues[kGameObjectAndComponentQueue];
    // What the registration found whole needs nothing: only the entries it refused are mended,
    // as long as the queue and the live objects are as they were then.
    const bool checked =
        m_Checked.valid && m_Checked.itemCount == items.size() && m_Checked.destroyedCount == Object::GetDestroyedObjectCount();
    m_Checked.valid = false;
    const auto isRefused = [&](size_t index, size_t& cursor) {
        while (cursor < m_Checked.refused.size() && m_Checked.refused[cursor] < index)
            ++cursor;
        return cursor < m_Checked.refused.size() && m_Checked.refused[cursor] == index;
    };
    // Asked for each object: a repair may itself destroy what it drops.
    auto live = [this](const Item& item) {
        return Object::GetDestroyedObjectCount() == m_DestroyedAtFirstAdd ? item.object : LookupInstanceIDNoLock(item.instanceID);
    };
    size_t cursor = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].classID == kGameObjectClassID && (!checked || isRefused(i, cursor)))
            if (auto* go = static_cast<Quarn::GameObject*>(live(items[i])))
                go->RepairAfterLoad([&] { return LoadedFileName(*go, m_FileName); });
    // The game objects' repairs may have destroyed what the check saw.
    const bool fathersHold = checked && m_Checked.destroyedCount == Object::GetDestroyedObjectCount();
    // Every transform's child list first, then the loops: a loop is found by walking up the
    // parents, which the child lists must agree with.
    std::vector<std::pair<Transform*, const Transform*>> transforms; // with their parents
    transforms.reserve(items.size() / 2 + 1);
    cursor = 0;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].classID != kTransformClassID)
            continue;
        if (fathersHold && !isRefused(i, cursor))
            transforms.emplace_back(static_cast<Transform*>(items[i].object), m_Checked.fathers[i]);
        else if (auto* transform = static_cast<Transform*>(live(items[i])))
            transforms.emplace_back(transform, transform->RepairPoseAndChildrenAfterLoad());
    }
    BreakAncestorLoops(transforms);
}

void AwakeAfterLoadQueue::BreakAncestorLoops(const std::vector<std::pair<Transform*, const Transform*>>& transforms)
{
    if (transforms.empty())
        return;
    auto fileName = [this](const Transform& t) { return [this, &t] { return LoadedFileName(t, m_FileName); }; };
    // A file's objects take their instance IDs from one block, so the load's transforms can
    // be marked in a table indexed by ID. IDs spread wider (a damaged file's path IDs) are
    // each walked to the top by the full loop test.
    int lowest = transforms.front().first->GetInstanceID();
    int highest = lowest;
    for (const auto& entry : transforms)
    {
        lowest = std::min(lowest, entry.first->GetInstanceID());
        highest = std::max(highest, entry.first->GetInstanceID());
    }
    const int64_t span = int64_t(highest) - int64_t(lowest) + 1;
    if (span > int64_t(transforms.size()) * 8 + 64)
    {
        for (const auto& entry : transforms)
            entry.first->BreakAncestorLoopAfterLoad(fileName(*entry.first));
        return;
    }
    // A transform whose parent is a root, or is known to reach one, is on no loop: in a load
    // of trees listed parents first, that is each transform's only question. Others walk up
    // until they meet a root or a transform known to reach one; only a walk that goes on too
    // long is checked by the full loop test.
    std::vector<uint8_t> reachesRoot(size_t(span), 0);
    auto known = [&](const Transform* t) {
        const int64_t index = int64_t(t->GetInstanceID()) - lowest;
        return index >= 0 && index < span && reachesRoot[size_t(index)];
    };
    auto mark = [&](const Transform* t) {
        const int64_t index = int64_t(t->GetInstanceID()) - lowest;
        if (index >= 0 && index < span)
            reachesRoot[size_t(index)] = 1;
    };
    constexpr size_t kLongestWalk = 1024;
    std::vector<const Transform*> walked;
    for (const auto& [transform, parent] : transforms)
    {
        if (!parent || known(parent))
        {
            mark(transform);
            continue;
        }
        walked.clear();
        walked.push_back(transform);
        const Transform* above = parent;
        while (above && walked.size() < kLongestWalk && !known(above))
        {
            walked.push_back(above);
            above = above->GetParent();
        }
        if (!above || known(above))
            for (const Transform* t : walked)
                mark(t);
        else
            transform->BreakAncestorLoopAfterLoad(fileName(*transform));
    }
}

AwakeAfterLoadQueue::AwakeAfterLoadQueue(MemLabelId label)
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.set_memory_label(label);
}

int AwakeAfterLoadQueue::QueueIndexForClassID(int classID)
{
    if (classID == kAnimatorClassID)
        return kAnimatorQueue;
    if (classID == kMonoBehaviourClassID)
        return kMonoBehaviourQueue;
    if (classID == kTerrainDataClassID)
        return kTerrainDataQueue;
    if (classID == kGameObjectClassID)
        return kGameObjectAndComponentQueue;
    if (classID == kRigidbody2DClassID || classID == kRigidbodyClassID)
        return kRigidbodyQueue;
    if (IsDerivedFromClassID(classID, kComponentClassID))
        return kGameObjectAndComponentQueue;
    if (IsDerivedFromClassID(classID, kGameManagerClassID))
        return kManagersQueue;
    return kAssetsQueue;
}

void AwakeAfterLoadQueue::Reserve(size_t count)
{
    for (int i = 1; i < kQueueCount; ++i)
        m_Queues[i].reserve(count);
}

void AwakeAfterLoadQueue::Add(Object& object)
{
    m_Checked.valid = false;
    if (!m_RepairPending)
    {
        m_RepairPending = true;
        m_DestroyedAtFirstAdd = Object::GetDestroyedObjectCount();
    }
    const int classID = object.GetClassID();
    m_Queues[QueueIndexForClassID(classID)].push_back(Item{&object, object.GetInstanceID(), classID});
}

void AwakeAfterLoadQueue::RegisterObjectInstanceIDs()
{
    LockObjectTable();
    // Game objects last: their components of the other queues are entered by then.
    for (int i = 0; i < kQueueCount; ++i)
        if (i != kGameObjectAndComponentQueue)
            for (Item& item : m_Queues[i])
                item.object->SetClassIDAndInsert();
    RegisterAndCheckGameObjects();
    UnlockObjectTable();
}

void AwakeAfterLoadQueue::RegisterAndCheckGameObjects()
{
    dynamic_array<Item>& items = m_Queues[kGameObjectAndComponentQueue];
    RegistrationCheck& check = m_Checked;
    check.refused.clear();
    check.fathers.assign(items.size(), nullptr);
    // An entry is checked once the next kLag entries are entered too: a game object's own
    // components and a transform's children usually follow it closely in its file. What is
    // not entered yet reads as missing, which only sends that entry to the full repair.
    constexpr size_t kLag = 32;
    const auto checkEntry = [&](size_t index) {
        const Item& item = items[index];
        bool sound = true;
        if (item.classID == kGameObjectClassID)
            sound = static_cast<const Quarn::GameObject*>(item.object)->IsWholeAfterLoad();
        else if (item.classID == kTransformClassID)
        {
            const Transform* father = nullptr;
            sound = static_cast<const Transform*>(item.object)->IsSoundAfterLoad(father);
            check.fathers[index] = father;
        }
        if (!sound)
            check.refused.push_back(uint32_t(index));
    };
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].object->SetClassIDAndInsert();
        if (i >= kLag)
            checkEntry(i - kLag);
    }
    for (size_t i = items.size() > kLag ? items.size() - kLag : 0; i < items.size(); ++i)
        checkEntry(i);
    check.itemCount = items.size();
    check.destroyedCount = Object::GetDestroyedObjectCount();
    check.valid = true;
}

static void AwakeItems(dynamic_array<AwakeAfterLoadQueue::Item>& items, int mode)
{
    // Each entry is resolved by its ID as a reference is: objects destroyed since they were
    // queued are skipped.
    for (size_t i = 0; i < items.size(); ++i)
    {
        Object* object = LookupInstanceIDNoLock(items[i].instanceID);
        if (!object)
            object = LoadObjectForInstanceID(items[i].instanceID);
        if (object)
            CallAwakeAfterLoad(*object, mode);
    }
}

void AwakeAfterLoadQueue::AwakeQueue(int queue, int mode)
{
    if (queue == kGameObjectAndComponentQueue)
        m_Checked.valid = false; // its order changes
    dynamic_array<Item>& items = m_Queues[queue];
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    AwakeItems(items, mode);
}

void AwakeAfterLoadQueue::AwakeQueuesInOrder(int mode)
{
    RepairLoadedObjects(mode);
    for (int i = 0; i < kQueueCount; ++i)
        AwakeQueue(i, mode);
}

void AwakeAfterLoadQueue::AwakeAll(int mode)
{
    RepairLoadedObjects(mode);
    for (int i = 0; i < kQueueCount; ++i)
    {
        dynamic_array<Item>& items = m_Queues[i];
        if (i == kMonoBehaviourQueue && !items.empty())
        {
            for (Item& item : items)
                item.classID = GetScriptExecutionOrder(item.instanceID); // reused as the sort key
            std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
                return a.classID != b.classID ? a.classID < b.classID : a.instanceID > b.instanceID;
            });
            for (Item& item : items)
                item.classID = kMonoBehaviourClassID;
        }
        AwakeItems(items, mode);
    }
}

void AwakeAfterLoadQueue::ClearQueue(int queue)
{
    if (queue == kGameObjectAndComponentQueue)
        m_Checked.valid = false;
    m_Queues[queue].clear_dealloc();
}

void AwakeAfterLoadQueue::Clear()
{
    for (int i = 0; i < kQueueCount; ++i)
        ClearQueue(i);
}
