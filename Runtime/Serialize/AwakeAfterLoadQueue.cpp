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
    // What the registration found sound needs nothing: only the entries it refused are mended,
    // as long as the queue and the live objects are as they were then.
    RegistrationCheck& check = m_Checked;
    const bool checked = check.valid && check.itemCount == items.size() && check.destroyedCount == Object::GetDestroyedObjectCount();
    check.valid = false;
    // Asked for each object: a repair may itself destroy what it drops.
    auto live = [this](const Item& item) {
        return Object::GetDestroyedObjectCount() == m_DestroyedAtFirstAdd ? item.object : LookupInstanceIDNoLock(item.instanceID);
    };
    auto repairGameObject = [&](const Item& item) {
        if (auto* go = static_cast<Quarn::GameObject*>(live(item)))
            go->RepairAfterLoad([&] { return LoadedFileName(*go, m_FileName); });
    };
    Transform::ChildLinkIndex links;
    auto repairTransform = [&](const Item& item, std::vector<LoadedTransform>& out) {
        if (auto* transform = static_cast<Transform*>(live(item)))
        {
            const Transform* parent = transform->RepairPoseAndChildrenAfterLoad(&links);
            out.push_back({transform, parent, item.instanceID, parent ? parent->GetInstanceID() : 0});
        }
    };
    if (checked)
        for (uint32_t index : check.refused)
            if (items[index].classID == kGameObjectClassID)
                repairGameObject(items[index]);
    // The game objects' repairs may have destroyed what the check saw.
    if (!checked || check.destroyedCount != Object::GetDestroyedObjectCount() || !check.tableBuilt)
    {
        if (!checked)
            for (const Item& item : items)
                if (item.classID == kGameObjectClassID)
                    repairGameObject(item);
        // Every transform's child list first, then the loops: a loop is found by walking up
        // the parents, which the child lists must agree with.
        std::vector<LoadedTransform> transforms;
        for (const Item& item : items)
            if (item.classID == kTransformClassID)
                repairTransform(item, transforms);
        BreakAncestorLoops(transforms);
        return;
    }
    // The refused transforms are mended, then they and those the check could not place are
    // placed in the load's order, with the table the check filled.
    std::vector<LoadedTransform> repaired;
    std::vector<std::pair<uint32_t, LoadedTransform>> pending;
    for (uint32_t index : check.refused)
        if (items[index].classID == kTransformClassID)
        {
            repaired.clear();
            repairTransform(items[index], repaired);
            if (!repaired.empty())
                pending.emplace_back(index, repaired.front());
        }
    if (pending.empty() && check.unplaced.empty())
        return;
    std::vector<std::pair<uint32_t, LoadedTransform>> ordered(pending.size() + check.unplaced.size());
    std::merge(pending.begin(), pending.end(), check.unplaced.begin(), check.unplaced.end(), ordered.begin(),
               [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Transform*> walked;
    for (const auto& entry : ordered)
        PlaceTransform(check.roots, entry.second, walked);
}

bool AwakeAfterLoadQueue::RootTable::Build(int lowestID, int highestID, size_t transforms)
{
    const int64_t span = int64_t(highestID) - int64_t(lowestID) + 1;
    if (span > int64_t(transforms) * 8 + 64)
        return false;
    lowest = lowestID;
    reachesRoot.assign(size_t(span), 0);
    return true;
}

void AwakeAfterLoadQueue::PlaceTransform(RootTable& table, const LoadedTransform& entry, std::vector<const Transform*>& walked)
{
    // A transform whose parent is a root, or is known to reach one, is on no loop: in a load
    // of trees listed parents first, that is each transform's only question. Others walk up
    // until they meet a root or a transform known to reach one; only a walk that goes on too
    // long is checked by the full loop test.
    if (!entry.parent || table.Known(entry.parentID))
    {
        table.Mark(entry.instanceID);
        return;
    }
    constexpr size_t kLongestWalk = 1024;
    walked.clear();
    walked.push_back(entry.transform);
    const Transform* above = entry.parent;
    while (above && walked.size() < kLongestWalk && !table.Known(above->GetInstanceID()))
    {
        walked.push_back(above);
        above = above->GetParent();
    }
    if (!above || table.Known(above->GetInstanceID()))
        for (const Transform* t : walked)
            table.Mark(t->GetInstanceID());
    else
        entry.transform->BreakAncestorLoopAfterLoad([this, &entry] { return LoadedFileName(*entry.transform, m_FileName); });
}

void AwakeAfterLoadQueue::BreakAncestorLoops(const std::vector<LoadedTransform>& transforms)
{
    if (transforms.empty())
        return;
    int lowest = transforms.front().instanceID;
    int highest = lowest;
    for (const LoadedTransform& entry : transforms)
    {
        lowest = std::min(lowest, entry.instanceID);
        highest = std::max(highest, entry.instanceID);
    }
    RootTable table;
    if (!table.Build(lowest, highest, transforms.size()))
    {
        for (const LoadedTransform& entry : transforms)
            entry.transform->BreakAncestorLoopAfterLoad([this, &entry] { return LoadedFileName(*entry.transform, m_FileName); });
        return;
    }
    std::vector<const Transform*> walked;
    for (const LoadedTransform& entry : transforms)
        PlaceTransform(table, entry, walked);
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
    check.unplaced.clear();
    size_t transforms = 0;
    int lowest = 0, highest = 0;
    for (const Item& item : items)
        if (item.classID == kTransformClassID)
        {
            lowest = transforms == 0 ? item.instanceID : std::min(lowest, item.instanceID);
            highest = transforms == 0 ? item.instanceID : std::max(highest, item.instanceID);
            ++transforms;
        }
    check.tableBuilt = transforms > 0 && check.roots.Build(lowest, highest, transforms);
    // An entry is checked once the next kLag entries are entered too: a game object's own
    // components and a transform's children usually follow it closely in its file. What is
    // not entered yet reads as missing, which only sends that entry to the full repair.
    constexpr size_t kLag = 32;
    Transform::ChildLinkIndex links;
    const auto checkEntry = [&](size_t index) {
        const Item& item = items[index];
        bool sound = true;
        if (item.classID == kGameObjectClassID)
            sound = static_cast<const Quarn::GameObject*>(item.object)->IsWholeAfterLoad();
        else if (item.classID == kTransformClassID)
        {
            const Transform* father = nullptr;
            auto* transform = static_cast<Transform*>(item.object);
            sound = transform->IsSoundAfterLoad(father, &links);
            if (sound && check.tableBuilt)
            {
                const int fatherID = father ? father->GetInstanceID() : 0;
                if (!father || check.roots.Known(fatherID))
                    check.roots.Mark(item.instanceID);
                else
                    check.unplaced.emplace_back(uint32_t(index), LoadedTransform{transform, father, item.instanceID, fatherID});
            }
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
