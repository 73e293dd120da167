// Names of tags, layers and sorting layers. The name tables are process-wide; reading the
// TagManager (a global manager) rebuilds them from the built-in names and the project's.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <string>
#include <vector>

struct SortingLayerEntry
{
    std::string name;
    uint32_t userID = 0;   // 0 marks the default layer
    uint32_t uniqueID = 0; // what renderers store
    bool flag = false;     // copied with the entry, not serialized

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(userID, "userID");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

class TagManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager, 78, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using GlobalGameManager::GlobalGameManager;
    bool IsIgnoredByUnusedAssetScan() const override { return true; }

    void EnsureDefaultSortingLayer();
    void FindDefaultSortingLayer();
    std::vector<SortingLayerEntry>& GetSortingLayers() { return m_SortingLayers; }
    int GetDefaultSortingLayer() const { return m_DefaultSortingLayer; }
    void SetDefaultSortingLayer(int index) { m_DefaultSortingLayer = index; }

private:
    std::vector<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayer = 0;
};

TagManager* GetTagManagerPtr();

constexpr int kUntaggedTag = 0;
constexpr int kMainCameraTag = 5;
constexpr int kFirstUserTag = 20000;
constexpr int kLastUserTag = 30000;

const std::string& TagToString(uint32_t tag);
int StringToTag(const std::string& name);
const std::string& LayerToString(uint32_t layer);
void RegisterDefaultTag(uint32_t tag, const std::string& name);
void RegisterDefaultLayer(uint32_t layer, const std::string& name);
void RegisterDefaultTagsAndLayers();

// The name tables' storage (also run by the unit's start-up and shut-down callbacks).
void CreateTagTables();
void DestroyTagTables();

void RegisterClassCallbacks_TagManager();
