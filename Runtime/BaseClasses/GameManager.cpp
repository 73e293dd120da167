/*
 * Fills and maintains a table of manager pointers indexed by slot, next to an array of class IDs
 * that has to be initialised before the load steps read it. Start-up scans one file for global
 * managers, resolves them by class, creates absent ones from code, and then validation rebuilds
 * the table from the live objects. RegisterLoadedManagers does a similar rebuild after a load and
 * fills gaps from code. Deleting a manager clears its slots, so the table does not keep a pointer
 * to it.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
ManagerTable g_ManagerTable; // zeroed by static initialisation
GlobalManagerFileHooks g_FileHooks;

// The order has to match ManagerSlot, because the index is the slot number: "TimeManager" is entry
// 7 and kTimeManager is 7. The class IDs of the slots are looked up by these strings.
const char* const kSlotNames[kManagerCount] = {
    "PlayerSettings", "InputManager",   "TagManager",      "AudioManager",          "ScriptMapper",
    "MonoManager",    "GraphicsSettings", "TimeManager",   "DelayedCallManager",    "PhysicsManager",
    "BuildSettings",  "QualitySettings", "ResourceManager", "NetworkManager",       "MasterServerInterface",
    "NavMeshLayers",  "Physics2DSettings", "SceneSettings", "RenderSettings",       "HaloManager",
    "LightmapSettings", "NavMeshSettings",
};

// A manager made from code where the data has none.
Object* CreateManagerFromCode(int classID)
{
    Object* manager = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (!manager)
        return nullptr;
    manager->Reset();
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassNameForID(classID).c_str());
    return manager;
}
} // namespace

GameManager::~GameManager()
{
    // Slots are compared by pointer, so a slot that already holds another manager is left alone
    // when the one it replaced is deleted.
    for (Object*& slot : g_ManagerTable.managers)
        if (slot == this)
            slot = nullptr;
}

ManagerTable& GetGlobalManagerTable() { return g_ManagerTable; }

Object* GetGlobalManagerPointer(int slot)
{
    // The cast turns a negative slot into a very large number, so one comparison rejects both -1
    // and 22.
    return unsigned(slot) < unsigned(kManagerCount) ? g_ManagerTable.managers[slot] : nullptr;
}
Object& GetGlobalManager(int slot) { return *GetGlobalManagerPointer(slot); }
Object* GetGlobalManagerFromIndex(int slot) { return GetGlobalManagerPointer(slot); }

void SetGlobalManager(int slot, Object* manager)
{
    if (unsigned(slot) < unsigned(kManagerCount))
        g_ManagerTable.managers[slot] = manager;
}

const char* GetGlobalManagerSlotName(int slot) { return unsigned(slot) < unsigned(kManagerCount) ? kSlotNames[slot] : ""; }

void InitializeGlobalManagerClassIDs()
{
    // A class ID of -1 means that the slot has no class; PlayerLoadGlobalManagers,
    // ValidateGlobalManagers and RegisterLoadedManagers leave such a slot null.
    for (int i = 0; i < kManagerCount; ++i)
        g_ManagerTable.classIDs[i] = -1;
    for (int i = 0; i < kManagerCount; ++i)
        g_ManagerTable.classIDs[i] = Object::ClassIDForNameCStr(kSlotNames[i]);
}

void InitializeGlobalManagerTable() { InitializeGlobalManagerClassIDs(); }

void SetGlobalManagerFileHooks(const GlobalManagerFileHooks& hooks) { g_FileHooks = hooks; }

ManagerList CollectGlobalManagersInFile(const std::string& path, bool* fileRead)
{
    ManagerList result;
    // Cleared before the early return, so that absent hooks are reported as a file that could not
    // be read.
    if (fileRead)
        *fileRead = false;
    if (!g_FileHooks.collectObjectsInFile)
        return result;
    if (g_FileHooks.lock)
        g_FileHooks.lock();
    std::vector<std::pair<int, int>> objects;
    const bool read = g_FileHooks.collectObjectsInFile(path, objects);
    if (fileRead)
        *fileRead = read;
    if (read)
        for (const auto& entry : objects)
            if (IsDerivedFromClassID(entry.first, GlobalGameManager::kClassID))
                result.push_back(entry);
    if (g_FileHooks.unlock)
        g_FileHooks.unlock();
    // FindLoadedManagerOfClass searches by bisection and needs this order. The stable sort keeps
    // objects of one class in the order they were collected: (11, 5), (4, 8), (11, 2) becomes (4,
    // 8), (11, 5), (11, 2), and a search for 11 gives instance 5.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return result;
}

Object* FindLoadedManagerOfClass(const ManagerList& list, int classID)
{
    // lower_bound stops at the first entry not below classID, so the class still has to be
    // compared. An entry of a derived class does not match.
    auto it = std::lower_bound(list.begin(), list.end(), classID, [](const auto& e, int id) { return e.first < id; });
    if (it == list.end() || it->first != classID)
        return nullptr;
    return PPtr<Object>::FromInstanceID(it->second).Resolve();
}

namespace
{
// Why a preload found no usable manager of the class, for the line that names the file.
std::string PreloadFailureReason(const std::string& path, bool fileRead, const ManagerList& list, int classID, Object* manager)
{
    const std::string quoted = "\"" + path + "\"";
    if (!fileRead)
        return quoted + " could not be read";
    // The comparison ignores the second member, so the 0 matches an entry with any instance ID.
    const bool listed = std::binary_search(list.begin(), list.end(), std::make_pair(classID, 0),
                                           [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!listed)
        return quoted + " holds no " + Object::ClassNameForID(classID);
    if (!manager)
        return "its " + Object::ClassNameForID(classID) + " in " + quoted + " could not be loaded (the file is damaged)";
    return "its " + Object::ClassNameForID(classID) + " in " + quoted + " loaded as " + Object::ClassNameForID(manager->GetClassID());
}
} // namespace

std::string PreloadGlobalManagers(const std::string& path)
{
    bool fileRead = false;
    const ManagerList list = CollectGlobalManagersInFile(path, &fileRead);
    static const int kPreloadSlots[] = {kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings, kQualitySettings};
    for (int i = 0; i < 5; ++i)
    {
        const int slot = kPreloadSlots[i];
        const int classID = g_ManagerTable.classIDs[slot];
        Object* manager = classID == -1 ? nullptr : FindLoadedManagerOfClass(list, classID);
        // The loop stops at the first slot that fails, so the preload slots after it keep what
        // they held before the call.
        g_ManagerTable.managers[slot] = manager;
        if (!manager || !IsDerivedFromClassID(manager->GetCachedClassID(), classID))
        {
            ErrorString("Could not preload the global game manager " + Object::ClassNameForID(classID) + ": " +
                        PreloadFailureReason(path, fileRead, list, classID, manager));
            // The detailed reason goes to the log; the caller gets this short text, and an empty
            // string means success.
            char text[128];
            std::snprintf(text, sizeof(text), "Could..... not preload global game manager #%i   i=%i", slot, i);
            return text;
        }
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    const ManagerList list = CollectGlobalManagersInFile(path);
    // Slots 0 to 16 are filled here; the level slots belong to the scenes.
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const int classID = g_ManagerTable.classIDs[slot];
        if (classID == -1)
        {
            g_ManagerTable.managers[slot] = nullptr;
            continue;
        }
        Object* manager = FindLoadedManagerOfClass(list, classID);
        if (!manager)
        {
            manager = CreateManagerFromCode(classID);
            PrintToConsole("Loading manager failed, creating from code %d\n", classID);
        }
        g_ManagerTable.managers[slot] = manager;
    }
    std::string error;
    // This empties all 22 slots and refills them from the live objects, so an assignment made
    // above survives only if exactly one live manager fits the slot.
    ValidateGlobalManagers(error);
    if (!error.empty())
    {
        char text[1024];
        std::snprintf(text, sizeof(text), "PlayerLoadGlobalManagers: %s\n", error.c_str());
        return text;
    }
    // Neither this hook nor the start of the instance ID counter is reached when validation
    // reports an error.
    if (g_FileHooks.postLoadGlobalManagers)
        g_FileHooks.postLoadGlobalManagers();
    InitializeRuntimeInstanceIDCounter();
    return std::string();
}

void ValidateGlobalManagers(std::string& error)
{
    // The callbacks run before the search, so managers they create or destroy are counted
    // correctly.
    GlobalCallbackArrays(kValidateGlobalManagersCallbacks).Invoke();
    error.clear();
    std::vector<Object*> managers;
    Object::FindObjectsOfType(GameManager::kClassID, &managers, false);
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        g_ManagerTable.managers[slot] = nullptr;
        const int classID = g_ManagerTable.classIDs[slot];
        if (classID == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        // Managers of a derived class count too, unlike in the lookup by file list.
        for (Object* manager : managers)
            if (IsDerivedFromClassID(manager->GetCachedClassID(), classID))
            {
                found = manager;
                ++count;
            }
        // Zero or several matches leave the slot null. That is an error for the global slots only;
        // level slots 17 to 21 stay empty without a message.
        if (count == 1)
            g_ManagerTable.managers[slot] = found;
        else if (slot < kGlobalManagerCount)
            error += (count == 0 ? " Missing " : " Too many instances of ") + Object::ClassNameForID(classID);
    }
}

void RegisterLoadedManagers(AwakeAfterLoadQueue& queue)
{
    // Managers are awakened ahead of the other queues and then taken out, so that a later pass
    // over the queue does not awaken them a second time.
    queue.AwakeQueue(AwakeAfterLoadQueue::kManagersQueue, kDidLoadThreaded);
    queue.ClearQueue(AwakeAfterLoadQueue::kManagersQueue);

    std::vector<Object*> managers;
    Object::FindObjectsOfType(GameManager::kClassID, &managers, false);
    std::map<int, std::vector<Object*>> byClass;
    for (Object* manager : managers)
        byClass[manager->GetCachedClassID()].push_back(manager);
    // Sorted by address, which decides which manager is taken below when a class has several: the
    // one at the lowest address.
    for (auto& group : byClass)
        std::sort(group.second.begin(), group.second.end());

    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        g_ManagerTable.managers[slot] = nullptr;
        const int classID = g_ManagerTable.classIDs[slot];
        if (classID == -1)
            continue;
        auto it = byClass.find(classID);
        Object* manager = nullptr;
        // A missing manager is made from code here, for level slots as well.
        if (it == byClass.end() || it->second.empty())
            manager = CreateManagerFromCode(classID);
        else
        {
            if (it->second.size() > 1)
                ErrorString("Multiple managers are loaded of type: " + Object::ClassNameForID(classID));
            manager = it->second.front();
        }
        g_ManagerTable.managers[slot] = manager;
    }
}

void CollectLevelManagerIDs(std::vector<int>& out)
{
    for (Object* manager : g_ManagerTable.managers)
        if (manager && IsDerivedFromClassID(manager->GetCachedClassID(), LevelGameManager::kClassID))
            out.push_back(manager->GetInstanceID());
}

void DestroyLevelManagers()
{
    // IDs are collected first because destroying a manager empties its slots while the table would
    // be walked. Each ID is looked up again, so a manager that went away with an earlier one is
    // skipped.
    std::vector<int> ids;
    CollectLevelManagerIDs(ids);
    for (int id : ids)
        if (Object* manager = LookupInstanceID(id))
            DestroyObjectChecked(manager, false);
}

namespace
{
void RegisterGameManager() { RegisterObjectClass<GameManager>(); }
void RegisterLevelGameManager() { RegisterObjectClass<LevelGameManager>(); }
void RegisterGlobalGameManager() { RegisterObjectClass<GlobalGameManager>(); }
} // namespace

void RegisterClassCallbacks_GameManager() { RegisterClassCallbacks(9, RegisterGameManager, nullptr, nullptr, nullptr); }
void RegisterClassCallbacks_LevelGameManager() { RegisterClassCallbacks(3, RegisterLevelGameManager, nullptr, nullptr, nullptr); }
void RegisterClassCallbacks_GlobalGameManager() { RegisterClassCallbacks(6, RegisterGlobalGameManager, nullptr, nullptr, nullptr); }
