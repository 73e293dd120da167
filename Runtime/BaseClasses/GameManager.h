// Game managers: the project-wide and per-scene settings and services, each held in one
// slot of a fixed table of 22 slots. Global managers (slots 0-16) come from the first data
// file at start-up; level managers (slots 17-21) come and go with each scene.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

#include <string>
#include <utility>
#include <vector>

class AwakeAfterLoadQueue;

class GameManager : public Object
{
    QUARN_DECLARE_OBJECT_CLASS(GameManager, Object, 9, true)
public:
    GameManager(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    // Empties every table slot that holds this manager.
    ~GameManager() override;

    virtual void OnShutdownHook() {}
    virtual void OnFrameHook() {}
};

class LevelGameManager : public GameManager
{
    QUARN_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager, 3, true)
public:
    using GameManager::GameManager;
    const char* GetName() const override { return Object::ClassNameForID(GetClassID()).c_str(); }
};

class GlobalGameManager : public GameManager
{
    QUARN_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager, 6, true)
public:
    using GameManager::GameManager;
    const char* GetName() const override { return Object::ClassNameForID(GetClassID()).c_str(); }
};

enum ManagerSlot : int
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshLayers = 15,
    kPhysics2DSettings = 16,
    kFirstLevelManager = 17,
    kSceneSettings = 17,
    kRenderSettings = 18,
    kHaloManager = 19,
    kLightmapSettings = 20,
    kNavMeshSettings = 21,
    kManagerCount = 22,
    kGlobalManagerCount = 17,
};

struct ManagerTable
{
    Object* managers[kManagerCount];
    int classIDs[kManagerCount];
};

ManagerTable& GetGlobalManagerTable();
Object* GetGlobalManagerPointer(int slot);
Object& GetGlobalManager(int slot);
Object* GetGlobalManagerFromIndex(int slot);
void SetGlobalManager(int slot, Object* manager);
// The class name a slot holds ("PlayerSettings" ...).
const char* GetGlobalManagerSlotName(int slot);

void InitializeGlobalManagerClassIDs();
void InitializeGlobalManagerTable();

// How the managers reach the persistent manager: it installs these when it exists. Without
// them no file has objects.
struct GlobalManagerFileHooks
{
    // The locks of the file scan (the persistent manager's main lock).
    void (*lock)() = nullptr;
    void (*unlock)() = nullptr;
    // Every object of the serialized file at `path` as (class ID, instance ID); false when
    // there is no such file.
    bool (*collectObjectsInFile)(const std::string& path, std::vector<std::pair<int, int>>& out) = nullptr;
    // From now on loaded objects get instance IDs above 10000.
    void (*postLoadGlobalManagers)() = nullptr;
};
void SetGlobalManagerFileHooks(const GlobalManagerFileHooks& hooks);

using ManagerList = std::vector<std::pair<int, int>>; // (class ID, instance ID), sorted by class ID
// `fileRead` (when given) answers whether the file could be read at all.
ManagerList CollectGlobalManagersInFile(const std::string& path, bool* fileRead = nullptr);
Object* FindLoadedManagerOfClass(const ManagerList& list, int classID);

std::string PreloadGlobalManagers(const std::string& path);
std::string PlayerLoadGlobalManagers(const std::string& path);
void ValidateGlobalManagers(std::string& error);
void RegisterLoadedManagers(AwakeAfterLoadQueue& queue);
void CollectLevelManagerIDs(std::vector<int>& out);
void DestroyLevelManagers();
inline bool IsPlayModeActive() { return true; }

void RegisterClassCallbacks_GameManager();
void RegisterClassCallbacks_LevelGameManager();
void RegisterClassCallbacks_GlobalGameManager();
