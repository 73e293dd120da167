// Objects created or loaded together, awakened in a fixed order by kind: managers, other
// assets, rigid bodies, game objects and components, animators, terrain data, scripts.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <string>
#include <utility>
#include <vector>

class Object;
class Transform;

class AwakeAfterLoadQueue
{
public:
    static constexpr int kQueueCount = 7;
    enum Queue : int
    {
        kManagersQueue = 0,
        kAssetsQueue = 1,
        kRigidbodyQueue = 2,
        kGameObjectAndComponentQueue = 3,
        kAnimatorQueue = 4,
        kTerrainDataQueue = 5,
        kMonoBehaviourQueue = 6,
    };

    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };

    explicit AwakeAfterLoadQueue(MemLabelId label);

    static int QueueIndexForClassID(int classID);
    void Reserve(size_t count);
    void Add(Object& object);
    // Stores each queued object's class bits and enters it into the instance-ID map, under
    // the object-table lock (objects built on the loading thread). Game objects and transforms
    // are checked for the load repair (below) a few entries after they are entered, while what
    // they refer to is still at hand; the repair then only mends those the check refused.
    void RegisterObjectInstanceIDs();
    // Sorts one queue by instance ID and awakens it.
    void AwakeQueue(int queue, int mode);
    // Both awaken loads (modes 1 and 3) only after every queued game object and transform is
    // repaired, once (`GameObject::RepairAfterLoad` with the file named, then the transforms'
    // child lists and loops): a rigid body or a component awakened
    // first must already see its game object's components and its hierarchy as they can be
    // trusted. The repair goes by the queued pointers while no object has been destroyed
    // since the first of them was queued, else by their IDs. An object loaded alone, when a reference
    // to it is followed, is not repaired: its components load later, one by one, as they are
    // reached.
    void AwakeQueuesInOrder(int mode);
    // Queues in stored order; the script queue sorted by execution order first.
    void AwakeAll(int mode);
    void ClearQueue(int queue);
    void Clear();
    const dynamic_array<Item>& GetQueue(int queue) const { return m_Queues[queue]; }
    // The file the queued objects were read from, named by the load repair when an object's
    // identity does not say (a scene's objects keep none).
    void SetFileName(const std::string& name) { m_FileName = name; }

private:
    void RepairLoadedObjects(int mode);
    // A transform of the load with its parent, and both their instance IDs (0 for no parent),
    // so that the loop check reaches into the objects only where it must walk.
    struct LoadedTransform
    {
        Transform* transform;
        const Transform* parent;
        int instanceID;
        int parentID;
    };
    // The load's transforms known to reach a root, marked in a table indexed by instance ID
    // (a file's objects take their IDs from one block).
    struct RootTable
    {
        std::vector<uint8_t> reachesRoot;
        int64_t lowest = 0;
        // False when the IDs lie too far apart for a table (a damaged file's path IDs): each
        // transform then has the full loop test.
        bool Build(int lowestID, int highestID, size_t transforms);
        bool Known(int instanceID) const
        {
            const int64_t index = int64_t(instanceID) - lowest;
            return index >= 0 && index < int64_t(reachesRoot.size()) && reachesRoot[size_t(index)];
        }
        void Mark(int instanceID)
        {
            const int64_t index = int64_t(instanceID) - lowest;
            if (index >= 0 && index < int64_t(reachesRoot.size()))
                reachesRoot[size_t(index)] = 1;
        }
    };
    // Each transform that is its own ancestor becomes a root.
    void BreakAncestorLoops(const std::vector<LoadedTransform>& transforms);
    // Marks the transform when its parents lead to a root, else makes it a root.
    void PlaceTransform(RootTable& table, const LoadedTransform& entry, std::vector<const Transform*>& walked);
    dynamic_array<Item> m_Queues[kQueueCount];
    std::string m_FileName;
    // Registers the game-object queue, checking each entry once those after it are entered.
    void RegisterAndCheckGameObjects();
    // The check made while registering: valid for the queue as it was then, while no object
    // has been destroyed since. Sound transforms whose parent was known to reach a root by
    // then are marked in the table; the others wait in `unplaced`.
    struct RegistrationCheck
    {
        bool valid = false;
        bool tableBuilt = false;
        size_t itemCount = 0;
        uint32_t destroyedCount = 0;
        std::vector<uint32_t> refused; // entries that need the full repair, in order
        std::vector<std::pair<uint32_t, LoadedTransform>> unplaced; // by entry, in order
        RootTable roots;
    };
    RegistrationCheck m_Checked;
    bool m_RepairPending = false;      // objects queued since the last repair
    uint32_t m_DestroyedAtFirstAdd = 0; // the destroyed-object count when the first was queued
};

void CallAwakeAfterLoad(Object& object, int mode);
// Lower execution order first; equal orders by ascending instance ID.
bool CompareInstanceIDsByExecutionOrder(int a, int b);

// The scripting host answers a script component's execution order (0 when unknown).
using ScriptExecutionOrderFunction = int (*)(Object& object);
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);
int GetScriptExecutionOrder(int instanceID);
