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
    // Each transform (with its parent) that is its own ancestor becomes a root.
    void BreakAncestorLoops(const std::vector<std::pair<Transform*, const Transform*>>& transforms);
    dynamic_array<Item> m_Queues[kQueueCount];
    std::string m_FileName;
    // Registers the game-object queue, checking each entry once those after it are entered.
    void RegisterAndCheckGameObjects();
    // The check made while registering: valid for the queue as it was then, while no object
    // has been destroyed since.
    struct RegistrationCheck
    {
        bool valid = false;
        size_t itemCount = 0;
        uint32_t destroyedCount = 0;
        std::vector<uint32_t> refused;           // entries that need the full repair, in order
        std::vector<const Transform*> fathers;   // per entry: a sound transform's parent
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
