// The asset that holds one terrain: its heightmap, splat layers, detail objects and trees,
// read from serialized files (class 156) and never written by the engine. After reading, every
// array is checked against the counts it claims; a part that disagrees is logged and used
// empty. Awakening runs in two steps when loaded on the loading thread (pixels there, uploads
// and messages on the main thread). The game objects that display the data are told of
// rebuilds (8) and of the data's destruction (256) through "OnTerrainChanged".
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <set>

enum TerrainChangedFlags
{
    kTerrainChangedHeightmap = 1,
    kTerrainChangedTreeInstances = 2,
    kTerrainChangedDelayedHeightmapUpdate = 4,
    kTerrainChangedFlushEverythingImmediately = 8,
    kTerrainChangedRemoveDirtyDetailsImmediately = 16,
    kTerrainChangedWillBeDestroyed = 256,
};

class TerrainData : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(TerrainData, NamedObject, 156, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    TerrainData(MemLabelId label, ObjectCreationMode mode);
    ~TerrainData() override;

    void AwakeAfterLoadOnLoadingThread() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Sends "OnTerrainChanged" with the flags to every user that still resolves.
    void NotifyUsers(int flags);
    void AddUser(Quarn::GameObject* user) { m_Users.insert(PPtr<Quarn::GameObject>(user)); }
    void RemoveUser(Quarn::GameObject* user) { m_Users.erase(PPtr<Quarn::GameObject>(user)); }
    size_t GetUserCount() const { return m_Users.size(); }

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TerrainTreeData& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // Checks every part read against its counts (logging what is dropped); reading runs it.
    void CheckPartsAfterRead();

private:
    struct UserOrder
    {
        bool operator()(const PPtr<Quarn::GameObject>& a, const PPtr<Quarn::GameObject>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };

    SplatDatabase m_SplatDatabase;
    TerrainTreeData m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<PPtr<Quarn::GameObject>, UserOrder> m_Users;
};

// The class callbacks of TerrainData: its initialisation creates the terrain manager and hands
// it to the core; its clean-up destroys it.
void RegisterClassCallbacks_TerrainData();
